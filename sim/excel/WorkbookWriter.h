// Writes a workbook as an Office Open XML file with libxlsxwriter: every sheet with its cells
// (formulas with their calculated results, so that a reader that does not recalculate shows
// the same numbers), formats, column widths and row formats, the defined names, the active
// sheet and each sheet's selection.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "sim/excel/WorkbookModel.h"

namespace sim::excel {

class WorkbookWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes every file of the workbook in a folder of the process's own in the machine's temporary
// folder (%TEMP%, made when missing; without a machine, the target's folder): the library's
// temporary files and the package. Copies the package to a temporary file beside hostPath and
// renames that into place when complete, so that a failed write never leaves half a file, and
// removes its folder. The folder and the file are temporaries of the machine (sim::Temporary):
// those that writers killed part way left in either folder are removed first.
// Raises WorkbookWriteError: one for a write the host refused for want of room has Excel's words
// for a full disk, one refused for another cause says that cause; no temporary file stays.
//
// Without `nextName` the rename replaces what stands at hostPath. With it, it never does: when
// anything took the name meanwhile (another program's file, a folder), `nextName` gives the host
// path to try next ("" to give up), and so on.
void WriteWorkbook(const WorkbookModel& wb, const std::string& hostPath,
                   const std::function<std::string()>& nextName = {});

}  // namespace sim::excel
