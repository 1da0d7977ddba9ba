// Splits Jet SQL text into tokens. Literals are taken out into a list, so that statements
// that differ only in their literal values share one "shape" (the key of the plan cache).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim::jet {

struct Literal {
  enum class Kind : uint8_t { Text, Integer, Real, Date };
  Kind kind = Kind::Text;
  std::string text;  // Text: the value; Integer/Real/Date: as written
  int64_t integer = 0;
  double real = 0;   // Real, Date (an OLE date)
};

struct Token {
  enum class Kind : uint8_t { Name, Literal, Symbol, End };
  Kind kind = Kind::End;
  bool bracketed = false;  // [name] or `name`: never a keyword
  std::string_view text;   // Name: the name; Symbol: the operator (in the statement's text)
  int literal = -1;        // index into Lexed::literals
  uint32_t begin = 0, end = 0;  // byte offsets in the statement
};

struct Lexed {
  std::vector<Token> tokens;  // ends with an End token
  std::vector<Literal> literals;
  std::string shape;          // the tokens with each literal replaced by its kind
};

// Raises Jet's syntax errors for an unterminated text, name or date, or a bad date literal.
// The tokens' texts point into sql, which must outlive the result.
Lexed Lex(std::string_view sql);

// Reads the inside of a #...# date literal (US order m/d/y, or y-m-d, with an optional
// time); false when it is not a date.
bool ParseDateLiteral(std::string_view text, double& oleDate);

}  // namespace sim::jet
