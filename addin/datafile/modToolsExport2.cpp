// The export of the earlier product's data layout: task items for the reference lists and
// their data rows, journal items for time entries and expenses, references held as codes.
// The reference-list sections fill code maps (code -> id and name) that the later sections
// turn the codes back into ids and names with.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/DataFileWriter.h"
#include "addin/datafile/modTools.h"
#include "addin/items/ItemSchema.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modRegistry.h"
#include "platform/ComError.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"

namespace modTools {

namespace {

using platform::Variant;
using quorvel::Deref;
namespace ol = platform::outlook;

constexpr const char* kProc = "modTools.SaveDataToFile2";
constexpr int kExpenseLines = 10;

// Code -> (id, name) of one kind of reference item; codes compare without regard to case and
// the first item of a code wins.
class CodeMap {
 public:
  struct Entry {
    std::string id, name;
  };
  void Add(const std::string& code, Entry entry) {
    if (code.empty()) return;
    if (!map_.emplace(platform::vb::UCase(code), std::move(entry)).second)
      throw platform::ComError(457, "This key is already associated with an element of this collection");
  }
  const Entry* Find(const std::string& code) const {
    if (code.empty()) return nullptr;
    auto it = map_.find(platform::vb::UCase(code));
    return it == map_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, Entry> map_;
};

enum Kind { kProjectTypes, kActivities, kEmployees, kExpenseTypes, kRates, kProjects, kKindCount };

class Export2 {
 public:
  // Whether the file holds every record; when not, `failure` gets why.
  bool Run(const std::string& fileName, std::string* failure);

 private:
  using Fields = std::vector<std::string>;
  using ItemFn = void (Export2::*)(ol::Item& item, Fields& fields);

  void Section(const char* keyword, const char* setting, ItemFn fill);
  void Write(const Fields& fields) { g_([&] { writer_.Write(fields); }); }

  // One field from a source; a failing read leaves it empty and is logged.
  void Put(Fields& fields, int index, const std::function<std::string()>& read) {
    g_([&] { fields[index] = DataFile::CleanValue(read()); });
  }
  // Fields index.. with the id, the code and the name of a reference (code field optional).
  void PutReference(Fields& fields, ol::Item& item, const char* property, Kind kind, int idField,
                    int codeField, int nameField);
  void PutDate(Fields& fields, int index, const std::function<double()>& read);
  void Enter(Kind kind, const std::string& code, CodeMap::Entry entry) {
    g_([&] { maps_[kind].Add(code, std::move(entry)); });
  }

  void ProjectType(ol::Item& item, Fields& fields);
  void Activity(ol::Item& item, Fields& fields);
  void Employee(ol::Item& item, Fields& fields);
  void ExpenseType(ol::Item& item, Fields& fields);
  void Rate(ol::Item& item, Fields& fields);
  void Project(ol::Item& item, Fields& fields);
  void ExpenseTypeData(ol::Item& item, Fields& fields);
  void RateData(ol::Item& item, Fields& fields);
  void Time(ol::Item& item, Fields& fields);
  void Expense(ol::Item& item, Fields& fields);
  // A reference item's own fields 1 to 4 (id, code, name, status) and its map entry.
  void ReferenceHead(ol::Item& item, Fields& fields, Kind kind, bool withStatus);

