// outlook-sim: the stand-in Outlook process and installer, driven by scripts.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/Commands.h"
#include "host/Installer.h"
#include "host/Script.h"
#include "host/SetupCommands.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WriteAccess.h"

namespace {

constexpr int kExitScriptError = 1;
constexpr int kExitUsage = 2;

void Usage(std::ostream& os) {
  os << "usage:\n"
        "  outlook-sim install --root DIR        make a sandbox with the product installed\n"
        "  outlook-sim run --root DIR SCRIPT     run a script against the sandbox (\"-\": stdin)\n"
        "  outlook-sim init --root DIR [ARGS]    run the setup program inside the sandbox\n"
        "  outlook-sim vaporan --root DIR        run the forms-cache cleaner inside the sandbox\n"
        "  outlook-sim commands                  list the script commands\n";
}

struct Args {
  std::string verb;
  std::string root;
  std::vector<std::string> rest;
};

bool ParseArgs(int argc, char** argv, Args& out) {
  if (argc < 2) return false;
  out.verb = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root") {
      if (++i >= argc) return false;
      out.root = argv[i];
    } else if (a.rfind("--root=", 0) == 0) {
      out.root = a.substr(7);
    } else {
      out.rest.push_back(a);
    }
  }
  return true;
}

// Opens the machine for a run by the user: Outlook and the programs it starts are not elevated.
void OpenSandbox(const std::string& root) {
  sim::Sandbox::Open(root);
  sim::SetElevated(false);
  ::setenv(sim::kSandboxEnv, std::filesystem::absolute(root).c_str(), 1);
}

int Run(const Args& args) {
  if (args.rest.size() != 1) {
    Usage(std::cerr);
    return kExitUsage;
  }
  const std::string& scriptName = args.rest[0];
  std::ifstream file;
  if (scriptName != "-") {
    // Only a file is a script: reading a folder, a device or a FIFO gives nothing, never
    // ends, or waits for a writer.
    std::error_code ec;
    const auto status = std::filesystem::status(scriptName, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      std::cerr << "outlook-sim: cannot read script " << scriptName << ": it is not a file\n";
      return kExitUsage;
    }
    file.open(scriptName);
    if (!file) {
      std::cerr << "outlook-sim: cannot read script " << scriptName << "\n";
      return kExitUsage;
    }
  }
  std::istream& in = scriptName == "-" ? std::cin : file;
  try {
    host::Runner runner(host::ParseScript(in));
    // A window shown modally takes the script's next lines until it closes.
    sim::ui::SetModalLoop([&runner] { return runner.Step(); });
    struct EndLoop {
      ~EndLoop() { sim::ui::SetModalLoop(nullptr); }
    } endLoop;
    OpenSandbox(args.root);
    const int unansweredBefore = sim::Sandbox::UnansweredPrompts();
    runner.RunToEnd();
    // An Outlook still running at the end of the script ends as `quit` ends it.
    host::QuitOutlookAtEnd();
    if (int n = sim::Sandbox::UnansweredPrompts() - unansweredBefore; n > 0) {
      std::cerr << "outlook-sim: " << scriptName << ": " << n
                << " prompt(s) had no queued answer (see the transcript)\n";
      return kExitScriptError;
    }
  } catch (const host::ScriptError& e) {
    std::cout.flush();
    std::cerr << "outlook-sim: " << scriptName << ":" << e.Line() << ": " << e.what() << "\n";
    // ... and after a failing line too, so that its add-ins are disconnected in order.
    try {
      host::QuitOutlookAtEnd();
    } catch (...) {
    }
    return kExitScriptError;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, args)) {
    Usage(std::cerr);
    return kExitUsage;
  }
  try {
    if (args.verb == "commands") {
      for (const auto* c : host::Commands().All()) std::cout << c->usage << "\n";
      return 0;
    }
    if (args.root.empty()) {
      Usage(std::cerr);
      return kExitUsage;
    }
    if (args.verb == "install") {
      host::Install(args.root);
      return 0;
    }
    if (args.verb == "run") return Run(args);
    if (args.verb == "init" || args.verb == "vaporan") {
      OpenSandbox(args.root);
      return host::RunSetupProgram(args.verb, args.rest);
    }
    Usage(std::cerr);
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "outlook-sim: " << e.what() << "\n";
    return kExitScriptError;
  }
}
