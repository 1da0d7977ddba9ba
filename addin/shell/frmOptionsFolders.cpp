// The "Folder Locations" tab of the Options dialog: the list of data folders, where each lies,
// and the Add, Modify and Delete buttons. The list is edited in memory; Apply writes it back.
#include "addin/shell/frmOptions.h"

#include "common/Deref.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "platform/Outlook.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace ol = platform::outlook;
namespace ui = platform::ui;
namespace win = platform::win;
using quorvel::Deref;
using quorvel::Guard;

namespace {

constexpr const char* kTitle = "Quorvel";
constexpr const char* kTimeEntries = "Time Entries";
constexpr const char* kExpenses = "Expenses";
constexpr const char* kActivities = "Activities";
constexpr int32_t kLocation = 1;  // the "Location" column

// The rows of single folders, in their order, with the kinds Apply writes from each.
struct SingleRow {
  const char* key;
  int32_t kind;
  int32_t alsoKind;  // -1: none
};
constexpr SingleRow kSingleRows[] = {
    {"Activities", 1, -1}, {"Employees", 2, -1}, {"Expense Types", 3, 7},
    {"Projects", 0, -1},   {"Project Types", 9, -1}, {"Rates", 4, 8}};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A row added to the time-entry or expense group: its key carries a number after a blank.
bool IsAddedRow(const std::string& key) {
  return StartsWith(key, std::string(kTimeEntries) + " ") || StartsWith(key, std::string(kExpenses) + " ");
}

// Whether a folder of that default item type may hold what the row's key names. Add knows only
// the two groups; Modify also the single rows.
bool FitsGroup(const std::string& key, ol::OlItemType type) {
  if (StartsWith(key, kTimeEntries)) return type == ol::olJournalItem || type == ol::olAppointmentItem;
  if (StartsWith(key, kExpenses)) return type == ol::olJournalItem;
  return false;
}
bool FitsRow(const std::string& key, ol::OlItemType type) {
  if (StartsWith(key, kTimeEntries) || StartsWith(key, kExpenses)) return FitsGroup(key, type);
  if (key == "Employees") return type == ol::olContactItem;
  return type == ol::olJournalItem;
}

// A folder the user picked in Outlook's folder picker, with its path text and default item
// type; no folder when the user cancelled.
struct PickedFolder {
  std::shared_ptr<ol::MAPIFolder> folder;
  std::string path;
  ol::OlItemType type = static_cast<ol::OlItemType>(-1);
};
PickedFolder PickFolder(Guard& g) {
  PickedFolder picked;
  g([&] { picked.folder = Deref(modGlobals::OutlookApp)->GetNamespace("MAPI")->PickFolder(); });
  if (!picked.folder) return picked;
  g([&] { picked.path = modCommon::GetFolderPath(picked.folder); });
  g([&] { picked.type = picked.folder->DefaultItemType(); });
  return picked;
}

// The 1-based position of the row with that key.
int32_t PositionOf(const std::shared_ptr<ui::ListItems>& rows, const std::string& key) {
  return rows->Item(key)->Index();
}

}  // namespace

std::shared_ptr<ui::ListView> frmOptions::Folders() const { return Ctl<ui::ListView>("lvwFolders"); }

void frmOptions::SetFolderButtons(bool add, bool remove) {
  Ctl<ui::CommandButton>("cmbAdd")->SetEnabled(add);
  Ctl<ui::CommandButton>("cmbDelete")->SetEnabled(remove);
}

void frmOptions::LoadFolders() {
  Guard g("frmOptions.Form_Load");
  auto rows = Folders()->ListItems();
  const auto add = [&](const std::string& key, const std::string& path) {
    g([&] { rows->Add(0, key, key)->SetSubItems(kLocation, path); });
  };
  for (const auto& [kind, first] : {std::pair{5, kTimeEntries}, std::pair{6, kExpenses}}) {
    std::vector<std::string> paths;
    g([&] { paths = platform::vb::Split(modCommon::GetDataFolderPath(kind), modCommon::PathListSeparator); });
    for (size_t i = 0; i < paths.size(); ++i)
      add(i == 0 ? std::string(first) : first + (" " + std::to_string(i + 1)), paths[i]);
  }
  for (const auto& row : kSingleRows) {
    std::string path;
    g([&] { path = modCommon::GetDataFolderPath(row.kind); });
    add(row.key, path);
  }
}

void frmOptions::SaveFolders() {
  Guard g("frmOptions.Apply");
  auto rows = Folders()->ListItems();
  // Each list: its first row starts the text, the added rows of its group follow in list order.
  for (const auto& [kind, first, end] : {std::tuple{5, kTimeEntries, kExpenses}, std::tuple{6, kExpenses, kActivities}}) {
    g([&] {
      std::string text;
      const std::string prefix = std::string(first) + " ";
      for (int32_t i = 1; i <= rows->Count(); ++i) {
        auto row = rows->Item(i);
        if (row->Key() == end) break;
        if (row->Key() == first) text = row->SubItems(kLocation);
        if (StartsWith(row->Key(), prefix)) text += modCommon::PathListSeparator + row->SubItems(kLocation);
      }
      modCommon::SetDataFolderPath(kind, text);
    });
  }
  for (const auto& single : kSingleRows) {
    std::string path;
    g([&] { path = rows->Item(single.key)->SubItems(kLocation); });
    g([&] { modCommon::SetDataFolderPath(single.kind, path); });
    if (single.alsoKind >= 0) g([&] { modCommon::SetDataFolderPath(single.alsoKind, path); });
  }
}

