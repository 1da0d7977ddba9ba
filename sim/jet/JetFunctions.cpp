#include "sim/jet/JetFunctions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/OleDate.h"
#include "platform/Vb.h"
#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"
#include "sim/jet/JetValue.h"

namespace sim::jet {

namespace {

constexpr std::string_view kErrorTag = "JET|";

ValueConverter& Conv(sqlite3_context* ctx) {
  return *static_cast<ValueConverter*>(sqlite3_user_data(ctx));
}

void RaiseJet(sqlite3_context* ctx, const platform::ComError& e) {
  std::string msg = std::string(kErrorTag) + std::to_string(e.Number()) + "|" + e.Description();
  sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

void Result(sqlite3_context* ctx, const SqlValue& v) {
  switch (v.kind) {
    case SqlValue::Kind::Null: sqlite3_result_null(ctx); break;
    case SqlValue::Kind::Integer: sqlite3_result_int64(ctx, v.integer); break;
    case SqlValue::Kind::Real: sqlite3_result_double(ctx, v.real); break;
    case SqlValue::Kind::Text:
      sqlite3_result_text(ctx, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
      break;
  }
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

std::string_view Text(sqlite3_value* v) {
  auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// A numeric argument; a text that is no number raises a type mismatch.
double Number(sqlite3_context* ctx, sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_TEXT) {
    auto n = Conv(ctx).TextToNumber(Text(v));
    if (!n) throw error::TypeMismatch();
    return *n;
  }
  return sqlite3_value_double(v);
}

// Runs a function body, turning Jet errors into SQLite errors.
template <class F>
void Guarded(sqlite3_context* ctx, F&& body) {
  try {
    body();
  } catch (const platform::ComError& e) {
    RaiseJet(ctx, e);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

int JetTextCollation(void*, int n1, const void* a, int n2, const void* b) {
  return text::Compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(n1)),
                       std::string_view(static_cast<const char*>(b), static_cast<size_t>(n2)));
}

void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, text::Like(Text(argv[0]), Text(argv[1])) ? 1 : 0);
}

void Concat(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::string s(Text(argv[0]));
  s += Text(argv[1]);
  ResultText(ctx, s);
}

void CStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  auto type = static_cast<JetType>(sqlite3_value_int(argv[1]));
  Guarded(ctx, [&] { ResultText(ctx, Conv(ctx).ToText(SqlValue::FromSqlite(argv[0]), type)); });
}

void CDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    Result(ctx, Conv(ctx).ToColumn(SqlValue::FromSqlite(argv[0]), JetType::DateTime, 0));
  });
}

void Cast(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto type = static_cast<JetType>(sqlite3_value_int(argv[1]));
  int size = sqlite3_value_int(argv[2]);
  Guarded(ctx, [&] { Result(ctx, Conv(ctx).ToColumn(SqlValue::FromSqlite(argv[0]), type, size)); });
}

platform::ComError DivisionByZero() { return error::Make(error::kUnspecified, "Division by zero"); }

void Div(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    double a = Number(ctx, argv[0]), b = Number(ctx, argv[1]);
    if (b == 0) throw DivisionByZero();
    const double r = a / b;
    if (!std::isfinite(r)) throw error::Overflow();
    sqlite3_result_double(ctx, r);
  });
}

// The result of SQLite's arithmetic or of Sum and Avg, which overflow into infinity (and then
// NaN) where Jet raises Overflow.
void Finite(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(argv[0])))
    return RaiseJet(ctx, error::Overflow());
  sqlite3_result_value(ctx, argv[0]);
}

// Integer division and Mod round their operands to whole numbers first, as Jet does.
void IntDivMod(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool mod) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    double a = std::nearbyint(Number(ctx, argv[0])), b = std::nearbyint(Number(ctx, argv[1]));
    if (std::fabs(a) > 9e18 || std::fabs(b) > 9e18) throw error::Overflow();
    auto x = static_cast<int64_t>(a), y = static_cast<int64_t>(b);
    if (y == 0) throw DivisionByZero();
    if (x == INT64_MIN && y == -1) throw error::Overflow();
    sqlite3_result_int64(ctx, mod ? x % y : x / y);
  });
}
void IDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv) { IntDivMod(ctx, argc, argv, false); }
void Mod(sqlite3_context* ctx, int argc, sqlite3_value** argv) { IntDivMod(ctx, argc, argv, true); }

