// The translator's schema statements: CREATE and DROP of tables and indexes.
#include <cstdio>

#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"
#include "sim/jet/JetTranslatorImpl.h"
#include "sim/jet/JetValue.h"

namespace sim::jet::translation {

// ---- DDL ----

std::string Translator::DefaultLiteral(const Expr& e, JetType type) {
  SqlValue v;
  const Expr* x = &e;
  bool negate = false;
  while (x->kind == ExprKind::Negate) {
    if (x->op == "-") negate = !negate;
    x = x->args[0].get();
  }
  switch (x->kind) {
    case ExprKind::Null: return "NULL";
    case ExprKind::Boolean: v = SqlValue::Int(x->flag ? -1 : 0); break;
    case ExprKind::Literal: {
      const Literal& lit = lx_.literals[x->literal];
      switch (lit.kind) {
        case Literal::Kind::Text: v = SqlValue::Text(lit.text); break;
        case Literal::Kind::Integer: v = SqlValue::Int(lit.integer); break;
        case Literal::Kind::Real:
        case Literal::Kind::Date: v = SqlValue::Real(lit.real); break;
      }
      break;
    }
    default: throw error::Syntax("Syntax error in field definition.");
  }
  if (negate) {
    if (v.kind == SqlValue::Kind::Integer) v.integer = -v.integer;
    else if (v.kind == SqlValue::Kind::Real) v.real = -v.real;
    else throw error::TypeMismatch();
  }
  // Converted as a stored value would be; texts for dates are read in US order here.
  if (type == JetType::DateTime && v.kind == SqlValue::Kind::Text) {
    double d = 0;
    if (!ParseDateLiteral(v.text, d)) throw error::TypeMismatch();
    v = SqlValue::Real(d);
  }
  ValueConverter conv{platform::RegionalSettings{}};
  v = conv.ToColumn(v, type, 0);
  switch (v.kind) {
    case SqlValue::Kind::Null: return "NULL";
    case SqlValue::Kind::Integer: return std::to_string(v.integer);
    case SqlValue::Kind::Real: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.17g", v.real);
      std::string s = buf;
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      return s;
    }
    case SqlValue::Kind::Text: return QuoteText(v.text);
  }
  return "NULL";
}

