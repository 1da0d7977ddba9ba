// Catalog columns: the code, name and state of the project, activity, employee, expense type
// or rate a row points to, as INSERT column and value lists.
#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "platform/Vb.h"

namespace ado = platform::ado;
namespace ol = platform::outlook;
namespace vb = platform::vb;

namespace modReports {

namespace {

struct Found {
  bool found = false;
  std::string code, name, client;
  bool active = false;
};

std::string State(bool active) { return active ? "True" : "False"; }

std::string FindFilter(const std::string& id) {
  return "[BillingInformation]=\"" + vb::Replace(id, "\"", "\"\"") + "\" ";
}

Found FindProject(quorvel::Guard& g, const std::string& id) {
  Found f;
  ado::RecordsetPtr rs;
  g([&] {
    auto folder = detail::RequireFolder(modCommon::FolderKind::Projects);
    const std::string prefix = detail::kDaslPrefix;
    rs = detail::MapiQuery(
        folder, "SELECT " + Quote("urn:schemas:contacts:billinginformation") + " AS project_id, " +
                    " " + Quote(prefix + "exchange/mileage") + " AS project_code," + " " +
                    Quote("urn:schemas:httpmail:subject") + " AS project_name," + " " +
                    Quote(detail::UserPropDasl("status id")) + " AS project_status," + " " +
                    Quote("urn:schemas:calendar:contact") + " AS project_client from Folder " +
                    " where project_id = " + SqlApostrophe(id) + " ");
    f.found = !rs->Eof();
  });
  if (!f.found) return f;
  g([&] { f.code = detail::TextOrEmpty(rs, "project_code"); });
  g([&] { f.name = detail::TextOrEmpty(rs, "project_name"); });
  g([&] { f.active = detail::TextOrEmpty(rs, "project_status") == "Active"; });
  g([&] { f.client = detail::TextOrEmpty(rs, "project_client"); });
  return f;
}

std::shared_ptr<ol::Item> FindItem(quorvel::Guard& g, int32_t kind, const std::string& id) {
  std::shared_ptr<ol::Item> item;
  g([&] {
    auto folder = detail::RequireFolder(kind);
    auto items = quorvel::Deref(folder->Items());
    item = items->Find(FindFilter(id));
    // Employees without BillingInformation are known by their EntryID.
    if (!item && kind == modCommon::FolderKind::Employees)
      for (auto& each : *items)
        if (each->EntryID() == id) {
          item = each;
          break;
        }
  });
  return item;
}

Found FindReference(quorvel::Guard& g, int32_t kind, const std::string& id) {
  Found f;
  auto item = FindItem(g, kind, id);
  if (!item) return f;
  f.found = true;
  if (kind == modCommon::FolderKind::Employees) {
    g([&] {
      auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item);
      f.name = contact ? contact->FullName() : std::string();
    });
    return f;
  }
  g([&] { f.code = item->Mileage(); });
  g([&] { f.name = item->Subject(); });
  g([&] { f.active = detail::UserPropText(item, "status id") == "Active"; });
  return f;
}

}  // namespace

namespace {

std::pair<std::string, std::string> ItemInfo(int32_t kind, const std::string& id) {
  std::string columnList, valueList;
  quorvel::Guard g("modReports.GetItemInfoSQL");
  const Found f = kind == modCommon::FolderKind::Projects ? FindProject(g, id) : FindReference(g, kind, id);
  if (!f.found) return {};
  const std::string v = SqlText(id);
  switch (kind) {
    case 0:
      columnList = " project_id, project_code, project_name, project_status, customer, ";
      valueList = v + " AS ref_project_id, " + SqlText(f.code) + " AS ref_project_code, " + SqlText(f.name) +
                  " AS ref_project_name, " + State(f.active) + " AS ref_project_status, " + SqlText(f.client) +
                  " AS ref_project_customer, ";
      break;
    case 1:
      columnList = " activity_id, activity_code, activity_name, activity_status, ";
      valueList = v + " AS ref_activity_id, " + SqlText(f.code) + " AS ref_activity_code, " + SqlText(f.name) +
                  " AS ref_activity_name, " + State(f.active) + " AS ref_activity_status, ";
      break;
    case 2:
      columnList = " employee_id, employee_name, ";
      valueList = v + " AS ref_employee_id, " + SqlText(f.name) + " AS ref_employee_name, ";
      break;
    case 3:
      columnList = " expense_type_id, expense_type_code, expense_type_name, expense_type_status, ";
      valueList = v + " AS ref_expense_type_id, " + SqlText(f.code) + " AS ref_expense_type_code, " +
                  SqlText(f.name) + " AS ref_expense_type_name, " + State(f.active) + " AS ref_expense_type_status, ";
      break;
    default:
      columnList = " rate_id, rate_code, rate_name, rate_status, ";
      valueList = v + " AS ref_rate_id, " + SqlText(f.code) + " AS ref_rate_code, " + SqlText(f.name) +
                  " AS ref_rate_name, " + State(f.active) + " AS ref_rate_status, ";
      break;
  }
  return {columnList, valueList};
}

}  // namespace

void GetItemInfoSQL(int32_t kind, const std::string& id, std::string& columnList, std::string& valueList) {
  columnList.clear();
  valueList.clear();
  if (kind < 0 || kind > 4 || id.empty()) return;
  auto lists = detail::Remembered(&detail::LookupCache::catalog, std::to_string(kind) + '\x1f' + id,
                                  [&] { return ItemInfo(kind, id); });
  columnList = std::move(lists.first);
  valueList = std::move(lists.second);
}

}  // namespace modReports
