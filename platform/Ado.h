// ADO (ActiveX Data Objects), as the system uses it against the Jet provider and as the
// MAPI-table component returns its results: connections, static client-side recordsets and
// their fields. Objects are created by ProgID ("ADODB.Connection", "ADODB.Recordset") through
// platform::CreateObject, or returned by other components (the MAPI table's ExecSQL).
//
// Naming: members keep ADO's names, except that EOF and BOF are spelt Eof() and Bof(), since
// the C library defines EOF as a macro.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ComError.h"
#include "platform/Variant.h"

namespace platform::ado {

// CursorLocationEnum
constexpr int32_t adUseServer = 2;
constexpr int32_t adUseClient = 3;

// CursorTypeEnum
constexpr int32_t adOpenUnspecified = -1;
constexpr int32_t adOpenForwardOnly = 0;
constexpr int32_t adOpenKeyset = 1;
constexpr int32_t adOpenDynamic = 2;
constexpr int32_t adOpenStatic = 3;

// LockTypeEnum
constexpr int32_t adLockUnspecified = -1;
constexpr int32_t adLockReadOnly = 1;
constexpr int32_t adLockPessimistic = 2;
constexpr int32_t adLockOptimistic = 3;
constexpr int32_t adLockBatchOptimistic = 4;

// CommandTypeEnum (the options of Open and Execute)
constexpr int32_t adOptionUnspecified = -1;
constexpr int32_t adCmdText = 1;
constexpr int32_t adCmdTable = 2;
constexpr int32_t adCmdUnknown = 8;

// ObjectStateEnum
constexpr int32_t adStateClosed = 0;
constexpr int32_t adStateOpen = 1;

// DataTypeEnum: what Field::Type() answers.
constexpr int32_t adEmpty = 0;
constexpr int32_t adSmallInt = 2;          // Jet SHORT / INTEGER (16-bit)
constexpr int32_t adInteger = 3;           // Jet LONG, COUNTER; also Count(...)
constexpr int32_t adSingle = 4;
constexpr int32_t adDouble = 5;            // Jet DOUBLE; also Avg and sums of numbers
constexpr int32_t adCurrency = 6;          // Jet CURRENCY
constexpr int32_t adDate = 7;              // Jet DATETIME
constexpr int32_t adBSTR = 8;
constexpr int32_t adBoolean = 11;          // Jet YESNO / BIT
constexpr int32_t adVariant = 12;
constexpr int32_t adTinyInt = 16;
constexpr int32_t adUnsignedTinyInt = 17;  // Jet BYTE
constexpr int32_t adBigInt = 20;
constexpr int32_t adWChar = 130;
constexpr int32_t adVarWChar = 202;        // Jet TEXT(n)
constexpr int32_t adLongVarWChar = 203;    // Jet MEMO

// Error numbers ADO itself raises (HRESULTs as VB's Err.Number shows them).
namespace errors {
// "Item cannot be found in the collection corresponding to the requested name or ordinal."
constexpr int32_t ItemNotFound = static_cast<int32_t>(0x800A0CC1);
// "Either BOF or EOF is True, or the current record has been deleted. Requested operation
// requires a current record."
constexpr int32_t NoCurrentRecord = static_cast<int32_t>(0x800A0BCD);
// "Operation is not allowed when the object is closed."
constexpr int32_t ObjectClosed = static_cast<int32_t>(0x800A0E78);
// "Operation is not allowed when the object is open."
constexpr int32_t ObjectOpen = static_cast<int32_t>(0x800A0E79);
// "The connection cannot be used to perform this operation. It is either closed or invalid
// in this context."
constexpr int32_t ConnectionInvalid = static_cast<int32_t>(0x800A0E7D);
// "Provider cannot be found. It may not be properly installed."
constexpr int32_t ProviderNotFound = static_cast<int32_t>(0x800A0E7A);
// DB_E_DATAOVERFLOW, "Overflow": the provider's result left the range of its type (Jet's
// arithmetic and aggregates beyond a Double).
constexpr int32_t DataOverflow = static_cast<int32_t>(0x80040E57);
}  // namespace errors

// Jet's own numbers of the errors its provider raises, as ComError::ProviderError gives them
// (Number() is the provider's HRESULT, E_FAIL for most of them).
namespace jeterr {
constexpr int32_t DiskFull = 3026;  // "Not enough space on disk."
constexpr int32_t ReadOnly = 3027;  // "Cannot update.  Database or object is read-only."
}  // namespace jeterr

class Connection;

// One column of the current record.
class Field : public IDispatch {
 public:
  virtual std::string Name() const = 0;
  // The value in the current record: Null for a database Null. Raises NoCurrentRecord at
  // BOF/EOF.
  virtual Variant Value() const = 0;
  // DataTypeEnum of the column (adVarWChar, adBoolean, adInteger, adDouble, adDate, ...).
  virtual int32_t Type() const = 0;
};

class Fields : public IDispatch {
 public:
  virtual int32_t Count() const = 0;
  // By 0-based ordinal, or by name with case ignored; raises ItemNotFound otherwise.
  virtual std::shared_ptr<Field> Item(int32_t index) const = 0;
  virtual std::shared_ptr<Field> Item(const std::string& name) const = 0;
};

// A recordset. The system opens static client-side recordsets: RecordCount is known, the
// rows are a snapshot taken when the recordset opened.
class Recordset : public IDispatch {
 public:
  // Runs the command text on the connection (a Connection object held in the Variant, or a
  // connection string). A statement that returns no rows leaves the recordset closed.
  virtual void Open(const Variant& source, const Variant& activeConnection,
                    int32_t cursorType = adOpenForwardOnly, int32_t lockType = adLockReadOnly,
                    int32_t options = adOptionUnspecified) = 0;
  virtual void Close() = 0;
  virtual int32_t State() const = 0;

