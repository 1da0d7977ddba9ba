#include "sim/excel/ExcelRange.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/OleDate.h"
#include "platform/Regional.h"
#include "sim/excel/ExcelCellFormat.h"
#include "sim/excel/ExcelWorksheet.h"
#include "sim/excel/Formula.h"
#include "sim/excel/TypedInput.h"

namespace sim::excel {

namespace xl = platform::excel;
using platform::Variant;

namespace {

constexpr size_t kMaxCellChars = 32767;
constexpr size_t kMaxFormulaChars = 8192;

size_t CharCount(const std::string& s) {
  size_t n = 0;
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

// Excel gives a cell in the General format the format that fits a value of this type.
void FormatForType(WorkbookModel& wb, SheetModel& sheet, int32_t r, int32_t c,
                   const char* code) {
  StylePool& pool = wb.Styles();
  Style s = pool.Get(sheet.StyleAt(r, c));
  if (pool.FormatCode(s.numberFormat) != "General") return;
  s.numberFormat = pool.FormatId(code);
  sheet.SetStyle(r, c, pool.Intern(s));
}

// The text Excel's formula bar shows for a date: the date, with the time when it has one.
std::string DateText(double ole) {
  platform::SystemTime t = platform::ole::ToSystemTime(ole);
  std::string s = std::to_string(t.Month) + "/" + std::to_string(t.Day) + "/" +
                  std::to_string(t.Year);
  if (t.Hour || t.Minute || t.Second) {
    int h12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, " %d:%02d:%02d %s", h12, t.Minute, t.Second,
                  t.Hour < 12 ? "AM" : "PM");
    s += buf;
  }
  return s;
}

// Dates Excel can show: 1 January 1900 (day 1 of its date system) to 31 December 9999.
bool InDateRange(double v) { return v >= 0 && v < 2958466; }

// Parentheses and quotes balanced, not empty, not ending in an operator.
bool FormulaLooksComplete(const std::string& formula) {
  int depth = 0;
  const Token* last = nullptr;
  auto tokens = Tokenize(formula);
  for (size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::Space) continue;
    if (t.kind == TokenKind::Open) ++depth;
    if (t.kind == TokenKind::Close && --depth < 0) return false;
    if (t.kind == TokenKind::Text && (t.text.size() < 2 || t.text.back() != '"')) return false;
    last = &t;
  }
  if (depth != 0 || !last) return false;
  return !(last->kind == TokenKind::Operator && last->text != "%") &&
         last->kind != TokenKind::Comma && last->kind != TokenKind::Open;
}

}  // namespace

ExcelRange::ExcelRange(BookRef book, std::shared_ptr<SheetModel> sheet, const Area& area)
    : book_(std::move(book)), sheet_(std::move(sheet)), area_(area), version_(sheet_->Version()) {}

const Area& ExcelRange::Current() const {
  book_.Check();
  sheet_->CatchUp(area_, version_);
  return area_;
}

int ExcelRange::SheetIndex() const {
  int i = book_.wb->SheetIndexOf(sheet_.get());
  if (i < 0) RaiseDisconnected();
  return i;
}

xl::RangePtr ExcelRange::Make(const Area& area) const {
  return std::make_shared<ExcelRange>(book_, sheet_, area);
}

void ExcelRange::Select() {
  const Area& a = Current();
  WorkbookModel& wb = *book_.wb;
  if (wb.ActiveSheet() != SheetIndex() || !book_.excel->IsActive(&wb))
    RaiseExcel("Select method of Range class failed");
  sheet_->Select(a, a.r1, a.c1);
}

void ExcelRange::Activate() {
  const Area& a = Current();
  WorkbookModel& wb = *book_.wb;
  if (wb.ActiveSheet() != SheetIndex() || !book_.excel->IsActive(&wb))
    RaiseExcel("Activate method of Range class failed");
  const Area& sel = sheet_->Selection();
  // Inside the selection only the active cell moves, as in Excel.
  if (a.SingleCell() && sel.Contains(a.r1, a.c1))
    sheet_->Select(sel, a.r1, a.c1);
  else
    sheet_->Select(a, a.r1, a.c1);
}

