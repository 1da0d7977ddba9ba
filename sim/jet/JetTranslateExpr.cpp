// The translator's expressions: literals, names, operators, functions and aggregates.

#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"
#include "sim/jet/JetTranslatorImpl.h"
#include "sim/jet/JetValue.h"

namespace sim::jet::translation {

// ---- Expressions ----

SqlExpr Translator::Expression(const Expr& e, const Scope& scope, const ExprContext& ctx) {
  switch (e.kind) {
    case ExprKind::Literal: {
      SqlExpr t;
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
      SqlExpr t;
      t.sql = e.flag ? "-1" : "0";
      t.type = JetType::Boolean;
      return t;
    }
    case ExprKind::Null: {
      SqlExpr t;
      t.sql = "NULL";
      t.type = JetType::Null;
      return t;
    }
    case ExprKind::Column: return ColumnRef(e, scope);
    case ExprKind::Star: throw error::MissingOperator(Src(e));
    case ExprKind::Negate: {
      SqlExpr a = Value(Expression(*e.args[0], scope, ctx));
      if (IsTextType(a.type)) throw error::TypeMismatch();
      if (e.op == "+") return a;
      a.sql = a.type == JetType::Currency ? "jet_cur_sub(0, " + a.sql + ")" : "(-" + a.sql + ")";
      a.literal = -1;
      if (a.type == JetType::Boolean || a.type == JetType::Byte) a.type = JetType::Integer;
      return a;
    }
    case ExprKind::Binary: return Arithmetic(e, scope, ctx);
    case ExprKind::Compare: {
      SqlExpr l = Value(Expression(*e.args[0], scope, ctx));
      SqlExpr r = Value(Expression(*e.args[1], scope, ctx));
      SameScale({&l, &r});
      bool asText = Comparable(l, r);
      SqlExpr t;
      t.sql = "(" + l.sql + (asText ? kCollate : "") + " " + e.op + " " + r.sql + ")";
      t.cond = true;
      t.type = JetType::Boolean;
      Merge(t, l);
      Merge(t, r);
      return t;
    }
    case ExprKind::And:
    case ExprKind::Or: {
      SqlExpr l = Expression(*e.args[0], scope, ctx), r = Expression(*e.args[1], scope, ctx);
      SqlExpr t;
      t.sql = "(" + Cond(l) + (e.kind == ExprKind::And ? " AND " : " OR ") + Cond(r) + ")";
      t.cond = true;
      t.type = JetType::Boolean;
      Merge(t, l);
      Merge(t, r);
      return t;
    }
    case ExprKind::Not: {
      SqlExpr a = Expression(*e.args[0], scope, ctx);
      SqlExpr t;
      if (a.cond) {
        t.sql = "(NOT " + a.sql + ")";
        t.cond = true;
      } else {
        // NOT on a number is bitwise in Jet: NOT -1 is 0, NOT 0 is -1.
        if (IsTextType(a.type)) throw error::TypeMismatch();
        t.sql = "(~" + Unscaled(a).sql + ")";
      }
      t.type = JetType::Boolean;
      Merge(t, a);
      return t;
    }
    case ExprKind::IsNull: {
      SqlExpr a = Value(Expression(*e.args[0], scope, ctx));
      SqlExpr t;
      t.sql = "(" + a.sql + (e.flag ? " IS NOT NULL)" : " IS NULL)");
      t.cond = true;
      t.type = JetType::Boolean;
      Merge(t, a);
      return t;
    }
    case ExprKind::Like: {
      SqlExpr l = Value(Expression(*e.args[0], scope, ctx)), r = Value(Expression(*e.args[1], scope, ctx));
      SqlExpr t;
      t.sql = "jet_like(" + TextOf(l) + ", " + TextOf(r) + ")";
      if (e.flag) t.sql = "(NOT " + t.sql + ")";
      t.cond = true;
      t.type = JetType::Boolean;
      Merge(t, l);
      Merge(t, r);
      return t;
    }
    case ExprKind::In: {
      SqlExpr l = Value(Expression(*e.args[0], scope, ctx));
      SqlExpr t;
      std::string list;
      bool asText = false;
      if (e.sub) {
        Scope inner;
        inner.outer = &scope;
        SelectParts parts = BuildSelect(*e.sub, inner);
        if (parts.columns.size() != 1) throw SubqueryFields();
        // The probe and the subquery's values on one scale: a Currency column gives its amounts
        // to a probe that is no whole number.
        SameScale({&l, &parts.items[0]});
        SqlExpr probe;
        probe.type = parts.items[0].type == JetType::Null ? parts.columns[0].type : parts.items[0].type;
        asText = Comparable(l, probe);
        list = Assemble(parts);
      } else {
        std::vector<SqlExpr> items;
        std::vector<SqlExpr*> operands{&l};
        for (size_t i = 1; i < e.args.size(); ++i) items.push_back(Value(Expression(*e.args[i], scope, ctx)));
        for (auto& item : items) operands.push_back(&item);
        SameScale(operands);
        for (auto& item : items) {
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
      SqlExpr v = Value(Expression(*e.args[0], scope, ctx));
      SqlExpr lo = Value(Expression(*e.args[1], scope, ctx)), hi = Value(Expression(*e.args[2], scope, ctx));
      SameScale({&v, &lo, &hi});
      bool asText = Comparable(v, lo);
      asText = Comparable(v, hi) || asText;
      SqlExpr t;
      t.sql = "(" + v.sql + (asText ? kCollate : "") + (e.flag ? " NOT BETWEEN " : " BETWEEN ") +
              lo.sql + " AND " + hi.sql + ")";
      t.cond = true;
      t.type = JetType::Boolean;
      Merge(t, v);
      Merge(t, lo);
      Merge(t, hi);
      return t;
    }
    case ExprKind::Call: return Call(e, scope, ctx);
    case ExprKind::Subquery: {
      Scope inner;
      inner.outer = &scope;
      SelectParts parts = BuildSelect(*e.sub, inner);
      if (parts.columns.size() != 1) throw SubqueryFields();
      SqlExpr t;
      t.sql = "(" + Assemble(parts) + ")";
      t.type = parts.columns[0].type;
      return t;
    }
    case ExprKind::Exists: {
      Scope inner;
      inner.outer = &scope;
      SelectParts parts = BuildSelect(*e.sub, inner);
      SqlExpr t;
      t.sql = "(EXISTS (" + Assemble(parts) + "))";
      t.cond = true;
      t.type = JetType::Boolean;
      return t;
    }
  }
  throw error::MissingOperator(Src(e));
}

platform::ComError Translator::SubqueryFields() {
  return error::Syntax(
      "You have written a subquery that can return more than one field without using the "
      "EXISTS reserved word in the main query's FROM clause. Revise the SELECT statement of "
      "the subquery to request only one field.");
}

SqlExpr Translator::Arithmetic(const Expr& e, const Scope& scope, const ExprContext& ctx) {
  SqlExpr l = Value(Expression(*e.args[0], scope, ctx)), r = Value(Expression(*e.args[1], scope, ctx));
  SqlExpr t;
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
  if (l.type == JetType::Currency || r.type == JetType::Currency) {
    // VB's orders of precision: + and - keep Currency over every number but a date or a
    // Variant; * keeps it over all but a Double (and a date or a Variant). Elsewhere a Currency
    // is taken as its amount.
    auto keeps = [&](JetType o) {
      return o != JetType::DateTime && o != JetType::Variant && (op != "*" || o != JetType::Double);
    };
    if ((op == "+" || op == "-" || op == "*") && keeps(l.type) && keeps(r.type)) {
      const char* fn = op == "+" ? "jet_cur_add(" : op == "-" ? "jet_cur_sub(" : "jet_cur_mul(";
      t.sql = fn + AsCurrency(l).sql + ", " + AsCurrency(r).sql + ")";
      t.type = JetType::Currency;
      return t;
    }
    l = Unscaled(l);
    r = Unscaled(r);
  }
  const bool ld = l.type == JetType::DateTime, rd = r.type == JetType::DateTime;
  if (op == "+" || op == "-") {
    t.sql = "jet_finite(" + l.sql + " " + op + " " + r.sql + ")";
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
    t.sql = "jet_finite(" + l.sql + " * " + r.sql + ")";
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

SqlExpr Translator::Call(const Expr& e, const Scope& scope, const ExprContext& ctx) {
  const std::string name = text::Upper(e.op);
  const size_t n = e.args.size();
  if (IsAggregateName(name)) return Aggregate(e, name, scope, ctx);

  auto arg = [&](size_t i) { return Value(Expression(*e.args[i], scope, ctx)); };
  auto amount = [&](size_t i) { return Unscaled(arg(i)); };  // a number the function reads
  auto need = [&](size_t lo, size_t hi) {
    if (n < lo || n > hi) WrongArguments(e);
    for (const auto& a : e.args)
      if (a->kind == ExprKind::Star) WrongArguments(e);
  };
  SqlExpr t;
  auto use = [&](const SqlExpr& a) {
    Merge(t, a);
    return a;
  };

  if (name == "IIF") {
    need(3, 3);
    SqlExpr c = use(Expression(*e.args[0], scope, ctx));
    SqlExpr a = use(arg(1)), b = use(arg(2));
    if (a.type == JetType::Null) {
      t.type = b.type;
    } else if (b.type == JetType::Null || a.type == b.type ||
               (IsTextType(a.type) && IsTextType(b.type))) {
      t.type = a.type;
    } else {
      t.type = JetType::Variant;
      a = Unscaled(a);
      b = Unscaled(b);
    }
    t.sql = "(CASE WHEN " + Cond(c) + " THEN " + a.sql + " ELSE " + b.sql + " END)";
    return t;
  }
  if (name == "ISNULL") {
    need(1, 1);
    SqlExpr a = use(arg(0));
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
    SqlExpr s = use(arg(0)), k = use(amount(1));
    t.sql = (name == "LEFT" ? "jet_left(" : "jet_right(") + TextOf(s) + ", " + k.sql + ")";
    t.type = JetType::Text;
    return t;
  }
  if (name == "MID") {
    need(2, 3);
    SqlExpr s = use(arg(0)), start = use(amount(1));
    t.sql = "jet_mid(" + TextOf(s) + ", " + start.sql;
    if (n == 3) t.sql += ", " + use(amount(2)).sql;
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
    SqlExpr a = use(arg(0));
    if (IsTextType(a.type)) throw error::TypeMismatch();
    t.sql = (name == "ABS" ? "abs(" : name == "INT" ? "jet_int(" : "jet_fix(") + a.sql + ")";
    if (a.type == JetType::Currency) t.sql = "jet_cur_fn('" + name + "', " + a.sql + ")";
    t.type = a.type == JetType::Boolean ? JetType::Integer : a.type;
    return t;
  }
  if (name == "ROUND") {
    need(1, 2);
    SqlExpr a = use(arg(0));
    const std::string places = n == 2 ? use(amount(1)).sql : std::string("0");
    t.sql = a.type == JetType::Currency ? "jet_cur_fn('ROUND', " + a.sql + ", " + places + ")"
                                        : "jet_round(" + a.sql + ", " + places + ")";
    t.type = a.type == JetType::Currency ? JetType::Currency : JetType::Double;
    return t;
  }
  for (const char* part : {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "WEEKDAY"}) {
    if (name != part) continue;
    need(1, 1);
    SqlExpr a = use(amount(0));
    if (IsTextType(a.type)) ToDate(a);
    t.sql = "jet_datepart('" + name + "', " + a.sql + ")";
    t.type = JetType::Integer;
    return t;
  }
  if (name == "DATESERIAL") {
    need(3, 3);
    t.sql = "jet_dateserial(" + use(amount(0)).sql + ", " + use(amount(1)).sql + ", " + use(amount(2)).sql + ")";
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
    SqlExpr a = use(arg(0));
    if (c.type == JetType::Currency) {
      t.sql = AsCurrency(a).sql;  // a Currency stays as it is
    } else {
      t.sql = "jet_cast(" + Unscaled(a).sql + ", " + TypeCode(c.type) + ", 0)";
    }
    t.type = c.type;
    return t;
  }
  throw error::UndefinedFunction(e.op);
}

SqlExpr Translator::Aggregate(const Expr& e, const std::string& name, const Scope& scope, const ExprContext& ctx) {
  if (ctx.insideAgg)
    throw error::Syntax("Cannot have aggregate function in expression (" + Src(e) + ").");
  if (!ctx.allowAgg) {
    std::string clause = ctx.clause;
    if (clause == "WHERE" || clause == "GROUP BY")
      throw error::Syntax("Cannot have aggregate function in " + clause + " clause (" + Src(e) + ").");
    throw error::Syntax("Cannot have aggregate function in expression (" + Src(e) + ").");
  }
  if (e.args.size() != 1) WrongArguments(e);
  SqlExpr t;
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
  ExprContext inner = ctx;
  inner.insideAgg = true;
  SqlExpr a = Value(Expression(*e.args[0], scope, inner));
  std::string body = filtered(a.sql);
  if (name == "SUM" || name == "AVG") {
    if (IsTextType(a.type)) throw error::TypeMismatch();
    t.sql = std::string(name == "SUM" ? "jet_finite(sum(" : "jet_finite(avg(") + body + "))";
    if (a.type == JetType::Currency) t.sql = (name == "SUM" ? "jet_cur_sum(" : "jet_cur_avg(") + body + ")";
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

}  // namespace sim::jet::translation
