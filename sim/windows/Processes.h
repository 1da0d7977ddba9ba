// The machine's running programs, as Windows lists them to WMI's Win32_Process.
//
// A program of the sandbox (the stand-in Outlook process, "outlook.exe") registers itself with
// its real process id. The entry also records what identifies that very process on the host
// (its start time and program file), so that a listing drops entries whose process has ended,
// and ending a process can never reach another program that has since been given the same id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The host program whose processes TerminateRegisteredProcess may end: the stand-in Outlook.
constexpr const char* kTerminableProgram = "outlook-sim";

struct ProcessEntry {
  int32_t processId = 0;
  std::string name;            // the image name, "outlook.exe"
  std::string executablePath;  // a Windows path, as Windows reports it ("" when not given)
  std::string commandLine;
  std::string creationDate;    // CIM datetime in local time, "20261214093000.000000-300"
};

// Lists the calling process in the current machine under an image name, replacing an earlier
// entry of this process. The entry goes when UnregisterProcess is called or the process exits
// normally; after an abrupt end the next listing drops it. Raises when no machine is open.
void RegisterProcess(const std::string& imageName, const std::string& executablePath = {},
                     const std::string& commandLine = {});
// As RegisterProcess, unless another process that still runs is listed under the same image
// name (compared without regard to case, as Windows compares names): then nothing changes and
// that process's id is returned; 0 once the calling process is listed. The look and the entry
// are one write of the machine, so that of processes registering at once exactly one is
// listed. An entry whose process has ended, or whose id a later process took, does not count
// and goes. This is how a program that runs once on a machine (Outlook) claims it.
int32_t RegisterSoleProcess(const std::string& imageName, const std::string& executablePath = {},
                            const std::string& commandLine = {});
// Removes the calling process's entry (nothing when it has none).
void UnregisterProcess();

// The start time (clock ticks since boot) of the running host process of that id; none once it
// has ended. A later process given the same id has another start time.
std::optional<uint64_t> HostProcessStart(int32_t pid);

// Whether the host process of that id has ended: none runs with the id, or (given the start time
// of the one meant) a later process has it.
bool HostProcessEnded(int32_t pid, std::optional<uint64_t> startTicks);

// The registered processes that are still running, by process id; stale entries are removed.
std::vector<ProcessEntry> RunningProcesses();

enum class TerminateResult {
  Ended,    // the process was killed (it ends at once, no code of its own runs)
  Gone,     // no such running process is registered
  Refused,  // registered, but not a stand-in Outlook process (kTerminableProgram)
};
// TerminateProcess for a registered process of this machine. The process is signalled only
// when it is still the very process that registered itself and runs kTerminableProgram; the
// call returns once it has ended (waiting at most 2 seconds). A process that waits for a
// program it started (see EndsOnRequest) is asked to end its registered program instead.
TerminateResult TerminateRegisteredProcess(int32_t processId);

// Marks the calling process, for the mark's lifetime, as one that waits for a program it
// started (a script's runner waiting for the setup program): killing it would lose the
// script, so ending its registered program asks it to end that program as the program ends
// itself. The process answers by calling TakeEndRequest while it waits and, when asked,
// ending the program and calling UnregisterProcess; TerminateRegisteredProcess waits for that
// (at most kEndRequestSeconds, then it kills the process after all).
class EndsOnRequest {
 public:
  EndsOnRequest();
  ~EndsOnRequest();
  EndsOnRequest(const EndsOnRequest&) = delete;
  EndsOnRequest& operator=(const EndsOnRequest&) = delete;
};
constexpr int kEndRequestSeconds = 30;
// True once after another process asked the calling process to end its registered program.
bool TakeEndRequest();

}  // namespace sim
