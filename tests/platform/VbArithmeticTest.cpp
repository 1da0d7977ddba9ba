// VB's arithmetic on Doubles and the ranges of Double and Currency: what VB computes, and
// where it raises Overflow (6) or Division by zero (11) instead of giving an infinite or NaN
// value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Vb.h"
#include "tests/platform/Regions.h"

using namespace platform;
using platformtest::ErrorOf;

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  const char* what;
  double (*op)(double, double);
  double a, b;
  double result;  // when error is 0
  int32_t error;
};

TEST(VbArithmeticTest, ResultsBeyondADoubleRaiseOverflowAndDivisionByZeroRaisesItsOwnError) {
  const Case cases[] = {
      {"sum", vb::Add, 1.5, 2.25, 3.75, 0},
      {"difference", vb::Sub, 1.5, 2.25, -0.75, 0},
      {"product", vb::Mul, 60, 40, 2400, 0},
      {"quotient", vb::Div, 90 * 40.0, 60, 60, 0},
      {"a tenth stays the machine's", vb::Mul, 0.1, 3, 0.1 * 3, 0},
      {"largest product", vb::Mul, kMax, 1, kMax, 0},
      {"too small a result is 0", vb::Mul, 1e-300, 1e-300, 0, 0},
      {"0 divided by a number", vb::Div, 0, 5, 0, 0},
      {"product beyond the range", vb::Mul, 1e308, 10, 0, errnum::Overflow},
      {"negative product beyond the range", vb::Mul, -1e308, 60, 0, errnum::Overflow},
      {"sum beyond the range", vb::Add, kMax, kMax, 0, errnum::Overflow},
      {"difference beyond the range", vb::Sub, -kMax, kMax, 0, errnum::Overflow},
      {"quotient beyond the range", vb::Div, 1e308, 1e-10, 0, errnum::Overflow},
      {"number divided by 0", vb::Div, 5, 0, 0, errnum::DivisionByZero},
      {"0 divided by 0", vb::Div, 0, 0, 0, errnum::Overflow},
      {"infinite operand", vb::Mul, kInf, 0, 0, errnum::Overflow},
      {"infinite operand in a sum", vb::Add, 1, -kInf, 0, errnum::Overflow},
      {"NaN operand", vb::Add, kNaN, 1, 0, errnum::Overflow},
      {"NaN divided by 0", vb::Div, kNaN, 0, 0, errnum::Overflow},
  };
  for (const Case& c : cases) {
    if (c.error) {
      EXPECT_EQ(ErrorOf([&] { c.op(c.a, c.b); }), c.error) << c.what;
    } else {
      EXPECT_EQ(c.op(c.a, c.b), c.result) << c.what;
    }
  }
}

// A value that leaves Currency's range (about +-922337203685477.58) raises Overflow, whatever
// it comes from.
TEST(VbArithmeticTest, ValuesBeyondCurrencyRaiseOverflow) {
  struct CurrencyCase {
    const char* what;
    Variant value;
    int64_t scaled;  // when error is 0
    int32_t error;
  };
  const CurrencyCase cases[] = {
      {"largest text", Variant("922337203685477.5807"), INT64_MAX, 0},
      {"smallest text", Variant("-922337203685477.5808"), INT64_MIN, 0},
      {"a product within the range", Variant(vb::Mul(1e10, 9e4)), 9000000000000000000, 0},
      {"text beyond the range", Variant("922337203685477.5808"), 0, errnum::Overflow},
      {"a product beyond the range", Variant(vb::Mul(1e10, 1e5)), 0, errnum::Overflow},
      {"a large Double", Variant(1e300), 0, errnum::Overflow},
      {"an infinite Double", Variant(kInf), 0, errnum::Overflow},
      {"a NaN Double", Variant(kNaN), 0, errnum::Overflow},
  };
  for (const CurrencyCase& c : cases) {
    if (c.error) {
      EXPECT_EQ(ErrorOf([&] { c.value.CCur(); }), c.error) << c.what;
    } else {
      EXPECT_EQ(c.value.CCur().scaled, c.scaled) << c.what;
    }
  }
}

}  // namespace
