#include "tests/sim_ui/UiTestSupport.h"

#include <stdexcept>

#include "platform/ComError.h"
#include "sim/ui/LayoutCatalog.h"
#include "sim/ui/WindowManager.h"

namespace uitest {

namespace {

const char* kDialog = R"(<?xml version="1.0" encoding="UTF-8"?>
<form name="tstDialog" caption="Test Dialog" clientWidth="6000" clientHeight="4500"
      startUpPosition="centerOwner" borderStyle="fixedDialog">
  <label name="lblTitle" left="120" top="120" width="3000" height="255" caption="Title"/>
  <textbox name="txtName" left="120" top="480" width="3000" height="315"/>
  <combobox name="cboKind" left="120" top="900" width="3000" height="315">
    <item>Alpha</item>
    <item data="7">Beta</item>
  </combobox>
  <combobox name="cboList" style="dropdownList" sorted="true" left="120" top="1300" width="3000" height="315"/>
  <listbox name="lstChecks" style="checkbox" left="3300" top="120" width="2500" height="1500">
    <item>Active</item>
    <item>Inactive</item>
    <item>One</item>
    <item checked="true">Two</item>
  </listbox>
  <listbox name="lstPlain" left="3300" top="1700" width="2500" height="900"/>
  <checkbox name="chkFlag" caption="Flag" left="120" top="1700" width="1500" height="255"/>
  <frame name="fraType" caption="Type: " left="120" top="2000" width="3000" height="900">
    <optionbutton name="optPlain" caption="Plain report" value="true" left="120" top="240" width="2000" height="255"/>
    <optionbutton name="optCross" caption="Cross report" left="120" top="540" width="2000" height="255"/>
  </frame>
  <optionbutton name="optDetail" caption="Detail" value="true" left="120" top="3000" width="1500" height="255"/>
  <optionbutton name="optSummary" caption="Summary" left="1700" top="3000" width="1500" height="255"/>
  <commandbutton name="cmdNav" index="1" caption="Cancel" cancel="true" left="1560" top="3975" width="1230" height="420"/>
  <commandbutton name="cmdNav" index="2" caption="&lt;&lt; Back" left="3285" top="3975" width="1230" height="420"/>
  <commandbutton name="cmdNav" index="3" caption="Next &gt;&gt;" default="true" left="4515" top="3975" width="1230" height="420"/>
  <tabstrip name="tabMain" left="3300" top="2700" width="2500" height="300">
    <tab caption="General" key="General"/>
    <tab caption="Tools" key="Tools"/>
  </tabstrip>
  <listview name="lvwRows" view="report" left="3300" top="3050" width="2500" height="800">
    <column text="Folder" width="800"/>
    <column text="Location" width="1700"/>
  </listview>
  <progressbar name="prgDone" left="120" top="3400" width="3000" height="270"/>
  <dtpicker name="dtpFrom" value="2026-01-31" left="120" top="3700" width="1500" height="270"/>
  <picturebox name="picPanel" visible="false" left="0" top="0" width="100" height="100">
    <commandbutton name="cmdInside" caption="Inside" left="0" top="0" width="100" height="100"/>
  </picturebox>
  <line name="linRule" x1="0" y1="3900" x2="6000" y2="3900"/>
</form>
)";

const char* kOwner = R"(<?xml version="1.0" encoding="UTF-8"?>
<form name="tstOwner" caption="Owner" width="9000" height="7000" startUpPosition="centerScreen">
  <commandbutton name="cmdOpen" caption="Open" left="120" top="120" width="1200" height="375"/>
  <textbox name="txtNote" left="120" top="600" width="3000" height="315"/>
</form>
)";

}  // namespace

void RegisterTestLayouts() {
  static bool done = [] {
    sim::ui::RegisterLayout(kDialog, "tstDialog.xml");
    sim::ui::RegisterLayout(kOwner, "tstOwner.xml");
    return true;
  }();
  (void)done;
}

void UiTest::SetUp() {
  SandboxTest::SetUp();
  RegisterTestLayouts();
  script_.Install();
}

void UiTest::TearDown() {
  sim::ui::CloseAllWindows();
  testsupport::ScriptedModalLoop::Remove();
  sim::ui::ClearMousePointerChanges();
  SandboxTest::TearDown();
}

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

int32_t ComErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::ComError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace uitest
