#include "sim/jet/JetCatalog.h"

#include <sqlite3.h>

#include "sim/jet/JetText.h"
#include "sim/jet/JetTranslator.h"
#include "sim/windows/SqliteDb.h"

namespace sim::jet {

const ColumnInfo* TableInfo::Find(std::string_view column) const {
  for (const auto& c : columns)
    if (text::Equal(c.name, column)) return &c;
  return nullptr;
}

const char* JetCatalog::CreateCatalogSql() {
  return "CREATE TABLE IF NOT EXISTS MSysJetColumns (table_name TEXT NOT NULL COLLATE JETTEXT, "
         "column_name TEXT NOT NULL COLLATE JETTEXT, ordinal INTEGER NOT NULL, "
         "jet_type TEXT NOT NULL, size INTEGER NOT NULL DEFAULT 0, "
         "counter INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (table_name, column_name))";
}

void JetCatalog::Load(sqlite3* db) {
  tables_.clear();
  SqliteStmt list(db,
                  "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                  "'sqlite\\_%' ESCAPE '\\' ORDER BY name");
  std::vector<std::string> names;
  while (list.Step()) names.push_back(list.Text(0));

  bool hasCatalog = false;
  for (const auto& n : names)
    if (text::Equal(n, kCatalogTable)) hasCatalog = true;

  for (const auto& name : names) {
    TableInfo t;
    t.name = name;
    SqliteStmt info(db, ("PRAGMA table_info(" + QuoteIdentifier(name) + ")").c_str());
    int pkColumns = 0;
    while (info.Step()) {
      ColumnInfo c;
      c.name = info.Text(1);
      std::string decl = info.Text(2);
      c.type = FromSqliteDeclaration(decl);
      // Provisional: a REAL column, which the catalogue may call Currency (an older file's).
      c.amounts = c.type == JetType::Double;
      const int64_t pk = info.Int(5);
      if (pk > 0) ++pkColumns;
      c.rowidAlias = pk == 1 && text::Equal(decl, "INTEGER");
      t.columns.push_back(std::move(c));
    }
    if (pkColumns != 1)
      for (auto& c : t.columns) c.rowidAlias = false;
    if (hasCatalog) {
      SqliteStmt cat(db,
                     "SELECT column_name, jet_type, size, counter FROM MSysJetColumns "
                     "WHERE table_name = ?1");
      cat.Bind(1, name);
      while (cat.Step()) {
        std::string col = cat.Text(0);
        for (auto& c : t.columns) {
          if (!text::Equal(c.name, col)) continue;
          if (auto jt = FromCatalogName(cat.Text(1))) c.type = *jt;
          c.size = static_cast<int>(cat.Int(2));
          c.counter = cat.Int(3) != 0;
        }
      }
    }
    for (size_t i = 0; i < t.columns.size(); ++i) {
      auto& c = t.columns[i];
      if (!c.counter) c.rowidAlias = false;
      c.amounts = c.amounts && c.type == JetType::Currency;
    }
    tables_.push_back(std::move(t));
  }
}

const TableInfo* JetCatalog::Find(std::string_view table) const {
  if (text::Equal(table, kCatalogTable)) return nullptr;
  for (const auto& t : tables_)
    if (text::Equal(t.name, table)) return &t;
  return nullptr;
}

bool JetCatalog::HasCatalogTable() const {
  for (const auto& t : tables_)
    if (text::Equal(t.name, kCatalogTable)) return true;
  return false;
}

}  // namespace sim::jet