  quorvel::Guard g_{kProc};
  DataFile::RecordWriter writer_;
  std::array<CodeMap, kKindCount> maps_;
};

ol::TaskItem& AsTask(ol::Item& item) { return dynamic_cast<ol::TaskItem&>(item); }
ol::JournalItem& AsJournal(ol::Item& item) { return dynamic_cast<ol::JournalItem&>(item); }

// A user property's value; 91 when the item has no property of that name.
Variant Prop(ol::Item& item, const std::string& name) { return Deref(item.UserProperties()->Find(name))->Value(); }
// VB's text of a value: "" for Empty, the regional text of numbers, "True"/"False".
std::string Text(const Variant& v) { return v.IsEmpty() ? std::string() : v.CStr(); }
std::string PropText(ol::Item& item, const std::string& name) { return Text(Prop(item, name)); }
std::string Number(int v) { return std::to_string(v); }

bool Export2::Run(const std::string& fileName, std::string* failure) {
  g_([&] { writer_.Open(DataFile::FilePath(fileName)); });
  Section("ProjectType", "Path_ProjectTypes", &Export2::ProjectType);
  Section("Activity", "Path_Activities", &Export2::Activity);
  Section("Employee", "Path_Employees", &Export2::Employee);
  Section("ExpenseType", "Path_ExpenseTypes", &Export2::ExpenseType);
  Section("Rate", "Path_Rates", &Export2::Rate);
  Section("Project", "Path_Projects", &Export2::Project);
  Section("ExpenseTypeData", "Path_ExpenseTypesData", &Export2::ExpenseTypeData);
  Section("RateData", "Path_RatesData", &Export2::RateData);
  Section("Time", "Path_TimeEntries", &Export2::Time);
  Section("Expense", "Path_Expenses", &Export2::Expense);
  g_([&] { writer_.Close(); });
  return writer_.Complete(failure);
}

void Export2::Section(const char* keyword, const char* setting, ItemFn fill) {
  std::string path;
  g_([&] { path = modRegistry::RegGetString(platform::win::Hive::CurrentUser, modRegistry::OldProductKey, setting); });
  if (path.empty()) return;
  std::shared_ptr<ol::MAPIFolder> folder;
  g_([&] { folder = modCommon::OpenMAPIFolder(path); });
  if (!folder) return;
  DataFile::WalkItems(g_, folder, [&](const std::shared_ptr<ol::Item>& item) {
    // An item of another kind than the section reads yields nothing of its own: skipped.
    const bool journal = std::string_view(keyword) == "Time" || std::string_view(keyword) == "Expense";
    const bool readable = journal ? std::dynamic_pointer_cast<ol::JournalItem>(item) != nullptr
                                  : std::dynamic_pointer_cast<ol::TaskItem>(item) != nullptr;
    if (!readable) {
      g_([] { throw platform::ComError::Vb(platform::errnum::TypeMismatch); });
      return;
    }
    Fields fields(DataFile::FieldCount);
    fields[0] = keyword;
    (this->*fill)(*item, fields);
  });
}

void Export2::PutReference(Fields& fields, ol::Item& item, const char* property, Kind kind, int idField,
                           int codeField, int nameField) {
  std::string code;
  if (!g_([&] { code = PropText(item, property); })) return;
  if (codeField >= 0) fields[codeField] = DataFile::CleanValue(code);
  if (const auto* entry = maps_[kind].Find(code)) {
    fields[idField] = DataFile::CleanValue(entry->id);
    fields[nameField] = DataFile::CleanValue(entry->name);
  }
}

void Export2::PutDate(Fields& fields, int index, const std::function<double()>& read) {
  g_([&] {
    const auto t = platform::ole::ToSystemTime(read());
    fields[index] = Number(t.Day);
    fields[index + 1] = Number(t.Month);
    fields[index + 2] = Number(t.Year);
  });
}

void Export2::ReferenceHead(ol::Item& item, Fields& fields, Kind kind, bool withStatus) {
  std::string id, code, name;
  g_([&] { id = item.EntryID(); });
  g_([&] { code = item.Mileage(); });
  g_([&] { name = item.Subject(); });
  Enter(kind, code, {id, name});
  fields[1] = DataFile::CleanValue(id);
  fields[2] = DataFile::CleanValue(code);
  fields[3] = DataFile::CleanValue(name);
  if (withStatus) Put(fields, 4, [&] { return AsTask(item).Role(); });
}

void Export2::ProjectType(ol::Item& item, Fields& fields) {
  ReferenceHead(item, fields, kProjectTypes, false);
  Write(fields);
}

void Export2::Activity(ol::Item& item, Fields& fields) {
  ReferenceHead(item, fields, kActivities, true);
  Write(fields);
}

// An employee's code keys the maps and is not written.
void Export2::Employee(ol::Item& item, Fields& fields) {
  ReferenceHead(item, fields, kEmployees, false);
  fields[2] = fields[3];
  fields[3].clear();
  Write(fields);
}

void Export2::ExpenseType(ol::Item& item, Fields& fields) {
  ReferenceHead(item, fields, kExpenseTypes, true);
  Put(fields, 6, [&] { return PropText(item, "Unit"); });
  Put(fields, 7, [&] { return PropText(item, "IsUnits"); });
  Put(fields, 8, [&] { return PropText(item, "EstimateCost"); });
  Write(fields);
}

void Export2::Rate(ol::Item& item, Fields& fields) {
  ReferenceHead(item, fields, kRates, true);
  Write(fields);
}

void Export2::Project(ol::Item& item, Fields& fields) {
  ReferenceHead(item, fields, kProjects, true);
  fields[6] = DataFile::CleanValue(GetCustomerByProject2(fields[2]));
  PutReference(fields, item, "Rate", kRates, 7, 8, 9);
  std::string typeCode;
  if (g_([&] { typeCode = PropText(item, "Type"); })) {
    fields[11] = DataFile::CleanValue(typeCode);
    if (const auto* entry = maps_[kProjectTypes].Find(typeCode)) fields[10] = DataFile::CleanValue(entry->id);
  }
  Put(fields, 12, [&] { return PropText(item, "TypeName"); });
  Put(fields, 13, [&] { return PropText(item, "Budget"); });
  Put(fields, 14, [&] { return PropText(item, "Hours"); });
  Put(fields, 15, [&] { return std::string(AsTask(item).Complete() ? "True" : "False"); });
  PutDate(fields, 16, [&] { return AsTask(item).StartDate(); });
  PutDate(fields, 19, [&] { return AsTask(item).DueDate(); });
  PutDate(fields, 22, [&] { return AsTask(item).DateCompleted(); });
  Write(fields);
}

void Export2::ExpenseTypeData(ol::Item& item, Fields& fields) {
  Put(fields, 1, [&] { return item.EntryID(); });
  PutReference(fields, item, "ExpenseType", kExpenseTypes, 2, 3, 4);
  PutReference(fields, item, "Project", kProjects, 5, 6, 7);
  PutReference(fields, item, "Employee", kEmployees, 8, -1, 9);
  Put(fields, 10, [&] { return PropText(item, "Amount"); });
  PutDate(fields, 11, [&] { return Prop(item, "Begin").CDate(); });
  Write(fields);
}

void Export2::RateData(ol::Item& item, Fields& fields) {
  Put(fields, 1, [&] { return item.EntryID(); });
  PutReference(fields, item, "Rate", kRates, 2, 3, 4);
  PutReference(fields, item, "Activity", kActivities, 5, 6, 7);
  PutReference(fields, item, "Employee", kEmployees, 8, -1, 9);
  Put(fields, 10, [&] { return PropText(item, "Amount"); });
  PutDate(fields, 11, [&] { return Prop(item, "Begin").CDate(); });
  Write(fields);
}

// No rate is read from an older time entry: the project's rate applies.
void Export2::Time(ol::Item& item, Fields& fields) {
  PutReference(fields, item, "Project", kProjects, 1, 2, 3);
  PutReference(fields, item, "Employee", kEmployees, 4, -1, 5);
  PutReference(fields, item, "Activity", kActivities, 6, 7, 8);
  fields[9] = fields[10] = fields[11] = ItemSchema::RateByProject;
  Put(fields, 13, [&] { return PropText(item, "Billable"); });
  Put(fields, 14, [&] { return PropText(item, "Purpose"); });
  Put(fields, 15, [&] { return item.Subject(); });
  Put(fields, 16, [&] { return Number(AsJournal(item).Duration()); });
  g_([&] {
    const auto t = platform::ole::ToSystemTime(AsJournal(item).Start());
    fields[17] = Number(t.Minute);
    fields[18] = Number(t.Hour);
  });
  PutDate(fields, 19, [&] { return AsJournal(item).Start(); });
  Write(fields);
}

// One record per expense line whose amount is above zero.
void Export2::Expense(ol::Item& item, Fields& fields) {
  PutReference(fields, item, "Project", kProjects, 1, 2, 3);
  PutReference(fields, item, "Employee", kEmployees, 4, -1, 5);
  fields[14] = "True";
  fields[16] = fields[17] = fields[18] = fields[19] = "0";
  Put(fields, 20, [&] { return item.Subject(); });
  PutDate(fields, 21, [&] { return AsJournal(item).Start(); });
  for (int n = 0; n < kExpenseLines; ++n) {
    const std::string line = Number(n);
    bool positive = false;
    g_([&] { positive = Prop(item, "Amount" + line).CDbl() > 0; });
    if (!positive) continue;
    for (int f : {6, 7, 8, 10, 11, 12, 15}) fields[f].clear();
    const std::string typeProperty = "ExpenseType" + line;
    PutReference(fields, item, typeProperty.c_str(), kExpenseTypes, 6, 7, 8);
    Put(fields, 10, [&] { return PropText(item, "Amount" + line); });
    Put(fields, 11, [&] { return PropText(item, "Count" + line); });
    Put(fields, 12, [&] { return PropText(item, "Unit" + line); });
    Put(fields, 15, [&] { return PropText(item, "Billable" + line); });
    Write(fields);
  }
}

}  // namespace

bool SaveDataToFile2(const std::string& fileName, std::string* failure) {
  try {
    return Export2().Run(fileName, failure);
  } catch (...) {
    // Every step guards itself; this only keeps an unforeseen failure out of the host.
    quorvel::Guard g(kProc);
    g([] { throw; });
    if (failure) *failure = g.LastError();
    return false;
  }
}

}  // namespace modTools