Variant ExcelRange::CellValue(bool asValue2) const {
  const Area& a = Current();
  const WorkbookModel& wb = *book_.wb;
  if (!a.SingleCell())
    RaiseExcel("The value of several cells is an array, which this Excel does not return; "
               "read the cells one by one.");
  sim::excel::CellValue v = wb.ValueAt(SheetIndex(), a.r1, a.c1);
  switch (v.kind) {
    case CellValue::Kind::Empty:
      return Variant();
    case CellValue::Kind::Text:
    case CellValue::Kind::Error:  // Excel's error values are shown by their texts ("#DIV/0!")
      return Variant(v.text);
    case CellValue::Kind::Boolean:
      return Variant(v.boolean);
    case CellValue::Kind::Number: {
      if (asValue2) return Variant(v.number);
      const std::string& code = wb.Styles().FormatCode(wb.Styles().Get(sheet_->StyleAt(a.r1, a.c1)).numberFormat);
      if (IsDateFormat(code) && InDateRange(v.number)) return Variant::Date(v.number);
      if (IsCurrencyFormat(code) && std::fabs(v.number) < 9.2e14)
        return Variant(platform::Currency::FromDouble(v.number));
      return Variant(v.number);
    }
  }
  return Variant();
}

Variant ExcelRange::Value() const { return CellValue(false); }
Variant ExcelRange::Value2() const { return CellValue(true); }

void ExcelRange::SetCell(WorkbookModel& wb, int sheetIndex, int32_t r, int32_t c, const Variant& v) {
  SheetModel& sheet = *sheet_;
  const auto& raw = v.Raw();
  switch (v.Type()) {
    case platform::VarType::Empty:
    case platform::VarType::Null:
      sheet.ClearValue(r, c);
      return;
    case platform::VarType::Boolean:
      sheet.SetBoolean(r, c, std::get<bool>(raw));
      return;
    case platform::VarType::String: {
      const std::string& s = std::get<std::string>(raw);
      if (s.empty()) {
        sheet.ClearValue(r, c);  // an empty text leaves the cell empty, as in Excel
        return;
      }
      if (CharCount(s) > kMaxCellChars) RaiseAppDefined();
      // Taken as typed input: "'0012" stays the text "0012", "12" is a number, "TRUE" a Boolean.
      const Variant typed = TypedValue(s, platform::CurrentRegionalSettings());
      if (typed.IsString()) {
        const std::string& text = std::get<std::string>(typed.Raw());
        if (text.empty())
          sheet.ClearValue(r, c);
        else
          sheet.SetText(r, c, text);
        return;
      }
      SetCell(wb, sheetIndex, r, c, typed);
      return;
    }
    case platform::VarType::Date: {
      double d = std::get<platform::DateValue>(raw).ole;
      if (!InDateRange(d)) RaiseAppDefined();
      sheet.SetNumber(r, c, d);
      const double day = std::floor(d), time = d - day;
      FormatForType(wb, sheet, r, c, day == 0 && time > 0 ? "h:mm:ss AM/PM"
                                     : time > 0           ? "m/d/yyyy h:mm"
                                                          : "m/d/yyyy");
      return;
    }
    case platform::VarType::Currency:
      sheet.SetNumber(r, c, std::get<platform::Currency>(raw).ToDouble());
      FormatForType(wb, sheet, r, c, "$#,##0.00");
      return;
    case platform::VarType::Object: {
      // An object's default property: a range gives its value.
      auto range = std::dynamic_pointer_cast<xl::Range>(std::get<platform::ObjectRef>(raw));
      if (!range) throw platform::ComError::Vb(platform::errnum::TypeMismatch);
      SetCell(wb, sheetIndex, r, c, range->Value());
      return;
    }
    default: {
      double d = v.CDbl();
      if (!std::isfinite(d)) RaiseAppDefined();
      sheet.SetNumber(r, c, d);
      return;
    }
  }
}

