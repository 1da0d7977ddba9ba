// The wrapper's expense type window: the unit name and the estimate box follow "unit amount
// indicator"; while the type estimates costs, page "Details" lists its cost rows (expense type
// data) in the folder view control ovData, with buttons that make, open and delete rows.
#include "addin/items/FormSteps.h"
#include "addin/items/ItemSchema.h"
#include "addin/items/clsInspWrap.h"
#include "addin/items/modOutInsp.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "platform/Vb.h"

namespace ol = platform::outlook;
namespace ui = platform::ui;
namespace Prop = ItemSchema::Prop;
using FormSteps::Property;
using quorvel::Deref;
using quorvel::Guard;

namespace {

constexpr const char* kDetails = "Details";

// The folder view of page "Details".
std::shared_ptr<platform::forms::OutlookViewControl> DetailsView(const std::shared_ptr<platform::forms::Page>& page) {
  return Deref(page)->ControlAs<platform::forms::OutlookViewControl>("ovData");
}

// The cost rows' folder, as the folder view control takes it.
std::string RowsFolder() { return modCommon::GetDataFolderPath(modCommon::FolderKind::ExpenseTypesData) + "\\"; }

// The rows whose "expense type id" is the type's id.
std::string RowsOf(const std::string& id) {
  const std::string quoted = platform::vb::Replace(id, "'", "''");
  return "[expense type id] <= '" + quoted + "' and [expense type id] >= '" + quoted + "'";
}

bool IsTrue(const std::shared_ptr<ol::Item>& item, const char* name) { return Property(item, name)->Value().CBool(); }

}  // namespace

void clsInspWrap::ExpenseType_SetUpDetails(Guard& g, bool takeButtons) {
  const auto& item = objExpenseTypeItem.obj;
  std::shared_ptr<platform::forms::Page> page;
  g([&] { Deref(item)->GetInspector()->ShowFormPage(kDetails); });
  g([&] { page = FormSteps::Page(item, kDetails); });
  if (takeButtons) {
    g([&] { SetButton(cmdExpTypeNew, Deref(page)->ControlAs<ui::CommandButton>("cmdNew"), &clsInspWrap::cmdExpTypeNew_Click); });
    g([&] { SetButton(cmdExpTypeEdit, Deref(page)->ControlAs<ui::CommandButton>("cmdEdit"), &clsInspWrap::cmdExpTypeEdit_Click); });
    g([&] {
      SetButton(cmdExpTypeDelete, Deref(page)->ControlAs<ui::CommandButton>("cmdDelete"), &clsInspWrap::cmdExpTypeDelete_Click);
    });
  }
  std::shared_ptr<platform::forms::OutlookViewControl> view;
  g([&] { view = DetailsView(page); });
  g([&] { Deref(view)->SetFolder(RowsFolder()); });
  // A type without an id gets one now, so that the view can name it.
  g([&] {
    if (Deref(item)->BillingInformation().empty()) modOutInsp::Item_Write(item);
  });
  g([&] { Deref(view)->SetRestriction(RowsOf(item->BillingInformation())); });
  g([&] { Deref(view)->SetView("Expense Type Data List"); });
}

void clsInspWrap::ExpenseType_HideDetails(Guard& g) {
  g([&] { Deref(objExpenseTypeItem.obj)->GetInspector()->HideFormPage(kDetails); });
}

// The unit name can be edited and the estimate box is shown only for a type counted in units;
// its cost rows are listed only while it also estimates costs.
void clsInspWrap::ExpenseType_ApplyIndicators(Guard& g) {
  const auto& item = objExpenseTypeItem.obj;
  std::shared_ptr<platform::forms::Page> page;
  std::shared_ptr<ui::TextBox> unitName;
  std::shared_ptr<ui::CheckBox> estimate;
  g([&] { page = FormSteps::Page(item, "Expense Type"); });
  g([&] { unitName = Deref(page)->ControlAs<ui::TextBox>("txtUnitName"); });
  g([&] { estimate = Deref(page)->ControlAs<ui::CheckBox>("chkEstimateCosts"); });
  bool units = false;
  g([&] { units = IsTrue(item, Prop::UnitAmountIndicator); });
  g([&] { Deref(unitName)->SetEnabled(units); });
  g([&] { Deref(estimate)->SetVisible(units); });
  if (units)
    ExpenseType_DetailsByEstimate(g);
  else
    ExpenseType_HideDetails(g);
}

