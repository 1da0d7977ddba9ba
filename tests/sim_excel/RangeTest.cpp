// The Excel object model as the report writers use it: values, formulas, addresses, formats,
// names, selection, and the errors Excel raises.
#include "tests/sim_excel/ExcelTestSupport.h"

#include <cmath>

#include "platform/OleDate.h"
#include "sim/excel/TypedInput.h"

using namespace excel_test;
using platform::Variant;
using platform::VarType;

namespace {
constexpr const char* kRangeFailed = "Method 'Range' of object '_Worksheet' failed";
}

TEST_F(ExcelTest, StartsInvisibleWithoutWorkbooks) {
  EXPECT_FALSE(app->Visible());
  EXPECT_EQ(app->Workbooks()->Count(), 0);
  EXPECT_EQ(app->ActiveWorkbook(), nullptr);
  EXPECT_EQ(app->ActiveCell(), nullptr);
}

TEST_F(ExcelTest, BlankWorkbooksAreNumberedPerExcel) {
  auto b1 = app->Workbooks()->Add();
  auto b2 = app->Workbooks()->Add();
  EXPECT_EQ(b1->Name(), "Book1");
  EXPECT_EQ(b2->Name(), "Book2");
  EXPECT_EQ(b2->FullName(), "Book2");  // never saved: no folder
  EXPECT_EQ(app->ActiveWorkbook()->Name(), "Book2");
  EXPECT_EQ(b1->Worksheets()->Count(), 3);  // Excel 2010's default
  EXPECT_EQ(b1->Worksheets()->Item(2)->Name(), "Sheet2");
  EXPECT_EQ(Raised([&] { b1->Worksheets()->Item(9); }).Number(), 9);
  // A new Excel counts from 1 again.
  auto other = platform::CreateObjectAs<xl::Application>("Excel.Application");
  EXPECT_EQ(other->Workbooks()->Add()->Name(), "Book1");
}

TEST_F(ExcelTest, TextsAreTakenAsTypedInput) {
  auto ws = NewSheet();
  // Excel takes a text given to Value as if the user had typed it into the cell.
  struct Case {
    const char* typed;
    VarType type;
    const char* shown;  // the value read back, as text
  };
  const Case cases[] = {
      {"0012", VarType::Double, "12"},             // a number: leading zeros go
      {"1,234.5", VarType::Double, "1234.5"},      // regional grouping and decimal point
      {" -3 ", VarType::Double, "-3"},             // blanks around a number are dropped
      {"2E3", VarType::Double, "2000"},
      {"true", VarType::Boolean, "True"},          // TRUE and FALSE in any case
      {"'0012", VarType::String, "0012"},          // a leading apostrophe keeps the rest as text
      {"'=1+2", VarType::String, "=1+2"},
      {"'TRUE", VarType::String, "TRUE"},
      {"12 apples", VarType::String, "12 apples"},
      {"1.2.3", VarType::String, "1.2.3"},
      {"  spaced  ", VarType::String, "  spaced  "},
  };
  for (const Case& c : cases) {
    auto cell = ws->Range("A1");
    cell->SetValue(Variant(c.typed));
    const Variant v = cell->Value();
    EXPECT_EQ(v.Type(), c.type) << c.typed;
    EXPECT_EQ(v.CStr(), c.shown) << c.typed;
  }
  // A text beginning with "=" is a formula, as typed.
  ws->Range("A2")->SetValue(Variant("=1+2"));
  EXPECT_EQ(ws->Range("A2")->Formula(), "=1+2");
  EXPECT_EQ(ws->Range("A2")->Value().CDbl(), 3);
}

TEST_F(ExcelTest, TypedNumbersFollowTheRegionalFormat) {
  // A German Windows: "," is the decimal separator and "." groups thousands.
  platform::RegionalSettings de;
  de.sDecimal = ",";
  de.sThousand = ".";
  EXPECT_EQ(sim::excel::ParseRegionalNumber("1.234,5", de), 1234.5);
  EXPECT_EQ(sim::excel::ParseRegionalNumber("12,25", de), 12.25);
  EXPECT_FALSE(sim::excel::ParseRegionalNumber("12,2,5", de).has_value());
  EXPECT_FALSE(sim::excel::ParseRegionalNumber("", de).has_value());
  EXPECT_EQ(sim::excel::TypedValue("1,5", platform::RegionalSettings{}).Type(), VarType::Double);
}