void ExcelRange::SetValue(const Variant& v) {
  // A text beginning with "=" is typed in as a formula.
  if (v.IsString()) {
    const std::string& s = std::get<std::string>(v.Raw());
    if (s.size() > 1 && s[0] == '=') return SetFormula(s);
  }
  const Area a = Current();
  WorkbookModel& wb = *book_.wb;
  const int s = SheetIndex();
  if (a.CellCount() > 4'000'000) RaiseAppDefined();
  for (int32_t r = a.r1; r <= a.r2; ++r)
    for (int32_t c = a.c1; c <= a.c2; ++c) SetCell(wb, s, r, c, v);
  wb.Touch();
}

std::string ExcelRange::Formula() const {
  const Area& a = Current();
  const Cell* cell = sheet_->Find(a.r1, a.c1);
  if (!cell) return {};
  switch (cell->kind) {
    case CellKind::Formula: return sheet_->FormulaOf(*cell).text;
    case CellKind::Text:
    case CellKind::Error: return sheet_->TextOf(*cell);
    case CellKind::Boolean: return cell->v.boolean ? "TRUE" : "FALSE";
    case CellKind::Number: {
      const StylePool& pool = book_.wb->Styles();
      if (IsDateFormat(pool.FormatCode(pool.Get(cell->style).numberFormat)) &&
          InDateRange(cell->v.number))
        return DateText(cell->v.number);
      return GeneralNumberText(cell->v.number);
    }
    default: return {};
  }
}

void ExcelRange::SetFormula(const std::string& v) {
  const Area a = Current();
  WorkbookModel& wb = *book_.wb;
  const int s = SheetIndex();
  if (a.CellCount() > 4'000'000) RaiseAppDefined();
  if (!v.empty() && v[0] == '=' && v.size() > 1) {
    if (CharCount(v) > kMaxFormulaChars || !FormulaLooksComplete(v)) RaiseAppDefined();
    for (int32_t r = a.r1; r <= a.r2; ++r)
      for (int32_t c = a.c1; c <= a.c2; ++c)
        // Filling an area moves the relative references along, as Excel does.
        wb.SetFormula(s, r, c, TranslateFormula(v, r - a.r1, c - a.c1));
    wb.Touch();
    return;
  }
  // Anything else is entered as if typed, numbers in Excel's own (US) form. A text result is
  // given on with its apostrophe, so that Value's typed input keeps it as text.
  Variant value = TypedValue(v, platform::RegionalSettings{});
  if (value.IsString() && !v.empty()) value = Variant("'" + std::get<std::string>(value.Raw()));
  for (int32_t r = a.r1; r <= a.r2; ++r)
    for (int32_t c = a.c1; c <= a.c2; ++c) SetCell(wb, s, r, c, value);
  wb.Touch();
}

const Style& ExcelRange::FirstStyle() const {
  const Area& a = Current();
  return book_.wb->Styles().Get(sheet_->StyleAt(a.r1, a.c1));
}

