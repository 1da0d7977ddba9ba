// Saving the edited definition, validating a step before Next leaves it, and the totals texts.
#include <array>
#include <string>

#include "addin/wizard/WizardSql.h"
#include "addin/wizard/frmWizardReport.h"
#include "addin/wizard/modWizReport.h"
#include "common/Guard.h"
#include "platform/Unicode.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace modWizReport {

namespace {

namespace ui = platform::ui;
namespace ado = platform::ado;

constexpr std::array<const char*, 5> kTotalNames = {"Sum", "Count", "Max", "Min", "Avg"};
constexpr std::array<const char*, 5> kTotalFlags = {"field_total_sum", "field_total_count", "field_total_max",
                                                    "field_total_min", "field_total_avg"};

bool IsWritten(const ReportFieldState& f) {
  return f.selected == 1 || f.sorting_indicator >= 1 || f.filter_indicator >= 1 || f.location >= 1;
}

// The report's row: updated in place with its old fields and conditions removed, or inserted
// and its new key read back. Raises on the first failing statement.
void WriteReportRow(const ado::ConnectionPtr& cn, ReportDefinition& r, int16_t index) {
  if (r.report_id != 0) {
    cn->Execute(wizsql::UpdateReport(r, index));
    cn->Execute(wizsql::DeleteReportConditions(r.report_id));
    cn->Execute(wizsql::DeleteReportFields(r.report_id));
    return;
  }
  cn->Execute(wizsql::InsertReport(r, index));
  wizsql::ForEachRow(cn, wizsql::SelectReportAt(index), [&](const ado::FieldsPtr& f) {
    if (r.report_id == 0) r.report_id = wizsql::Column(f, "report_id").CLng();
  });
}

void WriteConditions(const ado::ConnectionPtr& cn, ReportFieldState& field, int32_t reportId) {
  field.field_id = 0;
  wizsql::ForEachRow(cn, wizsql::SelectFieldId(reportId, field.field_name), [&](const ado::FieldsPtr& f) {
    if (field.field_id == 0) field.field_id = wizsql::Column(f, "field_id").CLng();
  });
  if (field.field_id == 0) return;
  ConditionList& list = ConditionRow(field.condition_list_index);
  for (int i = 2; i < list.entry_count && i < kConditionEntries; ++i)
    if (list.entries[i].marked) cn->Execute(wizsql::InsertCondition(list.entries[i].id, field.field_id));
}

void WriteFields(const ado::ConnectionPtr& cn, int32_t reportId) {
  if (reportId == 0) return;
  for (int i = 0; i < kOfferedFields; ++i) {
    ReportFieldState& field = Tables().fields[i];
    if (!IsWritten(field)) continue;
    cn->Execute(wizsql::InsertField(field, reportId));
    if (field.filter_indicator == 3) WriteConditions(cn, field, reportId);
  }
}

// The message of a step's validation; "" when the step passes.
std::string FailedTest(int16_t step, std::shared_ptr<ui::Control>& focus) {
  auto& w = frmWizardReport::Instance();
  switch (step) {
    case 1: {
      focus = w.Ctl<ui::TextBox>("tboxNameReport");
      if (!IsReportName(w.Ctl<ui::TextBox>("tboxNameReport")->Text())) return kReportNameMessage;
      focus = w.Ctl<ui::TextBox>("tboxTemplateReport");
      if (w.Ctl<ui::TextBox>("tboxTemplateReport")->Text().empty())
        return "You must select an Excel template for the report before you continue.";
      break;
    }
    case 2:
      if (w.Ctl<ui::ListBox>("lboxSelectedFields")->ListCount() == 0) return "You must select at least one field.";
      break;
    case 3:
      if (w.Ctl<ui::ComboBox>("cboxColumnField")->Text().empty() ||
          w.Ctl<ui::ComboBox>("cboxCrossField")->Text().empty())
        return "You must select fields for the report before you continue.";
      break;
  }
  focus.reset();
  return {};
}

// The message shown when reading a step's controls fails.
const char* MessageOfStep(int16_t step) {
  switch (step) {
    case 1: return kReportNameMessage;
    case 2: return "You must select at least one field.";
    case 3: return "You must select fields for the report before you continue.";
    default: return "";
  }
}

}  // namespace

