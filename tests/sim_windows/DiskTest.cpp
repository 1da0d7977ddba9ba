// Drive C: of the sandbox behaves as an NTFS drive under Win32 does.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ComError.h"
#include "platform/FileStream.h"
#include "platform/Windows.h"
#include "sim/windows/FileHold.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_windows/ErrorOf.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;
using simtest::ErrorOf;

namespace {

class DiskTest : public testsupport::SandboxTest {
 protected:
  void Write(const std::string& path, const std::string& text) { WriteFile(path, text); }
};

TEST_F(DiskTest, NamesIgnoreCaseAndKeepTheirCase) {
  ASSERT_TRUE(CreateDirectory("C:\\Data"));
  Write("c:/data/Report.TXT", "hello");
  // Any case and either slash reach the same file; its stored name keeps the created case.
  EXPECT_EQ(ReadFile("C:\\DATA\\report.txt"), "hello");
  auto found = FindFiles("C:\\data\\*");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].FileName, "Report.TXT");
  EXPECT_EQ(found[0].Size, 5u);
  // Writing through another case replaces the file, not a second one beside it.
  Write("C:\\Data\\REPORT.txt", "again");
  EXPECT_EQ(FindFiles("C:\\Data\\*").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(root() + "/c/Data/Report.TXT"));
}

