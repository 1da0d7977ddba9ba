// The shell's windows: every control their code looks up is laid out, and every picture they
// show is one of our image resources.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

#include "platform/Ui.h"
#include "tests/support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLayouts = fs::path(QUORVEL_SOURCE_DIR) / "resources" / "ui";

TEST(LayoutPicturesTest, EveryPictureOfTheShellsWindowsIsAnImageResource) {
  for (const char* form : {"frmAssistant", "frmAbout", "frmOptions"}) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kLayouts / (std::string(form) + ".xml")).c_str())) << form;
    for (const auto& node : doc.select_nodes("//*[@picture]")) {
      const std::string picture = node.node().attribute("picture").value();
      pugi::xml_document image;
      const fs::path file = kLayouts / "images" / (picture + ".svg");
      EXPECT_TRUE(image.load_file(file.c_str())) << form << ": " << file;
      EXPECT_STREQ(image.document_element().name(), "svg") << file;
    }
  }
}

class ShellLayoutTest : public testsupport::SandboxTest {};

TEST_F(ShellLayoutTest, TheWindowsHoldTheNamedControls) {
  const std::pair<const char*, std::vector<const char*>> forms[] = {
      {"frmAssistant", {"picStepNum", "picLogo", "lblStepNum", "picStepTree", "cmdHelp", "lblHeaderWelcome",
                        "lblBodyWelcome", "lblHeaderFinish", "lblBodyFinish", "chkInstallDemo"}},
      {"frmAbout", {"imgClock", "lblVersion", "lbSign", "lblCopyright", "lblReserved", "lblURL", "lblWarning", "cmbOk",
                    "cmbSystem"}},
      {"frmOptions", {"tabOptions", "fraDefaults", "fraFolderLocations", "fraOther", "cboProject", "cboEmployee",
                      "cboActivity", "cboExpenseType", "cboRate", "chkBillable", "cboDuration", "lvwFolders",
                      "lblFolders", "cmbAdd", "cmbModify", "cmbDelete", "cmdClear", "cmdDemo", "cmbOk", "cmbCancel",
                      "cmbApply"}},
  };
  for (const auto& [name, controls] : forms) {
    auto form = platform::ui::CreateForm(name);
    for (const char* control : controls) EXPECT_NO_THROW(form->ControlByName(control)) << name << "." << control;
  }
  auto assistant = platform::ui::CreateForm("frmAssistant");
  EXPECT_EQ(assistant->ControlArray("cmdNav").size(), 3u);
  EXPECT_EQ(assistant->ControlArray("lblStepIndicator").size(), 4u);
  EXPECT_EQ(assistant->ControlArray("picStep_Main").size(), 4u);
  // The two introduction entries lie exactly on top of each other.
  EXPECT_EQ(assistant->ControlByName("lblStepIndicator", 1)->Top(), assistant->ControlByName("lblStepIndicator", 2)->Top());
  EXPECT_EQ(assistant->Width(), 11310);
  auto about = platform::ui::CreateForm("frmAbout");
  EXPECT_EQ(about->ControlByName("cmbSystem")->Left(), 4200);
  EXPECT_EQ(about->ControlByName("cmbSystem")->Top(), 3120);
}

}  // namespace
