// The field encodings of the database text file, read and written: a table of texts and what
// the import makes of them, and the writers' texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "platform/ComError.h"
#include "platform/OleDate.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/support/TestSandbox.h"

namespace {

using DataFile::Encoding;
using DataFile::FieldDef;
using DataFile::Target;
using platform::Variant;
namespace ole = platform::ole;

class FormatTest : public testsupport::SandboxTest {};

FieldDef Def(Encoding e, int index = 1) { return {index, Target::UserProperty, "x", e}; }

// The value read, or nullopt when the field is not stored.
std::optional<Variant> Read(Encoding e, const std::vector<std::string>& fields, DataFile::DateContext dates = {}) {
  try {
    return DataFile::Decode(Def(e), fields, dates);
  } catch (const platform::ComError&) {
    return std::nullopt;
  }
}

std::vector<std::string> Line(std::initializer_list<std::string> values) {
  std::vector<std::string> fields{"K"};
  fields.insert(fields.end(), values);
  return fields;
}

TEST_F(FormatTest, NumbersAndYesNoReadAsTheFormatSays) {
  struct Case {
    Encoding encoding;
    std::string text;
    std::optional<Variant> expected;
  };
  const Case cases[] = {
      {Encoding::PointOrComma, "12,5", Variant(12.5)},
      {Encoding::PointOrComma, "12.5", Variant(12.5)},
      {Encoding::PointOrComma, "", Variant(0.0)},
      {Encoding::PointOrComma, "1.234,5", Variant(1.234)},
      {Encoding::PointOrComma, "abc", Variant(0.0)},
      {Encoding::PointOrComma, " 1 2,5x", Variant(12.5)},
      {Encoding::Regional, "1234.5", Variant(1234.5)},
      {Encoding::Regional, "", std::nullopt},
      {Encoding::Regional, "ten", std::nullopt},
      {Encoding::RegionalOrZero, "", Variant(0.0)},
      {Encoding::RegionalOrZero, "x", std::nullopt},
      {Encoding::Whole, "32767", Variant(int32_t{32767})},
      {Encoding::Whole, "32768", std::nullopt},
      {Encoding::Whole, "-32768", Variant(int32_t{-32768})},
      {Encoding::Whole, "2.5", Variant(int32_t{2})},  // half to even
      {Encoding::Whole, "3.5", Variant(int32_t{4})},
      {Encoding::Whole, "", std::nullopt},
      {Encoding::YesNo, "true", Variant(true)},
      {Encoding::YesNo, "FALSE", Variant(false)},
      {Encoding::YesNo, "0", Variant(false)},
      {Encoding::YesNo, "-1", Variant(true)},
      {Encoding::YesNo, "yes", std::nullopt},
      {Encoding::YesNo, "", std::nullopt},
      {Encoding::Text, " a b ", Variant(" a b ")},
  };
  for (const auto& c : cases) {
    auto got = Read(c.encoding, Line({c.text}));
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->Type(), c.expected->Type()) << c.text;
      EXPECT_TRUE(*got == *c.expected) << c.text << " read as " << got->CStr();
    }
  }
}

TEST_F(FormatTest, AMissingFieldIsNotStored) {
  EXPECT_FALSE(Read(Encoding::Text, {"K"}).has_value());
  EXPECT_FALSE(Read(Encoding::Date, Line({"1", "2"})).has_value());
  EXPECT_FALSE(Read(Encoding::RegionalOrZero, {"K"}).has_value());
}

TEST_F(FormatTest, DatesCarryIntoTheNextMonthAndYear) {
  struct Case {
    std::string day, month, year;
    double expected;
  };
  const Case cases[] = {
      {"31", "4", "2011", ole::DateSerial(2011, 5, 1)},
      {"13", "13", "2010", ole::DateSerial(2011, 1, 13)},
      {"0", "3", "2012", ole::DateSerial(2012, 2, 29)},
      {"1", "1", "4501", platform::outlook::kNoneDate},
  };
  for (const auto& c : cases) {
    auto got = Read(Encoding::Date, Line({c.day, c.month, c.year}));
    ASSERT_TRUE(got) << c.day << "/" << c.month << "/" << c.year;
    EXPECT_EQ(got->CDate(), c.expected);
  }
  EXPECT_FALSE(Read(Encoding::Date, Line({"1", "x", "2011"})));
}

