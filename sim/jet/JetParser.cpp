#include "sim/jet/JetParser.h"

#include <algorithm>
#include <array>

#include "sim/jet/JetError.h"
#include "sim/jet/JetText.h"

namespace sim::jet {

using namespace ast;

namespace {

// How deeply statements may nest, and how tall an expression may grow: Jet gives up on
// statements far simpler than what would exhaust the stack.
constexpr int kMaxNesting = 200;
constexpr int kMaxHeight = 500;

platform::ComError TooComplex() { return error::Syntax("Query is too complex."); }

constexpr std::array<std::string_view, 46> kReserved{
    "SELECT", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "AS", "AND", "OR",
    "NOT", "IS", "NULL", "LIKE", "IN", "BETWEEN", "INNER", "LEFT", "RIGHT", "OUTER",
    "JOIN", "ON", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "TRANSFORM", "PIVOT",
    "CREATE", "DROP", "DISTINCT", "DISTINCTROW", "TOP", "PERCENT", "ASC", "DESC",
    "TRUE", "FALSE", "MOD", "EXISTS", "UNION", "XOR", "YES", "NO"};

// Words that end an expression where an alias could otherwise stand.
bool Is(const Token& t, std::string_view word) {
  return t.kind == Token::Kind::Name && !t.bracketed && text::Equal(t.text, word);
}

class Parser {
 public:
  Parser(std::string_view sql, const Lexed& lexed) : sql_(sql), lx_(lexed), t_(lexed.tokens) {}

  ast::Statement ParseStatement() {
    const Token& first = Peek();
    ast::Statement st;
    if (Is(first, "SELECT")) {
      st = ParseSelect();
    } else if (Is(first, "TRANSFORM")) {
      st = ParseTransform();
    } else if (Is(first, "INSERT")) {
      st = ParseInsert();
    } else if (Is(first, "UPDATE")) {
      st = ParseUpdate();
    } else if (Is(first, "DELETE")) {
      st = ParseDelete();
    } else if (Is(first, "CREATE")) {
      st = ParseCreate();
    } else if (Is(first, "DROP")) {
      st = ParseDrop();
    } else {
      throw error::Syntax(
          "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or "
          "'UPDATE'.");
    }
    while (AcceptSymbol(";")) {
    }
    if (Peek().kind != Token::Kind::End)
      throw error::Syntax("Characters found after end of SQL statement.");
    return st;
  }

 private:
  // ---- tokens ----
  const Token& Peek(size_t k = 0) const {
    size_t i = pos_ + k;
    return i < t_.size() ? t_[i] : t_.back();
  }
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < t_.size() - 1) ++pos_;
    return t;
  }
  bool PeekWord(std::string_view w, size_t k = 0) const { return Is(Peek(k), w); }
  bool AcceptWord(std::string_view w) {
    if (!PeekWord(w)) return false;
    Next();
    return true;
  }
  bool PeekSymbol(std::string_view s, size_t k = 0) const {
    return Peek(k).kind == Token::Kind::Symbol && Peek(k).text == s;
  }
  bool AcceptSymbol(std::string_view s) {
    if (!PeekSymbol(s)) return false;
    Next();
    return true;
  }
  void ExpectWord(std::string_view w) {
    if (!AcceptWord(w)) Fail();
  }
  void ExpectSymbol(std::string_view s) {
    if (!AcceptSymbol(s)) Fail();
  }

  // The syntax error of the clause being read.
  [[noreturn]] void Fail() const { throw error::Syntax(clauseError_); }
  [[noreturn]] void FailExpression(uint32_t begin) const {
    uint32_t end = Peek().end;
    if (end <= begin) end = static_cast<uint32_t>(sql_.size());
    throw error::MissingOperator(std::string(sql_.substr(begin, end - begin)));
  }

  // A name: a bracketed name, or a word that Jet does not reserve.
  bool PeekName(size_t k = 0) const {
    const Token& t = Peek(k);
    return t.kind == Token::Kind::Name && (t.bracketed || !IsReservedWord(t.text));
  }
  std::string ExpectName() {
    if (!PeekName()) Fail();
    return std::string(Next().text);
  }

