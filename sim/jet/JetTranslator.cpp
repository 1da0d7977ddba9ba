#include "sim/jet/JetTranslator.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"
#include "sim/jet/JetValue.h"

namespace sim::jet {

using namespace ast;

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string QuoteText(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

namespace {

constexpr const char* kCollate = " COLLATE JETTEXT";

// A column reference that stands outside any aggregate.
struct ColRef {
  std::string key;   // source alias and column, folded
  std::string text;  // as written
};

struct TExpr {
  std::string sql;
  JetType type = JetType::Variant;
  bool cond = false;  // a truth value (SQLite's 1/0), not yet a Jet value
  int literal = -1;   // a bare literal: its index
  bool agg = false;   // holds an aggregate
  std::vector<ColRef> free;
};

struct Source {
  std::string alias;     // as written (the table's name when not aliased)
  std::string sqlAlias;  // quoted for SQLite
  const TableInfo* table = nullptr;
  std::vector<OutputColumn> derived;  // a subquery's columns

  size_t ColumnCount() const { return table ? table->columns.size() : derived.size(); }
  std::string ColumnName(size_t i) const { return table ? table->columns[i].name : derived[i].name; }
  JetType ColumnType(size_t i) const { return table ? table->columns[i].type : derived[i].type; }
  int FindColumn(std::string_view name) const {
    for (size_t i = 0; i < ColumnCount(); ++i)
      if (text::Equal(ColumnName(i), name)) return static_cast<int>(i);
    return -1;
  }
};

struct Scope {
  std::vector<Source> sources;
  const Scope* outer = nullptr;
};

struct Ctx {
  bool allowAgg = false;
  const char* clause = "WHERE";
  bool insideAgg = false;
};

struct SelectParts {
  bool distinct = false;
  std::vector<TExpr> items;
  std::vector<OutputColumn> columns;
  std::string from, where, group, having, order, limit;
  std::vector<std::string> groupTerms;  // GROUP BY expressions, with their collation
  std::vector<TExpr> pivot;             // a crosstab's PIVOT expression (one or none)
  bool pivotDesc = false;               // the crosstab's ORDER BY names it descending
  bool topPercent = false;
  int topLiteral = -1;
};

bool IsAggregateName(std::string_view n) {
  for (const char* a : {"Sum", "Avg", "Count", "Min", "Max", "First", "Last"})
    if (text::Equal(n, a)) return true;
  return false;
}

bool ContainsAggregate(const Expr* e) {
  if (!e) return false;
  if (e->kind == ExprKind::Call && IsAggregateName(e->op)) return true;
  for (const auto& a : e->args)
    if (ContainsAggregate(a.get())) return true;
  return false;  // subqueries aggregate on their own
}

// Numeric result type of an arithmetic operator.
JetType Promote(JetType a, JetType b) {
  if (a == JetType::Null) return b;
  if (b == JetType::Null) return a;
  if (a == JetType::Variant || b == JetType::Variant) return JetType::Variant;
  auto is = [&](JetType t) { return a == t || b == t; };
  if (is(JetType::Double) || is(JetType::Single) || is(JetType::DateTime)) return JetType::Double;
  if (is(JetType::Currency)) return JetType::Currency;
  return JetType::Long;
}

bool IsNullOrVariant(JetType t) { return t == JetType::Null || t == JetType::Variant; }

class Translator {
 public:
  Translator(const Lexed& lx, const JetCatalog& cat, std::string_view sql)
      : lx_(lx), cat_(cat), sql_(sql) {
    plan_.params.resize(lx.literals.size());
  }

  Plan Run(const Statement& st) {
    std::visit([this](const auto& s) { Translate(s); }, st);
    return std::move(plan_);
  }

 private:
  // ---- helpers ----
  std::string Src(const Expr& e) const {
    if (e.end <= e.begin || e.end > sql_.size()) return {};
    return std::string(sql_.substr(e.begin, e.end - e.begin));
  }

  const TableInfo& Table(const std::string& name) const {
    const TableInfo* t = cat_.Find(name);
    if (!t) throw error::UnknownTable(name);
    return *t;
  }

  static std::string TypeCode(JetType t) { return std::to_string(static_cast<int>(t)); }

  TExpr Value(TExpr t) const {
    if (t.cond) {
      t.sql = "(-(" + t.sql + "))";
      t.cond = false;
      t.type = JetType::Boolean;
    }
    return t;
  }

  std::string Cond(const TExpr& t) const {
    if (t.cond) return t.sql;
    if (IsTextType(t.type)) throw error::TypeMismatch();
    return t.sql;
  }

  // The expression as text, converted the way Jet converts values to text.
  std::string TextOf(const TExpr& t) const {
    if (IsTextType(t.type) || t.type == JetType::Null) return t.sql;
    return "jet_cstr(" + t.sql + ", " + TypeCode(t.type) + ")";
  }

  void ToDate(TExpr& t) {
    if (t.literal >= 0 && lx_.literals[t.literal].kind == Literal::Kind::Text) {
      plan_.params[t.literal].conv = ParamSpec::Conv::ToDate;
    } else {
      t.sql = "jet_cdate(" + t.sql + ")";
    }
    t.type = JetType::DateTime;
  }

  // Makes two operands comparable as Jet compares them; true when they compare as text.
  bool Comparable(TExpr& l, TExpr& r) {
    const JetType a = l.type, b = r.type;
    if (IsNullOrVariant(a) || IsNullOrVariant(b)) return IsTextType(a) || IsTextType(b);
    if (IsTextType(a) && IsTextType(b)) return true;
    if (IsTextType(a) && b == JetType::DateTime) {
      ToDate(l);
      return false;
    }
    if (a == JetType::DateTime && IsTextType(b)) {
      ToDate(r);
      return false;
    }
    if (IsTextType(a) || IsTextType(b)) throw error::TypeMismatch();
    return false;
  }

  static void Merge(TExpr& into, const TExpr& from) {
    into.agg = into.agg || from.agg;
    into.free.insert(into.free.end(), from.free.begin(), from.free.end());
  }

  [[noreturn]] void WrongArguments(const Expr& e) const {
    throw error::Syntax("Wrong number of arguments used with function in query expression '" +
                        Src(e) + "'.");
  }

  // ---- names ----
  TExpr ColumnRef(const Expr& e, const Scope& sc) {
    for (const Scope* s = &sc; s; s = s->outer) {
      if (!e.table.empty()) {
        for (const auto& src : s->sources) {
          if (!text::Equal(src.alias, e.table)) continue;
          int i = src.FindColumn(e.name);
          if (i < 0) throw error::UnknownName();
          return MakeColumn(src, static_cast<size_t>(i), Src(e));
        }
        continue;
      }
      const Source* found = nullptr;
      int index = -1;
      for (const auto& src : s->sources) {
        int i = src.FindColumn(e.name);
        if (i < 0) continue;
        if (found)
          throw error::Make(error::kUnspecified,
                            "The specified field '" + e.name +
                                "' could refer to more than one table listed in the FROM clause "
                                "of your SQL statement.");
        found = &src;
        index = i;
      }
      if (found) return MakeColumn(*found, static_cast<size_t>(index), Src(e));
    }
    // Jet takes a name it cannot place for a parameter, and no value was given for it.
    throw error::UnknownName();
  }

  TExpr MakeColumn(const Source& src, size_t i, std::string written) const {
    TExpr t;
    t.sql = src.sqlAlias + "." + QuoteIdentifier(src.ColumnName(i));
    t.type = src.ColumnType(i);
    t.free.push_back({text::Fold(src.alias + "." + src.ColumnName(i)), std::move(written)});
    return t;
  }

  // ---- expressions ----
  TExpr X(const Expr& e, const Scope& sc, const Ctx& ctx) {
    switch (e.kind) {
      case ExprKind::Literal: {
        TExpr t;
        t.sql = "?" + std::to_string(e.literal + 1);
        t.literal = e.literal;
        switch (lx_.literals[e.literal].kind) {
          case Literal::Kind::Text: t.type = JetType::Text; break;
          case Literal::Kind::Integer: t.type = JetType::Long; break;
          case Literal::Kind::Real: t.type = JetType::Double; break;
          case Literal::Kind::Date: t.type = JetType::DateTime; break;
        }
        return t;
      }
      case ExprKind::Boolean: {
        TExpr t;
        t.sql = e.flag ? "-1" : "0";
        t.type = JetType::Boolean;
        return t;
      }
      case ExprKind::Null: {
        TExpr t;
        t.sql = "NULL";
        t.type = JetType::Null;
        return t;
      }
      case ExprKind::Column: return ColumnRef(e, sc);
      case ExprKind::Star: throw error::MissingOperator(Src(e));
      case ExprKind::Negate: {
        TExpr a = Value(X(*e.args[0], sc, ctx));
        if (IsTextType(a.type)) throw error::TypeMismatch();
        if (e.op == "+") return a;
        a.sql = "(-" + a.sql + ")";
        a.literal = -1;
        if (a.type == JetType::Boolean || a.type == JetType::Byte) a.type = JetType::Integer;
        return a;
      }
      case ExprKind::Binary: return Arithmetic(e, sc, ctx);
      case ExprKind::Compare: {
        TExpr l = Value(X(*e.args[0], sc, ctx));
        TExpr r = Value(X(*e.args[1], sc, ctx));
        bool asText = Comparable(l, r);
        TExpr t;
        t.sql = "(" + l.sql + (asText ? kCollate : "") + " " + e.op + " " + r.sql + ")";
        t.cond = true;
        t.type = JetType::Boolean;
        Merge(t, l);
        Merge(t, r);
        return t;
      }
      case ExprKind::And:
      case ExprKind::Or: {
        TExpr l = X(*e.args[0], sc, ctx), r = X(*e.args[1], sc, ctx);
        TExpr t;
        t.sql = "(" + Cond(l) + (e.kind == ExprKind::And ? " AND " : " OR ") + Cond(r) + ")";
        t.cond = true;
        t.type = JetType::Boolean;
        Merge(t, l);
        Merge(t, r);
        return t;
      }
      case ExprKind::Not: {
        TExpr a = X(*e.args[0], sc, ctx);
        TExpr t;
        if (a.cond) {
          t.sql = "(NOT " + a.sql + ")";
          t.cond = true;
        } else {
          // NOT on a number is bitwise in Jet: NOT -1 is 0, NOT 0 is -1.
          if (IsTextType(a.type)) throw error::TypeMismatch();
          t.sql = "(~" + a.sql + ")";
        }
        t.type = JetType::Boolean;
        Merge(t, a);
        return t;
      }
      case ExprKind::IsNull: {
        TExpr a = Value(X(*e.args[0], sc, ctx));
        TExpr t;
        t.sql = "(" + a.sql + (e.flag ? " IS NOT NULL)" : " IS NULL)");
        t.cond = true;
        t.type = JetType::Boolean;
        Merge(t, a);
        return t;
      }
      case ExprKind::Like: {
        TExpr l = Value(X(*e.args[0], sc, ctx)), r = Value(X(*e.args[1], sc, ctx));
        TExpr t;
        t.sql = "jet_like(" + TextOf(l) + ", " + TextOf(r) + ")";
        if (e.flag) t.sql = "(NOT " + t.sql + ")";
        t.cond = true;
        t.type = JetType::Boolean;
        Merge(t, l);
        Merge(t, r);
        return t;
      }
      case ExprKind::In: {
        TExpr l = Value(X(*e.args[0], sc, ctx));
        TExpr t;
        std::string list;
        bool asText = false;
        if (e.sub) {
          Scope inner;
          inner.outer = &sc;
          SelectParts parts = BuildSelect(*e.sub, inner);
          if (parts.columns.size() != 1) throw SubqueryFields();
          TExpr probe;
          probe.type = parts.columns[0].type;
          asText = Comparable(l, probe);
          list = Assemble(parts);
        } else {
          for (size_t i = 1; i < e.args.size(); ++i) {
            TExpr item = Value(X(*e.args[i], sc, ctx));
            asText = Comparable(l, item) || asText;
            if (!list.empty()) list += ", ";
            list += item.sql;
            Merge(t, item);
          }
        }
        t.sql = "(" + l.sql + (asText ? kCollate : "") + (e.flag ? " NOT IN (" : " IN (") + list + "))";
        t.cond = true;
        t.type = JetType::Boolean;
        Merge(t, l);
        return t;
      }
      case ExprKind::Between: {
        TExpr v = Value(X(*e.args[0], sc, ctx));
        TExpr lo = Value(X(*e.args[1], sc, ctx)), hi = Value(X(*e.args[2], sc, ctx));
        bool asText = Comparable(v, lo);
        asText = Comparable(v, hi) || asText;
        TExpr t;
        t.sql = "(" + v.sql + (asText ? kCollate : "") + (e.flag ? " NOT BETWEEN " : " BETWEEN ") +
                lo.sql + " AND " + hi.sql + ")";
        t.cond = true;
        t.type = JetType::Boolean;
        Merge(t, v);
        Merge(t, lo);
        Merge(t, hi);
        return t;
      }
      case ExprKind::Call: return Call(e, sc, ctx);
      case ExprKind::Subquery: {
        Scope inner;
        inner.outer = &sc;
        SelectParts parts = BuildSelect(*e.sub, inner);
        if (parts.columns.size() != 1) throw SubqueryFields();
        TExpr t;
        t.sql = "(" + Assemble(parts) + ")";
        t.type = parts.columns[0].type;
        return t;
      }
      case ExprKind::Exists: {
        Scope inner;
        inner.outer = &sc;
        SelectParts parts = BuildSelect(*e.sub, inner);
        TExpr t;
        t.sql = "(EXISTS (" + Assemble(parts) + "))";
        t.cond = true;
        t.type = JetType::Boolean;
        return t;
      }
    }
    throw error::MissingOperator(Src(e));
  }

  static platform::ComError SubqueryFields() {
    return error::Syntax(
        "You have written a subquery that can return more than one field without using the "
        "EXISTS reserved word in the main query's FROM clause. Revise the SELECT statement of "
        "the subquery to request only one field.");
  }

  TExpr Arithmetic(const Expr& e, const Scope& sc, const Ctx& ctx) {
    TExpr l = Value(X(*e.args[0], sc, ctx)), r = Value(X(*e.args[1], sc, ctx));
    TExpr t;
    Merge(t, l);
    Merge(t, r);
    const std::string& op = e.op;
    if (op == "&") {
      t.sql = "jet_concat(" + TextOf(l) + ", " + TextOf(r) + ")";
      t.type = (l.type == JetType::Memo || r.type == JetType::Memo) ? JetType::Memo : JetType::Text;
      return t;
    }
    const bool lt = IsTextType(l.type), rt = IsTextType(r.type);
    if (op == "+" && (lt || rt) && (lt || l.type == JetType::Null) && (rt || r.type == JetType::Null)) {
      t.sql = "(" + l.sql + " || " + r.sql + ")";
      t.type = (l.type == JetType::Memo || r.type == JetType::Memo) ? JetType::Memo : JetType::Text;
      return t;
    }
    if (lt || rt) throw error::TypeMismatch();
    const bool ld = l.type == JetType::DateTime, rd = r.type == JetType::DateTime;
    if (op == "+" || op == "-") {
      t.sql = "(" + l.sql + " " + op + " " + r.sql + ")";
      if (op == "-" && ld && rd) {
        t.type = JetType::Double;
      } else if (ld || rd) {
        t.type = JetType::DateTime;
      } else {
        t.type = Promote(l.type, r.type);
      }
      return t;
    }
    if (op == "*") {
      t.sql = "(" + l.sql + " * " + r.sql + ")";
      t.type = Promote(l.type, r.type);
      return t;
    }
    if (op == "/") {
      t.sql = "jet_div(" + l.sql + ", " + r.sql + ")";
      t.type = JetType::Double;
      return t;
    }
    if (op == "\\" || op == "MOD") {
      t.sql = std::string(op == "\\" ? "jet_idiv(" : "jet_mod(") + l.sql + ", " + r.sql + ")";
      t.type = JetType::Long;
      return t;
    }
    if (op == "^") {
      t.sql = "jet_pow(" + l.sql + ", " + r.sql + ")";
      t.type = JetType::Double;
      return t;
    }
    throw error::MissingOperator(Src(e));
  }

  TExpr Call(const Expr& e, const Scope& sc, const Ctx& ctx) {
    const std::string name = text::Upper(e.op);
    const size_t n = e.args.size();
    if (IsAggregateName(name)) return Aggregate(e, name, sc, ctx);

    auto arg = [&](size_t i) { return Value(X(*e.args[i], sc, ctx)); };
    auto need = [&](size_t lo, size_t hi) {
      if (n < lo || n > hi) WrongArguments(e);
      for (const auto& a : e.args)
        if (a->kind == ExprKind::Star) WrongArguments(e);
    };
    TExpr t;
    auto use = [&](const TExpr& a) {
      Merge(t, a);
      return a;
    };

    if (name == "IIF") {
      need(3, 3);
      TExpr c = use(X(*e.args[0], sc, ctx));
      TExpr a = use(arg(1)), b = use(arg(2));
      t.sql = "(CASE WHEN " + Cond(c) + " THEN " + a.sql + " ELSE " + b.sql + " END)";
      if (a.type == JetType::Null) {
        t.type = b.type;
      } else if (b.type == JetType::Null || a.type == b.type ||
                 (IsTextType(a.type) && IsTextType(b.type))) {
        t.type = a.type;
      } else {
        t.type = JetType::Variant;
      }
      return t;
    }
    if (name == "ISNULL") {
      need(1, 1);
      TExpr a = use(arg(0));
      t.sql = "(" + a.sql + " IS NULL)";
      t.cond = true;
      t.type = JetType::Boolean;
      return t;
    }
    if (name == "LEN") {
      need(1, 1);
      t.sql = "length(" + TextOf(use(arg(0))) + ")";
      t.type = JetType::Long;
      return t;
    }
    if (name == "LEFT" || name == "RIGHT") {
      need(2, 2);
      TExpr s = use(arg(0)), k = use(arg(1));
      t.sql = (name == "LEFT" ? "jet_left(" : "jet_right(") + TextOf(s) + ", " + k.sql + ")";
      t.type = JetType::Text;
      return t;
    }
    if (name == "MID") {
      need(2, 3);
      TExpr s = use(arg(0)), start = use(arg(1));
      t.sql = "jet_mid(" + TextOf(s) + ", " + start.sql;
      if (n == 3) t.sql += ", " + use(arg(2)).sql;
      t.sql += ")";
      t.type = JetType::Text;
      return t;
    }
    if (name == "UCASE" || name == "LCASE") {
      need(1, 1);
      t.sql = (name == "UCASE" ? "jet_ucase(" : "jet_lcase(") + TextOf(use(arg(0))) + ")";
      t.type = JetType::Text;
      return t;
    }
    if (name == "TRIM" || name == "LTRIM" || name == "RTRIM") {
      need(1, 1);
      std::string fn = name == "TRIM" ? "trim(" : name == "LTRIM" ? "ltrim(" : "rtrim(";
      t.sql = fn + TextOf(use(arg(0))) + ", ' ')";
      t.type = JetType::Text;
      return t;
    }
    if (name == "ABS" || name == "INT" || name == "FIX") {
      need(1, 1);
      TExpr a = use(arg(0));
      if (IsTextType(a.type)) throw error::TypeMismatch();
      t.sql = (name == "ABS" ? "abs(" : name == "INT" ? "jet_int(" : "jet_fix(") + a.sql + ")";
      t.type = a.type == JetType::Boolean ? JetType::Integer : a.type;
      return t;
    }
    if (name == "ROUND") {
      need(1, 2);
      TExpr a = use(arg(0));
      t.sql = "jet_round(" + a.sql + (n == 2 ? ", " + use(arg(1)).sql : std::string(", 0")) + ")";
      t.type = a.type == JetType::Currency ? JetType::Currency : JetType::Double;
      return t;
    }
    for (const char* part : {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "WEEKDAY"}) {
      if (name != part) continue;
      need(1, 1);
      TExpr a = use(arg(0));
      if (IsTextType(a.type)) ToDate(a);
      t.sql = "jet_datepart('" + name + "', " + a.sql + ")";
      t.type = JetType::Integer;
      return t;
    }
    if (name == "DATESERIAL") {
      need(3, 3);
      t.sql = "jet_dateserial(" + use(arg(0)).sql + ", " + use(arg(1)).sql + ", " + use(arg(2)).sql + ")";
      t.type = JetType::DateTime;
      return t;
    }
    if (name == "NOW" || name == "DATE" || name == "TIME") {
      need(0, 0);
      t.sql = "jet_clock('" + name + "')";
      t.type = JetType::DateTime;
      return t;
    }
    if (name == "CSTR") {
      need(1, 1);
      t.sql = TextOf(use(arg(0)));
      t.type = JetType::Text;
      return t;
    }
    struct Cast {
      const char* fn;
      JetType type;
    };
    for (Cast c : {Cast{"CLNG", JetType::Long}, Cast{"CINT", JetType::Integer},
                   Cast{"CBYTE", JetType::Byte}, Cast{"CDBL", JetType::Double},
                   Cast{"CSNG", JetType::Single}, Cast{"CCUR", JetType::Currency},
                   Cast{"CDATE", JetType::DateTime}, Cast{"CBOOL", JetType::Boolean},
                   Cast{"CVDATE", JetType::DateTime}}) {
      if (name != c.fn) continue;
      need(1, 1);
      t.sql = "jet_cast(" + use(arg(0)).sql + ", " + TypeCode(c.type) + ", 0)";
      t.type = c.type;
      return t;
    }
    throw error::UndefinedFunction(e.op);
  }

  TExpr Aggregate(const Expr& e, const std::string& name, const Scope& sc, const Ctx& ctx) {
    if (ctx.insideAgg)
      throw error::Syntax("Cannot have aggregate function in expression (" + Src(e) + ").");
    if (!ctx.allowAgg) {
      std::string clause = ctx.clause;
      if (clause == "WHERE" || clause == "GROUP BY")
        throw error::Syntax("Cannot have aggregate function in " + clause + " clause (" + Src(e) + ").");
      throw error::Syntax("Cannot have aggregate function in expression (" + Src(e) + ").");
    }
    if (e.args.size() != 1) WrongArguments(e);
    TExpr t;
    t.agg = true;
    const bool pivot = pivotValue_;
    auto filtered = [&](const std::string& sql) {
      return pivot ? "CASE WHEN " + std::string(kPivotCondition) + " THEN " + sql + " END" : sql;
    };
    if (e.args[0]->kind == ExprKind::Star) {
      if (name != "COUNT") WrongArguments(e);
      t.sql = pivot ? "count(" + filtered("1") + ")" : "count(*)";
      t.type = JetType::Long;
      return t;
    }
    Ctx inner = ctx;
    inner.insideAgg = true;
    TExpr a = Value(X(*e.args[0], sc, inner));
    std::string body = filtered(a.sql);
    if (name == "SUM" || name == "AVG") {
      if (IsTextType(a.type)) throw error::TypeMismatch();
      t.sql = (name == "SUM" ? "sum(" : "avg(") + body + ")";
      t.type = a.type == JetType::Currency ? JetType::Currency : JetType::Double;
    } else if (name == "COUNT") {
      t.sql = "count(" + body + ")";
      t.type = JetType::Long;
    } else if (name == "MIN" || name == "MAX") {
      bool asText = IsTextType(a.type) || a.type == JetType::Null;
      t.sql = (name == "MIN" ? "min(" : "max(") + body + (asText ? kCollate : "") + ")";
      t.type = a.type == JetType::Null ? JetType::Text : a.type;
    } else {
      t.sql = (name == "FIRST" ? "jet_first(" : "jet_last(") + body + ")";
      t.type = a.type;
    }
    return t;
  }

  // ---- FROM ----
  std::string FromRef(const TableRef& ref, Scope& sc) {
    switch (ref.kind) {
      case TableRef::Kind::Table: {
        const TableInfo& info = Table(ref.name);
        Source src;
        src.alias = ref.alias.empty() ? info.name : ref.alias;
        src.sqlAlias = QuoteIdentifier(src.alias);
        src.table = &info;
        sc.sources.push_back(std::move(src));
        return QuoteIdentifier(info.name) + " AS " + sc.sources.back().sqlAlias;
      }
      case TableRef::Kind::Derived: {
        Scope inner;
        inner.outer = sc.outer;
        SelectParts parts = BuildSelect(*ref.sub, inner);
        Source src;
        src.alias = ref.alias.empty() ? "Query" + std::to_string(++derivedCounter_) : ref.alias;
        src.sqlAlias = QuoteIdentifier(src.alias);
        src.derived = parts.columns;
        sc.sources.push_back(std::move(src));
        return "(" + Assemble(parts) + ") AS " + sc.sources.back().sqlAlias;
      }
      case TableRef::Kind::Join: {
        std::string l = FromRef(*ref.left, sc);
        std::string r = FromRef(*ref.right, sc);
        Ctx ctx;
        ctx.clause = "JOIN";
        std::string on = Cond(X(*ref.on, sc, ctx));
        return "(" + l + " " + ref.join + " JOIN " + r + " ON " + on + ")";
      }
    }
    throw error::Syntax("Syntax error in FROM clause.");
  }

  // ---- SELECT ----
  SelectParts BuildSelect(const Select& s, Scope& sc, const Transform* tr = nullptr) {
    SelectParts p;
    p.distinct = s.distinct;
    for (const auto& ref : s.from) {
      p.from += p.from.empty() ? " FROM " : ", ";
      p.from += FromRef(*ref, sc);
    }

    if (tr) {
      Ctx pivotCtx;
      pivotCtx.clause = "PIVOT";
      p.pivot.push_back(Value(X(*tr->pivot, sc, pivotCtx)));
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
    Ctx selectCtx;
    selectCtx.allowAgg = true;
    selectCtx.clause = "SELECT";
    for (const auto& item : s.items) {
      if (item.star) {
        if (isAgg) throw error::Syntax("Cannot group on fields selected with '*'.");
        if (sc.sources.empty())
          throw error::Syntax("The SELECT statement includes a reserved word or an argument name "
                              "that is misspelled or missing, or the punctuation is incorrect.");
        bool any = false;
        for (const auto& src : sc.sources) {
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
      TExpr t = Value(X(*item.expr, sc, selectCtx));
      OutputColumn col;
      col.type = t.type == JetType::Null ? JetType::Variant : t.type;
      Named nm;
      if (!item.alias.empty()) {
        col.name = item.alias;
      } else if (item.expr->kind == ExprKind::Column) {
        col.name = ResolvedName(*item.expr, sc);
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
        std::string alias = named[i].sourceAlias.empty() ? SourceOf(p.items[i], sc) : named[i].sourceAlias;
        if (!alias.empty()) p.columns[i].name = alias + "." + p.columns[i].name;
        break;
      }
    }

    if (s.where) {
      Ctx ctx;
      ctx.clause = "WHERE";
      p.where = " WHERE " + Cond(X(*s.where, sc, ctx));
    }

    std::vector<std::string> groupSqls;
    std::set<std::string> groupKeys;
    if (!s.groupBy.empty()) {
      Ctx ctx;
      ctx.clause = "GROUP BY";
      for (const auto& g : s.groupBy) {
        TExpr t = Value(X(*g, sc, ctx));
        groupSqls.push_back(t.sql);
        if (g->kind == ExprKind::Column && !t.free.empty()) groupKeys.insert(t.free[0].key);
        p.groupTerms.push_back(t.sql + (IsTextType(t.type) ? kCollate : ""));
        p.group += p.group.empty() ? " GROUP BY " : ", ";
        p.group += p.groupTerms.back();
      }
    }

    std::vector<TExpr> checked;
    if (s.having) {
      Ctx ctx;
      ctx.allowAgg = true;
      ctx.clause = "HAVING";
      TExpr h = X(*s.having, sc, ctx);
      p.having = " HAVING " + Cond(h);
      checked.push_back(h);
    }

    std::vector<std::string> orderSqls;
    bool pivotOrdered = false;
    for (const auto& o : s.orderBy) {
      Ctx ctx;
      ctx.allowAgg = isAgg;
      ctx.clause = "ORDER BY";
      TExpr t = Value(X(*o.expr, sc, ctx));
      // A crosstab may order by its unconstrained PIVOT expression: that orders the value
      // columns, not the rows.
      if (!p.pivot.empty() && tr->pivotIn.empty() && t.sql == p.pivot[0].sql) {
        if (!pivotOrdered) p.pivotDesc = o.desc;
        pivotOrdered = true;
        continue;
      }
      if (p.distinct && std::find_if(p.items.begin(), p.items.end(), [&](const TExpr& it) {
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
      auto check = [&](const TExpr& t) {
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

  std::string ResolvedName(const Expr& e, const Scope& sc) {
    for (const Scope* s = &sc; s; s = s->outer)
      for (const auto& src : s->sources) {
        if (!e.table.empty() && !text::Equal(src.alias, e.table)) continue;
        int i = src.FindColumn(e.name);
        if (i >= 0) return src.ColumnName(static_cast<size_t>(i));
      }
    return e.name;
  }

  static std::string SourceOf(const TExpr& t, const Scope& sc) {
    if (t.free.empty()) return {};
    for (const auto& src : sc.sources)
      if (t.free[0].key.rfind(text::Fold(src.alias) + ".", 0) == 0) return src.alias;
    return {};
  }

  std::string Assemble(const SelectParts& p, const std::vector<std::string>* itemSqls = nullptr) {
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

  void Translate(const std::unique_ptr<Select>& s) {
    Scope sc;
    SelectParts parts = BuildSelect(*s, sc);
    plan_.kind = Plan::Kind::Rows;
    plan_.sql = Assemble(parts);
    plan_.columns = parts.columns;
  }

  // ---- TRANSFORM ----
  void Translate(const Transform& tr) {
    Scope sc;
    SelectParts parts = BuildSelect(*tr.select, sc, &tr);
    if (tr.select->groupBy.empty())
      throw error::Syntax("Syntax error in TRANSFORM statement.");
    Ctx pivotCtx;
    pivotCtx.clause = "PIVOT";
    const TExpr& pivot = parts.pivot[0];
    Ctx valueCtx;
    valueCtx.allowAgg = true;
    valueCtx.clause = "TRANSFORM";
    pivotValue_ = true;
    TExpr value = Value(X(*tr.value, sc, valueCtx));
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
      TExpr lit = X(*v, sc, pivotCtx);
      TExpr probe = pivot;
      Comparable(probe, lit);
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
      TExpr plain = Value(X(*tr.value, sc, valueCtx));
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

  // ---- INSERT ----
  std::string Assign(TExpr v, const ColumnInfo& c) {
    v = Value(std::move(v));
    if (v.literal >= 0) {
      ParamSpec& ps = plan_.params[v.literal];
      ps.conv = ParamSpec::Conv::ToColumn;
      ps.type = c.type;
      ps.size = c.size;
      return v.sql;
    }
    if (v.type == JetType::Null) return c.type == JetType::Boolean ? "0" : "NULL";
    if (v.type == c.type && c.type != JetType::Text) return v.sql;
    return "jet_cast(" + v.sql + ", " + TypeCode(c.type) + ", " + std::to_string(c.size) + ")";
  }

  void Translate(const Insert& ins) {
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
    Scope sc;
    SelectParts parts;
    std::vector<TExpr> values;
    if (ins.select) {
      parts = BuildSelect(*ins.select, sc);
      values = parts.items;
    } else {
      Ctx ctx;
      ctx.clause = "VALUES";
      for (const auto& v : ins.values) values.push_back(X(*v, sc, ctx));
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
        parts.items.push_back(TExpr{});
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
  void FlattenJoin(const TableRef& ref, std::vector<const TableRef*>& tables,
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

  void Translate(const Update& up) {
    std::vector<const TableRef*> tables;
    std::vector<const Expr*> ons;
    FlattenJoin(*up.target, tables, ons);
    Scope sc;
    for (const TableRef* t : tables) {
      const TableInfo& info = Table(t->name);
      Source src;
      src.alias = t->alias.empty() ? info.name : t->alias;
      src.sqlAlias = QuoteIdentifier(src.alias);
      src.table = &info;
      sc.sources.push_back(std::move(src));
    }
    Ctx ctx;
    ctx.clause = "UPDATE";
    const Source* target = nullptr;
    std::string sets;
    for (const auto& [col, val] : up.sets) {
      TExpr c = ColumnRef(*col, sc);
      const Source* owner = nullptr;
      const ColumnInfo* info = nullptr;
      for (const auto& src : sc.sources) {
        if (c.free.empty() || c.free[0].key.rfind(text::Fold(src.alias) + ".", 0) != 0) continue;
        owner = &src;
        info = src.table->Find(col->name);
      }
      if (!owner || !info) throw error::UnknownName();
      if (target && target != owner)
        throw error::Make(error::kUnspecified, "Operation must use an updateable query.");
      target = owner;
      sets += (sets.empty() ? "" : ", ") + QuoteIdentifier(info->name) + " = " +
              Assign(X(*val, sc, ctx), *info);
    }
    std::string where;
    for (const Expr* on : ons) where += (where.empty() ? "" : " AND ") + Cond(X(*on, sc, ctx));
    if (up.where) {
      ctx.clause = "WHERE";
      where += (where.empty() ? "" : " AND ") + Cond(X(*up.where, sc, ctx));
    }
    std::string others;
    for (const auto& src : sc.sources) {
      if (&src == target) continue;
      others += (others.empty() ? " FROM " : ", ") + QuoteIdentifier(src.table->name) + " AS " + src.sqlAlias;
    }
    plan_.kind = Plan::Kind::Action;
    plan_.sql = "UPDATE " + QuoteIdentifier(target->table->name) + " AS " + target->sqlAlias +
                " SET " + sets + others + (where.empty() ? "" : " WHERE " + where);
  }

  // ---- DELETE ----
  void Translate(const Delete& del) {
    Scope sc;
    std::string from;
    for (const auto& ref : del.from) from += (from.empty() ? " FROM " : ", ") + FromRef(*ref, sc);
    std::string where;
    if (del.where) {
      Ctx ctx;
      ctx.clause = "WHERE";
      where = " WHERE " + Cond(X(*del.where, sc, ctx));
    }
    const Source* target = nullptr;
    if (del.starTables.size() > 1)
      throw error::Make(error::kUnspecified, "Could not delete from specified tables.");
    if (del.starTables.size() == 1) {
      for (const auto& src : sc.sources)
        if (text::Equal(src.alias, del.starTables[0]) ||
            (src.table && text::Equal(src.table->name, del.starTables[0])))
          target = &src;
      if (!target || !target->table)
        throw error::Make(error::kUnspecified, "Could not delete from specified tables.");
    } else if (sc.sources.size() == 1 && sc.sources[0].table) {
      target = &sc.sources[0];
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

  // ---- DDL ----
  std::string DefaultLiteral(const Expr& e, JetType type) {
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

  void Translate(const CreateTable& ct) {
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

  void Translate(const DropTable& dt) {
    const TableInfo* t = cat_.Find(dt.name);
    if (!t) throw error::Make(error::kNoTable, "Table '" + dt.name + "' does not exist.");
    plan_.kind = Plan::Kind::Schema;
    plan_.schemaSql.push_back("DROP TABLE " + QuoteIdentifier(t->name));
    if (cat_.HasCatalogTable())
      plan_.schemaSql.push_back("DELETE FROM MSysJetColumns WHERE table_name = " + QuoteText(t->name));
  }

  static std::string IndexName(const std::string& table, const std::string& index) {
    return QuoteIdentifier(text::Fold(table) + "." + text::Fold(index));
  }

  void Translate(const CreateIndex& ci) {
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

  void Translate(const DropIndex& di) {
    const TableInfo& t = Table(di.table);
    plan_.kind = Plan::Kind::Schema;
    plan_.schemaSql.push_back("DROP INDEX " + IndexName(t.name, di.name));
  }

  const Lexed& lx_;
  const JetCatalog& cat_;
  std::string_view sql_;
  Plan plan_;
  int exprCounter_ = 1000;
  int derivedCounter_ = 0;
  bool pivotValue_ = false;
};

}  // namespace

Plan Translate(const ast::Statement& statement, const Lexed& lexed, const JetCatalog& catalog,
               std::string_view sql) {
  return Translator(lexed, catalog, sql).Run(statement);
}

}  // namespace sim::jet
