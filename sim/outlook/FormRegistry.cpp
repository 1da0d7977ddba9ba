#include "sim/outlook/FormRegistry.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ComError.h"
#include "platform/OleDate.h"
#include "sim/outlook/ItemRecord.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/TextFold.h"

namespace sim::outlook {

using namespace platform::outlook;
using platform::Variant;

namespace {

[[noreturn]] void Bad(const std::string& file, const std::string& what) {
  Raise(olerr::Failed, "Form definition " + file + ": " + what);
}

std::optional<OlUserPropertyType> TypeOf(const std::string& text) {
  static const std::pair<const char*, OlUserPropertyType> names[] = {
      {"text", olText},         {"number", olNumber},     {"datetime", olDateTime},
      {"yesno", olYesNo},       {"duration", olDuration}, {"keywords", olKeywords},
      {"percent", olPercent},   {"currency", olCurrency}, {"integer", olInteger}};
  std::string t = sim::FoldCase(text);
  for (auto& [n, v] : names)
    if (t == n) return v;
  char* end = nullptr;
  long code = std::strtol(text.c_str(), &end, 10);
  if (end && *end == '\0' && !text.empty())
    for (auto& [n, v] : names)
      if (v == code) return v;
  return std::nullopt;
}

std::optional<double> IsoDate(const std::string& t) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  int n = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s);
  if (n != 3 && n != 5 && n != 6) n = std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s);
  if (n != 3 && n != 5 && n != 6) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return platform::ole::DateSerial(y, mo, d) + platform::ole::TimeSerial(h, mi, s);
}

Variant DefaultOf(OlUserPropertyType type, const pugi::xml_attribute& attr, const std::string& file,
                  const std::string& name) {
  if (!attr) return DefaultPropValue(type);
  std::string t = attr.value();
  const std::string misfit = "default \"" + t + "\" of \"" + name + "\" does not fit its type";
  switch (PropValueKind(type)) {
    case ValueKind::Text:
      return Variant(t);
    case ValueKind::Bool: {
      std::string f = sim::FoldCase(t);
      if (f == "true" || f == "yes" || f == "1" || f == "-1") return Variant(true);
      if (f == "false" || f == "no" || f == "0" || f.empty()) return Variant(false);
      Bad(file, misfit);
    }
    case ValueKind::Date: {
      if (t.empty() || sim::FoldCase(t) == "none") return Variant::Date(kNoneDate);
      auto d = IsoDate(t);
      if (!d) Bad(file, misfit);
      return Variant::Date(*d);
    }
    default: {
      if (t.empty()) return DefaultPropValue(type);
      char* end = nullptr;
      double v = std::strtod(t.c_str(), &end);
      if (!end || *end != '\0') Bad(file, misfit);
      return ConvertPropValue(type, Variant(v));
    }
  }
}

OlViewType ViewTypeOf(const std::string& t) {
  std::string f = sim::FoldCase(t);
  if (f == "card") return olCardView;
  if (f == "calendar") return olCalendarView;
  if (f == "icon") return olIconView;
  if (f == "timeline") return olTimelineView;
  return olTableView;
}

}  // namespace

FormRegistry& FormRegistry::Instance() {
  static FormRegistry registry;
  return registry;
}

FormDefinition FormRegistry::Parse(const std::string& xmlText, const std::string& fileName) {
  pugi::xml_document doc;
  auto res = doc.load_string(xmlText.c_str());
  if (!res) Bad(fileName, std::string("XML error: ") + res.description());
  auto form = doc.child("form");
  if (!form) Bad(fileName, "no <form> element");
  FormDefinition def;
  def.file = fileName;
  def.messageClass = form.attribute("messageClass").value();
  def.baseClass = form.attribute("baseClass").value();
  def.displayName = form.attribute("displayName").value();
  if (def.messageClass.rfind("IPM.", 0) != 0) Bad(fileName, "messageClass must begin with IPM.");
  for (auto p : form.child("userProperties").children("userProperty")) {
    FormProperty fp;
    fp.name = p.attribute("name").value();
    if (fp.name.empty() || fp.name.find_first_of("[]") != std::string::npos)
      Bad(fileName, "a user property needs a name without brackets");
    auto type = p.attribute("type") ? TypeOf(p.attribute("type").value()) : olText;
    if (!type) Bad(fileName, "unknown type \"" + std::string(p.attribute("type").value()) + "\"");
    fp.type = *type;
    fp.defaultValue = DefaultOf(fp.type, p.attribute("default"), fileName, fp.name);
    for (const auto& other : def.properties)
      if (sim::EqualsNoCase(other.name, fp.name)) Bad(fileName, "\"" + fp.name + "\" defined twice");
    def.properties.push_back(std::move(fp));
  }
  for (auto v : form.child("views").children("view")) {
    ViewRow row;
    row.name = v.attribute("name").value();
    if (row.name.empty()) Bad(fileName, "a view needs a name");
    row.type = ViewTypeOf(v.attribute("type").value());
    row.filter = v.attribute("filter").value();
    std::ostringstream xml;
    for (auto c : v.children()) c.print(xml, "", pugi::format_raw);
    row.xml = xml.str();
    def.views.push_back(std::move(row));
  }
  return def;
}

void FormRegistry::Load(const std::string& hostFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(hostFolder, ec))
    Raise(olerr::Failed, "Form definitions folder not found: " + hostFolder);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(hostFolder, ec))
    if (e.is_regular_file() && sim::FoldCase(e.path().extension().string()) == ".xml")
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<FormDefinition> loaded;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto def = Parse(text.str(), f.string());
    for (const auto& other : loaded)
      if (sim::EqualsNoCase(other.messageClass, def.messageClass))
        Bad(f.string(), "message class " + def.messageClass + " already defined in " + other.file);
    loaded.push_back(std::move(def));
  }
  forms_ = std::move(loaded);
}

void FormRegistry::Add(FormDefinition form) {
  std::erase_if(forms_, [&](const FormDefinition& f) {
    return sim::EqualsNoCase(f.messageClass, form.messageClass);
  });
  forms_.push_back(std::move(form));
}

void FormRegistry::Clear() { forms_.clear(); }

const FormDefinition* FormRegistry::Find(const std::string& messageClass) const {
  for (const auto& f : forms_)
    if (sim::EqualsNoCase(f.messageClass, messageClass)) return &f;
  return nullptr;
}

std::vector<std::string> FormRegistry::MessageClasses() const {
  std::vector<std::string> out;
  for (const auto& f : forms_) out.push_back(f.messageClass);
  return out;
}

}  // namespace sim::outlook
