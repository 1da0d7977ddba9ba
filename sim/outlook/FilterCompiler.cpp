#include "sim/outlook/FilterCompiler.h"

#include "platform/ComError.h"
#include "sim/outlook/OutlookError.h"
#include "sim/outlook/StoreSql.h"
#include "sim/windows/TextFold.h"

namespace sim::outlook {

using namespace platform::outlook;
using platform::Variant;
using filter::Literal;
using filter::Node;

namespace {


[[noreturn]] void CannotParse(std::string_view text, size_t position) {
  if (position > text.size()) position = text.size();
  Raise(olerr::Exception,
                           "Cannot parse condition. Error at \"" +
                               std::string(text.substr(position)) + "\".");
}

const char* SqlOp(filter::Op op) {
  switch (op) {
    case filter::Op::Eq: return "=";
    case filter::Op::Ne: return "<>";
    case filter::Op::Lt: return "<";
    case filter::Op::Le: return "<=";
    case filter::Op::Gt: return ">";
    case filter::Op::Ge: return ">=";
  }
  return "=";
}

// The literal as the value stored in the field's key column; nullopt when it does not convert.
std::optional<Variant> KeyValue(const Literal& lit, ValueKind kind) {
  try {
    switch (kind) {
      case ValueKind::Text:
        return Variant(FoldText(lit.text));
      case ValueKind::Number:
      case ValueKind::Integer:
        if (lit.kind == Literal::Kind::Number) return Variant(lit.number);
        if (lit.kind == Literal::Kind::Boolean) return Variant(lit.boolean ? -1.0 : 0.0);
        return Variant(Variant(lit.text).CDbl());
      case ValueKind::Bool: {
        if (lit.kind == Literal::Kind::Boolean) return Variant(int32_t{lit.boolean ? 1 : 0});
        if (lit.kind == Literal::Kind::Number) return Variant(int32_t{lit.number != 0 ? 1 : 0});
        std::string t = sim::FoldCase(lit.text);
        if (t == "true" || t == "yes" || t == "-1" || t == "1") return Variant(int32_t{1});
        if (t == "false" || t == "no" || t == "0") return Variant(int32_t{0});
        return std::nullopt;
      }
      case ValueKind::Date:
        if (lit.kind != Literal::Kind::Text) return std::nullopt;
        return Variant(Variant(lit.text).CDate());
    }
  } catch (const platform::ComError&) {
  }
  return std::nullopt;
}

class Compiler {
 public:
  Compiler(std::string_view text, const CompileContext& ctx) : text_(text), ctx_(ctx) {}

  // `drive`: the comparison may be the one the query reads its rows through. A user property
  // compared there reads its matches through the value index (IN); elsewhere each candidate
  // row is only probed for it (EXISTS), so that one list of matches drives an AND and the
  // other terms cost a lookup each, rather than a list each.
  void Emit(const Node& n, bool drive) {
    switch (n.kind) {
      case Node::Kind::And: {
        out_.sql += "(";
        bool driverGiven = !drive;
        for (size_t i = 0; i < n.children.size(); ++i) {
          if (i) out_.sql += " AND ";
          const Node& c = n.children[i];
          bool mayDrive = c.kind != Node::Kind::Not && !driverGiven && !IsStandardCompare(c);
          if (mayDrive) driverGiven = true;
          Emit(c, mayDrive);
        }
        out_.sql += ")";
        return;
      }
      case Node::Kind::Or: {
        out_.sql += "(";
        for (size_t i = 0; i < n.children.size(); ++i) {
          if (i) out_.sql += " OR ";
          Emit(n.children[i], drive);
        }
        out_.sql += ")";
        return;
      }
      case Node::Kind::Not:
        out_.sql += "(NOT ";
        Emit(n.children[0], false);
        out_.sql += ")";
        return;
      case Node::Kind::Compare:
        Compare(n, drive);
        return;
    }
  }

  SqlFragment Take() { return std::move(out_); }

 private:
  bool IsStandardCompare(const Node& n) const {
    if (n.kind != Node::Kind::Compare) return false;
    auto ref = ctx_.resolve(n.field);
    return ref && ref->standard;
  }

  void Compare(const Node& n, bool drive) {
    auto ref = ctx_.resolve(n.field);
    if (!ref)
      Raise(olerr::Exception, "The property \"" + n.field + "\" in the condition is not valid.");
    auto value = KeyValue(n.value, ref->kind);
    if (!value) CannotParse(text_, n.position);
    if (ref->standard) {
      out_.sql += "(" + KeyExpr(*ref, ctx_) + " " + SqlOp(n.op) + " ?)";
    } else if (drive) {
      // A user property compares only on the items that have it, as a MAPI restriction does.
      out_.sql += "(i.id IN (SELECT p.item_id FROM props p WHERE p.folder_id = " +
                  std::to_string(ctx_.folderId) + " AND p.pid = " + std::to_string(ref->pid) +
                  " AND p.value " + SqlOp(n.op) + " ?))";
    } else {
      out_.sql += "(EXISTS (SELECT 1 FROM props p WHERE p.item_id = i.id AND p.pid = " +
                  std::to_string(ref->pid) + " AND p.value " + SqlOp(n.op) + " ?))";
    }
    out_.params.push_back(std::move(*value));
  }

  std::string_view text_;
  const CompileContext& ctx_;
  SqlFragment out_;
};

}  // namespace

std::string KeyExpr(const FieldRef& ref, const CompileContext& ctx) {
  if (!ref.standard)
    return "(SELECT p.value FROM props p WHERE p.item_id = i.id AND p.pid = " +
           std::to_string(ref.pid) + ")";
  if (ref.field == Field::Start) return ctx.startExpr;
  if (ref.field == Field::End) return ctx.endExpr;
  return "i." + KeyColumn(Info(ref.field));
}

SqlFragment CompileFilter(std::string_view filterText, const CompileContext& ctx) {
  Node root;
  try {
    root = filter::Parse(filterText);
  } catch (const filter::SyntaxError& e) {
    CannotParse(filterText, e.Position());
  }
  Compiler c(filterText, ctx);
  c.Emit(root, true);
  return c.Take();
}

std::string SortKeyExpr(std::string_view property, const CompileContext& ctx, FieldRef* out) {
  std::string name(property);
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
    name = name.substr(1, name.size() - 2);
  auto ref = name.empty() ? std::nullopt : ctx.resolve(name);
  if (!ref)
    Raise(olerr::Exception, "The property \"" + name + "\" is unknown.");
  if (out) *out = *ref;
  return KeyExpr(*ref, ctx);
}

}  // namespace sim::outlook