void frmOptions::lvwFolders_ItemClick(const std::shared_ptr<ui::ListItem>& row) {
  Guard g("frmOptions_lvwFolders_ItemClick");
  g([&] {
    const std::string key = Deref(row)->Key();
    const bool first = key == kTimeEntries || key == kExpenses;
    Ctl<ui::CommandButton>("cmbModify")->SetEnabled(true);
    SetFolderButtons(first || IsAddedRow(key), IsAddedRow(key));
  });
}

// Whether the picked folder already stands in a row where the reports would read it twice
// (said in a message box): for a new row any row, for a modified row any other row where
// either of the two is a time-entry or expense row; single rows may share a folder.
bool frmOptions::InAnotherRow(Guard& g, const std::shared_ptr<ui::ListItem>& selected, const std::string& path) {
  bool duplicate = false;
  g([&] {
    const bool listRow = selected && (StartsWith(selected->Key(), kTimeEntries) || StartsWith(selected->Key(), kExpenses));
    auto rows = Folders()->ListItems();
    for (int32_t i = 1; i <= rows->Count() && !duplicate; ++i) {
      auto row = rows->Item(i);
      if (selected && row->Index() == selected->Index()) continue;
      const bool counts = !selected || listRow || StartsWith(row->Key(), kTimeEntries) || StartsWith(row->Key(), kExpenses);
      duplicate = counts && row->SubItems(kLocation) == path;
    }
  });
  if (duplicate) {
    g([&] {
      win::MsgBox("The folder " + path + " has been already added. Please specify the other folder.",
                  win::vbExclamation | win::vbOKOnly, kTitle);
    });
  }
  return duplicate;
}

void frmOptions::cmbAdd_Click() {
  Guard g("frmOptions.cmbAdd_Click");
  std::shared_ptr<ui::ListItem> selected;
  // Without a selected row there is nothing to add to.
  if (!g([&] { selected = Deref(Folders()->SelectedItem()); })) return;
  const std::string key = selected->Key();
  const auto [folder, path, type] = PickFolder(g);
  if (!folder) return;
  if (!FitsGroup(key, type)) {
    g([&] {
      win::MsgBox("This folder is not intended for storage of " + selected->Text() + ". Please specify the other folder.",
                  win::vbExclamation | win::vbOKOnly, kTitle);
    });
    return;
  }
  if (InAnotherRow(g, nullptr, path)) return;
  auto rows = Folders()->ListItems();
  const bool added = g([&] {
    // A new time-entry row goes before "Expenses", a new expense row before "Activities".
    const bool timeEntry = StartsWith(key, kTimeEntries);
    const int32_t at = PositionOf(rows, timeEntry ? kExpenses : kActivities);
    const int32_t number = timeEntry ? at : at - PositionOf(rows, kExpenses) + 1;
    const std::string newKey = std::string(timeEntry ? kTimeEntries : kExpenses) + " " + std::to_string(number);
    rows->Add(at, newKey, newKey)->SetSubItems(kLocation, path);
  });
  if (added) g([&] { EnableApply(); });
}

void frmOptions::cmbModify_Click() {
  Guard g("frmOptions.cmbModify_Click");
  g([&] { ModifyFolder(); });
}

void frmOptions::ModifyFolder() {
  Guard g("frmOptions.ModifyFolder");
  std::shared_ptr<ui::ListItem> selected;
  if (!g([&] { selected = Deref(Folders()->SelectedItem()); })) return;
  const auto [folder, path, type] = PickFolder(g);
  if (!folder) return;
  if (FitsRow(selected->Key(), type)) {
    if (InAnotherRow(g, selected, path)) return;
    if (g([&] { selected->SetSubItems(kLocation, path); })) g([&] { EnableApply(); });
    return;
  }
  g([&] {
    win::MsgBox("This folder is not intended for storage of " + selected->Text() + ". Please specify other folder.",
                win::vbExclamation | win::vbOKOnly, kTitle);
  });
}

void frmOptions::cmbDelete_Click() {
  Guard g("frmOptions.cmbDelete_Click");
  std::shared_ptr<ui::ListItem> selected;
  if (!g([&] { selected = Deref(Folders()->SelectedItem()); })) return;
  int answer = win::vbCancel;
  g([&] {
    answer = win::MsgBox("Do you want to delete the folder '" + selected->SubItems(kLocation) + "' ?",
                         win::vbQuestion | win::vbOKCancel, kTitle);
  });
  // First rows and single rows are never removed.
  if (answer != win::vbOK || !IsAddedRow(selected->Key())) return;
  auto rows = Folders()->ListItems();
  const int32_t at = selected->Index();
  if (!g([&] { rows->Remove(at); })) return;
  g([&] { RenumberFolderRows(); });
  g([&] {
    auto next = rows->Item(at);
    Folders()->SetSelectedItem(next);
    const std::string key = next->Key();
    if (key == kTimeEntries || key == kExpenses) Ctl<ui::CommandButton>("cmbDelete")->SetEnabled(false);
    if (key == kActivities) SetFolderButtons(false, false);
  });
}

void frmOptions::RenumberFolderRows() {
  auto rows = Folders()->ListItems();
  const int32_t expenses = PositionOf(rows, kExpenses);
  const std::string timePrefix = std::string(kTimeEntries) + " ", expensePrefix = std::string(kExpenses) + " ";
  // Walking down, each row takes a key that the row above it has just given up.
  for (int32_t i = 1; i <= rows->Count(); ++i) {
    auto row = rows->Item(i);
    const std::string key = row->Key();
    if (key == kActivities) break;
    std::string renamed;
    if (StartsWith(key, timePrefix)) renamed = timePrefix + std::to_string(i);
    if (StartsWith(key, expensePrefix)) renamed = expensePrefix + std::to_string(i - expenses + 1);
    if (renamed.empty()) continue;
    row->SetKey(renamed);
    row->SetText(renamed);
  }
}
