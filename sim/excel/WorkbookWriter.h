// Writes a workbook as an Office Open XML file with libxlsxwriter: every sheet with its cells
// (formulas with their calculated results, so that a reader that does not recalculate shows
// the same numbers), formats, column widths and row formats, the defined names, the active
// sheet and each sheet's selection.
#pragma once

#include <stdexcept>
#include <string>

#include "sim/excel/WorkbookModel.h"

namespace sim::excel {

class WorkbookWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes the package in a host temporary file of the process's own, outside the sandbox, copies
// it to a temporary file beside hostPath (its name, ".part" and the process id) and renames that
// into place when complete, so that a failed write never leaves half a file. The temporary
// files of that extension that writers killed part way left in the folder are removed first.
// Raises WorkbookWriteError; one for a disk without room for the file has Excel's words for a
// full disk, and no temporary file stays.
void WriteWorkbook(const WorkbookModel& wb, const std::string& hostPath);

}  // namespace sim::excel
