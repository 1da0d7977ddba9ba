// The sandbox: one simulated Windows machine with one user, kept in a folder.
//
//   <root>/c/...          drive C:
//   <root>/machine.db     registry, file attributes, clock, queues, processes (SQLite, WAL)
//
// A process works on one sandbox at a time: the one named by the environment variable
// QUORVEL_SANDBOX, or the one a host or test opened. Everything the machine shows the user
// (message boxes, dialogs, shell and help requests, ...) goes to the transcript.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/OleDate.h"
#include "platform/Regional.h"

namespace sim {

constexpr const char* kSandboxEnv = "QUORVEL_SANDBOX";

// Where the transcript goes. The default writes each line to standard output.
using TranscriptSink = std::function<void(const std::string& line)>;

class Sandbox {
 public:
  // Makes a new machine in an empty or missing folder: drive C with the user's folders
  // (C:\Users\user\AppData\Roaming, ...\Local, ...\Local\Temp, Documents, C:\ProgramData,
  // C:\Program Files), the registry with English (United States) regional settings and the
  // Eastern time zone, and makes it the current sandbox. Raises when the folder holds a machine.
  static void Create(const std::string& root);
  // Opens an existing machine and makes it current. Raises when there is none.
  static void Open(const std::string& root);
  // Opens the machine named by QUORVEL_SANDBOX when no machine is open yet; false when none.
  static bool OpenFromEnvironment();
  static bool IsOpen();
  // Closes the machine of this process and restores the default transcript sink.
  static void Close();
  // The root folder of the current machine (raises when none is open).
  static const std::string& Root();

  // Host path of a Windows path of this machine ("C:\Users\user" -> "<root>/c/Users/user"),
  // resolving each part without regard to case; parts that do not exist keep the given case.
  // "" when the path cannot name a file of the machine (invalid name, other drive, a link
  // that leaves the drive).
  static std::string HostPath(const std::string& windowsPath);
  // The full Windows path of a path ("x.pst" from the current directory, "c:/A/./b." ...),
  // existing parts in their stored case: two spellings of one file give one text. "" when
  // the path cannot name a file of the machine.
  static std::string FullWindowsPath(const std::string& windowsPath);
  // The Windows path of a host path inside the sandbox's drive ("" when outside).
  static std::string WindowsPath(const std::string& hostPath);

  // The clock: fixed at a local time until cleared; unfixed it follows the real clock in the
  // machine's time zone. Kept in the machine so that its programs share it.
  static void SetClock(const platform::SystemTime& local);
  static void ClearClock();
  static std::optional<platform::SystemTime> FixedClock();

  // A full drive C: (kept in the machine, so that its programs share it): every write that needs
  // space there is refused as Windows refuses it, until the disk is freed again.
  static void SetDiskFull(bool full);
  static bool DiskFull();

  // Administrator rights of the user (writing HKLM/HKCR): on by default.
  static void SetAdministrator(bool on);
  static bool IsAdministrator();

  // Answers for message boxes ("Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore") and
  // for file dialogs (a Windows path, or "" for cancel), taken in order. Kept in the machine,
  // so that a program started by the host takes the host's queued answers.
  static void QueueAnswer(const std::string& answer);
  static void QueueFileAnswer(const std::string& pathOrEmptyForCancel);
  static void QueueFolderAnswer(const std::string& pathOrEmptyForCancel);
  // The next input box's answer: the text typed before OK, or nothing for Cancel.
  static void QueueInputAnswer(const std::optional<std::string>& textOrCancel);
  static std::optional<std::string> TakeAnswer();
  static std::optional<std::string> TakeFileAnswer();
  static std::optional<std::string> TakeFolderAnswer();
  // Message boxes and dialogs shown with no queued answer (they took their default).
  static int UnansweredPrompts();
  // Counts one prompt that took its default for want of an answer (stand-ins that show
  // prompts of their own call it).
  static void CountUnansweredPrompt();

  // Transcript.
  static void SetTranscriptSink(TranscriptSink sink);
  static void Transcript(const std::string& line);
};

// The screen the machine reports (1280 x 960 pixels at 15 twips per pixel by default).
void SetScreenSize(int widthPixels, int heightPixels, int twipsPerPixel = 15);

// Writes regional settings into HKCU\Control Panel\International (for tests and scripts).
void SetRegionalSettings(const platform::RegionalSettings& rs);

// The fixed description of the machine that WMI's Win32_OperatingSystem reports.
struct OperatingSystemInfo {
  std::string CSName = "QUORVEL-PC";
  std::string Caption = "Microsoft Windows 7 Professional";
  std::string Version = "6.1.7601";
  std::string BuildNumber = "7601";
  std::string BuildType = "Multiprocessor Free";
  int OSType = 18;
  std::optional<std::string> OtherTypeDescription;  // null
  int ServicePackMajorVersion = 1;
  int ServicePackMinorVersion = 0;
  std::string CountryCode = "1";
  std::string CodeSet = "65001";  // the ANSI code page is UTF-8
};
OperatingSystemInfo GetOperatingSystemInfo();
void SetOperatingSystemInfo(const OperatingSystemInfo& info);  // kept in the machine

}  // namespace sim