TEST_F(FormatTest, AStartAddsHourAndMinuteWithCarry) {
  // minute, hour, day, month, year
  auto got = Read(Encoding::Start, Line({"0", "24", "31", "12", "2010"}));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->CDate(), ole::DateSerial(2011, 1, 1));
  got = Read(Encoding::Start, Line({"30", "9", "31", "1", "2009"}));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->CDate(), ole::DateSerial(2009, 1, 31) + ole::TimeSerial(9, 30, 0));
}

TEST_F(FormatTest, TheDemoFlagMovesDatesIntoTheCurrentMonthButNotTheNoneDate) {
  const DataFile::DateContext november{true, 2026, 11};
  auto got = Read(Encoding::Start, Line({"30", "9", "31", "1", "2009"}), november);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->CDate(), ole::DateSerial(2026, 12, 1) + ole::TimeSerial(9, 30, 0));
  got = Read(Encoding::Date, Line({"1", "1", "4501"}), november);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->CDate(), platform::outlook::kNoneDate);
  // Month and year are not read: a line that lacks them still gives the date.
  got = Read(Encoding::Date, Line({"5"}), november);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->CDate(), ole::DateSerial(2026, 11, 5));
}

TEST_F(FormatTest, WritersGiveRegionalNumbersDateFieldsAndCleanTexts) {
  std::vector<std::string> fields(DataFile::FieldCount);
  DataFile::Encode(Def(Encoding::Regional, 1), Variant(12.5), fields);
  DataFile::Encode(Def(Encoding::YesNo, 2), Variant(true), fields);
  DataFile::Encode(Def(Encoding::Date, 3), Variant::Date(ole::DateSerial(2009, 3, 5)), fields);
  DataFile::Encode(Def(Encoding::Start, 6), Variant::Date(ole::DateSerial(2009, 4, 3) + ole::TimeSerial(8, 5, 0)), fields);
  DataFile::Encode(Def(Encoding::Text, 11), Variant("a;b\r\nc"), fields);
  DataFile::Encode(Def(Encoding::Text, 12), Variant(), fields);
  EXPECT_EQ(DataFile::JoinFields(fields), ";12.5;True;5;3;2009;5;8;3;4;2009;a b  c;;;;;;;;;;;;;;");
  commontest::SetRegString(platform::win::Hive::CurrentUser, "Control Panel\\International", "sDecimal", ",");
  DataFile::Encode(Def(Encoding::Regional, 1), Variant(12.5), fields);
  EXPECT_EQ(fields[1], "12,5");
}

// Every amount a writer writes reads back: CStr's 15 digits of the largest Doubles lie just past
// the Double's range and read as the largest Double; anything further past it is not stored.
TEST_F(FormatTest, TheLargestAmountsReadBack) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const double values[] = {kMax, -kMax, std::nextafter(kMax, 0.0), 1.7976931348623E+308, 12.5, -0.1, 1E-300};
  for (const char* decimal : {".", ","}) {
    commontest::SetRegString(platform::win::Hive::CurrentUser, "Control Panel\\International", "sDecimal", decimal);
    commontest::SetRegString(platform::win::Hive::CurrentUser, "Control Panel\\International", "sThousand",
                             decimal[0] == '.' ? "," : ".");
    for (Encoding e : {Encoding::Regional, Encoding::RegionalOrZero, Encoding::PointOrComma})
      for (double v : values) {
        std::vector<std::string> fields(DataFile::FieldCount);
        DataFile::Encode(Def(e), Variant(v), fields);
        SCOPED_TRACE(fields[1]);
        const auto got = Read(e, fields);
        ASSERT_TRUE(got.has_value());
        std::string dotted = fields[1];
        for (char& c : dotted)
          if (c == ',') c = '.';
        const double written = std::strtod(dotted.c_str(), nullptr);  // infinite past the range
        EXPECT_EQ(got->CDbl(), std::isinf(written) ? std::copysign(kMax, v) : written);
      }
    for (Encoding e : {Encoding::Regional, Encoding::PointOrComma})
      for (const char* beyond : {"1.79769313486233E+308", "-1.8E+308", "1E+309"}) {
        std::string text = beyond;
        if (e == Encoding::Regional && decimal[0] == ',' && text.find('.') != std::string::npos)
          text.replace(text.find('.'), 1, ",");
        EXPECT_FALSE(Read(e, Line({text})).has_value()) << text;
      }
  }
  // A point-or-comma number is the leading number that Val reads (blanks ignored, up to the first
  // other character): so is the largest one, and whatever follows it changes nothing.
  struct Case {
    const char* text;
    std::optional<double> read;  // none when not stored
  };
  const Case leading[] = {
      {"1,79769313486232E+308-", kMax},        {"1,79769313486232E+308 EUR", kMax},
      {"1,797 69313486232E+308", kMax},        {" - 1,79769313486232E+308x", -kMax},
      {"1,79769313486233E+308 EUR", std::nullopt}, {"1,79769313486232E+3080", std::nullopt},
  };
  for (const auto& c : leading) {
    const auto got = Read(Encoding::PointOrComma, Line({c.text}));
    ASSERT_EQ(got.has_value(), c.read.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->CDbl(), *c.read) << c.text;
    }
  }
}