TEST_F(DiskTest, PathsAreMadeFullAsWindowsDoes) {
  ASSERT_TRUE(CreateDirectory("C:\\Data"));
  Write("C:\\Data\\a.txt", "a");
  EXPECT_TRUE(FileExists("C:\\Data\\.\\sub\\..\\a.txt"));
  // ".." above the root stays at the root.
  EXPECT_TRUE(DirectoryExists("C:\\..\\..\\Data"));
  // Trailing dots and blanks of the last name are dropped.
  EXPECT_TRUE(FileExists("C:\\Data\\a.txt. "));
  // Relative paths start at the current directory.
  ASSERT_TRUE(SetCurrentDirectory("c:\\data"));
  EXPECT_EQ(GetCurrentDirectory(), "C:\\Data");
  EXPECT_TRUE(FileExists("a.txt"));
  EXPECT_TRUE(FileExists("C:a.txt"));
  EXPECT_TRUE(DirectoryExists("\\Windows"));
  // The machine has no other drive.
  EXPECT_EQ(GetFileAttributes("D:\\Data\\a.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(CreateDirectory("C:\\bad|name"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(DiskTest, AttributesAndReadOnlyFiles) {
  Write("C:\\f.txt", "x");
  // A new file is marked for archiving; a folder reports only the directory bit.
  EXPECT_EQ(GetFileAttributes("C:\\f.txt"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes("C:\\Windows"), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_TRUE(SetFileAttributes("C:\\F.TXT", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes("C:\\f.txt"), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(SetFileAttributes("C:\\f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributes("c:\\f.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  // A read-only file cannot be deleted or written.
  EXPECT_FALSE(DeleteFile("C:\\f.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ErrorOf([] { WriteFile("C:\\f.txt", "y"); }), 75);
  // Hidden entries are listed too.
  EXPECT_EQ(FindFiles("C:\\*.txt").size(), 1u);
  ASSERT_TRUE(SetFileAttributes("C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFile("C:\\f.txt"));
  // A new file of the same name starts afresh.
  Write("C:\\f.txt", "x");
  EXPECT_EQ(GetFileAttributes("C:\\f.txt"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes("C:\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributes("C:\\missing\\x.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(DiskTest, CopyTakesTheSourcesAttributes) {
  Write("C:\\src.txt", "data");
  ASSERT_TRUE(SetFileAttributes("C:\\src.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CopyFile("C:\\src.txt", "C:\\Users\\copy.txt", true));
  EXPECT_EQ(GetFileAttributes("C:\\Users\\copy.txt"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(ReadFile("C:\\Users\\copy.txt"), "data");
  EXPECT_FALSE(CopyFile("C:\\src.txt", "C:\\Users\\COPY.txt", true));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // Windows will not replace a read-only target.
  EXPECT_FALSE(CopyFile("C:\\src.txt", "C:\\Users\\copy.txt", false));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CopyFile("C:\\none.txt", "C:\\x.txt", false));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CopyFile("C:\\src.txt", "C:\\nofolder\\x.txt", false));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(DiskTest, MoveCarriesAttributesAndAllowsACaseRename) {
  ASSERT_TRUE(CreateDirectoryTree("C:\\A\\B"));
  Write("C:\\A\\B\\h.txt", "h");
  ASSERT_TRUE(SetFileAttributes("C:\\A\\B\\h.txt", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(MoveFile("C:\\A", "C:\\Z"));
  EXPECT_EQ(GetFileAttributes("C:\\Z\\B\\h.txt"), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(MoveFile("C:\\z", "C:\\zed"));
  ASSERT_TRUE(MoveFile("C:\\zed", "C:\\ZED"));
  ASSERT_EQ(FindFiles("C:\\z*").size(), 1u);
  EXPECT_EQ(FindFiles("C:\\z*")[0].FileName, "ZED");
  Write("C:\\other.txt", "o");
  EXPECT_FALSE(MoveFile("C:\\other.txt", "C:\\ZED\\B\\H.TXT"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

TEST_F(DiskTest, FoldersCreateAndRemove) {
  EXPECT_FALSE(CreateDirectory("C:\\X\\Y"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(CreateDirectoryTree("C:\\X\\Y"));
  // SHCreateDirectoryEx reports a folder that exists already.
  EXPECT_FALSE(CreateDirectoryTree("c:\\x\\y"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectory("C:\\x"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(RemoveDirectory("C:\\X"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(RemoveDirectory("C:\\X\\Y"));
  EXPECT_TRUE(RemoveDirectory("C:\\X"));
}

// Makes this process subject to the host's file permissions, as a user's process is (a process of
// the super-user passes them).
void ObeyFilePermissions() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[2]{};
  ASSERT_EQ(::syscall(SYS_capget, &header, caps), 0);
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    caps[cap / 32].effective &= ~(1u << (cap % 32));
  ASSERT_EQ(::syscall(SYS_capset, &header, caps), 0);
}

// A folder in which the host lets the process write nothing: whatever would put an entry there
// is access denied, as in a folder whose permissions refuse the user on Windows.
TEST_F(DiskTest, AFolderTheHostRefusesIsAccessDenied) {
  ASSERT_TRUE(CreateDirectory("C:\\Locked"));
  Write("C:\\a.txt", "a");
  const std::string locked = host("C:\\Locked");
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  const struct {
    const char* what;
    std::function<long()> call;  // GetLastError's code after a call that failed, or VB's error
    long outcome;
  } cases[] = {
      {"make a folder", [] { return CreateDirectory("C:\\Locked\\new") ? 0 : GetLastError(); }, ERROR_ACCESS_DENIED},
      {"make a tree", [] { return CreateDirectoryTree("C:\\Locked\\a\\b") ? 0 : GetLastError(); }, ERROR_ACCESS_DENIED},
      {"move a file there", [] { return MoveFile("C:\\a.txt", "C:\\Locked\\a.txt") ? 0 : GetLastError(); },
       ERROR_ACCESS_DENIED},
      {"copy a file there", [] { return CopyFile("C:\\a.txt", "C:\\Locked\\a.txt", true) ? 0 : GetLastError(); },
       ERROR_ACCESS_DENIED},
      {"write a file there", [] { return static_cast<long>(ErrorOf([] { WriteFile("C:\\Locked\\w.txt", "w"); })); },
       platform::errnum::PathFileAccessError},
  };
  EXPECT_TRUE(InAnotherProcess([] {}, [&] {
    ObeyFilePermissions();
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.outcome) << c.what;
  }));
  ::chmod(locked.c_str(), 0755);
  EXPECT_TRUE(std::filesystem::is_empty(locked));
  EXPECT_EQ(ReadFile("C:\\a.txt"), "a");
}

TEST_F(DiskTest, FindFilesMatchesAsWindows) {
  ASSERT_TRUE(CreateDirectory("C:\\T"));
  for (const char* name : {"a.XLT", "b.xlt", "report.xls", "noext", "c.d.xlt"})
    Write(std::string("C:\\T\\") + name, "x");
  ASSERT_TRUE(CreateDirectory("C:\\T\\sub"));
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"C:\\T\\*.*", {"a.XLT", "b.xlt", "c.d.xlt", "noext", "report.xls", "sub"}},  // all names
      {"C:\\T\\*", {"a.XLT", "b.xlt", "c.d.xlt", "noext", "report.xls", "sub"}},
      {"C:\\t\\*.xlt", {"a.XLT", "b.xlt", "c.d.xlt"}},  // case ignored
      {"C:\\T\\?.xlt", {"a.XLT", "b.xlt"}},
      {"C:\\T\\noext.*", {"noext"}},  // "name.*" also finds the name without extension
      {"C:\\T\\*.", {"noext", "sub"}},  // "*." finds names without extension
      {"C:\\T\\REPORT.XLS", {"report.xls"}},
      {"C:\\T\\*.doc", {}},
      {"C:\\Missing\\*", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const auto& f : FindFiles(c.pattern)) names.push_back(f.FileName);
    EXPECT_EQ(names, c.names) << c.pattern;
  }
  auto sub = FindFiles("C:\\T\\sub");
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].Attributes, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(DiskTest, ShellDeleteTakesFilesAndTrees) {
  ASSERT_TRUE(CreateDirectoryTree("C:\\Cache\\Forms\\Deep"));
  Write("C:\\Cache\\Forms\\Deep\\f.dat", "x");
  ASSERT_TRUE(SetFileAttributes("C:\\Cache\\Forms\\Deep\\f.dat", FILE_ATTRIBUTE_READONLY));
  Write("C:\\Cache\\one.tmp", "x");
  Write("C:\\Cache\\two.tmp", "x");
  Write("C:\\Cache\\keep.txt", "x");
  EXPECT_EQ(ShFileOperationDelete("C:\\cache\\*.tmp"), 0);
  EXPECT_EQ(FindFiles("C:\\Cache\\*").size(), 2u);
  EXPECT_EQ(ShFileOperationDelete("C:\\Cache\\Forms"), 0);
  EXPECT_FALSE(DirectoryExists("C:\\Cache\\Forms"));
  EXPECT_NE(ShFileOperationDelete("C:\\Cache\\Forms"), 0);
  // The attribute rows went with the tree: a new file of the old name starts afresh.
  ASSERT_TRUE(CreateDirectoryTree("C:\\Cache\\Forms\\Deep"));
  Write("C:\\Cache\\Forms\\Deep\\f.dat", "x");
  EXPECT_EQ(GetFileAttributes("C:\\Cache\\Forms\\Deep\\f.dat"), FILE_ATTRIBUTE_ARCHIVE);
}

TEST_F(DiskTest, FileReadAndWriteRaiseVbErrors) {
  EXPECT_EQ(ErrorOf([] { ReadFile("C:\\none.txt"); }), 53);
  EXPECT_EQ(ErrorOf([] { ReadFile("C:\\nofolder\\none.txt"); }), 76);
  EXPECT_EQ(ErrorOf([] { ReadFile("C:\\Windows"); }), 75);
  EXPECT_EQ(ErrorOf([] { WriteFile("C:\\nofolder\\x.txt", "x"); }), 76);
  EXPECT_EQ(ErrorOf([] { WriteFile("C:\\Windows", "x"); }), 75);
  WriteFile("C:\\log.txt", "one\r\n");
  AppendFile("C:\\LOG.txt", "two\r\n");
  AppendFile("C:\\new.txt", "first");
  EXPECT_EQ(ReadFile("C:\\log.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(ReadFile("C:\\new.txt"), "first");
  EXPECT_EQ(slurp(host("C:\\log.txt")), "one\r\ntwo\r\n");
}

// The machine is its drive: nothing reached through it may lie outside the sandbox.
TEST_F(DiskTest, LinksThatLeaveTheDriveAreNotFollowed) {
  namespace fs = std::filesystem;
  const std::string outside = testsupport::MakeTempDir("outside");
  std::ofstream(outside + "/secret.txt") << "secret";
  ASSERT_TRUE(CreateDirectory("C:\\Data"));
  Write("C:\\Data\\inside.txt", "inside");
  fs::create_symlink(outside, host("C:\\Data\\out"));
  fs::create_symlink(outside + "/secret.txt", host("C:\\Data\\secret.txt"));
  fs::create_symlink(outside + "/missing.txt", host("C:\\Data\\dangling.txt"));
  const std::string data = host("C:\\Data");
  fs::create_symlink(data + "/loop2", data + "/loop1");
  fs::create_symlink(data + "/loop1", data + "/loop2");
  fs::create_symlink(host("C:\\Data\\inside.txt"), host("C:\\Data\\alias.txt"));
  // Reading, listing, writing and creating through a link out of the drive: path not found.
  EXPECT_EQ(ErrorOf([] { ReadFile("C:\\Data\\secret.txt"); }), 76);
  EXPECT_EQ(ErrorOf([] { ReadFile("C:\\Data\\out\\secret.txt"); }), 76);
  EXPECT_EQ(ErrorOf([] { WriteFile("C:\\Data\\out\\new.txt", "x"); }), 76);
  EXPECT_EQ(ErrorOf([] { WriteFile("C:\\Data\\dangling.txt", "x"); }), 76);
  EXPECT_FALSE(CreateDirectory("C:\\Data\\out\\sub"));
  EXPECT_EQ(GetFileAttributes("C:\\Data\\out"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(FindFiles("C:\\Data\\out\\*").empty());
  EXPECT_FALSE(fs::exists(outside + "/new.txt") || fs::exists(outside + "/missing.txt") ||
               fs::exists(outside + "/sub"));
  // A loop is an error of its own; a link that stays on the drive is followed.
  EXPECT_EQ(GetFileAttributes("C:\\Data\\loop1"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), 1921);  // ERROR_CANT_RESOLVE_FILENAME
  EXPECT_EQ(ReadFile("C:\\Data\\alias.txt"), "inside");
  // The listing shows only what the machine can use.
  std::vector<std::string> names;
  for (const auto& f : FindFiles("C:\\Data\\*")) names.push_back(f.FileName);
  EXPECT_EQ(names, (std::vector<std::string>{"alias.txt", "inside.txt"}));
  fs::remove_all(outside);
}

// Windows finds a device behind CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9 (also with the
// superscript digits ¹²³), CONIN$ and CONOUT$, with any extension, in every folder and for every
// file operation: NUL takes every write and keeps nothing, the console (a windowed process has
// none) and the ports (this machine has none) cannot be opened.
TEST_F(DiskTest, ReservedDeviceNamesAreDevicesInEveryFolder) {
  const std::string docs = "C:\\Users\\user\\Documents\\";
  Write(docs + "data.pst", "store");
  // A host file of such a name (made beside the machine) is no file of the machine either.
  std::ofstream(host(docs) + "/nul.txt") << "stale";
  struct Kind {
    std::vector<std::string> names;
    long copyError;     // 0: the copy succeeds
    int32_t vbError;    // of writing and reading it (0: nothing raised)
  };
  const Kind kinds[] = {
      {{"NUL", "nul.txt", "Nul .pst", "NUL.tar.gz"}, 0, 0},
      {{"CON", "con.pst", "CONIN$", "conout$.txt"}, ERROR_INVALID_HANDLE, 75},
      {{"PRN", "aux.txt", "COM0", "COM1.pst", "com9", "LPT0.txt", "lpt1.txt", "COM\xC2\xB9.pst", "LPT\xC2\xB2.x",
        "lpt\xC2\xB3"},
       ERROR_FILE_NOT_FOUND, 53},
  };
  for (const auto& kind : kinds) {
    for (const auto& name : kind.names) {
      SCOPED_TRACE(name);
      const std::string path = docs + name;
      EXPECT_EQ(CopyFile(docs + "data.pst", path, false), kind.copyError == 0);
      if (kind.copyError) {
        EXPECT_EQ(GetLastError(), kind.copyError);
      }
      EXPECT_EQ(ErrorOf([&] { WriteFile(path, "x"); }), kind.vbError);
      EXPECT_EQ(ErrorOf([&] { AppendFile(path, "x"); }), kind.vbError);
      EXPECT_EQ(ErrorOf([&] { OpenFileStream(path, FileMode::Output)->Write("x"); }), kind.vbError);
      if (!kind.vbError) {
        EXPECT_EQ(ReadFile(path), "");
      }
      EXPECT_FALSE(FileExists(path));
      EXPECT_FALSE(DeleteFile(path));
      EXPECT_FALSE(CreateDirectory(path));
      EXPECT_FALSE(MoveFile(docs + "data.pst", path));
      EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    }
  }
  // Nothing was made, and the source is whole.
  std::vector<std::string> left;
  for (const auto& f : FindFiles(docs + "*")) left.push_back(f.FileName);
  EXPECT_EQ(left, std::vector<std::string>{"data.pst"});
  EXPECT_EQ(ReadFile(docs + "data.pst"), "store");
  // A device in a folder that does not exist is a path not found.
  EXPECT_FALSE(CopyFile(docs + "data.pst", docs + "none\\NUL", false));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Names that only begin like a device are names like any other.
  for (const std::string name : {"CONSOLE.pst", "COM10.pst", "nulls.txt", "com.pst", "CONIN.txt", "LPT.txt",
                                 "COM\xE2\x81\xB4.pst"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(CopyFile(docs + "data.pst", docs + name, false));
    EXPECT_EQ(ReadFile(docs + name), "store");
  }
}

// A device name is no folder: none can be made under it, as each level of a tree is made by
// CreateDirectory, which refuses a device; the call fails with that error and makes nothing.
TEST_F(DiskTest, NoFolderIsMadeUnderADeviceName) {
  namespace fs = std::filesystem;
  const std::string docs = "C:\\Users\\user\\Documents\\";
  ASSERT_TRUE(CreateDirectoryTree(docs + "kept"));
  const std::pair<const char*, long> cases[] = {
      {"CON\\sub", ERROR_INVALID_HANDLE},       {"nul.txt\\a\\b", ERROR_DIRECTORY},
      {"COM1\\sub", ERROR_FILE_NOT_FOUND},      {"new\\LPT1.log\\sub", ERROR_FILE_NOT_FOUND},
      {"kept\\Aux\\sub", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& [tail, error] : cases) {
    SCOPED_TRACE(tail);
    EXPECT_FALSE(CreateDirectoryTree(docs + tail));
    EXPECT_EQ(GetLastError(), error);
    EXPECT_EQ(ErrorOf([&] { WriteFile(docs + tail + "\\f.txt", "x"); }), 76);  // path not found
  }
  std::vector<std::string> names;
  for (const auto& f : FindFiles(docs + "*")) names.push_back(f.FileName);
  EXPECT_EQ(names, std::vector<std::string>{"kept"});
  EXPECT_TRUE(fs::is_empty(host(docs + "kept")));
  EXPECT_EQ(std::distance(fs::directory_iterator(host(docs)), fs::directory_iterator()), 1);
}

TEST_F(DiskTest, AFifoIsNoFile) {
  ASSERT_EQ(::mkfifo(host("C:\\pipe").c_str(), 0600), 0);
  // Reading it would wait for a writer for ever; the machine refuses it at once.
  EXPECT_EQ(ErrorOf([] { ReadFile("C:\\pipe"); }), 70);
  EXPECT_EQ(ErrorOf([] { WriteFile("C:\\pipe", "x"); }), 70);
  EXPECT_FALSE(FileExists("C:\\pipe"));
}

}  // namespace

namespace {

class MoveReplacingTest : public testsupport::SandboxTest {};

// MoveFileEx with MOVEFILE_REPLACE_EXISTING puts a file in another's place in one step, as a
// rename does; without the flag it is MoveFile.
TEST_F(MoveReplacingTest, AFileTakesTheTargetsPlaceAsWindowsAllows) {
  WriteFile("C:\\new.txt", "new");
  WriteFile("C:\\old.txt", "old");
  ASSERT_TRUE(SetFileAttributes("C:\\new.txt", FILE_ATTRIBUTE_HIDDEN));
  EXPECT_FALSE(MoveFileEx("C:\\new.txt", "C:\\old.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(MoveFileEx("C:\\new.txt", "C:\\OLD.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(FileExists("C:\\new.txt"));
  EXPECT_EQ(ReadFile("C:\\old.txt"), "new");
  // The file keeps its own attributes; the replaced one's are gone with it.
  EXPECT_EQ(GetFileAttributes("C:\\old.txt"), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(FindFiles("C:\\*.txt").size(), 1u);
  // A missing target is no obstacle; a hidden one is replaced too.
  ASSERT_TRUE(MoveFileEx("C:\\old.txt", "C:\\moved.txt", MOVEFILE_REPLACE_EXISTING));
  WriteFile("C:\\next.txt", "next");
  ASSERT_TRUE(MoveFileEx("C:\\next.txt", "C:\\moved.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadFile("C:\\moved.txt"), "next");

  // What Windows refuses to replace, and the source stays where it was.
  ASSERT_TRUE(CreateDirectory("C:\\Folder"));
  WriteFile("C:\\ro.txt", "ro");
  ASSERT_TRUE(SetFileAttributes("C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  WriteFile("C:\\src.txt", "src");
  struct Case {
    const char* from;
    const char* to;
    long error;
  };
  const Case refused[] = {
      {"C:\\src.txt", "C:\\ro.txt", ERROR_ACCESS_DENIED},      // a read-only file
      {"C:\\src.txt", "C:\\Folder", ERROR_ACCESS_DENIED},      // a folder
      {"C:\\Folder", "C:\\moved.txt", ERROR_ACCESS_DENIED},    // by a folder
      {"C:\\src.txt", "C:\\none\\x.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\none.txt", "C:\\moved.txt", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_FALSE(MoveFileEx(c.from, c.to, MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(ReadFile("C:\\src.txt"), "src");
  EXPECT_EQ(ReadFile("C:\\ro.txt"), "ro");
  EXPECT_EQ(ReadFile("C:\\moved.txt"), "next");
}

// Windows' CopyFile asks whether the target exists before it opens it: with bFailIfExists an
// existing target is reported as such even when it could not be opened.
TEST_F(MoveReplacingTest, CopyReportsAnExistingTargetBeforeItsSharingViolation) {
  WriteFile("C:\\a.txt", "a");
  EXPECT_FALSE(CopyFile("C:\\a.txt", "C:\\A.TXT", true));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_FALSE(CopyFile("C:\\a.txt", "C:\\A.TXT", false));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // A file held open without sharing, as Outlook holds a data file of its profile.
  WriteFile("C:\\held.txt", "held");
  sim::FileHold hold("C:\\held.txt");
  EXPECT_FALSE(CopyFile("C:\\a.txt", "C:\\held.txt", true));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_FALSE(CopyFile("C:\\a.txt", "C:\\held.txt", false));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ReadFile("C:\\held.txt"), "held");
}

}  // namespace

namespace {

class HeldFileTest : public testsupport::SandboxTest {};

// What another process's calls on the file do: "name=outcome" lines, 0 for success, else the
// Windows error or the VB error raised.
std::string OutcomesOnAnotherProcessesFile(const std::string& file) {
  std::string out;
  const auto note = [&](const char* name, const std::function<bool()>& call) {
    bool ok = false;
    const int32_t vb = ErrorOf([&] { ok = call(); });
    out += std::string(name) + "=" + std::to_string(vb ? vb : ok ? 0 : GetLastError()) + "\n";
  };
  note("copy from", [&] { return CopyFile(file, "C:\\copy.txt", false); });
  note("copy over", [&] { return CopyFile("C:\\other.txt", file, false); });
  note("read", [&] { return !ReadFile(file).empty(); });
  note("open stream", [&] { return OpenFileStream(file, FileMode::Input) != nullptr; });
  note("write", [&] { WriteFile(file, "x"); return true; });
  note("move", [&] { return MoveFile(file, "C:\\moved.txt"); });
  note("move over", [&] { return MoveFileEx("C:\\other.txt", file, MOVEFILE_REPLACE_EXISTING); });
  note("delete", [&] { return DeleteFile(file); });
  return out;
}

// A file that a process holds open without sharing (Outlook's data files) is neither read nor
// replaced by another process of the machine; the holder keeps reading it; once let go, it is
// the others' again. Nothing of the hold outlives its process.
TEST_F(HeldFileTest, AnotherProcessCanNeitherReadNorReplaceIt) {
  WriteFile("C:\\held.txt", "held");
  WriteFile("C:\\other.txt", "other");
  sim::Sandbox::Close();  // no database connection may cross the fork
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(toChild[1]);
    close(toParent[0]);
    char c;
    if (read(toChild[0], &c, 1) != 1) _exit(1);
    sim::Sandbox::Open(root());
    std::string report = OutcomesOnAnotherProcessesFile("C:\\held.txt") + "--\n";
    if (write(toParent[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(1);
    if (read(toChild[0], &c, 1) != 1) _exit(1);
    report = OutcomesOnAnotherProcessesFile("C:\\held.txt");
    if (write(toParent[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(1);
    _exit(0);
  }
  close(toChild[0]);
  close(toParent[1]);
  sim::Sandbox::Open(root());
  std::string report;
  {
    sim::FileHold hold("C:\\held.txt");
    // The holder itself reads it and copies it, as before.
    EXPECT_EQ(ReadFile("C:\\held.txt"), "held");
    EXPECT_TRUE(CopyFile("C:\\held.txt", "C:\\mine.txt", false));
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    char buffer[4096];
    while (report.find("--\n") == std::string::npos) {
      const ssize_t n = read(toParent[0], buffer, sizeof buffer);
      ASSERT_GT(n, 0);
      report.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(report,
              "copy from=32\ncopy over=32\nread=70\nopen stream=70\nwrite=70\nmove=32\nmove over=32\ndelete=32\n--\n");
  }
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  char buffer[4096];
  report.clear();
  for (ssize_t n; (n = read(toParent[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  // Let go, the file is read, replaced, moved over and deleted by the other process.
  EXPECT_EQ(report, "copy from=0\ncopy over=0\nread=0\nopen stream=0\nwrite=0\nmove=0\nmove over=0\ndelete=0\n");
  close(toChild[1]);
  close(toParent[0]);
}

// A hold ends with its process, however the process ends.
TEST_F(HeldFileTest, AKilledHoldersHoldIsGone) {
  WriteFile("C:\\held.txt", "held");
  sim::Sandbox::Close();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    sim::Sandbox::Open(root());
    sim::FileHold hold("C:\\held.txt");
    if (write(ready[1], "x", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char c;
  const bool holding = read(ready[0], &c, 1) == 1;
  sim::Sandbox::Open(root());
  EXPECT_TRUE(holding && ErrorOf([] { ReadFile("C:\\held.txt"); }) == 70);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(ReadFile("C:\\held.txt"), "held");
  EXPECT_TRUE(DeleteFile("C:\\held.txt"));
  close(ready[0]);
}

}  // namespace
