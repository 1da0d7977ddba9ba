#include "sim/jet/JetConnection.h"

#include <vector>

#include "platform/Windows.h"
#include "sim/jet/JetDatabase.h"
#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"
#include "sim/jet/MemoryRecordset.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WriteAccess.h"

namespace sim::jet {

namespace ado = platform::ado;
using platform::ComError;

namespace {

constexpr const char* kSource = "ADODB.Connection";

ComError Closed() {
  return ComError(ado::errors::ObjectClosed, "Operation is not allowed when the object is closed.", kSource);
}

std::string TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// "key=value;key=value": keys without regard to case, values optionally in quotes.
std::vector<std::pair<std::string, std::string>> ParseConnectionString(std::string_view cs) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < cs.size()) {
    size_t eq = cs.find('=', i);
    if (eq == std::string_view::npos) break;
    std::string key = TrimBlanks(cs.substr(i, eq - i));
    size_t v = eq + 1;
    while (v < cs.size() && cs[v] == ' ') ++v;
    std::string value;
    if (v < cs.size() && (cs[v] == '"' || cs[v] == '\'')) {
      char q = cs[v];
      size_t close = cs.find(q, v + 1);
      if (close == std::string_view::npos) close = cs.size();
      value = std::string(cs.substr(v + 1, close - v - 1));
      i = cs.find(';', close);
      i = i == std::string_view::npos ? cs.size() : i + 1;
    } else {
      size_t semi = cs.find(';', v);
      if (semi == std::string_view::npos) semi = cs.size();
      value = TrimBlanks(cs.substr(v, semi - v));
      i = semi + 1;
    }
    if (!key.empty()) out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

bool IsHostPath(const std::string& p) { return !p.empty() && p[0] == '/'; }

}  // namespace

JetConnection::JetConnection() = default;
JetConnection::~JetConnection() = default;

void JetConnection::SetConnectionString(const std::string& text) {
  if (db_)
    throw ComError(ado::errors::ObjectOpen, "Operation is not allowed when the object is open.", kSource);
  connectionString_ = text;
}

void JetConnection::SetCursorLocation(int32_t location) {
  if (location != ado::adUseClient && location != ado::adUseServer)
    throw ComError(static_cast<int32_t>(0x800A0BB9),
                   "Arguments are of the wrong type, are out of acceptable range, or are in "
                   "conflict with one another.",
                   kSource);
  cursorLocation_ = location;
}

JetConnection::Target JetConnection::Resolve(const std::string& connectionString) const {
  std::string provider, dataSource;
  bool hasDataSource = false;
  for (const auto& [key, value] : ParseConnectionString(connectionString)) {
    if (text::Equal(key, "Provider")) provider = value;
    if (text::Equal(key, "Data Source")) {
      dataSource = value;
      hasDataSource = true;
    }
  }
  if (provider.empty() && !hasDataSource && !connectionString.empty() &&
      connectionString.find('=') == std::string::npos) {
    // A bare path, as ADOX's Create accepts after a provider was set.
    dataSource = TrimBlanks(connectionString);
    provider = "Microsoft.Jet.OLEDB.4.0";
  }
  if (provider.empty())
    throw ComError(error::kUnspecified,
                   "[Microsoft][ODBC Driver Manager] Data source name not found and no default "
                   "driver specified",
                   "Microsoft OLE DB Provider for ODBC Drivers");
  std::string p = text::Upper(provider);
  if (p.rfind("MICROSOFT.JET.OLEDB.", 0) != 0 && p.rfind("MICROSOFT.ACE.OLEDB.", 0) != 0)
    throw ComError(ado::errors::ProviderNotFound,
                   "Provider cannot be found. It may not be properly installed.", kSource);
  Target t;
  t.shownPath = dataSource;
  if (IsHostPath(dataSource)) {
    t.hostPath = dataSource;
  } else if (!dataSource.empty() && (Sandbox::IsOpen() || Sandbox::OpenFromEnvironment())) {
    t.hostPath = Sandbox::HostPath(dataSource);
    const uint32_t attributes = platform::win::GetFileAttributes(dataSource);
    // A program folder is the user's to read only.
    t.mayCreate = sim::MayWriteFile(dataSource);
    t.readOnly = (attributes != platform::win::INVALID_FILE_ATTRIBUTES &&
                  (attributes & platform::win::FILE_ATTRIBUTE_READONLY)) ||
                 !t.mayCreate;
  }
  return t;
}

void JetConnection::Open(const std::string& connectionString, const std::string&,
                         const std::string&, int32_t) {
  if (db_)
    throw ComError(ado::errors::ObjectOpen, "Operation is not allowed when the object is open.", kSource);
  std::string cs = connectionString.empty() ? connectionString_ : connectionString;
  Target t = Resolve(cs);
  db_ = JetDatabase::Open(t.hostPath, t.shownPath, t.readOnly);
  connectionString_ = cs;
}

void JetConnection::CreateDatabase(const std::string& dataSource) {
  if (db_)
    throw ComError(ado::errors::ObjectOpen, "Operation is not allowed when the object is open.", kSource);
  Target t = Resolve(dataSource);
  if (t.hostPath.empty()) throw error::FileNotFound(t.shownPath);
  if (!t.mayCreate) throw error::Make(error::kUnspecified, "Could not create '" + t.shownPath + "'.");
  db_ = JetDatabase::Create(t.hostPath, t.shownPath);
  connectionString_ = dataSource.find('=') == std::string::npos
                          ? "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dataSource + ";"
                          : dataSource;
}

void JetConnection::Close() {
  if (!db_) throw Closed();
  // Closed even when the writes it deferred are lost, which the close then says.
  const std::unique_ptr<JetDatabase> db = std::move(db_);
  db->Close();
}

int32_t JetConnection::State() const { return db_ ? ado::adStateOpen : ado::adStateClosed; }

std::shared_ptr<ado::Recordset> JetConnection::Execute(const std::string& commandText,
                                                       int32_t* recordsAffected, int32_t options) {
  if (!db_)
    throw ComError(ado::errors::ConnectionInvalid,
                   "The connection cannot be used to perform this operation. It is either closed "
                   "or invalid in this context.",
                   kSource);
  // adCmdTable names a table: ADO asks the provider for all of it.
  const bool table = options != ado::adOptionUnspecified && (options & 0xFF) == ado::adCmdTable;
  Result r = db_->Execute(table ? "SELECT * FROM [" + commandText + "]" : commandText);
  if (recordsAffected) *recordsAffected = static_cast<int32_t>(r.recordsAffected);
  auto rs = std::make_shared<MemoryRecordset>();
  if (!r.hasRows) return rs;  // closed, as ADO returns for an action statement
  std::vector<MemoryColumn> columns;
  columns.reserve(r.columns.size());
  for (auto& c : r.columns) columns.push_back({std::move(c.name), c.adoType});
  rs->Load(std::move(columns), std::move(r.rows));
  // Execute gives a forward-only cursor unless the connection works client-side.
  rs->SetCountKnown(cursorLocation_ == ado::adUseClient);
  return rs;
}

int32_t JetConnection::BeginTrans() {
  if (!db_) throw Closed();
  db_->BeginTransaction();
  return 1;
}

void JetConnection::CommitTrans() {
  if (!db_) throw Closed();
  db_->CommitTransaction();
}

void JetConnection::RollbackTrans() {
  if (!db_) throw Closed();
  db_->RollbackTransaction();
}

platform::ado::ConnectionPtr CreateDatabase(const std::string& dataSource) {
  auto cn = std::make_shared<JetConnection>();
  cn->CreateDatabase(dataSource);
  return cn;
}

}  // namespace sim::jet
