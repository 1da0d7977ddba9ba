// The Reports command and the selection ids of the report dialog.
#include "addin/reports/frmReports.h"
#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Guard.h"
#include "common/modCommon.h"

namespace ol = platform::outlook;

namespace modReports {

void MenuReports() {
  quorvel::Guard g("modReports.MenuReports");
  g([&] { frmReports::Instance().ShowModal(); });
}

std::string GetIDByName(int32_t kind, const std::string& name) {
  if (name.empty()) return {};
  if (kind == 12) return name;
  std::string id;
  quorvel::Guard g("modReports.GetIDByName");
  g([&] {
    auto items = detail::RequireFolder(kind)->Items();
    const bool contacts = kind == modCommon::FolderKind::Employees;
    items->Sort(contacts ? "FullName" : "Subject");
    const int32_t count = items->Count();
    for (int32_t i = 1; i <= count; ++i) {
      auto item = items->Item(i);
      auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item);
      const std::string itemName = contacts ? (contact ? contact->FullName() : std::string()) : item->Subject();
      if (itemName != name) continue;
      id = item->BillingInformation().empty() ? item->EntryID() : item->BillingInformation();
      return;
    }
  });
  return id;
}

}  // namespace modReports
