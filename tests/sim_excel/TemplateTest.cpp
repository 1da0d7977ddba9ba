// Workbooks.Add(template): the template's sheets, active sheet and cell, values, formats,
// widths and defined names; Excel's errors for a missing file and for one that is no workbook.
#include "tests/sim_excel/ExcelTestSupport.h"

#include <minizip/zip.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "platform/OleDate.h"
#include "platform/Windows.h"
#include "sim/excel/TemplateWriter.h"
#include "sim/excel/WorkbookReader.h"

using namespace excel_test;
using platform::Variant;

namespace {

const char* kTemplate = R"(# a report template with the optional names
font Arial 10
sheet Cover
cell A1 "Cover page"
sheet Report
cell A1 "Report:" bold align=right valign=bottom
cell B1 - bold indent=1 align=left
cell B3 - format="mm/dd/yy;@"
cell C3 =B3+1 format="mm/dd/yy;@"
cell A5 "Selection:" fill=37 border=thin wrap
width A 20
name Report A7
name ReportName B1
name DateBegin B3
name DateEnd C3
name Selected B5
active
select A7
)";

}  // namespace

class TemplateTest : public ExcelTest {
 protected:
  // Writes the template into the sandbox and returns its Windows path.
  std::string Install(const std::string& name, const std::string& description = kTemplate) {
    std::string path = "C:\\Users\\user\\AppData\\Roaming\\" + name;
    sim::excel::WriteTemplate(sim::excel::ParseTemplateDescription(description), host(path));
    return path;
  }
};

TEST_F(TemplateTest, NewWorkbookHasTheTemplatesContent) {
  auto book = app->Workbooks()->Add(Variant(Install("report.xlt")));
  EXPECT_EQ(book->Name(), "report1");  // the template's name and a number
  EXPECT_EQ(book->Worksheets()->Count(), 2);
  auto ws = app->ActiveSheet();
  EXPECT_EQ(ws->Name(), "Report");                      // the template's active sheet
  EXPECT_EQ(app->ActiveCell()->Address(), "$A$7");      // and its active cell
  EXPECT_EQ(ws->Range("Report")->Address(), "$A$7");
  EXPECT_EQ(ws->Range("ReportName")->Address(), "$B$1");
  EXPECT_EQ(book->Names()->Count(), 5);

  auto a1 = ws->Range("A1");
  EXPECT_EQ(a1->Value().CStr(), "Report:");
  EXPECT_TRUE(a1->Font()->Bold());
  EXPECT_EQ(a1->Font()->Name(), "Arial");
  EXPECT_EQ(a1->HorizontalAlignment(), xl::xlRight);
  EXPECT_EQ(ws->Range("B1")->IndentLevel(), 1);
  EXPECT_EQ(ws->Range("A5")->Interior()->ColorIndex(), 37);
  EXPECT_EQ(ws->Range("A5")->Borders(xl::xlEdgeLeft)->LineStyle(), xl::xlContinuous);
  EXPECT_TRUE(ws->Range("A5")->WrapText());
  EXPECT_EQ(ws->Range("A1")->ColumnWidth(), 20);
  EXPECT_EQ(ws->Range("C3")->Formula(), "=B3+1");

  // The writers fill the named cells; a date keeps the template's date format.
  const double may3 = platform::ole::DateSerial(2010, 5, 3);
  ws->Range("DateBegin")->SetValue(Variant::Date(may3));
  EXPECT_EQ(ws->Range("DateBegin")->NumberFormat(), "mm/dd/yy;@");
  EXPECT_EQ(ws->Range("DateEnd")->Value().Type(), platform::VarType::Date);
  EXPECT_EQ(ws->Range("DateEnd")->Value().CDate(), may3 + 1);

  // A second workbook from the same template counts on.
  EXPECT_EQ(app->Workbooks()->Add(Variant(Install("REPORT.xlt")))->Name(), "REPORT2");
}

