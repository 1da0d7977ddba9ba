#include "sim/outlook/ItemImpl.h"

#include <cmath>

#include "platform/ComError.h"
#include "platform/OleDate.h"
#include "platform/Windows.h"
#include "sim/outlook/ApplicationImpl.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/ItemWindowImpl.h"
#include "sim/outlook/OutlookError.h"
#include "sim/outlook/RecurrencePatternImpl.h"
#include "sim/outlook/UserPropertiesImpl.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TextFold.h"

namespace sim::outlook {

using namespace platform::outlook;
using platform::Variant;

namespace {


[[noreturn]] void NotSupported() { RaiseVb(platform::errnum::NotSupported); }

[[noreturn]] void OccurrenceReadOnly() {
  Raise(olerr::Exception,
                           "An occurrence of a recurring appointment cannot be changed here.");
}

bool HasPrefix(const std::string& messageClass, const char* base) {
  std::string f = sim::FoldCase(messageClass), b = sim::FoldCase(base);
  return f == b || (f.size() > b.size() && f.compare(0, b.size(), b) == 0 && f[b.size()] == '.');
}

Variant DefaultOfKind(ValueKind k) {
  switch (k) {
    case ValueKind::Text: return Variant(std::string());
    case ValueKind::Date: return Variant::Date(kNoneDate);
    case ValueKind::Number: return Variant(0.0);
    case ValueKind::Integer: return Variant(int32_t{0});
    case ValueKind::Bool: return Variant(false);
  }
  return Variant();
}

std::shared_ptr<Item> MakeObject(const std::shared_ptr<Session>& session,
                                 const std::shared_ptr<Store>& store, ItemRecord rec) {
  std::shared_ptr<Item> item;
  switch (rec.Class()) {
    case olJournal: item = std::make_shared<JournalItemImpl>(session, store, std::move(rec)); break;
    case olAppointment: item = std::make_shared<AppointmentItemImpl>(session, store, std::move(rec)); break;
    case olContact: item = std::make_shared<ContactItemImpl>(session, store, std::move(rec)); break;
    case olTask: item = std::make_shared<TaskItemImpl>(session, store, std::move(rec)); break;
    case olNote: item = std::make_shared<NoteItemImpl>(session, store, std::move(rec)); break;
    case olPost: item = std::make_shared<PostItemImpl>(session, store, std::move(rec)); break;
    default: item = std::make_shared<MailItemImpl>(session, store, std::move(rec)); break;
  }
  BaseOf(*item).SetSelf(item);
  return item;
}

}  // namespace

// ---- Classes ----

OlObjectClass ClassOfMessageClass(const std::string& messageClass) {
  if (HasPrefix(messageClass, "IPM.Activity")) return olJournal;
  if (HasPrefix(messageClass, "IPM.Appointment")) return olAppointment;
  if (HasPrefix(messageClass, "IPM.Contact")) return olContact;
  if (HasPrefix(messageClass, "IPM.Task")) return olTask;
  if (HasPrefix(messageClass, "IPM.StickyNote")) return olNote;
  if (HasPrefix(messageClass, "IPM.Post")) return olPost;
  return olMail;
}

OlObjectClass ClassOfItemType(OlItemType type) {
  switch (type) {
    case olAppointmentItem: return olAppointment;
    case olContactItem: return olContact;
    case olTaskItem: return olTask;
    case olJournalItem: return olJournal;
    case olNoteItem: return olNote;
    case olPostItem: return olPost;
    default: return olMail;
  }
}

OlDefaultFolders DefaultFolderOfClass(OlObjectClass cls) {
  switch (cls) {
    case olAppointment: return olFolderCalendar;
    case olContact: return olFolderContacts;
    case olTask: return olFolderTasks;
    case olJournal: return olFolderJournal;
    case olNote: return olFolderNotes;
    case olPost: return olFolderInbox;
    default: return olFolderDrafts;
  }
}

ItemBase& BaseOf(const Item& item) {
  auto* b = dynamic_cast<const ItemBase*>(&item);
  if (!b) RaiseVb(platform::errnum::TypeMismatch);
  return const_cast<ItemBase&>(*b);
}

std::shared_ptr<Item> NewItem(const std::shared_ptr<Session>& session,
                              const std::shared_ptr<Store>& store, int64_t folderId,
                              const std::string& messageClass) {
  const FormDefinition* form = FormRegistry::Instance().Find(messageClass);
  ItemRecord rec;
  rec.folderId = folderId;
  OlObjectClass cls = ClassOfMessageClass(form && !form->baseClass.empty() ? form->baseClass
                                                                           : messageClass);
  for (const auto& f : AllFields()) rec.Set(f.id, DefaultOfKind(f.kind));
  rec.Set(Field::Class, Variant(int32_t{cls}));
  rec.Set(Field::MessageClass, Variant(form ? form->messageClass : messageClass));
  const double now = Session::Now();
  rec.Set(Field::CreationTime, Variant::Date(now));
  rec.Set(Field::LastModificationTime, Variant::Date(now));
  if (cls == olJournal) {
    // A new journal entry starts now, lasts nothing, and is a phone call.
    rec.Set(Field::Start, Variant::Date(now));
    rec.Set(Field::End, Variant::Date(now));
    rec.Set(Field::Type, Variant("Phone call"));
  } else if (cls == olAppointment) {
    // A new appointment takes the next half hour.
    double slot = std::ceil(now * 48.0 - 1e-9) / 48.0;
    rec.Set(Field::Start, Variant::Date(slot));
    rec.Set(Field::End, Variant::Date(slot + 30.0 / 1440.0));
    rec.Set(Field::Duration, Variant(int32_t{30}));
  }
  if (form)
    for (const auto& p : form->properties) rec.props.push_back({p.name, p.type, p.defaultValue});
  return MakeObject(session, store, std::move(rec));
}

std::shared_ptr<Item> LoadItem(const std::shared_ptr<Session>& session,
                               const std::shared_ptr<Store>& store, int64_t id) {
  if (auto cached = store->CachedItem(id)) return cached->Self();
  return ItemOfRecord(session, store, store->LoadItem(id));
}

std::shared_ptr<Item> ItemOfRecord(const std::shared_ptr<Session>& session,
                                   const std::shared_ptr<Store>& store, ItemRecord rec) {
  const int64_t id = rec.id;
  if (auto cached = store->CachedItem(id)) return cached->Self();
  auto item = MakeObject(session, store, std::move(rec));
  store->CacheItem(id, std::dynamic_pointer_cast<ItemBase>(item));
  return item;
}

std::shared_ptr<Item> OccurrenceItem(const std::shared_ptr<Session>& session,
                                     const std::shared_ptr<Store>& store, ItemRecord master,
                                     double start, double end) {
  auto item = MakeObject(session, store, std::move(master));
  BaseOf(*item).MakeOccurrence(start, end);
  return item;
}

// ---- ItemBase ----

ItemBase::ItemBase(std::shared_ptr<Session> session, std::shared_ptr<Store> store, ItemRecord rec)
    : session_(std::move(session)), store_(std::move(store)), rec_(std::move(rec)) {}

void ItemBase::MakeOccurrence(double start, double end) {
  rec_.Set(Field::Start, Variant::Date(start));
  rec_.Set(Field::End, Variant::Date(end));
  occurrence_ = true;
}

void ItemBase::RequireKind(sim::outlook::Field f) const {
  if (!(Info(f).kinds & KindBitOf(rec_.Class()))) NotSupported();
}

Variant ItemBase::Get(sim::outlook::Field f) const {
  RequireKind(f);
  const Variant& v = rec_.Get(f);
  return v.IsEmpty() ? DefaultOfKind(Info(f).kind) : v;
}

void ItemBase::SetField(sim::outlook::Field f, Variant v) {
  RequireKind(f);
  const FieldInfo& info = Info(f);
  if (info.readOnly) NotSupported();
  if (occurrence_) OccurrenceReadOnly();
  if (f == Field::Start) return SetStart(ConvertFieldValue(ValueKind::Date, v).CDate());
  if (f == Field::End) return SetEnd(ConvertFieldValue(ValueKind::Date, v).CDate());
  if (f == Field::Duration) return SetDuration(ConvertFieldValue(ValueKind::Integer, v).CLng());
  rec_.Set(f, ConvertFieldValue(info.kind, std::move(v)));
  dirty_ = true;
  Iface().PropertyChange.Fire(info.name);
}

void ItemBase::SetStart(double v) {
  RequireKind(Field::Start);
  if (occurrence_) OccurrenceReadOnly();
  rec_.Set(Field::Start, Variant::Date(v));
  rec_.Set(Field::End, Variant::Date(v + rec_.Int(Field::Duration) / 1440.0));
  dirty_ = true;
  Iface().PropertyChange.Fire("Start");
}

void ItemBase::SetEnd(double v) {
  RequireKind(Field::End);
  if (occurrence_) OccurrenceReadOnly();
  rec_.Set(Field::End, Variant::Date(v));
  double minutes = std::round((v - rec_.Date(Field::Start)) * 1440.0);
  if (minutes > 2147483647.0 || minutes < -2147483648.0) minutes = 0;
  rec_.Set(Field::Duration, Variant(static_cast<int32_t>(minutes)));
  dirty_ = true;
  Iface().PropertyChange.Fire("End");
}

void ItemBase::SetDuration(int32_t minutes) {
  RequireKind(Field::Duration);
  if (occurrence_) OccurrenceReadOnly();
  rec_.Set(Field::Duration, Variant(minutes));
  rec_.Set(Field::End, Variant::Date(rec_.Date(Field::Start) + minutes / 1440.0));
  dirty_ = true;
  Iface().PropertyChange.Fire("Duration");
}

void ItemBase::SetPropValue(size_t index, const Variant& v) {
  if (index >= rec_.props.size()) RaiseNotFound();
  auto& p = rec_.props[index];
  p.value = ConvertPropValue(p.type, v);
  dirty_ = true;
  std::string name = p.name;  // the handler may add or remove properties
  Iface().CustomPropertyChange.Fire(name);
}

size_t ItemBase::AddProp(const std::string& name, OlUserPropertyType type, bool addToFolderFields) {
  int existing = rec_.FindProp(name);
  if (existing >= 0) return static_cast<size_t>(existing);
  static const OlUserPropertyType valid[] = {olText,     olNumber,  olDateTime, olYesNo,  olDuration,
                                             olKeywords, olPercent, olCurrency, olInteger};
  bool ok = false;
  for (auto t : valid) ok = ok || t == type;
  if (!ok) Raise(olerr::InvalidArg, "The property type is not valid.");
  if (name.empty() || name.find_first_of("[]") != std::string::npos)
    Raise(olerr::InvalidArg, "The property name is not valid.");
  rec_.props.push_back({name, type, DefaultPropValue(type)});
  dirty_ = true;
  if (addToFolderFields) {
    if (store_ && rec_.folderId != 0) {
      if (!store_->FolderFieldType(rec_.folderId, name)) store_->AddFolderField(rec_.folderId, name, type);
    } else {
      pendingFolderFields_.push_back(name);
    }
  }
  return rec_.props.size() - 1;
}

void ItemBase::RemoveProp(size_t index) {
  if (index >= rec_.props.size())
    Raise(olerr::Exception, "Array index out of bounds.");
  rec_.props.erase(rec_.props.begin() + static_cast<std::ptrdiff_t>(index));
  dirty_ = true;
}

std::string ItemBase::EntryID() const {
  return rec_.id != 0 && store_ && !deleted_ ? store_->ItemEntryId(rec_.id) : std::string();
}

std::shared_ptr<MAPIFolder> ItemBase::ParentFolder() const {
  if (!store_ || rec_.folderId == 0) return nullptr;
  return session_->Folder(store_, rec_.folderId);
}

void ItemBase::Save() {
  if (deleted_) RaiseNotFound();
  if (occurrence_) OccurrenceReadOnly();
  bool cancel = false;
  Iface().Write.Fire(cancel);
  if (cancel) return;
  if (!store_ || rec_.folderId == 0) {
    // An item made by CreateItem goes to the default folder of its kind.
    auto store = session_->DefaultStore();
    auto folder = store ? store->SpecialFolder(DefaultFolderOfClass(rec_.Class())) : std::nullopt;
    if (!folder) RaiseNotFound();
    store_ = store;
    rec_.folderId = *folder;
  }
  const bool isNew = rec_.id == 0;
  store_->SaveItem(rec_, Session::Now());
  if (isNew) store_->CacheItem(rec_.id, std::dynamic_pointer_cast<ItemBase>(Self()));
  // Properties added before the item had a folder become the folder's fields now.
  for (const auto& name : pendingFolderFields_) {
    int i = rec_.FindProp(name);
    if (i >= 0 && !store_->FolderFieldType(rec_.folderId, name))
      store_->AddFolderField(rec_.folderId, name, rec_.props[static_cast<size_t>(i)].type);
  }
  pendingFolderFields_.clear();
  dirty_ = false;
}

void ItemBase::Revert() {
  if (rec_.id != 0 && store_ && store_->ItemExists(rec_.id)) rec_ = store_->LoadItem(rec_.id);
  dirty_ = false;
}

void ItemBase::Close(OlInspectorClose mode) {
  auto keep = Self();
  bool cancel = false;
  Iface().CloseEvent.Fire(cancel);
  if (cancel) return;
  switch (mode) {
    case olSave:
      if (dirty_ || rec_.id == 0) Save();
      break;
    case olDiscard:
      Revert();
      break;
    case olPromptForSave:
      if (dirty_) {
        int answer = platform::win::MsgBox("Do you want to save changes?",
                                           platform::win::vbYesNoCancel | platform::win::vbExclamation,
                                           kOutlookSource);
        if (answer == platform::win::vbCancel) return;
        if (answer == platform::win::vbYes)
          Save();
        else
          Revert();
      }
      break;
  }
  if (auto insp = inspector_.lock()) insp->WindowClosed();
}

void ItemBase::Delete() {
  if (occurrence_) OccurrenceReadOnly();
  if (deleted_) RaiseNotFound();
  auto keep = Self();
  if (rec_.id != 0) {
    // Deleting moves the item to its store's Deleted Items; deleting it there removes it.
    auto bin = store_->SpecialFolder(olFolderDeletedItems);
    if (bin && *bin != rec_.folderId) {
      store_->MoveItem(rec_.id, *bin);
      rec_.folderId = *bin;
    } else {
      store_->DeleteItem(rec_.id);
      deleted_ = true;
    }
  } else {
    deleted_ = true;
  }
  if (auto insp = inspector_.lock()) insp->WindowClosed();
}

std::shared_ptr<ItemWindowImpl> ItemBase::Inspector() {
  if (auto insp = inspector_.lock()) return insp;
  auto insp = std::make_shared<ItemWindowImpl>(session_, Self());
  inspector_ = insp;
  return insp;
}

void ItemBase::Display() {
  if (deleted_) RaiseNotFound();
  Inspector()->Show();
}

// ---- ItemT ----

template <class I>
std::shared_ptr<platform::outlook::Application> ItemT<I>::Application() const {
  return session_->Application();
}

template <class I>
std::shared_ptr<platform::outlook::UserProperties> ItemT<I>::UserProperties() {
  return std::make_shared<UserPropertiesImpl>(Self());
}

template <class I>
std::shared_ptr<platform::outlook::Inspector> ItemT<I>::GetInspector() {
  return Inspector();
}

template class ItemT<JournalItem>;
template class ItemT<AppointmentItem>;
template class ItemT<ContactItem>;
template class ItemT<TaskItem>;
template class ItemT<MailItem>;
template class ItemT<NoteItem>;
template class ItemT<PostItem>;

// ---- Typed items ----

OlRecurrenceState AppointmentItemImpl::RecurrenceState() const {
  if (occurrence_) return olApptOccurrence;
  return rec_.recurrence ? olApptMaster : olApptNotRecurring;
}

std::shared_ptr<RecurrencePattern> AppointmentItemImpl::GetRecurrencePattern() {
  if (!rec_.recurrence) {
    if (occurrence_) OccurrenceReadOnly();
    // Outlook's first pattern: weekly on the start's weekday from the start's day, no end.
    Recurrence r;
    double start = rec_.Date(Field::Start);
    r.patternStart = std::floor(start);
    r.dayOfWeekMask = 1 << (platform::ole::Weekday(start) - 1);
    rec_.recurrence = r;
    dirty_ = true;
  }
  return std::make_shared<RecurrencePatternImpl>(Self());
}

void AppointmentItemImpl::ClearRecurrencePattern() {
  if (occurrence_) OccurrenceReadOnly();
  rec_.recurrence.reset();
  dirty_ = true;
}

void TaskItemImpl::SetComplete(bool v) {
  SetField(Field::Complete, v);
  if (v) {
    SetField(Field::Status, int32_t{olTaskComplete});
    SetField(Field::DateCompleted, Variant::Date(std::floor(Session::Now())));
  }
}

void MailItemImpl::Send() {
  sim::Sandbox::Transcript("Outlook: mail sent to \"" + To() + "\" subject \"" + Subject() + "\"");
  auto keep = Self();
  auto store = session_->DefaultStore();
  if (auto sent = store ? store->SpecialFolder(olFolderSentMail) : std::nullopt) {
    store_ = store;
    rec_.folderId = *sent;
    store_->SaveItem(rec_, Session::Now());
    store_->CacheItem(rec_.id, std::dynamic_pointer_cast<ItemBase>(keep));
    dirty_ = false;
  }
  if (auto insp = inspector_.lock()) insp->WindowClosed();
}

}  // namespace sim::outlook
