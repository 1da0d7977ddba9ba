#include "addin/shell/frmAbout.h"

#include <algorithm>
#include <functional>

#include "common/Deref.h"
#include "common/Guard.h"
#include "common/LineEndReader.h"
#include "common/clsOptions.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "common/modLanguage.h"
#include "common/modLogs.h"
#include "common/modRegistry.h"
#include "common/modSystem.h"
#include "platform/Com.h"
#include "platform/FileStream.h"
#include "platform/Outlook.h"
#include "platform/Unicode.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace ol = platform::outlook;
namespace ui = platform::ui;
namespace win = platform::win;
using quorvel::Deref;
using quorvel::Guard;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kProduct = "Quorvel";
constexpr const char* kVersion = "3.4";
constexpr const char* kCopyright = "2010 Nordavex";
constexpr const char* kWarning =
    "Warning: This computer program is protected by copyright law and international treaties. Unauthorized "
    "reproduction of this program, or any portion of it, may result in severe civil criminal penalties, and will be "
    "prosecuted to the maximum extent possible under the law.";
constexpr int kLogLines = 100;
// Log lines are far shorter; a longer line of a foreign or damaged log is cut.
constexpr size_t kLogLineBytes = 1000;

std::string MachineSetting(const char* name) { return modRegistry::GetSetting(win::Hive::LocalMachine, name); }

// The recipient of the support address: one mailbox, as a "mailto:" address or a plain one;
// "" for anything else.
std::string MailRecipient(const std::string& address) {
  const std::string scheme = "mailto:";
  const bool mailto = address.size() >= scheme.size() && platform::vb::EqualsText(address.substr(0, scheme.size()), scheme);
  const std::string recipient = mailto ? address.substr(scheme.size()) : address;
  const auto at = recipient.find('@');
  if (at == 0 || at == std::string::npos || at + 1 == recipient.size()) return "";
  for (unsigned char c : recipient)
    if (c <= ' ' || std::string_view(";,\"<>?&:").find(static_cast<char>(c)) != std::string_view::npos) return "";
  return recipient;
}

// Whether a file search finds the path: ordinary files only, not folders, hidden or system files.
bool FileFound(const std::string& path) {
  constexpr uint32_t skipped = win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM;
  for (const auto& entry : win::FindFiles(path))
    if (!(entry.Attributes & skipped)) return true;
  return false;
}

// A path line's label, padded with blanks to 15 characters, then a tab.
std::string PathLabel(const std::string& label) { return label + std::string(15 - label.size(), ' ') + "\t"; }

// The first lines of a text file as Line Input reads them (ended by CR LF, CR or LF), read piece
// by piece from the start, each cut at kLogLineBytes: memory stays bounded whatever the file
// holds. Pending window messages run before each line is read.
void ReadFirstLines(const std::string& path, int count, const std::function<void(const std::string&)>& add) {
  auto file = win::OpenFileStream(path, win::FileMode::Input);
  quorvel::LineEndReader lines([&](char* buffer, size_t size) { return file->Read(buffer, size); });
  std::string line;
  const auto take = [&](const char* from, const char* to) {
    line.append(from, std::min(static_cast<size_t>(to - from), kLogLineBytes - line.size()));
  };
  for (int n = 0; n < count; ++n) {
    win::DoEvents();
    line.clear();
    if (!lines.ReadLine(take)) break;
    if (line.size() == kLogLineBytes) platform::unicode::DropIncompleteEnd(line);
    add(line);
  }
  file->Close();
}

}  // namespace

frmAbout::frmAbout() : form_(ui::CreateForm("frmAbout")) {
  events_.push_back(form_->OnLoad().Connect([this] { Form_Load(); }));
  events_.push_back(form_->ControlByName("cmbOk")->Click().Connect([this] { cmbOk_Click(); }));
  events_.push_back(form_->ControlByName("lblURL")->Click().Connect([this] { lblURL_Click(); }));
  events_.push_back(form_->ControlByName("cmbSystem")->Click().Connect([this] { cmbSystem_Click(); }));
}

void frmAbout::Show() { form_->Show(ui::vbModal); }

