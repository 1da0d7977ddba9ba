// The Outlook object model: application, namespace and stores, folders, items, user
// properties, explorers and inspectors with their events; and, at the end, one helper of the
// project's own that tests a personal folders file, which no Outlook API does.
//
// Objects are shared_ptr to these interfaces (a COM reference; a reset is a release). Every
// object is a platform::IDispatch, so it can travel in a Variant and be tested with
// dynamic_pointer_cast. Indexes of collections are 1-based. Errors are platform::ComError
// with Outlook's numbers and texts (see the `olerr` constants below).
//
// Command bars, task panes and the ribbon belong to the Office interfaces; the pages of
// custom forms and their controls to platform/Forms.h.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "platform/ComError.h"
#include "platform/Events.h"
#include "platform/Variant.h"

namespace platform::forms {
class Pages;  // platform/Forms.h
}  // namespace platform::forms

namespace platform::office {
class CommandBars;  // platform/Office.h
}  // namespace platform::office

namespace platform::outlook {

// ---- Constants ----

enum OlObjectClass : int32_t {
  olApplication = 0,
  olNamespace = 1,
  olFolder = 2,
  olRecipient = 4,
  olAttachment = 5,
  olFolders = 15,
  olItems = 16,
  olRecurrencePattern = 28,
  olUserProperty = 38,
  olUserProperties = 39,
  olAppointment = 26,
  olContact = 40,
  olJournal = 42,
  olMail = 43,
  olNote = 44,
  olPost = 45,
  olTask = 48,
  olExplorer = 34,
  olInspector = 35,
  olExplorers = 60,
  olInspectors = 61,
  olView = 170,
  olViews = 171,
};

enum OlItemType : int32_t {
  olMailItem = 0,
  olAppointmentItem = 1,
  olContactItem = 2,
  olTaskItem = 3,
  olJournalItem = 4,
  olNoteItem = 5,
  olPostItem = 6,
};

enum OlDefaultFolders : int32_t {
  olFolderDeletedItems = 3,
  olFolderOutbox = 4,
  olFolderSentMail = 5,
  olFolderInbox = 6,
  olFolderCalendar = 9,
  olFolderContacts = 10,
  olFolderJournal = 11,
  olFolderNotes = 12,
  olFolderTasks = 13,
  olFolderDrafts = 16,
};

enum OlUserPropertyType : int32_t {
  olText = 1,
  olNumber = 3,
  olDateTime = 5,
  olYesNo = 6,
  olDuration = 7,
  olKeywords = 11,
  olPercent = 12,
  olCurrency = 14,
  olInteger = 20,
};

// Item.Close / Inspector.Close.
enum OlInspectorClose : int32_t { olSave = 0, olDiscard = 1, olPromptForSave = 2 };

enum OlRecurrenceType : int32_t { olRecursDaily = 0, olRecursWeekly = 1 };

// RecurrencePattern.DayOfWeekMask bits.
enum OlDaysOfWeek : int32_t {
  olSunday = 1, olMonday = 2, olTuesday = 4, olWednesday = 8, olThursday = 16, olFriday = 32,
  olSaturday = 64,
};

enum OlRecurrenceState : int32_t {
  olApptNotRecurring = 0, olApptMaster = 1, olApptOccurrence = 2, olApptException = 3,
};

enum OlTaskStatus : int32_t {
  olTaskNotStarted = 0, olTaskInProgress = 1, olTaskComplete = 2, olTaskWaiting = 3,
  olTaskDeferred = 4,
};

enum OlViewType : int32_t {
  olTableView = 0, olCardView = 1, olCalendarView = 2, olIconView = 3, olTimelineView = 4,
};

// Outlook's "none" date, 1 January 4501: what an unset date field or date property holds.
constexpr double kNoneDate = 949998.0;

// Error numbers that Outlook raises (HRESULTs as VB's Err.Number shows them).
namespace olerr {
// Generic automation failure carrying Outlook's own text (DISP_E_EXCEPTION).
constexpr int32_t Exception = -2147352567;
// MAPI_E_NOT_FOUND: "The operation failed. An object could not be found."
constexpr int32_t NotFound = -2147221233;
// E_INVALIDARG / E_FAIL: a rejected argument or a failed operation.
constexpr int32_t InvalidArg = -2147024809;
constexpr int32_t Failed = -2147467259;
// MAPI_E_NOT_ENOUGH_DISK: a write the disk has no space for ("There is not enough space on the
// disk.").
constexpr int32_t NotEnoughDisk = static_cast<int32_t>(0x8004010D);
}  // namespace olerr

class Application;
class NameSpace;
class MAPIFolder;
class Folders;
class Items;
class Item;
class UserProperties;
class UserProperty;
class Views;
class View;
class Explorer;
class Explorers;
class Inspector;
class Inspectors;
class RecurrencePattern;

// ---- User properties ----

class UserProperty : public IDispatch {
 public:
  virtual std::string Name() const = 0;
  virtual OlUserPropertyType Type() const = 0;
  // The value typed by the property's type: text a String, number a Double, yes/no a Boolean,
  // date-time a Date (kNoneDate when unset), currency a Currency, integer/duration/percent a Long.
  virtual Variant Value() const = 0;
  // Converts to the property's type (13 "Type mismatch" when it cannot, as VB reports
  // Outlook's refusal) and raises the item's CustomPropertyChange at once.
  virtual void SetValue(const Variant& v) = 0;
  virtual void Delete() = 0;
};

class UserProperties : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  // By 1-based index ("Array index out of bounds." past the end).
  virtual std::shared_ptr<UserProperty> Item(int32_t index) const = 0;
  // By name, case ignored; nullptr when the item has no such property.
  virtual std::shared_ptr<UserProperty> Item(const std::string& name) const = 0;
  // Adds a property with its type's default value, or returns the one of that name that the
  // item already has. With addToFolderFields the name also becomes a field of the item's
  // folder, so that filters may name it.
  virtual std::shared_ptr<UserProperty> Add(const std::string& name, OlUserPropertyType type,
                                            bool addToFolderFields = true) = 0;
  // nullptr when the item has no property of that name (case ignored).
  virtual std::shared_ptr<UserProperty> Find(const std::string& name) const = 0;
  virtual void Remove(int32_t index) = 0;
};

