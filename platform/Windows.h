// The Windows services the system calls: registry, disk, special folders, INI files, shell,
// help, message boxes, file dialogs, time zone, clock. Paths are Windows paths ("C:\...");
// texts are UTF-8 (the machine's ANSI code page is UTF-8, code page 65001).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/OleDate.h"

namespace platform::win {

// ---- Error codes (GetLastError / registry results) ----
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_PATH_NOT_FOUND = 3;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_NOT_SAME_DEVICE = 17;  // a move to another volume without MOVEFILE_COPY_ALLOWED
constexpr long ERROR_WRITE_PROTECT = 19;
constexpr long ERROR_SHARING_VIOLATION = 32;
constexpr long ERROR_HANDLE_DISK_FULL = 39;  // an older file system's full disk
constexpr long ERROR_INVALID_PARAMETER = 87;
constexpr long ERROR_DISK_FULL = 112;
constexpr long ERROR_ALREADY_EXISTS = 183;
constexpr long ERROR_FILE_TOO_LARGE = 223;
constexpr long ERROR_MORE_DATA = 234;
constexpr long ERROR_NO_MORE_ITEMS = 259;
constexpr long ERROR_FILE_EXISTS = 80;
constexpr long ERROR_DIR_NOT_EMPTY = 145;
constexpr long ERROR_BAD_NETPATH = 53;
constexpr long ERROR_INVALID_NAME = 123;
constexpr long ERROR_DIRECTORY = 267;
constexpr long ERROR_KEY_DELETED = 1018;
constexpr long ERROR_IO_DEVICE = 1117;

// HRESULT_FROM_WIN32: the HRESULT that carries a Windows error code (0x8007xxxx).
constexpr int32_t HResultFromWin32(long code) {
  return code <= 0 ? static_cast<int32_t>(code) : static_cast<int32_t>(0x80070000u | (static_cast<uint32_t>(code) & 0xFFFF));
}

// FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM): Windows' English text of an error code, with its
// full stop ("There is not enough space on the disk."); "" for a code without one here.
std::string FormatMessage(long code);

// ---- Registry ----
enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_NOTIFY = 0x0010;
constexpr uint32_t KEY_CREATE_LINK = 0x0020;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

class RegKey;  // an open key
using HKEY = std::shared_ptr<RegKey>;

// Key paths are relative to the hive, backslash-separated, without a leading backslash; key
// and value names ignore case and keep the case they were created with. The empty value name
// is the key's default value. A write to HKLM or HKCR without administrator rights fails with
// ERROR_ACCESS_DENIED.
long RegOpenKeyEx(Hive hive, const std::string& subKey, uint32_t samDesired, HKEY& result);
// Creates every missing key of the path (non-volatile, default security). `created` tells
// whether the last key was new.
long RegCreateKeyEx(Hive hive, const std::string& subKey, uint32_t samDesired, HKEY& result,
                    bool* created = nullptr);
// Type and data of a value. With data == nullptr only the type and size are asked (size in
// bytes; REG_SZ data counts its terminating NUL). With data the bytes are returned whole.
long RegQueryValueEx(const HKEY& key, const std::string& valueName, uint32_t* type,
                     std::vector<uint8_t>* data, uint32_t* size);
long RegSetValueEx(const HKEY& key, const std::string& valueName, uint32_t type,
                   const std::vector<uint8_t>& data);
long RegDeleteValue(const HKEY& key, const std::string& valueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has subkeys, as Windows).
long RegDeleteKey(Hive hive, const std::string& subKey);
// Deletes a key with everything below it.
long RegDeleteTree(Hive hive, const std::string& subKey);
long RegEnumKeyEx(const HKEY& key, uint32_t index, std::string& name);
long RegEnumValue(const HKEY& key, uint32_t index, std::string& name, uint32_t* type = nullptr);
long RegCloseKey(HKEY& key);

// Helpers for REG_SZ data: the text with its terminating NUL, and back.
std::vector<uint8_t> RegSzBytes(const std::string& text);
std::string RegSzText(const std::vector<uint8_t>& data);

// ---- Disk ----
constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Paths are matched without regard to case and keep the case they were created with. A
// relative path is taken from the current directory (C:\ unless changed).
uint32_t GetFileAttributes(const std::string& path);  // INVALID_FILE_ATTRIBUTES when missing
bool SetFileAttributes(const std::string& path, uint32_t attributes);
bool FileExists(const std::string& path);       // a file (not a folder)
bool DirectoryExists(const std::string& path);
bool CreateDirectory(const std::string& path);  // one level; false when it exists or no parent
// Every missing level (SHCreateDirectoryEx); false with ERROR_ALREADY_EXISTS when the folder
// exists already, as SHCreateDirectoryEx reports it.
bool CreateDirectoryTree(const std::string& path);
bool RemoveDirectory(const std::string& path);  // an empty folder only
bool DeleteFile(const std::string& path);
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
// MoveFile: MoveFileEx with MOVEFILE_COPY_ALLOWED (a file may go to another volume, a folder not).
bool MoveFile(const std::string& from, const std::string& to);
// MoveFileEx: with MOVEFILE_REPLACE_EXISTING a file takes the place of an existing file in one
// step (never a folder's, nor a read-only file's: ERROR_ACCESS_DENIED).
constexpr uint32_t MOVEFILE_REPLACE_EXISTING = 0x1;
// A file moved to another volume is copied there and its source deleted (a move on one volume
// stays a rename): the target is whole or not there, and a source that cannot be deleted stays
// while the move succeeds. A folder cannot go to another volume (ERROR_ACCESS_DENIED); without
// the flag nothing can (ERROR_NOT_SAME_DEVICE).
constexpr uint32_t MOVEFILE_COPY_ALLOWED = 0x2;
bool MoveFileEx(const std::string& from, const std::string& to, uint32_t flags);
long GetLastError();

struct FindData {
  std::string FileName;  // the name as stored (case kept)
  uint32_t Attributes = 0;
  uint64_t Size = 0;
};
// FindFirstFile/FindNextFile: the entries of one folder whose names match the pattern's last
// part ("*", "?", "*.xlt"; case ignored; "*.*" matches every name), sorted by name. Hidden
// and system entries are listed too; the "." and ".." entries are not.
std::vector<FindData> FindFiles(const std::string& pattern);

// SHFileOperation(FO_DELETE) without confirmation or UI: deletes a file or a whole folder tree.
// 0 on success, a nonzero code otherwise.
int ShFileOperationDelete(const std::string& path);

// Whole-file access (binary; texts in the ANSI code page). ReadFile throws ComError 53 (File
// not found) / 76 (Path not found); WriteFile/AppendFile create the file but not its folder
// and throw 76 when the folder is missing, 75 when the path is a folder or is locked.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
void AppendFile(const std::string& path, const std::string& bytes);

std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);

