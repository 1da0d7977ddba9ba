// The pages of the form definitions: the reader's checks, and what the add-in's own forms
// must offer the item windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "sim/forms/PageDefinition.h"
#include "tests/sim_forms/FormsFixture.h"

namespace {

using platform::ui::ControlKind;
using sim::forms::ParsePages;

std::string Form(const std::string& pages) {
  return "<form messageClass=\"IPM.Activity.Test\">\n<pages>\n" + pages + "\n</pages>\n</form>";
}

std::string FaultOf(const std::string& pages) {
  try {
    ParsePages(Form(pages), "test.xml");
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return {};
}

TEST(PageDefinition, ReadsPagesControlsBindingsAndFolderViews) {
  auto pages = ParsePages(Form(R"(
    <page name="Main" caption="General">
      <controls>
        <combobox name="cboRate" columnCount="3" textColumn="1"/>
        <commandbutton name="cmdNew" caption="New"/>
      </controls>
      <bind control="cboRate" property="rate id"/>
      <folderView name="ovData" left="10" top="20" width="300" height="400"/>
    </page>
    <page name="Details" visible="false"/>)"),
                          "test.xml");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].caption, "General");
  EXPECT_TRUE(pages[0].visible);
  ASSERT_EQ(pages[0].controls.size(), 2u);
  EXPECT_EQ(pages[0].controls[0].kind, ControlKind::ComboBox);
  ASSERT_EQ(pages[0].bindings.size(), 1u);
  EXPECT_EQ(pages[0].bindings[0].property, "rate id");
  ASSERT_EQ(pages[0].folderViews.size(), 1u);
  EXPECT_EQ(pages[0].folderViews[0].height, 400);
  EXPECT_EQ(pages[1].caption, "Details");
  EXPECT_FALSE(pages[1].visible);
  EXPECT_TRUE(ParsePages("<form messageClass=\"IPM.Activity.X\"/>", "x.xml").empty());
}

TEST(PageDefinition, NamesTheFirstFaultWithItsLine) {
  const struct {
    const char* pages;
    const char* fault;
  } cases[] = {
      {"<page/>", "test.xml:3: <page> without name"},
      {"<page name=\"A\" size=\"1\"/>", "unknown attribute size of <page>"},
      {"<page name=\"A\"/><page name=\"a\"/>", "page a is defined twice"},
      {"<section/>", "unknown element <section> of <pages>"},
      {"<page name=\"A\"><grid/></page>", "unknown element <grid> of <page>"},
      {"<page name=\"A\" visible=\"maybe\"/>", "wants true or false"},
      {"<page name=\"A\"><controls><slider name=\"x\"/></controls></page>", "unknown control element <slider>"},
      {"<page name=\"A\"><bind control=\"cboX\" property=\"p\"/></page>", "page A has no control cboX"},
      {"<page name=\"A\"><controls><label name=\"lbl\"/></controls><bind control=\"lbl\" property=\"p\"/></page>",
       "a <label> cannot be bound"},
      {"<page name=\"A\"><controls><textbox name=\"t\"/></controls><bind control=\"t\" property=\"p\"/>"
       "<bind control=\"T\" property=\"q\"/></page>",
       "T is bound twice"},
      {"<page name=\"A\"><controls><textbox name=\"t\"/><checkbox name=\"T\"/></controls></page>", "the name T is used twice"},
      {"<page name=\"A\"><controls><textbox name=\"ovData\"/></controls><folderView name=\"ovdata\"/></page>",
       "the name ovdata is used twice"},
      {"<page name=\"A\"><folderView name=\"v\" width=\"wide\"/></page>", "wants a whole number"},
      {"<page name=\"A\"><bind control=\"x\"/></page>", "<bind> without property"},
  };
  for (const auto& c : cases) {
    const std::string fault = FaultOf(c.pages);
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.pages << "\n  gave: " << fault;
  }
}

