// The export of the current data layout: every data folder, section by section, into a fresh
// database text file, each field read from where the import stores it.
#include <memory>
#include <string>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/DataFileWriter.h"
#include "addin/datafile/modTools.h"
#include "addin/items/ItemSchema.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"

namespace modTools {

namespace {

using DataFile::FieldDef;
using DataFile::Target;
using platform::Variant;
using quorvel::Deref;
namespace ol = platform::outlook;
namespace fk = modCommon::FolderKind;

constexpr const char* kProc = "modTools.SaveDataToFile";

// Which items of its folder a section writes.
enum class Select { Journal, Contact, Appointment, TimeEntry, IndicatorTrue, IndicatorFalse };

struct Section {
  const char* keyword;
  int32_t kind;
  Select select;
  const char* indicator = nullptr;
  // Walks every folder of the kind's "||" list, not only the first.
  bool everyFolder = false;
};

constexpr Section kSections[] = {
    {"ProjectType", fk::ProjectTypes, Select::Journal},
    {"Activity", fk::Activities, Select::Journal},
    {"Employee", fk::Employees, Select::Contact},
    {"ExpenseType", fk::ExpenseTypes, Select::IndicatorTrue, ItemSchema::Prop::ExpenseTypeIndicator},
    {"ExpenseTypeData", fk::ExpenseTypesData, Select::IndicatorFalse, ItemSchema::Prop::ExpenseTypeIndicator},
    {"Project", fk::Projects, Select::Journal},
    {"Rate", fk::Rates, Select::IndicatorTrue, ItemSchema::Prop::RateIndicator},
    {"RateData", fk::RatesData, Select::IndicatorFalse, ItemSchema::Prop::RateIndicator},
    {"Time", fk::Calendar, Select::Appointment},
    // The journal time entries and the expenses of every folder of their lists.
    {"Time", fk::TimeEntries, Select::TimeEntry, nullptr, true},
    {"Expense", fk::Expenses, Select::Journal, nullptr, true},
};

constexpr int kClientField = 6;

// The value of a property of the item where a layout keeps it; Empty when the item has no such
// user property.
Variant ReadValue(ol::Item& item, const FieldDef& def) {
  switch (def.target) {
    case Target::BillingInformation: return Variant(item.BillingInformation());
    case Target::Mileage: return Variant(item.Mileage());
    case Target::Subject: return Variant(item.Subject());
    case Target::FullName: return Variant(dynamic_cast<ol::ContactItem&>(item).FullName());
    case Target::Duration:
      if (auto appt = dynamic_cast<ol::AppointmentItem*>(&item)) return Variant(appt->Duration());
      return Variant(dynamic_cast<ol::JournalItem&>(item).Duration());
    case Target::Start:
      if (auto appt = dynamic_cast<ol::AppointmentItem*>(&item)) return Variant::Date(appt->Start());
      return Variant::Date(dynamic_cast<ol::JournalItem&>(item).Start());
    // A project's client comes from the client lookup (WriteItem); a row's Start and End are
    // its begin date, which the row carries; the type is fixed.
    case Target::ContactNames:
    case Target::StartAndEnd:
    case Target::Type: return {};
    case Target::UserProperty: {
      auto prop = item.UserProperties()->Find(def.property);
      return prop ? prop->Value() : Variant();
    }
  }
  return {};
}

bool Selected(const Section& section, const std::shared_ptr<ol::Item>& item) {
  switch (section.select) {
    case Select::Journal: return std::dynamic_pointer_cast<ol::JournalItem>(item) != nullptr;
    case Select::Contact: return std::dynamic_pointer_cast<ol::ContactItem>(item) != nullptr;
    case Select::Appointment: return std::dynamic_pointer_cast<ol::AppointmentItem>(item) != nullptr;
    case Select::TimeEntry:
      return std::dynamic_pointer_cast<ol::JournalItem>(item) && item->MessageClass() == ItemSchema::TimeEntryClass;
    case Select::IndicatorTrue:
    case Select::IndicatorFalse: {
      if (!std::dynamic_pointer_cast<ol::JournalItem>(item)) return false;
      auto prop = item->UserProperties()->Find(section.indicator);
      if (!prop) return false;
      const Variant v = prop->Value();
      if (v.Type() != platform::VarType::Boolean) return false;
      return v.CBool() == (section.select == Select::IndicatorTrue);
    }
  }
  return false;
}

class Export {
 public:
  // Whether the file holds every record; when not, `failure` gets why.
  bool Run(const std::string& fileName, std::string* failure);

 private:
  void WriteSection(const Section& section);
  void WriteFolder(const Section& section, const std::shared_ptr<ol::MAPIFolder>& folder);
  void WriteItem(const Section& section, const std::shared_ptr<ol::Item>& item);

  quorvel::Guard g_{kProc};
  DataFile::RecordWriter writer_;
};

bool Export::Run(const std::string& fileName, std::string* failure) {
  g_([&] { writer_.Open(DataFile::FilePath(fileName)); });
  for (const auto& section : kSections) WriteSection(section);
  g_([&] { writer_.Close(); });
  return writer_.Complete(failure);
}

void Export::WriteSection(const Section& section) {
  if (!section.everyFolder) {
    std::shared_ptr<ol::MAPIFolder> folder;
    g_([&] { folder = modCommon::GetFolderObject(section.kind); });
    // No folder: GetFolderObject has logged why; the section writes nothing.
    if (folder) WriteFolder(section, folder);
    return;
  }
  std::string list;
  g_([&] { list = modCommon::GetDataFolderPath(section.kind); });
  size_t from = 0;
  const std::string sep = modCommon::PathListSeparator;
  for (;;) {
    const size_t at = list.find(sep, from);
    const std::string path = list.substr(from, at == std::string::npos ? std::string::npos : at - from);
    std::shared_ptr<ol::MAPIFolder> folder;
    if (!path.empty() && g_([&] { folder = modCommon::OpenMAPIFolder(path); }) && folder)
      WriteFolder(section, folder);
    if (at == std::string::npos) break;
    from = at + sep.size();
  }
}

void Export::WriteFolder(const Section& section, const std::shared_ptr<ol::MAPIFolder>& folder) {
  DataFile::WalkItems(g_, folder, [&](const std::shared_ptr<ol::Item>& item) {
    bool selected = false;
    g_([&] { selected = Selected(section, Deref(item)); });
    if (selected) WriteItem(section, item);
  });
}

void Export::WriteItem(const Section& section, const std::shared_ptr<ol::Item>& item) {
  const auto* layout = DataFile::FindLayout(section.keyword);
  std::vector<std::string> fields(DataFile::FieldCount);
  fields[0] = section.keyword;
  for (const auto& def : layout->fields)
    if (def.index >= 0) g_([&] { DataFile::Encode(def, ReadValue(*item, def), fields); });
  if (section.kind == fk::Projects)
    fields[kClientField] = DataFile::CleanValue(GetCustomerByProject(fields[1]));
  g_([&] { writer_.Write(fields); });
}

}  // namespace

void RemoveExportTemporary() {
  quorvel::Guard g("modTools.RemoveExportTemporary");
  g([] {
    const std::string folder = DataFile::FilePath("");
    DataFile::RemoveWriteTemporary(folder.substr(0, folder.size() - 1));
  });
}

bool SaveDataToFile(const std::string& fileName, std::string* failure) {
  try {
    return Export().Run(fileName, failure);
  } catch (...) {
    // Every step guards itself; this only keeps an unforeseen failure out of the host.
    quorvel::Guard g(kProc);
    g([] { throw; });
    if (failure) *failure = g.LastError();
    return false;
  }
}

}  // namespace modTools
