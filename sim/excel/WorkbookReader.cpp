#include "sim/excel/WorkbookReader.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "sim/excel/Formula.h"
#include "sim/excel/ZipReader.h"

namespace sim::excel {

namespace {

// ---- XML helpers: SpreadsheetML elements may carry a namespace prefix ----

std::string_view LocalName(const char* name) {
  std::string_view n(name);
  auto colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

pugi::xml_node Child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) return c;
  return {};
}

template <class F>
void EachChild(pugi::xml_node node, std::string_view name, F f) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) f(c);
}

// The relationship id attribute ("r:id", whatever the prefix).
const char* RelationshipId(pugi::xml_node node) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n(a.name());
    if (n.size() > 3 && n.substr(n.size() - 3) == ":id") return a.value();
  }
  return "";
}

[[noreturn]] void Fail(const std::string& why) { throw WorkbookFormatError(why); }

long ToLong(const char* text, const std::string& what, long lo, long hi) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) Fail("invalid " + what + " '" + text + "'");
  return v;
}

double ToDouble(const char* text, const std::string& what) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (!*text || *end || !std::isfinite(v)) Fail("invalid " + what + " '" + text + "'");
  return v;
}

// Texts of the file format escape characters XML cannot carry as "_xHHHH_".
std::string DecodeEscapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
      bool hex = true;
      unsigned code = 0;
      for (size_t k = i + 2; k < i + 6; ++k) {
        char ch = s[k];
        int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
        if (d < 0) hex = false;
        code = code * 16 + unsigned(d < 0 ? 0 : d);
      }
      if (hex) {
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | (code >> 6));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
        i += 6;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// The text of a string item: <t> alone, or the <t> of each rich-text run <r>.
std::string ItemText(pugi::xml_node si) {
  std::string s;
  if (pugi::xml_node t = Child(si, "t")) s = t.text().get();
  EachChild(si, "r", [&](pugi::xml_node r) {
    if (pugi::xml_node t = Child(r, "t")) s += t.text().get();
  });
  return DecodeEscapes(s);
}

// ---- package paths ----

