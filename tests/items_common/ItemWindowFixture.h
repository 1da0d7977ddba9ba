// A fresh machine per test whose running Outlook has the add-in's forms and the data store of
// the blank-store description open, the per-user log folder made, and helpers to read the log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Outlook.h"
#include "tests/support/TestSandbox.h"

namespace itemstest {

namespace ol = platform::outlook;

class ItemWindowTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // How many log lines were written under exactly that procedure text.
  int Logged(const std::string& procedureText) const;
  std::vector<std::string> LogLines() const;
  // Fixes the machine's clock at a local time.
  static void SetClock(int year, int month, int day, int hour, int minute, int second);

  static constexpr const char* kStorePath = "C:\\Users\\user\\Documents\\quorvel.pst";

  std::shared_ptr<ol::Application> app;
};

}  // namespace itemstest