// ---- Items ----

// What every Outlook item has. The typed interfaces below add their own fields.
class Item : public IDispatch {
 public:
  virtual OlObjectClass Class() const = 0;
  virtual std::string MessageClass() const = 0;
  virtual void SetMessageClass(const std::string& v) = 0;
  // Empty until the item is first saved.
  virtual std::string EntryID() const = 0;
  // The folder that holds the item (nullptr for an item made by CreateItem and never saved).
  virtual std::shared_ptr<MAPIFolder> Parent() const = 0;
  virtual std::shared_ptr<outlook::Application> Application() const = 0;

  virtual std::string Subject() const = 0;
  virtual void SetSubject(const std::string& v) = 0;
  virtual std::string Body() const = 0;
  virtual void SetBody(const std::string& v) = 0;
  virtual std::string BillingInformation() const = 0;
  virtual void SetBillingInformation(const std::string& v) = 0;
  virtual std::string Mileage() const = 0;
  virtual void SetMileage(const std::string& v) = 0;
  virtual std::string Companies() const = 0;
  virtual void SetCompanies(const std::string& v) = 0;
  virtual std::string Categories() const = 0;
  virtual void SetCategories(const std::string& v) = 0;
  virtual double CreationTime() const = 0;
  virtual double LastModificationTime() const = 0;
  // False while the item has changes that are not saved.
  virtual bool Saved() const = 0;

  virtual std::shared_ptr<outlook::UserProperties> UserProperties() = 0;

