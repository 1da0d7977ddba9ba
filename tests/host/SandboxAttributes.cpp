// sandbox-attributes: the attributes of a file of a sandbox machine, as `attrib` shows and sets
// them, for host tests that need a file marked read-only or hidden.
//   sandbox-attributes ROOT PATH          prints the file's attributes (a number), or fails
//   sandbox-attributes ROOT PATH BITS     sets them (SetFileAttributes), or fails
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"

namespace win = platform::win;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: sandbox-attributes ROOT PATH [BITS]\n";
    return 2;
  }
  try {
    sim::Sandbox::Open(argv[1]);
    const std::string path = argv[2];
    if (argc == 4) {
      if (!win::SetFileAttributes(path, static_cast<uint32_t>(std::stoul(argv[3])))) {
        std::cerr << "sandbox-attributes: " << path << ": error " << win::GetLastError() << "\n";
        return 1;
      }
      return 0;
    }
    const uint32_t bits = win::GetFileAttributes(path);
    if (bits == win::INVALID_FILE_ATTRIBUTES) {
      std::cerr << "sandbox-attributes: " << path << ": error " << win::GetLastError() << "\n";
      return 1;
    }
    std::cout << bits << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "sandbox-attributes: " << e.what() << "\n";
    return 1;
  }
}