void ExcelRange::EditStyleIn(const Area& a, const std::function<void(Style&)>& edit) {
  WorkbookModel& wb = *book_.wb;
  StylePool& pool = wb.Styles();
  // One lookup per distinct style met, not per cell.
  std::unordered_map<uint32_t, uint32_t> changed;
  auto apply = [&](uint32_t id) {
    auto it = changed.find(id);
    if (it != changed.end()) return it->second;
    Style s = pool.Get(id);
    edit(s);
    uint32_t to = pool.Intern(s);
    changed.emplace(id, to);
    return to;
  };
  SheetModel& sheet = *sheet_;
  if (a.WholeColumns() || a.WholeRows()) {
    if (a.WholeColumns())
      for (int32_t c = a.c1; c <= a.c2; ++c) sheet.SetColumnStyle(c, apply(sheet.ColumnStyle(c)));
    if (a.WholeRows() && !a.WholeColumns())
      for (int32_t r = a.r1; r <= a.r2; ++r) {
        sheet.SetRowStyle(r, apply(sheet.RowStyle(r)));
      }
    // The cells that exist take the change too.
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const sim::excel::Row& row : sheet.Rows()) {
      if (row.row < a.r1 || row.row > a.r2) continue;
      for (const Cell& cell : row.cells)
        if (cell.col >= a.c1 && cell.col <= a.c2) cells.emplace_back(row.row, cell.col);
    }
    for (auto [r, c] : cells) sheet.SetStyle(r, c, apply(sheet.StyleAt(r, c)));
  } else {
    if (a.CellCount() > 4'000'000) RaiseAppDefined();
    for (int32_t r = a.r1; r <= a.r2; ++r)
      for (int32_t c = a.c1; c <= a.c2; ++c) sheet.SetStyle(r, c, apply(sheet.StyleAt(r, c)));
  }
  wb.Touch();
}

void ExcelRange::EditStyle(const std::function<void(Style&)>& edit) {
  EditStyleIn(Current(), edit);
}

std::string ExcelRange::NumberFormat() const {
  return book_.wb->Styles().FormatCode(FirstStyle().numberFormat);
}

void ExcelRange::SetNumberFormat(const std::string& v) {
  Current();
  uint32_t id = book_.wb->Styles().FormatId(v);
  EditStyle([&](Style& s) { s.numberFormat = id; });
}

int32_t ExcelRange::HorizontalAlignment() const { return FirstStyle().hAlign; }

void ExcelRange::SetHorizontalAlignment(int32_t v) {
  switch (v) {
    case xl::xlGeneral: case xl::xlLeft: case xl::xlCenter: case xl::xlRight: case xl::xlFill:
    case xl::xlJustify: case xl::xlCenterAcrossSelection: case xl::xlDistributed:
      break;
    default:
      RaiseUnableToSet("HorizontalAlignment", "Range");
  }
  EditStyle([&](Style& s) { s.hAlign = static_cast<int16_t>(v); });
}

int32_t ExcelRange::VerticalAlignment() const { return FirstStyle().vAlign; }

void ExcelRange::SetVerticalAlignment(int32_t v) {
  switch (v) {
    case xl::xlTop: case xl::xlCenter: case xl::xlBottom: case xl::xlJustify:
    case xl::xlDistributed:
      break;
    default:
      RaiseUnableToSet("VerticalAlignment", "Range");
  }
  EditStyle([&](Style& s) { s.vAlign = static_cast<int16_t>(v); });
}

int32_t ExcelRange::IndentLevel() const { return FirstStyle().indent; }

void ExcelRange::SetIndentLevel(int32_t v) {
  if (v < 0 || v > 15) RaiseUnableToSet("IndentLevel", "Range");
  EditStyle([&](Style& s) {
    s.indent = static_cast<uint8_t>(v);
    // An indent needs a left or right alignment; Excel makes a General cell left-aligned.
    if (v > 0 && s.hAlign != xl::xlLeft && s.hAlign != xl::xlRight &&
        s.hAlign != xl::xlDistributed)
      s.hAlign = xl::xlLeft;
  });
}

bool ExcelRange::WrapText() const { return FirstStyle().wrap; }

void ExcelRange::SetWrapText(bool v) {
  EditStyle([&](Style& s) { s.wrap = v; });
}

xl::FontPtr ExcelRange::Font() {
  Current();
  return std::make_shared<ExcelFont>(shared_from_this());
}

xl::InteriorPtr ExcelRange::Interior() {
  Current();
  return std::make_shared<ExcelInterior>(shared_from_this());
}

xl::BorderPtr ExcelRange::Borders(int32_t index) {
  Current();
  if (index < xl::xlEdgeLeft || index > xl::xlInsideHorizontal)
    RaiseExcel("Unable to get the Borders property of the Range class");
  return std::make_shared<ExcelBorder>(shared_from_this(), index);
}