// ---- Special folders and environment ----
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_COMMON_APPDATA = 35;
constexpr int CSIDL_PERSONAL = 5;  // Documents
constexpr int CSIDL_PROGRAM_FILES = 38;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// SHGetFolderPath: the folder without a trailing backslash; with CSIDL_FLAG_CREATE it is
// created when missing. 0 (S_OK) on success, a nonzero HRESULT for an unknown code
// (E_INVALIDARG); 1 (S_FALSE) with an empty path when the folder is missing and not created.
long SHGetFolderPath(int csidl, std::string& path);
// GetTempPath: the temp folder with its trailing backslash; returns its length.
uint32_t GetTempPath(std::string& path);
// Environment of the machine's user session ("USERPROFILE", "TEMP", "APPDATA", ...); "" when unset.
std::string GetEnvironmentVariable(const std::string& name);
// The folder that holds the running module (library or program), with no trailing backslash.
std::string GetModuleFolder();

// ---- INI files ----
// GetPrivateProfileString: section and key ignore case; the value is trimmed of blanks and,
// when enclosed in quotes, unquoted; missing file, section or key copy the default. The result
// is cut to size-1 characters. Returns the count of characters copied.
uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, std::string& buffer,
                                 uint32_t size, const std::string& fileName);

// ---- Shell, help, message boxes ----
constexpr int SW_SHOWNORMAL = 1;
// ShellExecute: recorded, not run. Returns a value above 32 for success, as Windows does
// (2 when the target is a file that does not exist).
intptr_t ShellExecute(const std::string& verb, const std::string& file,
                      const std::string& parameters, const std::string& directory, int showCmd);
