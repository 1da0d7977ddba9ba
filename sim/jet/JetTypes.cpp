#include "sim/jet/JetTypes.h"

#include <array>

#include "platform/Ado.h"
#include "sim/jet/JetText.h"

namespace sim::jet {

namespace ado = platform::ado;

bool IsTextType(JetType t) { return t == JetType::Text || t == JetType::Memo; }

bool IsNumericType(JetType t) {
  switch (t) {
    case JetType::Boolean: case JetType::Byte: case JetType::Integer: case JetType::Long:
    case JetType::Single: case JetType::Double: case JetType::Currency:
      return true;
    default:
      return false;
  }
}

bool IsIntegerType(JetType t) {
  return t == JetType::Boolean || t == JetType::Byte || t == JetType::Integer || t == JetType::Long;
}

int32_t AdoTypeOf(JetType t) {
  switch (t) {
    case JetType::Text: return ado::adVarWChar;
    case JetType::Memo: return ado::adLongVarWChar;
    case JetType::Boolean: return ado::adBoolean;
    case JetType::Byte: return ado::adUnsignedTinyInt;
    case JetType::Integer: return ado::adSmallInt;
    case JetType::Long: return ado::adInteger;
    case JetType::Single: return ado::adSingle;
    case JetType::Double: return ado::adDouble;
    case JetType::Currency: return ado::adCurrency;
    case JetType::DateTime: return ado::adDate;
    case JetType::Null: case JetType::Variant: return ado::adVarWChar;
  }
  return ado::adVarWChar;
}

namespace {

struct NamedType {
  const char* name;
  JetType type;
};
constexpr std::array<NamedType, 11> kCatalogNames{{
    {"TEXT", JetType::Text}, {"MEMO", JetType::Memo}, {"YESNO", JetType::Boolean},
    {"BYTE", JetType::Byte}, {"SHORT", JetType::Integer}, {"LONG", JetType::Long},
    {"SINGLE", JetType::Single}, {"DOUBLE", JetType::Double}, {"CURRENCY", JetType::Currency},
    {"DATETIME", JetType::DateTime}, {"VARIANT", JetType::Variant},
}};

// Jet's DDL names and synonyms (ANSI-92 mode, as the OLE DB provider reads them).
constexpr std::array<NamedType, 40> kDdlNames{{
    {"TEXT", JetType::Text}, {"VARCHAR", JetType::Text}, {"CHAR", JetType::Text},
    {"CHARACTER", JetType::Text}, {"NCHAR", JetType::Text}, {"NVARCHAR", JetType::Text},
    {"STRING", JetType::Text}, {"ALPHANUMERIC", JetType::Text},
    {"MEMO", JetType::Memo}, {"LONGTEXT", JetType::Memo}, {"LONGCHAR", JetType::Memo},
    {"NOTE", JetType::Memo}, {"NTEXT", JetType::Memo},
    {"YESNO", JetType::Boolean}, {"BIT", JetType::Boolean}, {"LOGICAL", JetType::Boolean},
    {"LOGICAL1", JetType::Boolean}, {"BOOLEAN", JetType::Boolean},
    {"BYTE", JetType::Byte}, {"TINYINT", JetType::Byte}, {"INTEGER1", JetType::Byte},
    {"SHORT", JetType::Integer}, {"SMALLINT", JetType::Integer}, {"INTEGER2", JetType::Integer},
    {"LONG", JetType::Long}, {"INTEGER", JetType::Long}, {"INT", JetType::Long},
    {"INTEGER4", JetType::Long},
    {"SINGLE", JetType::Single}, {"REAL", JetType::Single}, {"FLOAT4", JetType::Single},
    {"IEEESINGLE", JetType::Single},
    {"DOUBLE", JetType::Double}, {"FLOAT", JetType::Double}, {"FLOAT8", JetType::Double},
    {"NUMBER", JetType::Double},
    {"CURRENCY", JetType::Currency}, {"MONEY", JetType::Currency},
    {"DATETIME", JetType::DateTime}, {"DATE", JetType::DateTime},
}};

}  // namespace

const char* CatalogName(JetType t) {
  for (const auto& n : kCatalogNames)
    if (n.type == t) return n.name;
  return "VARIANT";
}

std::optional<JetType> FromCatalogName(std::string_view name) {
  for (const auto& n : kCatalogNames)
    if (text::Equal(name, n.name)) return n.type;
  return std::nullopt;
}

std::optional<DdlType> ParseDdlTypeName(std::string_view name, bool hasSize) {
  for (const char* counter : {"COUNTER", "AUTOINCREMENT", "IDENTITY"})
    if (text::Equal(name, counter)) return DdlType{JetType::Long, true};
  for (const char* dt : {"TIME", "TIMESTAMP"})
    if (text::Equal(name, dt)) return DdlType{JetType::DateTime, false};
  for (const auto& n : kDdlNames) {
    if (!text::Equal(name, n.name)) continue;
    if (n.type == JetType::Text && !hasSize && text::Equal(name, "TEXT"))
      return DdlType{JetType::Memo, false};
    return DdlType{n.type, false};
  }
  return std::nullopt;
}

const char* SqliteDeclaration(JetType t) {
  switch (t) {
    case JetType::Text: case JetType::Memo: return "TEXT COLLATE JETTEXT";
    case JetType::Boolean: case JetType::Byte: case JetType::Integer: case JetType::Long:
      return "INTEGER";
    case JetType::Currency: return "INT";  // ten-thousandths; never SQLite's rowid as a key
    case JetType::Single: case JetType::Double: case JetType::DateTime:
      return "REAL";
    default: return "";
  }
}

JetType FromSqliteDeclaration(std::string_view decl) {
  std::string d = text::Upper(decl);
  if (d.find("INT") != std::string::npos) return JetType::Long;
  if (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos ||
      d.find("CLOB") != std::string::npos)
    return JetType::Memo;
  if (d.find("REAL") != std::string::npos || d.find("FLOA") != std::string::npos ||
      d.find("DOUB") != std::string::npos)
    return JetType::Double;
  return JetType::Variant;
}

}  // namespace sim::jet
