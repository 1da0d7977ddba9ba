// Outlook items: one object per item per process, holding the item's data with its unsaved
// changes, raising the item's events and saving through its store. Internal.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Outlook.h"
#include "sim/outlook/ItemRecord.h"
#include "sim/outlook/Session.h"
#include "sim/outlook/Store.h"

namespace sim::outlook {

class ItemWindowImpl;

// What every item object shares; the interface part is in ItemT below.
class ItemBase {
 public:
  ItemBase(std::shared_ptr<Session> session, std::shared_ptr<Store> store, ItemRecord rec);
  virtual ~ItemBase() = default;

  virtual platform::outlook::Item& Iface() = 0;
  std::shared_ptr<platform::outlook::Item> Self() const { return self_.lock(); }
  void SetSelf(const std::shared_ptr<platform::outlook::Item>& self) { self_ = self; }

  const ItemRecord& Rec() const { return rec_; }
  ItemRecord& MutableRec() { return rec_; }
  const std::shared_ptr<Store>& GetStore() const { return store_; }
  const std::shared_ptr<Session>& GetSession() const { return session_; }
  bool Dirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }
  void MarkClean() { dirty_ = false; }

  // An occurrence of a recurring appointment, made by a collection that expands them.
  void MakeOccurrence(double start, double end);
  bool IsOccurrence() const { return occurrence_; }

  // Standard fields: converted to the field's kind; raises 438 for a field this type lacks.
  platform::Variant Get(sim::outlook::Field f) const;
  void SetField(sim::outlook::Field f, platform::Variant v);
  // Start, End and Duration move together as Outlook's do (End = Start + Duration).
  void SetStart(double v);
  void SetEnd(double v);
  void SetDuration(int32_t minutes);

  // User properties.
  void SetPropValue(size_t index, const platform::Variant& v);
  size_t AddProp(const std::string& name, platform::outlook::OlUserPropertyType type,
                 bool addToFolderFields);
  void RemoveProp(size_t index);

  std::string EntryID() const;
  std::shared_ptr<platform::outlook::MAPIFolder> ParentFolder() const;
  void Save();
  void Close(platform::outlook::OlInspectorClose mode);
  void Delete();
  void Display();
  std::shared_ptr<ItemWindowImpl> Inspector();
  void InspectorClosed() { inspector_.reset(); }
  bool Deleted() const { return deleted_; }

 protected:
  void RequireKind(sim::outlook::Field f) const;
  void Revert();

  std::shared_ptr<Session> session_;
  std::shared_ptr<Store> store_;  // nullptr for an item of no store yet
  ItemRecord rec_;
  bool dirty_ = false;
  bool deleted_ = false;
  bool occurrence_ = false;
  std::weak_ptr<platform::outlook::Item> self_;
  std::weak_ptr<ItemWindowImpl> inspector_;
  std::vector<std::string> pendingFolderFields_;  // to add to the folder at the first save
};

// The common members of every typed item interface.
template <class I>
class ItemT : public I, public ItemBase {
 public:
  using ItemBase::ItemBase;
  platform::outlook::Item& Iface() override { return *this; }

  platform::outlook::OlObjectClass Class() const override { return rec_.Class(); }
  std::string MessageClass() const override { return Text(Field::MessageClass); }
  void SetMessageClass(const std::string& v) override { SetField(Field::MessageClass, v); }
  std::string EntryID() const override { return ItemBase::EntryID(); }
  std::shared_ptr<platform::outlook::MAPIFolder> Parent() const override { return ParentFolder(); }
  std::shared_ptr<platform::outlook::Application> Application() const override;

  std::string Subject() const override { return Text(Field::Subject); }
  void SetSubject(const std::string& v) override { SetField(Field::Subject, v); }
  std::string Body() const override { return Text(Field::Body); }
  void SetBody(const std::string& v) override { SetField(Field::Body, v); }
  std::string BillingInformation() const override { return Text(Field::BillingInformation); }
  void SetBillingInformation(const std::string& v) override { SetField(Field::BillingInformation, v); }
  std::string Mileage() const override { return Text(Field::Mileage); }
  void SetMileage(const std::string& v) override { SetField(Field::Mileage, v); }
  std::string Companies() const override { return Text(Field::Companies); }
  void SetCompanies(const std::string& v) override { SetField(Field::Companies, v); }
  std::string Categories() const override { return Text(Field::Categories); }
  void SetCategories(const std::string& v) override { SetField(Field::Categories, v); }
  double CreationTime() const override { return rec_.Date(Field::CreationTime); }
  double LastModificationTime() const override { return rec_.Date(Field::LastModificationTime); }
  bool Saved() const override { return !dirty_; }

  std::shared_ptr<platform::outlook::UserProperties> UserProperties() override;

  void Save() override { ItemBase::Save(); }
  void Close(platform::outlook::OlInspectorClose mode) override { ItemBase::Close(mode); }
  void Delete() override { ItemBase::Delete(); }
  void Display(bool) override { ItemBase::Display(); }
  std::shared_ptr<platform::outlook::Inspector> GetInspector() override;

 protected:
  std::string Text(sim::outlook::Field f) const { return Get(f).CStr(); }
  double Date(sim::outlook::Field f) const { return Get(f).CDate(); }
};

