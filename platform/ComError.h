// Errors raised by the platform, and the "current error" that VB keeps in Err.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Well-known error numbers (VB run-time and COM).
namespace errnum {
constexpr int32_t InvalidProcedureCall = 5;     // "Invalid procedure call or argument"
constexpr int32_t Overflow = 6;                 // "Overflow"
constexpr int32_t OutOfMemory = 7;              // "Out of memory"
constexpr int32_t SubscriptOutOfRange = 9;      // "Subscript out of range"
constexpr int32_t DivisionByZero = 11;          // "Division by zero"
constexpr int32_t TypeMismatch = 13;            // "Type mismatch"
constexpr int32_t BadFileNameOrNumber = 52;     // "Bad file name or number"
constexpr int32_t FileNotFound = 53;            // "File not found"
constexpr int32_t FileAlreadyOpen = 55;         // "File already open"
constexpr int32_t DeviceIOError = 57;           // "Device I/O error"
constexpr int32_t DiskFull = 61;                // "Disk full"
constexpr int32_t InputPastEndOfFile = 62;      // "Input past end of file"
constexpr int32_t PermissionDenied = 70;        // "Permission denied"
constexpr int32_t CantRenameWithDifferentDrive = 74;  // "Can't rename with different drive"
constexpr int32_t PathFileAccessError = 75;     // "Path/File access error"
constexpr int32_t PathNotFound = 76;            // "Path not found"
constexpr int32_t ObjectNotSet = 91;            // "Object variable or With block variable not set"
constexpr int32_t InvalidUseOfNull = 94;        // "Invalid use of Null"
constexpr int32_t CantCreateObject = 429;       // "ActiveX component can't create object"
constexpr int32_t NotSupported = 438;           // "Object doesn't support this property or method"
constexpr int32_t AutomationError = 440;        // "Automation error"
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005);  // "Unspecified error"
}  // namespace errnum

// The standard VB description of a run-time error number ("" when unknown).
std::string StandardDescription(int32_t number);

// What every platform call throws: number, description and source as the real component reports them.
class ComError : public std::runtime_error {
 public:
  ComError(int32_t number, std::string description, std::string source = {}, int32_t providerError = 0);
  // Raise a VB run-time error with its standard description.
  static ComError Vb(int32_t number, std::string source = {});

  int32_t Number() const { return number_; }
  const std::string& Description() const { return description_; }
  const std::string& Source() const { return source_; }
  // A data provider's own number of the error, beside the HRESULT that Number() gives: for the
  // Jet provider Jet's error number (platform::ado::jeterr), which the provider reports in ADO's
  // Errors collection. Unlike the description it does not change with the language of the
  // installation. 0 when the error has none.
  int32_t ProviderError() const { return providerError_; }

 private:
  int32_t number_;
  std::string description_;
  std::string source_;
  int32_t providerError_;
};

// VB's Err object: the error current on this thread. Guards fill it while they handle a
// failure so that loggers can read it, then clear it. `Erl` is the failing statement number
// (0 where statements are not numbered).
struct ErrState {
  int32_t Number = 0;
  std::string Description;
  std::string Source;
  int32_t Erl = 0;
  void Clear() { *this = ErrState{}; }
};
ErrState& Err();

// Fills Err from the exception being handled (call inside a catch block). ComError keeps its
// number, description and source; any other exception becomes E_FAIL with its message.
void SetErrFromCurrentException(int32_t erl = 0);

}  // namespace platform
