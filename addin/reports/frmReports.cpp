#include "addin/reports/frmReports.h"

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "addin/wizard/frmWizardReport.h"
#include "common/Guard.h"
#include "common/modCommon.h"
#include "common/modGlobals.h"
#include "platform/Com.h"
#include "platform/OleDate.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

#include <string_view>

namespace ado = platform::ado;
namespace ol = platform::outlook;
namespace ui = platform::ui;
namespace vb = platform::vb;
using platform::Variant;

namespace {

constexpr const char* kNoAdo = "An error occured creating the ADO Connection object, so assume ADO is not installed.";

// The first day of the month of a date, and the day before the first of the next month.
double FirstOfMonth(double date) {
  return platform::ole::DateSerial(platform::ole::Year(date), platform::ole::Month(date), 1);
}

double LastOfMonth(double date) {
  return platform::ole::DateSerial(platform::ole::Year(date), platform::ole::Month(date) + 1, 1) - 1.0;
}

// The database file that a connection string names ("Data Source=...;").
std::string DataSource(const std::string& connection) {
  constexpr std::string_view key = "Data Source=";
  const size_t at = connection.find(key);
  if (at == std::string::npos) return connection;
  const size_t from = at + key.size();
  return connection.substr(from, connection.find(';', from) - from);
}

}  // namespace

frmReports& frmReports::Instance() {
  // Never destroyed: the window may outlive the library's static objects at the process's end.
  static frmReports* instance = new frmReports;
  return *instance;
}

std::shared_ptr<ui::Form> frmReports::Form() {
  if (!form_) {
    auto form = ui::CreateForm("frmReports");
    sinks_.push_back(form->OnLoad().Connect([this] { Form_Load(); }));
    sinks_.push_back(form->OnActivate().Connect([this] { Form_Activate(); }));
    sinks_.push_back(form->ControlByName("cboReport")->Click().Connect([this] { cboReport_Click(); }));
    sinks_.push_back(form->ControlByName("cmdOk")->Click().Connect([this] { cmdOk_Click(); }));
    sinks_.push_back(form->ControlByName("cmdCancel")->Click().Connect([this] { cmdCancel_Click(); }));
    sinks_.push_back(form->ControlByName("cmbWizard")->Click().Connect([this] { cmbWizard_Click(); }));
    form_ = std::move(form);
  }
  return form_;
}

std::shared_ptr<ui::ComboBox> frmReports::cboReport() { return Form()->ControlAs<ui::ComboBox>("cboReport"); }
std::shared_ptr<ui::ComboBox> frmReports::cboSelectable() { return Form()->ControlAs<ui::ComboBox>("cboSelectable"); }

void frmReports::ShowModal() { Form()->Show(ui::vbModal); }

void frmReports::SetPointer(int16_t pointer) {
  if (form_ && form_->IsLoaded()) form_->SetMousePointer(pointer);
}

void frmReports::Form_Load() {
  quorvel::Guard g("frmReports.Form_Load");
  platform::ObjectRef test;
  try {
    test = platform::CreateObject("adodb.connection");
  } catch (...) {
  }
  if (!test) {
    g([&] { platform::win::MsgBox(kNoAdo, platform::win::vbCritical, "Quorvel"); });
    g([&] { form_->Unload(); });
    return;
  }
  test.reset();
  g([&] { form_->SetMousePointer(ui::vbHourglass); });
  g([&] {
    const double today = vb::Date();
    form_->ControlAs<ui::DTPicker>("dtpFrom")->SetValue(FirstOfMonth(today));
    form_->ControlAs<ui::DTPicker>("dtpTo")->SetValue(LastOfMonth(today));
  });
  g([&] { form_->SetMousePointer(ui::vbDefault); });
}

void frmReports::Form_Activate() {
  LoadedFieldCode = -1;
  UpdateListReports();
}

void frmReports::UpdateListReports() {
  quorvel::Guard g("frmReports.UpdateListReports");
  g([&] { cboReport()->Clear(); });
  ado::ConnectionPtr conn;
  ado::RecordsetPtr rs;
  bool any = false;
  const bool opened = g([&] {
    conn = modReports::detail::OpenConnection(modGlobals::ReportsConnection);
    rs = modReports::detail::OpenRecordset("SELECT report_name, sorting_indicator FROM reports ORDER BY sorting_indicator", conn);
  });
  if (opened) {
    g([&] {
      for (; !rs->Eof(); rs->MoveNext()) {
        g([&] {
          cboReport()->AddItem(modReports::detail::FieldValue(rs, "report_name").CStr(),
                               modReports::detail::FieldValue(rs, "sorting_indicator").CLng());
        });
        any = true;
      }
    });
  } else {
    // Without its definitions the dialog can run nothing: the user is told why the list is empty.
    g([&] {
      platform::win::MsgBox("The report definitions could not be read from " +
                                DataSource(modGlobals::ReportsConnection) + " (" + g.LastError() + ").",
                            platform::win::vbExclamation, "Quorvel");
    });
  }
  if (any) g([&] { cboReport()->SetListIndex(0); });
  modReports::detail::CloseQuietly(rs);
  modReports::detail::CloseQuietly(conn);
}

