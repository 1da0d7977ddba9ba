// The import of a database text file: one saved Outlook item per record, into the folders of
// the current settings, with the progress window showing the lines read.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/DataFileLineReader.h"
#include "addin/datafile/DataFileWriter.h"
#include "addin/datafile/modTools.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/frmProgressPrint.h"
#include "common/modCommon.h"
#include "common/modLogs.h"
#include "platform/ComError.h"
#include "platform/FileStream.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace modTools {

namespace {

using DataFile::FieldDef;
using DataFile::RecordLayout;
using DataFile::Target;
using platform::ComError;
using platform::Variant;
using quorvel::Deref;
namespace ol = platform::outlook;
namespace win = platform::win;

constexpr const char* kProc = "modTools.LoadDataFromFile";
constexpr int16_t kCounterTop = 100;
// Follows a keyword that was longer than any keyword; no keyword ends with it.
constexpr const char* kCutMark = "...";

// The keyword table's rows, in the order the settings are read. "Calendar" records go to the
// calendar folder.
constexpr std::pair<const char*, int32_t> kKeywordKinds[] = {
    {"Time", modCommon::FolderKind::TimeEntries},      {"Expense", modCommon::FolderKind::Expenses},
    {"Activity", modCommon::FolderKind::Activities},   {"Employee", modCommon::FolderKind::Employees},
    {"ExpenseType", modCommon::FolderKind::ExpenseTypes},
    {"ExpenseTypeData", modCommon::FolderKind::ExpenseTypesData},
    {"Project", modCommon::FolderKind::Projects},      {"ProjectType", modCommon::FolderKind::ProjectTypes},
    {"Rate", modCommon::FolderKind::Rates},            {"RateData", modCommon::FolderKind::RatesData},
    {"Calendar", modCommon::FolderKind::Calendar},
};

std::string FirstPath(const std::string& list) {
  return list.substr(0, list.find(modCommon::PathListSeparator));
}

// Logs a line that the import cannot use, as its guard logs a failed step (error 5, source
// "Quorvel", the import's text), without raising it: a file of a great many such lines is not
// held up by unwinding each one.
void Report(const std::string& description) {
  platform::ErrState& err = platform::Err();
  err.Clear();
  err.Number = platform::errnum::InvalidProcedureCall;
  err.Description = description;
  err.Source = "Quorvel";
  modLogs::LogError(kProc);
  err.Clear();
}

// The value's text: the text it holds, not a copy of it (a long value would stand twice), or
// its conversion kept in `converted`.
const std::string& TextOf(const Variant& value, std::string& converted) {
  if (const auto* text = std::get_if<std::string>(&value.Raw())) return *text;
  return converted = value.CStr();
}

// Sets one value on the item where the layout keeps it.
void Store(ol::Item& item, const FieldDef& def, const Variant& value) {
  std::string converted;
  switch (def.target) {
    case Target::BillingInformation: item.SetBillingInformation(TextOf(value, converted)); return;
    case Target::Mileage: item.SetMileage(TextOf(value, converted)); return;
    case Target::Subject: item.SetSubject(TextOf(value, converted)); return;
    case Target::FullName:
      if (auto contact = dynamic_cast<ol::ContactItem*>(&item)) return contact->SetFullName(TextOf(value, converted));
      break;
    case Target::Duration:
      if (auto journal = dynamic_cast<ol::JournalItem*>(&item)) return journal->SetDuration(value.CLng());
      if (auto appt = dynamic_cast<ol::AppointmentItem*>(&item)) return appt->SetDuration(value.CLng());
      break;
    case Target::Start:
      if (auto journal = dynamic_cast<ol::JournalItem*>(&item)) return journal->SetStart(value.CDate());
      if (auto appt = dynamic_cast<ol::AppointmentItem*>(&item)) return appt->SetStart(value.CDate());
      break;
    case Target::Type:
      if (auto journal = dynamic_cast<ol::JournalItem*>(&item)) return journal->SetType(TextOf(value, converted));
      break;
    case Target::ContactNames:
      if (auto journal = dynamic_cast<ol::JournalItem*>(&item)) return journal->SetContactNames(TextOf(value, converted));
      break;
    case Target::StartAndEnd:
      // At the day's midnight both, as a save through the row's window gives them.
      if (auto journal = dynamic_cast<ol::JournalItem*>(&item)) {
        journal->SetStart(value.CDate());
        return journal->SetEnd(value.CDate());
      }
      break;
    case Target::UserProperty:
      return Deref(item.UserProperties()->Find(def.property))->SetValue(value);
  }
  throw ComError::Vb(platform::errnum::NotSupported);
}

class Import {
 public:
  Import(bool demo, std::string* failure) : failure_(failure) { dates_.demo = demo; }
  bool Run(const std::string& fileName);

