#include "addin/shell/modOptions.h"

#include <map>

#include "addin/shell/frmOptions.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modLanguage.h"
#include "platform/Outlook.h"
#include "platform/Variant.h"
#include "platform/Vb.h"
#include "timepane/PaneLists.h"

namespace modOptions {

namespace ol = platform::outlook;
namespace ui = platform::ui;
namespace vb = platform::vb;
using quorvel::Deref;
using quorvel::Guard;

namespace {

constexpr const char* kByProject = "<By Project>";
constexpr const char* kFixedAmount = "<Fixed Amount>";

// The name a list shows for an item: the FullName of an employee (a contact), else the
// Subject. An employee folder's item that is no contact has no FullName (438).
std::string NameOf(int32_t kind, const std::shared_ptr<ol::Item>& item) {
  if (kind != modCommon::FolderKind::Employees) return Deref(item)->Subject();
  auto contact = std::dynamic_pointer_cast<ol::ContactItem>(Deref(item));
  if (!contact) throw platform::ComError::Vb(platform::errnum::NotSupported);
  return contact->FullName();
}

std::string SortField(int32_t kind) {
  return kind == modCommon::FolderKind::Employees ? "[FullName]" : "[Subject]";
}

// The restriction of a list's items: the active ones, or the stored default's item; for
// expense types and rates only the head items, not the data rows sharing their folder.
std::string ListFilter(int32_t kind, const std::string& code) {
  const std::string active = "[status id]=\"Active\"";
  const std::string orDefault = "(" + active + ") or ([BillingInformation]='" + vb::Replace(code, "'", "''") + "')";
  std::string indicator;
  if (kind == modCommon::FolderKind::ExpenseTypes) indicator = "[expense type indicator]=True";
  if (kind == modCommon::FolderKind::Rates) indicator = "[rate indicator]=True";
  if (indicator.empty()) return code.empty() ? active : orDefault;
  return code.empty() ? active + " and " + indicator : "(" + orDefault + ") and (" + indicator + ")";
}

// The stored code each kind's list was last filled for: a save finds the chosen row's item among
// exactly the items that fill listed.
std::map<int32_t, std::string> listedFor;

// The items a kind's list shows for a code, in the list's order.
std::shared_ptr<ol::Items> ListedItems(Guard& g, int32_t kind, const std::string& code) {
  std::shared_ptr<ol::Items> items;
  g([&] { items = Deref(modCommon::GetFolderObject(kind))->Items(); });
  if (kind != modCommon::FolderKind::Employees)
    g([&] { items = Deref(items)->Restrict(ListFilter(kind, code)); });
  g([&] { Deref(items)->Sort(SortField(kind)); });
  return items;
}

// Whole minutes as the dialog words them.
std::string DurationText(int32_t n) {
  const auto quotient = [](int32_t minutes, int32_t unit) {
    return platform::Variant(static_cast<double>(minutes) / unit).CStr();
  };
  if (n == 1) return "1 minute";
  if (n < 60) return std::to_string(n) + " minutes";
  if (n == 60) return "1 hour";
  if (n == 1440) return "1 day";
  if (n >= 720 && (n % 144 == 0 || n % 360 == 0)) return quotient(n, 1440) + " days";
  if (n > 60 && (n % 6 == 0 || n % 15 == 0)) return quotient(n, 60) + " hours";
  return std::to_string(n) + " minutes";
}

}  // namespace

void ShowOptions() {
  Guard g("Options");
  g([] {
    frmOptions dialog;
    dialog.Show(ui::vbModal);
  });
}

void LoadReference(int32_t kind, const std::shared_ptr<ui::ComboBox>& list) {
  Guard g("modOptions.LoadReference");
  std::string code;
  g([&] { code = modCommon::GetFolderDefaultCode(kind); });
  const auto items = ListedItems(g, kind, code);
  listedFor[kind] = code;
  int32_t selectRow = -1;
  g([&] { Deref(list)->Clear(); });
  if (kind == modCommon::FolderKind::Rates) {
    g([&] {
      Deref(list)->AddItem(modLanguage::GetLocalText("Time Entry", "Rate By Project", kByProject));
      if (code == kByProject) selectRow = list->NewIndex();
    });
    g([&] {
      Deref(list)->AddItem(modLanguage::GetLocalText("Time Entry", "Fixed Amount", kFixedAmount));
      if (code == kFixedAmount) selectRow = list->NewIndex();
    });
  }
  g([&] {
    for (const auto& item : *Deref(items)) {
      g([&] {
        Deref(list)->AddItem(NameOf(kind, item));
        // A later match replaces an earlier one.
        if (Panoril::PaneLists::Matches(*item, code)) selectRow = list->NewIndex();
      });
    }
  });
  g([&] { Deref(list)->SetListIndex(selectRow); });
}

void SaveReference(int32_t kind, const std::shared_ptr<ui::ComboBox>& list) {
  Guard g("modOptions.SaveReference");
  int32_t row = -1;
  if (!g([&] { row = Deref(list)->ListIndex(); })) return;
  if (row == -1) {
    g([&] { modCommon::SetFolderDefaultCode(kind, ""); });
    return;
  }
  // The special rates are stored as these literal values, whatever a localization shows.
  if (kind == modCommon::FolderKind::Rates && (row == 0 || row == 1)) {
    g([&] { modCommon::SetFolderDefaultCode(kind, row == 0 ? kByProject : kFixedAmount); });
    return;
  }
  std::string name;
  g([&] { name = list->List(row); });
  // The chosen row's own item among the items the list was filled with; the first item of its
  // name there when the folder has changed since.
  const int32_t position = row - (kind == modCommon::FolderKind::Rates ? 2 : 0);
  const auto items = ListedItems(g, kind, listedFor[kind]);
  std::string chosen, first;
  g([&] {
    int32_t at = 0;
    for (const auto& item : *Deref(items)) {
      std::string itemName;
      if (!g([&] { itemName = NameOf(kind, item); })) continue;  // never a row of the list
      if (itemName == name) {
        const std::string billing = item->BillingInformation();
        const std::string id = billing.empty() ? item->EntryID() : billing;
        if (at == position) chosen = id;
        if (first.empty()) first = id;
      }
      ++at;
    }
  });
  if (chosen.empty()) chosen = first;
  if (!chosen.empty()) g([&] { modCommon::SetFolderDefaultCode(kind, chosen); });
}

int32_t GetDurationMinutes(const std::string& text) {
  Guard g("modOptions.GetDurationMinutes");
  int32_t minutes = 0;
  g([&] {
    const std::string t = vb::Replace(text, ",", ".");
    double n = vb::Val(t);
    // Upper-case letters are no units; the first of m, h, d found decides.
    if (t.find('m') == std::string::npos) {
      if (t.find('h') != std::string::npos)
        n = vb::Mul(n, 60);
      else if (t.find('d') != std::string::npos)
        n = vb::Mul(n, 1440);
    }
    // Halves go to the even neighbour; beyond 32 bits (or a Double) raises 6 (Overflow).
    minutes = platform::Variant(n).CLng();
  });
  return minutes;
}

std::string GetDurationString(const std::string& text) {
  Guard g("modOptions.GetDurationString");
  std::string result;
  const int32_t n = GetDurationMinutes(text);
  g([&] { result = DurationText(n); });
  return result;
}

}  // namespace modOptions