double ExcelRange::ColumnWidth() const {
  const Area& a = Current();
  double w = sheet_->ColumnWidth(a.c1);
  return w >= 0 ? w : sheet_->StandardWidth();
}

void ExcelRange::SetColumnWidth(double v) {
  const Area& a = Current();
  if (!(v >= 0 && v <= 255)) RaiseUnableToSet("ColumnWidth", "Range");
  for (int32_t c = a.c1; c <= a.c2; ++c) sheet_->SetColumnWidth(c, v);
  book_.wb->Touch();
}

xl::RangePtr ExcelRange::EntireRow() {
  const Area& a = Current();
  return Make(Area{a.r1, 1, a.r2, kMaxColumns});
}

xl::RangePtr ExcelRange::EntireColumn() {
  const Area& a = Current();
  return Make(Area{1, a.c1, kMaxRows, a.c2});
}

void ExcelRange::Insert() {
  const Area a = Current();
  WorkbookModel& wb = *book_.wb;
  try {
    if (a.WholeRows() && !a.WholeColumns())
      wb.InsertRows(SheetIndex(), a.r1, a.r2 - a.r1 + 1);
    else if (a.WholeColumns() && !a.WholeRows())
      wb.InsertColumns(SheetIndex(), a.c1, a.c2 - a.c1 + 1);
    else
      // Shifting part of a sheet is not part of this Excel: only whole rows and columns.
      RaiseExcel("Insert method of Range class failed");
  } catch (const ModelError& e) {
    RaiseExcel(e.what());
  }
  wb.Touch();
}

void ExcelRange::ClearContents() {
  const Area a = Current();
  std::vector<std::pair<int32_t, int32_t>> cells;
  book_.wb->ForEachCell(SheetIndex(), a, [&](int32_t r, int32_t c) { cells.emplace_back(r, c); });
  for (auto [r, c] : cells) sheet_->ClearValue(r, c);
  book_.wb->Touch();
}

std::string ExcelRange::Address(bool rowAbsolute, bool columnAbsolute) const {
  return FormatArea(Current(), rowAbsolute, columnAbsolute);
}

int32_t ExcelRange::Row() const { return Current().r1; }
int32_t ExcelRange::Column() const { return Current().c1; }

int32_t ExcelRange::Count() const {
  int64_t n = Current().CellCount();
  if (n > std::numeric_limits<int32_t>::max()) throw platform::ComError::Vb(platform::errnum::Overflow);
  return static_cast<int32_t>(n);
}

int32_t ExcelRange::RowsCount() const {
  const Area& a = Current();
  return a.r2 - a.r1 + 1;
}

int32_t ExcelRange::ColumnsCount() const {
  const Area& a = Current();
  return a.c2 - a.c1 + 1;
}

xl::RangePtr ExcelRange::Cells(int32_t row, int32_t column) {
  const Area& a = Current();
  int64_t r = int64_t(a.r1) + row - 1, c = int64_t(a.c1) + column - 1;
  if (r < 1 || r > kMaxRows || c < 1 || c > kMaxColumns) RaiseAppDefined();
  return Make(Area{int32_t(r), int32_t(c), int32_t(r), int32_t(c)});
}

xl::RangePtr ExcelRange::Offset(int32_t rows, int32_t columns) {
  const Area& a = Current();
  int64_t r1 = int64_t(a.r1) + rows, r2 = int64_t(a.r2) + rows;
  int64_t c1 = int64_t(a.c1) + columns, c2 = int64_t(a.c2) + columns;
  if (r1 < 1 || r2 > kMaxRows || c1 < 1 || c2 > kMaxColumns) RaiseAppDefined();
  return Make(Area{int32_t(r1), int32_t(c1), int32_t(r2), int32_t(c2)});
}

xl::WorksheetPtr ExcelRange::Worksheet() {
  Current();
  return std::make_shared<ExcelWorksheet>(book_, sheet_);
}

}  // namespace sim::excel
