// Making Excel visible shows its workbooks the only way a headless machine can: as real .xlsx
// files in the user's Documents folder, announced in the transcript.
#include "tests/sim_excel/ExcelTestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "platform/ComError.h"
#include "platform/Windows.h"
#include "sim/excel/TemplateWriter.h"
#include "sim/excel/WorkbookDump.h"
#include "sim/windows/Processes.h"
#include "sim/windows/Temporaries.h"

using namespace excel_test;
using platform::Variant;

namespace {
const std::string kDocs = "C:\\Users\\user\\Documents\\";
const std::string kTemp = "C:\\Users\\user\\AppData\\Local\\Temp";
// Excel's words for a save that the disk has no room for.
const std::string kNoRoom =
    "There is a problem saving the file. Usually this is because the disk or floppy disk is too small for the file or "
    "is full, RAM memory is low, or there is a permission problem with the drive the file is being saved to.";

// The names in a host folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a host folder holds, each entry by its path below it: a file's bytes, a link's target, and
// what else it is.
std::map<std::string, std::string> TreeOf(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    const fs::file_status st = entry.symlink_status();
    if (fs::is_symlink(st)) tree[name] = "link to " + fs::read_symlink(entry.path()).string();
    else if (fs::is_directory(st)) tree[name] = "folder";
    else if (fs::is_regular_file(st))
      tree[name] = "file " + std::string(std::istreambuf_iterator<char>(std::ifstream(entry.path(), std::ios::binary).rdbuf()), {});
    else tree[name] = "other";
  }
  return tree;
}

// A variable of the environment set for a scope, as it was after it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (was_) ::setenv(name_, was_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// Fills a small report: a heading, a date, numbers, a formula, a Boolean, formats.
void FillReport(const xl::WorksheetPtr& ws) {
  ws->Range("A1")->SetValue(Variant("Report:"));
  ws->Range("A1")->Font()->SetBold(true);
  ws->Range("B1")->SetValue(Variant("Hours \"billable\"\nper project"));
  ws->Range("B3")->SetNumberFormat("mm/dd/yy;@");
  ws->Range("B3")->SetValue(Variant::Date(40301));
  ws->Range("C8")->SetValue(Variant(1.5));
  ws->Range("D8")->SetValue(Variant(2.25));
  ws->Range("E8")->SetFormula("=sum($C$8:$D$8)");
  ws->Range("F8")->SetValue(Variant(true));
  ws->Range("C8")->SetNumberFormat("#,##0.00");
  ws->Range("C8")->Interior()->SetColorIndex(37);
  ws->Range("C8")->Borders(xl::xlEdgeBottom)->SetLineStyle(xl::xlContinuous);
  ws->Range("C8")->SetColumnWidth(14);
}

const std::vector<std::string> kReportDump = {
    "Sheet1!A1 \"Report:\"",
    "Sheet1!B1 \"Hours \"\"billable\"\"\\nper project\"",
    "Sheet1!B3 40301 format \"mm/dd/yy;@\"",
    "Sheet1!C8 1.5 format \"#,##0.00\"",
    "Sheet1!D8 2.25",
    "Sheet1!E8 3.75 formula \"=SUM($C$8:$D$8)\"",
    "Sheet1!F8 TRUE",
};
}  // namespace

TEST_F(ExcelTest, VisibleWritesTheWorkbookIntoDocuments) {
  auto book = app->Workbooks()->Add();
  FillReport(book->ActiveSheet());
  EXPECT_TRUE(transcript().empty());  // nothing is shown while Excel is invisible
  app->SetVisible(true);
  EXPECT_EQ(transcript(), std::vector<std::string>{"excel shows \"" + kDocs + "Book1.xlsx\""});
  EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + "Book1.xlsx"), kReportDump);
  // It is a real workbook package.
  EXPECT_EQ(slurp(host(kDocs + "Book1.xlsx")).substr(0, 2), "PK");
  // Making it visible again without changes writes nothing new.
  app->SetVisible(true);
  EXPECT_EQ(transcript().size(), 1u);
}