TEST_F(TemplateTest, MissingTemplateRaisesExcelsError) {
  const std::string path = "C:\\Users\\user\\AppData\\Roaming\\missing.xlt";
  auto e = Raised([&] { app->Workbooks()->Add(Variant(path)); });
  EXPECT_EQ(e.Number(), 1004);
  EXPECT_EQ(e.Description(),
            "'" + path + "' could not be found. Check the spelling of the file name, and verify "
            "that the file location is correct.\n\nIf you are trying to open the file from your "
            "list of most recently used files, make sure that the file has not been renamed, "
            "moved, or deleted.");
  EXPECT_EQ(app->Workbooks()->Count(), 0);
}

TEST_F(TemplateTest, FilesThatAreNoWorkbookRaiseExcelsError) {
  const std::string good = platform::win::ReadFile(Install("good.xlt"));
  auto parts = MinimalWorkbookParts("");
  parts.erase("xl/workbook.xml");
  const std::string cases[] = {
      "plain text, not a zip",
      good.substr(0, good.size() / 2),                         // cut short
      MakeZip({{"readme.txt", "a zip, but no workbook"}}),
      MakeZip(parts),                                          // no workbook part
      MakeZip(MinimalWorkbookParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>")),
      MakeZip(MinimalWorkbookParts("<row r=\"0\"/>")),
      MakeZip(MinimalWorkbookParts("<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>")),
      MakeZip(MinimalWorkbookParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c>")),  // bad XML
  };
  int i = 0;
  for (const std::string& bytes : cases) {
    const std::string path = "C:\\Users\\user\\AppData\\Roaming\\bad" + std::to_string(++i) + ".xlt";
    platform::win::WriteFile(path, bytes);
    auto e = Raised([&] { app->Workbooks()->Add(Variant(path)); });
    EXPECT_EQ(e.Number(), 1004) << i;
    EXPECT_EQ(e.Description(),
              "Excel cannot open the file 'bad" + std::to_string(i) + ".xlt' because the file "
              "format or file extension is not valid. Verify that the file has not been "
              "corrupted and that the file extension matches the format of the file.") << i;
  }
}

TEST(WorkbookReader, ReadsWhatOtherProducersWrite) {
  // Shared strings with rich text, inline strings, Booleans, errors, shared formulas, a name
  // local to a sheet and cells without their own references.
  const std::string sheetData =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>inline</t></is></c>"
      "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><f t=\"shared\" ref=\"B2:B3\" si=\"0\">A2*2</f><v>2</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>5</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>10</v></c></row>";
  const std::string names =
      "<definedNames><definedName name=\"Report\" localSheetId=\"0\">Data!$A$7</definedName>"
      "</definedNames>";
  const std::string sst = "<si><r><t>rich </t></r><r><t>text_x000D_</t></r></si>";
  auto wb = sim::excel::ReadWorkbook(MakeZip(MinimalWorkbookParts(sheetData, names, sst)));
  const auto& sheet = wb->Sheet(0);
  EXPECT_EQ(sheet.Name(), "Data");
  EXPECT_EQ(wb->ValueAt(0, 1, 1).text, "rich text\r");
  EXPECT_EQ(wb->ValueAt(0, 1, 2).text, "inline");
  EXPECT_TRUE(wb->ValueAt(0, 1, 3).boolean);
  EXPECT_EQ(wb->ValueAt(0, 1, 4).text, "#N/A");
  EXPECT_EQ(sheet.FormulaOf(*sheet.Find(3, 2)).text, "=A3*2");
  EXPECT_EQ(wb->ValueAt(0, 3, 2).number, 10);
  ASSERT_EQ(wb->Names().size(), 1u);
  EXPECT_EQ(wb->Names()[0].localSheet, 0);
  EXPECT_EQ(wb->ResolveName("Report", 0)->second, (sim::excel::Area{7, 1, 7, 1}));
}

TEST(TemplateDescription, ErrorsNameTheLine) {
  try {
    sim::excel::ParseTemplateDescription("sheet S\ncell A1 \"x\" blinking\n");
    FAIL() << "no error";
  } catch (const sim::excel::TemplateError& e) {
    EXPECT_STREQ(e.what(), "line 2: unknown format 'blinking'");
  }
  EXPECT_THROW(sim::excel::ParseTemplateDescription("cell A1 1\n"), sim::excel::TemplateError);
  EXPECT_THROW(sim::excel::BuildTemplate(sim::excel::ParseTemplateDescription(
                   "sheet S\nname Report \"=Nowhere!A1\"\n")),
               sim::excel::TemplateError);
}

namespace {

// One deflated part of `size` blank bytes, streamed in: a zip bomb of a few hundred kB. With a
// `declared` size the archive's headers claim that many bytes instead.
std::string BlankPartZip(size_t size, std::optional<uint32_t> declared = std::nullopt) {
  char name[] = "/tmp/quorvel-bomb-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  ::close(fd);
  zipFile zf = zipOpen(name, APPEND_STATUS_CREATE);
  zip_fileinfo info{};
  zipOpenNewFileInZip(zf, "xl/workbook.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9);
  const std::string chunk(1 << 20, ' ');
  for (size_t left = size; left > 0; left -= std::min(left, chunk.size()))
    zipWriteInFileInZip(zf, chunk.data(), static_cast<unsigned>(std::min(left, chunk.size())));
  zipCloseFileInZip(zf);
  zipClose(zf, nullptr);
  std::ifstream in(name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(name);
  if (declared) {
    // The uncompressed size of the local header (offset 22) and of the directory entry (24).
    for (const auto& [signature, offset] : {std::pair{std::string("PK\x03\x04", 4), 22}, {std::string("PK\x01\x02", 4), 24}}) {
      const size_t at = bytes.find(signature);
      for (int b = 0; b < 4; ++b) bytes[at + offset + b] = static_cast<char>((*declared >> (8 * b)) & 0xFF);
    }
  }
  return bytes;
}

// A number of kB from /proc/self/status ("VmRSS:", "VmHWM:").
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return -1;
}

// How far the resident memory of a child process rose above its start while it ran f, in kB.
long ChildPeakGrowthKb(const std::function<void()>& f) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts at the current size
    const long before = StatusKb("VmRSS:");
    try {
      f();
    } catch (...) {
    }
    const long growth = StatusKb("VmHWM:") - before;
    if (::write(fds[1], &growth, sizeof growth) != sizeof growth) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  long growth = -1;
  if (::read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return growth;
}

}  // namespace

// A template of a few hundred kB that inflates to 250 MB is refused by the size it declares,
// before anything is inflated, or, when it declares less than it holds, when it passes that
// size: the memory it takes stays far below what it would inflate to.
TEST(WorkbookReader, AZipBombIsRefusedInBoundedMemory) {
  const size_t inflated = size_t(250) << 20;
  const std::pair<const char*, std::string> bombs[] = {
      {"declaring its size", BlankPartZip(inflated)},
      {"declaring 1 kB", BlankPartZip(inflated, 1024)},
  };
  for (const auto& [what, bytes] : bombs) {
    SCOPED_TRACE(what);
    EXPECT_LT(bytes.size(), size_t(1) << 20);
    EXPECT_THROW(sim::excel::ReadWorkbook(bytes), sim::excel::WorkbookFormatError);
    const long growth = ChildPeakGrowthKb([&] { sim::excel::ReadWorkbook(bytes); });
    EXPECT_GE(growth, 0);
    EXPECT_LT(growth, 32 * 1024);
  }
}

// Parts that each fit the part limit are refused together by the sizes the archive declares.
TEST(WorkbookReader, TheDeclaredSizesOfAllPartsAreBounded) {
  auto parts = MinimalWorkbookParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  size_t total = 0;
  for (const auto& [name, content] : parts) total += content.size();
  const std::string bytes = MakeZip(parts);
  EXPECT_NO_THROW(sim::excel::ReadWorkbook(bytes, {.maxPartBytes = total, .maxTotalBytes = total}));
  EXPECT_THROW(sim::excel::ReadWorkbook(bytes, {.maxPartBytes = total, .maxTotalBytes = total - 1}),
               sim::excel::WorkbookFormatError);
}
