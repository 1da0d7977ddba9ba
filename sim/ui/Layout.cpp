#include "sim/ui/Layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "platform/OleDate.h"

namespace sim::ui {

namespace {

using platform::ui::ControlKind;

// How an attribute's text is checked.
enum class AttrType { Text, Int, Double, Bool, Date, Enum };

struct AttrSpec {
  const char* name;
  AttrType type;
  const char* values = nullptr;  // for Enum: "a|b|c" (also accepted: their positions 0, 1, ...)
};

// Attributes of every control that only change its looks; kept as written.
const AttrSpec kCosmetic[] = {
    {"fontName", AttrType::Text},    {"fontSize", AttrType::Double},   {"fontItalic", AttrType::Bool},
    {"fontUnderline", AttrType::Bool}, {"foreColor", AttrType::Text},  {"backColor", AttrType::Text},
    {"backStyle", AttrType::Enum, "transparent|opaque"},
    {"borderStyle", AttrType::Text}, {"appearance", AttrType::Enum, "flat|3d"},
    {"alignment", AttrType::Enum, "left|right|center"},
    {"autoSize", AttrType::Bool},    {"wordWrap", AttrType::Bool},     {"mousePointer", AttrType::Text},
    {"note", AttrType::Text},
};

struct KindSpec {
  ControlKind kind;
  const char* element;
  const char* captionAttribute;  // "caption", "text" or nullptr
  std::vector<AttrSpec> attributes;
  const char* itemElement;  // child elements that are rows/tabs/columns, or nullptr
  bool container;
};

const std::vector<KindSpec>& Kinds() {
  static const std::vector<KindSpec> kinds = {
      {ControlKind::Label, "label", "caption", {}, nullptr, false},
      {ControlKind::TextBox, "textbox", "text",
       {{"locked", AttrType::Bool}, {"multiLine", AttrType::Bool}, {"scrollBars", AttrType::Text},
        {"passwordChar", AttrType::Text}, {"maxLength", AttrType::Int}},
       nullptr, false},
      {ControlKind::ComboBox, "combobox", "text",
       {{"style", AttrType::Enum, "dropdown|simple|dropdownList"}, {"sorted", AttrType::Bool},
        {"locked", AttrType::Bool}, {"columnCount", AttrType::Int}, {"textColumn", AttrType::Int},
        {"boundColumn", AttrType::Int}, {"columnWidths", AttrType::Text}},
       "item", false},
      {ControlKind::ListBox, "listbox", nullptr,
       {{"style", AttrType::Enum, "standard|checkbox"}, {"sorted", AttrType::Bool},
        {"multiSelect", AttrType::Enum, "none|simple|extended"}, {"columnCount", AttrType::Int},
        {"textColumn", AttrType::Int}, {"boundColumn", AttrType::Int}, {"columnWidths", AttrType::Text}},
       "item", false},
      {ControlKind::CheckBox, "checkbox", "caption",
       {{"value", AttrType::Enum, "unchecked|checked|grayed"}}, nullptr, false},
      {ControlKind::OptionButton, "optionbutton", "caption", {{"value", AttrType::Bool}}, nullptr, false},
      {ControlKind::CommandButton, "commandbutton", "caption",
       {{"default", AttrType::Bool}, {"cancel", AttrType::Bool},
        {"style", AttrType::Enum, "standard|graphical"}, {"picture", AttrType::Text},
        {"downPicture", AttrType::Text}, {"disabledPicture", AttrType::Text}},
       nullptr, false},
      {ControlKind::Frame, "frame", "caption", {}, nullptr, true},
      {ControlKind::PictureBox, "picturebox", nullptr,
       {{"picture", AttrType::Text}, {"autoRedraw", AttrType::Bool}}, nullptr, true},
      {ControlKind::Image, "image", nullptr, {{"picture", AttrType::Text}, {"stretch", AttrType::Bool}},
       nullptr, false},
      {ControlKind::Line, "line", nullptr,
       {{"x1", AttrType::Int}, {"y1", AttrType::Int}, {"x2", AttrType::Int}, {"y2", AttrType::Int},
        {"borderWidth", AttrType::Int}, {"borderColor", AttrType::Text}},
       nullptr, false},
      {ControlKind::Shape, "shape", nullptr,
       {{"shape", AttrType::Text}, {"fillColor", AttrType::Text}, {"fillStyle", AttrType::Text},
        {"borderColor", AttrType::Text}},
       nullptr, false},
      {ControlKind::TabStrip, "tabstrip", nullptr, {{"multiRow", AttrType::Bool}}, "tab", false},
      {ControlKind::ListView, "listview", nullptr,
       {{"view", AttrType::Enum, "icon|smallIcon|list|report"}, {"fullRowSelect", AttrType::Bool},
        {"hideSelection", AttrType::Bool}, {"labelEdit", AttrType::Enum, "automatic|manual"},
        {"gridLines", AttrType::Bool}, {"sorted", AttrType::Bool}, {"hideColumnHeaders", AttrType::Bool}},
       "column", false},
      {ControlKind::ProgressBar, "progressbar", nullptr,
       {{"min", AttrType::Double}, {"max", AttrType::Double}, {"value", AttrType::Double},
        {"scrolling", AttrType::Enum, "standard|smooth"}},
       nullptr, false},
      {ControlKind::DTPicker, "dtpicker", nullptr,
       {{"value", AttrType::Date}, {"minDate", AttrType::Date}, {"maxDate", AttrType::Date},
        {"format", AttrType::Enum, "longDate|shortDate|time|custom"}, {"customFormat", AttrType::Text},
        {"checkBox", AttrType::Bool}},
       nullptr, false},
  };
  return kinds;
}

const KindSpec* FindKind(std::string_view element) {
  for (auto& k : Kinds())
    if (element == k.element) return &k;
  return nullptr;
}

const KindSpec& SpecOf(ControlKind kind) {
  for (auto& k : Kinds())
    if (k.kind == kind) return k;
  throw std::logic_error("unknown control kind");
}

// Positions of a document's nodes as "source:line".
class Where {
 public:
  Where(std::string source, std::string_view xml) : source_(std::move(source)), xml_(xml) {}
  std::string operator()(const pugi::xml_node& node) const {
    const auto offset = static_cast<size_t>(std::max<ptrdiff_t>(node.offset_debug(), 0));
    const auto end = std::min(offset, xml_.size());
    const auto line = 1 + std::count(xml_.begin(), xml_.begin() + static_cast<ptrdiff_t>(end), '\n');
    return source_ + ":" + std::to_string(line);
  }
  [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& message) const {
    throw std::invalid_argument((*this)(node) + ": " + message);
  }