void frmReports::cboReport_Click() {
  quorvel::Guard g("frmReports.cboxReport_Click");
  g([&] { form_->SetMousePointer(ui::vbHourglass); });
  ado::ConnectionPtr conn;
  ado::RecordsetPtr rs;
  g([&] {
    conn = modReports::detail::OpenConnection(modGlobals::ReportsConnection);
    rs = modReports::detail::OpenRecordset(
        "SELECT * FROM reports WHERE ((reports.sorting_indicator)=" + std::to_string(cboReport()->ListIndex()) + ")", conn);
    if (rs->Eof()) return;
    const int32_t code = modReports::detail::FieldValue(rs, "selected_field_code").CLng();
    auto label = form_->ControlAs<ui::Label>("lblSelectable");
    if (code <= -1) {
      cboSelectable()->Clear();
      cboSelectable()->SetEnabled(false);
      label->SetCaption("");
      LoadedFieldCode = -1;
      return;
    }
    platform::win::DoEvents();
    cboSelectable()->SetEnabled(true);
    if (code == LoadedFieldCode) return;
    LoadedFieldCode = code;
    if (const char* caption = modReports::detail::SelectionCaption(code)) {
      label->SetCaption(caption);
      LoadSelectField(code);
    }
  });
  modReports::detail::CloseQuietly(rs);
  modReports::detail::CloseQuietly(conn);
  g([&] { form_->SetMousePointer(ui::vbDefault); });
}

void frmReports::LoadSelectField(int32_t code) {
  quorvel::Guard g("frmReports.LoadSelectField");
  g([&] {
    cboSelectable()->Clear();
    cboSelectable()->AddItem("All", 0);
  });
  if (code == 12) {
    g([&] { LoadClients(); });
  } else if (code >= 0 && code <= 3) {
    g([&] { LoadFolderNames(code); });
  }
  g([&] { cboSelectable()->SetListIndex(0); });
}

void frmReports::LoadClients() {
  auto folder = modReports::detail::RequireFolder(modCommon::FolderKind::Projects);
  auto rs = modReports::detail::MapiQuery(
      folder, "SELECT \"urn:schemas:contacts:billinginformation\" AS project_id,  \"urn:schemas:calendar:contact\" "
              "AS project_client from Folder  order by \"" + std::string(modReports::detail::kDaslPrefix) +
                  "mapi/id/{00062008-0000-0000-C000-000000000046}/8586001E\" asc");
  std::string last;
  for (; !rs->Eof(); rs->MoveNext()) {
    platform::win::DoEvents();
    const Variant client = modReports::detail::FieldValue(rs, "project_client");
    if (client.IsNull() || client.CStr() == last) continue;
    last = client.CStr();
    cboSelectable()->AddItem(last, cboSelectable()->ListCount());
  }
}

void frmReports::LoadFolderNames(int32_t kind) {
  auto items = modReports::detail::RequireFolder(kind)->Items();
  if (kind == modCommon::FolderKind::ExpenseTypes) items = items->Restrict("[expense type indicator]=True");
  const bool contacts = kind == modCommon::FolderKind::Employees;
  items->Sort(contacts ? "FullName" : "Subject");
  for (auto& item : *items) {
    auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item);
    cboSelectable()->AddItem(contacts ? (contact ? contact->FullName() : std::string()) : item->Subject(),
                             cboSelectable()->ListCount());
  }
}

void frmReports::cmdOk_Click() {
  quorvel::Guard g("frmReports.cmdOk_Click");
  g([&] { RunChosenReport(); });
  g([&] { form_->Unload(); });
}

void frmReports::RunChosenReport() {
  quorvel::Guard g("frmReports.cmdOk_Click");
  // No report chosen (an empty list): nothing to run.
  int32_t chosen = -1;
  g([&] { chosen = cboReport()->ListIndex(); });
  if (chosen < 0) return;
  ado::ConnectionPtr conn;
  ado::RecordsetPtr rs;
  g([&] { conn = modReports::detail::OpenConnection(modGlobals::ReportsConnection); });
  g([&] { form_->Hide(); });
  g([&] {
    rs = modReports::detail::OpenRecordset(
        "SELECT * FROM reports WHERE (sorting_indicator = " + std::to_string(chosen) + ")", conn);
    if (rs->Eof()) return;
    auto field = [&](const char* name) { return modReports::detail::FieldValue(rs, name); };
    std::string selectionId;
    const std::string selectionText = cboSelectable()->Text();
    if (cboSelectable()->ListIndex() > 0 && !selectionText.empty())
      selectionId = modReports::GetIDByName(field("selected_field_code").CLng(), selectionText);
    const double from = form_->ControlAs<ui::DTPicker>("dtpFrom")->Value();
    const double to = form_->ControlAs<ui::DTPicker>("dtpTo")->Value();
    const int32_t reportId = field("report_id").CLng();
    if (field("type_code").CLng() == 0) {
      modReports::PrintPlainReport(from, to, reportId, field("report_name").CStr(), field("source_code").CLng(),
                                   field("template_name").CStr(), field("selected_field_code").CLng(), selectionId,
                                   selectionText, field("billable_indicator").CLng(),
                                   field("formating_indicator").CBool(), field("report_summary").CBool());
    } else {
      modReports::PrintCrossReport(from, to, reportId, field("report_name").CStr(), field("source_code").CLng(),
                                   field("template_name").CStr(), field("selected_field_code").CLng(), selectionId,
                                   selectionText, field("billable_indicator").CLng(),
                                   field("formating_indicator").CBool());
    }
  });
  modReports::detail::CloseQuietly(rs);
  modReports::detail::CloseQuietly(conn);
}

void frmReports::cmdCancel_Click() {
  quorvel::Guard g("frmReports.cmdCancel_Click");
  g([&] { form_->Unload(); });
}

void frmReports::cmbWizard_Click() {
  quorvel::Guard g("frmReports.cmbWizard_Click");
  // Modal over the dialog; when it closes the dialog's activation lists the reports again.
  g([&] { frmWizardReport::Instance().Show(Form()); });
}