  // Raises Write (Cancel stops the save), then stores the item; a new item gets its EntryID.
  virtual void Save() = 0;
  // Raises Close (Cancel keeps the item open), saves or discards by saveMode, then closes the
  // item's inspector (whose Close follows).
  virtual void Close(OlInspectorClose saveMode) = 0;
  // Moves the item to the store's Deleted Items folder (deletes it there or when the store
  // has none).
  virtual void Delete() = 0;
  // Shows the item in an inspector: NewInspector, then the item's Open (Cancel closes it).
  // `modal` asks for a modal window; where no window loop runs, it is shown as modeless.
  virtual void Display(bool modal = false) = 0;
  // The item's inspector, made (not shown) when it has none.
  virtual std::shared_ptr<Inspector> GetInspector() = 0;

  // Item events. Handlers get Cancel by reference where Outlook passes it.
  Event<bool&> Open;
  Event<bool&> Write;
  Event<bool&> CloseEvent;  // the item's Close event (Close is the method)
  Event<const std::string&> CustomPropertyChange;
  Event<const std::string&> PropertyChange;
};

class JournalItem : public Item {
 public:
  virtual double Start() const = 0;
  virtual void SetStart(double v) = 0;
  virtual double End() const = 0;
  virtual void SetEnd(double v) = 0;
  // Minutes.
  virtual int32_t Duration() const = 0;
  virtual void SetDuration(int32_t v) = 0;
  // The entry type shown by the journal ("Task", "Phone call", ...).
  virtual std::string Type() const = 0;
  virtual void SetType(const std::string& v) = 0;
  virtual std::string ContactNames() const = 0;
  virtual void SetContactNames(const std::string& v) = 0;
};

class RecurrencePattern : public IDispatch {
 public:
  virtual OlRecurrenceType RecurrenceType() const = 0;
  virtual void SetRecurrenceType(OlRecurrenceType v) = 0;
  virtual int32_t Interval() const = 0;  // every n days / weeks
  virtual void SetInterval(int32_t v) = 0;
  virtual int32_t DayOfWeekMask() const = 0;  // OlDaysOfWeek bits (weekly)
  virtual void SetDayOfWeekMask(int32_t v) = 0;
  virtual double PatternStartDate() const = 0;
  virtual void SetPatternStartDate(double v) = 0;
  virtual double PatternEndDate() const = 0;
  virtual void SetPatternEndDate(double v) = 0;
  // Setting Occurrences ends the pattern after that count; setting PatternEndDate ends it on
  // that date (the other is derived), as Outlook does.
  virtual int32_t Occurrences() const = 0;
  virtual void SetOccurrences(int32_t v) = 0;
  virtual bool NoEndDate() const = 0;
  virtual void SetNoEndDate(bool v) = 0;
};

class AppointmentItem : public Item {
 public:
  virtual double Start() const = 0;
  virtual void SetStart(double v) = 0;
  virtual double End() const = 0;
  virtual void SetEnd(double v) = 0;
  virtual int32_t Duration() const = 0;  // minutes; setting it moves End
  virtual void SetDuration(int32_t v) = 0;
  virtual std::string Location() const = 0;
  virtual void SetLocation(const std::string& v) = 0;
  virtual bool AllDayEvent() const = 0;
  virtual void SetAllDayEvent(bool v) = 0;
  virtual std::string ContactNames() const = 0;
  virtual void SetContactNames(const std::string& v) = 0;
  virtual bool IsRecurring() const = 0;
  virtual OlRecurrenceState RecurrenceState() const = 0;
  // Makes the appointment recurring when it is not (weekly on its start's weekday, no end).
  virtual std::shared_ptr<RecurrencePattern> GetRecurrencePattern() = 0;
  virtual void ClearRecurrencePattern() = 0;
};

