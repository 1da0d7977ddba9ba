#include "sim/jet/JetError.h"

#include "platform/Ado.h"
#include "platform/Windows.h"

namespace sim::jet::error {

platform::ComError Make(int32_t number, const std::string& text, int32_t jetNumber) {
  return platform::ComError(number, text, kSource, jetNumber);
}

platform::ComError UnknownName() {
  return Make(kParameters, "No value given for one or more required parameters.");
}

platform::ComError UnknownTable(const std::string& name) {
  return Make(kNoTable, "The Microsoft Jet database engine cannot find the input table or query '" +
                            name + "'.  Make sure it exists and that its name is spelled correctly.");
}

platform::ComError TypeMismatch() {
  return Make(kTypeMismatch, "Data type mismatch in criteria expression.");
}

platform::ComError Syntax(const std::string& text) { return Make(kSyntax, text); }

platform::ComError MissingOperator(const std::string& expression) {
  return Make(kSyntax, "Syntax error (missing operator) in query expression '" + expression + "'.");
}

platform::ComError UnknownInsertField(const std::string& name) {
  return Make(kSyntax, "The INSERT INTO statement contains the following unknown field name: '" +
                           name + "'.  Make sure you have typed the name correctly, and try the "
                           "operation again.");
}

platform::ComError NotInAggregate(const std::string& expression) {
  return Make(kAggregate, "You tried to execute a query that does not include the specified "
                          "expression '" + expression + "' as part of an aggregate function.");
}

platform::ComError UndefinedFunction(const std::string& name) {
  return Make(kSyntax, "Undefined function '" + name + "' in expression.");
}

platform::ComError FieldTooSmall() {
  return Make(kUnspecified, "The field is too small to accept the amount of data you attempted to "
                            "add.  Try inserting or pasting less data.");
}

platform::ComError Overflow() { return Make(kOverflow, "Overflow"); }

platform::ComError FileNotFound(const std::string& windowsPath) {
  return Make(kUnspecified, "Could not find file '" + windowsPath + "'.");
}

platform::ComError DiskFull() {
  return Make(kUnspecified, "Not enough space on disk.", platform::ado::jeterr::DiskFull);
}

platform::ComError ReadOnly() {
  return Make(kUnspecified, "Cannot update.  Database or object is read-only.", platform::ado::jeterr::ReadOnly);
}

platform::ComError HostRefusal(long win32Code) {
  if (win32Code == platform::win::ERROR_DISK_FULL) return DiskFull();
  // A file the host lets no one write is, to Jet, a database it may only read (3027), said in
  // Windows' words of the cause.
  const bool readOnly = win32Code == platform::win::ERROR_WRITE_PROTECT || win32Code == platform::win::ERROR_ACCESS_DENIED;
  return Make(kUnspecified, platform::win::FormatMessage(win32Code), readOnly ? platform::ado::jeterr::ReadOnly : 0);
}

}  // namespace sim::jet::error