 private:
  std::string source_;
  std::string_view xml_;
};

std::optional<int64_t> ParseInt(std::string_view text) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

std::optional<double> ParseDouble(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

std::optional<bool> ParseBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

// "yyyy-mm-dd" as an OLE date.
std::optional<double> ParseDate(std::string_view text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  const std::string s(text);
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > platform::ole::DaysInMonth(y, m)) return std::nullopt;
  return platform::ole::DateSerial(y, m, d);
}

int32_t IntOf(const Where& where, const pugi::xml_node& node, const pugi::xml_attribute& a) {
  auto v = ParseInt(a.value());
  if (!v || *v < INT32_MIN || *v > INT32_MAX)
    where.Fail(node, std::string("attribute ") + a.name() + " wants a whole number, not \"" + a.value() + "\"");
  return static_cast<int32_t>(*v);
}

bool BoolOf(const Where& where, const pugi::xml_node& node, const pugi::xml_attribute& a) {
  auto v = ParseBool(a.value());
  if (!v) where.Fail(node, std::string("attribute ") + a.name() + " wants true or false, not \"" + a.value() + "\"");
  return *v;
}

// Checks an attribute's text against its type; returns the value to keep (an enumeration's
// position as a number, anything else as written).
std::string CheckValue(const Where& where, const pugi::xml_node& node, const pugi::xml_attribute& a,
                       const AttrSpec& spec) {
  const std::string_view v = a.value();
  bool ok = true;
  std::string wanted;
  std::string kept(v);
  switch (spec.type) {
    case AttrType::Text:
      break;
    case AttrType::Int:
      ok = ParseInt(v).has_value();
      wanted = "a whole number";
      break;
    case AttrType::Double:
      ok = ParseDouble(v).has_value();
      wanted = "a number";
      break;
    case AttrType::Bool:
      ok = ParseBool(v).has_value();
      wanted = "true or false";
      break;
    case AttrType::Date:
      ok = ParseDate(v).has_value();
      wanted = "a date as yyyy-mm-dd";
      break;
    case AttrType::Enum: {
      ok = false;
      std::string_view values = spec.values;
      int position = 0;
      while (!values.empty()) {
        auto bar = values.find('|');
        auto one = values.substr(0, bar);
        if (v == one || v == std::to_string(position)) {
          ok = true;
          kept = std::to_string(position);
        }
        values = bar == std::string_view::npos ? std::string_view{} : values.substr(bar + 1);
        ++position;
      }
      wanted = std::string("one of ") + spec.values;
      break;
    }
  }
  if (!ok)
    where.Fail(node, std::string("attribute ") + a.name() + " wants " + wanted + ", not \"" + a.value() + "\"");
  return kept;
}

const AttrSpec* FindAttr(const std::vector<AttrSpec>& list, std::string_view name) {
  for (auto& a : list)
    if (name == a.name) return &a;
  return nullptr;
}

const AttrSpec* FindCosmetic(std::string_view name) {
  for (auto& a : kCosmetic)
    if (name == a.name) return &a;
  return nullptr;
}

LayoutItem ParseItem(const Where& where, const pugi::xml_node& node, const KindSpec& kind) {
  LayoutItem item;
  const std::string element = node.name();
  if (element == "item") {
    item.text = node.child_value();
    for (auto a : node.attributes()) {
      const std::string n = a.name();
      if (n == "checked")
        BoolOf(where, node, a);
      else if (n == "data")
        IntOf(where, node, a);
      else
        where.Fail(node, "unknown attribute " + n + " of <item> (checked, data)");
      item.attributes[n] = a.value();
    }
    if (item.attributes.count("checked") && kind.kind != ControlKind::ListBox)
      where.Fail(node, "only list boxes have checked rows");
  } else {  // tab, column
    for (auto a : node.attributes()) {
      const std::string n = a.name();
      if (n == "caption" || n == "text")
        item.text = a.value();
      else if (n == "key")
        item.key = a.value();
      else if (n == "width" && element == "column")
        item.attributes[n] = std::to_string(IntOf(where, node, a));
      else if (n == "tag")
        item.attributes[n] = a.value();
      else
        where.Fail(node, "unknown attribute " + n + " of <" + element + ">");
    }
  }
  return item;
}

void ParseControlInto(const Where& where, const pugi::xml_node& node, std::vector<ControlLayout>& out,
                      int16_t& tabCounter, std::string_view xml);

ControlLayout ParseControl(const Where& where, const pugi::xml_node& node, int16_t& tabCounter,
                           std::string_view xml) {
  const KindSpec* kind = FindKind(node.name());
  if (!kind) where.Fail(node, std::string("unknown control element <") + node.name() + ">");
  ControlLayout c;
  c.kind = kind->kind;
  c.where = where(node);
  bool tabGiven = false;
  for (auto a : node.attributes()) {
    const std::string n = a.name();
    if (n == "name") {
      c.name = a.value();
    } else if (n == "index") {
      const int32_t i = IntOf(where, node, a);
      if (i < 0 || i > INT16_MAX) where.Fail(node, "index must lie between 0 and 32767");
      c.index = static_cast<int16_t>(i);
    } else if (n == "left") {
      c.left = IntOf(where, node, a);
    } else if (n == "top") {
      c.top = IntOf(where, node, a);
    } else if (n == "width" || n == "height") {
      const int32_t v = IntOf(where, node, a);
      if (v < 0) where.Fail(node, n + " must not be negative");
      (n == "width" ? c.width : c.height) = v;
    } else if (n == "visible") {
      c.visible = BoolOf(where, node, a);
    } else if (n == "enabled") {
      c.enabled = BoolOf(where, node, a);
    } else if (n == "tabIndex") {
      const int32_t t = IntOf(where, node, a);
      if (t < 0 || t > INT16_MAX) where.Fail(node, "tabIndex must lie between 0 and 32767");
      c.tabIndex = static_cast<int16_t>(t);
      tabGiven = true;
    } else if (n == "tag") {
      c.tag = a.value();
    } else if (n == "toolTipText") {
      c.toolTipText = a.value();
    } else if (n == "fontBold") {
      c.fontBold = BoolOf(where, node, a);
    } else if (kind->captionAttribute && n == kind->captionAttribute) {
      c.caption = a.value();
    } else if (const AttrSpec* spec = FindAttr(kind->attributes, n)) {
      c.attributes[n] = CheckValue(where, node, a, *spec);
    } else if (const AttrSpec* cosmetic = FindCosmetic(n)) {
      c.attributes[n] = CheckValue(where, node, a, *cosmetic);
    } else {
      where.Fail(node, "unknown attribute " + n + " of <" + kind->element + ">");
    }
  }
  if (c.name.empty()) where.Fail(node, std::string("<") + kind->element + "> without a name");
  if (!tabGiven) c.tabIndex = tabCounter;
  ++tabCounter;
  if (c.kind == ControlKind::Line) {
    // A line is given by its two ends.
    const int32_t x1 = c.IntAttribute("x1", 0), y1 = c.IntAttribute("y1", 0);
    const int32_t x2 = c.IntAttribute("x2", x1), y2 = c.IntAttribute("y2", y1);
    c.left = std::min(x1, x2);
    c.top = std::min(y1, y2);
    c.width = std::abs(x2 - x1);
    c.height = std::abs(y2 - y1);
  }
  for (auto child : node.children()) {
    if (child.type() != pugi::node_element) {
      if (child.type() == pugi::node_pcdata && !std::all_of(child.value(), child.value() + std::strlen(child.value()),
                                                            [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); }))
        where.Fail(child, std::string("text inside <") + kind->element + ">");
      continue;
    }
    const std::string element = child.name();
    if (kind->itemElement && element == kind->itemElement) {
      c.items.push_back(ParseItem(where, child, *kind));
    } else if (kind->container) {
      ParseControlInto(where, child, c.children, tabCounter, xml);
    } else {
      where.Fail(child, "<" + element + "> cannot stand inside <" + kind->element + ">");
    }
  }
  return c;
}

void ParseControlInto(const Where& where, const pugi::xml_node& node, std::vector<ControlLayout>& out,
                      int16_t& tabCounter, std::string_view xml) {
  out.push_back(ParseControl(where, node, tabCounter, xml));
}

// Names are unique across the whole window (frames included), except among the members of a
// control array, which all carry an index and no two the same.
void CheckNames(const std::vector<ControlLayout>& controls,
                std::map<std::string, std::pair<bool, std::set<int16_t>>>& seen) {
  for (auto& c : controls) {
    auto it = seen.find(c.name);
    if (it == seen.end()) {
      seen[c.name] = {c.index >= 0, {c.index}};
    } else {
      auto& [isArray, indexes] = it->second;
      if (!isArray || c.index < 0)
        throw std::invalid_argument(c.where + ": the name " + c.name +
                                    " is used twice (members of a control array need an index)");
      if (!indexes.insert(c.index).second)
        throw std::invalid_argument(c.where + ": " + c.DisplayName() + " is laid out twice");
    }
    CheckNames(c.children, seen);
  }
}

}  // namespace

