#include "sim/jet/JetTranslator.h"

#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"
#include "sim/jet/JetTranslatorImpl.h"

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

namespace translation {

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

Translator::Translator(const Lexed& lx, const JetCatalog& cat, std::string_view sql)
    : lx_(lx), cat_(cat), sql_(sql) {
  plan_.params.resize(lx.literals.size());
}

Plan Translator::Run(const Statement& st) {
  std::visit([this](const auto& s) { Translate(s); }, st);
  return std::move(plan_);
}

// ---- Helpers ----

std::string Translator::Src(const Expr& e) const {
  if (e.end <= e.begin || e.end > sql_.size()) return {};
  return std::string(sql_.substr(e.begin, e.end - e.begin));
}

const TableInfo& Translator::Table(const std::string& name) const {
  const TableInfo* t = cat_.Find(name);
  if (!t) throw error::UnknownTable(name);
  return *t;
}

std::string Translator::TypeCode(JetType t) { return std::to_string(static_cast<int>(t)); }

SqlExpr Translator::Value(SqlExpr t) const {
  if (t.cond) {
    t.sql = "(-(" + t.sql + "))";
    t.cond = false;
    t.type = JetType::Boolean;
  }
  return t;
}

std::string Translator::Cond(const SqlExpr& t) const {
  if (t.cond) return t.sql;
  if (IsTextType(t.type)) throw error::TypeMismatch();
  return t.sql;
}

std::string Translator::TextOf(const SqlExpr& t) const {
  if (IsTextType(t.type) || t.type == JetType::Null) return t.sql;
  return "jet_cstr(" + t.sql + ", " + TypeCode(t.type) + ")";
}

void Translator::ToDate(SqlExpr& t) {
  if (t.literal >= 0 && lx_.literals[t.literal].kind == Literal::Kind::Text) {
    plan_.params[t.literal].conv = ParamSpec::Conv::ToDate;
  } else {
    t.sql = "jet_cdate(" + t.sql + ")";
  }
  t.type = JetType::DateTime;
}

SqlExpr Translator::Unscaled(SqlExpr t) {
  if (t.type != JetType::Currency) return t;
  t.sql = "(" + t.sql + " / 10000.0)";
  t.type = JetType::Double;
  t.literal = -1;
  return t;
}

SqlExpr Translator::AsCurrency(SqlExpr t) {
  if (t.type == JetType::Currency) return t;
  t.sql = "jet_cast(" + t.sql + ", " + TypeCode(JetType::Currency) + ", 0)";
  t.type = JetType::Currency;
  t.literal = -1;
  return t;
}

void Translator::SameScale(const std::vector<SqlExpr*>& operands) {
  bool currency = false, whole = true;
  for (const SqlExpr* x : operands) {
    currency = currency || x->type == JetType::Currency;
    whole = whole && (x->type == JetType::Currency || x->type == JetType::Null || IsIntegerType(x->type));
  }
  if (!currency) return;
  for (SqlExpr* x : operands) {
    if (x->type == JetType::Null) continue;
    *x = whole ? AsCurrency(std::move(*x)) : Unscaled(std::move(*x));
  }
}

bool Translator::Comparable(SqlExpr& l, SqlExpr& r) {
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

void Translator::Merge(SqlExpr& into, const SqlExpr& from) {
  into.agg = into.agg || from.agg;
  into.free.insert(into.free.end(), from.free.begin(), from.free.end());
}

void Translator::WrongArguments(const Expr& e) const {
  throw error::Syntax("Wrong number of arguments used with function in query expression '" +
                      Src(e) + "'.");
}

// ---- Names ----

SqlExpr Translator::ColumnRef(const Expr& e, const Scope& scope) {
  for (const Scope* s = &scope; s; s = s->outer) {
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

SqlExpr Translator::MakeColumn(const Source& src, size_t i, std::string written) const {
  SqlExpr t;
  t.sql = src.sqlAlias + "." + QuoteIdentifier(src.ColumnName(i));
  t.type = src.ColumnType(i);
  if (src.table && src.table->columns[i].amounts) {
    // An older file's Currency amount, taken as ten-thousandths like every Currency.
    t.type = JetType::Double;
    t = AsCurrency(std::move(t));
  }
  t.free.push_back({text::Fold(src.alias + "." + src.ColumnName(i)), std::move(written)});
  return t;
}

}  // namespace translation

Plan Translate(const ast::Statement& statement, const Lexed& lexed, const JetCatalog& catalog,
               std::string_view sql) {
  return translation::Translator(lexed, catalog, sql).Run(statement);
}

}  // namespace sim::jet