 private:
  void BuildKeywordTable();
  bool FileIsThere(const std::string& path);
  void ShowProgress();
  void ClearProjectTypes();
  bool ReadLines(DataFile::LineReader& reader);
  void Progress();
  bool HandleRecord(DataFile::Record& record);
  bool ChangeKeyword(const std::string& keyword);
  void MakeRecord(const RecordLayout& layout, const std::shared_ptr<ol::Items>& items, DataFile::Record& record);
  void SetField(const std::shared_ptr<ol::Item>& item, const RecordLayout& layout, const FieldDef& def,
                DataFile::Record& record);
  platform::Variant Decode(const FieldDef& def, DataFile::Record& record) const;
  template <class F>
  auto Located(int field, F&& step) const;
  bool Finish(bool result);
  template <class F>
  bool Write(bool reached, F&& step);
  // Whether the import has to end: a store that refuses its writes (read-only, full) would
  // refuse every item alike, and going on would only log the same cause once per item; an
  // upgrade would then take a store without the old data for one with them.
  bool Stopped() const { return refused_; }
  void Refused(const std::string& cause) {
    if (!refused_) refusal_ = cause;
    refused_ = true;
  }
  // The import ends early, at a line that the file cannot be imported past: logged, and kept as
  // the caller's failure, which is not the guard's last error.
  bool End(const std::string& reason) {
    Report(reason);
    ended_ = reason;
    return false;
  }