std::string ControlLayout::DisplayName() const {
  return index >= 0 ? name + "(" + std::to_string(index) + ")" : name;
}

std::optional<std::string> ControlLayout::Attribute(const std::string& n) const {
  auto it = attributes.find(n);
  if (it == attributes.end()) return std::nullopt;
  return it->second;
}

int32_t ControlLayout::IntAttribute(const std::string& n, int32_t fallback) const {
  auto v = Attribute(n);
  if (!v) return fallback;
  auto i = ParseInt(*v);
  return i ? static_cast<int32_t>(*i) : fallback;
}

double ControlLayout::DoubleAttribute(const std::string& n, double fallback) const {
  auto v = Attribute(n);
  if (!v) return fallback;
  auto d = ParseDouble(*v);
  return d ? *d : fallback;
}

std::optional<double> ControlLayout::DateAttribute(const std::string& n) const {
  auto v = Attribute(n);
  if (!v) return std::nullopt;
  return ParseDate(*v);
}

bool ControlLayout::BoolAttribute(const std::string& n, bool fallback) const {
  auto v = Attribute(n);
  if (!v) return fallback;
  auto b = ParseBool(*v);
  return b ? *b : fallback;
}

std::string ControlLayout::TextAttribute(const std::string& n, const std::string& fallback) const {
  return Attribute(n).value_or(fallback);
}

