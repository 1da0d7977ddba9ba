// The report workbook: progress steps, the template, the header (named ranges or the default
// block), column heading cells, cell formats, and the two ways a run ends.
#include <exception>

#include "addin/reports/modReports.h"
#include "addin/reports/modReportsInternal.h"
#include "common/Deref.h"
#include "common/Guard.h"
#include "common/frmProgressPrint.h"
#include "common/modSystem.h"
#include "platform/Ado.h"
#include "platform/Com.h"
#include "platform/Vb.h"
#include "platform/Windows.h"

namespace xl = platform::excel;
namespace vb = platform::vb;
using platform::Variant;

namespace modReports {

namespace {

constexpr int32_t kAppData = 26;

std::string TemplatesFolder() {
  return modSystem::GetSpecialFolder(kAppData) + "\\Nordavex\\Quorvel\\reports\\templates\\";
}

// A bare file name: no folder, drive or parent part, no wildcard or reserved character.
bool IsBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

bool IsTemplateFile(const std::string& path) {
  const std::string lower = vb::LCase(path);
  const bool xlt = (lower.size() > 4 && lower.ends_with(".xlt")) || (lower.size() > 5 && lower.ends_with(".xltx"));
  return xlt && platform::win::FileExists(path);
}

void Label(const xl::RangePtr& cell, const std::string& text) {
  cell->SetValue(Variant(text));
  cell->SetHorizontalAlignment(xl::xlRight);
  cell->SetVerticalAlignment(xl::xlBottom);
  cell->Font()->SetBold(true);
}

void HeaderValue(const xl::RangePtr& cell) {
  cell->SetHorizontalAlignment(xl::xlLeft);
  cell->SetIndentLevel(1);
  cell->Font()->SetBold(true);
}

void DefaultHeader(quorvel::Guard& silent, const xl::ApplicationPtr& excel, const std::string& reportName,
                   double dateFrom, double dateTo, int32_t selectedFieldCode, const std::string& selectionText) {
  silent([&] { Label(excel->Range("A1"), "Report:"); });
  silent([&] {
    WriteText(excel->Range("B1"), reportName);
    HeaderValue(excel->Range("B1"));
  });
  silent([&] { Label(excel->Range("A3"), "From:"); });
  silent([&] {
    auto b3 = excel->Range("B3");
    b3->SetValue(Variant::Date(dateFrom));
    b3->SetNumberFormat("mm/dd/yy;@");
    HeaderValue(b3);
    b3->SetWrapText(true);
  });
  silent([&] { Label(excel->Range("A4"), "To:"); });
  silent([&] {
    auto b4 = excel->Range("B4");
    b4->SetValue(Variant::Date(dateTo));
    b4->SetNumberFormat("mm/dd/yy;@");
    HeaderValue(b4);
  });
  silent([&] {
    const char* caption = detail::SelectionCaption(selectedFieldCode);
    auto a5 = excel->Range("A5");
    if (caption) a5->SetValue(Variant(caption));
    a5->SetHorizontalAlignment(xl::xlRight);
    a5->SetVerticalAlignment(xl::xlBottom);
    a5->Font()->SetBold(true);
  });
  silent([&] {
    WriteText(excel->Range("B5"), selectionText);
    HeaderValue(excel->Range("B5"));
  });
}

}  // namespace

void ShowProgress(int16_t percent) {
  quorvel::Guard g("modReports.ShowProgress");
  auto& progress = frmProgressPrint::Instance();
  g([&] { progress.prgPrinting()->SetValue(percent); });
  g([&] { progress.lblComplete()->SetCaption(std::to_string(percent) + " % Complete"); });
  g([&] { platform::win::DoEvents(); });
}

void PathFile(const std::string& path, std::string& folder, std::string& file) {
  quorvel::Guard g("modReports.PathFile");
  g([&] {
    if (path.empty()) {
      folder.clear();
      file.clear();
      return;
    }
    const int32_t at = vb::InStrRev(path, "\\");
    if (at == 0) return;  // no backslash: the outputs stay as passed
    folder = vb::Left(path, at);
    file = vb::Mid(path, at + 1);
  });
}

void FormatCell(const xl::RangePtr& cell, int32_t formatCode, bool isHeader) {
  quorvel::Guard g("modReports.FormatCell");
  for (int32_t edge : {xl::xlEdgeBottom, xl::xlEdgeTop, xl::xlEdgeLeft, xl::xlEdgeRight})
    g([&] {
      auto border = cell->Borders(edge);
      border->SetLineStyle(xl::xlContinuous);
      border->SetWeight(xl::xlThin);
      border->SetColorIndex(xl::xlColorIndexAutomatic);
    });
  g([&] { cell->SetVerticalAlignment(xl::xlTop); });
  g([&] { cell->SetWrapText(true); });
  g([&] {
    switch (formatCode) {
      case 1: cell->SetNumberFormat("#,##0.00"); break;
      case 2: cell->SetNumberFormat("#,##0"); break;
      case 3:
        cell->SetNumberFormat("mm/dd/yy;@");
        cell->SetHorizontalAlignment(xl::xlCenter);
        break;
      case 4:
      case 5:
        cell->SetNumberFormat("[h]:mm");
        cell->SetHorizontalAlignment(xl::xlCenter);
        break;
      case 6:
        cell->Font()->SetName("Marlett");
        cell->SetHorizontalAlignment(xl::xlCenter);
        break;
      default: break;
    }
  });
  if (!isHeader) return;
  g([&] { cell->SetHorizontalAlignment(xl::xlCenter); });
  g([&] { cell->SetVerticalAlignment(xl::xlCenter); });
  g([&] { cell->Interior()->SetColorIndex(37); });
  g([&] { cell->Interior()->SetPattern(xl::xlSolid); });
  g([&] { cell->Font()->SetBold(true); });
  g([&] { cell->SetWrapText(true); });
}

std::string TemplatePath(const std::string& templateName) {
  std::string folder, file;
  PathFile(templateName, folder, file);
  if (folder.empty() && IsBareFileName(templateName)) return TemplatesFolder() + templateName;
  if (!folder.empty() && IsTemplateFile(templateName)) return templateName;
  quorvel::Guard g("modReports.TemplatePath");
  g([&] {
    throw platform::ComError(platform::errnum::FileNotFound,
                             "The template '" + templateName + "' is no template file; \"blank.xlt\" is used.",
                             "modReports");
  });
  return TemplatesFolder() + "blank.xlt";
}

void WriteText(const xl::RangePtr& cell, const std::string& text) {
  // As typed input, a leading apostrophe keeps the rest as text.
  cell->SetValue(Variant(text.empty() ? text : "'" + text));
}

namespace detail {

ReportRun OpenReportWorkbook(const std::string& procedureText, const std::string& reportName, double dateFrom,
                             double dateTo, int32_t selectedFieldCode, const std::string& selectionText,
                             const std::string& templateName) {
  ReportRun run;
  quorvel::Guard g(procedureText);
  g([&] {
    frmProgressPrint::Instance().Show();
    ShowProgress(0);
  });
  if (!g([&] { run.excel = platform::CreateObjectAs<xl::Application>("Excel.Application"); }))
    run.failure = "Excel cannot be started";
  else if (!g([&] { run.excel->Workbooks()->Add(Variant(TemplatePath(templateName))); }))
    run.failure = "the template \"" + templateName + "\" cannot be opened";
  if (!run.failure.empty()) {  // without a workbook the run ends before the loading
    ShowProgress(10);
    return run;
  }
  quorvel::Guard silent(procedureText, nullptr);
  xl::RangePtr report;
  silent([&] { report = run.excel->Range("Report"); });
  if (report) {
    silent([&] { WriteText(run.excel->Range("ReportName"), reportName); });
    silent([&] { run.excel->Range("DateBegin")->SetValue(Variant::Date(dateFrom)); });
    silent([&] { run.excel->Range("DateEnd")->SetValue(Variant::Date(dateTo)); });
    silent([&] { WriteText(run.excel->Range("Selected"), selectionText); });
    run.anchor = report;
  } else {
    DefaultHeader(silent, run.excel, reportName, dateFrom, dateTo, selectedFieldCode, selectionText);
    silent([&] { run.anchor = run.excel->Range("A7"); });
    run.defaultHeader = true;
  }
  silent([&] { quorvel::Deref(run.anchor)->Select(); });
  ShowProgress(10);
  return run;
}

std::string WithReason(const std::string& stage, const std::string& description) {
  const std::string cause = quorvel::AsClause(description);
  return cause.empty() ? stage : stage + " (" + cause + ")";
}

void LoadReportData(const ReportRun& run, double dateFrom, double dateTo, int32_t sourceCode,
                    int32_t selectedFieldCode, const std::string& selectionId, int32_t billableIndicator) {
  // A table that could not be emptied would add older rows to the totals; LoadData logged why.
  std::string failure;
  if (!LoadData(dateFrom, dateTo, sourceCode, selectedFieldCode, selectionId, billableIndicator, true, &failure))
    throw RunFailure(failure);
  ShowProgress(50);
  quorvel::Deref(run.anchor);
}

namespace {

void FinishRun(ReportRun& run) {
  ShowProgress(100);
  frmProgressPrint::Instance().Unload();
  run.excel->SetVisible(true);
  run.anchor.reset();
  run.excel.reset();
}

// Excel is quit unseen and the progress window unloaded.
void AbandonRun(ReportRun& run) noexcept {
  try {
    if (run.excel) run.excel->Quit();
  } catch (...) {
    // an Excel that cannot be quit is let go all the same
  }
  run.anchor.reset();
  run.excel.reset();
  try {
    frmProgressPrint::Instance().Unload();
  } catch (...) {
  }
}

// The reason of a failed step: its own, or where it failed and what the platform said.
std::string ReasonOf(const std::exception_ptr& failed, const std::string& stage, bool& logged) {
  try {
    std::rethrow_exception(failed);
  } catch (const RunFailure& f) {
    logged = f.Logged();
    return f.Reason();
  } catch (const platform::ComError& e) {
    // A sum or value beyond a Double's range (in Jet's query or in VB's arithmetic) is what
    // stopped the run, wherever it was met.
    if (e.Number() == platform::ado::errors::DataOverflow || e.Number() == platform::errnum::Overflow)
      return "a number in it is too large (Overflow)";
    return WithReason(stage, e.Description());
  } catch (...) {
    return stage;
  }
}

}  // namespace

void RunReport(const std::string& procedureText, ReportRun& run, const std::string& reportName,
               const std::function<void()>& steps) noexcept {
  quorvel::Guard g(procedureText);
  std::string reason = run.failure;
  if (reason.empty()) {
    std::exception_ptr failed;
    try {
      run.stage = kStageWorkbook;
      steps();
      FinishRun(run);
      return;
    } catch (...) {
      failed = std::current_exception();
    }
    bool logged = false;
    reason = ReasonOf(failed, run.stage, logged);
    if (!logged) g([&] { std::rethrow_exception(failed); });
  }
  AbandonRun(run);
  g([&] {
    platform::win::MsgBox("The report \"" + reportName + "\" could not be made: " + reason + ".",
                          platform::win::vbOKOnly | platform::win::vbExclamation, "Quorvel");
  });
}

void WriteColumnHeader(const xl::RangePtr& cell, const std::string& header, double width, int32_t formatCode) {
  cell->SetValue(Variant(header));
  cell->SetColumnWidth(Variant(width).CInt());
  FormatCell(cell, 0, true);
  for (int32_t k = 1; k <= 4; ++k) FormatCell(cell->Offset(k, 0), formatCode, false);
}

}  // namespace detail

}  // namespace modReports