std::string Folder(const std::string& part) {
  auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to the folder of its source part.
std::string ResolveTarget(const std::string& folder, std::string target) {
  std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

std::string RelsPath(const std::string& part) {
  auto slash = part.rfind('/');
  std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

// ---- colours and format names ----

constexpr uint32_t kThemeColors[] = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD,
                                     0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646};

uint32_t ReadColor(pugi::xml_node color) {
  if (!color || color.attribute("auto").as_bool()) return kNoColor;
  if (pugi::xml_attribute rgb = color.attribute("rgb")) {
    std::string v = rgb.value();
    if (v.size() == 8) v = v.substr(2);
    char* end = nullptr;
    unsigned long x = std::strtoul(v.c_str(), &end, 16);
    if (v.size() != 6 || *end) return kNoColor;
    return static_cast<uint32_t>(x);
  }
  if (pugi::xml_attribute idx = color.attribute("indexed")) {
    int i = idx.as_int(-1);
    if (i >= 0 && i < 8) return PaletteColor(i + 1);
    if (i >= 8 && i < 64) return PaletteColor(i - 7);
    return kNoColor;  // 64, 65: the system's colours
  }
  if (pugi::xml_attribute theme = color.attribute("theme")) {
    int i = theme.as_int(-1);
    if (i >= 0 && i < 10) return kThemeColors[i];
  }
  return kNoColor;
}

int16_t HAlign(std::string_view v) {
  if (v == "left") return -4131;
  if (v == "center") return -4108;
  if (v == "right") return -4152;
  if (v == "fill") return 5;
  if (v == "justify") return -4130;
  if (v == "centerContinuous") return 7;
  if (v == "distributed") return -4117;
  return kGeneral;
}

int16_t VAlign(std::string_view v) {
  if (v == "top") return -4160;
  if (v == "center") return -4108;
  if (v == "justify") return -4130;
  if (v == "distributed") return -4117;
  return kBottom;
}

BorderLine BorderFrom(pugi::xml_node side) {
  BorderLine b;
  if (!side) return b;
  std::string_view style = side.attribute("style").value();
  struct Map {
    const char* name;
    int16_t line, weight;
  };
  static constexpr Map kMap[] = {
      {"hair", 1, 1},          {"thin", 1, 2},          {"medium", 1, -4138},
      {"thick", 1, 4},         {"dashed", -4115, 2},    {"mediumDashed", -4115, -4138},
      {"dotted", -4118, 2},    {"double", -4119, 4},    {"dashDot", 4, 2},
      {"mediumDashDot", 4, -4138}, {"dashDotDot", 5, 2}, {"mediumDashDotDot", 5, -4138},
      {"slantDashDot", 13, -4138}};
  for (const Map& m : kMap)
    if (style == m.name) {
      b.lineStyle = m.line;
      b.weight = m.weight;
      b.color = ReadColor(Child(side, "color"));
    }
  return b;
}

int16_t PatternFrom(std::string_view v) {
  struct Map {
    const char* name;
    int16_t pattern;
  };
  static constexpr Map kMap[] = {
      {"solid", 1},          {"darkGray", -4126},      {"mediumGray", -4125},
      {"lightGray", -4124},  {"gray125", 17},          {"gray0625", 18},
      {"darkHorizontal", -4128}, {"darkVertical", -4166}, {"darkDown", -4121},
      {"darkUp", -4162},     {"darkGrid", 9},          {"darkTrellis", 10},
      {"lightHorizontal", 11}, {"lightVertical", 12},  {"lightDown", 13},
      {"lightUp", 14},       {"lightGrid", 15},        {"lightTrellis", 16}};
  for (const Map& m : kMap)
    if (v == m.name) return m.pattern;
  return kNone;
}

// OLE date of an ISO 8601 date and time ("2010-05-03T08:30:00").
double OleFromIso(const std::string& s) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double sec = 0;
  int n = std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &sec);
  if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31 || y < 1 || y > 9999)
    Fail("invalid date '" + s + "'");
  // days from civil (proleptic Gregorian), relative to 30 December 1899
  auto days = [](int yy, int mm, int dd) {
    yy -= mm <= 2;
    const long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long yoe = yy - era * 400;
    const long doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  double day = double(days(y, mo, d) - days(1899, 12, 30));
  return day + (h * 3600 + mi * 60 + sec) / 86400.0;
}

// ---- styles ----

struct FontDef {
  std::string name = "Calibri";
  float size = 11;
  bool bold = false, italic = false;
};

struct StyleTable {
  std::vector<uint32_t> xfStyles;  // cellXfs index -> interned style
};

pugi::xml_document ParseXml(const std::string& text, const std::string& part) {
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!r) Fail(part + ": " + r.description() + " at offset " + std::to_string(r.offset));
  return doc;
}

pugi::xml_node Root(const pugi::xml_document& doc, std::string_view name,
                    const std::string& part) {
  pugi::xml_node root = doc.document_element();
  if (!root || LocalName(root.name()) != name) Fail(part + ": <" + std::string(name) + "> expected");
  return root;
}

