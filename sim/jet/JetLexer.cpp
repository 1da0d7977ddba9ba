#include "sim/jet/JetLexer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/Regional.h"
#include "platform/VbParse.h"
#include "sim/jet/JetError.h"

namespace sim::jet {

namespace {

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsNamePart(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

char ShapeMark(Literal::Kind k) {
  switch (k) {
    case Literal::Kind::Text: return 's';
    case Literal::Kind::Integer: return 'i';
    case Literal::Kind::Real: return 'r';
    case Literal::Kind::Date: return 'd';
  }
  return '?';
}

class Lexer {
 public:
  explicit Lexer(std::string_view sql) : s_(sql) {
    out_.shape.reserve(sql.size());
    out_.tokens.reserve(sql.size() / 8 + 4);
  }

  Lexed Run() {
    while (true) {
      while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
      if (i_ >= s_.size()) break;
      const char c = s_[i_];
      if (c == '\'' || c == '"') {
        QuotedText(c);
      } else if (c == '[') {
        Delimited(']');
      } else if (c == '`') {
        Delimited('`');
      } else if (c == '#') {
        DateLiteral();
      } else if (IsDigit(c) || (c == '.' && i_ + 1 < s_.size() && IsDigit(s_[i_ + 1]))) {
        Number();
      } else if (IsNameStart(c)) {
        size_t b = i_;
        while (i_ < s_.size() && IsNamePart(s_[i_])) ++i_;
        Push(Token::Kind::Name, s_.substr(b, i_ - b), b, false);
      } else {
        Symbol();
      }
    }
    Token end;
    end.kind = Token::Kind::End;
    end.begin = end.end = static_cast<uint32_t>(s_.size());
    out_.tokens.push_back(end);
    return std::move(out_);
  }

 private:
  void Push(Token::Kind kind, std::string_view text, size_t begin, bool bracketed) {
    Token t;
    t.kind = kind;
    t.begin = static_cast<uint32_t>(begin);
    t.end = static_cast<uint32_t>(i_);
    t.bracketed = bracketed;
    if (kind == Token::Kind::Name) {
      out_.shape += bracketed ? '[' : 'n';
      out_.shape += text;
    } else {
      out_.shape += text;
    }
    out_.shape += '\x1f';
    t.text = text;
    out_.tokens.push_back(t);
  }

  void PushLiteral(Literal lit, size_t begin) {
    Token t;
    t.kind = Token::Kind::Literal;
    t.begin = static_cast<uint32_t>(begin);
    t.end = static_cast<uint32_t>(i_);
    t.literal = static_cast<int>(out_.literals.size());
    out_.shape += '\x01';
    out_.shape += ShapeMark(lit.kind);
    out_.shape += '\x1f';
    out_.literals.push_back(std::move(lit));
    out_.tokens.push_back(std::move(t));
  }

  // '...' or "...": a text; the quote doubled inside stands for itself.
  void QuotedText(char q) {
    size_t b = i_++;
    Literal lit;
    while (true) {
      const size_t e = s_.find(q, i_);
      if (e == std::string_view::npos)
        throw error::Syntax("Syntax error in string in query expression '" +
                            std::string(s_.substr(b)) + "'.");
      lit.text.append(s_.substr(i_, e - i_));
      i_ = e + 1;
      if (i_ < s_.size() && s_[i_] == q) {  // a doubled quote stands for itself
        lit.text += q;
        ++i_;
        continue;
      }
      break;
    }
    PushLiteral(std::move(lit), b);
  }

  void Delimited(char close) {
    size_t b = i_++;
    size_t e = s_.find(close, i_);
    if (e == std::string_view::npos)
      throw error::Syntax("Invalid bracketing of name '" + std::string(s_.substr(b)) + "'.");
    const std::string_view name = s_.substr(i_, e - i_);
    i_ = e + 1;
    if (name.empty()) throw error::Syntax("Zero-length name in query expression.");
    Push(Token::Kind::Name, name, b, true);
  }

  void DateLiteral() {
    size_t b = i_++;
    size_t e = s_.find('#', i_);
    if (e == std::string_view::npos)
      throw error::Syntax("Syntax error in date in query expression '" +
                          std::string(s_.substr(b)) + "'.");
    Literal lit;
    lit.kind = Literal::Kind::Date;
    lit.text = std::string(s_.substr(i_, e - i_));
    i_ = e + 1;
    if (!ParseDateLiteral(lit.text, lit.real))
      throw error::Syntax("Syntax error in date in query expression '#" + lit.text + "#'.");
    PushLiteral(std::move(lit), b);
  }

  void Number() {
    size_t b = i_;
    bool real = false;
    while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      real = true;
      ++i_;
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      size_t k = i_ + 1;
      if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
      if (k < s_.size() && IsDigit(s_[k])) {
        real = true;
        i_ = k;
        while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
      }
    }
    Literal lit;
    lit.text = std::string(s_.substr(b, i_ - b));
    if (!real) {
      errno = 0;
      long long v = std::strtoll(lit.text.c_str(), nullptr, 10);
      if (errno == ERANGE || v > INT32_MAX) {
        real = true;
      } else {
        lit.kind = Literal::Kind::Integer;
        lit.integer = v;
      }
    }
    if (real) {
      lit.kind = Literal::Kind::Real;
      lit.real = std::strtod(lit.text.c_str(), nullptr);
      if (!std::isfinite(lit.real)) throw error::Overflow();  // beyond a Double, as 1E+309
    }
    PushLiteral(std::move(lit), b);
  }

  void Symbol() {
    size_t b = i_;
    const char c = s_[i_];
    const char n = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
    const size_t length = (c == '<' && (n == '>' || n == '=')) || (c == '>' && n == '=') ? 2 : 1;
    static constexpr std::string_view kSingles = "=<>+-*/\\^&(),.;!";
    if (length == 1 && kSingles.find(c) == std::string_view::npos) {
      throw error::Syntax("Invalid character in query expression '" +
                          std::string(s_.substr(b, 20)) + "'.");
    }
    i_ += length;
    Push(Token::Kind::Symbol, s_.substr(b, length), b, false);
  }

  std::string_view s_;
  size_t i_ = 0;
  Lexed out_;
};

}  // namespace

Lexed Lex(std::string_view sql) { return Lexer(sql).Run(); }

bool ParseDateLiteral(std::string_view text, double& oleDate) {
  // Date literals are read in US order whatever the regional settings.
  static const platform::RegionalSettings kUnitedStates{};
  if (text.find_first_not_of(" \t") == std::string_view::npos) return false;
  auto d = platform::vb::ParseDate(text, kUnitedStates);
  if (!d) return false;
  oleDate = *d;
  return true;
}

}  // namespace sim::jet
