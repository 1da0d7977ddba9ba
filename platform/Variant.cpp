#include "platform/Variant.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/ComError.h"
#include "platform/OleDate.h"
#include "platform/Regional.h"
#include "platform/Vb.h"
#include "platform/VbFormat.h"
#include "platform/VbParse.h"

namespace platform {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

[[noreturn]] void Raise(int32_t number) { throw ComError::Vb(number); }

// Objects convert to nothing else: Nothing raises 91, an object 13.
[[noreturn]] void RaiseForObject(const ObjectRef& o) {
  Raise(o ? errnum::TypeMismatch : errnum::ObjectNotSet);
}

// Rounds half to even, as VB's integer conversions do: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double RoundHalfEven(double x) {
  const double lower = std::floor(x);
  const double diff = x - lower;
  if (diff > 0.5) return lower + 1;
  if (diff < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// A plain whole number ("42", "-7") reads the same in every region, which spares reading the
// regional settings from the registry for the most common numeric texts.
std::optional<double> PlainInteger(const std::string& text) {
  const size_t digitsFrom = !text.empty() && text[0] == '-' ? 1 : 0;
  const size_t count = text.size() - digitsFrom;
  if (count == 0 || count > 15) return std::nullopt;
  int64_t v = 0;
  for (size_t i = digitsFrom; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return static_cast<double>(digitsFrom ? -v : v) + 0.0;
}

// A numeric text as a number; 13 when it is not one, 6 when it is too large for a Double.
double TextToDouble(const std::string& text) {
  if (auto plain = PlainInteger(text)) return *plain;
  auto n = vb::ParseNumber(text, CurrentRegionalSettings());
  if (!n) Raise(errnum::TypeMismatch);
  const double v = n->Value();
  if (std::isinf(v)) Raise(errnum::Overflow);
  return v;
}

// The Double value of anything that converts to a number.
double ToDouble(const Variant::Storage& v) {
  return std::visit(Overloaded{
                        [](std::monostate) { return 0.0; },
                        [](NullValue) -> double { Raise(errnum::InvalidUseOfNull); },
                        [](bool b) { return b ? -1.0 : 0.0; },  // True is -1
                        [](uint8_t x) { return static_cast<double>(x); },
                        [](int16_t x) { return static_cast<double>(x); },
                        [](int32_t x) { return static_cast<double>(x); },
                        [](double x) { return x; },
                        [](Currency c) { return c.ToDouble(); },
                        [](DateValue d) { return d.ole; },
                        [](const std::string& s) { return TextToDouble(s); },
                        [](const ObjectRef& o) -> double { RaiseForObject(o); },
                    },
                    v);
}

template <class T>
T ToInteger(const Variant::Storage& v, double lo, double hi) {
  const double r = RoundHalfEven(ToDouble(v));
  if (!(r >= lo && r <= hi)) Raise(errnum::Overflow);
  return static_cast<T>(r);
}

bool IsTrueText(const std::string& s) { return vb::EqualsText(s, "True"); }
bool IsFalseText(const std::string& s) { return vb::EqualsText(s, "False"); }

enum class Kind { Empty, Null, Number, Date, String, Object };
Kind KindOf(const Variant::Storage& v) {
  switch (v.index()) {
    case 0: return Kind::Empty;
    case 1: return Kind::Null;
    case 8: return Kind::Date;
    case 9: return Kind::String;
    case 10: return Kind::Object;
    default: return Kind::Number;  // Boolean, Byte, Integer, Long, Double, Currency
  }
}

// A text compared with a number: numerically when the text is numeric ("1,5" = 1.5 under
// German settings); a Boolean also equals "True"/"False".
bool TextEqualsNumber(const std::string& text, const Variant::Storage& number) {
  const double n = ToDouble(number);
  if (auto parsed = vb::ParseNumber(text, CurrentRegionalSettings())) return parsed->Value() == n;
  if (std::holds_alternative<bool>(number)) return n != 0 ? IsTrueText(text) : IsFalseText(text);
  return false;
}

}  // namespace

Currency Currency::FromDouble(double v) {
  // As VB: the Double times 10,000, rounded half to even, while that product keeps every unit.
  const double scaled = v * 10000.0;
  if (std::fabs(scaled) < 0x1p53) return Currency{static_cast<int64_t>(RoundHalfEven(scaled))};
  // Beyond, the whole part and the fraction scaled apart: a Double's whole part is exact, and
  // the product of all of it by 10,000 would not be (922337203685477 would give ...476.9664).
  constexpr double kLimit = 922337203685478.0;
  if (!(std::fabs(v) < kLimit)) Raise(errnum::Overflow);
  const double whole = std::trunc(v);
  const auto fraction = static_cast<int64_t>(RoundHalfEven((v - whole) * 10000.0));
  const auto wholeScaled = static_cast<int64_t>(whole) * 10000;
  // Only the fraction of the largest whole amounts can pass the 64-bit range.
  if (wholeScaled > 0 ? fraction > INT64_MAX - wholeScaled : fraction < INT64_MIN - wholeScaled) Raise(errnum::Overflow);
  return Currency{wholeScaled + fraction};
}

VarType Variant::Type() const {
  static constexpr VarType kTypes[] = {VarType::Empty,  VarType::Null,     VarType::Boolean,
                                       VarType::Byte,   VarType::Integer,  VarType::Long,
                                       VarType::Double, VarType::Currency, VarType::Date,
                                       VarType::String, VarType::Object};
  return kTypes[v_.index()];
}

bool Variant::IsNumeric() const {
  switch (KindOf(v_)) {
    case Kind::Empty:
    case Kind::Number: return true;
    case Kind::String: return vb::ParseNumber(std::get<std::string>(v_), CurrentRegionalSettings()).has_value();
    default: return false;  // Null, objects and even dates are not numeric to VB
  }
}

bool Variant::IsDate() const {
  switch (KindOf(v_)) {
    case Kind::Date: return true;
    case Kind::String: return vb::ParseDate(std::get<std::string>(v_), CurrentRegionalSettings()).has_value();
    default: return false;  // numbers are not dates to IsDate, although CDate takes them
  }
}

std::string Variant::CStr() const {
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [](NullValue) -> std::string { Raise(errnum::InvalidUseOfNull); },
                        [](bool b) { return std::string(b ? "True" : "False"); },
                        [](uint8_t x) { return std::to_string(x); },
                        [](int16_t x) { return std::to_string(x); },
                        [](int32_t x) { return std::to_string(x); },
                        [](double x) {
                          // Without decimals the text is the same in every region.
                          std::string text = vb::NumberText(x, RegionalSettings{});
                          if (text.find('.') == std::string::npos) return text;
                          return vb::NumberText(x, CurrentRegionalSettings());
                        },
                        [](Currency c) { return vb::CurrencyText(c, CurrentRegionalSettings()); },
                        [](DateValue d) { return vb::GeneralDate(d.ole, CurrentRegionalSettings()); },
                        [](const std::string& s) { return s; },
                        [](const ObjectRef& o) -> std::string { RaiseForObject(o); },
                    },
                    v_);
}

