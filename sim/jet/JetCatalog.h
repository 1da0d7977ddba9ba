// The tables of a .mdb and the Jet type of each column. SQLite keeps the rows; the Jet types
// (which SQLite's own column types cannot tell apart: TEXT and MEMO, YESNO and LONG, DATETIME
// and DOUBLE, ...) are kept in the catalogue table MSysJetColumns of the same file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/jet/JetTypes.h"

struct sqlite3;

namespace sim::jet {

struct ColumnInfo {
  std::string name;
  JetType type = JetType::Text;
  int size = 0;          // TEXT(n)
  bool counter = false;  // an autonumber
  bool rowidAlias = false;  // the counter is SQLite's rowid (INTEGER PRIMARY KEY)
  // A Currency column that SQLite declares REAL: it holds the Double of each amount, where
  // other Currency columns hold ten-thousandths in an INTEGER.
  bool amounts = false;
};

struct TableInfo {
  std::string name;
  std::vector<ColumnInfo> columns;
  const ColumnInfo* Find(std::string_view column) const;
};

class JetCatalog {
 public:
  static constexpr const char* kCatalogTable = "MSysJetColumns";
  // The statement that makes the catalogue table in a new file.
  static const char* CreateCatalogSql();

  // Reads every table of the file; raises when the file is not a database.
  void Load(sqlite3* db);
  // A user table by name (case ignored). The catalogue table itself is a system table that
  // statements cannot reach, as Jet keeps its MSys tables from users.
  const TableInfo* Find(std::string_view table) const;
  bool HasCatalogTable() const;
  const std::vector<TableInfo>& Tables() const { return tables_; }

 private:
  std::vector<TableInfo> tables_;
};

}  // namespace sim::jet
