#include "setup/common/modAPI.h"

#include "platform/ComError.h"
#include "platform/Windows.h"

namespace modAPI {

namespace {

// SHFILEOPSTRUCT's fields that the program fills, and the flag the shell sets.
struct FileOpRecord {
  int32_t hwnd = 0;
  int32_t wFunc = 0;
  std::string pFrom;  // names separated by NUL, ended by an empty name
  std::string pTo;
  int16_t fFlags = 0;
  bool fAnyOperationsAborted = false;
};

// The shell's operation over the record's name list. Without a user interface nothing can be
// cancelled, so no operation is ever reported aborted; names the shell cannot delete stay.
void SHFileOperation(FileOpRecord& op) {
  const int16_t silent = FOF_SILENT | FOF_NOCONFIRMATION;
  if (op.wFunc != FO_DELETE || (op.fFlags & silent) != silent)
    throw platform::ComError::Vb(platform::errnum::InvalidProcedureCall);
  size_t start = 0;
  while (start < op.pFrom.size()) {
    const size_t end = op.pFrom.find('\0', start);
    const std::string name = op.pFrom.substr(start, end - start);
    if (name.empty()) break;
    platform::win::ShFileOperationDelete(name);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace

int16_t FileOperation(int32_t owner, const std::string& source, const std::string& target,
                      int16_t operation, int16_t& flags) {
  FileOpRecord op;
  op.hwnd = owner;
  op.wFunc = operation;
  op.pFrom = source + std::string(2, '\0');
  op.pTo = target;
  op.fFlags = flags;
  SHFileOperation(op);
  // No name mappings were asked for, so there are none to free.
  return op.fAnyOperationsAborted ? -1 : 0;
}

}  // namespace modAPI
