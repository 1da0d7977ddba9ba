// The errors the Jet OLE DB provider raises, with the numbers and texts that ADO reports for
// them (Err.Number as the HRESULT, Err.Source "Microsoft JET Database Engine").
#pragma once

#include <cstdint>
#include <string>

#include "platform/ComError.h"

namespace sim::jet::error {

constexpr const char* kSource = "Microsoft JET Database Engine";

constexpr int32_t kParameters = static_cast<int32_t>(0x80040E10);     // -2147217904
constexpr int32_t kSyntax = static_cast<int32_t>(0x80040E14);         // -2147217900
constexpr int32_t kNoTable = static_cast<int32_t>(0x80040E37);        // -2147217865
constexpr int32_t kTypeMismatch = static_cast<int32_t>(0x80040E07);   // -2147217913
constexpr int32_t kAggregate = static_cast<int32_t>(0x80040E21);      // -2147217887
constexpr int32_t kOverflow = static_cast<int32_t>(0x80040E57);       // -2147217833
constexpr int32_t kUnspecified = static_cast<int32_t>(0x80004005);    // -2147467259

// `jetNumber`: Jet's own number of the error, which the provider reports beside the HRESULT
// (ComError::ProviderError); 0 where no caller tells the error by it.
platform::ComError Make(int32_t number, const std::string& text, int32_t jetNumber = 0);

// "No value given for one or more required parameters." (an unknown name is a parameter)
platform::ComError UnknownName();
// "The Microsoft Jet database engine cannot find the input table or query '<name>'. ..."
platform::ComError UnknownTable(const std::string& name);
platform::ComError TypeMismatch();
// "Syntax error in <clause>." / "Syntax error (missing operator) in query expression '<e>'."
platform::ComError Syntax(const std::string& text);
platform::ComError MissingOperator(const std::string& expression);
platform::ComError UnknownInsertField(const std::string& name);
platform::ComError NotInAggregate(const std::string& expression);
platform::ComError UndefinedFunction(const std::string& name);
platform::ComError FieldTooSmall();
platform::ComError Overflow();
platform::ComError FileNotFound(const std::string& windowsPath);
// Jet's 3026 "Not enough space on disk." and 3027 "Cannot update.  Database or object is
// read-only.": a write refused to the whole file, whatever the row.
platform::ComError DiskFull();
platform::ComError ReadOnly();
// A refusal of the host (a Windows error code, sim::HostError) in Windows' words: "The media is
// write protected.", "Access is denied.", a file-size limit, a device error; a full disk as
// DiskFull.
platform::ComError HostRefusal(long win32Code);

}  // namespace sim::jet::error
