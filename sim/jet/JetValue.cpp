#include "sim/jet/JetValue.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "platform/VbParse.h"
#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"

namespace sim::jet {

namespace {

// OLE dates Jet can hold: 1 January 100 .. 31 December 9999.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958466.0;

// Round half to even, as Jet rounds a number into an integer column.
double RoundEven(double v) { return std::nearbyint(v); }

}  // namespace

SqlValue SqlValue::FromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Int(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Real(sqlite3_value_double(v));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return Text(std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    default: return SqlValue{};
  }
}

SqlValue SqlValue::FromColumn(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return Int(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return Real(sqlite3_column_double(st, col));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      return Text(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, col))));
    }
    default: return SqlValue{};
  }
}

void SqlValue::Bind(sqlite3_stmt* st, int index) const {
  switch (kind) {
    case Kind::Null: sqlite3_bind_null(st, index); break;
    case Kind::Integer: sqlite3_bind_int64(st, index, integer); break;
    case Kind::Real: sqlite3_bind_double(st, index, real); break;
    case Kind::Text:
      sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
  }
}

int64_t CurrencyScaled(const SqlValue& v) {
  if (v.kind == SqlValue::Kind::Integer) return v.integer;
  try {
    return platform::Currency::FromDouble(v.Number()).scaled;
  } catch (const platform::ComError&) {
    throw error::Overflow();
  }
}

int CompareValues(const SqlValue& a, const SqlValue& b) {
  auto rank = [](const SqlValue& v) {
    return v.kind == SqlValue::Kind::Null ? 0 : v.kind == SqlValue::Kind::Text ? 2 : 1;
  };
  int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 0) return 0;
  if (ra == 2) return text::Compare(a.text, b.text);
  if (a.kind == SqlValue::Kind::Integer && b.kind == SqlValue::Kind::Integer)
    return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
  double x = a.Number(), y = b.Number();
  return x < y ? -1 : x > y ? 1 : 0;
}

std::optional<double> ValueConverter::TextToDate(const std::string& text) {
  auto it = dates_.find(text);
  if (it != dates_.end()) return it->second;
  auto d = platform::vb::ParseDate(text, rs_);
  if (!d) return std::nullopt;
  if (dates_.size() > 20000) dates_.clear();
  dates_.emplace(text, *d);
  return d;
}

std::optional<double> ValueConverter::TextToNumber(std::string_view text) const {
  auto n = platform::vb::ParseNumber(text, rs_);
  if (!n) return std::nullopt;
  double v = n->Value();
  if (!std::isfinite(v)) throw error::Overflow();
  return v;
}

std::string ValueConverter::ToText(const SqlValue& v, JetType type) const {
  switch (v.kind) {
    case SqlValue::Kind::Null: return {};
    case SqlValue::Kind::Text: return v.text;
    default: break;
  }
  if (type == JetType::DateTime) return platform::Variant::Date(v.Number()).CStr();
  if (type == JetType::Boolean) return v.Number() != 0 ? "-1" : "0";
  if (type == JetType::Currency) return platform::Variant(platform::Currency{CurrencyScaled(v)}).CStr();
  if (v.kind == SqlValue::Kind::Integer) return std::to_string(v.integer);
  return platform::Variant(v.real).CStr();
}