TEST_F(ExcelTest, ValuesKeepTheirTypes) {
  auto ws = NewSheet();
  auto a1 = ws->Range("A1");
  a1->SetValue(Variant(3.5));
  EXPECT_EQ(a1->Value().Type(), VarType::Double);
  a1->SetValue(Variant(int32_t(7)));
  EXPECT_EQ(a1->Value().Type(), VarType::Double);  // Excel keeps every number as a Double
  a1->SetValue(Variant(true));
  EXPECT_EQ(a1->Value().Type(), VarType::Boolean);
  EXPECT_EQ(a1->Formula(), "TRUE");

  // A date gives a General cell a date format and reads back as a Date.
  const double may3 = platform::ole::DateSerial(2010, 5, 3);
  auto b1 = ws->Range("B1");
  b1->SetValue(Variant::Date(may3));
  EXPECT_EQ(b1->NumberFormat(), "m/d/yyyy");
  EXPECT_EQ(b1->Value().Type(), VarType::Date);
  EXPECT_EQ(b1->Value2().Type(), VarType::Double);
  EXPECT_EQ(b1->Formula(), "5/3/2010");
  // ... and keeps a date format that the cell already has.
  auto b2 = ws->Range("B2");
  b2->SetNumberFormat("mm/dd/yy;@");
  b2->SetValue(Variant::Date(may3));
  EXPECT_EQ(b2->NumberFormat(), "mm/dd/yy;@");
  // A number in a date-formatted cell reads back as a date, in "[h]:mm" too.
  auto b3 = ws->Range("B3");
  b3->SetNumberFormat("[h]:mm");
  b3->SetValue(Variant(1.5));
  EXPECT_EQ(b3->Value().Type(), VarType::Date);

  // A Currency gives a currency format and reads back as a Currency.
  auto c1 = ws->Range("C1");
  c1->SetValue(Variant(platform::Currency::FromDouble(12.5)));
  EXPECT_EQ(c1->NumberFormat(), "$#,##0.00");
  EXPECT_EQ(c1->Value().Type(), VarType::Currency);
  EXPECT_EQ(c1->Value().CDbl(), 12.5);

  // Empty, Null and the empty text clear the value and keep the format.
  for (Variant clear : {Variant(), Variant::Null(), Variant("")}) {
    b2->SetValue(Variant(1.0));
    b2->SetValue(clear);
    EXPECT_TRUE(b2->Value().IsEmpty());
    EXPECT_EQ(b2->NumberFormat(), "mm/dd/yy;@");
  }
  // Excel refuses texts longer than a cell holds.
  EXPECT_EQ(Raised([&] { a1->SetValue(Variant(std::string(32768, 'x'))); }).Number(), 1004);
}

TEST_F(ExcelTest, FormulasAndTypedEntries) {
  auto ws = NewSheet();
  ws->Range("A1")->SetValue(Variant(2.0));
  ws->Range("A2")->SetValue(Variant(3.0));
  auto a3 = ws->Range("A3");
  a3->SetFormula("=sum(a1:a2)");
  EXPECT_EQ(a3->Formula(), "=SUM(A1:A2)");
  EXPECT_EQ(a3->Value().CDbl(), 5);
  // Without "=" the text is entered as typed.
  a3->SetFormula("12.5");
  EXPECT_EQ(a3->Value().Type(), VarType::Double);
  a3->SetFormula("'12.5");
  EXPECT_EQ(a3->Value().Type(), VarType::String);
  // A formula Excel cannot parse is refused.
  auto e = Raised([&] { a3->SetFormula("=SUM(A1"); });
  EXPECT_EQ(e.Number(), 1004);
  EXPECT_EQ(e.Description(), "Application-defined or object-defined error");
}

TEST_F(ExcelTest, AddressesAndRelativeCells) {
  auto ws = NewSheet();
  auto s = ws->Range("A7");
  s->Select();
  auto anchor = app->ActiveCell();
  EXPECT_EQ(anchor->Address(), "$A$7");
  // ActiveCell.Cells(row, column) counts from the active cell, which is (1, 1).
  EXPECT_EQ(anchor->Cells(2, 3)->Address(), "$C$8");
  EXPECT_EQ(anchor->Cells(2, 3)->Address(false, false), "C8");
  EXPECT_EQ(anchor->Cells(0, 1)->Address(), "$A$6");
  EXPECT_EQ(anchor->Offset(1, 2)->Address(), "$C$8");
  EXPECT_EQ(anchor->Cells(2, 3)->EntireRow()->Address(), "$8:$8");
  EXPECT_EQ(anchor->Cells(2, 3)->EntireColumn()->Address(), "$C:$C");
  EXPECT_EQ(ws->Range(ws->Cells(8, 3), ws->Cells(10, 4))->Address(), "$C$8:$D$10");
  auto area = ws->Range("C8:D10");
  EXPECT_EQ(area->Row(), 8);
  EXPECT_EQ(area->Column(), 3);
  EXPECT_EQ(area->Count(), 6);
  EXPECT_EQ(area->RowsCount(), 3);
  EXPECT_EQ(Raised([&] { anchor->Cells(-7, 1); }).Number(), 1004);
}

