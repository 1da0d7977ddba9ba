// LoadData: empties the scratch table and loads the folders of the time-entry and expense
// lists, in a fixed order, as the sources of the report select.
#include <functional>
#include <vector>

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "platform/Vb.h"

namespace ol = platform::outlook;
namespace vb = platform::vb;

namespace modReports {

namespace {

// Opens each path of a folder list and hands the folders of the item type to the loader;
// `progress` is told the index and the count after each path. A loader that ended the run (a
// write to the scratch table that Jet refused, a connection to it that could not be opened)
// stops it.
template <class Progress>
void LoadFolders(quorvel::Guard& g, const detail::ScratchRun& run, int32_t kind, ol::OlItemType type,
                 const Progress& progress, const std::function<void(const std::shared_ptr<ol::MAPIFolder>&)>& load) {
  if (!run.Stopped().empty()) return;
  std::vector<std::string> paths;
  g([&] { paths = vb::Split(modCommon::GetDataFolderPath(kind), modCommon::PathListSeparator); });
  const int32_t n = static_cast<int32_t>(paths.size());
  for (int32_t i = 0; i < n && run.Stopped().empty(); ++i) {
    std::shared_ptr<ol::MAPIFolder> folder;
    g([&] {
      folder = modCommon::OpenMAPIFolder(paths[static_cast<size_t>(i)]);
      if (!folder)
        throw platform::ComError(ol::olerr::NotFound,
                                 "The folder '" + paths[static_cast<size_t>(i)] + "' could not be found.",
                                 "modReports");
    });
    if (folder) g([&] {
        if (folder->DefaultItemType() == type) load(folder);
      });
    folder.reset();
    progress(i, n);
  }
}

}  // namespace

bool LoadData(double dateFrom, double dateTo, int32_t sourceCode, int32_t selectedFieldCode,
              const std::string& selectionId, int32_t billableIndicator, bool fullNotes, std::string* failure) {
  quorvel::Guard g("modReports.LoadData");
  detail::LookupScope lookups;
  const detail::ScratchRun run;
  std::string why = detail::kStageScratch;
  const bool emptied = g([&] {
    auto conn = detail::OpenConnection(modGlobals::TempConnection);
    why = "the scratch table in temp.mdb cannot be emptied";
    try {
      conn->Execute("DELETE expenses.* FROM expenses");
    } catch (...) {
      detail::CloseQuietly(conn);
      throw;
    }
    conn->Close();
  });
  ShowProgress(20);
  if (!emptied) {
    // With Jet's reason (a read-only or full disk, a damaged file), so that the user knows
    // what to change.
    if (failure) *failure = detail::WithReason(why, g.LastError());
    return false;
  }
  if (sourceCode % 8 >= 4) {
    LoadFolders(g, run, modCommon::FolderKind::TimeEntries, ol::olJournalItem,
                [](int32_t i, int32_t n) { ShowProgress(static_cast<int16_t>(20 + (i * 30) / n)); },
                [&](const std::shared_ptr<ol::MAPIFolder>& f) {
                  LoadJournal(f, dateFrom, dateTo, selectedFieldCode, selectionId, billableIndicator, fullNotes);
                });
  }
  if (sourceCode % 2 == 1) {
    const bool none = selectionId == "All" || selectionId.empty();
    const int32_t code = none ? -1 : selectedFieldCode;
    const std::string id = none ? std::string() : selectionId;
    LoadFolders(g, run, modCommon::FolderKind::TimeEntries, ol::olAppointmentItem, [](int32_t, int32_t) {},
                [&](const std::shared_ptr<ol::MAPIFolder>& f) {
                  LoadCalendar(f, dateFrom, dateTo, code, id, billableIndicator, fullNotes);
                });
    ShowProgress(50);
  }
  if (sourceCode % 4 >= 2) {
    LoadFolders(g, run, modCommon::FolderKind::Expenses, ol::olJournalItem, [](int32_t, int32_t) {},
                [&](const std::shared_ptr<ol::MAPIFolder>& f) {
                  LoadExpenses(f, dateFrom, dateTo, selectedFieldCode, selectionId, billableIndicator, fullNotes);
                });
    ShowProgress(50);
  }
  if (!run.Stopped().empty()) {
    // The entries loaded until then would make a report that looks whole; the loader logged
    // why.
    if (failure) *failure = run.Stopped();
    return false;
  }
  return true;
}

}  // namespace modReports