// Items with times: Start, End and Duration move together; the contact names field.
template <class I>
class DatedItemT : public ItemT<I> {
 public:
  using ItemT<I>::ItemT;
  double Start() const override { return this->Date(Field::Start); }
  void SetStart(double v) override { ItemBase::SetStart(v); }
  double End() const override { return this->Date(Field::End); }
  void SetEnd(double v) override { ItemBase::SetEnd(v); }
  int32_t Duration() const override { return this->Get(Field::Duration).CLng(); }
  void SetDuration(int32_t v) override { ItemBase::SetDuration(v); }
  std::string ContactNames() const override { return this->Text(Field::ContactNames); }
  void SetContactNames(const std::string& v) override { this->SetField(Field::ContactNames, v); }
};

class JournalItemImpl final : public DatedItemT<platform::outlook::JournalItem> {
 public:
  using DatedItemT::DatedItemT;
  std::string Type() const override { return Text(Field::Type); }
  void SetType(const std::string& v) override { SetField(Field::Type, v); }
};

class AppointmentItemImpl final : public DatedItemT<platform::outlook::AppointmentItem> {
 public:
  using DatedItemT::DatedItemT;
  std::string Location() const override { return Text(Field::Location); }
  void SetLocation(const std::string& v) override { SetField(Field::Location, v); }
  bool AllDayEvent() const override { return Get(Field::AllDayEvent).CBool(); }
  void SetAllDayEvent(bool v) override { SetField(Field::AllDayEvent, v); }
  bool IsRecurring() const override { return rec_.recurrence.has_value(); }
  platform::outlook::OlRecurrenceState RecurrenceState() const override;
  std::shared_ptr<platform::outlook::RecurrencePattern> GetRecurrencePattern() override;
  void ClearRecurrencePattern() override;
};

class ContactItemImpl final : public ItemT<platform::outlook::ContactItem> {
 public:
  using ItemT::ItemT;
  std::string FullName() const override { return Text(Field::FullName); }
  void SetFullName(const std::string& v) override { SetField(Field::FullName, v); }
  std::string CompanyName() const override { return Text(Field::CompanyName); }
  void SetCompanyName(const std::string& v) override { SetField(Field::CompanyName, v); }
  std::string Email1Address() const override { return Text(Field::Email1Address); }
  void SetEmail1Address(const std::string& v) override { SetField(Field::Email1Address, v); }
};

class TaskItemImpl final : public ItemT<platform::outlook::TaskItem> {
 public:
  using ItemT::ItemT;
  std::string Role() const override { return Text(Field::Role); }
  void SetRole(const std::string& v) override { SetField(Field::Role, v); }
  bool Complete() const override { return Get(Field::Complete).CBool(); }
  void SetComplete(bool v) override;
  platform::outlook::OlTaskStatus Status() const override {
    return static_cast<platform::outlook::OlTaskStatus>(Get(Field::Status).CLng());
  }
  void SetStatus(platform::outlook::OlTaskStatus v) override { SetField(Field::Status, int32_t{v}); }
  double StartDate() const override { return Date(Field::StartDate); }
  void SetStartDate(double v) override { SetField(Field::StartDate, platform::Variant::Date(v)); }
  double DueDate() const override { return Date(Field::DueDate); }
  void SetDueDate(double v) override { SetField(Field::DueDate, platform::Variant::Date(v)); }
  double DateCompleted() const override { return Date(Field::DateCompleted); }
  void SetDateCompleted(double v) override {
    SetField(Field::DateCompleted, platform::Variant::Date(v));
  }
};

class MailItemImpl final : public ItemT<platform::outlook::MailItem> {
 public:
  using ItemT::ItemT;
  std::string To() const override { return Text(Field::To); }
  void SetTo(const std::string& v) override { SetField(Field::To, v); }
  std::string CC() const override { return Text(Field::CC); }
  void SetCC(const std::string& v) override { SetField(Field::CC, v); }
  void Send() override;
};

class NoteItemImpl final : public ItemT<platform::outlook::NoteItem> {
 public:
  using ItemT::ItemT;
};
class PostItemImpl final : public ItemT<platform::outlook::PostItem> {
 public:
  using ItemT::ItemT;
};

// The object class of a message class ("IPM.Activity.Project" is a journal item).
platform::outlook::OlObjectClass ClassOfMessageClass(const std::string& messageClass);
platform::outlook::OlObjectClass ClassOfItemType(platform::outlook::OlItemType type);
platform::outlook::OlDefaultFolders DefaultFolderOfClass(platform::outlook::OlObjectClass cls);

// A new item (not saved) of that message class, with Outlook's defaults and, when a form of
// the class is known, the form's user properties. folderId may be 0 (no folder yet).
std::shared_ptr<platform::outlook::Item> NewItem(const std::shared_ptr<Session>& session,
                                                 const std::shared_ptr<Store>& store,
                                                 int64_t folderId, const std::string& messageClass);
// The object of a stored item: the live one when there is one, else loaded.
std::shared_ptr<platform::outlook::Item> LoadItem(const std::shared_ptr<Session>& session,
                                                  const std::shared_ptr<Store>& store, int64_t id);
// The object of an item whose record was read already (the live object when there is one).
std::shared_ptr<platform::outlook::Item> ItemOfRecord(const std::shared_ptr<Session>& session,
                                                      const std::shared_ptr<Store>& store,
                                                      ItemRecord rec);
// A separate object for one occurrence of a recurring appointment.
std::shared_ptr<platform::outlook::Item> OccurrenceItem(const std::shared_ptr<Session>& session,
                                                        const std::shared_ptr<Store>& store,
                                                        ItemRecord master, double start, double end);
ItemBase& BaseOf(const platform::outlook::Item& item);

}  // namespace sim::outlook
