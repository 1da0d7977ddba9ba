// The database text file: one record of 26 fields joined by ";" per line (CR LF), field 0 a
// keyword that selects the layout of the others. No quoting, no escape, no header.
//
// The layouts below say, per keyword, which field goes into which item property or user
// property in which encoding; the import reads them in that order and the export of the
// current layout writes them from the same places.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ComError.h"
#include "platform/Outlook.h"
#include "platform/Variant.h"

namespace DataFile {

inline constexpr int FieldCount = 26;
inline constexpr char Separator = ';';
inline constexpr const char* LineEnd = "\r\n";

// How a field's text stands for a value.
enum class Encoding {
  Text,            // unchanged
  RawText,         // the field's text given to a typed property, which converts it
  YesNo,           // "True"/"False" in any case, or a number
  Whole,           // a 16-bit integer read with the regional rules
  Regional,        // a number in the regional format; empty or unreadable is not stored
  RegionalOrZero,  // the same, but empty reads as 0
  PointOrComma,    // "," as ".", the leading number; anything unreadable reads as 0
  Date,            // three fields: day, month, year
  Start,           // five fields: minute, hour, day, month, year
  FixedTrue,       // no field: the value True
  FixedFalse,      // no field: the value False
  FixedTask,       // no field: the journal entry type "Task"
};

// Where a value lives on the item.
enum class Target {
  BillingInformation, Mileage, Subject, FullName, Duration, Start, Type, UserProperty,
  ContactNames,  // a journal item's contact: a project's client
  StartAndEnd,   // a data row's Start and End, both its begin date (the cost lookup orders rows by End)
};

struct FieldDef {
  int index;  // the first field it takes; -1 for values set without a field
  Target target;
  const char* property;  // the user property's name (Target::UserProperty)
  Encoding encoding;
  // The type a user property is created with when the layout adds its properties.
  platform::outlook::OlUserPropertyType addType = platform::outlook::olText;
};

struct RecordLayout {
  const char* keyword;
  const char* messageClass;
  // The layout's user properties are created on the item (time entries); the others are the
  // form's and only looked up.
  bool propertiesAdded;
  std::span<const FieldDef> fields;
};

// The layout of a keyword, compared exactly; nullptr for any other text.
const RecordLayout* FindLayout(std::string_view keyword);
// The fields that the layout of a keyword reads (bit i for field i; field 0 always); only
// field 0 for a text that is no keyword.
uint32_t FieldsRead(std::string_view keyword);
// The fields that the layout of a keyword converts: numbers, yes/no values, dates and the texts
// given to a typed property (bit i for field i); none for a text that is no keyword.
uint32_t ConvertedFields(std::string_view keyword);
// The length in bytes of the longest keyword.
size_t LongestKeyword();
// The length in bytes up to which the import keeps a converted field; no value that a writer
// writes comes near it. A longer one is cut there (Decode refuses it, as Decode says).
inline constexpr size_t LongestConverted = 64 * 1024;

// Today's year and month, which the demo database's dates take.
struct DateContext {
  bool demo = false;
  int year = 0;
  int month = 0;
};

// A value that cannot be read: the conversion's error and the field that holds the text.
class FieldError : public platform::ComError {
 public:
  FieldError(const platform::ComError& error, int fieldIndex) : ComError(error), field(fieldIndex) {}
  int field;
};

// Reads a field (or a group of fields) of a record in its encoding. Raises FieldError with the
// field at fault: 9 when the record lacks a field it needs and the conversion's error (13 Type
// mismatch, 6 Overflow) when a text cannot be read (a date's year that DateSerial cannot take
// is the year field's); the caller logs and stores nothing. `cutFields` (bit i for field i)
// names the fields whose text was cut short: such a number raises 6 Overflow, except a
// point-or-comma number, whose leading part is read; a text for a typed property raises 13 Type
// mismatch.
platform::Variant Decode(const FieldDef& def, const std::vector<std::string>& fields,
                         const DateContext& dates, uint32_t cutFields = 0);

// Writes a value in a field's encoding into the record (a date into its three fields, a start
// into its five). Empty and Null values give empty fields.
void Encode(const FieldDef& def, const platform::Variant& value, std::vector<std::string>& fields);

// A text as a writer puts it into a field: ";", CR and LF become blanks, since the format
// has no escape and they would split the field or the record.
std::string CleanValue(std::string_view text);

// The fields of a line, split at every ";".
std::vector<std::string> SplitFields(std::string_view line);
// The line of a record (without its end): the fields joined by ";".
std::string JoinFields(const std::vector<std::string>& fields);

}  // namespace DataFile