TEST_F(ExcelTest, RangeNamesThatDoNotExistFail) {
  auto ws = NewSheet();
  for (const char* text : {"Report", "Sheet2!A1", "A0", ""}) {
    auto e = Raised([&] { ws->Range(text); });
    EXPECT_EQ(e.Number(), 1004) << text;
    EXPECT_EQ(e.Description(), kRangeFailed) << text;
  }
  // Application.Range reaches any sheet of the active workbook.
  EXPECT_EQ(app->Range("Sheet2!B2")->Worksheet()->Name(), "Sheet2");
  EXPECT_EQ(Raised([&] { app->Range("Report"); }).Description(),
            "Method 'Range' of object '_Global' failed");
}

TEST_F(ExcelTest, SelectNeedsTheActiveSheet) {
  auto book = app->Workbooks()->Add();
  auto second = book->Worksheets()->Item(2);
  auto e = Raised([&] { second->Range("B2")->Select(); });
  EXPECT_EQ(e.Number(), 1004);
  EXPECT_EQ(e.Description(), "Select method of Range class failed");
  second->Activate();
  second->Range("B2")->Select();
  EXPECT_EQ(app->ActiveCell()->Address(), "$B$2");
  EXPECT_EQ(app->ActiveSheet()->Name(), "Sheet2");
}

TEST_F(ExcelTest, CellFormatsAsTheWritersSetThem) {
  auto ws = NewSheet();
  auto cell = ws->Range("C7");
  for (int32_t edge : {xl::xlEdgeBottom, xl::xlEdgeTop, xl::xlEdgeLeft, xl::xlEdgeRight}) {
    auto b = cell->Borders(edge);
    b->SetLineStyle(xl::xlContinuous);
    b->SetWeight(xl::xlThin);
    b->SetColorIndex(xl::xlAutomatic);
  }
  cell->SetVerticalAlignment(xl::xlTop);
  cell->SetWrapText(true);
  cell->SetNumberFormat("#,##0.00");
  cell->SetHorizontalAlignment(xl::xlCenter);
  cell->Interior()->SetColorIndex(37);
  cell->Font()->SetBold(true);
  cell->Font()->SetName("Marlett");

  EXPECT_EQ(cell->Borders(xl::xlEdgeLeft)->LineStyle(), xl::xlContinuous);
  EXPECT_EQ(cell->Borders(xl::xlEdgeLeft)->Weight(), xl::xlThin);
  EXPECT_EQ(cell->Borders(xl::xlEdgeLeft)->ColorIndex(), xl::xlAutomatic);
  EXPECT_EQ(cell->VerticalAlignment(), xl::xlTop);
  EXPECT_TRUE(cell->WrapText());
  EXPECT_EQ(cell->NumberFormat(), "#,##0.00");
  EXPECT_EQ(cell->HorizontalAlignment(), xl::xlCenter);
  EXPECT_EQ(cell->Interior()->ColorIndex(), 37);
  // A colour alone fills the cell: Excel makes the pattern solid.
  EXPECT_EQ(cell->Interior()->Pattern(), xl::xlSolid);
  EXPECT_TRUE(cell->Font()->Bold());
  EXPECT_EQ(cell->Font()->Name(), "Marlett");

  // An untouched cell has Excel's defaults.
  auto plain = ws->Range("Z99");
  EXPECT_EQ(plain->NumberFormat(), "General");
  EXPECT_EQ(plain->HorizontalAlignment(), xl::xlGeneral);
  EXPECT_EQ(plain->VerticalAlignment(), xl::xlBottom);
  EXPECT_EQ(plain->Interior()->ColorIndex(), xl::xlNone);
  EXPECT_EQ(plain->Borders(xl::xlEdgeTop)->LineStyle(), xl::xlLineStyleNone);
  EXPECT_EQ(plain->Font()->Name(), "Calibri");
  EXPECT_EQ(plain->ColumnWidth(), 8.43);

  // An indent makes a General cell left-aligned, as Excel does.
  auto b1 = ws->Range("B1");
  b1->SetIndentLevel(1);
  EXPECT_EQ(b1->IndentLevel(), 1);
  EXPECT_EQ(b1->HorizontalAlignment(), xl::xlLeft);

  // Values Excel refuses.
  EXPECT_EQ(Raised([&] { cell->SetHorizontalAlignment(12345); }).Description(),
            "Unable to set the HorizontalAlignment property of the Range class");
  EXPECT_EQ(Raised([&] { cell->Interior()->SetColorIndex(57); }).Number(), 1004);
  EXPECT_EQ(Raised([&] { cell->SetIndentLevel(16); }).Number(), 1004);
}

