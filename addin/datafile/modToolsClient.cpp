// A project's client, read with one query of the MAPI-table component over a projects folder.
#include <memory>
#include <string>

#include "addin/datafile/modTools.h"
#include "addin/items/ItemSchema.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modRegistry.h"
#include "platform/Ado.h"
#include "platform/Com.h"
#include "platform/MapiTable.h"
#include "platform/Vb.h"

namespace modTools {

namespace {

using quorvel::Deref;
namespace ol = platform::outlook;

// Mileage by its Exchange schema name.
constexpr const char* kMileageDasl = "http://schemas.microsoft.com/exchange/mileage";

// A text literal between apostrophes, apostrophes inside doubled.
std::string Literal(const std::string& text) { return "'" + platform::vb::Replace(text, "'", "''") + "'"; }

// Runs "SELECT <key> AS <alias>, client AS project_client FROM Folder WHERE <alias> = '<value>'"
// over the folder's items and returns the first row's client ("" for none or Null).
std::string QueryClient(quorvel::Guard& g, const std::shared_ptr<ol::MAPIFolder>& folder, const char* keyDasl,
                        const char* alias, const std::string& value) {
  std::shared_ptr<platform::mapitable::RedMAPITable> table;
  std::shared_ptr<platform::ado::Recordset> rs;
  std::string client;
  // Without the component nothing else can run.
  if (!g([&] { table = platform::CreateObjectAs<platform::mapitable::RedMAPITable>(platform::mapitable::kProgId); }))
    return client;
  g([&] { Deref(table)->SetItem(Deref(folder)->Items()); });
  g([&] {
    rs = Deref(table)->ExecSQL(std::string("SELECT \"") + keyDasl + "\" AS " + alias + ", \"" +
                               ItemSchema::ClientDaslName + "\" AS project_client FROM Folder WHERE " +
                               alias + " = " + Literal(value));
  });
  g([&] {
    if (Deref(rs)->Eof()) return;
    auto v = rs->Fields()->Item("project_client")->Value();
    if (!v.IsNull()) client = v.CStr();
  });
  g([&] { if (rs) rs->Close(); });
  return client;
}

}  // namespace

std::string GetCustomerByProject(const std::string& projectId) {
  if (projectId.empty()) return {};
  quorvel::Guard g("modTools.GetCustomerByProject");
  std::shared_ptr<ol::MAPIFolder> folder;
  g([&] { folder = modCommon::GetFolderObject(modCommon::FolderKind::Projects); });
  return QueryClient(g, folder, "urn:schemas:contacts:billinginformation", "project_id", projectId);
}

std::string GetCustomerByProject2(const std::string& projectCode) {
  if (projectCode.empty()) return {};
  quorvel::Guard g("modTools.GetCustomerByProject2");
  std::string path;
  g([&] { path = modRegistry::RegGetString(platform::win::Hive::CurrentUser, modRegistry::OldProductKey, "Path_Projects"); });
  if (path.empty()) return {};
  std::shared_ptr<ol::MAPIFolder> folder;
  g([&] { folder = modCommon::OpenMAPIFolder(path); });
  if (!folder) return {};
  return QueryClient(g, folder, kMileageDasl, "project_code", projectCode);
}

}  // namespace modTools
