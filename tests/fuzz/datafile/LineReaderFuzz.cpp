// Fuzzes the import's reading of a database text file: any bytes, read through buffers of any
// size, give records of at most 26 fields without CR, LF or ";" that are valid UTF-8, and every
// field of its keyword's layout either reads in its encoding or raises a ComError (which the
// import logs) -- nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/DataFileLineReader.h"
#include "platform/ComError.h"
#include "sim/windows/Sandbox.h"

namespace {

// The regional settings that the number readers use come from a machine.
void MachineOnce() {
  static bool made = [] {
    const auto root = std::filesystem::temp_directory_path() / ("quorvel-fuzz-datafile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    sim::Sandbox::Create(root.string());
    static std::string made = root.string();
    std::atexit([] {
      sim::Sandbox::Close();
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return true;
  }();
  (void)made;
}

bool Utf8Clean(const std::string& field) {
  std::string copy = field;
  return !DataFile::ReplaceNonUtf8(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MachineOnce();
  if (size == 0) return 0;
  const size_t bufferSize = 1 + data[0] % 16;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  size_t at = 0;
  DataFile::LineReader reader(
      [&](char* buffer, size_t want) {
        const size_t n = std::min(want, length - at);
        std::memcpy(buffer, bytes + at, n);
        at += n;
        return n;
      },
      DataFile::FieldCount, bufferSize);
  const DataFile::DateContext dates[] = {{false, 0, 0}, {true, 2026, 11}};
  DataFile::Record record;
  size_t lines = 0;
  while (reader.ReadRecord(record)) {
    if (++lines > length + 1) std::abort();  // every line takes at least one byte but the last
    const auto& fields = record.fields;
    if (fields.empty() || fields.size() > DataFile::FieldCount || record.count < fields.size()) std::abort();
    for (const auto& field : fields)
      if (field.find_first_of("\r\n;") != std::string::npos || !Utf8Clean(field)) std::abort();
    const auto* layout = DataFile::FindLayout(fields[0]);
    if (!layout) continue;
    for (const auto& def : layout->fields)
      for (const auto& context : dates) {
        try {
          DataFile::Decode(def, fields, context);
        } catch (const platform::ComError&) {
        }
      }
  }
  return 0;
}
