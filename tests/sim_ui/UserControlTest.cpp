// User controls: the surface of an ActiveX control, laid out by a <usercontrol> layout, made
// with its children at once and shown only by its container.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Ui.h"
#include "sim/ui/LayoutCatalog.h"
#include "sim/ui/ScriptActions.h"
#include "sim/ui/UserControlImpl.h"
#include "sim/ui/WindowManager.h"
#include "tests/sim_ui/UiTestSupport.h"

namespace {

namespace ui = platform::ui;

const char* kLayout = R"(<usercontrol name="tstPanel" width="2940" height="5895">
  <label name="lblName" caption="Name:" left="135" top="180" width="2640" height="255"/>
  <combobox name="cboName" style="dropdown" left="120" top="480" width="2655" height="315"/>
  <textbox name="txtNote" left="120" top="900" width="2655" height="315"/>
</usercontrol>)";

class UserControlTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::ui::RegisterLayout(kLayout, "tstPanel.xml"); }
  void TearDown() override { sim::ui::UnregisterSurfaceResolver("tstpane"); }
};

TEST_F(UserControlTest, LayoutGivesTheDesignSizeAndTheChildrenAtTheirPlaces) {
  auto layout = sim::ui::FindLayout("tstPanel");
  EXPECT_TRUE(layout->userControl);
  EXPECT_EQ(layout->width, 2940);
  EXPECT_EQ(layout->clientHeight, 5895);
  auto control = ui::CreateUserControl("tstPanel");
  EXPECT_EQ(control->Name(), "tstPanel");
  EXPECT_EQ(control->Height(), 5895);
  auto combo = control->ControlAs<ui::ComboBox>("cboName");
  EXPECT_EQ(combo->Top(), 480);
  EXPECT_EQ(control->Controls().size(), 3u);
  EXPECT_FALSE(control->Shown());
}

TEST_F(UserControlTest, FormsAndUserControlsAreNotMadeFromEachOthersLayouts) {
  uitest::RegisterTestLayouts();
  EXPECT_THROW(ui::CreateForm("tstPanel"), platform::ComError);
  EXPECT_THROW(ui::CreateUserControl("tstDialog"), platform::ComError);
  EXPECT_THROW(sim::ui::ParseFormLayout(R"(<usercontrol name="x" caption="no"/>)", "bad.xml"), std::invalid_argument);
}

TEST_F(UserControlTest, TheUserActsOnlyWhileTheContainerShowsIt) {
  auto control = std::dynamic_pointer_cast<sim::ui::UserControlImpl>(ui::CreateUserControl("tstPanel"));
  sim::ui::RegisterSurfaceResolver("tstpane", [control](const std::string&) { return control; });
  // Without a container, and while hidden, the user cannot reach it.
  EXPECT_THROW(sim::ui::ScriptSet("tstpane.txtNote", "x"), std::runtime_error);
  int activations = 0;
  control->Site("task pane \"T\" of \"W\"", [&] { ++activations; });
  EXPECT_THROW(sim::ui::ScriptSet("tstpane.txtNote", "x"), std::runtime_error);
  control->SetShown(true);
  int changes = 0;
  auto note = control->ControlAs<ui::TextBox>("txtNote");
  auto c = note->Change().Connect([&] { ++changes; });
  sim::ui::ScriptSet("tstpane.txtNote", "hello");
  EXPECT_EQ(note->Text(), "hello");
  EXPECT_GT(changes, 0);
  EXPECT_EQ(activations, 1);
  const auto dump = sim::ui::ScriptDumpWindow("tstpane");
  EXPECT_EQ(dump.front(), "usercontrol tstPanel 2940x5895 in task pane \"T\" of \"W\"");
  // Its container went away: no input any more, the controls keep their state.
  control->Unsite();
  EXPECT_THROW(sim::ui::ScriptSet("tstpane.txtNote", "again"), std::runtime_error);
  EXPECT_EQ(note->Text(), "hello");
}

}  // namespace
