#include "sim/outlook/OutlookHost.h"

#include <algorithm>

#include "platform/ComError.h"
#include "platform/OleDate.h"
#include "sim/outlook/ApplicationImpl.h"
#include "sim/outlook/FolderImpl.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/ItemImpl.h"
#include "sim/outlook/NameSpaceImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/TextFold.h"
#include "sim/windows/TranscriptText.h"

namespace sim::outlook {

using namespace platform::outlook;
using platform::Variant;

namespace {


std::shared_ptr<ApplicationImpl> App() {
  auto app = RunningApplication();
  app->Session();  // logs on
  return app;
}

}  // namespace

std::shared_ptr<Application> StartOutlook() { return App(); }

std::shared_ptr<Application> RunningOutlook() { return CurrentApplication(); }

void QuitOutlook() {
  if (auto app = CurrentApplication()) app->Quit();
}

std::shared_ptr<MAPIFolder> FolderByPath(const std::string& path) {
  return FolderOfPath(App()->GetSession(), path);
}

std::shared_ptr<Explorer> OpenExplorer(const std::string& path) {
  auto app = App();
  auto folder = path.empty() ? app->Session()->GetDefaultFolder(olFolderInbox) : FolderByPath(path);
  auto e = app->Explorers()->Add(folder);
  e->Display();
  return e;
}

void ShowFolder(const std::string& path) {
  auto app = App();
  auto folder = FolderByPath(path);
  if (auto e = app->ActiveExplorer())
    e->SetCurrentFolder(folder);
  else
    OpenExplorer(path);
}

std::string DumpItem(Item& item) {
  const auto& props = BaseOf(item).Rec().props;
  std::vector<const UserPropValue*> sorted;
  for (const auto& p : props) sorted.push_back(&p);
  std::sort(sorted.begin(), sorted.end(), [](const UserPropValue* a, const UserPropValue* b) {
    return sim::FoldCase(a->name) < sim::FoldCase(b->name);
  });
  std::string line = item.MessageClass() + " " + Quoted(item.Subject()) + " {";
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i) line += "; ";
    const auto& v = sorted[i]->value;
    line += sorted[i]->name + "=" + (v.IsString() ? Quoted(v.CStr()) : v.CStr());
  }
  return line + "}";
}

std::vector<std::string> DumpFolder(const std::string& path) {
  auto items = FolderByPath(path)->Items();
  std::vector<std::string> lines;
  for (const auto& item : *items) lines.push_back(DumpItem(*item));
  return lines;
}

std::shared_ptr<Item> NewItemIn(const std::string& path, const std::string& messageClass) {
  auto items = FolderByPath(path)->Items();
  auto item = messageClass.empty() ? items->Add() : items->Add(messageClass);
  item->Display(false);
  return item;
}

std::shared_ptr<Item> OpenItemIn(const std::string& path, const std::string& subject) {
  auto item = FolderByPath(path)->Items()->Item(subject);
  item->Display(false);
  return item;
}

std::shared_ptr<Item> ActiveItem() {
  auto app = CurrentApplication();
  auto insp = app ? app->ActiveInspector() : nullptr;
  if (!insp) RaiseVb(platform::errnum::ObjectNotSet);
  return insp->CurrentItem();
}

void SetItemField(Item& item, const std::string& name, const std::string& text) {
  auto f = FieldByName(name);
  if (!f) RaiseVb(platform::errnum::NotSupported);
  BaseOf(item).SetField(*f, Variant(text));
}

void SetItemProperty(Item& item, const std::string& name, const std::string& text) {
  auto p = item.UserProperties()->Find(name);
  if (!p)
    Raise(platform::errnum::ObjectNotSet,
                             "The item has no user property \"" + name + "\".");
  p->SetValue(Variant(text));
}

void SaveActiveItem() { ActiveItem()->Save(); }

void RecurActiveItem(OlRecurrenceType type, int32_t occurrences) {
  auto appointment = std::dynamic_pointer_cast<AppointmentItem>(ActiveItem());
  if (!appointment) Raise(olerr::Exception, "Only an appointment can recur.");
  const double start = appointment->Start();
  auto pattern = appointment->GetRecurrencePattern();
  pattern->SetRecurrenceType(type);
  pattern->SetInterval(1);
  if (type == olRecursWeekly) pattern->SetDayOfWeekMask(1 << (platform::ole::Weekday(start) - 1));
  pattern->SetPatternStartDate(start);
  pattern->SetOccurrences(occurrences);
}

void CloseActiveItem(OlInspectorClose mode) { ActiveItem()->Close(mode); }

void LoadForms(const std::string& hostFolder) { FormRegistry::Instance().Load(hostFolder); }

void PublishForm(MAPIFolder& folder, const std::string& messageClass, bool makeDefault) {
  auto* impl = dynamic_cast<FolderImpl*>(&folder);
  if (!impl) RaiseVb(platform::errnum::InvalidProcedureCall);
  const FormDefinition* form = FormRegistry::Instance().Find(messageClass);
  if (!form)
    Raise(olerr::Exception, "The form " + messageClass + " could not be found.");
  auto& store = *impl->GetStore();
  auto row = store.RequireFolder(impl->Id());
  StoreDb::Transaction tx(store.Db());
  for (const auto& p : form->properties)
    if (!store.FolderFieldType(row.id, p.name)) store.AddFolderField(row.id, p.name, p.type);
  for (const auto& v : form->views) store.PutView(row.id, v);
  store.AddPublishedForm(row.id, form->messageClass);
  if (makeDefault) {
    row.messageClass = form->messageClass;
    store.UpdateFolder(row);
  }
  tx.Commit();
}

}  // namespace sim::outlook