  // ---- expressions ----
  ExprPtr Make(ExprKind kind, uint32_t begin) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->begin = begin;
    return e;
  }
  void Close(Expr& e) { e.end = pos_ > 0 ? t_[pos_ - 1].end : 0; }

  // Counts one level of recursion while it lives.
  struct Nesting {
    explicit Nesting(int& depth) : depth_(depth) {
      if (++depth_ > kMaxNesting) throw TooComplex();
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& depth_;
  };

  ExprPtr Expression() {
    Nesting n(depth_);
    return Or();
  }

  ExprPtr Binary(ExprKind kind, std::string op, ExprPtr l, ExprPtr r) {
    int height = std::max(l->height, r->height) + 1;
    if (height > kMaxHeight) throw TooComplex();
    auto e = Make(kind, l->begin);
    e->height = height;
    e->op = std::move(op);
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    Close(*e);
    return e;
  }

  ExprPtr Or() {
    auto l = And();
    while (AcceptWord("OR")) l = Binary(ExprKind::Or, "OR", std::move(l), And());
    return l;
  }

  ExprPtr And() {
    auto l = NotExpr();
    while (AcceptWord("AND")) l = Binary(ExprKind::And, "AND", std::move(l), NotExpr());
    return l;
  }

  // A prefix operator (NOT, unary - and +) and its operand.
  ExprPtr Prefixed(ExprKind kind, ExprPtr (Parser::*operand)()) {
    Nesting n(depth_);
    const Token& t = Next();
    auto e = Make(kind, t.begin);
    e->op = t.text;
    e->args.push_back((this->*operand)());
    Close(*e);
    return e;
  }

  ExprPtr NotExpr() {
    if (PeekWord("NOT")) return Prefixed(ExprKind::Not, &Parser::NotExpr);
    return Comparison();
  }

  ExprPtr Comparison() {
    auto l = Concat();
    const Token& t = Peek();
    if (t.kind == Token::Kind::Symbol &&
        (t.text == "=" || t.text == "<>" || t.text == "<" || t.text == "<=" || t.text == ">" ||
         t.text == ">=")) {
      std::string op(Next().text);
      return Binary(ExprKind::Compare, op, std::move(l), Concat());
    }
    if (AcceptWord("IS")) {
      bool neg = AcceptWord("NOT");
      ExpectWordIn("NULL", l->begin);
      auto e = Make(ExprKind::IsNull, l->begin);
      e->flag = neg;
      e->args.push_back(std::move(l));
      Close(*e);
      return e;
    }
    bool neg = false;
    if (PeekWord("NOT") && (PeekWord("LIKE", 1) || PeekWord("IN", 1) || PeekWord("BETWEEN", 1))) {
      Next();
      neg = true;
    }
    if (AcceptWord("LIKE") || AcceptWord("ALIKE")) {
      auto e = Binary(ExprKind::Like, "LIKE", std::move(l), Concat());
      e->flag = neg;
      return e;
    }
    if (AcceptWord("BETWEEN")) {
      auto e = Make(ExprKind::Between, l->begin);
      e->flag = neg;
      e->args.push_back(std::move(l));
      e->args.push_back(Concat());
      ExpectWordIn("AND", e->begin);
      e->args.push_back(Concat());
      Close(*e);
      return e;
    }
    if (AcceptWord("IN")) {
      auto e = Make(ExprKind::In, l->begin);
      e->flag = neg;
      e->args.push_back(std::move(l));
      if (!AcceptSymbol("(")) FailExpression(e->begin);
      if (PeekWord("SELECT")) {
        e->sub = ParseSelect();
      } else {
        do {
          e->args.push_back(Expression());
        } while (AcceptSymbol(","));
      }
      if (!AcceptSymbol(")")) FailExpression(e->begin);
      Close(*e);
      return e;
    }
    if (neg) FailExpression(l->begin);
    return l;
  }

  void ExpectWordIn(std::string_view w, uint32_t begin) {
    if (!AcceptWord(w)) FailExpression(begin);
  }

  // The binary operators from the loosest to the tightest: & then + - then Mod then \ then * /.
  static constexpr int kBinaryLevels = 5;
  bool PeekBinary(int level) const {
    switch (level) {
      case 0: return PeekSymbol("&");
      case 1: return PeekSymbol("+") || PeekSymbol("-");
      case 2: return PeekWord("MOD");
      case 3: return PeekSymbol("\\");
      default: return PeekSymbol("*") || PeekSymbol("/");
    }
  }

  ExprPtr BinaryLevel(int level) {
    if (level == kBinaryLevels) return Unary();
    auto l = BinaryLevel(level + 1);
    while (PeekBinary(level)) {
      std::string op = level == 2 ? std::string("MOD") : std::string(Next().text);
      if (level == 2) Next();
      l = Binary(ExprKind::Binary, op, std::move(l), BinaryLevel(level + 1));
    }
    return l;
  }

  ExprPtr Concat() { return BinaryLevel(0); }

  ExprPtr Unary() {
    if (PeekSymbol("-") || PeekSymbol("+")) return Prefixed(ExprKind::Negate, &Parser::Unary);
    return Power();
  }

  ExprPtr Power() {
    auto l = Primary();
    while (AcceptSymbol("^")) {
      ExprPtr r;
      if (PeekSymbol("-") || PeekSymbol("+")) {
        r = Unary();
      } else {
        r = Primary();
      }
      l = Binary(ExprKind::Binary, "^", std::move(l), std::move(r));
    }
    return l;
  }

  ExprPtr Primary() {
    const Token& t = Peek();
    uint32_t b = t.begin;
    if (t.kind == Token::Kind::Literal) {
      auto e = Make(ExprKind::Literal, b);
      e->literal = Next().literal;
      Close(*e);
      return e;
    }
    if (t.kind == Token::Kind::Symbol && t.text == "(") {
      Next();
      if (PeekWord("SELECT")) {
        auto e = Make(ExprKind::Subquery, b);
        e->sub = ParseSelect();
        if (!AcceptSymbol(")")) FailExpression(b);
        Close(*e);
        return e;
      }
      auto inner = Expression();
      if (!AcceptSymbol(")")) FailExpression(b);
      inner->begin = b;
      Close(*inner);
      return inner;
    }
    if (t.kind != Token::Kind::Name) FailExpression(b);
    if (!t.bracketed) {
      if (Is(t, "TRUE") || Is(t, "YES") || Is(t, "FALSE") || Is(t, "NO")) {
        auto e = Make(ExprKind::Boolean, b);
        e->flag = Is(t, "TRUE") || Is(t, "YES");
        Next();
        Close(*e);
        return e;
      }
      if (Is(t, "NULL")) {
        Next();
        auto e = Make(ExprKind::Null, b);
        Close(*e);
        return e;
      }
      if (Is(t, "EXISTS")) {
        Next();
        auto e = Make(ExprKind::Exists, b);
        if (!AcceptSymbol("(") || !PeekWord("SELECT")) FailExpression(b);
        e->sub = ParseSelect();
        if (!AcceptSymbol(")")) FailExpression(b);
        Close(*e);
        return e;
      }
      if (PeekSymbol("(", 1)) return Call();
      if (IsReservedWord(t.text)) FailExpression(b);
    }
    // A column: name, table.name or table!name.
    auto e = Make(ExprKind::Column, b);
    e->name = Next().text;
    if ((PeekSymbol(".") || PeekSymbol("!")) && Peek(1).kind == Token::Kind::Name) {
      Next();
      e->table = std::move(e->name);
      e->name = Next().text;
    }
    Close(*e);
    return e;
  }

  ExprPtr Call() {
    const Token& name = Next();
    auto e = Make(ExprKind::Call, name.begin);
    e->op = name.text;
    ExpectSymbol("(");
    if (PeekSymbol("*")) {
      auto star = Make(ExprKind::Star, Next().begin);
      Close(*star);
      e->args.push_back(std::move(star));
    } else if (!PeekSymbol(")")) {
      if (PeekWord("DISTINCT")) FailExpression(e->begin);
      do {
        e->args.push_back(Expression());
      } while (AcceptSymbol(","));
    }
    if (!AcceptSymbol(")")) FailExpression(e->begin);
    Close(*e);
    return e;
  }

  // ---- SELECT ----
  std::unique_ptr<Select> ParseSelect() {
    Nesting n(depth_);
    auto s = std::make_unique<Select>();
    ExpectWord("SELECT");
    if (AcceptWord("DISTINCT") || AcceptWord("DISTINCTROW")) {
      s->distinct = true;
    } else {
      AcceptWord("ALL");
    }
    if (AcceptWord("TOP")) {
      if (Peek().kind != Token::Kind::Literal) throw error::Syntax("The SELECT statement includes a reserved word or an argument name that is misspelled or missing, or the punctuation is incorrect.");
      s->topLiteral = Next().literal;
      s->topPercent = AcceptWord("PERCENT");
    }
    SelectList(*s);
    if (AcceptWord("FROM")) {
      clauseError_ = "Syntax error in FROM clause.";
      s->from = FromList();
    }
    if (AcceptWord("WHERE")) s->where = Expression();
    if (AcceptWord("GROUP")) {
      clauseError_ = "Syntax error in GROUP BY clause.";
      ExpectWord("BY");
      do {
        s->groupBy.push_back(Expression());
      } while (AcceptSymbol(","));
    }
    if (AcceptWord("HAVING")) s->having = Expression();
    if (AcceptWord("ORDER")) {
      clauseError_ = "Syntax error in ORDER BY clause.";
      ExpectWord("BY");
      do {
        OrderItem o;
        o.expr = Expression();
        if (AcceptWord("DESC")) {
          o.desc = true;
        } else {
          AcceptWord("ASC");
        }
        s->orderBy.push_back(std::move(o));
      } while (AcceptSymbol(","));
    }
    if (PeekWord("UNION")) throw error::Syntax("Syntax error in query. Incomplete query clause.");
    return s;
  }

  void SelectList(Select& s) {
    do {
      SelectItem item;
      if (PeekSymbol("*")) {
        Next();
        item.star = true;
      } else if (Peek().kind == Token::Kind::Name && (PeekSymbol(".", 1) || PeekSymbol("!", 1)) &&
                 PeekSymbol("*", 2)) {
        item.star = true;
        item.starTable = Next().text;
        Next();
        Next();
      } else {
        uint32_t b = Peek().begin;
        item.expr = Expression();
        if (AcceptWord("AS")) {
          if (Peek().kind != Token::Kind::Name) FailExpression(b);
          item.alias = Next().text;
        } else if (PeekName()) {
          FailExpression(b);  // Jet takes an alias only after AS
        }
      }
      s.items.push_back(std::move(item));
    } while (AcceptSymbol(","));
  }

  std::vector<TableRefPtr> FromList() {
    std::vector<TableRefPtr> list;
    do {
      list.push_back(JoinedTable());
    } while (AcceptSymbol(","));
    return list;
  }

  TableRefPtr JoinedTable() {
    auto left = TablePrimary();
    while (true) {
      std::string kind;
      if (PeekWord("INNER")) {
        kind = "INNER";
      } else if (PeekWord("LEFT")) {
        kind = "LEFT";
      } else if (PeekWord("RIGHT")) {
        kind = "RIGHT";
      } else {
        break;
      }
      Next();
      if (kind != "INNER") AcceptWord("OUTER");
      if (!AcceptWord("JOIN")) throw error::Syntax("Syntax error in JOIN operation.");
      auto join = std::make_unique<TableRef>();
      join->kind = TableRef::Kind::Join;
      join->join = kind;
      join->left = std::move(left);
      join->right = TablePrimary();
      if (!AcceptWord("ON")) throw error::Syntax("Syntax error in JOIN operation.");
      join->on = Expression();
      left = std::move(join);
    }
    return left;
  }

  TableRefPtr TablePrimary() {
    Nesting n(depth_);
    if (AcceptSymbol("(")) {
      if (PeekWord("SELECT")) {
        auto ref = std::make_unique<TableRef>();
        ref->kind = TableRef::Kind::Derived;
        ref->sub = ParseSelect();
        ExpectSymbol(")");
        AcceptWord("AS");
        if (PeekName()) ref->alias = Next().text;
        return ref;
      }
      auto inner = JoinedTable();
      ExpectSymbol(")");
      return inner;
    }
    auto ref = std::make_unique<TableRef>();
    ref->name = ExpectName();
    if (AcceptWord("AS")) {
      ref->alias = ExpectName();
    } else if (PeekName()) {
      ref->alias = Next().text;
    }
    return ref;
  }

  // "(" expression, ... ")"
  std::vector<ExprPtr> ExpressionList() {
    std::vector<ExprPtr> list;
    ExpectSymbol("(");
    do {
      list.push_back(Expression());
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    return list;
  }

  // ---- TRANSFORM ----
  Transform ParseTransform() {
    clauseError_ = "Syntax error in TRANSFORM statement.";
    Next();
    Transform tr;
    tr.value = Expression();
    if (AcceptWord("AS")) {
      if (Peek().kind != Token::Kind::Name) Fail();
      Next();
    }
    if (!PeekWord("SELECT")) Fail();
    tr.select = ParseSelect();
    clauseError_ = "Syntax error in TRANSFORM statement.";
    if (!AcceptWord("PIVOT")) Fail();
    tr.pivot = Concat();  // IN after it lists the column headings
    if (AcceptWord("IN")) tr.pivotIn = ExpressionList();
    return tr;
  }

  // ---- INSERT ----
  Insert ParseInsert() {
    clauseError_ = "Syntax error in INSERT INTO statement.";
    Next();
    ExpectWord("INTO");
    Insert ins;
    ins.table = ExpectName();
    if (AcceptSymbol("(")) {
      do {
        std::string name = ExpectName();
        if (AcceptSymbol(".")) name = ExpectName();  // t.col
        ins.columns.push_back(std::move(name));
      } while (AcceptSymbol(","));
      ExpectSymbol(")");
    }
    if (PeekWord("SELECT")) {
      ins.select = ParseSelect();
    } else if (AcceptWord("VALUES")) {
      ins.values = ExpressionList();
    } else {
      Fail();
    }
    return ins;
  }

  // ---- UPDATE ----
  Update ParseUpdate() {
    clauseError_ = "Syntax error in UPDATE statement.";
    Next();
    Update up;
    up.target = JoinedTable();
    ExpectWord("SET");
    do {
      uint32_t b = Peek().begin;
      auto col = Primary();
      if (col->kind != ExprKind::Column) FailExpression(b);
      ExpectSymbol("=");
      up.sets.emplace_back(std::move(col), Expression());
    } while (AcceptSymbol(","));
    if (AcceptWord("WHERE")) up.where = Expression();
    return up;
  }

  // ---- DELETE ----
  Delete ParseDelete() {
    clauseError_ = "Syntax error in FROM clause.";
    Next();
    Delete del;
    if (!PeekWord("FROM")) {
      do {
        if (AcceptSymbol("*")) continue;
        std::string first = ExpectName();
        if (AcceptSymbol(".") || AcceptSymbol("!")) {
          if (AcceptSymbol("*")) {
            del.starTables.push_back(first);
          } else {
            ExpectName();  // a field: names a criteria column, deletes nothing by itself
          }
        }
      } while (AcceptSymbol(","));
    }
    ExpectWord("FROM");
    del.from = FromList();
    if (AcceptWord("WHERE")) del.where = Expression();
    return del;
  }

  // ---- DDL ----
  ast::Statement ParseCreate() {
    Next();
    bool unique = AcceptWord("UNIQUE");
    if (AcceptWord("INDEX")) return ParseCreateIndex(unique);
    if (unique || !AcceptWord("TABLE"))
      throw error::Syntax("Syntax error in CREATE TABLE statement.");
    clauseError_ = "Syntax error in CREATE TABLE statement.";
    CreateTable ct;
    ct.name = ExpectName();
    ExpectSymbol("(");
    do {
      if (PeekWord("CONSTRAINT") || PeekWord("PRIMARY") || PeekWord("UNIQUE")) {
        TableConstraint(ct);
      } else {
        ct.columns.push_back(ColumnDefinition());
      }
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    return ct;
  }

  std::vector<std::string> NameList() {
    std::vector<std::string> names;
    ExpectSymbol("(");
    do {
      names.push_back(ExpectName());
      if (!AcceptWord("ASC")) AcceptWord("DESC");
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    return names;
  }

  void TableConstraint(CreateTable& ct) {
    if (AcceptWord("CONSTRAINT")) ExpectName();
    if (AcceptWord("PRIMARY")) {
      ExpectWord("KEY");
      if (!ct.primaryKey.empty()) throw error::Syntax("Multiple primary keys defined.");
      ct.primaryKey = NameList();
    } else if (AcceptWord("UNIQUE")) {
      ct.uniques.push_back(NameList());
    } else {
      throw error::Syntax("Syntax error in CONSTRAINT clause.");
    }
  }

  ColumnDef ColumnDefinition() {
    ColumnDef c;
    c.name = ExpectName();
    if (Peek().kind != Token::Kind::Name) throw error::Syntax("Syntax error in field definition.");
    c.typeName = Next().text;
    if (text::Equal(c.typeName, "DOUBLE")) AcceptWord("PRECISION");
    if (text::Equal(c.typeName, "CHARACTER") || text::Equal(c.typeName, "CHAR")) AcceptWord("VARYING");
    if (AcceptSymbol("(")) {
      const Token& n = Next();
      if (n.kind != Token::Kind::Literal || lx_.literals[n.literal].kind != Literal::Kind::Integer)
        throw error::Syntax("Syntax error in field definition.");
      c.size = static_cast<int>(lx_.literals[n.literal].integer);
      if (AcceptSymbol(",")) Next();  // a scale: ignored
      if (!AcceptSymbol(")")) throw error::Syntax("Syntax error in field definition.");
    }
    while (true) {
      if (AcceptWord("NOT")) {
        if (!AcceptWord("NULL")) throw error::Syntax("Syntax error in field definition.");
        c.notNull = true;
      } else if (AcceptWord("NULL")) {
      } else if (AcceptWord("DEFAULT")) {
        c.defaultValue = Unary();
      } else if (AcceptWord("CONSTRAINT")) {
        ExpectName();
      } else if (AcceptWord("PRIMARY")) {
        if (!AcceptWord("KEY")) throw error::Syntax("Syntax error in CONSTRAINT clause.");
        c.primaryKey = true;
      } else if (AcceptWord("UNIQUE")) {
        c.unique = true;
      } else if (PeekWord("WITH") && (PeekWord("COMPRESSION", 1) || PeekWord("COMP", 1))) {
        Next();
        Next();
      } else {
        break;
      }
    }
    return c;
  }

  ast::Statement ParseCreateIndex(bool unique) {
    clauseError_ = "Syntax error in CREATE INDEX statement.";
    CreateIndex ci;
    ci.unique = unique;
    ci.name = ExpectName();
    ExpectWord("ON");
    ci.table = ExpectName();
    ExpectSymbol("(");
    do {
      std::string col = ExpectName();
      bool desc = AcceptWord("DESC");
      if (!desc) AcceptWord("ASC");
      ci.columns.emplace_back(std::move(col), desc);
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
    while (AcceptWord("WITH")) {
      if (AcceptWord("PRIMARY")) {
        ci.primary = true;
      } else if (AcceptWord("DISALLOW") || AcceptWord("IGNORE")) {
        ExpectWord("NULL");
      } else {
        Fail();
      }
    }
    return ci;
  }

  ast::Statement ParseDrop() {
    Next();
    if (AcceptWord("TABLE")) {
      clauseError_ = "Syntax error in DROP TABLE or DROP INDEX.";
      DropTable dt;
      dt.name = ExpectName();
      return dt;
    }
    if (AcceptWord("INDEX")) {
      clauseError_ = "Syntax error in DROP TABLE or DROP INDEX.";
      DropIndex di;
      di.name = ExpectName();
      ExpectWord("ON");
      di.table = ExpectName();
      return di;
    }
    throw error::Syntax("Syntax error in DROP TABLE or DROP INDEX.");
  }

 private:
  std::string_view sql_;
  const Lexed& lx_;
  const std::vector<Token>& t_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::string clauseError_ = "Syntax error in query expression.";
};

}  // namespace

bool IsReservedWord(std::string_view word) {
  for (auto r : kReserved)
    if (text::Equal(word, r)) return true;
  return false;
}

ast::Statement Parse(std::string_view sql, const Lexed& lexed) {
  return Parser(sql, lexed).ParseStatement();
}

}  // namespace sim::jet
