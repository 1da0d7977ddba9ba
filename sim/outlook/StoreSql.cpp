#include "sim/outlook/StoreSql.h"

#include "platform/ComError.h"
#include "sim/outlook/ItemImpl.h"
#include "sim/outlook/ItemsImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/TextFold.h"

namespace sim::outlook {

using platform::Variant;

namespace {
const ItemsImpl& Ours(const platform::outlook::Items& items) {
  auto* impl = dynamic_cast<const ItemsImpl*>(&items);
  if (!impl) RaiseVb(platform::errnum::InvalidProcedureCall);
  return *impl;
}
}  // namespace

ItemsSql SqlOf(const platform::outlook::Items& items) {
  const ItemQuery& q = Ours(items).Query();
  ItemsSql out;
  out.db = q.GetStore()->Db().Handle();
  if (!out.db) RaiseNotFound();  // the store has left the profile and its file is closed
  out.from = "items AS i";
  out.where = q.WhereSql();
  out.params = q.WhereParams();
  out.orderBy = q.OrderBySql();
  return out;
}

std::optional<SqlField> StandardField(std::string_view outlookName) {
  if (sim::EqualsNoCase(outlookName, "EntryID")) {
    SqlField f;
    f.value = f.key =
        "printf('00000000%s0700%012X', (SELECT value FROM meta WHERE key = 'uid'), i.id)";
    return f;
  }
  auto id = FieldByName(outlookName);
  if (!id) return std::nullopt;
  const FieldInfo& info = Info(*id);
  SqlField f;
  f.value = std::string("i.") + info.column;
  f.key = "i." + KeyColumn(info);
  f.kind = info.kind;
  return f;
}

SqlField UserPropertyField(sqlite3* db, std::string_view name) {
  SqlField f;
  int64_t pid = -1;
  auto one = [&](const char* sql, auto bind) -> std::optional<int64_t> {
    sqlite3_stmt* s = nullptr;
    std::optional<int64_t> out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
      bind(s);
      if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return out;
  };
  const std::string key = FoldText(name);
  if (auto id = one("SELECT id FROM propnames WHERE name_k = ?1", [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      }))
    pid = *id;
  // The type a folder defines for the name, else the type an item stored it with.
  auto bindPid = [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, pid); };
  auto type = one("SELECT type FROM folder_fields WHERE pid = ?1 LIMIT 1", bindPid);
  if (!type) type = one("SELECT type FROM props WHERE pid = ?1 LIMIT 1", bindPid);
  f.userType = static_cast<int32_t>(type.value_or(platform::outlook::olText));
  f.kind = PropValueKind(static_cast<platform::outlook::OlUserPropertyType>(f.userType));
  const std::string where =
      " FROM props p WHERE p.item_id = i.id AND p.pid = " + std::to_string(pid) + ")";
  f.value = "(SELECT COALESCE(p.text, p.value)" + where;
  f.key = "(SELECT p.value" + where;
  return f;
}

bool FoldChanges(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80 || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

std::string FoldText(std::string_view text) {
  return FoldChanges(text) ? sim::FoldCase(text) : std::string(text);
}

void BindVariant(sqlite3_stmt* stmt, int index, const Variant& v) {
  using platform::VarType;
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Null:
      sqlite3_bind_null(stmt, index);
      break;
    case VarType::Boolean:
      sqlite3_bind_int64(stmt, index, v.CBool() ? 1 : 0);
      break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
      sqlite3_bind_int64(stmt, index, v.CLng());
      break;
    case VarType::String: {
      const auto& t = std::get<std::string>(v.Raw());
      sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
    case VarType::Date:
      sqlite3_bind_double(stmt, index, v.CDate());
      break;
    default:
      sqlite3_bind_double(stmt, index, v.CDbl());
      break;
  }
}

Variant ColumnVariant(sqlite3_stmt* stmt, int column, ValueKind kind) {
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return Variant::Null();
  switch (kind) {
    case ValueKind::Text: {
      auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return Variant(std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
    }
    case ValueKind::Number:
      return Variant(sqlite3_column_double(stmt, column));
    case ValueKind::Integer:
      return Variant(static_cast<int32_t>(sqlite3_column_int64(stmt, column)));
    case ValueKind::Bool:
      return Variant(sqlite3_column_int64(stmt, column) != 0);
    case ValueKind::Date:
      return Variant::Date(sqlite3_column_double(stmt, column));
  }
  return Variant::Null();
}

std::shared_ptr<platform::outlook::Item> ItemOfRow(const platform::outlook::Items& items,
                                                   int64_t rowId) {
  return Ours(items).ItemOfId(rowId);
}

}  // namespace sim::outlook
