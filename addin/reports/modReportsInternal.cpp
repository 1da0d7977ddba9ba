#include "addin/reports/modReportsInternal.h"

#include "addin/reports/modReports.h"
#include "common/Deref.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "platform/Com.h"
#include "platform/Windows.h"

namespace ado = platform::ado;

namespace modReports::detail {

ado::ConnectionPtr OpenConnection(const std::string& connectionString) {
  auto conn = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
  conn->SetCursorLocation(ado::adUseClient);
  conn->Open(connectionString);
  return conn;
}

ado::RecordsetPtr OpenRecordset(const std::string& sql, const ado::ConnectionPtr& conn) {
  auto rs = platform::CreateObjectAs<ado::Recordset>("ADODB.Recordset");
  rs->Open(platform::Variant(sql), platform::Variant(platform::ObjectRef(quorvel::Deref(conn))), ado::adOpenStatic,
           ado::adLockOptimistic, ado::adOptionUnspecified);
  return rs;
}

void CloseQuietly(const ado::RecordsetPtr& rs) noexcept {
  try {
    if (rs && rs->State() == ado::adStateOpen) rs->Close();
  } catch (...) {
  }
}

void CloseQuietly(const ado::ConnectionPtr& conn) noexcept {
  try {
    if (conn && conn->State() == ado::adStateOpen) conn->Close();
  } catch (...) {
  }
}

platform::Variant FieldValue(const ado::RecordsetPtr& rs, const std::string& name) {
  return rs->Fields()->Item(name)->Value();
}

bool IsText(const platform::Variant& v) { return v.IsString(); }

std::string TextOrEmpty(const ado::RecordsetPtr& rs, const std::string& name) {
  platform::Variant v = FieldValue(rs, name);
  return v.IsString() ? v.CStr() : std::string();
}

ado::RecordsetPtr MapiQuery(const std::shared_ptr<platform::outlook::MAPIFolder>& folder, const std::string& sql) {
  auto table = platform::CreateObjectAs<platform::mapitable::RedMAPITable>(platform::mapitable::kProgId);
  table->SetItem(quorvel::Deref(folder)->Items());
  return table->ExecSQL(sql);
}

platform::Variant UserProp(const std::shared_ptr<platform::outlook::Item>& item, const std::string& name) {
  auto prop = item->UserProperties()->Find(name);
  return prop ? prop->Value() : platform::Variant();
}

std::string UserPropText(const std::shared_ptr<platform::outlook::Item>& item, const std::string& name) {
  platform::Variant v = UserProp(item, name);
  return v.IsEmpty() || v.IsNull() ? std::string() : v.CStr();
}

void AppendCatalog(int32_t kind, const std::string& id, std::string& cols, std::string& vals) {
  if (id.empty()) return;
  std::string c, v;
  GetItemInfoSQL(kind, id, c, v);
  cols += c;
  vals += v;
}

std::string SelectionFilter(int32_t selectedFieldCode, const std::string& selectionId, bool expenses) {
  if (selectionId == "All" || selectionId.empty()) return {};
  const char* column = selectedFieldCode == 0                ? "project_id"
                       : selectedFieldCode == 1 && !expenses ? "activity_id"
                       : selectedFieldCode == 2              ? "employee_id"
                       : selectedFieldCode == 3 && expenses  ? "expense_type_id"
                                                             : nullptr;
  return column ? std::string(" AND ") + column + " = " + SqlApostrophe(selectionId) : std::string();
}

void ForEachRow(quorvel::Guard& g, const platform::ado::RecordsetPtr& rs, const std::function<void()>& row,
                const std::function<bool()>& stop) {
  bool more = false;
  g([&] { more = !rs->Eof(); });
  while (more && !stop()) {
    platform::win::DoEvents();
    g(row);
    if (!g([&] {
          rs->MoveNext();
          more = !rs->Eof();
        }))
      more = false;
  }
}

const char* SelectionCaption(int32_t code) {
  switch (code) {
    case 0: return "Project:";
    case 1: return "Activity:";
    case 2: return "Employee:";
    case 3: return "Expense Type:";
    case 12: return "Client:";
    default: return nullptr;
  }
}

std::string UserPropDasl(const std::string& name) {
  return std::string(kDaslPrefix) + "mapi/string/{00020329-0000-0000-C000-000000000046}/" + name;
}

}  // namespace modReports::detail

namespace modReports::detail {

std::shared_ptr<platform::outlook::MAPIFolder> RequireFolder(int32_t kind) {
  auto folder = modCommon::GetFolderObject(kind);
  if (!folder) throw platform::ComError(platform::errnum::ObjectNotSet, "Object variable or With block variable not set");
  return folder;
}

void RequireJournalItems(const std::shared_ptr<platform::outlook::MAPIFolder>& folder) {
  auto first = std::dynamic_pointer_cast<platform::outlook::JournalItem>(folder->Items()->GetFirst());
  if (!first) throw platform::ComError(platform::errnum::ObjectNotSet, "Object variable or With block variable not set");
}

void CheckDefinitionFields(int32_t reportId, const ado::ConnectionPtr& reports) {
  auto rs = OpenRecordset("SELECT field_name FROM report_fields WHERE (report_id = " + std::to_string(reportId) + ")",
                          reports);
  for (; !rs->Eof(); rs->MoveNext()) {
    const std::string name = FieldValue(rs, "field_name").CStr();
    try {
      ScratchColumn(name);
    } catch (const platform::ComError& e) {
      throw RunFailure(e, "its definition names the field \"" + name + "\", which is no report field");
    }
  }
  rs->Close();
}

}  // namespace modReports::detail

namespace modReports::detail {

namespace {
LookupCache* activeLookups = nullptr;
}  // namespace

LookupCache* ActiveLookups() { return activeLookups; }

namespace {

ScratchRun* activeRun = nullptr;

// A write that Jet refuses to the whole file (a full disk, a file it may only read), whatever the
// row: told by Jet's own number, which its texts in other languages share.
bool IsRefusedWrite(const platform::ComError& e) {
  return e.ProviderError() == ado::jeterr::DiskFull || e.ProviderError() == ado::jeterr::ReadOnly;
}

}  // namespace

ScratchRun::ScratchRun() : outer_(activeRun) { activeRun = this; }
ScratchRun::~ScratchRun() { activeRun = outer_; }

ScratchTable::~ScratchTable() { CloseQuietly(conn_); }

void ScratchTable::Open() {
  try {
    conn_ = OpenConnection(modGlobals::TempConnection);
  } catch (const platform::ComError& e) {
    Stop(kStageScratch, e);
    throw;
  }
}

void ScratchTable::Insert(const std::string& sql) {
  try {
    quorvel::Deref(conn_)->Execute(sql);
  } catch (const platform::ComError& e) {
    if (IsRefusedWrite(e)) Stop(kStageFilling, e);
    throw;
  }
}

void ScratchTable::Close() {
  const ado::ConnectionPtr conn = std::move(conn_);
  if (!conn || conn->State() != ado::adStateOpen) return;
  try {
    conn->Close();
  } catch (const platform::ComError& e) {
    Stop(kStageFilling, e);  // rows that were taken are lost, whatever the cause
    throw;
  }
}

void ScratchTable::Stop(const char* stage, const platform::ComError& e) {
  stopped_ = true;
  if (activeRun && activeRun->stopped_.empty()) activeRun->stopped_ = WithReason(stage, e.Description());
}

LookupScope::LookupScope() : outer_(activeLookups) { activeLookups = &cache_; }
LookupScope::~LookupScope() { activeLookups = outer_; }

}  // namespace modReports::detail
