#include "platform/ComError.h"

#include <exception>
#include <unordered_map>

namespace platform {

namespace {

// VB's own texts for its run-time errors (and E_FAIL's system text).
const std::unordered_map<int32_t, const char*>& Descriptions() {
  static const std::unordered_map<int32_t, const char*> table = {
      {3, "Return without GoSub"},
      {5, "Invalid procedure call or argument"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {10, "This array is fixed or temporarily locked"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {16, "Expression too complex"},
      {17, "Can't perform requested operation"},
      {18, "User interrupt occurred"},
      {20, "Resume without error"},
      {28, "Out of stack space"},
      {35, "Sub or Function not defined"},
      {48, "Error in loading DLL"},
      {51, "Internal error"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {74, "Can't rename with different drive"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {91, "Object variable or With block variable not set"},
      {92, "For loop not initialized"},
      {93, "Invalid pattern string"},
      {94, "Invalid use of Null"},
      {424, "Object required"},
      {429, "ActiveX component can't create object"},
      {430, "Class does not support Automation or does not support expected interface"},
      {438, "Object doesn't support this property or method"},
      {440, "Automation error"},
      {445, "Object doesn't support this action"},
      {449, "Argument not optional"},
      {450, "Wrong number of arguments or invalid property assignment"},
      {457, "This key is already associated with an element of this collection"},
      {errnum::E_FAIL, "Unspecified error"},
  };
  return table;
}

// VB's text for a number it has no text of its own for (Err.Raise with a user number).
constexpr const char* kApplicationDefined = "Application-defined or object-defined error";

}  // namespace

std::string StandardDescription(int32_t number) {
  const auto& table = Descriptions();
  auto it = table.find(number);
  return it == table.end() ? std::string() : std::string(it->second);
}

ComError::ComError(int32_t number, std::string description, std::string source, int32_t providerError)
    : std::runtime_error(description),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)),
      providerError_(providerError) {}

ComError ComError::Vb(int32_t number, std::string source) {
  std::string text = StandardDescription(number);
  if (text.empty()) text = kApplicationDefined;
  return ComError(number, std::move(text), std::move(source));
}

ErrState& Err() {
  thread_local ErrState state;
  return state;
}

void SetErrFromCurrentException(int32_t erl) {
  ErrState& err = Err();
  err.Clear();
  err.Erl = erl;
  std::exception_ptr current = std::current_exception();
  if (!current) return;  // called outside a handler: nothing failed
  try {
    std::rethrow_exception(current);
  } catch (const ComError& e) {
    err.Number = e.Number();
    err.Description = e.Description();
    err.Source = e.Source();
  } catch (const std::exception& e) {
    err.Number = errnum::E_FAIL;
    err.Description = *e.what() ? e.what() : StandardDescription(errnum::E_FAIL);
  } catch (...) {
    err.Number = errnum::E_FAIL;
    err.Description = StandardDescription(errnum::E_FAIL);
  }
}

}  // namespace platform
