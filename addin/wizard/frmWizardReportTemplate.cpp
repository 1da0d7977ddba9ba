// The template picker of step 1: a file-open dialog whose choice goes into the template text
// box, as a bare file name for a template of the per-user templates folder, else a full path.
#include <string>

#include "addin/wizard/frmWizardReport.h"
#include "common/Guard.h"
#include "common/clsDlg.h"
#include "common/modSystem.h"
#include "platform/Vb.h"

namespace {

namespace ui = platform::ui;

constexpr int kUserAppData = 26;

// Cuts a path after its last backslash into its folder part (ending in the backslash) and its
// file name; a text without a backslash gives two empty parts.
void SplitPath(const std::string& path, std::string& folder, std::string& file) {
  folder.clear();
  file.clear();
  const int32_t at = platform::vb::InStrRev(path, "\\");
  if (at == 0) return;
  folder = platform::vb::Left(path, at);
  file = platform::vb::Mid(path, at + 1);
}

}  // namespace

void frmWizardReport::btbSelectTemplate_Click() {
  quorvel::Guard g("frmWizardReport.btbSelectTemplate_Click");
  auto box = Ctl<ui::TextBox>("tboxTemplateReport");
  std::string templates, folder, file, proposed, start;
  g([&] { templates = modSystem::GetSpecialFolder(kUserAppData) + "\\Nordavex\\Quorvel\\reports\\templates\\"; });
  g([&] { SplitPath(box->Text(), folder, file); });
  start = folder.empty() ? templates : folder;
  proposed = folder.empty() ? std::string() : file;
  clsDlg dialog;
  g([&] {
    dialog.SetCancelError(false);
    dialog.SetInitDir(start);
    dialog.SetFileName(proposed);
    dialog.SetFilter("Excel template files|*.xlt|All files|*.*");
    dialog.ShowOpen();
  });
  const std::string chosen = dialog.FileName();
  if (chosen != proposed) {
    g([&] {
      std::string chosenFolder, chosenFile;
      SplitPath(chosen, chosenFolder, chosenFile);
      box->SetText(platform::vb::EqualsText(chosenFolder, templates) ? chosenFile : chosen);
    });
  }
  g([&] { box->SetFocus(); });
}