// HtmlHelp: recorded; command 0 is HH_DISPLAY_TOPIC.
void HtmlHelp(const std::string& file, uint32_t command, uintptr_t data);

// MsgBox buttons and results, as VB defines them.
constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
              vbYesNo = 4, vbRetryCancel = 5;
constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
constexpr int vbDefaultButton2 = 256, vbDefaultButton3 = 512;
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;
// Shows a message box and returns the button pressed.
int MsgBox(const std::string& prompt, int buttons, const std::string& title);
// VB's InputBox: shows the prompt with a text field that proposes the default text; returns
// the text as the user left it after OK, "" after Cancel.
std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText);

// ---- File dialogs (GetOpenFileName / GetSaveFileName) ----
struct OpenFileName {
  uint32_t lStructSize = 76;
  std::string Owner;                // owner window (empty: none)
  std::string Filter;               // description/pattern pairs, each closed by NUL, then NUL
  uint32_t FilterIndex = 0;
  std::string File;                 // in: proposed name; out: the chosen full path
  uint32_t MaxFile = 0;             // buffer size in characters, NUL included
  std::string FileTitle;            // out: the chosen name without folder
  uint32_t MaxFileTitle = 0;
  std::string InitialDir;
  std::string Title;                // empty: the system's "Open" / "Save As"
  uint32_t Flags = 0;
  std::string DefExt;
};
// Flags: the save dialog asks before it replaces an existing file.
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
// Nonzero when the user chose a file; 0 on cancel or failure (a chosen path longer than
// MaxFile-1 characters fails).
int GetOpenFileName(OpenFileName& ofn);
int GetSaveFileName(OpenFileName& ofn);

// ---- Time ----
SystemTime GetLocalTime();
SystemTime GetSystemTime();  // UTC
// A millisecond counter (wraps at 2^32, as timeGetTime).
uint32_t timeGetTime();
void Sleep(uint32_t milliseconds);
// Lets pending window messages run (DoEvents).
void DoEvents();

struct TimeZoneInformation {
  int32_t Bias = 0;          // minutes; UTC = local time + bias
  std::string StandardName;
  SystemTime StandardDate{0, 0, 0, 0, 0, 0, 0, 0};  // transition rule (Month 0: none)
  int32_t StandardBias = 0;
  std::string DaylightName;
  SystemTime DaylightDate{0, 0, 0, 0, 0, 0, 0, 0};
  int32_t DaylightBias = 0;
};
constexpr long TIME_ZONE_ID_UNKNOWN = 0;
constexpr long TIME_ZONE_ID_STANDARD = 1;
constexpr long TIME_ZONE_ID_DAYLIGHT = 2;
constexpr long TIME_ZONE_ID_INVALID = -1;
// The zone's record and which range is in force at the current clock.
long GetTimeZoneInformation(TimeZoneInformation& tzi);
// Conversions between local time and UTC by the zone's rules for that date.
double LocalToUtc(double oleLocal);
double UtcToLocal(double oleUtc);

// ---- Screen ----
struct ScreenMetrics {
  int WidthTwips = 19200, HeightTwips = 14400;  // 1280 x 960 pixels
  int TwipsPerPixelX = 15, TwipsPerPixelY = 15;
};
ScreenMetrics GetScreenMetrics();

}  // namespace platform::win
