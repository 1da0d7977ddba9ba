#include "timepane/modMain.h"

#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modLanguage.h"
#include "common/modRegistry.h"
#include "platform/Com.h"
#include "platform/Vb.h"
#include "timepane/PaneLists.h"
#include "timepane/clsOptions.h"
#include "timepane/modLogs.h"

namespace Panoril::modMain {

namespace ol = platform::outlook;
using quorvel::Deref;

std::shared_ptr<ol::Application> PaneOutlookApp;

namespace {

quorvel::Guard Guarded(const char* text) { return quorvel::Guard(text, &Panoril::modLogs::LogError); }

struct PaneKind {
  int32_t kind;
  const char* setting;
  const char* defaultPath;
  bool (::clsOptions::*addOption)() const;
  int32_t optionStep;
  const char* addKey;
  const char* addDefault;
};

constexpr PaneKind kKinds[] = {
    {0, "Path_Projects", "\\Quorvel\\Projects", &::clsOptions::TimeAddProject, 670, "Project Add", "<Add a new Project>"},
    {1, "Path_Activities", "\\Quorvel\\Activities", &::clsOptions::TimeAddActivity, 710, "Activity Add",
     "<Add a new Activity>"},
    {2, "Path_Employees", "\\Quorvel\\Employees", &::clsOptions::TimeAddEmployee, 750, "Employee Add",
     "<Add a new Employee>"},
    {4, "Path_Rates", "\\Quorvel\\Rates", &::clsOptions::TimeAddRate, 790, "Rate Add", "<Add a new Rate>"},
};

const PaneKind* FindKind(int32_t kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// One fill of a list: the list, the items, the row to choose.
struct Fill {
  quorvel::Guard& g;
  const std::shared_ptr<platform::ui::ComboBox>& list;
  std::shared_ptr<ol::Items> items;
  int32_t chosen = -1;

  void Restrict(int32_t step, const std::string& filter) {
    g.Step(step, [&] { items = Deref(items)->Restrict(filter); });
  }
  void Sort(int32_t step, const char* field) {
    g.Step(step, [&] { Deref(items)->Sort(field); });
  }
  // Appends a row per item (loop, empty test, append, match, choose at step + 0..40).
  void AppendItems(int32_t step, bool byFullName, const std::string& code) {
    int32_t count = 0;
    g.Step(step, [&] { count = Deref(items)->Count(); });
    // An empty or unreadable collection leaves the loop at once.
    bool leave = true;
    g.Step(step + 10, [&] { leave = Deref(items)->Count() == 0; });
    if (leave) return;
    for (int32_t i = 1; i <= count; ++i) {
      std::shared_ptr<ol::Item> item;
      g.Step(step, [&] { item = items->Item(i); });
      if (!item) continue;
      g.Step(step + 20, [&] {
        list->AddItem(byFullName ? Deref(std::dynamic_pointer_cast<ol::ContactItem>(item))->FullName()
                                 : item->Subject());
      });
      bool match = false;
      g.Step(step + 30, [&] { match = PaneLists::Matches(*item, code); });
      if (match) g.Step(step + 40, [&] { chosen = list->ListCount() - 1; });
    }
  }
};

void FillEmployees(Fill& f, const std::string& code) {
  f.Sort(70, PaneLists::SortField(2));
  f.AppendItems(80, true, code);
}

void FillRates(Fill& f, const std::string& code) {
  f.Restrict(code.empty() ? 170 : 190, PaneLists::Filter(4, code));
  f.Sort(210, PaneLists::SortField(4));
  f.g.Step(220, [&] { f.list->AddItem(modLanguage::GetLocalText("Time Entry", "Rate By Project", ByProject)); });
  if (code == ByProject) f.g.Step(240, [&] { f.chosen = 0; });
  f.g.Step(260, [&] { f.list->AddItem(modLanguage::GetLocalText("Time Entry", "Fixed Amount", FixedAmount)); });
  if (code == FixedAmount) f.g.Step(280, [&] { f.chosen = 1; });
  f.AppendItems(300, false, code);
}

void FillActive(Fill& f, int32_t kind, const std::string& code) {
  f.Restrict(code.empty() ? 530 : 550, PaneLists::Filter(kind, code));
  f.Sort(570, PaneLists::SortField(kind));
  f.AppendItems(580, false, code);
}

}  // namespace

void LoadReference(int32_t kind, const std::shared_ptr<platform::ui::ComboBox>& list, const std::string& code) {
  auto g = Guarded("Panoril.modMain.LoadReference");
  std::shared_ptr<ol::MAPIFolder> folder;
  g.Step(20, [&] { folder = GetFolderObject(kind); });
  Fill f{g, list, nullptr};
  g.Step(30, [&] { f.items = Deref(folder)->Items(); });
  g.Step(40, [&] { Deref(list)->Clear(); });
  if (kind == 2)
    FillEmployees(f, code);
  else if (kind == 4)
    FillRates(f, code);
  else
    FillActive(f, kind, code);
  if (const PaneKind* k = FindKind(kind)) {
    bool offer = false;
    g.Step(k->optionStep, [&] { offer = (*Panoril::AppOptions().*k->addOption)(); });
    if (offer) g.Step(k->optionStep + 10, [&] { list->AddItem(modLanguage::GetLocalText("Time Entry", k->addKey, k->addDefault)); });
  }
  g.Step(830, [&] { Deref(list)->SetListIndex(f.chosen); });
  g.Step(840, [&] { f.items.reset(); });
  g.Step(850, [&] { folder.reset(); });
}

std::shared_ptr<ol::MAPIFolder> GetFolderObject(int32_t kind) {
  auto g = Guarded("modMain.GetFolderObject");
  std::string path;
  std::shared_ptr<ol::MAPIFolder> folder;
  g.Step(20, [&] { path = GetDataFolderPath(kind); });
  g.Step(30, [&] { folder = OpenMAPIFolder(path); });
  return folder;
}

std::string GetDataFolderPath(int32_t kind) {
  auto g = Guarded("modMain.GetDataFolderPath");
  std::string path;
  const PaneKind* k = FindKind(kind);
  if (!k) return path;
  g.Step(20, [&] { path = modRegistry::GetSetting(platform::win::Hive::CurrentUser, k->setting); });
  if (path.empty()) path = k->defaultPath;
  return path;
}

std::shared_ptr<ol::MAPIFolder> OpenMAPIFolder(const std::string& path) {
  auto g = Guarded("modMain.OpenMAPIFolder");
  if (!PaneOutlookApp) g.Step(30, [&] { PaneOutlookApp = platform::CreateObjectAs<ol::Application>("Outlook.Application"); });
  std::shared_ptr<ol::MAPIFolder> folder;
  std::string rest = path;
  if (!rest.empty() && rest[0] == '\\')
    rest.erase(0, 1);
  else
    g.Step(80, [&] { folder = Deref(Deref(PaneOutlookApp)->ActiveExplorer())->CurrentFolder(); });
  bool raising = false;  // after the first store lookup, failures go to the caller
  while (!rest.empty()) {
    std::string part;
    if (const auto slash = rest.find('\\'); slash != std::string::npos) {
      part = rest.substr(0, slash);
      rest = rest.substr(slash + 1);
    } else {
      part = rest;
      rest.clear();
    }
    const auto lookup = [&] {
      folder = folder ? Deref(folder->Folders())->Item(part)
                      : Deref(Deref(PaneOutlookApp)->GetNamespace("MAPI")->Folders())->Item(part);
    };
    const int32_t step = folder ? 230 : 200;
    if (raising)
      lookup();
    else
      g.Step(step, lookup);
    if (step == 200) raising = true;
  }
  return folder;
}

}  // namespace Panoril::modMain