  virtual int32_t CursorLocation() const = 0;
  virtual void SetCursorLocation(int32_t location) = 0;

  virtual bool Eof() const = 0;
  virtual bool Bof() const = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveNext() = 0;
  virtual void MovePrevious() = 0;
  virtual void MoveLast() = 0;
  // Number of records (-1 when the cursor cannot tell; static cursors always can).
  virtual int32_t RecordCount() const = 0;
  virtual std::shared_ptr<platform::ado::Fields> Fields() const = 0;
};

class Connection : public IDispatch {
 public:
  virtual std::string ConnectionString() const = 0;
  virtual void SetConnectionString(const std::string& text) = 0;
  virtual int32_t CursorLocation() const = 0;
  virtual void SetCursorLocation(int32_t location) = 0;

  // Opens the data source (the given string, or the ConnectionString set before when empty).
  virtual void Open(const std::string& connectionString = {}, const std::string& userId = {},
                    const std::string& password = {}, int32_t options = adOptionUnspecified) = 0;
  virtual void Close() = 0;
  virtual int32_t State() const = 0;

  // Runs a statement. A row-returning statement gives an open static, read-only recordset;
  // any other gives a closed one. recordsAffected, when given, receives the number of rows
  // an action statement changed (-1 for a row-returning statement).
  virtual std::shared_ptr<Recordset> Execute(const std::string& commandText,
                                             int32_t* recordsAffected = nullptr,
                                             int32_t options = adOptionUnspecified) = 0;

  // Transactions; BeginTrans returns the nesting level (1).
  virtual int32_t BeginTrans() = 0;
  virtual void CommitTrans() = 0;
  virtual void RollbackTrans() = 0;
};

using ConnectionPtr = std::shared_ptr<Connection>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using FieldsPtr = std::shared_ptr<Fields>;
using FieldPtr = std::shared_ptr<Field>;

}  // namespace platform::ado