void frmAbout::Form_Load() {
  Guard g("frmAbout.Form_Load");
  g([&] { form_->SetCaption(modLanguage::GetLocalText("About", "Form Caption", "About") + " " + kProduct); });
  g([&] {
    form_->ControlAs<ui::Label>("lblVersion")
        ->SetCaption(modLanguage::GetLocalText("About", "Version", "Version") + ": " + modLogs::VersionText);
  });
  g([&] { form_->ControlAs<ui::CommandButton>("cmbOk")->SetCaption(modLanguage::GetLocalText("About", "Button Ok", "Ok")); });
  g([&] { form_->ControlAs<ui::Label>("lblWarning")->SetCaption(modLanguage::GetLocalText("About", "Warning", kWarning)); });
  g([&] { form_->ControlAs<ui::Label>("lblCopyright")->SetCaption(kCopyright); });
  g([&] { form_->ControlAs<ui::Label>("lblURL")->SetCaption(MachineSetting(WebSiteSetting)); });
}

void frmAbout::cmbOk_Click() {
  Guard g("frmAbout.cmbOk_Click");
  g([&] { form_->Unload(); });
}

void frmAbout::lblURL_Click() {
  Guard g("frmAbout.lblURL_Click");
  g([&] {
    const std::string address = MachineSetting(WebSiteSetting);
    // Only a web address goes to the shell, never a file or a command.
    if (!modSystem::IsWebAddress(address))
      throw platform::ComError(platform::errnum::InvalidProcedureCall, "The web-site setting is no http or https address");
    modSystem::ShellOpen(address);
  });
}

void frmAbout::cmbSystem_Click() {
  Guard g("frmAbout.cmbSystem_Click");
  const std::string text = TechnicalInformation();
  std::shared_ptr<ol::MailItem> mail;
  g([&] { mail = std::dynamic_pointer_cast<ol::MailItem>(Deref(modGlobals::OutlookApp)->CreateItem(ol::olMailItem)); });
  g([&] { Deref(mail)->SetSubject("Quorvel tech info"); });
  g([&] {
    const std::string recipient = MailRecipient(MachineSetting(SupportMailSetting));
    if (recipient.empty())
      throw platform::ComError(platform::errnum::InvalidProcedureCall, "The support mail setting is no mailto address");
    Deref(mail)->SetTo(recipient);
  });
  g([&] { Deref(mail)->SetBody(text); });
  g([&] { form_->Unload(); });
  g([&] { Deref(mail)->Display(false); });
  mail.reset();
}

std::string frmAbout::TechnicalInformation() {
  Guard g("frmAbout.cmbSystem_Click");
  std::string text;
  const auto line = [&](const std::string& content) { text += content + kCrLf; };
  line("Outlook");
  g([&] { line("Version: " + Deref(modGlobals::OutlookApp)->Version()); });
  // "no" when a new Outlook application can be made by automation; a failure is logged first.
  const bool automation = g([] { platform::CreateObject("Outlook.Application").reset(); });
  line(std::string("Update: ") + (automation ? "no" : "yes"));
  line("");
  line("Windows");
  g([&] { line(modCommon::getOSVersion()); });
  line("");
  line(kProduct);
  line(std::string("Version: ") + kVersion);
  line(std::string("Release: ") + modLogs::VersionText);
  line("");
  line("System files");
  std::string appPath;
  g([&] { appPath = AppOptions()->AppPath(); });
  for (const char* file : {"red.dll", "init.exe"})
    g([&] { line(std::string(file) + ": " + (FileFound(appPath + file) ? "ok" : "no")); });
  line("");
  line("Data file");
  std::string store;
  g([&] { store = modSystem::GetSpecialFolder(win::CSIDL_APPDATA) + "\\Nordavex\\Quorvel\\data\\quorvel.pst"; });
  line("File: \t" + store);
  g([&] { line(std::string("Is exist: ") + (FileFound(store) ? "yes" : "no")); });
  line("");
  line("Paths");
  const std::pair<const char*, int32_t> checked[] = {
      {"Activities:", 1}, {"Employees:", 2}, {"Projects:", 0}, {"Expense types:", 3}, {"Rates:", 4}};
  for (const auto& [label, kind] : checked)
    g([&] {
      const std::string path = modCommon::GetDataFolderPath(kind);
      line(PathLabel(label) + path + (modCommon::GetFolderObject(kind) ? " ok" : " no"));
    });
  g([&] { line(PathLabel("Time entries:") + modCommon::GetDataFolderPath(5)); });
  g([&] { line(PathLabel("Expenses:") + modCommon::GetDataFolderPath(6)); });
  line("");
  std::string log;
  g([&] { log = modSystem::GetSpecialFolder(win::CSIDL_APPDATA) + "\\Nordavex\\Quorvel\\logs\\errors.log"; });
  bool found = false;
  g([&] { found = FileFound(log); });
  if (!found) {
    line("Log file is not exist.");
    return text;
  }
  line("Log file");
  g([&] { ReadFirstLines(log, kLogLines, line); });
  return text;
}