SqlValue ValueConverter::ToColumn(const SqlValue& v, JetType type, int size) {
  if (v.IsNull()) return type == JetType::Boolean ? SqlValue::Int(0) : SqlValue{};
  switch (type) {
    case JetType::Text:
    case JetType::Memo: {
      std::string s = ToText(v, JetType::Variant);
      if (type == JetType::Text && size > 0 && text::Length(s) > static_cast<size_t>(size))
        throw error::FieldTooSmall();
      return SqlValue::Text(std::move(s));
    }
    case JetType::Boolean: {
      if (v.kind != SqlValue::Kind::Text) return SqlValue::Int(v.Number() != 0 ? -1 : 0);
      for (const char* t : {"True", "Yes", "On"})
        if (text::Equal(v.text, t)) return SqlValue::Int(-1);
      for (const char* f : {"False", "No", "Off"})
        if (text::Equal(v.text, f)) return SqlValue::Int(0);
      auto n = TextToNumber(v.text);
      if (!n) throw error::TypeMismatch();
      return SqlValue::Int(*n != 0 ? -1 : 0);
    }
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long: {
      if (v.kind == SqlValue::Kind::Integer && type == JetType::Long &&
          v.integer >= std::numeric_limits<int32_t>::min() &&
          v.integer <= std::numeric_limits<int32_t>::max())
        return v;
      double d = v.Number();
      if (v.kind == SqlValue::Kind::Text) {
        auto n = TextToNumber(v.text);
        if (!n) throw error::TypeMismatch();
        d = *n;
      }
      d = RoundEven(d);
      double lo = type == JetType::Byte ? 0 : type == JetType::Integer ? -32768.0 : -2147483648.0;
      double hi = type == JetType::Byte ? 255 : type == JetType::Integer ? 32767.0 : 2147483647.0;
      if (!(d >= lo && d <= hi)) throw error::Overflow();
      return SqlValue::Int(static_cast<int64_t>(d));
    }
    case JetType::Currency: {
      // Ten-thousandths in a 64-bit integer, as Jet keeps Currency; a text is read exactly.
      if (v.kind == SqlValue::Kind::Text) {
        auto n = platform::vb::ParseNumber(v.text, rs_);
        if (!n) throw error::TypeMismatch();
        auto c = n->ToCurrency();
        if (!c) throw error::Overflow();
        return SqlValue::Int(c->scaled);
      }
      if (v.kind == SqlValue::Kind::Integer) {
        int64_t scaled = 0;
        if (__builtin_mul_overflow(v.integer, int64_t{10000}, &scaled)) throw error::Overflow();
        return SqlValue::Int(scaled);
      }
      return SqlValue::Int(CurrencyScaled(v));
    }
    case JetType::Single:
    case JetType::Double: {
      double d = v.Number();
      if (v.kind == SqlValue::Kind::Text) {
        auto n = TextToNumber(v.text);
        if (!n) throw error::TypeMismatch();
        d = *n;
      }
      if (type == JetType::Single) {
        if (std::fabs(d) > std::numeric_limits<float>::max()) throw error::Overflow();
        d = static_cast<double>(static_cast<float>(d));
      }
      return SqlValue::Real(d);
    }
    case JetType::DateTime: {
      double d = v.Number();
      if (v.kind == SqlValue::Kind::Text) {
        auto parsed = TextToDate(v.text);
        if (!parsed) throw error::TypeMismatch();
        d = *parsed;
      }
      if (!(d >= kMinDate && d < kMaxDate)) throw error::Overflow();
      return SqlValue::Real(d);
    }
    case JetType::Null:
    case JetType::Variant:
      return v;
  }
  return v;
}

platform::Variant ValueConverter::ToVariant(const SqlValue& v, JetType type) const {
  using platform::Variant;
  if (v.IsNull()) return Variant::Null();
  if (v.kind == SqlValue::Kind::Text && !IsTextType(type) && type != JetType::Variant &&
      type != JetType::Null) {
    // A text where a number was expected (a file written by other means): hand it out as is.
    return Variant(v.text);
  }
  auto asLong = [](const SqlValue& x) -> Variant {
    if (x.kind == SqlValue::Kind::Integer && x.integer >= std::numeric_limits<int32_t>::min() &&
        x.integer <= std::numeric_limits<int32_t>::max())
      return Variant(static_cast<int32_t>(x.integer));
    return Variant(x.Number());
  };
  switch (type) {
    case JetType::Text:
    case JetType::Memo: return Variant(ToText(v, JetType::Variant));
    case JetType::Boolean: return Variant(v.Number() != 0);
    case JetType::Byte: return Variant(static_cast<uint8_t>(v.Number()));
    case JetType::Integer: {
      double d = v.Number();
      if (d >= -32768 && d <= 32767) return Variant(static_cast<int16_t>(d));
      return asLong(v);
    }
    case JetType::Long: return asLong(v);
    case JetType::Single:
    case JetType::Double: return Variant(v.Number());
    case JetType::Currency: return Variant(platform::Currency{CurrencyScaled(v)});
    case JetType::DateTime: return Variant::Date(v.Number());
    case JetType::Null:
    case JetType::Variant:
      if (v.kind == SqlValue::Kind::Text) return Variant(v.text);
      if (v.kind == SqlValue::Kind::Integer) return asLong(v);
      return Variant(v.real);
  }
  return Variant::Null();
}

}  // namespace sim::jet