class ContactItem : public Item {
 public:
  virtual std::string FullName() const = 0;
  virtual void SetFullName(const std::string& v) = 0;
  virtual std::string CompanyName() const = 0;
  virtual void SetCompanyName(const std::string& v) = 0;
  virtual std::string Email1Address() const = 0;
  virtual void SetEmail1Address(const std::string& v) = 0;
};

class TaskItem : public Item {
 public:
  virtual std::string Role() const = 0;
  virtual void SetRole(const std::string& v) = 0;
  virtual bool Complete() const = 0;
  virtual void SetComplete(bool v) = 0;
  virtual OlTaskStatus Status() const = 0;
  virtual void SetStatus(OlTaskStatus v) = 0;
  virtual double StartDate() const = 0;
  virtual void SetStartDate(double v) = 0;
  virtual double DueDate() const = 0;
  virtual void SetDueDate(double v) = 0;
  virtual double DateCompleted() const = 0;
  virtual void SetDateCompleted(double v) = 0;
};

class MailItem : public Item {
 public:
  virtual std::string To() const = 0;
  virtual void SetTo(const std::string& v) = 0;
  virtual std::string CC() const = 0;
  virtual void SetCC(const std::string& v) = 0;
  // Sends the mail (the machine records it) and closes it.
  virtual void Send() = 0;
};

// Notes and posts have only the common fields.
class NoteItem : public Item {};
class PostItem : public Item {};

// A folder's items, or a restricted and/or sorted view of them. The collection is live: items
// added, changed or deleted show up at the next access, as Outlook's do.
class Items : public IDispatch {
 public:
  // With IncludeRecurrences set and the collection sorted by [Start], Outlook cannot count
  // the occurrences and answers 2147483647; walk such a collection with GetFirst/GetNext.
  virtual int32_t Count() const = 0;
  // 1-based ("Array index out of bounds." outside 1..Count).
  virtual std::shared_ptr<outlook::Item> Item(int32_t index) const = 0;
  // The first item whose Subject equals the text, case ignored (Outlook's default
  // property); "The operation failed. An object could not be found." when there is none.
  virtual std::shared_ptr<outlook::Item> Item(const std::string& subject) const = 0;

  // Walking: nullptr past either end.
  virtual std::shared_ptr<outlook::Item> GetFirst() = 0;
  virtual std::shared_ptr<outlook::Item> GetNext() = 0;
  virtual std::shared_ptr<outlook::Item> GetLast() = 0;
  virtual std::shared_ptr<outlook::Item> GetPrevious() = 0;

  // A new, unsaved item of the folder's default type and form.
  virtual std::shared_ptr<outlook::Item> Add() = 0;
  // A new, unsaved item of that message class ("IPM.Activity.Project"); the item type
  // follows the class's base ("IPM.Activity" journal, "IPM.Appointment", "IPM.Contact",
  // "IPM.Task", "IPM.Note" mail, "IPM.StickyNote", "IPM.Post"). A published form gives the
  // item every user property it defines, with its default value.
  virtual std::shared_ptr<outlook::Item> Add(const std::string& messageClass) = 0;
  virtual std::shared_ptr<outlook::Item> Add(OlItemType type) = 0;
  // Deletes the item at that index.
  virtual void Remove(int32_t index) = 0;

  // A new collection of the items that meet the filter (Outlook's filter syntax:
  // "[Subject] = 'x' and [status id] <> ""Closed"""); keeps this collection's sort and
  // IncludeRecurrences. Raises for a filter that does not parse or names an unknown field.
  virtual std::shared_ptr<Items> Restrict(const std::string& filter) const = 0;
  // The first item, in this collection's order, that meets the filter; nullptr when none.
  virtual std::shared_ptr<outlook::Item> Find(const std::string& filter) = 0;
  // The next item after the last one Find or FindNext returned; nullptr when none is left.
  virtual std::shared_ptr<outlook::Item> FindNext() = 0;
  // Orders the collection by a field or user property ("[Subject]", "Subject", "[End]").
  virtual void Sort(const std::string& property, bool descending = false) = 0;
  virtual bool IncludeRecurrences() const = 0;
  virtual void SetIncludeRecurrences(bool v) = 0;