void Translator::Translate(const CreateTable& ct) {
  if (cat_.Find(ct.name) || text::Equal(ct.name, JetCatalog::kCatalogTable))
    throw error::Syntax("Table '" + ct.name + "' already exists.");
  if (ct.columns.empty()) throw error::Syntax("Syntax error in CREATE TABLE statement.");
  struct Col {
    std::string name;
    DdlType type;
    int size = 0;
  };
  std::vector<Col> cols;
  for (const auto& c : ct.columns) {
    auto t = ParseDdlTypeName(c.typeName, c.size >= 0);
    if (!t) throw error::Syntax("Syntax error in field definition.");
    for (const auto& prev : cols)
      if (text::Equal(prev.name, c.name))
        throw error::Syntax("Field '" + ct.name + "." + c.name + "' already exists in table '" +
                            ct.name + "'.");
    int size = 0;
    if (t->type == JetType::Text) {
      size = c.size >= 0 ? c.size : 255;
      if (size < 1 || size > 255)
        throw error::Syntax("Size of field '" + c.name + "' is too long.");
    }
    cols.push_back({c.name, *t, size});
  }
  int pkCount = 0;
  for (const auto& c : ct.columns) pkCount += c.primaryKey ? 1 : 0;
  if (pkCount > 1 || (pkCount == 1 && !ct.primaryKey.empty()))
    throw error::Syntax("Multiple primary keys defined.");
  for (const auto& name : ct.primaryKey) {
    bool found = false;
    for (const auto& c : ct.columns) found = found || text::Equal(c.name, name);
    if (!found) throw error::Syntax("Column '" + name + "' is not in the table.");
  }
  // A single-column key on an autonumber becomes SQLite's rowid (64-bit, never reused).
  int rowidCounter = -1;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (!cols[i].type.counter) continue;
    bool key = ct.columns[i].primaryKey ||
               (ct.primaryKey.size() == 1 && text::Equal(ct.primaryKey[0], cols[i].name));
    bool noOtherKey = pkCount == 0 && ct.primaryKey.empty();
    if (rowidCounter < 0 && (key || noOtherKey)) rowidCounter = static_cast<int>(i);
  }

  std::string sql = "CREATE TABLE " + QuoteIdentifier(ct.name) + " (";
  for (size_t i = 0; i < cols.size(); ++i) {
    const auto& c = cols[i];
    const auto& def = ct.columns[i];
    if (i) sql += ", ";
    sql += QuoteIdentifier(c.name) + " ";
    if (static_cast<int>(i) == rowidCounter) {
      sql += "INTEGER PRIMARY KEY AUTOINCREMENT";
      continue;
    }
    sql += SqliteDeclaration(c.type.type);
    if (def.notNull) sql += " NOT NULL";
    if (def.defaultValue) {
      sql += " DEFAULT " + DefaultLiteral(*def.defaultValue, c.type.type);
    } else if (c.type.type == JetType::Boolean) {
      sql += " DEFAULT 0";  // a Yes/No field is never Null
    }
    if (def.primaryKey) sql += " PRIMARY KEY";
    if (def.unique) sql += " UNIQUE";
  }
  bool keyIsRowid = rowidCounter >= 0 && ct.primaryKey.size() == 1 &&
                    text::Equal(ct.primaryKey[0], cols[rowidCounter].name);
  if (!ct.primaryKey.empty() && !keyIsRowid) {
    sql += ", PRIMARY KEY (";
    for (size_t i = 0; i < ct.primaryKey.size(); ++i)
      sql += (i ? ", " : "") + QuoteIdentifier(ct.primaryKey[i]);
    sql += ")";
  }
  for (const auto& u : ct.uniques) {
    sql += ", UNIQUE (";
    for (size_t i = 0; i < u.size(); ++i) sql += (i ? ", " : "") + QuoteIdentifier(u[i]);
    sql += ")";
  }
  sql += ")";

  plan_.kind = Plan::Kind::Schema;
  plan_.schemaSql.push_back(JetCatalog::CreateCatalogSql());
  plan_.schemaSql.push_back(sql);
  for (size_t i = 0; i < cols.size(); ++i) {
    plan_.schemaSql.push_back(
        "INSERT INTO MSysJetColumns (table_name, column_name, ordinal, jet_type, size, counter) "
        "VALUES (" + QuoteText(ct.name) + ", " + QuoteText(cols[i].name) + ", " +
        std::to_string(i) + ", " + QuoteText(CatalogName(cols[i].type.type)) + ", " +
        std::to_string(cols[i].size) + ", " + (cols[i].type.counter ? "1" : "0") + ")");
  }
}

void Translator::Translate(const DropTable& dt) {
  const TableInfo* t = cat_.Find(dt.name);
  if (!t) throw error::Make(error::kNoTable, "Table '" + dt.name + "' does not exist.");
  plan_.kind = Plan::Kind::Schema;
  plan_.schemaSql.push_back("DROP TABLE " + QuoteIdentifier(t->name));
  if (cat_.HasCatalogTable())
    plan_.schemaSql.push_back("DELETE FROM MSysJetColumns WHERE table_name = " + QuoteText(t->name));
}

std::string Translator::IndexName(const std::string& table, const std::string& index) {
  return QuoteIdentifier(text::Fold(table) + "." + text::Fold(index));
}

void Translator::Translate(const CreateIndex& ci) {
  const TableInfo& t = Table(ci.table);
  std::string cols;
  for (const auto& [name, desc] : ci.columns) {
    const ColumnInfo* c = t.Find(name);
    if (!c) throw error::Syntax("Field '" + name + "' not found in table '" + t.name + "'.");
    cols += (cols.empty() ? "" : ", ") + QuoteIdentifier(c->name) + (desc ? " DESC" : "");
  }
  plan_.kind = Plan::Kind::Schema;
  plan_.schemaSql.push_back(std::string("CREATE ") + (ci.unique || ci.primary ? "UNIQUE " : "") +
                            "INDEX " + IndexName(t.name, ci.name) + " ON " +
                            QuoteIdentifier(t.name) + " (" + cols + ")");
}

void Translator::Translate(const DropIndex& di) {
  const TableInfo& t = Table(di.table);
  plan_.kind = Plan::Kind::Schema;
  plan_.schemaSql.push_back("DROP INDEX " + IndexName(t.name, di.name));
}

}  // namespace sim::jet::translation