bool Variant::CBool() const {
  if (const auto* s = std::get_if<std::string>(&v_)) {
    // "True"/"False" in any case, or a number (nonzero is True).
    if (IsTrueText(*s)) return true;
    if (IsFalseText(*s)) return false;
    return TextToDouble(*s) != 0;
  }
  if (const auto* b = std::get_if<bool>(&v_)) return *b;
  if (const auto* c = std::get_if<Currency>(&v_)) return c->scaled != 0;
  return ToDouble(v_) != 0;
}

uint8_t Variant::CByte() const { return ToInteger<uint8_t>(v_, 0, 255); }
int16_t Variant::CInt() const { return ToInteger<int16_t>(v_, -32768, 32767); }
int32_t Variant::CLng() const { return ToInteger<int32_t>(v_, -2147483648.0, 2147483647.0); }
double Variant::CDbl() const { return ToDouble(v_); }

Currency Variant::CCur() const {
  if (const auto* c = std::get_if<Currency>(&v_)) return *c;
  if (const auto* s = std::get_if<std::string>(&v_)) {
    // Read from the decimal digits, so "0.00005" rounds as a decimal half.
    auto n = vb::ParseNumber(*s, CurrentRegionalSettings());
    if (!n) Raise(errnum::TypeMismatch);
    auto c = n->ToCurrency();
    if (!c) Raise(errnum::Overflow);
    return *c;
  }
  return Currency::FromDouble(ToDouble(v_));
}

double Variant::CDate() const {
  if (const auto* s = std::get_if<std::string>(&v_)) {
    auto d = vb::ParseDate(*s, CurrentRegionalSettings());
    if (!d) Raise(errnum::TypeMismatch);
    return *d;
  }
  const double d = ToDouble(v_);
  if (!ole::IsValid(d)) Raise(errnum::Overflow);
  return d;
}

ObjectRef Variant::Object() const {
  if (const auto* o = std::get_if<ObjectRef>(&v_)) return *o;
  Raise(errnum::ObjectNotSet);
}

bool operator==(const Variant& a, const Variant& b) {
  const Variant::Storage& x = a.Raw();
  const Variant::Storage& y = b.Raw();
  const Kind kx = KindOf(x), ky = KindOf(y);
  if (kx == Kind::Null || ky == Kind::Null) return false;
  if (kx == Kind::Object || ky == Kind::Object) {
    return kx == ky && std::get<ObjectRef>(x) == std::get<ObjectRef>(y);
  }
  if (kx == Kind::String && ky == Kind::String) return std::get<std::string>(x) == std::get<std::string>(y);
  if (kx == Kind::String || ky == Kind::String) {
    const std::string& text = std::get<std::string>(kx == Kind::String ? x : y);
    const Variant::Storage& other = kx == Kind::String ? y : x;
    switch (KindOf(other)) {
      case Kind::Empty: return text.empty();  // Empty is "" against a text
      case Kind::Date: {
        const double d = std::get<DateValue>(other).ole;
        if (auto parsed = vb::ParseDate(text, CurrentRegionalSettings())) return *parsed == d;
        return TextEqualsNumber(text, other);
      }
      default: return TextEqualsNumber(text, other);
    }
  }
  // Numbers, Booleans, dates and Empty (as 0) compare as numbers.
  if (const auto* cx = std::get_if<Currency>(&x))
    if (const auto* cy = std::get_if<Currency>(&y)) return *cx == *cy;
  return ToDouble(x) == ToDouble(y);
}

}  // namespace platform