// What the item windows address on the add-in's forms, by class: page, control, kind and the
// user property a control is bound to ("" for none).
TEST(PageDefinition, TheAddInsFormsOfferWhatTheItemWindowsAddress) {
  const struct {
    const char* file;
    const char* page;
    const char* control;
    ControlKind kind;
    const char* property;
    int columns;
  } needed[] = {
      {"IPM.Activity.Expense", "Main", "cboProject", ControlKind::ComboBox, "project id", 3},
      {"IPM.Activity.Expense", "Main", "cboEmployee", ControlKind::ComboBox, "employee id", 3},
      {"IPM.Activity.Expense", "Main", "cboExpenseType", ControlKind::ComboBox, "expense type id", 5},
      {"IPM.Activity.Expense", "Main", "dtpDate", ControlKind::DTPicker, "", 0},
      {"IPM.Activity.ExpenseType", "Expense Type", "txtUnitName", ControlKind::TextBox, "unit name", 0},
      {"IPM.Activity.ExpenseType", "Expense Type", "chkEstimateCosts", ControlKind::CheckBox, "estimate costs indicator", 0},
      {"IPM.Activity.ExpenseType", "Details", "cmdNew", ControlKind::CommandButton, "", 0},
      {"IPM.Activity.ExpenseType", "Details", "cmdEdit", ControlKind::CommandButton, "", 0},
      {"IPM.Activity.ExpenseType", "Details", "cmdDelete", ControlKind::CommandButton, "", 0},
      {"IPM.Activity.ExpenseTypeData", "Main", "cboExpenseType", ControlKind::ComboBox, "expense type id", 5},
      {"IPM.Activity.ExpenseTypeData", "Main", "cboProject", ControlKind::ComboBox, "project id", 3},
      {"IPM.Activity.ExpenseTypeData", "Main", "cboEmployee", ControlKind::ComboBox, "employee id", 3},
      {"IPM.Activity.ExpenseTypeData", "Main", "dtpBegin", ControlKind::DTPicker, "", 0},
      {"IPM.Activity.Project", "Main", "cboRate", ControlKind::ComboBox, "rate id", 3},
      {"IPM.Activity.Project", "Main", "cboType", ControlKind::ComboBox, "type id", 3},
      {"IPM.Activity.Project", "Main", "dtpBegin", ControlKind::DTPicker, "", 0},
      {"IPM.Activity.Project", "Main", "dtpDueDate", ControlKind::DTPicker, "", 0},
      {"IPM.Activity.Project", "Main", "chkCompleted", ControlKind::CheckBox, "completed indicator", 0},
      {"IPM.Activity.Rate", "Main", "cmdNew", ControlKind::CommandButton, "", 0},
      {"IPM.Activity.Rate", "Main", "cmdEdit", ControlKind::CommandButton, "", 0},
      {"IPM.Activity.Rate", "Main", "cmdDelete", ControlKind::CommandButton, "", 0},
      {"IPM.Activity.RateData", "Main", "cboRate", ControlKind::ComboBox, "rate id", 3},
      {"IPM.Activity.RateData", "Main", "cboActivity", ControlKind::ComboBox, "activity id", 3},
      {"IPM.Activity.RateData", "Main", "cboEmployee", ControlKind::ComboBox, "employee id", 3},
      {"IPM.Activity.RateData", "Main", "dtpBegin", ControlKind::DTPicker, "", 0},
  };
  for (const auto& n : needed) {
    std::ifstream in(formstest::SourcePath(std::string("resources/forms/") + n.file + ".xml"));
    std::stringstream text;
    text << in.rdbuf();
    auto pages = ParsePages(text.str(), n.file);
    auto page = std::find_if(pages.begin(), pages.end(), [&](auto& p) { return p.name == n.page; });
    ASSERT_NE(page, pages.end()) << n.file << " " << n.page;
    auto control = std::find_if(page->controls.begin(), page->controls.end(), [&](auto& c) { return c.name == n.control; });
    ASSERT_NE(control, page->controls.end()) << n.file << " " << n.control;
    EXPECT_EQ(control->kind, n.kind) << n.control;
    auto binding = std::find_if(page->bindings.begin(), page->bindings.end(), [&](auto& b) { return b.control == n.control; });
    EXPECT_EQ(binding == page->bindings.end() ? "" : binding->property, n.property) << n.file << " " << n.control;
    if (n.columns) {
      EXPECT_GE(control->IntAttribute("columnCount", 1), n.columns) << n.control;
      EXPECT_EQ(control->IntAttribute("boundColumn", 0), 0) << n.control;
    }
  }
  // The folder view control of the two windows that list data rows, and the Details page hidden.
  for (const auto& [file, page, visible] : {std::tuple{"IPM.Activity.Rate", "Main", true},
                                            std::tuple{"IPM.Activity.ExpenseType", "Details", false}}) {
    std::ifstream in(formstest::SourcePath(std::string("resources/forms/") + file + ".xml"));
    std::stringstream text;
    text << in.rdbuf();
    auto pages = ParsePages(text.str(), file);
    auto p = std::find_if(pages.begin(), pages.end(), [wanted = page](auto& x) { return x.name == wanted; });
    ASSERT_NE(p, pages.end());
    ASSERT_EQ(p->folderViews.size(), 1u);
    EXPECT_EQ(p->folderViews[0].name, "ovData");
    EXPECT_EQ(p->visible, visible);
  }
}

}  // namespace