  // The item at a position, or nullptr past the end: the enumerator that For Each uses,
  // which also walks a collection whose Count is unknown (expanded recurrences).
  virtual std::shared_ptr<outlook::Item> EnumItem(int32_t index) const = 0;

  // Range-for support (For Each): for (auto& item : *items) ... with `items` held in a
  // variable. Over a collection that a call returns, use Each(...) below: the range-for would
  // otherwise release the collection before walking it.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::shared_ptr<outlook::Item>;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const Items* items, int32_t index)
        : items_(items), index_(index), item_(items->EnumItem(index)) {}
    const value_type& operator*() const { return item_; }
    iterator& operator++() {
      item_ = items_->EnumItem(++index_);
      return *this;
    }
    bool operator==(const iterator& o) const { return !item_ && !o.item_; }
    bool operator!=(const iterator& o) const { return !(*this == o); }

   private:
    const Items* items_ = nullptr;
    int32_t index_ = 0;
    value_type item_;
  };
  iterator begin() const { return iterator(this, 1); }
  iterator end() const { return iterator(); }
};

// For Each over a collection that a call returns: for (auto& item : Each(folder->Items())).
class ItemRange {
 public:
  explicit ItemRange(std::shared_ptr<Items> items) : items_(std::move(items)) {}
  Items::iterator begin() const { return items_->begin(); }
  Items::iterator end() const { return items_->end(); }

 private:
  std::shared_ptr<Items> items_;
};
inline ItemRange Each(std::shared_ptr<Items> items) { return ItemRange(std::move(items)); }

// ---- Views ----

class View : public IDispatch {
 public:
  virtual std::string Name() const = 0;
  virtual OlViewType ViewType() const = 0;
  // The view's own filter (Outlook filter syntax; "" for none) and its definition text.
  virtual std::string Filter() const = 0;
  virtual void SetFilter(const std::string& v) = 0;
  virtual std::string XML() const = 0;
  virtual void SetXML(const std::string& v) = 0;
  virtual void Save() = 0;
  // Makes it the folder's current view.
  virtual void Apply() = 0;
  virtual void Delete() = 0;
};

class Views : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  virtual std::shared_ptr<View> Item(int32_t index) const = 0;
  // By name, case ignored; "The operation failed. An object could not be found." when absent.
  virtual std::shared_ptr<View> Item(const std::string& name) const = 0;
  virtual std::shared_ptr<View> Add(const std::string& name, OlViewType type) = 0;
  virtual void Remove(int32_t index) = 0;
};

// ---- Folders ----

class Folders : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  // By 1-based index, or by name (case ignored). Missing: "The operation failed. An object
  // could not be found." (olerr::NotFound).
  virtual std::shared_ptr<MAPIFolder> Item(int32_t index) const = 0;
  virtual std::shared_ptr<MAPIFolder> Item(const std::string& name) const = 0;
  // A new subfolder; without a type it holds the same kind of items as its parent.
  virtual std::shared_ptr<MAPIFolder> Add(const std::string& name) = 0;
  virtual std::shared_ptr<MAPIFolder> Add(const std::string& name, OlDefaultFolders type) = 0;
  // Deletes the subfolder at that index with everything in it.
  virtual void Remove(int32_t index) = 0;
};

