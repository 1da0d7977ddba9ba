// The translator's parts, shared by the files that hold its sections: the expressions
// (JetTranslateExpr.cpp), the queries (JetTranslateQuery.cpp), the data statements
// (JetTranslateData.cpp) and the schema statements (JetTranslateSchema.cpp); the helpers and
// name resolution are in JetTranslator.cpp. Internal to the Jet stand-in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/jet/JetText.h"
#include "sim/jet/JetTranslator.h"

namespace sim::jet::translation {

using namespace ast;

// Jet's text comparison, a collation the connection registers with SQLite.
inline constexpr const char* kCollate = " COLLATE JETTEXT";

// A column reference that stands outside any aggregate.
struct FreeColumn {
  std::string key;   // source alias and column, folded
  std::string text;  // as written
};

// A Jet expression translated into SQLite SQL, with what its use needs to know.
struct SqlExpr {
  std::string sql;
  JetType type = JetType::Variant;
  bool cond = false;  // a truth value (SQLite's 1/0), not yet a Jet value
  int literal = -1;   // a bare literal: its index
  bool agg = false;   // holds an aggregate
  std::vector<FreeColumn> free;
};

// A table or subquery of a FROM clause.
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

// The sources a name may refer to; a subquery's scope sees the enclosing query's.
struct Scope {
  std::vector<Source> sources;
  const Scope* outer = nullptr;
};

// Where an expression stands: whether it may aggregate, in which clause, inside an aggregate.
struct ExprContext {
  bool allowAgg = false;
  const char* clause = "WHERE";
  bool insideAgg = false;
};

// A SELECT's clauses translated, before they are put together.
struct SelectParts {
  bool distinct = false;
  std::vector<SqlExpr> items;
  std::vector<OutputColumn> columns;
  std::string from, where, group, having, order, limit;
  std::vector<std::string> groupTerms;  // GROUP BY expressions, with their collation
  std::vector<SqlExpr> pivot;           // a crosstab's PIVOT expression (one or none)
  bool pivotDesc = false;               // the crosstab's ORDER BY names it descending
  bool topPercent = false;
  int topLiteral = -1;
};

bool IsAggregateName(std::string_view n);
bool ContainsAggregate(const Expr* e);
// Numeric result type of an arithmetic operator.
JetType Promote(JetType a, JetType b);
bool IsNullOrVariant(JetType t);

// One statement's translation into a Plan.
class Translator {
 public:
  Translator(const Lexed& lx, const JetCatalog& cat, std::string_view sql);
  Plan Run(const Statement& st);
 private:
  // Helpers
  std::string Src(const Expr& e) const;
  const TableInfo& Table(const std::string& name) const;
  static std::string TypeCode(JetType t);
  SqlExpr Value(SqlExpr t) const;
  std::string Cond(const SqlExpr& t) const;
  // The expression as text, converted the way Jet converts values to text.
  std::string TextOf(const SqlExpr& t) const;
  void ToDate(SqlExpr& t);
  // A Currency expression's SQL gives ten-thousandths (an INTEGER): Unscaled gives its amount
  // as a Double, for everything that does not take a Currency; AsCurrency makes a number a
  // Currency.
  static SqlExpr Unscaled(SqlExpr t);
  static SqlExpr AsCurrency(SqlExpr t);
  // Operands compared with each other on one scale: all as Currency when the others are
  // whole numbers, otherwise all as amounts.
  static void SameScale(const std::vector<SqlExpr*>& operands);
  // Makes two operands comparable as Jet compares them; true when they compare as text.
  bool Comparable(SqlExpr& l, SqlExpr& r);
  static void Merge(SqlExpr& into, const SqlExpr& from);
  [[noreturn]] void WrongArguments(const Expr& e) const;

  // Names
  SqlExpr ColumnRef(const Expr& e, const Scope& scope);
  SqlExpr MakeColumn(const Source& src, size_t i, std::string written) const;

  // Expressions
  SqlExpr Expression(const Expr& e, const Scope& scope, const ExprContext& ctx);
  static platform::ComError SubqueryFields();
  SqlExpr Arithmetic(const Expr& e, const Scope& scope, const ExprContext& ctx);
  SqlExpr Call(const Expr& e, const Scope& scope, const ExprContext& ctx);
  SqlExpr Aggregate(const Expr& e, const std::string& name, const Scope& scope, const ExprContext& ctx);

  // FROM
  std::string FromRef(const TableRef& ref, Scope& scope);

  // SELECT
  SelectParts BuildSelect(const Select& s, Scope& scope, const Transform* tr = nullptr);
  std::string ResolvedName(const Expr& e, const Scope& scope);
  static std::string SourceOf(const SqlExpr& t, const Scope& scope);
  std::string Assemble(const SelectParts& p, const std::vector<std::string>* itemSqls = nullptr);
  void Translate(const std::unique_ptr<Select>& s);

  // TRANSFORM
  void Translate(const Transform& tr);

  // INSERT
  std::string Assign(SqlExpr v, const ColumnInfo& c);
  void Translate(const Insert& ins);

  // UPDATE
  void FlattenJoin(const TableRef& ref, std::vector<const TableRef*>& tables,
                   std::vector<const Expr*>& ons);
  void Translate(const Update& up);

  // DELETE
  void Translate(const Delete& del);

  // DDL
  std::string DefaultLiteral(const Expr& e, JetType type);
  void Translate(const CreateTable& ct);
  void Translate(const DropTable& dt);
  static std::string IndexName(const std::string& table, const std::string& index);
  void Translate(const CreateIndex& ci);
  void Translate(const DropIndex& di);

  const Lexed& lx_;
  const JetCatalog& cat_;
  std::string_view sql_;
  Plan plan_;
  int exprCounter_ = 1000;
  int derivedCounter_ = 0;
  bool pivotValue_ = false;
};

}  // namespace sim::jet::translation