// A run killed while its workbook was written leaves the temporary file beside it; the next
// workbook written there removes it. The file of a write still going on in another process
// stays, and so does every file a user could have named, whatever it looks like (the names of
// this machine's temporaries before among them).
TEST_F(ExcelTest, AWriteRemovesTheTemporaryFilesOfKilledWriters) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string leftover = sim::TemporaryName(ended, 1, 1);
  const std::string running = sim::TemporaryName(::getppid(), sim::HostProcessStart(::getppid()).value(), 1);
  const std::string gone = std::to_string(ended);
  std::vector<std::string> users{"Report.xlsx.part" + gone, "Notes.part" + gone, "Thesis.docx.part" + gone};
  std::filesystem::create_directories(host(kDocs));
  for (const auto& name : {leftover, running, users[0], users[1], users[2]})
    std::ofstream(host(kDocs) + "/" + name) << "half a workbook";
  auto book = app->Workbooks()->Add();
  FillReport(book->ActiveSheet());
  app->SetVisible(true);
  std::vector<std::string> kept = users;
  kept.push_back("Book1.xlsx");
  kept.push_back(running);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(NamesIn(host(kDocs)), kept);
  for (const auto& name : users) EXPECT_EQ(slurp(host(kDocs) + "/" + name), "half a workbook") << name;
}

// On a disk with less room than the workbook's making needs (none, a little, part of each of its
// files: the library's temporary files, the package, the copy beside the target) the workbook is
// refused in Excel's words for a full disk, and neither it nor a temporary file is left; with room
// for all of it, it is written whole. The host's disk is the sandbox's drive.
TEST_F(ExcelTest, AWorkbookIsShownOnlyWhereTheDiskHasRoomForAllOfIt) {
  app->Quit();
  const auto show = [] {
    auto excel = platform::CreateObjectAs<xl::Application>("Excel.Application");
    excel->Workbooks()->Add();
    FillReport(excel->ActiveSheet());
    const std::string raised = Raised([&] { excel->SetVisible(true); }).Description();
    excel->Quit();
    return raised;
  };
  const std::vector<long long> rooms = RoomsMetBy(root() + "/c", [&] { show(); });
  std::filesystem::remove(host(kDocs + "Book1.xlsx"));
  ASSERT_GT(rooms.size(), 6u);  // none, the first write of each file, a spread, room to spare
  for (size_t i = 0; i < rooms.size(); ++i) {
    SCOPED_TRACE("room " + std::to_string(rooms[i]));
    OnAHostDiskWithRoom(root() + "/c", rooms[i], [&] {
      const std::string raised = show();
      if (i + 1 < rooms.size()) {
        EXPECT_EQ(raised, "Microsoft Excel cannot show the workbook " + kDocs + "Book1.xlsx: " + kNoRoom);
        EXPECT_EQ(NamesIn(host(kDocs)), std::vector<std::string>{});
      } else {
        EXPECT_EQ(raised, "");
        EXPECT_EQ(NamesIn(host(kDocs)), std::vector<std::string>{"Book1.xlsx"});
        EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + "Book1.xlsx"), kReportDump);
      }
      EXPECT_EQ(NamesIn(host(kTemp)), std::vector<std::string>{});
    });
  }
}

// Every file of the making is in a folder of the process's own in the user's temporary folder:
// the library's temporary files and the package are written there, and nothing is made in the
// host's temporary folder (here a file stands at its name, so that nothing can be). The folder is
// gone when the workbook is shown.
TEST_F(ExcelTest, AWorkbookIsMadeInTheUsersTemporaryFolder) {
  const std::string hostTemp = root() + "/host-temp-is-a-file";
  std::ofstream(hostTemp) << "no folder";
  const std::string log = root() + "/temp.log";
  OnAHostDiskWithRoom(host(kTemp), 1LL << 40, [&] {
    ::setenv("TMPDIR", hostTemp.c_str(), 1);
    ::setenv("QUORVEL_NOSPACE_LOG", log.c_str(), 1);
    FillReport(NewSheet());
    EXPECT_EQ(Raised([&] { app->SetVisible(true); }).Description(), "");
    EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + "Book1.xlsx"), kReportDump);
    EXPECT_EQ(NamesIn(host(kTemp)), std::vector<std::string>{});
    // The run's folder in the log, a temporary of the machine: "USED COUNT PATH" each write.
    const std::string temp = host(kTemp) + "/";
    std::istringstream lines(slurp(log));
    long long used, count;
    std::string path;
    int library = 0, package = 0, other = 0;
    while (lines >> used >> count && std::getline(lines, path)) {
      path.erase(0, path.find_first_not_of(' '));
      const std::string in = path.rfind(temp, 0) == 0 ? path.substr(temp.size()) : std::string();
      const size_t slash = in.find('/');
      const std::string file = slash != std::string::npos && sim::IsTemporaryName(in.substr(0, slash)) ? in.substr(slash + 1) : "";
      if (file.rfind("tmp.", 0) == 0) ++library;
      else if (file == "Book1.xlsx") ++package;
      else ++other;
    }
    EXPECT_GE(library, 8);  // the parts of the package: content types, relations, sheet, styles...
    EXPECT_GE(package, 1);
    EXPECT_EQ(other, 0);
  });
}

