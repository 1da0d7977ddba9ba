#include "addin/datafile/DataFileFormat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "addin/items/ItemSchema.h"
#include "platform/ComError.h"
#include "platform/OleDate.h"
#include "platform/Regional.h"
#include "platform/Vb.h"
#include "platform/VbParse.h"

namespace DataFile {

namespace {

using platform::ComError;
using platform::Variant;
using platform::outlook::olNumber;
using platform::outlook::olYesNo;
namespace P = ItemSchema::Prop;
namespace ole = platform::ole;

constexpr Target kProp = Target::UserProperty;
constexpr Target kBilling = Target::BillingInformation;
constexpr Target kMileage = Target::Mileage;
constexpr Target kSubject = Target::Subject;
constexpr Encoding kText = Encoding::Text;

// ---- Layouts ----

constexpr FieldDef kProjectType[] = {
    {1, kBilling, nullptr, kText}, {2, kMileage, nullptr, kText}, {3, kSubject, nullptr, kText}};

constexpr FieldDef kActivity[] = {{1, kBilling, nullptr, kText},
                                  {2, kMileage, nullptr, kText},
                                  {3, kSubject, nullptr, kText},
                                  {4, kProp, P::StatusId, kText}};

constexpr FieldDef kEmployee[] = {{1, kBilling, nullptr, kText}, {2, Target::FullName, nullptr, kText}};

constexpr FieldDef kExpenseType[] = {{1, kBilling, nullptr, kText},
                                     {2, kMileage, nullptr, kText},
                                     {3, kSubject, nullptr, kText},
                                     {4, kProp, P::StatusId, kText},
                                     {6, kProp, P::UnitName, kText},
                                     {7, kProp, P::UnitAmountIndicator, Encoding::RawText},
                                     {8, kProp, P::EstimateCostsIndicator, Encoding::RawText},
                                     {-1, kProp, P::ExpenseTypeIndicator, Encoding::FixedTrue}};

constexpr FieldDef kExpenseTypeData[] = {{1, kBilling, nullptr, kText},
                                         {2, kProp, P::ExpenseTypeId, kText},
                                         {3, kProp, P::ExpenseTypeCode, kText},
                                         {4, kProp, P::ExpenseTypeName, kText},
                                         {5, kProp, P::ProjectId, kText},
                                         {6, kProp, P::ProjectCode, kText},
                                         {7, kProp, P::ProjectName, kText},
                                         {8, kProp, P::EmployeeId, kText},
                                         {9, kProp, P::EmployeeName, kText},
                                         {10, kProp, P::CostPerUnit, Encoding::PointOrComma},
                                         {11, kProp, P::BeginDate, Encoding::Date},
                                         {11, Target::StartAndEnd, nullptr, Encoding::Date},
                                         {-1, kProp, P::ExpenseTypeIndicator, Encoding::FixedFalse}};

constexpr FieldDef kProject[] = {{1, kBilling, nullptr, kText},
                                 {2, kMileage, nullptr, kText},
                                 {3, kSubject, nullptr, kText},
                                 {4, kProp, P::StatusId, kText},
                                 {6, Target::ContactNames, nullptr, kText},
                                 {7, kProp, P::RateId, kText},
                                 {8, kProp, P::RateCode, kText},
                                 {9, kProp, P::RateName, kText},
                                 {10, kProp, P::TypeId, kText},
                                 {11, kProp, P::TypeCode, kText},
                                 {12, kProp, P::TypeName, kText},
                                 {13, kProp, P::BudgetAmount, Encoding::Regional},
                                 {14, kProp, P::HoursAmount, Encoding::Regional},
                                 {15, kProp, P::CompletedIndicator, Encoding::YesNo},
                                 {16, kProp, P::AssignedDate, Encoding::Date},
                                 {19, kProp, P::DueProjectDate, Encoding::Date},
                                 {22, kProp, P::CompletedDate, Encoding::Date}};

constexpr FieldDef kRate[] = {{1, kBilling, nullptr, kText},
                              {2, kMileage, nullptr, kText},
                              {3, kSubject, nullptr, kText},
                              {4, kProp, P::StatusId, kText},
                              {-1, kProp, P::RateIndicator, Encoding::FixedTrue}};

constexpr FieldDef kRateData[] = {{1, kBilling, nullptr, kText},
                                  {2, kProp, P::RateId, kText},
                                  {3, kProp, P::RateCode, kText},
                                  {4, kProp, P::RateName, kText},
                                  {5, kProp, P::ActivityId, kText},
                                  {6, kProp, P::ActivityCode, kText},
                                  {7, kProp, P::ActivityName, kText},
                                  {8, kProp, P::EmployeeId, kText},
                                  {9, kProp, P::EmployeeName, kText},
                                  {10, kProp, P::RateAmount, Encoding::Regional},
                                  {11, kProp, P::BeginDate, Encoding::Date},
                                  {11, Target::StartAndEnd, nullptr, Encoding::Date},
                                  {-1, kProp, P::RateIndicator, Encoding::FixedFalse}};

// The time entry's user properties, shared by "Time" and "Calendar".
#define QUORVEL_TIME_PROPERTIES                                                  \
  {1, kProp, P::ProjectId, kText}, {2, kProp, P::ProjectCode, kText},            \
      {3, kProp, P::ProjectName, kText}, {4, kProp, P::EmployeeId, kText},       \
      {5, kProp, P::EmployeeName, kText}, {6, kProp, P::ActivityId, kText},      \
      {7, kProp, P::ActivityCode, kText}, {8, kProp, P::ActivityName, kText},    \
      {9, kProp, P::RateId, kText}, {10, kProp, P::RateCode, kText},             \
      {11, kProp, P::RateName, kText},                                           \
      {12, kProp, P::Amount, Encoding::RegionalOrZero, olNumber},                \
      {13, kProp, P::Billable, Encoding::YesNo, olYesNo},                        \
      {14, kProp, P::TimeSubject, kText}, {15, kSubject, nullptr, kText},        \
      {16, Target::Duration, nullptr, Encoding::Whole}

constexpr FieldDef kTime[] = {QUORVEL_TIME_PROPERTIES,
                              {-1, Target::Type, nullptr, Encoding::FixedTask},
                              {17, Target::Start, nullptr, Encoding::Start}};

constexpr FieldDef kCalendar[] = {QUORVEL_TIME_PROPERTIES,
                                  {17, Target::Start, nullptr, Encoding::Start}};
#undef QUORVEL_TIME_PROPERTIES

constexpr FieldDef kExpense[] = {{1, kProp, P::ProjectId, kText},
                                 {2, kProp, P::ProjectCode, kText},
                                 {3, kProp, P::ProjectName, kText},
                                 {4, kProp, P::EmployeeId, kText},
                                 {5, kProp, P::EmployeeName, kText},
                                 {6, kProp, P::ExpenseTypeId, kText},
                                 {7, kProp, P::ExpenseTypeCode, kText},
                                 {8, kProp, P::ExpenseTypeName, kText},
                                 {9, kProp, P::PurchaseOrderCode, kText},
                                 {10, kProp, P::ExpenseAmount, Encoding::PointOrComma},
                                 {11, kProp, P::ExpenseQuantity, Encoding::PointOrComma},
                                 {12, kProp, P::UnitName, kText},
                                 {13, kProp, P::ReferenceNumber, kText},
                                 {14, kProp, P::RequestReimbursementIndicator, Encoding::YesNo},
                                 {15, kProp, P::BillableIndicator, Encoding::YesNo},
                                 {16, kProp, P::MarkupRate, Encoding::PointOrComma},
                                 {17, kProp, P::FixedAmount, Encoding::PointOrComma},
                                 {18, kProp, P::Tax1Rate, Encoding::PointOrComma},
                                 {19, kProp, P::Tax2Rate, Encoding::PointOrComma},
                                 {20, kSubject, nullptr, kText},
                                 {21, kProp, P::ExpenseDate, Encoding::Date}};

constexpr RecordLayout kLayouts[] = {
    {"ProjectType", ItemSchema::ProjectTypeClass, false, kProjectType},
    {"Activity", ItemSchema::ActivityClass, false, kActivity},
    {"Employee", ItemSchema::ContactClass, false, kEmployee},
    {"ExpenseType", ItemSchema::ExpenseTypeClass, false, kExpenseType},
    {"ExpenseTypeData", ItemSchema::ExpenseTypeDataClass, false, kExpenseTypeData},
    {"Project", ItemSchema::ProjectClass, false, kProject},
    {"Rate", ItemSchema::RateClass, false, kRate},
    {"RateData", ItemSchema::RateDataClass, false, kRateData},
    {"Time", ItemSchema::TimeEntryClass, true, kTime},
    {"Calendar", ItemSchema::AppointmentClass, true, kCalendar},
    {"Expense", ItemSchema::ExpenseClass, false, kExpense},
};

// ---- Reading ----

// A field of the record; 9 "Subscript out of range" when the line is too short for it.
const std::string& Field(const std::vector<std::string>& fields, int index) {
  if (index < 0 || static_cast<size_t>(index) >= fields.size())
    throw ComError::Vb(platform::errnum::SubscriptOutOfRange);
  return fields[static_cast<size_t>(index)];
}

// Runs the reading of one field, so that its failure names that field.
template <class F>
auto InField(int index, F&& read) {
  try {
    return read();
  } catch (const FieldError&) {
    throw;
  } catch (const ComError& e) {
    throw FieldError(e, index);
  }
}

int Whole(const std::vector<std::string>& fields, int index) {
  return InField(index, [&] { return Variant(Field(fields, index)).CInt(); });
}

// The largest Double as CStr writes it, in 15 digits: 1.79769313486232E+308.
constexpr std::string_view kLargestDigits = "179769313486232";
constexpr int kLargestMagnitude = 309;  // digits before the decimal point

// A number text that no Double holds but that is no further past the range than the 15-digit
// form of the largest Double: the writers' text of the largest Doubles, which reads as the
// largest Double. None for any other text.
std::optional<double> LargestDouble(std::string_view text, const platform::RegionalSettings& rs) {
  auto n = platform::vb::ParseNumber(text, rs);
  if (!n || n->digits.empty()) return std::nullopt;
  std::string digits = n->digits;
  if (static_cast<long>(digits.size()) + n->exponent != kLargestMagnitude) return std::nullopt;
  digits.erase(digits.find_last_not_of('0') + 1);
  // Digit by digit against the largest form, which is as if followed by zeros.
  const std::string largest(kLargestDigits);
  if (digits.size() > largest.size() ? digits.compare(0, largest.size(), largest) >= 0 : digits > largest)
    return std::nullopt;
  constexpr double kMax = std::numeric_limits<double>::max();
  return n->negative ? -kMax : kMax;
}

// Runs a number's reading; past the Double's range, the number that the reading read (given
// by `largest`) reads as the largest Double when it is a writer's text of the largest Doubles.
template <class F, class G>
double InRange(F&& read, G&& largest) {
  double v = 0;
  try {
    v = read();
    if (std::isfinite(v)) return v;
  } catch (const ComError& e) {
    if (e.Number() != platform::errnum::Overflow) throw;
  }
  if (const std::optional<double> l = largest()) return *l;
  throw ComError::Vb(platform::errnum::Overflow);
}

double RegionalNumber(const std::string& text) {
  return InRange([&] { return Variant(text).CDbl(); },
                 [&] { return LargestDouble(text, platform::CurrentRegionalSettings()); });
}

// A point-or-comma number: "," read as ".", the leading number with "." as decimal point.
double PointOrCommaNumber(const std::string& text) {
  const std::string dotted = platform::vb::Replace(text, ",", ".");
  // Val reads only the leading number, blanks ignored: so does the check of its range, which
  // runs only for a number past the range.
  return InRange([&] { return platform::vb::Val(dotted); },
                 [&] {
                   platform::RegionalSettings point;
                   point.sDecimal = ".";
                   point.sThousand = "";
                   return LargestDouble(platform::vb::ValNumber(dotted), point);
                 });
}

// Whether the three fields hold Outlook's "none" date, which the demo flag leaves alone.
bool IsNoneDate(const std::vector<std::string>& fields, int index) {
  try {
    return Whole(fields, index) == 1 && Whole(fields, index + 1) == 1 && Whole(fields, index + 2) == 4501;
  } catch (const ComError&) {
    return false;
  }
}

double ReadDate(const std::vector<std::string>& fields, int index, const DateContext& dates) {
  const int day = Whole(fields, index);
  if (dates.demo && !IsNoneDate(fields, index))
    return InField(index, [&] { return ole::DateSerial(dates.year, dates.month, day); });
  const int month = Whole(fields, index + 1);
  const int year = Whole(fields, index + 2);
  return InField(index + 2, [&] { return ole::DateSerial(year, month, day); });
}

double ReadStart(const std::vector<std::string>& fields, int index, const DateContext& dates) {
  const int minute = Whole(fields, index);
  const int hour = Whole(fields, index + 1);
  const double day = ReadDate(fields, index + 2, dates);
  const double start = ole::FromLinear(ole::ToLinear(day) + ole::TimeSerial(hour, minute, 0));
  if (!ole::IsValid(start)) throw FieldError(ComError::Vb(platform::errnum::Overflow), index + 4);  // the year
  return start;
}

// ---- Writing ----

std::string Number(int v) { return std::to_string(v); }

void PutDate(const platform::SystemTime& t, int index, std::vector<std::string>& fields) {
  fields[index] = Number(t.Day);
  fields[index + 1] = Number(t.Month);
  fields[index + 2] = Number(t.Year);
}

}  // namespace

const RecordLayout* FindLayout(std::string_view keyword) {
  for (const auto& layout : kLayouts)
    if (keyword == layout.keyword) return &layout;
  return nullptr;
}

namespace {

// The fields a value of that encoding takes, as bits from the field of its index on.
uint32_t FieldsOf(const FieldDef& def) {
  if (def.index < 0) return 0;
  const int width = def.encoding == Encoding::Date ? 3 : def.encoding == Encoding::Start ? 5 : 1;
  return ((1u << width) - 1) << def.index;
}

bool IsText(Encoding e) { return e == Encoding::Text || e == Encoding::RawText; }

}  // namespace

uint32_t FieldsRead(std::string_view keyword) {
  uint32_t read = 1;
  if (const RecordLayout* layout = FindLayout(keyword))
    for (const auto& def : layout->fields) read |= FieldsOf(def);
  return read;
}

uint32_t ConvertedFields(std::string_view keyword) {
  uint32_t converted = 0;
  if (const RecordLayout* layout = FindLayout(keyword))
    for (const auto& def : layout->fields)
      if (def.encoding != Encoding::Text) converted |= FieldsOf(def);
  return converted;
}

size_t LongestKeyword() {
  size_t longest = 0;
  for (const auto& layout : kLayouts) longest = std::max(longest, std::string_view(layout.keyword).size());
  return longest;
}

namespace {

Variant DecodeValue(const FieldDef& def, const std::vector<std::string>& fields, const DateContext& dates) {
  switch (def.encoding) {
    case Encoding::Text:
    case Encoding::RawText:
      return Variant(Field(fields, def.index));
    case Encoding::YesNo:
      return Variant(Variant(Field(fields, def.index)).CBool());
    case Encoding::Whole:
      return Variant(static_cast<int32_t>(Whole(fields, def.index)));
    case Encoding::Regional:
      return Variant(RegionalNumber(Field(fields, def.index)));
    case Encoding::RegionalOrZero: {
      const auto& text = Field(fields, def.index);
      return Variant(text.empty() ? 0.0 : RegionalNumber(text));
    }
    case Encoding::PointOrComma:
      return Variant(PointOrCommaNumber(Field(fields, def.index)));
    case Encoding::Date:
      return Variant::Date(ReadDate(fields, def.index, dates));
    case Encoding::Start:
      return Variant::Date(ReadStart(fields, def.index, dates));
    case Encoding::FixedTrue:
      return Variant(true);
    case Encoding::FixedFalse:
      return Variant(false);
    case Encoding::FixedTask:
      return Variant("Task");
  }
  return {};
}

// Whether a digit after the kept text would still belong to the number Val reads from it: a
// decimal number by the text Val reads, an "&H" or "&O" one (which has no such text) by its value.
bool GoesOnPastTheCut(const std::string& dotted) {
  const std::string longer = dotted + "1";
  const std::string number = platform::vb::ValNumber(dotted);
  if (number != platform::vb::ValNumber(longer)) return true;
  if (!number.empty()) return false;
  try {
    return platform::vb::Val(longer) != platform::vb::Val(dotted);
  } catch (const ComError&) {
    return true;  // the longer one overflows: it is read on
  }
}

}  // namespace

Variant Decode(const FieldDef& def, const std::vector<std::string>& fields, const DateContext& dates,
               uint32_t cutFields) {
  if (const uint32_t cut = cutFields & FieldsOf(def)) {
    // A cut text given to a typed property could convert as another value ("000...0" of
    // "000...01"): refused, as the property refuses a text it cannot take.
    if (def.encoding == Encoding::RawText) throw FieldError(ComError::Vb(platform::errnum::TypeMismatch), def.index);
    // A cut number is longer than any number; read as a whole it would overflow. A point-or-comma
    // number is only its leading part: read when it ends within what the cut kept, refused when
    // it may go on past the cut (a digit added there would still belong to it).
    if (def.encoding == Encoding::PointOrComma) {
      if (GoesOnPastTheCut(platform::vb::Replace(Field(fields, def.index), ",", ".")))
        throw FieldError(ComError::Vb(platform::errnum::Overflow), def.index);
    } else if (!IsText(def.encoding)) {
      throw FieldError(ComError::Vb(platform::errnum::Overflow), std::countr_zero(cut));
    }
  }
  return InField(def.index, [&] { return DecodeValue(def, fields, dates); });
}

void Encode(const FieldDef& def, const Variant& value, std::vector<std::string>& fields) {
  if (def.index < 0 || value.IsEmpty() || value.IsNull()) return;
  switch (def.encoding) {
    case Encoding::Date:
      PutDate(ole::ToSystemTime(value.CDate()), def.index, fields);
      return;
    case Encoding::Start: {
      const auto t = ole::ToSystemTime(value.CDate());
      fields[def.index] = Number(t.Minute);
      fields[def.index + 1] = Number(t.Hour);
      PutDate(t, def.index + 2, fields);
      return;
    }
    default:
      fields[def.index] = CleanValue(value.CStr());
  }
}

std::string CleanValue(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == Separator || c == '\r' || c == '\n') c = ' ';
  return out;
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t at; (at = line.find(Separator, from)) != std::string_view::npos; from = at + 1)
    fields.emplace_back(line.substr(from, at - from));
  fields.emplace_back(line.substr(from));
  return fields;
}

std::string JoinFields(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += Separator;
    line += fields[i];
  }
  return line;
}

}  // namespace DataFile