  quorvel::Guard g_{kProc};
  std::vector<std::pair<std::string, std::string>> table_;
  DataFile::DateContext dates_;
  std::string fileName_;
  std::string keyword_;
  std::string path_;
  std::shared_ptr<ol::MAPIFolder> folder_;
  std::unique_ptr<win::FileStream> file_;
  int16_t counter_ = 0;
  int64_t lineNumber_ = 0;
  bool refused_ = false;  // the store refused a write of the import,
  std::string refusal_;  // for this reason
  std::string ended_;    // why the import ended early, when no write was refused
  std::string* failure_;  // the caller's: why the import is not whole
};

// A write into the store (a project type's deletion, a property added to the folder's fields,
// an item's save), on an object that is there (`reached`): its failure is the store refusing the
// writes themselves, which ends the import. Every other failure is logged and the import goes on.
template <class F>
bool Import::Write(bool reached, F&& step) {
  if (g_(std::forward<F>(step))) return true;
  if (reached) Refused(g_.LastError());
  return false;
}

bool Import::Run(const std::string& fileName) {
  fileName_ = fileName;
  BuildKeywordTable();
  g_([&] {
    const double today = platform::vb::Date();
    dates_.year = platform::ole::Year(today);
    dates_.month = platform::ole::Month(today);
  });
  std::string path;
  g_([&] { path = DataFile::FilePath(fileName); });
  if (!FileIsThere(path)) {
    if (failure_) *failure_ = ComError::Vb(platform::errnum::FileNotFound).Description();
    return false;
  }
  ShowProgress();
  ClearProjectTypes();
  if (Stopped() || !g_([&] { file_ = win::OpenFileStream(path, win::FileMode::Input); })) return Finish(false);
  DataFile::LineReader reader([this](char* buffer, size_t size) { return file_->Read(buffer, size); },
                             DataFile::FieldCount);
  // Only what a record stores is kept: the fields its layout reads, and of the keyword no more
  // than any keyword is long (one byte more, so that a longer one never passes for a keyword).
  reader.KeepOnly(DataFile::FieldsRead, DataFile::LongestKeyword() + 1);
  // A converted value is kept no longer than any such value can be.
  reader.Limit(DataFile::ConvertedFields, DataFile::LongestConverted);
  return Finish(ReadLines(reader));
}

void Import::BuildKeywordTable() {
  for (const auto& [keyword, kind] : kKeywordKinds)
    g_([&] { table_.emplace_back(keyword, FirstPath(modCommon::GetDataFolderPath(kind))); });
}

// A missing file is no failure; a name that cannot be checked is logged and counts as missing.
// Hidden and system files count as missing.
bool Import::FileIsThere(const std::string& path) {
  bool there = false;
  g_([&] {
    const uint32_t attributes = win::GetFileAttributes(path);
    if (attributes == win::INVALID_FILE_ATTRIBUTES) {
      const long error = win::GetLastError();
      if (error == win::ERROR_INVALID_NAME || error == win::ERROR_BAD_NETPATH)
        throw ComError::Vb(platform::errnum::BadFileNameOrNumber);
      return;
    }
    constexpr uint32_t kSkipped =
        win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM;
    there = (attributes & kSkipped) == 0;
  });
  return there;
}

void Import::ShowProgress() {
  auto& progress = frmProgressPrint::Instance();
  g_([&] {
    progress.lblPrinting()->SetCaption(dates_.demo ? "Installing the demo database ..."
                                                   : "Updating the database ...");
  });
  g_([&] { progress.Show(); });
  g_([&] { progress.prgPrinting()->SetValue(0); });
}

void Import::ClearProjectTypes() {
  std::shared_ptr<ol::MAPIFolder> folder;
  g_([&] {
    for (const auto& [keyword, path] : table_)
      if (keyword == "ProjectType") folder = modCommon::OpenMAPIFolder(path);
  });
  if (!dates_.demo) {
    // The folder emptied as ClearFolder empties it, under its name; a refused deletion is the
    // store refusing the import's writes.
    quorvel::Guard clear("modTools.ClearFolder");
    if (detail::DeleteItems(clear, folder, false)) Refused(clear.LastError());
    return;
  }
  // Only a refused deletion (a write) is the store refusing the demo's writes; a failed read
  // is logged and the load goes on. The refused deletion is the step that ended the emptying.
  if (detail::DeleteItems(g_, folder, true)) Refused(g_.LastError());
}

bool Import::ReadLines(DataFile::LineReader& reader) {
  DataFile::Record record;
  for (;;) {
    Progress();
    bool more = false;
    if (!g_([&] { more = reader.ReadRecord(record); })) return false;
    if (!more) return true;
    ++lineNumber_;
    if (record.replaced)
      Report("Line " + std::to_string(lineNumber_) + " holds bytes that are no text; they were replaced");
    if (!HandleRecord(record) || Stopped()) return false;
  }
}

// The counter of lines read so far, up to 100; shown before each line is read.
void Import::Progress() {
  auto& progress = frmProgressPrint::Instance();
  g_([&] { progress.lblComplete()->SetCaption(std::to_string(counter_) + " % Complete"); });
  g_([&] { progress.prgPrinting()->SetValue(counter_); });
  win::DoEvents();
  if (counter_ < kCounterTop) ++counter_;
}

bool Import::HandleRecord(DataFile::Record& record) {
  if (record.Empty()) return true;
  const auto& fields = record.fields;
  // A keyword cut short keeps its mark, so that what its cut leaves is never taken for a keyword.
  const std::string keyword = record.keywordCut ? fields[0] + kCutMark : fields[0];
  if (keyword != keyword_ && !ChangeKeyword(keyword)) return false;
  // A line without keyword before any keyword: no folder is opened, and the line makes nothing.
  if (keyword_.empty() && path_.empty()) {
    Report("Line " + std::to_string(lineNumber_) + ": no record keyword, and no folder before it; the line makes nothing");
    return true;
  }
  std::shared_ptr<ol::Items> items;
  g_([&] { items = Deref(folder_)->Items(); });
  if (const auto* layout = DataFile::FindLayout(keyword_)) MakeRecord(*layout, items, record);
  return true;
}

// Opens the folder of a new keyword; false when no folder path is known, which ends the import.
bool Import::ChangeKeyword(const std::string& keyword) {
  const std::string quoted = "\"" + keyword + "\"";
  folder_.reset();
  keyword_ = keyword;
  bool found = false;
  for (const auto& [name, path] : table_)
    if (platform::vb::EqualsText(name, keyword)) {
      path_ = path;
      found = true;
      break;
    }
  if (!found) {
    const std::string text = "Line " + std::to_string(lineNumber_) + ": no folder for the record keyword " + quoted;
    // That line, which names where the import ends, is the one said.
    if (path_.empty()) return End(text);
    Report(text);
  }
  if (path_.empty())
    return End("The import of \"" + fileName_ + "\" ends at line " + std::to_string(lineNumber_) +
               ": no folder path for the records of " + quoted);
  g_([&] { folder_ = modCommon::OpenMAPIFolder(path_); });
  return true;
}

void Import::MakeRecord(const RecordLayout& layout, const std::shared_ptr<ol::Items>& items,
                        DataFile::Record& record) {
  std::shared_ptr<ol::Item> item;
  g_([&] { item = Deref(items)->Add(layout.messageClass); });
  for (const auto& def : layout.fields) {
    if (Stopped()) return;
    SetField(item, layout, def, record);
  }
  if (!Stopped()) Write(item != nullptr, [&] { Deref(item)->Close(ol::olSave); });
}

// Runs a step that reads a field's value or hands it to the item (whose typed property may
// refuse the text): its failure is raised again with the line and the field it concerns.
template <class F>
auto Import::Located(int field, F&& step) const {
  const auto where = [&](const ComError& e, int at) {
    return ComError(e.Number(),
                    e.Description() + " (line " + std::to_string(lineNumber_) + ", field " + std::to_string(at) + ")",
                    e.Source());
  };
  try {
    return step();
  } catch (const DataFile::FieldError& e) {
    throw where(e, e.field);
  } catch (const ComError& e) {
    if (field < 0) throw;
    throw where(e, field);
  }
}

void Import::SetField(const std::shared_ptr<ol::Item>& item, const RecordLayout& layout, const FieldDef& def,
                      DataFile::Record& record) {
  if (layout.propertiesAdded && def.target == Target::UserProperty) {
    std::shared_ptr<ol::UserProperty> prop;
    if (!Write(item != nullptr, [&] { prop = Deref(item)->UserProperties()->Add(def.property, def.addType); }) &&
        Stopped())
      return;
    g_([&] {
      ol::UserProperty& target = *Deref(prop);
      const Variant value = Decode(def, record);
      Located(def.index, [&] { target.SetValue(value); });
    });
    return;
  }
  g_([&] {
    ol::Item& target = *Deref(item);
    const Variant value = Decode(def, record);
    Located(def.index, [&] { Store(target, def, value); });
  });
}

// A field's value; a value that cannot be read is raised with its line and field, so that the
// log says where it is. A text is taken out of the record, not copied: each field is read once,
// and a long one would otherwise stand twice in memory; a cut one is left to the decoding.
Variant Import::Decode(const FieldDef& def, DataFile::Record& record) const {
  auto& fields = record.fields;
  if ((def.encoding == DataFile::Encoding::Text || def.encoding == DataFile::Encoding::RawText) && def.index >= 0 &&
      static_cast<size_t>(def.index) < fields.size() && !((record.cutFields >> def.index) & 1u))
    return Variant(std::move(fields[static_cast<size_t>(def.index)]));
  return Located(def.index, [&] { return DataFile::Decode(def, fields, dates_, record.cutFields); });
}

bool Import::Finish(bool result) {
  const bool stopped = Stopped();
  if (!result && failure_) *failure_ = stopped ? refusal_ : !ended_.empty() ? ended_ : g_.LastError();
  g_([&] { frmProgressPrint::Instance().Unload(); });
  if (file_) g_([&] { file_->Close(); });
  file_.reset();
  folder_.reset();
  if (!stopped) return result;
  // The upgrade, the other caller, tells the user itself what a failed import means.
  if (!dates_.demo) return false;
  const std::string cause = refusal_;
  g_([&] {
    win::MsgBox(quorvel::WithCause("The demo database could not be loaded", cause), win::vbOKOnly | win::vbExclamation,
                "Quorvel");
  });
  return false;
}

}  // namespace

bool LoadDataFromFile(bool demo, const std::string& fileName, std::string* failure) {
  try {
    return Import(demo, failure).Run(fileName);
  } catch (...) {
    // Every step guards itself; this only keeps an unforeseen failure out of the host.
    quorvel::Guard g(kProc);
    g([] { throw; });
    if (failure) *failure = g.LastError();
    return false;
  }
}

}  // namespace modTools