// A write refused for another cause than room is said with its cause, in Windows' words, and
// leaves nothing: refused in the temporary folder by the device (a file-size limit, an I/O error,
// a write-protected disk).
TEST_F(ExcelTest, AWorkbookRefusedForAnotherCauseSaysItsCause) {
  const std::string cannot = "Microsoft Excel cannot show the workbook " + kDocs + "Book1.xlsx: the file cannot be written: ";
  const struct {
    const char* error;
    const char* said;
  } cases[] = {
      {"EFBIG", "The file size exceeds the limit allowed and cannot be saved."},
      {"EIO", "The request could not be performed because of an I/O device error."},
      {"EROFS", "The media is write protected."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    OnAHostDiskWithRoom(host(kTemp), 0, [&] {
      ::setenv("QUORVEL_NOSPACE_ERRNO", c.error, 1);
      FillReport(NewSheet());
      EXPECT_EQ(Raised([&] { app->SetVisible(true); }).Description(), cannot + c.said);
      EXPECT_EQ(NamesIn(host(kTemp)), std::vector<std::string>{});
      EXPECT_EQ(NamesIn(host(kDocs)), std::vector<std::string>{});
    });
  }
}

// The folder that a run killed while it made a workbook left in the temporary folder is removed,
// with what it holds, by the next workbook's write; a running process's folder stays, and so does
// every folder and file a user could have named (those of the names of runs before among them).
// A temporary folder that is missing is made.
TEST_F(ExcelTest, AWriteRemovesTheFoldersOfKilledRuns) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string left = sim::TemporaryName(ended, 1, 1);
  const std::string running = sim::TemporaryName(::getppid(), sim::HostProcessStart(::getppid()).value(), 1);
  const std::string users = "~xlsx" + std::to_string(ended);
  for (const std::string& folder : {left, running, users, std::string("~xlsx-notes")}) {
    std::filesystem::create_directories(host(kTemp) + "/" + folder);
    std::ofstream(host(kTemp) + "/" + folder + "/Book1.xlsx") << "half a workbook";
  }
  std::ofstream(host(kTemp) + "/" + users + ".txt") << "the user's";
  FillReport(NewSheet());
  app->SetVisible(true);
  std::vector<std::string> kept{users + ".txt", users, "~xlsx-notes", running};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(NamesIn(host(kTemp)), kept);
  EXPECT_EQ(slurp(host(kTemp) + "/" + users + "/Book1.xlsx"), "half a workbook");
  // Without its temporary folder.
  std::filesystem::remove_all(host(kTemp));
  app->Workbooks()->Add();
  FillReport(app->ActiveSheet());
  EXPECT_EQ(Raised([&] { app->SetVisible(true); }).Description(), "");
  EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + "Book2.xlsx"), kReportDump);
  EXPECT_EQ(NamesIn(host(kTemp)), std::vector<std::string>{});
}

TEST_F(ExcelTest, ShownFilesReadBackWithTheirFormats) {
  auto book = app->Workbooks()->Add();
  FillReport(book->ActiveSheet());
  app->SetVisible(true);
  // Opening the shown file as a template gives the same cells and formats.
  auto again = app->Workbooks()->Add(Variant(kDocs + "Book1.xlsx"));
  auto ws = again->ActiveSheet();
  EXPECT_TRUE(ws->Range("A1")->Font()->Bold());
  EXPECT_EQ(ws->Range("C8")->Interior()->ColorIndex(), 37);
  EXPECT_EQ(ws->Range("C8")->Borders(xl::xlEdgeBottom)->LineStyle(), xl::xlContinuous);
  EXPECT_EQ(ws->Range("C8")->ColumnWidth(), 14);
  EXPECT_EQ(ws->Range("B3")->Value().Type(), platform::VarType::Date);
  EXPECT_EQ(ws->Range("E8")->Formula(), "=SUM($C$8:$D$8)");
}

