// SQL access to the items of a store, for stand-in components that query a folder's items as
// Outlook's own MAPI tables do (the MAPI-table component): they compose SQL over the store's
// indexed columns instead of walking items.
//
// A store file holds, among others, the tables
//   items(id INTEGER PRIMARY KEY, folder_id, class, message_class, subject, body, ...)
//   props(item_id, pid, folder_id, type, value, text)   -- user properties, one row each
//   propnames(id, name, name_k)                          -- user property names of the store
// Texts are kept as typed and, for comparison and sorting, folded (case ignored) in a key
// column; dates are OLE dates (REAL), unset dates Outlook's "none" date 4501-01-01; yes/no
// values 0/1. Use the expressions below rather than naming columns, so that the layout may grow.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Outlook.h"
#include "platform/Variant.h"
#include "sim/outlook/FieldCatalog.h"

namespace sim::outlook {

// A value of an item as SQL over the row alias `i` of the table items.
struct SqlField {
  std::string value;  // the value as stored (text as typed, dates as OLE dates)
  std::string key;    // what to compare and sort by (texts folded; otherwise same as value)
  ValueKind kind = ValueKind::Text;
  int32_t userType = 0;  // the user property's type (OlUserPropertyType); 0 for standard fields
};

// The items of a collection of this stand-in, as SQL.
struct ItemsSql {
  sqlite3* db = nullptr;  // the store's connection: valid while the Items object lives
  std::string from;       // "items AS i"
  std::string where;      // the collection's condition (folder and any restriction), with ?
  std::vector<platform::Variant> params;  // the values of where's placeholders, in order
  std::string orderBy;    // the collection's order ("i.id" when it was never sorted)
};

// The SQL of an Items collection made by this stand-in (5 "Invalid procedure call or
// argument" for any other object). Recurrences are not expanded here.
ItemsSql SqlOf(const platform::outlook::Items& items);

// A standard field by its Outlook name ("Subject", "BillingInformation", "Mileage", "Start",
// "End", "Duration", "Body", "FullName", "ContactNames", "MessageClass", "EntryID", ...);
// nullopt for a name that is not one.
std::optional<SqlField> StandardField(std::string_view outlookName);
// A user property by name (case ignored). Items without it give NULL. The store need not
// know the name (every item then gives NULL). `value` gives texts as typed and the other
// types as numbers (dates OLE dates, yes/no 0/1); kind and userType come from the type a
// folder defines for the name (else the type an item stored it with, else text).
SqlField UserPropertyField(sqlite3* db, std::string_view name);

// Folding of texts for the key columns and for literals compared with them.
std::string FoldText(std::string_view text);
// Whether folding changes the text (when it does not, the text is its own key).
bool FoldChanges(std::string_view text);
// Binds a Variant as Outlook's values are stored (Boolean 0/1, Date its OLE number).
void BindVariant(sqlite3_stmt* stmt, int index, const platform::Variant& v);
// Reads a column as a Variant of the given kind (NULL gives Null).
platform::Variant ColumnVariant(sqlite3_stmt* stmt, int column, ValueKind kind);

// The item of a row id of the collection's store (the same object that the collection gives).
std::shared_ptr<platform::outlook::Item> ItemOfRow(const platform::outlook::Items& items,
                                                   int64_t rowId);

}  // namespace sim::outlook
