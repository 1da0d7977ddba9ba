// The group rows of a plain report: below one group row, the rows of the next level, each
// statement restricted to the values of all group rows above it.
#include <charconv>
#include <cmath>

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Guard.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"

namespace ado = platform::ado;
namespace xl = platform::excel;
namespace vb = platform::vb;
using platform::Variant;

namespace modReports {

namespace detail {

PlainQuery& Plain() {
  static PlainQuery query;
  return query;
}

namespace {

bool Skipped(const Variant& v) { return v.IsNull() || v.IsEmpty() || (v.IsString() && v.CStr() == " "); }

std::string Flattened(const std::string& text) { return vb::Replace(vb::Replace(text, "\t", " "), "\r", " "); }

void CheckMark(const xl::RangePtr& cell, const Variant& v) {
  if (v.CBool()) cell->SetValue(Variant("a"));
}

// A count in a check-mark column shows as digits.
void UnmarkCount(const xl::RangePtr& cell, int32_t type) {
  if (type == ado::adInteger && cell->Font()->Name() == "Marlett") cell->Font()->SetName("Arial");
}

}  // namespace

void WritePlainCell(const xl::RangePtr& cell, const ado::FieldPtr& field) {
  const Variant v = field->Value();
  if (Skipped(v)) return;
  const int32_t type = field->Type();
  if (type == ado::adBoolean) return CheckMark(cell, v);
  if (v.IsString()) return WriteText(cell, Flattened(v.CStr()));
  UnmarkCount(cell, type);
  cell->SetValue(v);
}

void WriteGroupCell(const xl::RangePtr& cell, const ado::FieldPtr& field) {
  const Variant v = field->Value();
  if (Skipped(v)) return;
  const int32_t type = field->Type();
  if (type == ado::adDate || type == ado::adDouble) return cell->SetValue(v);
  if (type == ado::adBoolean) return CheckMark(cell, v);
  if (type == ado::adInteger && cell->Font()->Name() == "Marlett") {
    cell->Font()->SetName("Arial");
    return cell->SetValue(v);
  }
  // Everything else is written as text: data texts stay texts, numbers are typed in.
  if (v.IsString()) return WriteText(cell, Flattened(v.CStr()));
  cell->SetValue(Variant(Flattened(v.CStr())));
}

void SetGroupValue(LevelPieces& level, const ado::RecordsetPtr& rs) {
  const auto field = rs->Fields()->Item(level.groupAlias);
  level.groupType = field->Type();
  level.groupValue = field->Value();
}

void InsertBodyRow(const xl::RangePtr& anchor, int32_t k) {
  anchor->Offset(k, 0)->EntireRow()->Insert();
  anchor->Select();
}

}  // namespace detail

namespace {

std::string Digits(int v) { return std::to_string(v); }

// A date literal in month/day/year order whatever the region; with the time of day when it has one.
std::string DateLiteral(double d) {
  std::string text = Digits(platform::ole::Month(d)) + "/" + Digits(platform::ole::Day(d)) + "/" +
                     Digits(platform::ole::Year(d));
  if (platform::ole::TimePart(d) != 0)
    text += " " + Digits(platform::ole::Hour(d)) + ":" + vb::FormatNumber(platform::ole::Minute(d), "00") + ":" +
            vb::FormatNumber(platform::ole::Second(d), "00");
  return "#" + text + "#";
}

// A number literal that reads back as the very same double, with "." whatever the region.
std::string NumberLiteral(double v) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

bool IsTextType(int32_t type) { return type == ado::adVarWChar || type == ado::adLongVarWChar; }

std::string EmptyOrNull(const std::string& field) {
  return " ((" + field + " = \"\" ) OR ( (" + field + " IS NULL )))";
}

// The condition on one outer group, in the group field's own type: a date literal for
// entry_date (its day) and the other dates, True or False, a number, the quoted text; empty
// or Null for a text group without value, Null for any other.
std::string GroupCondition(const std::string& field, const Variant& value, int32_t type) {
  if (value.IsNull() || value.IsEmpty())
    return type != 0 && !IsTextType(type) ? " ((" + field + " IS NULL))" : EmptyOrNull(field);
  if (vb::EqualsText(field, "entry_date")) return " ((" + field + ")=" + DateLiteral(std::floor(value.CDate())) + ")";
  switch (value.Type()) {
    case platform::VarType::Boolean: return " (" + field + (value.CBool() ? " = True)" : " = False)");
    case platform::VarType::Date: return " (" + field + " = " + DateLiteral(value.CDate()) + ")";
    case platform::VarType::Integer:
    case platform::VarType::Long:
    case platform::VarType::Byte:
    case platform::VarType::Single:
    case platform::VarType::Double:
    case platform::VarType::Currency: return " (" + field + " = " + NumberLiteral(value.CDbl()) + ")";
    default: break;
  }
  const std::string text = value.CStr();
  return text.empty() ? EmptyOrNull(field) : " (" + field + " = " + SqlText(text) + ")";
}

}  // namespace

std::string detail::GroupSql(const detail::PlainQuery& q, int32_t level, const std::string& conditions) {
  std::string text = conditions;
  for (int32_t k = 1; k < level; ++k) {
    const auto& p = q.levels[static_cast<size_t>(k)];
    const std::string c = GroupCondition(p.groupField, p.groupValue, p.groupType);
    text = text.empty() ? c : text + " AND " + c;
  }
  const std::string where = text.empty() ? std::string() : " WHERE (" + text + ")";
  if (q.groupLevels < level)
    return "SELECT " + q.levels[0].selectList + " FROM expenses " + where + q.levels[0].orderClause;
  const auto& p = q.levels[static_cast<size_t>(level)];
  return "SELECT " + p.selectList + " FROM expenses " + where + p.groupList + p.orderClause;
}

void InsertGroup(const xl::RangePtr& anchor, int32_t& rowCounter, int16_t level, int16_t fieldCount,
                 const std::string& conditions) {
  quorvel::Guard g("modReports.InsertGroup");
  auto& q = detail::Plain();
  if (level < 2 || level > 5) return;
  std::string sql;
  g([&] { sql = detail::GroupSql(q, level, conditions); });
  ado::RecordsetPtr rs;
  if (!g([&] { rs = detail::OpenRecordset(sql, q.scratch); })) return;
  bool more = false;
  g([&] { more = !rs->Eof(); });
  while (more) {
    ++rowCounter;
    for (int32_t i = 1; i <= fieldCount; ++i)
      g([&] { detail::WriteGroupCell(anchor->Cells(rowCounter + 1, i), rs->Fields()->Item("F" + std::to_string(i))); });
    if (q.groupLevels + q.detailFlag > level) {
      auto& p = q.levels[static_cast<size_t>(level)];
      g([&] { detail::SetGroupValue(p, rs); });
      InsertGroup(anchor, rowCounter, static_cast<int16_t>(level + 1), fieldCount, conditions);
      g([&] { detail::InsertBodyRow(anchor, rowCounter + 1); });
    }
    if (!g([&] {
          rs->MoveNext();
          more = !rs->Eof();
        }))
      more = false;
    if (more) g([&] { detail::InsertBodyRow(anchor, rowCounter + 1); });
  }
  detail::CloseQuietly(rs);
}

}  // namespace modReports
