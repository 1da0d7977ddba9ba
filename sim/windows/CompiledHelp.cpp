#include "sim/windows/CompiledHelp.h"

#include <chm_lib.h>

#include <stdexcept>

namespace sim {

namespace {

uint32_t Dword(const std::string& data, size_t at) {
  if (at + 4 > data.size()) return 0;
  return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
}

uint16_t Word(const std::string& data, size_t at) {
  if (at + 2 > data.size()) return 0;
  return static_cast<uint16_t>(static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8);
}

// A topic path as the file stores it: "/index.htm".
std::string Rooted(const std::string& topic) { return topic.empty() || topic[0] == '/' ? topic : "/" + topic; }

}  // namespace

CompiledHelp::CompiledHelp(const std::string& hostPath) : file_(chm_open(hostPath.c_str())) {
  if (!file_) throw std::runtime_error("not a compiled help file: " + hostPath);
}

CompiledHelp::~CompiledHelp() { chm_close(file_); }

std::string CompiledHelp::Object(const std::string& name) const {
  chmUnitInfo unit{};
  if (chm_resolve_object(file_, name.c_str(), &unit) != CHM_RESOLVE_SUCCESS) return {};
  std::string data(static_cast<size_t>(unit.length), '\0');
  if (data.empty()) return data;
  const LONGINT64 got = chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                                            static_cast<LONGINT64>(data.size()));
  data.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return data;
}

std::string CompiledHelp::StringAt(const std::string& strings, uint32_t offset) const {
  if (offset >= strings.size()) return {};
  return std::string(strings.c_str() + offset);
}

// #WINDOWS: the number of entries, the size of one, then the entries; an entry holds the
// #STRINGS offset of its name at byte 8.
std::vector<std::string> CompiledHelp::WindowTypes() const {
  const std::string windows = Object("/#WINDOWS");
  const std::string strings = Object("/#STRINGS");
  std::vector<std::string> names;
  const uint32_t count = Dword(windows, 0), size = Dword(windows, 4);
  for (uint32_t i = 0; i < count && size > 0; ++i)
    names.push_back(StringAt(strings, Dword(windows, 8 + size_t(i) * size + 8)));
  return names;
}

// #SYSTEM: a version, then records of code, length and data; code 2 is the default topic.
std::string CompiledHelp::DefaultTopic() const {
  const std::string system = Object("/#SYSTEM");
  for (size_t at = 4; at + 4 <= system.size();) {
    const uint16_t code = Word(system, at), length = Word(system, at + 2);
    if (code == 2) return std::string(system.c_str() + at + 4);
    at += 4 + size_t(length);
  }
  return {};
}

// #IVB: its size in bytes, then pairs of a context id and the #STRINGS offset of its topic.
std::optional<std::string> CompiledHelp::TopicOfContext(uint32_t contextId) const {
  const std::string ivb = Object("/#IVB");
  const std::string strings = Object("/#STRINGS");
  const size_t end = std::min<size_t>(ivb.size(), 4 + size_t(Dword(ivb, 0)));
  for (size_t at = 4; at + 8 <= end; at += 8)
    if (Dword(ivb, at) == contextId) {
      std::string topic = StringAt(strings, Dword(ivb, at + 4));
      // Some compilers store the alias's path as it was on the build machine; the topic is
      // the file within the help file.
      if (Object(Rooted(topic)).empty()) topic = topic.substr(topic.find_last_of("/\\") + 1);
      return topic;
    }
  return std::nullopt;
}

std::string CompiledHelp::Page(const std::string& topic) const { return Object(Rooted(topic)); }

std::string CompiledHelp::TitleOf(const std::string& html) {
  const size_t open = html.find("<title>");
  const size_t close = html.find("</title>");
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return html.substr(open + 7, close - open - 7);
}

}  // namespace sim
