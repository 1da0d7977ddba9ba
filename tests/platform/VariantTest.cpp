// VB's Variant conversions, in the sandbox's regional settings.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Variant.h"
#include "tests/platform/Regions.h"

using namespace platform;
using namespace platformtest;

namespace {

class VariantTest : public RegionalTest {};

// A text and the number or date it reads as.
struct TextValue {
  const char* text;
  double value;
  const char* why;
};

TEST_F(VariantTest, CDblReadsUsNumbers) {
  const TextValue cases[] = {
      {"1,234.5", 1234.5, "thousands separator"},
      {"  -12.5  ", -12.5, "blanks around and a sign"},
      {"+3", 3, "plus sign"},
      {".5", 0.5, "no integer digits"},
      {"1e3", 1000, "exponent"},
      {"1.5D2", 150, "the old D exponent"},
      {"(5)", -5, "parentheses mean negative"},
      {"5-", -5, "a trailing minus"},
      {"$1,000.25", 1000.25, "the currency symbol"},
      {"1,2,3", 123, "VB does not check where thousands separators stand"},
      {"&HFF", 255, "hexadecimal"},
      {"&HFFFF", -1, "four hex digits are a 16-bit number"},
      {"&O17", 15, "octal"},
      {"007", 7, "leading zeros"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Variant(c.text).CDbl(), c.value) << c.text << ": " << c.why;
}

TEST_F(VariantTest, CDblRejectsTextsThatAreNotNumbers) {
  for (const char* text : {"", "   ", "abc", "1.2.3", "1 2", "1e", "--1", "True", "12abc", "5/3/2010", "1.5,0"})
    EXPECT_EQ(ErrorOf([&] { Variant(text).CDbl(); }), errnum::TypeMismatch) << '"' << text << '"';
  EXPECT_EQ(ErrorOf([] { Variant("1e400").CDbl(); }), errnum::Overflow);
}

TEST_F(VariantTest, CDblReadsGermanNumbers) {
  Use(German());
  EXPECT_DOUBLE_EQ(Variant("1.234,5").CDbl(), 1234.5);
  EXPECT_DOUBLE_EQ(Variant("1,5").CDbl(), 1.5);
  EXPECT_DOUBLE_EQ(Variant("-0,25").CDbl(), -0.25);
  // The point is the thousands separator here, so "1.5" is fifteen, as in VB.
  EXPECT_DOUBLE_EQ(Variant("1.5").CDbl(), 15);
  EXPECT_EQ(ErrorOf([] { Variant("1,234.5").CDbl(); }), errnum::TypeMismatch);
}

struct NumberText {
  double value;
  const char* us;
  const char* german;
};

TEST_F(VariantTest, CStrWritesDoublesLikeVb) {
  const NumberText cases[] = {
      {1.5, "1.5", "1,5"},
      {-2.5, "-2.5", "-2,5"},
      {100, "100", "100"},
      {1234.5, "1234.5", "1234,5"},  // never grouped
      {0.1 + 0.2, "0.3", "0,3"},     // 15 significant digits hide the binary error
      {1.0 / 3, "0.333333333333333", "0,333333333333333"},
      {2.0 / 3, "0.666666666666667", "0,666666666666667"},
      {123456789012345, "123456789012345", "123456789012345"},
      {1e15, "1E+15", "1E+15"},  // from 15 digits on, VB writes an exponent
      {1e16, "1E+16", "1E+16"},
      {1234567890123456789.0, "1.23456789012346E+18", "1,23456789012346E+18"},
      {0.0001, "0.0001", "0,0001"},
      {0.00001, "1E-05", "1E-05"},
      {-1.5e-7, "-1.5E-07", "-1,5E-07"},
      {-0.0, "0", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Variant(c.value).CStr(), c.us);
  Use(German());
  for (const auto& c : cases) EXPECT_EQ(Variant(c.value).CStr(), c.german);
}

TEST_F(VariantTest, TextAndNumberRoundTripInEachRegion) {
  for (const auto& rs : {RegionalSettings{}, German()}) {
    Use(rs);
    for (double v : {0.1, 1234.5678, -98765.4321, 1e-3, 3.14159265358979})
      EXPECT_DOUBLE_EQ(Variant(Variant(v).CStr()).CDbl(), v) << rs.sDecimal;
  }
}

struct Rounding {
  double value;
  int32_t expected;  // or an error number below
  int32_t error;
};

TEST_F(VariantTest, CIntRoundsHalfToEvenAndOverflowsAt16Bits) {
  const Rounding cases[] = {
      {2.5, 2, 0}, {3.5, 4, 0}, {-2.5, -2, 0}, {-3.5, -4, 0}, {0.5, 0, 0}, {1.5, 2, 0},
      {2.4999, 2, 0}, {2.5001, 3, 0}, {32767.4, 32767, 0}, {-32768.5, -32768, 0},
      {32767.5, 0, errnum::Overflow},  // rounds to 32768
      {-32768.6, 0, errnum::Overflow}, {1e10, 0, errnum::Overflow},
  };
  for (const auto& c : cases) {
    if (c.error) EXPECT_EQ(ErrorOf([&] { Variant(c.value).CInt(); }), c.error) << c.value;
    else EXPECT_EQ(Variant(c.value).CInt(), c.expected) << c.value;
  }
  EXPECT_EQ(Variant("2.5").CInt(), 2);
  EXPECT_EQ(Variant(" 41 ").CInt(), 41);
  EXPECT_EQ(ErrorOf([] { Variant("40000").CInt(); }), errnum::Overflow);
  EXPECT_EQ(ErrorOf([] { Variant("abc").CInt(); }), errnum::TypeMismatch);
}

TEST_F(VariantTest, CLngAndCByteRanges) {
  EXPECT_EQ(Variant(2147483646.5).CLng(), 2147483646);
  EXPECT_EQ(Variant(-2147483648.5).CLng(), -2147483647 - 1);
  EXPECT_EQ(Variant(int16_t{-7}).CLng(), -7);
  EXPECT_EQ(ErrorOf([] { Variant(2147483647.5).CLng(); }), errnum::Overflow);
  EXPECT_EQ(ErrorOf([] { Variant("3000000000").CLng(); }), errnum::Overflow);
  EXPECT_EQ(Variant(254.5).CByte(), 254);
  EXPECT_EQ(Variant(-0.5).CByte(), 0);
  EXPECT_EQ(ErrorOf([] { Variant(255.5).CByte(); }), errnum::Overflow);
  EXPECT_EQ(ErrorOf([] { Variant(-1).CByte(); }), errnum::Overflow);
}

TEST_F(VariantTest, BooleansAreTrueFalseTextsAndMinusOne) {
  EXPECT_EQ(Variant(true).CStr(), "True");
  EXPECT_EQ(Variant(false).CStr(), "False");
  EXPECT_EQ(Variant(true).CDbl(), -1);  // True is -1 in VB
  EXPECT_EQ(Variant(true).CInt(), -1);
  EXPECT_EQ(Variant(true).CDate(), -1);
  struct {
    const char* text;
    bool value;
  } texts[] = {{"True", true}, {"true", true}, {"TRUE", true}, {"False", false}, {"fAlSe", false},
               {"0", false}, {"-2.5", true}, {"1", true}, {"0.0", false}};
  for (const auto& t : texts) EXPECT_EQ(Variant(t.text).CBool(), t.value) << t.text;
  for (const char* bad : {"yes", "", " true", "T"})
    EXPECT_EQ(ErrorOf([&] { Variant(bad).CBool(); }), errnum::TypeMismatch) << bad;
  EXPECT_FALSE(Variant(0.0).CBool());
  EXPECT_TRUE(Variant(0.001).CBool());
  EXPECT_TRUE(Variant::Date(1).CBool());
  EXPECT_TRUE(Variant(Currency{1}).CBool());
  Use(German());
  EXPECT_TRUE(Variant("0,5").CBool());
}

TEST_F(VariantTest, NullRaisesAndEmptyIsNothing) {
  const Variant null = Variant::Null();
  EXPECT_EQ(ErrorOf([&] { null.CStr(); }), errnum::InvalidUseOfNull);
  EXPECT_EQ(ErrorOf([&] { null.CDbl(); }), errnum::InvalidUseOfNull);
  EXPECT_EQ(ErrorOf([&] { null.CInt(); }), errnum::InvalidUseOfNull);
  EXPECT_EQ(ErrorOf([&] { null.CBool(); }), errnum::InvalidUseOfNull);
  EXPECT_EQ(ErrorOf([&] { null.CDate(); }), errnum::InvalidUseOfNull);
  const Variant empty;
  EXPECT_EQ(empty.CStr(), "");
  EXPECT_EQ(empty.CDbl(), 0);
  EXPECT_EQ(empty.CLng(), 0);
  EXPECT_FALSE(empty.CBool());
  EXPECT_EQ(empty.CDate(), 0);
  EXPECT_EQ(empty.Type(), VarType::Empty);
  EXPECT_EQ(null.Type(), VarType::Null);
}

TEST_F(VariantTest, TypesAsVarTypeReportsThem) {
  EXPECT_EQ(Variant(true).Type(), VarType::Boolean);
  EXPECT_EQ(Variant(uint8_t{1}).Type(), VarType::Byte);
  EXPECT_EQ(Variant(int16_t{1}).Type(), VarType::Integer);
  EXPECT_EQ(Variant(1).Type(), VarType::Long);
  EXPECT_EQ(Variant(1.0).Type(), VarType::Double);
  EXPECT_EQ(Variant(Currency{}).Type(), VarType::Currency);
  EXPECT_EQ(Variant::Date(1).Type(), VarType::Date);
  EXPECT_EQ(Variant("x").Type(), VarType::String);
  EXPECT_EQ(Variant(ObjectRef()).Type(), VarType::Object);
}

TEST_F(VariantTest, ObjectsConvertToNothingElse) {
  const auto obj = std::make_shared<IDispatch>();
  EXPECT_EQ(Variant(obj).Object(), obj);
  EXPECT_EQ(Variant(ObjectRef()).Object(), nullptr);  // Nothing
  EXPECT_EQ(ErrorOf([] { Variant("x").Object(); }), errnum::ObjectNotSet);
  EXPECT_EQ(ErrorOf([] { Variant(ObjectRef()).CStr(); }), errnum::ObjectNotSet);
  EXPECT_EQ(ErrorOf([&] { Variant(obj).CDbl(); }), errnum::TypeMismatch);
}

TEST_F(VariantTest, CurrencyKeepsFourDecimals) {
  EXPECT_EQ(Variant("1.23455").CCur().scaled, 12346);  // half to even at the 4th decimal
  EXPECT_EQ(Variant("1.23445").CCur().scaled, 12344);
  EXPECT_EQ(Variant("-0.00005").CCur().scaled, 0);
  EXPECT_EQ(Variant("922337203685477.5807").CCur().scaled, INT64_MAX);
  EXPECT_EQ(ErrorOf([] { Variant("922337203685477.5808").CCur(); }), errnum::Overflow);
  EXPECT_EQ(ErrorOf([] { Variant(1e20).CCur(); }), errnum::Overflow);
  EXPECT_EQ(Currency::FromDouble(2.5).scaled, 25000);
  // As VB's CCur: the Double times 10,000, rounded half to even (the product is ...8871.5).
  EXPECT_EQ(Variant(242081.88715).CCur().scaled, 2420818872);
  EXPECT_EQ(Currency::FromDouble(-242081.88715).scaled, -2420818872);
  // A Double's whole amounts are exact across Currency's range, as VB's CCur gives them.
  EXPECT_EQ(Currency::FromDouble(922337203685477.0).scaled, 9223372036854770000);
  EXPECT_EQ(Currency::FromDouble(-922337203685477.5).scaled, -9223372036854775000);
  EXPECT_EQ(Variant(900000000000001.0).CCur().scaled, 9000000000000010000);
  EXPECT_EQ(ErrorOf([] { Currency::FromDouble(922337203685477.75); }), errnum::Overflow);
  EXPECT_EQ(Variant(true).CCur().scaled, -10000);
  EXPECT_EQ(Variant(Currency{15000}).CStr(), "1.5");
  EXPECT_EQ(Variant(Currency{-12345678}).CStr(), "-1234.5678");
  EXPECT_EQ(Variant(Currency{20000}).CStr(), "2");
  EXPECT_EQ(Variant(Currency{15000}).CDbl(), 1.5);
  Use(German());
  EXPECT_EQ(Variant(Currency{15000}).CStr(), "1,5");
}

TEST_F(VariantTest, CDateReadsUsDatesAndTimes) {
  const TextValue cases[] = {
      {"5/3/2010", Ymd(2010, 5, 3), "month/day/year"},
      {"05/03/2010", Ymd(2010, 5, 3), "leading zeros"},
      {"5/3/10", Ymd(2010, 5, 3), "two-digit year"},
      {"5/3/29", Ymd(2029, 5, 3), "29 is 2029"},
      {"5/3/30", Ymd(1930, 5, 3), "30 is 1930"},
      {"13/5/2010", Ymd(2010, 5, 13), "no 13th month: VB swaps day and month"},
      {"2010-05-03", Ymd(2010, 5, 3), "a four-digit year first means year-month-day"},
      {"5-3-2010", Ymd(2010, 5, 3), "dashes"},
      {"5/3", Ymd(2026, 5, 3), "no year: the current one"},
      {"3/2010", Ymd(2010, 3, 1), "month and year"},
      {"March 5, 2010", Ymd(2010, 3, 5), "month name"},
      {"5-Mar-2010", Ymd(2010, 3, 5), "abbreviated month name"},
      {"Friday, March 05, 2010", Ymd(2010, 3, 5), "the day name is ignored"},
      {"5 march 2010", Ymd(2010, 3, 5), "names ignore case"},
      {"5/3/2010 14:30", Ymdhms(2010, 5, 3, 14, 30, 0), "date and time"},
      {"5/3/2010 2:30:15 PM", Ymdhms(2010, 5, 3, 14, 30, 15), "12-hour time"},
      {"14:30 5/3/2010", Ymdhms(2010, 5, 3, 14, 30, 0), "time first"},
      {"14:30", ole::TimeSerial(14, 30, 0), "time alone is day 0"},
      {"2:30 PM", ole::TimeSerial(14, 30, 0), "afternoon"},
      {"2:30pm", ole::TimeSerial(14, 30, 0), "designator without blank"},
      {"12:00 AM", 0, "12 AM is midnight"},
      {"12:15 PM", ole::TimeSerial(12, 15, 0), "12 PM is noon"},
      {"2 PM", ole::TimeSerial(14, 0, 0), "an hour with its designator"},
      {"1.5", Ymd(2026, 1, 5), "VB quirk: a decimal-looking text is a date (5 January)"},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Variant(c.text).CDate(), c.value) << c.text << ": " << c.why;
    EXPECT_TRUE(Variant(c.text).IsDate()) << c.text;
  }
}

TEST_F(VariantTest, CDateRejectsTextsThatAreNotDates) {
  for (const char* text : {"", "abc", "2/30/2010", "13/13/2010", "5/3/2010 25:00", "14:61", "13 PM",
                           "5//3/2010", "12", "5/3/2010 x", "/5/3", "PM 2:30", "5/3/99999"}) {
    EXPECT_EQ(ErrorOf([&] { Variant(text).CDate(); }), errnum::TypeMismatch) << '"' << text << '"';
    EXPECT_FALSE(Variant(text).IsDate()) << text;
  }
}

TEST_F(VariantTest, CDateReadsGermanDates) {
  Use(German());
  const TextValue cases[] = {
      {"05.03.2010", Ymd(2010, 3, 5), "day.month.year"},
      {"5.3.10", Ymd(2010, 3, 5), "short"},
      {"5.3.2010 14:30:00", Ymdhms(2010, 3, 5, 14, 30, 0), "with time"},
      {"5. M\u00e4rz 2010", Ymd(2010, 3, 5), "German month name"},
      {"5 March 2010", Ymd(2010, 3, 5), "English month names are read too"},
      {"2010-03-05", Ymd(2010, 3, 5), "ISO"},
      {"5/3/2010", Ymd(2010, 3, 5), "a slash is a date separator everywhere"},
      {"1.5", Ymd(2026, 5, 1), "1 May this year"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Variant(c.text).CDate(), c.value) << c.text << ": " << c.why;
  EXPECT_FALSE(Variant("13.13.2010").IsDate());
}

TEST_F(VariantTest, CDateWithTheSameSeparatorForDatesAndTimes) {
  Use(DottedUs());
  // The chain after the date is the time.
  EXPECT_DOUBLE_EQ(Variant("5.3.2010 14.07.09").CDate(), Ymdhms(2010, 5, 3, 14, 7, 9));
  EXPECT_DOUBLE_EQ(Variant("2.30 PM").CDate(), ole::TimeSerial(14, 30, 0));
}

TEST_F(VariantTest, CDateOfNumbers) {
  EXPECT_EQ(Variant(40242.5).CDate(), 40242.5);
  EXPECT_EQ(Variant(int16_t{2}).CDate(), 2);
  EXPECT_EQ(ErrorOf([] { Variant(1e7).CDate(); }), errnum::Overflow);
  EXPECT_EQ(Variant::Date(40301).CDbl(), 40301);
}

TEST_F(VariantTest, IsNumericFollowsVb) {
  EXPECT_TRUE(Variant("12").IsNumeric());
  EXPECT_TRUE(Variant("  1,234.5 ").IsNumeric());
  EXPECT_TRUE(Variant().IsNumeric());  // Empty
  EXPECT_TRUE(Variant(true).IsNumeric());
  EXPECT_TRUE(Variant(Currency{}).IsNumeric());
  EXPECT_FALSE(Variant("abc").IsNumeric());
  EXPECT_FALSE(Variant("").IsNumeric());
  EXPECT_FALSE(Variant::Null().IsNumeric());
  EXPECT_FALSE(Variant::Date(40000).IsNumeric());  // dates are not numeric to VB
  EXPECT_FALSE(Variant(ObjectRef()).IsNumeric());
  EXPECT_EQ(Variant("1,5").CDbl(), 15);  // the comma groups thousands in the US
  Use(German());
  EXPECT_TRUE(Variant("1,5").IsNumeric());
}

TEST_F(VariantTest, IsDateTakesDatesAndDateTextsOnly) {
  EXPECT_TRUE(Variant::Date(40000).IsDate());
  EXPECT_FALSE(Variant(40000.0).IsDate());  // a number is no date to IsDate, though CDate takes it
  EXPECT_FALSE(Variant().IsDate());
  EXPECT_FALSE(Variant::Null().IsDate());
}

TEST_F(VariantTest, EqualityFollowsVbsRules) {
  const auto obj = std::make_shared<IDispatch>();
  struct {
    Variant a, b;
    bool equal;
    const char* why;
  } cases[] = {
      {Variant(1), Variant(1.0), true, "numbers compare numerically"},
      {Variant(int16_t{5}), Variant(5), true, "Integer and Long"},
      {Variant(Currency{15000}), Variant(1.5), true, "Currency and Double"},
      {Variant("abc"), Variant("abc"), true, "texts"},
      {Variant("abc"), Variant("ABC"), false, "texts compare binary"},
      {Variant(1.5), Variant("1.5"), true, "a number against a numeric text"},
      {Variant("1,500"), Variant(1500), true, "the text is read regionally"},
      {Variant(5), Variant("x"), false, "a number against other text"},
      {Variant(), Variant(""), true, "Empty is the empty text"},
      {Variant(), Variant(0), true, "Empty is 0"},
      {Variant(), Variant(), true, "Empty equals Empty"},
      {Variant(), Variant(false), true, "Empty is False"},
      {Variant(), Variant("0"), false, "Empty against text is the empty text"},
      {Variant::Null(), Variant::Null(), false, "Null equals nothing"},
      {Variant::Null(), Variant(0), false, "Null equals nothing"},
      {Variant(true), Variant(-1), true, "True is -1"},
      {Variant(true), Variant("True"), true, "a Boolean against its text"},
      {Variant(false), Variant("0"), true, "a Boolean against a numeric text"},
      {Variant::Date(40242), Variant("3/5/2010"), true, "a date against a date text"},
      {Variant::Date(40242), Variant(40242.0), true, "a date against its number"},
      {Variant(obj), Variant(obj), true, "the same object"},
      {Variant(obj), Variant(std::make_shared<IDispatch>()), false, "another object"},
      {Variant(obj), Variant("x"), false, "an object against a text"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.why;
    EXPECT_EQ(c.b == c.a, c.equal) << c.why << " (reversed)";
    EXPECT_EQ(c.a != c.b, !c.equal) << c.why;
  }
  Use(German());
  EXPECT_TRUE(Variant(1.5) == Variant("1,5"));
}

}  // namespace