void Pow(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    double r = std::pow(Number(ctx, argv[0]), Number(ctx, argv[1]));
    if (std::isnan(r)) throw error::Make(error::kUnspecified, "Invalid procedure call");
    if (std::isinf(r)) throw error::Overflow();
    sqlite3_result_double(ctx, r);
  });
}

// Byte offset of the n-th code point (0-based), or the size.
size_t Offset(std::string_view s, int64_t n) {
  size_t i = 0;
  for (int64_t k = 0; k < n && i < s.size(); ++k) text::NextCodePoint(s, i);
  return i;
}

int64_t Count(sqlite3_context* ctx, sqlite3_value* v) {
  double d = std::nearbyint(Number(ctx, v));
  if (d < 0) throw error::Make(error::kUnspecified, "Invalid procedure call");
  return d > 1e9 ? 1000000000 : static_cast<int64_t>(d);
}

void Left(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    std::string_view s = Text(argv[0]);
    ResultText(ctx, std::string(s.substr(0, Offset(s, Count(ctx, argv[1])))));
  });
}

void Right(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    std::string_view s = Text(argv[0]);
    int64_t len = static_cast<int64_t>(text::Length(s));
    int64_t n = Count(ctx, argv[1]);
    ResultText(ctx, std::string(s.substr(Offset(s, n >= len ? 0 : len - n))));
  });
}

void Mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    std::string_view s = Text(argv[0]);
    double startD = std::nearbyint(Number(ctx, argv[1]));
    if (startD < 1) throw error::Make(error::kUnspecified, "Invalid procedure call");
    int64_t start = startD > 1e9 ? 1000000000 : static_cast<int64_t>(startD);
    size_t b = Offset(s, start - 1);
    size_t e = s.size();
    if (argc == 3) {
      std::string_view rest = s.substr(b);
      e = b + Offset(rest, Count(ctx, argv[2]));
    }
    ResultText(ctx, std::string(s.substr(b, e - b)));
  });
}

void UCase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  ResultText(ctx, text::Upper(Text(argv[0])));
}

void LCase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  ResultText(ctx, text::Lower(Text(argv[0])));
}

void IntFix(sqlite3_context* ctx, sqlite3_value** argv, bool fix) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
  Guarded(ctx, [&] {
    double d = Number(ctx, argv[0]);
    sqlite3_result_double(ctx, fix ? std::trunc(d) : std::floor(d));
  });
}
void Int(sqlite3_context* ctx, int, sqlite3_value** argv) { IntFix(ctx, argv, false); }
void Fix(sqlite3_context* ctx, int, sqlite3_value** argv) { IntFix(ctx, argv, true); }

void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    double d = Number(ctx, argv[0]);
    double places = std::nearbyint(Number(ctx, argv[1]));
    if (places < 0 || places > 15) throw error::Make(error::kUnspecified, "Invalid procedure call");
    const double scale = std::pow(10.0, places);
    const double scaled = d * scale;
    // A value with no digits left below the places asked for stays as it is (scaling it could
    // leave the Double's range).
    constexpr double kWhole = 9007199254740992.0;  // 2^53: every Double from here on is whole
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kWhole) return sqlite3_result_double(ctx, d);
    sqlite3_result_double(ctx, std::nearbyint(scaled) / scale);  // half to even, as Jet
  });
}

// Currency arithmetic on ten-thousandths in 64 bits, as Jet's Currency: exact, and Overflow
// beyond the range.
int64_t CurrencyArg(sqlite3_value* v) { return CurrencyScaled(SqlValue::FromSqlite(v)); }

int64_t CurrencyResult(__int128 v) {
  if (v > INT64_MAX || v < INT64_MIN) throw error::Overflow();
  return static_cast<int64_t>(v);
}

// `v` divided by `unit`, rounded as `how` says: 'e' half to even, 'f' down, 't' toward zero.
__int128 DivideRounded(__int128 v, __int128 unit, char how) {
  __int128 q = v / unit, r = v % unit;
  if (r == 0 || how == 't') return q;
  if (how == 'f') return r < 0 ? q - 1 : q;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > unit || (twice == unit && q % 2 != 0)) q += r < 0 ? -1 : 1;
  return q;
}