TEST_F(ExcelTest, BordersOfAreasGoAlongTheirEdges) {
  auto ws = NewSheet();
  auto area = ws->Range("B2:C3");
  area->Borders(xl::xlEdgeBottom)->SetLineStyle(xl::xlContinuous);
  area->Borders(xl::xlInsideVertical)->SetLineStyle(xl::xlDash);
  EXPECT_EQ(ws->Range("B3")->Borders(xl::xlEdgeBottom)->LineStyle(), xl::xlContinuous);
  EXPECT_EQ(ws->Range("C3")->Borders(xl::xlEdgeBottom)->LineStyle(), xl::xlContinuous);
  EXPECT_EQ(ws->Range("B2")->Borders(xl::xlEdgeBottom)->LineStyle(), xl::xlLineStyleNone);
  EXPECT_EQ(ws->Range("B2")->Borders(xl::xlEdgeRight)->LineStyle(), xl::xlDash);
  EXPECT_EQ(ws->Range("C2")->Borders(xl::xlEdgeLeft)->LineStyle(), xl::xlDash);
  EXPECT_EQ(ws->Range("C2")->Borders(xl::xlEdgeRight)->LineStyle(), xl::xlLineStyleNone);
}

TEST_F(ExcelTest, ColumnWidthsBelongToColumns) {
  auto ws = NewSheet();
  ws->Range("B7")->SetColumnWidth(30);
  EXPECT_EQ(ws->Range("B1")->ColumnWidth(), 30);
  ws->Range("C1:D1")->SetColumnWidth(14);
  EXPECT_EQ(ws->Range("D99")->ColumnWidth(), 14);
  EXPECT_EQ(ws->Range("E1")->ColumnWidth(), 8.43);
  EXPECT_EQ(Raised([&] { ws->Range("A1")->SetColumnWidth(256); }).Number(), 1004);
}

TEST_F(ExcelTest, DefinedNames) {
  auto book = app->Workbooks()->Add();
  auto names = book->Names();
  names->Add("Selected", "=Sheet1!$B$5");
  names->Add("Report", "=Sheet1!$A$7");
  EXPECT_EQ(names->Count(), 2);
  EXPECT_EQ(names->Item(1)->Name(), "Report");  // listed alphabetically
  EXPECT_EQ(names->Item("selected")->RefersTo(), "=Sheet1!$B$5");
  EXPECT_EQ(names->Item("Report")->RefersToRange()->Address(), "$A$7");
  EXPECT_EQ(book->ActiveSheet()->Range("Report")->Address(), "$A$7");
  EXPECT_EQ(Raised([&] { names->Item("Missing"); }).Number(), 1004);
  auto e = Raised([&] { names->Add("A1", "=Sheet1!$A$1"); });
  EXPECT_EQ(e.Description(), "The name that you entered is not valid.");
  names->Item("Selected")->Delete();
  EXPECT_EQ(names->Count(), 1);
  // A name of one sheet is not a range of another sheet.
  EXPECT_EQ(Raised([&] { book->Worksheets()->Item(2)->Range("Report"); }).Description(),
            kRangeFailed);
}

TEST_F(ExcelTest, SheetNames) {
  auto book = app->Workbooks()->Add();
  auto ws = book->Worksheets()->Item(1);
  ws->SetName("Report");
  EXPECT_EQ(book->Worksheets()->Item("report")->Index(), 1);
  for (const char* bad : {"", "a:b", "Sheet2", "0123456789012345678901234567890123"})
    EXPECT_EQ(Raised([&] { ws->SetName(bad); }).Number(), 1004) << bad;
}

TEST_F(ExcelTest, QuitAndCloseDisconnect) {
  auto book = app->Workbooks()->Add();
  auto cell = book->ActiveSheet()->Range("A1");
  book->Close(false);
  EXPECT_EQ(app->Workbooks()->Count(), 0);
  EXPECT_EQ(Raised([&] { cell->SetValue(Variant(1.0)); }).Number(),
            static_cast<int32_t>(0x80010108));
  app->Quit();
  EXPECT_EQ(Raised([&] { app->Workbooks(); }).Number(), static_cast<int32_t>(0x80010108));
}
