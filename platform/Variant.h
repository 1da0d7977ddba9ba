// VB's Variant: the value type of user properties, cells, recordset fields and settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace platform {

// Base of every late-bound platform object that a Variant can hold (a COM IDispatch).
class IDispatch {
 public:
  virtual ~IDispatch() = default;
};
using ObjectRef = std::shared_ptr<IDispatch>;

// VarType codes as VB's VarType() returns them.
enum class VarType : uint16_t {
  Empty = 0, Null = 1, Integer = 2, Long = 3, Single = 4, Double = 5, Currency = 6,
  Date = 7, String = 8, Object = 9, Error = 10, Boolean = 11, Byte = 17
};

// Currency: a 64-bit integer scaled by 10,000, as VB keeps it.
struct Currency {
  int64_t scaled = 0;
  static Currency FromDouble(double v);  // rounds half to even at the 4th decimal
  double ToDouble() const { return static_cast<double>(scaled) / 10000.0; }
  friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
};

// A date as VB keeps it: an OLE automation date (days since 30 December 1899).
struct DateValue {
  double ole = 0;
  friend bool operator==(DateValue a, DateValue b) { return a.ole == b.ole; }
};

struct NullValue {
  friend bool operator==(NullValue, NullValue) { return true; }
};

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool v) : v_(v) {}
  Variant(int16_t v) : v_(v) {}
  Variant(int32_t v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(Currency v) : v_(v) {}
  Variant(DateValue v) : v_(v) {}
  Variant(NullValue v) : v_(v) {}
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(ObjectRef v) : v_(std::move(v)) {}
  Variant(uint8_t v) : v_(v) {}

  static Variant Null() { return Variant(NullValue{}); }
  static Variant Date(double ole) { return Variant(DateValue{ole}); }

  VarType Type() const;
  bool IsEmpty() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsNull() const { return std::holds_alternative<NullValue>(v_); }
  bool IsObject() const { return std::holds_alternative<ObjectRef>(v_); }
  bool IsString() const { return std::holds_alternative<std::string>(v_); }
  // VB's IsNumeric: numbers, Booleans, Empty, and texts that convert to a number.
  bool IsNumeric() const;
  // VB's IsDate: dates, and texts that convert to a date in the regional format.
  bool IsDate() const;

  // VB conversions. Texts are read and written in the user's regional format.
  // Null raises 94 (Invalid use of Null), a text that does not convert 13 (Type mismatch),
  // a value out of range 6 (Overflow). Integer conversions round half to even.
  std::string CStr() const;
  bool CBool() const;
  uint8_t CByte() const;
  int16_t CInt() const;
  int32_t CLng() const;
  double CDbl() const;
  Currency CCur() const;
  double CDate() const;  // the OLE date
  ObjectRef Object() const;  // 91 when not an object (Nothing gives nullptr)

  // Raw access to the held alternative (for implementations that store typed values).
  using Storage = std::variant<std::monostate, NullValue, bool, uint8_t, int16_t, int32_t, double,
                               Currency, DateValue, std::string, ObjectRef>;
  const Storage& Raw() const { return v_; }

  // VB's "=" between two variants: numbers compare numerically, texts binary
  // (Option Compare Binary); a number against a numeric text compares as numbers.
  // Null on either side gives false here (VB would give Null).
  friend bool operator==(const Variant& a, const Variant& b);
  friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

 private:
  Storage v_;
};

}  // namespace platform