// The cost rows are listed while the type estimates costs.
void clsInspWrap::ExpenseType_DetailsByEstimate(Guard& g) {
  bool estimates = false;
  g([&] { estimates = IsTrue(objExpenseTypeItem.obj, Prop::EstimateCostsIndicator); });
  if (estimates)
    ExpenseType_SetUpDetails(g, true);
  else
    ExpenseType_HideDetails(g);
}

void clsInspWrap::objExpenseTypeItem_Open(bool&) {
  Guard g("clsInspWrap.objExpenseTypeItem_Open");
  g([&] { modOutInsp::Item_Open(objExpenseTypeItem.obj, 566, 500); });
  ExpenseType_ApplyIndicators(g);
}

void clsInspWrap::objExpenseTypeItem_CustomPropertyChange(const std::string& Name) {
  Guard g("clsInspWrap.objExpenseTypeItem_CustomPropertyChange");
  if (Name == Prop::UnitAmountIndicator) {
    ExpenseType_ApplyIndicators(g);
  } else if (Name == Prop::EstimateCostsIndicator) {
    // Whatever "unit amount indicator" holds.
    ExpenseType_DetailsByEstimate(g);
  }
}

void clsInspWrap::objExpenseTypeItem_Write(bool&) {
  Guard g("clsInspWrap.objExpenseTypeItem_Write");
  g([&] { modOutInsp::Item_Write(objExpenseTypeItem.obj); });
}

// The folder view goes back to the expense types' own view; the page is hidden again.
void clsInspWrap::objExpenseTypeItem_Close(bool&) {
  Guard g("clsInspWrap.objExpenseTypeItem_Close");
  const auto& item = objExpenseTypeItem.obj;
  g([&] { modOutInsp::Item_Close(item); });
  g([&] { Deref(item)->GetInspector()->ShowFormPage(kDetails); });
  std::shared_ptr<platform::forms::OutlookViewControl> view;
  g([&] { view = DetailsView(FormSteps::Page(item, kDetails)); });
  g([&] { Deref(view)->SetFolder(RowsFolder()); });
  g([&] { Deref(view)->SetView("Expense Types"); });
  ExpenseType_HideDetails(g);
  SetButton(cmdExpTypeNew, nullptr, nullptr);
  SetButton(cmdExpTypeEdit, nullptr, nullptr);
  SetButton(cmdExpTypeDelete, nullptr, nullptr);
}

// A type that is new or changed is saved first, so that the row carries its final id.
void clsInspWrap::cmdExpTypeNew_Click() {
  Guard g("clsInspWrap.cmdExpTypeNew_Click");
  const auto& item = objExpenseTypeItem.obj;
  bool saved = true;
  g([&] { saved = Deref(item)->Saved(); });
  if (!saved) {
    if (!g([&] { item->Save(); })) return RefuseNewRow(g, "expense type");
    ExpenseType_SetUpDetails(g, false);
  }
  g([&] { modCommon::NewEntry(modCommon::FolderKind::ExpenseTypesData, Deref(item)->BillingInformation()); });
}

void clsInspWrap::ExpenseType_DetailsView(const char* handler, void (platform::forms::OutlookViewControl::*act)()) {
  Guard g(handler);
  std::shared_ptr<platform::forms::OutlookViewControl> view;
  g([&] { view = DetailsView(FormSteps::Page(objExpenseTypeItem.obj, kDetails)); });
  g([&] { ((*Deref(view)).*act)(); });
}

// The rows selected in the view: opened, or deleted without a question.
void clsInspWrap::cmdExpTypeEdit_Click() {
  ExpenseType_DetailsView("clsInspWrap.cmdExpTypeEdit_Click", &platform::forms::OutlookViewControl::Open);
}

void clsInspWrap::cmdExpTypeDelete_Click() {
  ExpenseType_DetailsView("clsInspWrap.cmdExpTypeDelete_Click", &platform::forms::OutlookViewControl::Delete);
}