TEST_F(ExcelTest, TemplateWorkbooksAreShownUnderTheTemplatesName) {
  const std::string templ = "C:\\Users\\user\\AppData\\Roaming\\Report.xlt";
  sim::excel::WriteTemplate(
      sim::excel::ParseTemplateDescription("sheet Report\nname Report A7\n"), host(templ));
  app->Workbooks()->Add(Variant(templ))->ActiveSheet()->Range("Report")->SetValue(Variant("x"));
  app->SetVisible(true);
  // Another Excel's "Report1" does not replace the first one's.
  auto second = platform::CreateObjectAs<xl::Application>("Excel.Application");
  second->Workbooks()->Add(Variant(templ));
  second->SetVisible(true);
  EXPECT_EQ(transcript(), (std::vector<std::string>{
                              "excel shows \"" + kDocs + "Report1.xlsx\"",
                              "excel shows \"" + kDocs + "Report1 (2).xlsx\""}));
  EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + "Report1.xlsx"),
            std::vector<std::string>{"Report!A7 \"x\""});
  EXPECT_TRUE(sim::excel::DumpWorkbook(kDocs + "Report1 (2).xlsx").empty());
}

// Whatever stands at a workbook's name stays as it is, and the workbook takes the next free name:
// a file, a folder with its files, a link that leads nowhere, a FIFO, a device (a template named
// COM.xlt names its workbook COM1, which Windows finds as a port in every folder), and at the next
// names too.
TEST_F(ExcelTest, AnythingAtAWorkbooksNameIsSkipped) {
  namespace fs = std::filesystem;
  const std::string templ = "C:\\Users\\user\\AppData\\Roaming\\COM.xlt";
  sim::excel::WriteTemplate(sim::excel::ParseTemplateDescription("sheet Report\nname Report A7\n"), host(templ));
  const auto file = [](const std::string& at) { std::ofstream(at) << "the user's"; };
  const auto folder = [](const std::string& at) {
    fs::create_directory(at);
    std::ofstream(at + "/notes.txt") << "the user's";
  };
  const auto nowhere = [](const std::string& at) { fs::create_symlink("nowhere", at); };
  const auto fifo = [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); };
  const struct {
    const char* what;
    std::string templateName;  // "" for a blank workbook
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> there;
    std::string shown;
  } cases[] = {
      {"a file", "", {{"Book1.xlsx", file}}, "Book1 (2).xlsx"},
      {"a folder", "", {{"Book1.xlsx", folder}}, "Book1 (2).xlsx"},
      {"a link that leads nowhere", "", {{"Book1.xlsx", nowhere}}, "Book1 (2).xlsx"},
      {"a FIFO", "", {{"Book1.xlsx", fifo}}, "Book1 (2).xlsx"},
      {"a folder, then a file and a folder", "", {{"Book1.xlsx", folder}, {"Book1 (2).xlsx", file}, {"Book1 (3).xlsx", folder}},
       "Book1 (4).xlsx"},
      {"a device", templ, {}, "COM1 (2).xlsx"},
      {"a device, then a folder", templ, {{"COM1 (2).xlsx", folder}}, "COM1 (3).xlsx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(host(kDocs));
    fs::create_directories(host(kDocs));
    for (const auto& [name, make] : c.there) make(host(kDocs) + "/" + name);
    const auto before = TreeOf(host(kDocs));
    clearTranscript();
    auto excel = platform::CreateObjectAs<xl::Application>("Excel.Application");
    if (c.templateName.empty()) {
      excel->Workbooks()->Add();
      FillReport(excel->ActiveSheet());
    } else {
      excel->Workbooks()->Add(Variant(c.templateName))->ActiveSheet()->Range("Report")->SetValue(Variant("x"));
    }
    EXPECT_EQ(Raised([&] { excel->SetVisible(true); }).Description(), "");
    excel->Quit();
    EXPECT_EQ(transcript(), std::vector<std::string>{"excel shows \"" + kDocs + c.shown + "\""});
    EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + c.shown),
              c.templateName.empty() ? kReportDump : std::vector<std::string>{"Report!A7 \"x\""});
    // Everything else in Documents as it was.
    auto after = TreeOf(host(kDocs));
    after.erase(c.shown);
    EXPECT_EQ(after, before);
    EXPECT_EQ(NamesIn(host(kTemp)), std::vector<std::string>{});
  }
}

