#include "sim/jet/JetCatalog.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "sim/jet/JetText.h"
#include "sim/jet/JetTranslator.h"

namespace sim::jet {

namespace {

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

Stmt Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    throw std::runtime_error(msg);
  }
  return Stmt(st);
}

std::string ColumnText(sqlite3_stmt* st, int i) {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? p : "";
}

}  // namespace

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
  auto list = Prepare(db,
                      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                      "'sqlite\\_%' ESCAPE '\\' ORDER BY name");
  std::vector<std::string> names;
  while (sqlite3_step(list.get()) == SQLITE_ROW) names.push_back(ColumnText(list.get(), 0));

  bool hasCatalog = false;
  for (const auto& n : names)
    if (text::Equal(n, kCatalogTable)) hasCatalog = true;

  for (const auto& name : names) {
    TableInfo t;
    t.name = name;
    auto info = Prepare(db, "PRAGMA table_info(" + QuoteIdentifier(name) + ")");
    int pkColumns = 0;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
      ColumnInfo c;
      c.name = ColumnText(info.get(), 1);
      std::string decl = ColumnText(info.get(), 2);
      c.type = FromSqliteDeclaration(decl);
      int pk = sqlite3_column_int(info.get(), 5);
      if (pk > 0) ++pkColumns;
      c.rowidAlias = pk == 1 && text::Equal(decl, "INTEGER");
      t.columns.push_back(std::move(c));
    }
    if (pkColumns != 1)
      for (auto& c : t.columns) c.rowidAlias = false;
    if (hasCatalog) {
      auto cat = Prepare(db,
                         "SELECT column_name, jet_type, size, counter FROM MSysJetColumns "
                         "WHERE table_name = ?1");
      sqlite3_bind_text(cat.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(cat.get()) == SQLITE_ROW) {
        std::string col = ColumnText(cat.get(), 0);
        for (auto& c : t.columns) {
          if (!text::Equal(c.name, col)) continue;
          if (auto jt = FromCatalogName(ColumnText(cat.get(), 1))) c.type = *jt;
          c.size = sqlite3_column_int(cat.get(), 2);
          c.counter = sqlite3_column_int(cat.get(), 3) != 0;
        }
      }
    }
    for (auto& c : t.columns)
      if (!c.counter) c.rowidAlias = false;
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