bool Finish() {
  quorvel::Guard g("modWizReport.Finish");
  WizardTables& t = Tables();
  std::string name;
  g([&] { name = CurrentReport().report_name; });
  ado::ConnectionPtr cn;
  bool written = false;
  if (g([&] { cn = wizsql::OpenReports(); })) {
    // One transaction: a failure part way keeps the stored definition whole.
    bool begun = false;
    written = g([&] {
      ReportDefinition& r = CurrentReport();
      cn->BeginTrans();
      begun = true;
      WriteReportRow(cn, r, t.currentReport);
      WriteFields(cn, r.report_id);
      cn->CommitTrans();
    });
    if (!written && begun) g([&] { cn->RollbackTrans(); });
    g([&] { cn->Close(); });
  }
  if (!written) TellNotWritten("The report \"" + name + "\" could not be saved", g.FirstFailure());
  g([] { frmWizardReport::Instance().CloseToReportDialog(); });
  return true;
}

void TellNotWritten(const std::string& what, const std::string& cause) {
  quorvel::Guard g("modWizReport.TellNotWritten");
  g([&] {
    platform::win::MsgBox(quorvel::WithCause(what, cause), platform::win::vbOKOnly | platform::win::vbExclamation,
                          "Quorvel");
  });
}

bool IsReportName(const std::string& name) {
  size_t units = 0;
  bool blanksOnly = true;
  for (size_t i = 0; i < name.size();) {
    char32_t cp;
    bool valid;
    i += platform::unicode::Decode(name, i, cp, valid);
    units += cp > 0xFFFF ? 2 : 1;
    blanksOnly = blanksOnly && cp == U' ';
  }
  return units >= 1 && units <= 64 && !blanksOnly;
}

bool blnTestCondition(int16_t step) {
  quorvel::Guard g("modWizReport.blnTestCondition");
  std::string message;
  std::shared_ptr<ui::Control> focus;
  if (!g([&] { message = FailedTest(step, focus); })) message = MessageOfStep(step);
  if (message.empty()) return true;
  g([&] { platform::win::MsgBox(message, platform::win::vbOKOnly | platform::win::vbExclamation, "Quorvel"); });
  if (focus) g([&] { focus->SetFocus(); });
  return false;
}

void UpdateTotalSign(ui::ComboBox& combo, const std::string& fieldCaption) {
  quorvel::Guard g("modWizReport.UpdateTotalSign");
  g([&] { combo.Clear(); });
  if (fieldCaption.empty()) return;
  ado::ConnectionPtr cn;
  if (!g([&] { cn = wizsql::OpenReports(); })) return;
  bool found = false;
  g([&] {
    wizsql::ForEachRow(cn, wizsql::SelectTotals(fieldCaption), [&](const ado::FieldsPtr& f) {
      if (found) return;
      found = true;
      for (size_t k = 0; k < kTotalNames.size(); ++k) {
        const platform::Variant flag = wizsql::Column(f, kTotalFlags[k]);
        if (!flag.IsNull() && !flag.IsEmpty() && flag.CBool()) combo.AddItem(kTotalNames[k]);
      }
    });
  });
  g([&] { cn->Close(); });
  if (found) g([&] { if (combo.ListCount() > 0) combo.SetListIndex(0); });
}

std::string GetTotalSignName(int16_t code) {
  if (code < 1 || code > static_cast<int16_t>(kTotalNames.size())) return {};
  return kTotalNames[static_cast<size_t>(code - 1)];
}

int16_t GetTotalSignId(const std::string& text) {
  for (size_t k = 0; k < kTotalNames.size(); ++k)
    if (text == kTotalNames[k]) return static_cast<int16_t>(k + 1);
  return 0;
}

}  // namespace modWizReport
