// "ADODB.Connection" with the Jet 4.0 OLE DB provider: the connection string names the .mdb
// by "Data Source=" (a Windows path of the sandbox, or a host path beginning with "/").
#pragma once

#include <memory>
#include <string>

#include "platform/Ado.h"

namespace sim::jet {

class JetDatabase;

class JetConnection : public platform::ado::Connection {
 public:
  JetConnection();
  ~JetConnection() override;

  std::string ConnectionString() const override { return connectionString_; }
  void SetConnectionString(const std::string& text) override;
  int32_t CursorLocation() const override { return cursorLocation_; }
  void SetCursorLocation(int32_t location) override;

  void Open(const std::string& connectionString = {}, const std::string& userId = {},
            const std::string& password = {},
            int32_t options = platform::ado::adOptionUnspecified) override;
  void Close() override;
  int32_t State() const override;
  std::shared_ptr<platform::ado::Recordset> Execute(
      const std::string& commandText, int32_t* recordsAffected = nullptr,
      int32_t options = platform::ado::adOptionUnspecified) override;
  int32_t BeginTrans() override;
  void CommitTrans() override;
  void RollbackTrans() override;

  // Makes a new, empty .mdb (as ADOX's Catalog.Create does) and opens this connection on it.
  // `dataSource` is a connection string or just the file's path. Raises when the file exists.
  void CreateDatabase(const std::string& dataSource);

  // The engine behind an open connection (for tests and tools); null when closed.
  JetDatabase* Database() const { return db_.get(); }

 private:
  struct Target {
    std::string shownPath;
    std::string hostPath;
    bool readOnly = false;  // the file carries the read-only attribute, or this process may not write it
    bool mayCreate = true;  // false in a program folder for a user's process
  };
  Target Resolve(const std::string& connectionString) const;

  std::string connectionString_;
  int32_t cursorLocation_ = platform::ado::adUseServer;
  std::unique_ptr<JetDatabase> db_;
};

// A new, empty .mdb with an open connection to it (see JetConnection::CreateDatabase).
platform::ado::ConnectionPtr CreateDatabase(const std::string& dataSource);

}  // namespace sim::jet
