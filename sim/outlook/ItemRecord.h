// The data of one Outlook item as the store keeps it: standard fields, user properties in the
// order they were added, and an appointment's recurrence pattern.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Outlook.h"
#include "platform/Variant.h"
#include "sim/outlook/FieldCatalog.h"

namespace sim::outlook {

struct UserPropValue {
  std::string name;  // as first added (names compare without case)
  platform::outlook::OlUserPropertyType type = platform::outlook::olText;
  platform::Variant value;  // typed as UserProperty.Value returns it
};

struct Recurrence {
  platform::outlook::OlRecurrenceType type = platform::outlook::olRecursWeekly;
  int32_t interval = 1;
  int32_t dayOfWeekMask = 0;
  double patternStart = 0;  // midnight of the first day
  double patternEnd = platform::outlook::kNoneDate;
  int32_t occurrences = 0;  // 0 with noEnd or with an end date
  bool noEnd = true;
};

struct ItemRecord {
  int64_t id = 0;  // 0 until first saved
  int64_t folderId = 0;
  std::array<platform::Variant, kFieldCount> fields;
  std::vector<UserPropValue> props;
  std::optional<Recurrence> recurrence;

  const platform::Variant& Get(Field f) const { return fields[static_cast<size_t>(f)]; }
  void Set(Field f, platform::Variant v) { fields[static_cast<size_t>(f)] = std::move(v); }
  std::string Text(Field f) const;
  double Date(Field f) const;
  int32_t Int(Field f) const;
  bool Bool(Field f) const;
  platform::outlook::OlObjectClass Class() const {
    return static_cast<platform::outlook::OlObjectClass>(Int(Field::Class));
  }
  // Index into props of the property of that name (case ignored); -1 when absent.
  int FindProp(const std::string& name) const;
};

// The default value of a user property type (Outlook's: "", 0, False, the none date).
platform::Variant DefaultPropValue(platform::outlook::OlUserPropertyType type);
// Converts a value to a user property type; raises "Type mismatch." when it cannot.
platform::Variant ConvertPropValue(platform::outlook::OlUserPropertyType type,
                                   const platform::Variant& v);
// The kind of stored value of a user property type.
ValueKind PropValueKind(platform::outlook::OlUserPropertyType type);
// Converts a value to a standard field's kind; raises "Type mismatch." when it cannot.
platform::Variant ConvertFieldValue(ValueKind kind, const platform::Variant& v);
// The same, taking the value: a text that is to stay a text is kept, not copied.
platform::Variant ConvertFieldValue(ValueKind kind, platform::Variant&& v);

// Outlook's own message class of an item type ("IPM.Activity" for journal items).
std::string MessageClassOfItemType(platform::outlook::OlItemType type);

// The item kind bit of an object class (journal, appointment, ...).
uint32_t KindBitOf(platform::outlook::OlObjectClass cls);

}  // namespace sim::outlook
