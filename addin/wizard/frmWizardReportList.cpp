// Step 0: the list of stored reports and the buttons that delete, move and rename them. Each
// button writes to the database at once; Cancel does not undo it.
#include <algorithm>
#include <utility>

#include "addin/wizard/WizardSql.h"
#include "addin/wizard/frmWizardReport.h"
#include "addin/wizard/modWizReport.h"
#include "common/Guard.h"
#include "platform/Windows.h"

namespace {

namespace ui = platform::ui;
namespace ado = platform::ado;
using modWizReport::Tables;

// Stores a listed row's columns one by one: an unconvertible value (a Null) is logged and
// leaves its field as it was, as does a row whose position lies outside the table.
void ReadListedRow(quorvel::Guard& g, const ado::FieldsPtr& f, int32_t p) {
  using modWizReport::ListedRow;
  using wizsql::Column;
  g([&] { ListedRow(p).report_id = Column(f, "report_id").CLng(); });
  g([&] { ListedRow(p).report_name = Column(f, "report_name").CStr(); });
  g([&] { ListedRow(p).source_code = Column(f, "source_code").CInt(); });
  g([&] { ListedRow(p).type_code = Column(f, "type_code").CInt(); });
  g([&] { ListedRow(p).template_name = Column(f, "template_name").CStr(); });
  g([&] { ListedRow(p).selected_field_code = Column(f, "selected_field_code").CInt(); });
  g([&] { ListedRow(p).billable_indicator = Column(f, "billable_indicator").CInt(); });
  g([&] { ListedRow(p).report_summary = Column(f, "report_summary").CBool(); });
}

// Runs one action's statements on a connection of its own, each logged and passed on failure.
// Returns whether all were written; when not, the user is told `what` with the first cause.
bool RunEach(const quorvel::Guard& g, std::initializer_list<std::string> statements, const std::string& what) {
  quorvel::Guard run(g.Text());
  ado::ConnectionPtr cn;
  if (run([&] { cn = wizsql::OpenReports(); })) {
    for (const auto& sql : statements) run([&] { cn->Execute(sql); });
    run([&] { cn->Close(); });
  }
  if (!run.AnyFailed()) return true;
  modWizReport::TellNotWritten(what, run.FirstFailure());
  return false;
}

constexpr const char* kOrderNotWritten = "The new order of the reports could not be saved";

std::string ReportNotWritten(const std::string& name, const char* action) {
  return "The report \"" + name + "\" could not be " + action;
}

}  // namespace

void frmWizardReport::UpdateWizListReports() {
  quorvel::Guard g("frmWizardReport.UpdateWizListReports");
  auto& t = Tables();
  auto list = Ctl<ui::ListBox>("lstReports");
  g([&] { list->Clear(); });
  int32_t count = -1;
  ado::ConnectionPtr cn;
  if (g([&] { cn = wizsql::OpenReports(); })) {
    g([&] {
      wizsql::ForEachRow(cn, wizsql::SelectReports(), [&](const ado::FieldsPtr& f) {
        int32_t p = 0;
        if (!g([&] { p = wizsql::Column(f, "sorting_indicator").CLng(); })) return;
        g([&] { list->AddItem(wizsql::Column(f, "report_name").CStr(), p); });
        ReadListedRow(g, f, p);
        count = p;
      });
    });
    g([&] { cn->Close(); });
  }
  // The list ends with "New report" whatever could be read; its position is the stored count.
  t.storedReportCount = static_cast<int16_t>(std::min<int32_t>(count + 1, list->ListCount()));
  AddNewReportRow();
  g([&] { list->SetListIndex(t.storedReportCount); });
}

void frmWizardReport::AddNewReportRow() {
  quorvel::Guard g("frmWizardReport.UpdateWizListReports");
  auto& t = Tables();
  g([&] { Ctl<ui::ListBox>("lstReports")->AddItem(modWizReport::kNewReportName, t.storedReportCount); });
  g([&] {
    t.reports.resize(static_cast<size_t>(t.storedReportCount));
    auto& r = modWizReport::ListedRow(t.storedReportCount);
    r.report_name = modWizReport::kNewReportName;
    r.source_code = modWizReport::kNewReportSources;
    r.template_name = modWizReport::kNewReportTemplate;
    r.report_summary = false;
  });
}

void frmWizardReport::lstReports_Click() { Tables().reloadFields = true; }