void CurrencyBinary(sqlite3_context* ctx, int argc, sqlite3_value** argv, char op) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    const __int128 a = CurrencyArg(argv[0]), b = CurrencyArg(argv[1]);
    const __int128 r = op == '+' ? a + b : op == '-' ? a - b : DivideRounded(a * b, 10000, 'e');
    sqlite3_result_int64(ctx, CurrencyResult(r));
  });
}
void CurrencyAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) { CurrencyBinary(ctx, argc, argv, '+'); }
void CurrencySub(sqlite3_context* ctx, int argc, sqlite3_value** argv) { CurrencyBinary(ctx, argc, argv, '-'); }
void CurrencyMul(sqlite3_context* ctx, int argc, sqlite3_value** argv) { CurrencyBinary(ctx, argc, argv, '*'); }

// Abs, Int, Fix and Round of a Currency, which stay Currency.
void CurrencyFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    const std::string_view fn = Text(argv[0]);
    const __int128 a = CurrencyArg(argv[1]);
    __int128 r = a;
    if (fn == "ABS") {
      r = a < 0 ? -a : a;
    } else if (fn == "INT" || fn == "FIX") {
      r = DivideRounded(a, 10000, fn == "INT" ? 'f' : 't') * 10000;
    } else {
      const double places = std::nearbyint(Number(ctx, argv[2]));
      if (places < 0 || places > 15) throw error::Make(error::kUnspecified, "Invalid procedure call");
      if (places < 4) {
        __int128 unit = 1;
        for (int i = static_cast<int>(places); i < 4; ++i) unit *= 10;
        r = DivideRounded(a, unit, 'e') * unit;
      }
    }
    sqlite3_result_int64(ctx, CurrencyResult(r));
  });
}

// Sum and Avg of Currency values: exact in 128 bits, Overflow when the result leaves the range.
// SQLite's aggregate memory is aligned for 8 bytes only: the 128-bit sum is copied in and out.
struct CurrencySumState {
  unsigned char sum[sizeof(__int128)];
  int64_t count;
  bool failed;
  __int128 Sum() const {
    __int128 v;
    std::memcpy(&v, sum, sizeof v);
    return v;
  }
  void SetSum(__int128 v) { std::memcpy(sum, &v, sizeof v); }
};

void CurrencySumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* st = static_cast<CurrencySumState*>(sqlite3_aggregate_context(ctx, sizeof(CurrencySumState)));
  if (!st || st->failed || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  try {
    st->SetSum(st->Sum() + CurrencyArg(argv[0]));
    ++st->count;
  } catch (const platform::ComError& e) {
    st->failed = true;
    RaiseJet(ctx, e);
  }
}

void CurrencySumFinal(sqlite3_context* ctx, bool average) {
  auto* st = static_cast<CurrencySumState*>(sqlite3_aggregate_context(ctx, 0));
  if (!st || st->count == 0) return sqlite3_result_null(ctx);
  if (st->failed) return RaiseJet(ctx, error::Overflow());
  Guarded(ctx, [&] {
    sqlite3_result_int64(ctx, CurrencyResult(average ? DivideRounded(st->Sum(), st->count, 'e') : st->Sum()));
  });
}
void CurrencySum(sqlite3_context* ctx) { CurrencySumFinal(ctx, false); }
void CurrencyAvg(sqlite3_context* ctx) { CurrencySumFinal(ctx, true); }

void DatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    std::string_view part = Text(argv[0]);
    double d = Conv(ctx).ToColumn(SqlValue::FromSqlite(argv[1]), JetType::DateTime, 0).real;
    namespace ole = platform::ole;
    int r = 0;
    if (part == "YEAR") r = ole::Year(d);
    else if (part == "MONTH") r = ole::Month(d);
    else if (part == "DAY") r = ole::Day(d);
    else if (part == "HOUR") r = ole::Hour(d);
    else if (part == "MINUTE") r = ole::Minute(d);
    else if (part == "SECOND") r = ole::Second(d);
    else r = ole::Weekday(d);
    sqlite3_result_int(ctx, r);
  });
}

void DateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  Guarded(ctx, [&] {
    auto part = [&](int i) {
      double v = std::nearbyint(Number(ctx, argv[i]));
      if (std::fabs(v) > 1e6) throw error::Overflow();
      return static_cast<int>(v);
    };
    sqlite3_result_double(ctx, platform::ole::DateSerial(part(0), part(1), part(2)));
  });
}

