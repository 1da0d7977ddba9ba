// A compiled HTML help file (".chm") as the HTML Help viewer reads it: its window types
// (#WINDOWS), its default topic (#SYSTEM), the topics mapped to context ids (#IVB) and its
// pages. Read through chmlib. Internal to the stand-in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct chmFile;

namespace sim {

class CompiledHelp {
 public:
  // Opens the file at a host path; std::runtime_error when it is no compiled help file.
  explicit CompiledHelp(const std::string& hostPath);
  ~CompiledHelp();
  CompiledHelp(const CompiledHelp&) = delete;
  CompiledHelp& operator=(const CompiledHelp&) = delete;

  // The names of the window types the file defines ("Default").
  std::vector<std::string> WindowTypes() const;
  // The topic shown when none is asked for ("index.htm"); "" when the file names none.
  std::string DefaultTopic() const;
  // The topic mapped to a context id, if any.
  std::optional<std::string> TopicOfContext(uint32_t contextId) const;
  // The text of a page of the file ("" when there is none), and its <title>.
  std::string Page(const std::string& topic) const;
  static std::string TitleOf(const std::string& html);

 private:
  std::string Object(const std::string& name) const;
  std::string StringAt(const std::string& strings, uint32_t offset) const;
  chmFile* file_;
};

}  // namespace sim