std::vector<ControlLayout> ParseControls(const pugi::xml_node& parent, const std::string& source,
                                         std::string_view xml) {
  Where where(source, xml);
  std::vector<ControlLayout> controls;
  int16_t tabCounter = 0;
  for (auto child : parent.children()) {
    if (child.type() != pugi::node_element) continue;
    ParseControlInto(where, child, controls, tabCounter, xml);
  }
  std::map<std::string, std::pair<bool, std::set<int16_t>>> seen;
  CheckNames(controls, seen);
  return controls;
}

namespace {

// A user control's layout: its name and design size; it has no frame, caption or place.
FormLayout ParseUserControl(const Where& where, const pugi::xml_node& root, const std::string& source,
                            std::string_view xml) {
  FormLayout control;
  control.source = source;
  control.userControl = true;
  for (auto a : root.attributes()) {
    const std::string n = a.name();
    if (n == "name") {
      control.name = a.value();
    } else if (n == "width" || n == "height") {
      (n == "width" ? control.width : control.height) = IntOf(where, root, a);
    } else if (n == "backColor" || n == "note") {
      control.attributes[n] = a.value();
    } else {
      where.Fail(root, "unknown attribute " + n + " of <usercontrol>");
    }
  }
  if (control.name.empty()) where.Fail(root, "<usercontrol> without a name");
  if (control.width < 0 || control.height < 0) where.Fail(root, "the control's size must not be negative");
  control.clientWidth = control.width;
  control.clientHeight = control.height;
  control.controls = ParseControls(root, source, xml);
  return control;
}

}  // namespace

