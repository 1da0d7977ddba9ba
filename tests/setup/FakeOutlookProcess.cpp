// A stand-in for a running Outlook process in the tests: it registers itself in the sandbox
// named by QUORVEL_SANDBOX as "outlook.exe", says "ready" and waits until its standard input
// closes (or it is killed). Built twice: under the stand-in Outlook's program name, which WMI
// may end, and under another name, which it must refuse to end. With the argument "sole" it
// says "set", waits until its standard input closes, so that several claim at once, and claims
// the name as a start of Outlook does (RegisterSoleProcess): it then says "ready" and runs until
// it is killed, or, when another process holds the name, says "refused PID" and ends.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "sim/windows/Processes.h"

int main(int argc, char** argv) {
  const char* exe = "C:\\Program Files\\Microsoft Office\\Office14\\OUTLOOK.EXE";
  const char* commandLine = "\"C:\\Program Files\\Microsoft Office\\Office14\\OUTLOOK.EXE\"";
  try {
    if (argc > 1 && std::strcmp(argv[1], "sole") == 0) {
      std::puts("set");
      std::fflush(stdout);
      char c;
      while (::read(STDIN_FILENO, &c, 1) > 0) {
      }
      if (const int32_t holder = sim::RegisterSoleProcess("outlook.exe", exe, commandLine)) {
        std::printf("refused %d\n", static_cast<int>(holder));
        return 0;
      }
      std::puts("ready");
      std::fflush(stdout);
      for (;;) ::pause();
    } else {
      sim::RegisterProcess("outlook.exe", exe, commandLine);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fake outlook: %s\n", e.what());
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  char c;
  while (::read(STDIN_FILENO, &c, 1) > 0) {
  }
  return 0;  // the entry goes at exit
}
