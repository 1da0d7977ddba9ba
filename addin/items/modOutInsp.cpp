#include "addin/items/modOutInsp.h"

#include <charconv>

#include "common/Deref.h"
#include "common/Guard.h"
#include "platform/ComError.h"
#include "platform/Office.h"
#include "platform/OleDate.h"
#include "platform/Variant.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace modOutInsp {

namespace ol = platform::outlook;
using quorvel::Deref;
using quorvel::Guard;

namespace {

// The Unicode character of a Windows-1252 code (VB's Chr on a Western system). The five codes
// that Windows-1252 leaves unassigned map to the control character of the same number, as
// Windows converts them.
char32_t Windows1252(int code) {
  static const char32_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
  };
  if (code >= 0x80 && code <= 0x9F) return high[code - 0x80];
  return static_cast<char32_t>(code);
}

// The two-digit text of a clock part.
std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return AddLeadingZeroUnderTen(text);
}

// The id of one moment of the clock.
std::string IdOf(const platform::SystemTime& t) {
  return platform::vb::Chr(64 + t.Month) + TwoDigits(t.Day) +
         platform::vb::Chr(static_cast<int32_t>(Windows1252(64 + t.Year % 100))) + "-" +
         platform::vb::Chr(65 + t.Hour) + TwoDigits(t.Minute) + TwoDigits(t.Second);
}

// Whether an item of the folder already carries the id (exactly; the filter ignores case).
bool IdTaken(const std::shared_ptr<ol::MAPIFolder>& folder, const std::string& id) {
  if (!folder) return false;
  auto items = folder->Items()->Restrict("[BillingInformation] = \"" + platform::vb::Replace(id, "\"", "\"\"") + "\"");
  for (int32_t i = 1, n = items->Count(); i <= n; ++i)
    if (items->Item(i)->BillingInformation() == id) return true;
  return false;
}

// A new id for an item of the folder: DateID, or when an item of the folder holds it, the id
// of the next second that none holds.
std::string FreeId(const std::shared_ptr<ol::MAPIFolder>& folder) {
  std::string id = DateID();
  if (id.empty() || !IdTaken(folder, id)) return id;
  const double now = platform::ole::FromSystemTime(platform::win::GetLocalTime());
  for (int k = 1;; ++k) {
    id = IdOf(platform::ole::ToSystemTime(now + k / 86400.0));
    if (!IdTaken(folder, id)) return id;
  }
}

}  // namespace

std::string DateID() {
  Guard g("modOutInsp.DateID");
  std::string id;
  // One reading of the clock for every part, so that an id never mixes two moments.
  g([&] { id = IdOf(platform::win::GetLocalTime()); });
  return id;
}

std::string AddLeadingZeroUnderTen(std::string& text) {
  Guard g("modOutInsp.AddLeadingZeroUnderTen");
  g([&] {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
      throw platform::ComError::Vb(platform::errnum::TypeMismatch);
    if (value < 10) text = "0" + text;
  });
  return text;
}

void Item_Write(const std::shared_ptr<ol::Item>& item) {
  Guard g("modOutInsp.Item_Write");
  g([&] {
    auto& it = *Deref(item);
    const std::string entryId = it.EntryID();
    if (it.BillingInformation().empty() && !entryId.empty())
      it.SetBillingInformation(entryId);
    else if (entryId.empty())
      it.SetBillingInformation(FreeId(it.Parent()));  // never saved: a new id, whatever it held
  });
}

void Item_Open(const std::shared_ptr<ol::Item>& item, int16_t width, int16_t height) {
  Guard g("modOutInsp.Item_Open");
  g([&] { FormSizePosition(Deref(item)->GetInspector(), width, height); });
  g([&] { FormMenusVisible(Deref(item)->GetInspector(), false); });
}

void Item_Close(const std::shared_ptr<ol::Item>& item) {
  Guard g("modOutInsp.Item_Close");
  g([&] { FormMenusVisible(Deref(item)->GetInspector(), true); });
}

void FormSizePosition(const std::shared_ptr<ol::Inspector>& inspector, int16_t width, int16_t height) {
  Guard g("modOutInsp.FormSizePosition");
  double screenWidth = 0, screenHeight = 0;
  g([&] {
    const auto screen = platform::win::GetScreenMetrics();
    if (screen.TwipsPerPixelX == 0 || screen.TwipsPerPixelY == 0)
      throw platform::ComError::Vb(platform::errnum::DivisionByZero);
    screenWidth = static_cast<double>(screen.WidthTwips) / screen.TwipsPerPixelX;
    screenHeight = static_cast<double>(screen.HeightTwips) / screen.TwipsPerPixelY;
  });
  g([&] { Deref(inspector)->SetLeft(platform::Variant((screenWidth - width) / 2).CLng()); });
  g([&] { Deref(inspector)->SetWidth(width); });
  g([&] { Deref(inspector)->SetTop(platform::Variant((screenHeight - height) / 2).CLng()); });
  g([&] { Deref(inspector)->SetHeight(height); });
}

void FormMenusVisible(const std::shared_ptr<ol::Inspector>& inspector, bool visible) {
  Guard g("modOutInsp.FormMenusVisible");
  std::shared_ptr<platform::office::CommandBar> bar;
  g([&] { bar = Deref(inspector)->CommandBars()->Item("Menu Bar"); });
  for (int32_t id : {30145, 30146}) {
    std::shared_ptr<platform::office::CommandBarPopup> popup;
    g([&] {
      auto control = Deref(bar)->FindControl(std::nullopt, id);
      popup = std::dynamic_pointer_cast<platform::office::CommandBarPopup>(control);
      if (control && !popup) throw platform::ComError::Vb(platform::errnum::TypeMismatch);
    });
    g([&] { Deref(popup)->SetVisible(visible); });
  }
}

}  // namespace modOutInsp
