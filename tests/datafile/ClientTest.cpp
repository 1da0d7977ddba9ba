// A project's client through the MAPI-table component, in the current and the older layout.
#include <gtest/gtest.h>

#include "addin/datafile/modTools.h"
#include "common/modCommon.h"
#include "common/modRegistry.h"
#include "sim/outlook/OutlookHost.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/datafile/DataFileFixture.h"

namespace {

using datafiletest::DataFileTest;
namespace ol = platform::outlook;

class ClientTest : public DataFileTest {
 protected:
  void Project(const std::string& id, const std::string& code, const std::string& client) {
    auto item = std::dynamic_pointer_cast<ol::JournalItem>(AddItem(folder_, "IPM.Activity.Project"));
    item->SetBillingInformation(id);
    item->SetMileage(code);
    item->SetContactNames(client);
    item->Save();
  }
  std::string folder_ = "\\Quorvel\\Projects";
};

TEST_F(ClientTest, TheClientOfTheProjectWithThatId) {
  Project("P1", "ALPHA", "Acme");
  Project("O'Neil", "BETA", "O'Neil & Sons");
  Project("P3", "GAMMA", "");
  Project("P1", "DUP", "Second");
  EXPECT_EQ(modTools::GetCustomerByProject("P1"), "Acme");
  EXPECT_EQ(modTools::GetCustomerByProject("O'Neil"), "O'Neil & Sons");
  EXPECT_EQ(modTools::GetCustomerByProject("P3"), "");
  EXPECT_EQ(modTools::GetCustomerByProject("P9"), "");
  EXPECT_EQ(modTools::GetCustomerByProject(""), "");
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ClientTest, TheOlderLayoutFindsTheProjectByCode) {
  ns->Folders()->Item("Quorvel")->Folders()->Add("Old Projects", ol::olFolderJournal);
  folder_ = "\\Quorvel\\Old Projects";
  Project("", "ALPHA", "Acme");
  // No older key yet.
  EXPECT_EQ(modTools::GetCustomerByProject2("ALPHA"), "");
  commontest::SetRegString(platform::win::Hive::CurrentUser, modRegistry::OldProductKey, "Path_Projects",
                           "\\Quorvel\\Old Projects");
  EXPECT_EQ(modTools::GetCustomerByProject2("ALPHA"), "Acme");
  EXPECT_EQ(modTools::GetCustomerByProject2("BETA"), "");
  EXPECT_EQ(modTools::GetCustomerByProject2(""), "");
  EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(ClientTest, NoProjectsFolderIsLoggedAndGivesNothing) {
  modCommon::SetDataFolderPath(modCommon::FolderKind::Projects, "\\Quorvel\\Nowhere");
  EXPECT_EQ(modTools::GetCustomerByProject("P1"), "");
  EXPECT_GE(Logged("modTools.GetCustomerByProject"), 1);
}

}  // namespace
