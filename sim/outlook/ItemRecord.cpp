#include "sim/outlook/ItemRecord.h"

#include "platform/ComError.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/TextFold.h"

namespace sim::outlook {

using namespace platform::outlook;
using platform::Variant;

std::string ItemRecord::Text(Field f) const {
  const auto& v = Get(f);
  return v.IsEmpty() ? std::string() : v.CStr();
}
double ItemRecord::Date(Field f) const {
  const auto& v = Get(f);
  return v.IsEmpty() ? kNoneDate : v.CDate();
}
int32_t ItemRecord::Int(Field f) const {
  const auto& v = Get(f);
  return v.IsEmpty() ? 0 : v.CLng();
}
bool ItemRecord::Bool(Field f) const {
  const auto& v = Get(f);
  return v.IsEmpty() ? false : v.CBool();
}

int ItemRecord::FindProp(const std::string& name) const {
  for (size_t i = 0; i < props.size(); ++i)
    if (sim::EqualsNoCase(props[i].name, name)) return static_cast<int>(i);
  return -1;
}

ValueKind PropValueKind(OlUserPropertyType type) {
  switch (type) {
    case olNumber:
    case olCurrency:
      return ValueKind::Number;
    case olInteger:
    case olDuration:
    case olPercent:
      return ValueKind::Integer;
    case olYesNo:
      return ValueKind::Bool;
    case olDateTime:
      return ValueKind::Date;
    default:
      return ValueKind::Text;
  }
}

Variant DefaultPropValue(OlUserPropertyType type) {
  switch (type) {
    case olNumber:
      return Variant(0.0);
    case olCurrency:
      return Variant(platform::Currency{});
    case olInteger:
    case olDuration:
    case olPercent:
      return Variant(int32_t{0});
    case olYesNo:
      return Variant(false);
    case olDateTime:
      return Variant::Date(kNoneDate);
    default:
      return Variant(std::string());
  }
}

namespace {

[[noreturn]] void Mismatch() {
  Raise(platform::errnum::TypeMismatch, "Type mismatch");
}

template <class F>
Variant Converted(F&& convert) {
  try {
    return convert();
  } catch (const platform::ComError&) {
    Mismatch();
  }
}

}  // namespace

Variant ConvertPropValue(OlUserPropertyType type, const Variant& v) {
  if (v.IsNull() || v.IsObject()) Mismatch();
  if (type == olCurrency) return Converted([&] { return Variant(v.CCur()); });
  return ConvertFieldValue(PropValueKind(type), v);
}

Variant ConvertFieldValue(ValueKind kind, Variant&& v) {
  if (kind == ValueKind::Text && v.IsString()) return std::move(v);
  return ConvertFieldValue(kind, static_cast<const Variant&>(v));
}

Variant ConvertFieldValue(ValueKind kind, const Variant& v) {
  if (v.IsNull() || v.IsObject()) Mismatch();
  switch (kind) {
    case ValueKind::Text:
      return Converted([&] { return Variant(v.CStr()); });
    case ValueKind::Number:
      return Converted([&] { return Variant(v.CDbl()); });
    case ValueKind::Integer:
      return Converted([&] { return Variant(v.CLng()); });
    case ValueKind::Bool:
      return Converted([&] { return Variant(v.CBool()); });
    case ValueKind::Date:
      return Converted([&] { return Variant::Date(v.CDate()); });
  }
  Mismatch();
}

std::string MessageClassOfItemType(OlItemType type) {
  switch (type) {
    case olAppointmentItem: return "IPM.Appointment";
    case olContactItem: return "IPM.Contact";
    case olTaskItem: return "IPM.Task";
    case olJournalItem: return "IPM.Activity";
    case olNoteItem: return "IPM.StickyNote";
    case olPostItem: return "IPM.Post";
    default: return "IPM.Note";
  }
}

uint32_t KindBitOf(OlObjectClass cls) {
  switch (cls) {
    case olJournal: return kJournalBit;
    case olAppointment: return kAppointmentBit;
    case olContact: return kContactBit;
    case olTask: return kTaskBit;
    case olMail: return kMailBit;
    case olNote: return kNoteBit;
    case olPost: return kPostBit;
    default: return 0;
  }
}

}  // namespace sim::outlook
