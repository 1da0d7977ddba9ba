// A fresh machine per test with a running Outlook of a given version (no add-ins loaded), the
// Quorvel store of the blank-store description open, and the add-in class connected by hand
// through a COMAddIn record of the test's own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/shell/Connect.h"
#include "platform/Office.h"
#include "platform/Outlook.h"
#include "tests/support/TestSandbox.h"

namespace shelltest {

namespace ol = platform::outlook;
namespace of = platform::office;

// Outlook's record of the add-in, as it hands it to OnConnection.
class TestComAddIn final : public of::COMAddIn {
 public:
  std::string ProgId() const override { return "Quorvel.Connect"; }
  std::string Guid() const override { return "{00000000-0000-0000-0000-000000000000}"; }
  std::string Description() const override { return "Quorvel"; }
  bool Connect() const override { return true; }
  void SetConnect(bool) override {}
  platform::ObjectRef Object() const override { return object; }
  void SetObject(const platform::ObjectRef& v) override { object = v; }
  platform::ObjectRef object;
};

class ShellTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts Outlook of that version ("11.0.0.8312") with the store; withExplorer opens its
  // explorer on the Inbox first.
  void StartOutlook(const std::string& version, bool withExplorer = true);
  // Connects a new add-in object, as Outlook does at start.
  void ConnectAddin();
  void Disconnect();
  // Log lines written under exactly that procedure text.
  int Logged(const std::string& procedureText) const;
  // The transcript lines that begin with the prefix.
  std::vector<std::string> TranscriptStarting(const std::string& prefix) const;

  std::shared_ptr<ol::Application> app;
  std::shared_ptr<Connect> addin;
  std::shared_ptr<TestComAddIn> record;

 private:
  bool storeBuilt_ = false;
};

}  // namespace shelltest