// A number field that the reader cut short is too large to be read whole (Overflow, for that
// field); a point-or-comma number is read only when its number ends before the cut (see below).
TEST_F(FormatTest, ACutNumberIsTooLarge) {
  const auto fields = Line({"12", "5", "2026"});
  struct Case {
    Encoding encoding;
    uint32_t cut;
    int field;  // the field the refusal names; -1 when read
  };
  const Case cases[] = {
      {Encoding::Regional, 0b10, 1},  {Encoding::RegionalOrZero, 0b10, 1}, {Encoding::Whole, 0b10, 1},
      {Encoding::YesNo, 0b10, 1},     {Encoding::Date, 0b1000, 3},         {Encoding::Date, 0b100, 2},
      {Encoding::PointOrComma, 0b10, 1}, {Encoding::Regional, 0b100, -1},  {Encoding::Text, 0b10, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.encoding));
    try {
      const Variant v = DataFile::Decode(Def(c.encoding), fields, {}, c.cut);
      EXPECT_EQ(c.field, -1);
    } catch (const DataFile::FieldError& e) {
      EXPECT_EQ(e.field, c.field);
      EXPECT_EQ(e.Number(), 6);
    }
  }
}

// A cut point-or-comma amount: its leading number is read when it ends within what was kept,
// and refused (Overflow) when it may go on past the cut, where blanks, digits or an exponent
// could still follow.
TEST_F(FormatTest, ACutAmountIsReadOnlyWhenItsNumberEndsBeforeTheCut) {
  const struct {
    const char* kept;
    std::optional<double> read;  // nullopt: refused
  } cases[] = {
      {"12,5EUR", 12.5}, {"7 x", 7.0},   {"-3.25;", -3.25},     {"12", std::nullopt},
      {"1   ", std::nullopt}, {"0.5000", std::nullopt}, {"2,5e", std::nullopt}, {"4e+", std::nullopt},
      {"&H00", std::nullopt}, {"&O7", std::nullopt},  {"&O7x", 7.0},       {"EUR", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    try {
      const Variant v = DataFile::Decode(Def(Encoding::PointOrComma), Line({c.kept}), {}, 0b10);
      ASSERT_TRUE(c.read.has_value());
      EXPECT_EQ(v.CDbl(), *c.read);
    } catch (const DataFile::FieldError& e) {
      EXPECT_FALSE(c.read.has_value());
      EXPECT_EQ(e.field, 1);
      EXPECT_EQ(e.Number(), 6);
    }
  }
}

TEST_F(FormatTest, FieldsSplitAtEverySeparator) {
  EXPECT_EQ(DataFile::SplitFields("Time"), (std::vector<std::string>{"Time"}));
  EXPECT_EQ(DataFile::SplitFields(";a;;b;"), (std::vector<std::string>{"", "a", "", "b", ""}));
  EXPECT_EQ(DataFile::FindLayout("Time")->messageClass, std::string("IPM.Activity"));
  EXPECT_EQ(DataFile::FindLayout("time"), nullptr);
}

}  // namespace