// A file that another program makes at the workbook's name while the workbook is written (here
// just before its rename) stays byte for byte, and the workbook takes the next free name; shown
// again, the workbook rewrites its own file. A template, which is no first showing, is written
// over what stands at its name.
TEST_F(ExcelTest, AFileMadeAtTheWorkbooksNameMeanwhileIsKept) {
  const std::string other = root() + "/other.xlsx";
  std::ofstream(other) << "another program's workbook";
  std::filesystem::create_directories(host(kDocs));
  const std::string taken = host(kDocs + "Book1.xlsx");
  const ScopedEnv takeName("QUORVEL_TAKE_NAME", taken), from("QUORVEL_TAKE_NAME_FROM", other);
  auto ws = NewSheet();
  FillReport(ws);
  EXPECT_EQ(Raised([&] { app->SetVisible(true); }).Description(), "");
  EXPECT_EQ(transcript(), std::vector<std::string>{"excel shows \"" + kDocs + "Book1 (2).xlsx\""});
  EXPECT_TRUE(slurp(taken) == "another program's workbook") << "the other program's file is replaced";
  EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + "Book1 (2).xlsx"), kReportDump);
  EXPECT_EQ(NamesIn(host(kDocs)), (std::vector<std::string>{"Book1 (2).xlsx", "Book1.xlsx"}));
  ws->Range("A20")->SetValue(Variant(2.0));
  EXPECT_EQ(Raised([&] { app->SetVisible(true); }).Description(), "");
  EXPECT_EQ(transcript().back(), "excel shows \"" + kDocs + "Book1 (2).xlsx\"");
  EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + "Book1 (2).xlsx").back(), "Sheet1!A20 2");
  EXPECT_TRUE(slurp(taken) == "another program's workbook") << "the other program's file is replaced";
  EXPECT_EQ(NamesIn(host(kDocs)), (std::vector<std::string>{"Book1 (2).xlsx", "Book1.xlsx"}));
  // The template's name, taken just before its rename.
  const std::string templ = host(kDocs + "Report.xlt");
  const ScopedEnv takeTemplate("QUORVEL_TAKE_NAME", templ);
  sim::excel::WriteTemplate(sim::excel::ParseTemplateDescription("sheet Report\nname Report A7\n"), templ);
  EXPECT_EQ(slurp(templ).substr(0, 2), "PK");
  EXPECT_EQ(NamesIn(host(kDocs)), (std::vector<std::string>{"Book1 (2).xlsx", "Book1.xlsx", "Report.xlt"}));
}

TEST_F(ExcelTest, ChangesAfterShowingAreKeptWhenExcelIsLetGo) {
  auto ws = NewSheet();
  ws->Range("A1")->SetValue(Variant(1.0));
  app->SetVisible(true);
  ws->Range("A2")->SetValue(Variant(2.0));
  ws.reset();
  app.reset();  // the last reference: the visible Excel stays on screen with the change
  EXPECT_EQ(sim::excel::DumpWorkbook(kDocs + "Book1.xlsx"),
            (std::vector<std::string>{"Sheet1!A1 1", "Sheet1!A2 2"}));
}

TEST_F(ExcelTest, InvisibleExcelShowsNothing) {
  NewSheet()->Range("A1")->SetValue(Variant(1.0));
  app.reset();
  EXPECT_TRUE(transcript().empty());
  EXPECT_FALSE(platform::win::FileExists(kDocs + "Book1.xlsx"));
}

// LibreOffice opens the shown file and converts it without a repair prompt (skipped where
// LibreOffice is not installed).
TEST_F(ExcelTest, LibreOfficeOpensTheShownWorkbook) {
  if (std::system("command -v libreoffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice is not installed";
  FillReport(NewSheet());
  app->SetVisible(true);
  const std::string xlsx = host(kDocs + "Book1.xlsx");
  const std::string outDir = testsupport::MakeTempDir("quorvel-lo");
  const std::string cmd = "cd '" + outDir + "' && HOME='" + outDir +
                          "' timeout 240 libreoffice --headless --convert-to csv --outdir '" +
                          outDir + "' '" + xlsx + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string csv = slurp(outDir + "/Book1.csv");
  EXPECT_NE(csv.find("Report:"), std::string::npos) << csv;
  EXPECT_NE(csv.find("3.75"), std::string::npos) << csv;  // the formula's result
  std::filesystem::remove_all(outDir);
}