void Clock(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::string_view which = Text(argv[0]);
  Guarded(ctx, [&] {
    double v = which == "NOW" ? platform::vb::Now()
               : which == "DATE" ? platform::vb::Date()
                                 : platform::vb::Time();
    sqlite3_result_double(ctx, v);
  });
}

// First and Last: the value of the first or last row of the group.
struct FirstLastState {
  bool set = false;
  SqlValue value;
};

void FirstStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* st = static_cast<FirstLastState**>(sqlite3_aggregate_context(ctx, sizeof(FirstLastState*)));
  if (!st) return;
  if (!*st) *st = new FirstLastState;
  if (!(*st)->set) {
    (*st)->value = SqlValue::FromSqlite(argv[0]);
    (*st)->set = true;
  }
}

void LastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* st = static_cast<FirstLastState**>(sqlite3_aggregate_context(ctx, sizeof(FirstLastState*)));
  if (!st) return;
  if (!*st) *st = new FirstLastState;
  (*st)->value = SqlValue::FromSqlite(argv[0]);
  (*st)->set = true;
}

void FirstLastFinal(sqlite3_context* ctx) {
  auto* st = static_cast<FirstLastState**>(sqlite3_aggregate_context(ctx, 0));
  if (!st || !*st) return sqlite3_result_null(ctx);
  Result(ctx, (*st)->value);
  delete *st;
  *st = nullptr;
}

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);

}  // namespace

void RegisterJetFunctions(sqlite3* db, ValueConverter* conv) {
  sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, JetTextCollation);
  struct Def {
    const char* name;
    int args;
    ScalarFn fn;
    bool deterministic;
  };
  const Def defs[] = {
      {"jet_like", 2, Like, true},         {"jet_concat", 2, Concat, true},
      {"jet_cstr", 2, CStr, true},         {"jet_cdate", 1, CDate, true},
      {"jet_cast", 3, Cast, true},         {"jet_div", 2, Div, true},
      {"jet_idiv", 2, IDiv, true},         {"jet_mod", 2, Mod, true},
      {"jet_pow", 2, Pow, true},           {"jet_left", 2, Left, true},
      {"jet_right", 2, Right, true},       {"jet_mid", 2, Mid, true},
      {"jet_mid", 3, Mid, true},           {"jet_ucase", 1, UCase, true},
      {"jet_lcase", 1, LCase, true},       {"jet_int", 1, Int, true},
      {"jet_fix", 1, Fix, true},           {"jet_round", 2, Round, true},
      {"jet_datepart", 2, DatePart, true}, {"jet_dateserial", 3, DateSerial, true},
      {"jet_clock", 1, Clock, false},      {"jet_finite", 1, Finite, true},
      {"jet_cur_add", 2, CurrencyAdd, true}, {"jet_cur_sub", 2, CurrencySub, true},
      {"jet_cur_mul", 2, CurrencyMul, true}, {"jet_cur_fn", 2, CurrencyFunction, true},
      {"jet_cur_fn", 3, CurrencyFunction, true},
  };
  for (const auto& d : defs) {
    int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, d.name, d.args, flags, conv, d.fn, nullptr, nullptr, nullptr);
  }
  sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, conv, nullptr, FirstStep,
                             FirstLastFinal, nullptr);
  sqlite3_create_function_v2(db, "jet_cur_sum", 1, SQLITE_UTF8, conv, nullptr, CurrencySumStep,
                             CurrencySum, nullptr);
  sqlite3_create_function_v2(db, "jet_cur_avg", 1, SQLITE_UTF8, conv, nullptr, CurrencySumStep,
                             CurrencyAvg, nullptr);
  sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, conv, nullptr, LastStep,
                             FirstLastFinal, nullptr);
}

std::optional<platform::ComError> ErrorFromFunctionMessage(const std::string& message) {
  if (message.rfind(kErrorTag, 0) != 0) return std::nullopt;
  size_t bar = message.find('|', kErrorTag.size());
  if (bar == std::string::npos) return std::nullopt;
  int32_t number = static_cast<int32_t>(std::strtol(message.c_str() + kErrorTag.size(), nullptr, 10));
  return error::Make(number, message.substr(bar + 1));
}

}  // namespace sim::jet