void frmWizardReport::cmbDelete_Click() {
  quorvel::Guard g("frmWizardReport.cmbDelete_Click");
  auto list = Ctl<ui::ListBox>("lstReports");
  int32_t p = -1;
  g([&] { p = list->ListIndex(); });
  if (p < 0 || p >= list->ListCount() - 1) return;
  int answer = platform::win::vbCancel;
  g([&] {
    answer = platform::win::MsgBox("Do you want to delete the report '" + modWizReport::ReportRow(p).report_name + "' ?",
                                   platform::win::vbQuestion | platform::win::vbOKCancel, "Quorvel");
  });
  if (answer != platform::win::vbOK) return;
  int32_t id = 0;
  std::string name;
  g([&] { id = modWizReport::ReportRow(p).report_id, name = modWizReport::ReportRow(p).report_name; });
  RunEach(g, {wizsql::DeleteReport(id), wizsql::DeleteConditionsOfReport(id), wizsql::DeleteFieldsOfReport(id),
              wizsql::CloseGapAfter(p)},
          ReportNotWritten(name, "deleted"));
  g([&] { list->RemoveItem(p); });
  g([] { modWizReport::ClearFields(); });
  g([&] { UpdateWizListReports(); });
  g([] { modWizReport::LoadFields(); });
}

void frmWizardReport::cmbMoveUp_Click() {
  quorvel::Guard g("frmWizardReport.cmbMoveUp_Click");
  int32_t p = -1;
  g([&] { p = Ctl<ui::ListBox>("lstReports")->ListIndex(); });
  if (p <= 0 || p >= Tables().storedReportCount) return;
  int32_t id = 0, above = 0;
  if (!g([&] { id = modWizReport::ReportRow(p).report_id, above = modWizReport::ReportRow(p - 1).report_id; })) return;
  if (RunEach(g, {wizsql::MoveUp(id), wizsql::MoveDown(above)}, kOrderNotWritten))
    SwapReports(p, p - 1);
  else
    ListAgain(p);
}

void frmWizardReport::cmbMoveDown_Click() {
  quorvel::Guard g("frmWizardReport.cmbMoveDown_Click");
  int32_t p = -1;
  g([&] { p = Ctl<ui::ListBox>("lstReports")->ListIndex(); });
  if (p < 0 || p >= Tables().storedReportCount - 1) return;
  int32_t id = 0, below = 0;
  if (!g([&] { id = modWizReport::ReportRow(p).report_id, below = modWizReport::ReportRow(p + 1).report_id; })) return;
  if (RunEach(g, {wizsql::MoveDown(id), wizsql::MoveUp(below)}, kOrderNotWritten))
    SwapReports(p, p + 1);
  else
    ListAgain(p);
}

// After a move that was not written (or only in part) the list shows what is stored, with the
// same row chosen.
void frmWizardReport::ListAgain(int32_t p) {
  quorvel::Guard g("frmWizardReport.UpdateWizListReports");
  g([&] { UpdateWizListReports(); });
  g([&] { Ctl<ui::ListBox>("lstReports")->SetListIndex(p); });
}

// Swaps two rows of the table and of the list, selects the moved report at q and has its
// fields read again.
void frmWizardReport::SwapReports(int32_t p, int32_t q) {
  quorvel::Guard g(q < p ? "frmWizardReport.cmbMoveUp_Click" : "frmWizardReport.cmbMoveDown_Click");
  auto& t = Tables();
  std::swap(t.reports[static_cast<size_t>(p)], t.reports[static_cast<size_t>(q)]);
  auto list = Ctl<ui::ListBox>("lstReports");
  g([&] {
    const std::string text = list->List(p);
    list->SetList(p, list->List(q));
    list->SetList(q, text);
  });
  g([&] { list->SetListIndex(q); });
  t.reloadFields = true;
}

void frmWizardReport::cmbRename_Click() {
  quorvel::Guard g("frmWizardReport.cmbRename_Click");
  auto list = Ctl<ui::ListBox>("lstReports");
  int32_t p = -1;
  g([&] { p = list->ListIndex(); });
  if (p < 0 || p >= list->ListCount() - 1) return;
  std::string current;
  if (!g([&] { current = modWizReport::ReportRow(p).report_name; })) return;
  std::string answer;
  g([&] { answer = platform::win::InputBox("Enter the new name:", "Quorvel", current); });
  if (answer.empty() || answer == current) return;
  if (!modWizReport::IsReportName(answer)) {
    g([&] { platform::win::MsgBox(modWizReport::kReportNameMessage, platform::win::vbOKOnly | platform::win::vbExclamation, "Quorvel"); });
    return;
  }
  g([&] { list->SetList(p, answer); });
  modWizReport::ReportRow(p).report_name = answer;
  RunEach(g, {wizsql::RenameReport(modWizReport::ReportRow(p).report_id, answer)}, ReportNotWritten(current, "renamed"));
  int32_t top = 0;
  g([&] { top = list->TopIndex(); });
  g([&] { UpdateWizListReports(); });
  g([&] { list->SetListIndex(p); });
  g([&] { list->SetTopIndex(top); });
}
