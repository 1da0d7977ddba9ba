#include "sim/excel/ExcelInstance.h"

#include <algorithm>

#include "platform/Excel.h"
#include "platform/Windows.h"
#include "sim/excel/WorkbookWriter.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/TranscriptText.h"
#include "sim/windows/WinPath.h"

namespace sim::excel {

void RaiseExcel(const std::string& description) {
  throw platform::ComError(platform::excel::errors::kAppDefined, description,
                           platform::excel::errors::kSource);
}

void RaiseAppDefined() { RaiseExcel(platform::excel::errors::kAppDefinedText); }

void RaiseUnableToSet(const char* property, const char* className) {
  RaiseExcel(std::string("Unable to set the ") + property + " property of the " + className +
             " class");
}

void RaiseDisconnected() {
  // RPC_E_DISCONNECTED, as VB reports a call on an object whose server has let it go.
  throw platform::ComError(static_cast<int32_t>(0x80010108),
                           "Automation error\nThe object invoked has disconnected from its "
                           "clients.",
                           platform::excel::errors::kSource);
}

WorkbookModel& BookRef::Check() const {
  excel->CheckRunning();
  if (wb->Closed()) RaiseDisconnected();
  return *wb;
}

ExcelInstance::~ExcelInstance() {
  // Excel stays open on the user's screen after the last reference goes: a shown workbook that
  // changed since it was shown is shown again, so that nothing written is lost.
  if (!visible_ || quit_ || !sim::Sandbox::IsOpen()) return;
  try {
    Show();
  } catch (...) {
  }
}

void ExcelInstance::CheckRunning() const {
  if (quit_) RaiseDisconnected();
}

std::shared_ptr<WorkbookModel> ExcelInstance::Active() const { return active_.lock(); }

void ExcelInstance::Activate(const std::shared_ptr<WorkbookModel>& wb) { active_ = wb; }

bool ExcelInstance::IsActive(const WorkbookModel* wb) const { return active_.lock().get() == wb; }

void ExcelInstance::Open(const std::shared_ptr<WorkbookModel>& wb, const std::string& baseName,
                         bool fromTemplate) {
  int32_t n = fromTemplate ? ++templateCounters_[UpperAscii(baseName)] : ++bookCounter_;
  wb->SetName(baseName + std::to_string(n));
  books_.push_back(wb);
  active_ = wb;
}

void ExcelInstance::Close(const std::shared_ptr<WorkbookModel>& wb) {
  wb->SetClosed();
  std::erase(books_, wb);
  shown_.erase(wb.get());
  if (active_.lock() == wb || active_.expired())
    active_ = books_.empty() ? std::weak_ptr<WorkbookModel>() : books_.back();
}

void ExcelInstance::Quit() {
  for (auto& wb : books_) wb->SetClosed();
  books_.clear();
  shown_.clear();
  active_.reset();
  quit_ = true;
}

void ExcelInstance::SetVisible(bool v) {
  visible_ = v;
  if (v) Show();
}

void ExcelInstance::Show() {
  for (auto& wb : books_) ShowWorkbook(wb);
}

namespace {

// Whether anything stands at the name `fileName` of the folder `folder`: a file, a folder, a device
// (which Windows finds behind such a name in every folder), or an entry that the machine cannot
// use (a link that leads nowhere, a FIFO). A name that no file can have is left to the write to say.
bool NameTaken(const std::string& folder, const std::string& fileName) {
  namespace win = platform::win;
  if (sim::IsReservedDeviceName(fileName)) return true;
  if (win::GetFileAttributes(folder + "\\" + fileName) != win::INVALID_FILE_ATTRIBUTES) return true;
  const long error = win::GetLastError();
  return error != win::ERROR_FILE_NOT_FOUND && error != win::ERROR_INVALID_NAME && win::DirectoryExists(folder);
}

}  // namespace

void ExcelInstance::ShowWorkbook(const std::shared_ptr<WorkbookModel>& wb) {
  auto it = shown_.find(wb.get());
  if (it != shown_.end() && it->second.changes == wb->ChangeCount()) return;
  std::string path;
  try {
    if (it != shown_.end()) {
      // Shown before: its own file is written again.
      path = it->second.windowsPath;
      WriteWorkbook(*wb, sim::Sandbox::HostPath(path));
    } else {
      std::string documents;
      if (platform::win::SHGetFolderPath(platform::win::CSIDL_PERSONAL |
                                             platform::win::CSIDL_FLAG_CREATE,
                                         documents) != 0)
        RaiseExcel("The Documents folder of the user cannot be found.");
      // The first free name of "NAME.xlsx", "NAME (2).xlsx", ...: whatever stands at a name (a
      // workbook an earlier Excel showed, a folder, a device) stays as it is, also when it takes
      // the name while this workbook is written.
      int copy = 0;
      const auto next = [&] {
        std::string name;
        do {
          ++copy;
          name = wb->Name() + (copy == 1 ? std::string() : " (" + std::to_string(copy) + ")") + ".xlsx";
        } while (NameTaken(documents, name));
        path = documents + "\\" + name;
        return sim::Sandbox::HostPath(path);
      };
      WriteWorkbook(*wb, next(), next);
    }
  } catch (const WorkbookWriteError& e) {
    RaiseExcel("Microsoft Excel cannot show the workbook " + path + ": " + e.what());
  }
  shown_[wb.get()] = Shown{path, wb->ChangeCount()};
  sim::Sandbox::Transcript("excel shows " + sim::Quoted(path));
}

}  // namespace sim::excel