StyleTable ReadStyles(WorkbookModel& wb, const std::string* text, const std::string& part) {
  StyleTable table;
  StylePool& pool = wb.Styles();
  if (!text) {
    table.xfStyles.push_back(0);
    return table;
  }
  pugi::xml_document doc = ParseXml(*text, part);
  pugi::xml_node root = Root(doc, "styleSheet", part);

  std::map<long, std::string> numFmts;
  EachChild(Child(root, "numFmts"), "numFmt", [&](pugi::xml_node f) {
    numFmts[f.attribute("numFmtId").as_int(-1)] = f.attribute("formatCode").value();
  });
  std::vector<FontDef> fonts;
  EachChild(Child(root, "fonts"), "font", [&](pugi::xml_node f) {
    FontDef d;
    if (pugi::xml_node n = Child(f, "name")) d.name = n.attribute("val").value();
    if (pugi::xml_node sz = Child(f, "sz")) {
      float v = sz.attribute("val").as_float(11);
      d.size = std::isfinite(v) && v >= 1 && v <= 409 ? v : 11;
    }
    if (pugi::xml_node b = Child(f, "b")) d.bold = b.attribute("val").as_bool(true);
    if (pugi::xml_node i = Child(f, "i")) d.italic = i.attribute("val").as_bool(true);
    fonts.push_back(d);
  });
  struct FillDef {
    int16_t pattern = kNone;
    uint32_t color = kNoColor;
  };
  std::vector<FillDef> fills;
  EachChild(Child(root, "fills"), "fill", [&](pugi::xml_node f) {
    FillDef d;
    if (pugi::xml_node p = Child(f, "patternFill")) {
      d.pattern = PatternFrom(p.attribute("patternType").value());
      d.color = ReadColor(Child(p, "fgColor"));
      if (d.pattern == kNone) d.color = kNoColor;
    }
    fills.push_back(d);
  });
  std::vector<std::array<BorderLine, 4>> borders;
  EachChild(Child(root, "borders"), "border", [&](pugi::xml_node b) {
    std::array<BorderLine, 4> d{};
    d[kLeft] = BorderFrom(Child(b, "left"));
    if (!Child(b, "left")) d[kLeft] = BorderFrom(Child(b, "start"));
    d[kTop] = BorderFrom(Child(b, "top"));
    d[kBottomSide] = BorderFrom(Child(b, "bottom"));
    d[kRight] = BorderFrom(Child(b, "right"));
    if (!Child(b, "right")) d[kRight] = BorderFrom(Child(b, "end"));
    borders.push_back(d);
  });

  // The workbook's default font is the first one.
  Style base = pool.Get(0);
  if (!fonts.empty()) {
    base.fontName = pool.FontId(fonts[0].name);
    base.fontSize = fonts[0].size;
    pool.SetDefault(base);
  }

  auto formatCode = [&](long id) -> std::string {
    auto it = numFmts.find(id);
    if (it != numFmts.end()) return it->second;
    std::string builtin = BuiltinNumberFormat(static_cast<uint32_t>(id));
    return builtin.empty() ? "General" : builtin;
  };
  EachChild(Child(root, "cellXfs"), "xf", [&](pugi::xml_node xf) {
    Style s = pool.Get(0);
    s.numberFormat = pool.FormatId(formatCode(xf.attribute("numFmtId").as_int(0)));
    size_t font = xf.attribute("fontId").as_uint(0);
    if (font < fonts.size()) {
      s.fontName = pool.FontId(fonts[font].name);
      s.fontSize = fonts[font].size;
      s.bold = fonts[font].bold;
      s.italic = fonts[font].italic;
    }
    size_t fill = xf.attribute("fillId").as_uint(0);
    if (fill < fills.size()) {
      s.pattern = fills[fill].pattern;
      s.fillColor = fills[fill].color;
    }
    size_t border = xf.attribute("borderId").as_uint(0);
    if (border < borders.size()) s.borders = borders[border];
    if (pugi::xml_node a = Child(xf, "alignment")) {
      s.hAlign = HAlign(a.attribute("horizontal").value());
      s.vAlign = VAlign(a.attribute("vertical").value());
      s.indent = static_cast<uint8_t>(std::min(a.attribute("indent").as_uint(0), 250u));
      s.wrap = a.attribute("wrapText").as_bool(false);
    }
    table.xfStyles.push_back(pool.Intern(s));
  });
  if (table.xfStyles.empty()) table.xfStyles.push_back(0);
  return table;
}