class MAPIFolder : public IDispatch {
 public:
  virtual std::string Name() const = 0;
  virtual void SetName(const std::string& v) = 0;
  // The parent folder, or the NameSpace for a store's top folder: test with
  // dynamic_pointer_cast<MAPIFolder> / <NameSpace>.
  virtual ObjectRef Parent() const = 0;
  // "\\Store\Folder\Subfolder", as Outlook shows it.
  virtual std::string FolderPath() const = 0;
  virtual std::shared_ptr<outlook::Folders> Folders() = 0;
  virtual std::shared_ptr<outlook::Items> Items() = 0;
  virtual OlItemType DefaultItemType() const = 0;
  virtual std::string DefaultMessageClass() const = 0;
  virtual std::string EntryID() const = 0;
  virtual std::string StoreID() const = 0;
  virtual std::string Description() const = 0;
  virtual void SetDescription(const std::string& v) = 0;
  virtual std::shared_ptr<outlook::Views> Views() = 0;
  virtual std::shared_ptr<View> CurrentView() const = 0;
  // The folder home page.
  virtual std::string WebViewURL() const = 0;
  virtual void SetWebViewURL(const std::string& v) = 0;
  virtual bool WebViewOn() const = 0;
  virtual void SetWebViewOn(bool v) = 0;
  // Opens the folder in a new explorer.
  virtual void Display() = 0;
  // Deletes the folder (a store's top folder cannot be deleted).
  virtual void Delete() = 0;
};

// ---- Namespace ----

class NameSpace : public IDispatch {
 public:
  virtual std::string Type() const = 0;  // "MAPI"
  virtual std::shared_ptr<outlook::Application> Application() const = 0;
  // The top folders of the profile's stores, in profile order.
  virtual std::shared_ptr<outlook::Folders> Folders() = 0;
  // Opens a personal folders file in the profile; a missing file is made as a new empty
  // store. A file already in the profile is left as it is.
  virtual void AddStore(const std::string& path) = 0;
  // Takes the store of that top folder out of the profile (the file stays).
  virtual void RemoveStore(const std::shared_ptr<MAPIFolder>& folder) = 0;
  virtual std::shared_ptr<MAPIFolder> GetDefaultFolder(OlDefaultFolders folder) = 0;
  // storeId may be empty. "The operation failed. An object could not be found." when absent.
  virtual std::shared_ptr<Item> GetItemFromID(const std::string& entryId,
                                              const std::string& storeId = {}) = 0;
  virtual std::shared_ptr<MAPIFolder> GetFolderFromID(const std::string& entryId,
                                                      const std::string& storeId = {}) = 0;
  // The folder picker: the folder the user chose, nullptr when cancelled.
  virtual std::shared_ptr<MAPIFolder> PickFolder() = 0;
  virtual std::string CurrentProfileName() const = 0;
};

// ---- Windows ----

class Explorer : public IDispatch {
 public:
  virtual std::shared_ptr<MAPIFolder> CurrentFolder() const = 0;
  // Raises BeforeFolderSwitch (Cancel keeps the folder), then FolderSwitch.
  virtual void SetCurrentFolder(const std::shared_ptr<MAPIFolder>& folder) = 0;
  virtual std::string Caption() const = 0;
  virtual void Activate() = 0;
  virtual void Display() = 0;
  virtual void Close() = 0;
  virtual int32_t Left() const = 0;
  virtual void SetLeft(int32_t v) = 0;
  virtual int32_t Top() const = 0;
  virtual void SetTop(int32_t v) = 0;
  virtual int32_t Width() const = 0;
  virtual void SetWidth(int32_t v) = 0;
  virtual int32_t Height() const = 0;
  virtual void SetHeight(int32_t v) = 0;
  // The window's menus and toolbars (platform/Office.h).
  virtual std::shared_ptr<office::CommandBars> CommandBars() = 0;

  Event<> ActivateEvent;
  Event<> Deactivate;
  Event<const std::shared_ptr<MAPIFolder>&, bool&> BeforeFolderSwitch;
  Event<> FolderSwitch;
  Event<> CloseEvent;
};

class Explorers : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  virtual std::shared_ptr<Explorer> Item(int32_t index) const = 0;
  // A new explorer on that folder, not yet shown (Display shows it); raises NewExplorer.
  virtual std::shared_ptr<Explorer> Add(const std::shared_ptr<MAPIFolder>& folder) = 0;

  Event<const std::shared_ptr<Explorer>&> NewExplorer;
};

