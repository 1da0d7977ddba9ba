// Reads an Office Open XML workbook (what Excel writes as .xlsx and .xltx, and what the system's
// templates are, whatever their ".xlt" names say): sheets and the active one, shared and inline
// strings, cell values and formulas (shared formulas expanded), styles (number formats, fonts,
// fills, borders, alignment), row and column formats, column widths, defined names and each
// sheet's active cell.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "sim/excel/WorkbookModel.h"

namespace sim::excel {

// The file is not a workbook this reader understands; what() says why.
class WorkbookFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The uncompressed sizes a workbook file may declare. A report template is a few kB to a few
// MB; the limits keep what a hostile archive can make the reader hold (the parts, then their
// parse) to a small multiple of them, whatever it would inflate to.
struct ReadLimits {
  size_t maxPartBytes = size_t(32) << 20;   // one part
  size_t maxTotalBytes = size_t(64) << 20;  // all parts of the archive, as it declares them
};

// Raises WorkbookFormatError for anything that is not a well-formed workbook.
std::shared_ptr<WorkbookModel> ReadWorkbook(const std::string& bytes,
                                            const ReadLimits& limits = {});

// The same for a package already taken apart: part name ("xl/workbook.xml") -> content.
std::shared_ptr<WorkbookModel> ReadWorkbookParts(const std::map<std::string, std::string>& parts);

// File width of a column (as stored, with its padding) <-> Excel's ColumnWidth in characters
// of the default font.
double ColumnWidthFromFile(double fileWidth);

}  // namespace sim::excel
