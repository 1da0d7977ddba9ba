// The translator's queries: FROM, SELECT and TRANSFORM (crosstabs).
#include <algorithm>
#include <set>

#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"
#include "sim/jet/JetTranslatorImpl.h"
#include "sim/jet/JetValue.h"

namespace sim::jet::translation {

// ---- FROM ----

std::string Translator::FromRef(const TableRef& ref, Scope& scope) {
  switch (ref.kind) {
    case TableRef::Kind::Table: {
      const TableInfo& info = Table(ref.name);
      Source src;
      src.alias = ref.alias.empty() ? info.name : ref.alias;
      src.sqlAlias = QuoteIdentifier(src.alias);
      src.table = &info;
      scope.sources.push_back(std::move(src));
      return QuoteIdentifier(info.name) + " AS " + scope.sources.back().sqlAlias;
    }
    case TableRef::Kind::Derived: {
      Scope inner;
      inner.outer = scope.outer;
      SelectParts parts = BuildSelect(*ref.sub, inner);
      Source src;
      src.alias = ref.alias.empty() ? "Query" + std::to_string(++derivedCounter_) : ref.alias;
      src.sqlAlias = QuoteIdentifier(src.alias);
      src.derived = parts.columns;
      scope.sources.push_back(std::move(src));
      return "(" + Assemble(parts) + ") AS " + scope.sources.back().sqlAlias;
    }
    case TableRef::Kind::Join: {
      std::string l = FromRef(*ref.left, scope);
      std::string r = FromRef(*ref.right, scope);
      ExprContext ctx;
      ctx.clause = "JOIN";
      std::string on = Cond(Expression(*ref.on, scope, ctx));
      return "(" + l + " " + ref.join + " JOIN " + r + " ON " + on + ")";
    }
  }
  throw error::Syntax("Syntax error in FROM clause.");
}

// ---- SELECT ----

SelectParts Translator::BuildSelect(const Select& s, Scope& scope, const Transform* tr) {
  SelectParts p;
  p.distinct = s.distinct;
  for (const auto& ref : s.from) {
    p.from += p.from.empty() ? " FROM " : ", ";
    p.from += FromRef(*ref, scope);
  }

  if (tr) {
    ExprContext pivotCtx;
    pivotCtx.clause = "PIVOT";
    p.pivot.push_back(Value(Expression(*tr->pivot, scope, pivotCtx)));
  }

  bool isAgg = tr || !s.groupBy.empty() || s.having;
  for (const auto& item : s.items) isAgg = isAgg || ContainsAggregate(item.expr.get());
  for (const auto& o : s.orderBy) isAgg = isAgg || ContainsAggregate(o.expr.get());

  // The select list.
  struct Named {
    bool fromColumn = false;
    std::string sourceAlias;
  };
  std::vector<Named> named;
  ExprContext selectCtx;
  selectCtx.allowAgg = true;
  selectCtx.clause = "SELECT";
  for (const auto& item : s.items) {
    if (item.star) {
      if (isAgg) throw error::Syntax("Cannot group on fields selected with '*'.");
      if (scope.sources.empty())
        throw error::Syntax("The SELECT statement includes a reserved word or an argument name "
                            "that is misspelled or missing, or the punctuation is incorrect.");
      bool any = false;
      for (const auto& src : scope.sources) {
        if (!item.starTable.empty() && !text::Equal(src.alias, item.starTable)) continue;
        any = true;
        for (size_t i = 0; i < src.ColumnCount(); ++i) {
          p.items.push_back(MakeColumn(src, i, src.ColumnName(i)));
          p.columns.push_back({src.ColumnName(i), src.ColumnType(i)});
          named.push_back({true, src.alias});
        }
      }
      if (!any) throw error::UnknownName();
      continue;
    }
    SqlExpr t = Value(Expression(*item.expr, scope, selectCtx));
    OutputColumn col;
    col.type = t.type == JetType::Null ? JetType::Variant : t.type;
    Named nm;
    if (!item.alias.empty()) {
      col.name = item.alias;
    } else if (item.expr->kind == ExprKind::Column) {
      col.name = ResolvedName(*item.expr, scope);
      nm.fromColumn = true;
      nm.sourceAlias = item.expr->table;
    } else {
      col.name = "Expr" + std::to_string(exprCounter_++);
    }
    p.items.push_back(std::move(t));
    p.columns.push_back(std::move(col));
    named.push_back(nm);
  }
  // Two columns of one name taken from different tables are told apart by their table.
  for (size_t i = 0; i < p.columns.size(); ++i) {
    if (!named[i].fromColumn) continue;
    for (size_t j = 0; j < p.columns.size(); ++j) {
      if (i == j || !named[j].fromColumn || !text::Equal(p.columns[i].name, p.columns[j].name))
        continue;
      std::string alias = named[i].sourceAlias.empty() ? SourceOf(p.items[i], scope) : named[i].sourceAlias;
      if (!alias.empty()) p.columns[i].name = alias + "." + p.columns[i].name;
      break;
    }
  }

  if (s.where) {
    ExprContext ctx;
    ctx.clause = "WHERE";
    p.where = " WHERE " + Cond(Expression(*s.where, scope, ctx));
  }

  std::vector<std::string> groupSqls;
  std::set<std::string> groupKeys;
  if (!s.groupBy.empty()) {
    ExprContext ctx;
    ctx.clause = "GROUP BY";
    for (const auto& g : s.groupBy) {
      SqlExpr t = Value(Expression(*g, scope, ctx));
      groupSqls.push_back(t.sql);
      if (g->kind == ExprKind::Column && !t.free.empty()) groupKeys.insert(t.free[0].key);
      p.groupTerms.push_back(t.sql + (IsTextType(t.type) ? kCollate : ""));
      p.group += p.group.empty() ? " GROUP BY " : ", ";
      p.group += p.groupTerms.back();
    }
  }

  std::vector<SqlExpr> checked;
  if (s.having) {
    ExprContext ctx;
    ctx.allowAgg = true;
    ctx.clause = "HAVING";
    SqlExpr h = Expression(*s.having, scope, ctx);
    p.having = " HAVING " + Cond(h);
    checked.push_back(h);
  }

  std::vector<std::string> orderSqls;
  bool pivotOrdered = false;
  for (const auto& o : s.orderBy) {
    ExprContext ctx;
    ctx.allowAgg = isAgg;
    ctx.clause = "ORDER BY";
    SqlExpr t = Value(Expression(*o.expr, scope, ctx));
    // A crosstab may order by its unconstrained PIVOT expression: that orders the value
    // columns, not the rows.
    if (!p.pivot.empty() && tr->pivotIn.empty() && t.sql == p.pivot[0].sql) {
      if (!pivotOrdered) p.pivotDesc = o.desc;
      pivotOrdered = true;
      continue;
    }
    if (p.distinct && std::find_if(p.items.begin(), p.items.end(), [&](const SqlExpr& it) {
                        return it.sql == t.sql;
                      }) == p.items.end())
      throw error::Syntax("ORDER BY clause (" + Src(*o.expr) + ") conflicts with DISTINCT.");
    p.order += p.order.empty() ? " ORDER BY " : ", ";
    p.order += t.sql + (IsTextType(t.type) ? kCollate : "") + (o.desc ? " DESC" : "");
    orderSqls.push_back(t.sql);
    checked.push_back(std::move(t));
  }

  if (isAgg) {
    // Every value outside an aggregate must be one of the groups.
    auto check = [&](const SqlExpr& t) {
      if (std::find(groupSqls.begin(), groupSqls.end(), t.sql) != groupSqls.end()) return;
      for (const auto& f : t.free)
        if (!groupKeys.count(f.key)) throw error::NotInAggregate(f.text);
    };
    for (const auto& t : p.items) check(t);
    for (const auto& t : checked) check(t);
  }

  // Jet hands out groups in the order of their values unless told otherwise.
  if (p.order.empty() && !s.groupBy.empty()) {
    p.order = " ORDER BY ";
    for (size_t i = 0; i < groupSqls.size(); ++i) {
      if (i) p.order += ", ";
      p.order += groupSqls[i];
      if (p.group.find(groupSqls[i] + kCollate) != std::string::npos) p.order += kCollate;
    }
  }

  if (s.topLiteral >= 0) {
    const Literal& lit = lx_.literals[s.topLiteral];
    if (lit.kind != Literal::Kind::Integer || lit.integer <= 0)
      throw error::Syntax("The SELECT statement includes a reserved word or an argument name "
                          "that is misspelled or missing, or the punctuation is incorrect.");
    p.topLiteral = s.topLiteral;
    p.topPercent = s.topPercent;
  }
  return p;
}

std::string Translator::ResolvedName(const Expr& e, const Scope& scope) {
  for (const Scope* s = &scope; s; s = s->outer)
    for (const auto& src : s->sources) {
      if (!e.table.empty() && !text::Equal(src.alias, e.table)) continue;
      int i = src.FindColumn(e.name);
      if (i >= 0) return src.ColumnName(static_cast<size_t>(i));
    }
  return e.name;
}

std::string Translator::SourceOf(const SqlExpr& t, const Scope& scope) {
  if (t.free.empty()) return {};
  for (const auto& src : scope.sources)
    if (t.free[0].key.rfind(text::Fold(src.alias) + ".", 0) == 0) return src.alias;
  return {};
}

std::string Translator::Assemble(const SelectParts& p, const std::vector<std::string>* itemSqls) {
  std::string list;
  for (size_t i = 0; i < p.items.size(); ++i) {
    if (i) list += ", ";
    std::string sql = itemSqls ? (*itemSqls)[i] : p.items[i].sql;
    if (p.distinct && IsTextType(p.items[i].type)) sql += kCollate;
    list += sql + " AS " + QuoteIdentifier(p.columns[i].name);
  }
  std::string body = std::string("SELECT ") + (p.distinct ? "DISTINCT " : "") + list + p.from +
                     p.where + p.group + p.having;
  if (p.topLiteral < 0) return body + p.order;
  const std::string n = "?" + std::to_string(p.topLiteral + 1);
  if (!p.topPercent) return body + p.order + " LIMIT " + n;
  return body + p.order + " LIMIT (SELECT CAST((COUNT(*) * " + n +
         " + 99) / 100 AS INTEGER) FROM (" + body + "))";
}

void Translator::Translate(const std::unique_ptr<Select>& s) {
  Scope scope;
  SelectParts parts = BuildSelect(*s, scope);
  plan_.kind = Plan::Kind::Rows;
  plan_.sql = Assemble(parts);
  plan_.columns = parts.columns;
}

// ---- TRANSFORM ----

void Translator::Translate(const Transform& tr) {
  Scope scope;
  SelectParts parts = BuildSelect(*tr.select, scope, &tr);
  if (tr.select->groupBy.empty())
    throw error::Syntax("Syntax error in TRANSFORM statement.");
  ExprContext pivotCtx;
  pivotCtx.clause = "PIVOT";
  const SqlExpr& pivot = parts.pivot[0];
  ExprContext valueCtx;
  valueCtx.allowAgg = true;
  valueCtx.clause = "TRANSFORM";
  pivotValue_ = true;
  SqlExpr value = Value(Expression(*tr.value, scope, valueCtx));
  pivotValue_ = false;
  if (!value.agg)
    throw error::Syntax("The TRANSFORM statement requires an aggregate function (" +
                        Src(*tr.value) + ").");

  PivotPlan& pv = plan_.pivot;
  pv.pivotType = pivot.type;
  pv.pivotText = IsTextType(pivot.type);
  pv.pivotSql = pivot.sql;
  pv.valuesSql = "SELECT " + pivot.sql + (pv.pivotText ? kCollate : "") + parts.from + parts.where +
                 " GROUP BY 1 ORDER BY 1" + (parts.pivotDesc ? " DESC" : "");
  pv.desc = parts.pivotDesc;
  pv.head = "SELECT ";
  for (size_t i = 0; i < parts.items.size(); ++i) {
    if (i) pv.head += ", ";
    pv.head += parts.items[i].sql + " AS " + QuoteIdentifier(parts.columns[i].name);
  }
  pv.cell = value.sql;
  pv.valueType = value.type;
  pv.tail = parts.from + parts.where + parts.group + parts.having + parts.order;
  for (const auto& v : tr.pivotIn) {
    if (v->kind != ExprKind::Literal)
      throw error::Syntax("Syntax error in PIVOT clause.");
    SqlExpr lit = Expression(*v, scope, pivotCtx);
    SqlExpr probe = pivot;
    Comparable(probe, lit);
    if (pivot.type == JetType::Currency) {
      // Compared with the pivot's ten-thousandths, as FixedPivotValues gives the value.
      ParamSpec& ps = plan_.params[v->literal];
      ps.conv = ParamSpec::Conv::ToColumn;
      ps.type = JetType::Currency;
    }
    pv.fixedValues.push_back(v->literal);
  }
  pv.fixed = !tr.pivotIn.empty();

  // One grouped statement serves when every row heading can be recombined from its parts.
  pv.single = !tr.select->having && !parts.distinct;
  for (size_t i = 0; i < parts.items.size() && pv.single; ++i) {
    PivotPlan::Combine how = PivotPlan::Combine::None;
    if (parts.items[i].agg) {
      const Expr& e = *tr.select->items[i].expr;
      std::string fn = e.kind == ExprKind::Call ? text::Upper(e.op) : "";
      if (fn == "SUM" || fn == "COUNT") {
        how = PivotPlan::Combine::Sum;
      } else if (fn == "MIN") {
        how = PivotPlan::Combine::Min;
      } else if (fn == "MAX") {
        how = PivotPlan::Combine::Max;
      } else {
        pv.single = false;
      }
    }
    pv.combine.push_back(how);
  }
  if (pv.single) {
    SqlExpr plain = Value(Expression(*tr.value, scope, valueCtx));
    const std::string pivotTerm = pivot.sql + (pv.pivotText ? kCollate : "");
    std::string sql = pv.head;
    for (const auto& g : parts.groupTerms) sql += ", " + g;
    sql += ", " + pivotTerm + ", " + plain.sql + parts.from + parts.where + parts.group + ", " +
           pivotTerm + parts.order;
    for (const auto& g : parts.groupTerms) sql += ", " + g;
    sql += ", " + pivotTerm;
    pv.singleSql = std::move(sql);
    pv.groupCount = parts.groupTerms.size();
  }
  plan_.kind = Plan::Kind::Pivot;
  plan_.columns = parts.columns;
}

}  // namespace sim::jet::translation