class Inspector : public IDispatch {
 public:
  virtual std::shared_ptr<Item> CurrentItem() const = 0;
  virtual std::string Caption() const = 0;
  virtual void Activate() = 0;
  virtual void Display(bool modal = false) = 0;
  // Closes the window as its item's Close does.
  virtual void Close(OlInspectorClose saveMode) = 0;
  virtual int32_t Left() const = 0;
  virtual void SetLeft(int32_t v) = 0;
  virtual int32_t Top() const = 0;
  virtual void SetTop(int32_t v) = 0;
  virtual int32_t Width() const = 0;
  virtual void SetWidth(int32_t v) = 0;
  virtual int32_t Height() const = 0;
  virtual void SetHeight(int32_t v) = 0;
  // The pages of the item's custom form (platform/Forms.h); empty for a standard form.
  virtual std::shared_ptr<platform::forms::Pages> ModifiedFormPages() = 0;
  // Shows / hides a page of the form by name; "Could not find the specified object." for a
  // page the form lacks.
  virtual void ShowFormPage(const std::string& pageName) = 0;
  virtual void HideFormPage(const std::string& pageName) = 0;
  // The window's menus and toolbars (platform/Office.h); its menu bar is "Menu Bar".
  virtual std::shared_ptr<office::CommandBars> CommandBars() = 0;

  Event<> ActivateEvent;
  Event<> Deactivate;
  Event<> CloseEvent;
};

class Inspectors : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  virtual std::shared_ptr<Inspector> Item(int32_t index) const = 0;
  // The inspector of an item (shown).
  virtual std::shared_ptr<Inspector> Add(const std::shared_ptr<outlook::Item>& item) = 0;

  Event<const std::shared_ptr<Inspector>&> NewInspector;
};

// ---- Application ----

class Application : public IDispatch {
 public:
  virtual std::string Name() const = 0;     // "Outlook"
  virtual std::string Version() const = 0;  // "14.0.0.7015"
  // "MAPI" is the only namespace; any other type raises.
  virtual std::shared_ptr<NameSpace> GetNamespace(const std::string& type) = 0;
  virtual std::shared_ptr<NameSpace> Session() = 0;
  virtual std::shared_ptr<outlook::Explorers> Explorers() = 0;
  virtual std::shared_ptr<outlook::Inspectors> Inspectors() = 0;
  // nullptr when no explorer window is open.
  virtual std::shared_ptr<Explorer> ActiveExplorer() = 0;
  virtual std::shared_ptr<Inspector> ActiveInspector() = 0;
  // A new item of that type for the default folder of its kind (not saved).
  virtual std::shared_ptr<Item> CreateItem(OlItemType type) = 0;
  // Closes every window and ends Outlook; Quit fires first.
  virtual void Quit() = 0;

  Event<> Startup;
  Event<> QuitEvent;
  Event<> MAPILogonComplete;
};

// ---- The project's own helper for Outlook's files (no Outlook API) ----
//
// Outlook's object model has no call that tests a file without opening it: AddStore adds the file
// to the profile and may write to it, or make a new store where there is none. This helper is the
// project's own, declared here because it is about Outlook's file format; each build of the
// platform implements it. A Windows build does not ask Outlook: it reads the file's header itself
// (its "!BDN" signature, its content type, a supported format version and the header's checksum)
// and the root structures the header points to. The stand-in applies the first test of opening
// one of its stores.

// Whether the file is a personal folders file that NameSpace::AddStore would open as a store,
// found by reading it only: nothing is written into it or beside it and nothing is added to the
// profile. False for a file that is none (cut short, or another kind of file); raises when the
// path cannot name a file, and when the host refuses to read the file (access denied, a device
// error), which leaves what it holds unknown.
bool IsPersonalFoldersFile(const std::string& path);

}  // namespace platform::outlook