uint32_t StyleOf(const StyleTable& styles, pugi::xml_node node, const std::string& part) {
  pugi::xml_attribute s = node.attribute("s");
  if (!s) return 0;
  long i = ToLong(s.value(), part + " style index", 0, 1L << 30);
  if (size_t(i) >= styles.xfStyles.size()) Fail(part + ": style index " + s.value() + " out of range");
  return styles.xfStyles[i];
}

// ---- sheets ----

struct SharedFormula {
  std::string text;
  int32_t row, col;
};

void ReadSheet(WorkbookModel& wb, int index, const std::string& text, const std::string& part,
               const std::vector<std::string>& strings, const StyleTable& styles) {
  SheetModel& sheet = wb.Sheet(index);
  pugi::xml_document doc = ParseXml(text, part);
  pugi::xml_node root = Root(doc, "worksheet", part);

  EachChild(Child(root, "cols"), "col", [&](pugi::xml_node col) {
    long lo = ToLong(col.attribute("min").value(), part + " column", 1, kMaxColumns);
    long hi = ToLong(col.attribute("max").value(), part + " column", 1, kMaxColumns);
    if (hi < lo) Fail(part + ": column span " + std::to_string(lo) + ".." + std::to_string(hi));
    uint32_t style = StyleOf(styles, col, part);
    pugi::xml_attribute w = col.attribute("width");
    double width = w ? ColumnWidthFromFile(ToDouble(w.value(), part + " column width")) : -1;
    if (width > 255) width = 255;
    for (long c = lo; c <= hi; ++c) {
      if (width >= 0) sheet.SetColumnWidth(static_cast<int32_t>(c), width);
      if (style) sheet.SetColumnStyle(static_cast<int32_t>(c), style);
    }
  });

  std::map<long, SharedFormula> shared;
  int32_t lastRow = 0;
  EachChild(Child(root, "sheetData"), "row", [&](pugi::xml_node row) {
    int32_t r = row.attribute("r")
                    ? static_cast<int32_t>(ToLong(row.attribute("r").value(), part + " row", 1, kMaxRows))
                    : lastRow + 1;
    if (r > kMaxRows) Fail(part + ": row past the end of the sheet");
    lastRow = r;
    if (row.attribute("customFormat").as_bool(false)) sheet.SetRowStyle(r, StyleOf(styles, row, part));
    int32_t lastCol = 0;
    EachChild(row, "c", [&](pugi::xml_node c) {
      int32_t col;
      if (pugi::xml_attribute ref = c.attribute("r")) {
        auto area = ParseArea(ref.value());
        if (!area || !area->SingleCell() || std::strchr(ref.value(), '$'))
          Fail(part + ": invalid cell reference '" + std::string(ref.value()) + "'");
        if (area->r1 != r) Fail(part + ": cell " + ref.value() + " outside its row");
        col = area->c1;
      } else {
        col = lastCol + 1;
        if (col > kMaxColumns) Fail(part + ": cell past the last column");
      }
      lastCol = col;
      const std::string where = part + " " + ColumnLetters(col) + std::to_string(r);
      sheet.SetStyle(r, col, StyleOf(styles, c, part));

      std::string_view type = c.attribute("t").value();
      pugi::xml_node v = Child(c, "v");
      pugi::xml_node f = Child(c, "f");
      if (f) {
        std::string_view ft = f.attribute("t").value();
        std::string formula = f.text().get();
        if (ft == "shared") {
          long si = ToLong(f.attribute("si").value(), where + " shared formula index", 0, 1L << 30);
          if (!formula.empty()) {
            shared[si] = SharedFormula{formula, r, col};
          } else {
            auto it = shared.find(si);
            if (it == shared.end()) Fail(where + ": shared formula " + std::to_string(si) + " not defined");
            formula = TranslateFormula(it->second.text, r - it->second.row, col - it->second.col);
          }
        }
        if (ft != "dataTable" && !formula.empty()) {
          wb.SetFormula(index, r, col, "=" + DecodeEscapes(formula));
          return;
        }
      }
      if (type == "inlineStr") {
        if (pugi::xml_node is = Child(c, "is")) sheet.SetText(r, col, ItemText(is));
        return;
      }
      if (!v) return;
      const char* value = v.text().get();
      if (type == "s") {
        long i = ToLong(value, where + " string index", 0, 1L << 30);
        if (size_t(i) >= strings.size()) Fail(where + ": string index " + value + " out of range");
        sheet.SetText(r, col, strings[i]);
      } else if (type == "str") {
        sheet.SetText(r, col, DecodeEscapes(value));
      } else if (type == "b") {
        sheet.SetBoolean(r, col, ToLong(value, where + " Boolean", 0, 1) != 0);
      } else if (type == "e") {
        sheet.SetError(r, col, value);
      } else if (type == "d") {
        sheet.SetNumber(r, col, OleFromIso(value));
      } else if (type.empty() || type == "n") {
        sheet.SetNumber(r, col, ToDouble(value, where + " number"));
      } else {
        Fail(where + ": unknown cell type '" + std::string(type) + "'");
      }
    });
  });

  if (pugi::xml_node view = Child(Child(root, "sheetViews"), "sheetView")) {
    if (pugi::xml_node sel = Child(view, "selection")) {
      if (auto active = ParseArea(sel.attribute("activeCell").value()); active && active->SingleCell()) {
        Area area = *active;
        std::string_view sqref = sel.attribute("sqref").value();
        std::string first(sqref.substr(0, sqref.find(' ')));
        if (auto a = ParseArea(first); a && a->Contains(active->r1, active->c1)) area = *a;
        sheet.Select(area, active->r1, active->c1);
      }
    }
  }
}

}  // namespace

