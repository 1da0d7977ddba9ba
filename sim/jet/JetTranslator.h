// Turns a parsed Jet statement into SQLite SQL with Jet's meaning: names resolved against the
// catalogue (unknown ones fail as in Jet), types checked as Jet checks them, text compared
// without regard to case, literals left as parameters so that a plan serves every statement
// of the same shape.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/jet/JetAst.h"
#include "sim/jet/JetCatalog.h"
#include "sim/jet/JetLexer.h"
#include "sim/jet/JetTypes.h"

namespace sim::jet {

// How a literal is bound: as written, read as a date (a text compared with a date), or
// converted into a column's type (a value stored by INSERT or UPDATE).
struct ParamSpec {
  enum class Conv : uint8_t { AsIs, ToDate, ToColumn };
  Conv conv = Conv::AsIs;
  JetType type = JetType::Variant;
  int size = 0;
};

struct OutputColumn {
  std::string name;
  JetType type = JetType::Variant;
};

// A crosstab. Usually one grouped statement gives a row per row heading and pivot value,
// which are then laid out side by side (`single`); when a row heading cannot be recombined
// from its parts (Avg, First, Last, HAVING), the distinct pivot values are read first and one
// statement gives the row headings and one filtered aggregate per value.
struct PivotPlan {
  // How a row heading's aggregate is recombined from its per-pivot-value parts.
  enum class Combine : uint8_t { None, Sum, Min, Max };
  bool single = false;
  std::string singleSql;        // SELECT headings, group keys, pivot, cell ... ORDER BY ..., pivot
  size_t groupCount = 0;        // the group keys after the headings
  std::vector<Combine> combine;  // per heading

  std::string valuesSql;        // SELECT <pivot> ... GROUP BY 1 ORDER BY 1
  JetType pivotType = JetType::Variant;
  std::string head;             // "SELECT <row headings>"
  std::string cell;             // the value aggregate with kPivotCondition where its filter goes
  std::string pivotSql;         // the pivot expression
  bool pivotText = false;
  std::string tail;             // " FROM ... ORDER BY ..."
  JetType valueType = JetType::Variant;
  std::vector<int> fixedValues;  // PIVOT ... IN (literals): the literals, in order
  bool fixed = false;
  bool desc = false;             // the value columns in descending order (ORDER BY the pivot DESC)
};

struct Plan {
  enum class Kind : uint8_t { Rows, Action, Pivot, Schema } kind = Kind::Rows;
  std::string sql;
  std::vector<ParamSpec> params;  // one per literal of the statement
  std::vector<OutputColumn> columns;  // Rows: every column; Pivot: the row headings
  PivotPlan pivot;
  std::vector<std::string> schemaSql;  // Schema: run in order, in one transaction
};

// Marks where a crosstab cell's filter is put in PivotPlan::cell.
constexpr std::string_view kPivotCondition = "\x02";

Plan Translate(const ast::Statement& statement, const Lexed& lexed, const JetCatalog& catalog,
               std::string_view sql);

// A name quoted for SQLite ("a""b").
std::string QuoteIdentifier(std::string_view name);
// A text quoted as an SQLite literal ('it''s').
std::string QuoteText(std::string_view text);

}  // namespace sim::jet
