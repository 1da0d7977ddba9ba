// Values as SQLite keeps them, and Jet's conversions between its types: what a value becomes
// when it is stored into a column, compared with a date, or read back through ADO.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Regional.h"
#include "platform/Variant.h"
#include "sim/jet/JetTypes.h"

struct sqlite3_value;
struct sqlite3_stmt;

namespace sim::jet {

struct SqlValue {
  enum class Kind : uint8_t { Null, Integer, Real, Text };
  Kind kind = Kind::Null;
  int64_t integer = 0;
  double real = 0;
  std::string text;

  static SqlValue Int(int64_t v) {
    SqlValue s;
    s.kind = Kind::Integer;
    s.integer = v;
    return s;
  }
  static SqlValue Real(double v) {
    SqlValue s;
    s.kind = Kind::Real;
    s.real = v;
    return s;
  }
  static SqlValue Text(std::string v) {
    SqlValue s;
    s.kind = Kind::Text;
    s.text = std::move(v);
    return s;
  }
  bool IsNull() const { return kind == Kind::Null; }
  double Number() const { return kind == Kind::Integer ? static_cast<double>(integer) : real; }

  static SqlValue FromSqlite(sqlite3_value* v);
  static SqlValue FromColumn(sqlite3_stmt* st, int col);
  void Bind(sqlite3_stmt* st, int index) const;
};

// A Currency value as SQLite keeps it: an INTEGER of ten-thousandths (Jet's scaled 64-bit
// Currency); a REAL is read as an amount. Raises Overflow beyond Currency's range.
int64_t CurrencyScaled(const SqlValue& v);

// Jet's order of stored values: Null first, then numbers by value, then texts in Jet's text
// order (case ignored). 0 for values Jet takes as equal.
int CompareValues(const SqlValue& a, const SqlValue& b);

// Conversions under the regional settings that were in force when the connection opened
// (Jet reads text as dates and numbers in the machine's format).
class ValueConverter {
 public:
  explicit ValueConverter(platform::RegionalSettings rs) : rs_(std::move(rs)) {}

  // The value stored into a column of type `type` (size: TEXT's length). Raises Jet's
  // errors: a text that is no number or date is a type mismatch, a text longer than the
  // column does not fit, a number out of the column's range overflows. A Currency is kept
  // as ten-thousandths; `v` is a value of another type (a Currency needs no conversion).
  SqlValue ToColumn(const SqlValue& v, JetType type, int size);
  // A text read as a date/time (the regional short date, times, both); none when it is not.
  std::optional<double> TextToDate(const std::string& text);
  std::optional<double> TextToNumber(std::string_view text) const;
  // A value as text, as Jet converts it (numbers with the regional decimal separator, dates
  // in the regional general date form, Yes/No as -1 and 0, a Currency from its scaled value).
  std::string ToText(const SqlValue& v, JetType type) const;

  // A stored value as ADO hands it out for a column of `type`.
  platform::Variant ToVariant(const SqlValue& v, JetType type) const;

  const platform::RegionalSettings& Regional() const { return rs_; }

 private:
  platform::RegionalSettings rs_;
  std::unordered_map<std::string, double> dates_;  // texts already read as dates
};

}  // namespace sim::jet