double ColumnWidthFromFile(double fileWidth) {
  // The file adds 5 pixels of padding to the characters of the default font (7 pixels wide).
  double chars = fileWidth <= 12.0 / 7 ? fileWidth * 7 / 12 : (fileWidth * 7 - 5) / 7;
  chars = std::round(chars * 100) / 100;
  return chars < 0 ? 0 : chars;
}

namespace {

using PartReader = std::function<std::optional<std::string>(const std::string&)>;

std::shared_ptr<WorkbookModel> ReadPackage(const PartReader& read) {
  try {

    // The package's main part.
    std::string workbookPart;
    if (auto rels = read("_rels/.rels")) {
      pugi::xml_document doc = ParseXml(*rels, "_rels/.rels");
      EachChild(doc.document_element(), "Relationship", [&](pugi::xml_node rel) {
        std::string_view type = rel.attribute("Type").value();
        if (workbookPart.empty() && type.size() >= 15 &&
            type.substr(type.size() - 15) == "/officeDocument")
          workbookPart = ResolveTarget("", rel.attribute("Target").value());
      });
    }
    if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
    auto workbookXml = read(workbookPart);
    if (!workbookXml) Fail("the package holds no workbook part (" + workbookPart + ")");
    const std::string folder = Folder(workbookPart);

    std::map<std::string, std::pair<std::string, std::string>> rels;  // id -> type, target
    if (auto relsXml = read(RelsPath(workbookPart))) {
      pugi::xml_document doc = ParseXml(*relsXml, RelsPath(workbookPart));
      EachChild(doc.document_element(), "Relationship", [&](pugi::xml_node rel) {
        rels[rel.attribute("Id").value()] = {rel.attribute("Type").value(),
                                             ResolveTarget(folder, rel.attribute("Target").value())};
      });
    }
    auto partOfType = [&](std::string_view suffix, const std::string& fallback) {
      for (const auto& [id, rel] : rels) {
        const std::string& type = rel.first;
        if (type.size() >= suffix.size() && type.substr(type.size() - suffix.size()) == suffix)
          return rel.second;
      }
      return fallback;
    };

    // Styles first: the default font belongs to the workbook.
    std::string stylesPart = partOfType("/styles", folder + "styles.xml");
    auto stylesXml = read(stylesPart);
    pugi::xml_document doc = ParseXml(*workbookXml, workbookPart);
    pugi::xml_node root = Root(doc, "workbook", workbookPart);

    auto wb = std::make_shared<WorkbookModel>();
    StyleTable styles = ReadStyles(*wb, stylesXml ? &*stylesXml : nullptr, stylesPart);

    std::vector<std::string> strings;
    std::string stringsPart = partOfType("/sharedStrings", folder + "sharedStrings.xml");
    if (auto sst = read(stringsPart)) {
      pugi::xml_document sdoc = ParseXml(*sst, stringsPart);
      EachChild(Root(sdoc, "sst", stringsPart), "si",
                [&](pugi::xml_node si) { strings.push_back(ItemText(si)); });
    }

    std::vector<std::string> sheetParts;
    EachChild(Child(root, "sheets"), "sheet", [&](pugi::xml_node s) {
      std::string name = s.attribute("name").value();
      auto rel = rels.find(RelationshipId(s));
      if (rel == rels.end()) Fail("sheet '" + name + "' has no part");
      // Chart sheets and dialog sheets are not worksheets; they are left out.
      if (rel->second.first.find("/worksheet") == std::string::npos) return;
      try {
        wb->AddSheet(name);
      } catch (const ModelError&) {
        Fail("invalid or repeated sheet name '" + name + "'");
      }
      sheetParts.push_back(rel->second.second);
    });
    if (sheetParts.empty()) Fail("the workbook has no worksheet");

    for (size_t i = 0; i < sheetParts.size(); ++i) {
      auto xml = read(sheetParts[i]);
      if (!xml) Fail("missing part " + sheetParts[i]);
      ReadSheet(*wb, static_cast<int>(i), *xml, sheetParts[i], strings, styles);
    }

    if (pugi::xml_node view = Child(Child(root, "bookViews"), "workbookView")) {
      int active = view.attribute("activeTab").as_int(0);
      if (active >= 0 && active < wb->SheetCount()) wb->SetActiveSheet(active);
    }

    EachChild(Child(root, "definedNames"), "definedName", [&](pugi::xml_node n) {
      DefinedNameEntry e;
      e.name = n.attribute("name").value();
      if (e.name.empty()) Fail("a defined name without a name");
      pugi::xml_attribute local = n.attribute("localSheetId");
      if (local) {
        e.localSheet = static_cast<int>(ToLong(local.value(), "localSheetId", 0, 1 << 20));
        if (e.localSheet >= wb->SheetCount()) Fail("defined name '" + e.name + "' on a missing sheet");
      }
      e.hidden = n.attribute("hidden").as_bool(false);
      e.refersTo = NormalizeFormula("=" + std::string(n.text().get()));
      wb->Names().push_back(std::move(e));
    });
    return wb;
  } catch (const ModelError& e) {
    throw WorkbookFormatError(e.what());
  } catch (const std::bad_alloc&) {
    throw WorkbookFormatError("the workbook is too large");
  }
}

}  // namespace

std::shared_ptr<WorkbookModel> ReadWorkbook(const std::string& bytes, const ReadLimits& limits) {
  try {
    ZipReader zip(bytes);
    // Refused by the sizes the archive declares before anything is inflated; each part then
    // inflates to its declared size at most.
    if (zip.DeclaredSize() > limits.maxTotalBytes) Fail("the workbook is too large");
    return ReadPackage([&](const std::string& name) { return zip.Read(name, limits.maxPartBytes); });
  } catch (const ZipError& e) {
    throw WorkbookFormatError(e.what());
  }
}

std::shared_ptr<WorkbookModel> ReadWorkbookParts(const std::map<std::string, std::string>& parts) {
  return ReadPackage([&](const std::string& name) -> std::optional<std::string> {
    for (const auto& [partName, content] : parts)
      if (EqualsNoCase(partName, name)) return content;
    return std::nullopt;
  });
}

}  // namespace sim::excel