FormLayout ParseFormLayout(std::string_view xml, const std::string& source) {
  pugi::xml_document doc;
  auto result = doc.load_buffer(xml.data(), xml.size());
  Where where(source, xml);
  if (!result) {
    const auto line = 1 + std::count(xml.begin(), xml.begin() + std::min<ptrdiff_t>(result.offset, static_cast<ptrdiff_t>(xml.size())), '\n');
    throw std::invalid_argument(source + ":" + std::to_string(line) + ": " + result.description());
  }
  auto root = doc.document_element();
  if (std::string_view(root.name()) == "usercontrol") return ParseUserControl(where, root, source, xml);
  if (std::string_view(root.name()) != "form")
    where.Fail(root, "the layout's root element must be <form> or <usercontrol>");
  FormLayout form;
  form.source = source;
  bool outerGiven = false, clientGiven = false;
  for (auto a : root.attributes()) {
    const std::string n = a.name();
    if (n == "name") {
      form.name = a.value();
    } else if (n == "caption") {
      form.caption = a.value();
    } else if (n == "left") {
      form.left = IntOf(where, root, a);
    } else if (n == "top") {
      form.top = IntOf(where, root, a);
    } else if (n == "width" || n == "height") {
      (n == "width" ? form.width : form.height) = IntOf(where, root, a);
      outerGiven = true;
    } else if (n == "clientWidth" || n == "clientHeight") {
      (n == "clientWidth" ? form.clientWidth : form.clientHeight) = IntOf(where, root, a);
      clientGiven = true;
    } else if (n == "startUpPosition") {
      const AttrSpec spec{"startUpPosition", AttrType::Enum, "manual|centerOwner|centerScreen|windowsDefault"};
      form.startUpPosition = static_cast<int16_t>(std::stoi(CheckValue(where, root, a, spec)));
    } else if (n == "controlBox") {
      form.controlBox = BoolOf(where, root, a);
    } else if (n == "minButton" || n == "maxButton" || n == "showInTaskbar" || n == "keyPreview" ||
               n == "moveable") {
      BoolOf(where, root, a);
      form.attributes[n] = a.value();
    } else if (n == "borderStyle" || n == "backColor" || n == "icon" || n == "note") {
      form.attributes[n] = a.value();
    } else {
      where.Fail(root, "unknown attribute " + n + " of <form>");
    }
  }
  if (form.name.empty()) where.Fail(root, "<form> without a name");
  if (outerGiven && clientGiven) where.Fail(root, "give either width and height or clientWidth and clientHeight");
  const bool framed = form.attributes.count("borderStyle") == 0 || form.attributes["borderStyle"] != "none";
  if (clientGiven) {
    form.width = form.clientWidth + (framed ? kFrameWidth : 0);
    form.height = form.clientHeight + (framed ? kFrameHeight : 0);
  } else {
    form.clientWidth = std::max(0, form.width - (framed ? kFrameWidth : 0));
    form.clientHeight = std::max(0, form.height - (framed ? kFrameHeight : 0));
  }
  if (form.width < 0 || form.height < 0) where.Fail(root, "the window's size must not be negative");
  form.controls = ParseControls(root, source, xml);
  return form;
}

std::string KindElement(platform::ui::ControlKind kind) { return SpecOf(kind).element; }

std::optional<platform::ui::ControlKind> KindFromElement(std::string_view element) {
  if (auto* k = FindKind(element)) return k->kind;
  return std::nullopt;
}

}  // namespace sim::ui
