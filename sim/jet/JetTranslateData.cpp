// The translator's data statements: INSERT, UPDATE and DELETE.
#include <algorithm>

#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"
#include "sim/jet/JetTranslatorImpl.h"
#include "sim/jet/JetValue.h"

namespace sim::jet::translation {

// ---- INSERT ----

std::string Translator::Assign(SqlExpr v, const ColumnInfo& c) {
  v = Value(std::move(v));
  // An older file's Currency column keeps the Double of each amount.
  if (c.amounts) return Unscaled(AsCurrency(std::move(v))).sql;
  if (v.literal >= 0) {
    ParamSpec& ps = plan_.params[v.literal];
    ps.conv = ParamSpec::Conv::ToColumn;
    ps.type = c.type;
    ps.size = c.size;
    return v.sql;
  }
  if (v.type == JetType::Null) return c.type == JetType::Boolean ? "0" : "NULL";
  if (v.type == JetType::Currency && c.type != JetType::Currency) {
    // Stored as its amount, or as its text into a text column.
    if (IsTextType(c.type)) {
      v.sql = TextOf(v);
      v.type = JetType::Memo;
    } else {
      v = Unscaled(std::move(v));
    }
  }
  if (v.type == c.type && c.type != JetType::Text) return v.sql;
  return "jet_cast(" + v.sql + ", " + TypeCode(c.type) + ", " + std::to_string(c.size) + ")";
}

void Translator::Translate(const Insert& ins) {
  const TableInfo& info = Table(ins.table);
  std::vector<const ColumnInfo*> targets;
  if (ins.columns.empty()) {
    for (const auto& c : info.columns) targets.push_back(&c);
  } else {
    for (const auto& name : ins.columns) {
      const ColumnInfo* c = info.Find(name);
      if (!c) throw error::UnknownInsertField(name);
      if (std::find(targets.begin(), targets.end(), c) != targets.end())
        throw error::Syntax("Duplicate output destination '" + c->name + "'.");
      targets.push_back(c);
    }
  }
  Scope scope;
  SelectParts parts;
  std::vector<SqlExpr> values;
  if (ins.select) {
    parts = BuildSelect(*ins.select, scope);
    values = parts.items;
  } else {
    ExprContext ctx;
    ctx.clause = "VALUES";
    for (const auto& v : ins.values) values.push_back(Expression(*v, scope, ctx));
  }
  if (values.size() != targets.size())
    throw error::Syntax("Number of query values and destination fields are not the same.");
  std::vector<std::string> sqls;
  std::string cols;
  for (size_t i = 0; i < targets.size(); ++i) {
    sqls.push_back(Assign(values[i], *targets[i]));
    cols += (i ? ", " : "") + QuoteIdentifier(targets[i]->name);
  }
  // An autonumber that is not SQLite's rowid takes the next number itself.
  std::vector<std::string> extra;
  for (const auto& c : info.columns) {
    if (!c.counter || c.rowidAlias || std::find(targets.begin(), targets.end(), &c) != targets.end())
      continue;
    cols += ", " + QuoteIdentifier(c.name);
    extra.push_back("(SELECT COALESCE(MAX(" + QuoteIdentifier(c.name) + "), 0) + 1 FROM " +
                    QuoteIdentifier(info.name) + ")");
  }
  plan_.kind = Plan::Kind::Action;
  plan_.sql = "INSERT INTO " + QuoteIdentifier(info.name) + " (" + cols + ") ";
  if (ins.select) {
    for (auto& x : extra) {
      parts.items.push_back(SqlExpr{});
      parts.columns.push_back({"counter", JetType::Long});
      sqls.push_back(x);
    }
    plan_.sql += Assemble(parts, &sqls);
  } else {
    plan_.sql += "VALUES (";
    for (size_t i = 0; i < sqls.size(); ++i) plan_.sql += (i ? ", " : "") + sqls[i];
    for (auto& x : extra) plan_.sql += ", " + x;
    plan_.sql += ")";
  }
}

// ---- UPDATE ----

void Translator::FlattenJoin(const TableRef& ref, std::vector<const TableRef*>& tables,
                 std::vector<const Expr*>& ons) {
  if (ref.kind == TableRef::Kind::Table) {
    tables.push_back(&ref);
    return;
  }
  if (ref.kind != TableRef::Kind::Join || ref.join != "INNER")
    throw error::Make(error::kUnspecified, "Operation must use an updateable query.");
  FlattenJoin(*ref.left, tables, ons);
  FlattenJoin(*ref.right, tables, ons);
  ons.push_back(ref.on.get());
}

void Translator::Translate(const Update& up) {
  std::vector<const TableRef*> tables;
  std::vector<const Expr*> ons;
  FlattenJoin(*up.target, tables, ons);
  Scope scope;
  for (const TableRef* t : tables) {
    const TableInfo& info = Table(t->name);
    Source src;
    src.alias = t->alias.empty() ? info.name : t->alias;
    src.sqlAlias = QuoteIdentifier(src.alias);
    src.table = &info;
    scope.sources.push_back(std::move(src));
  }
  ExprContext ctx;
  ctx.clause = "UPDATE";
  const Source* target = nullptr;
  std::string sets;
  for (const auto& [col, val] : up.sets) {
    SqlExpr c = ColumnRef(*col, scope);
    const Source* owner = nullptr;
    const ColumnInfo* info = nullptr;
    for (const auto& src : scope.sources) {
      if (c.free.empty() || c.free[0].key.rfind(text::Fold(src.alias) + ".", 0) != 0) continue;
      owner = &src;
      info = src.table->Find(col->name);
    }
    if (!owner || !info) throw error::UnknownName();
    if (target && target != owner)
      throw error::Make(error::kUnspecified, "Operation must use an updateable query.");
    target = owner;
    sets += (sets.empty() ? "" : ", ") + QuoteIdentifier(info->name) + " = " +
            Assign(Expression(*val, scope, ctx), *info);
  }
  std::string where;
  for (const Expr* on : ons) where += (where.empty() ? "" : " AND ") + Cond(Expression(*on, scope, ctx));
  if (up.where) {
    ctx.clause = "WHERE";
    where += (where.empty() ? "" : " AND ") + Cond(Expression(*up.where, scope, ctx));
  }
  std::string others;
  for (const auto& src : scope.sources) {
    if (&src == target) continue;
    others += (others.empty() ? " FROM " : ", ") + QuoteIdentifier(src.table->name) + " AS " + src.sqlAlias;
  }
  plan_.kind = Plan::Kind::Action;
  plan_.sql = "UPDATE " + QuoteIdentifier(target->table->name) + " AS " + target->sqlAlias +
              " SET " + sets + others + (where.empty() ? "" : " WHERE " + where);
}

// ---- DELETE ----

void Translator::Translate(const Delete& del) {
  Scope scope;
  std::string from;
  for (const auto& ref : del.from) from += (from.empty() ? " FROM " : ", ") + FromRef(*ref, scope);
  std::string where;
  if (del.where) {
    ExprContext ctx;
    ctx.clause = "WHERE";
    where = " WHERE " + Cond(Expression(*del.where, scope, ctx));
  }
  const Source* target = nullptr;
  if (del.starTables.size() > 1)
    throw error::Make(error::kUnspecified, "Could not delete from specified tables.");
  if (del.starTables.size() == 1) {
    for (const auto& src : scope.sources)
      if (text::Equal(src.alias, del.starTables[0]) ||
          (src.table && text::Equal(src.table->name, del.starTables[0])))
        target = &src;
    if (!target || !target->table)
      throw error::Make(error::kUnspecified, "Could not delete from specified tables.");
  } else if (scope.sources.size() == 1 && scope.sources[0].table) {
    target = &scope.sources[0];
  } else {
    throw error::Make(error::kUnspecified,
                      "Specify the table containing the records you want to delete.");
  }
  plan_.kind = Plan::Kind::Action;
  const bool single = del.from.size() == 1 && del.from[0]->kind == TableRef::Kind::Table;
  if (single) {
    plan_.sql = "DELETE FROM " + QuoteIdentifier(target->table->name) + " AS " + target->sqlAlias + where;
  } else {
    plan_.sql = "DELETE FROM " + QuoteIdentifier(target->table->name) + " WHERE rowid IN (SELECT " +
                target->sqlAlias + ".rowid" + from + where + ")";
  }
}

}  // namespace sim::jet::translation
