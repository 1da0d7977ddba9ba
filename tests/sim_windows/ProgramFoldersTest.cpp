// Windows lets an ordinary user's process read the program folders (C:\Program Files, C:\Windows)
// and write nothing there ("Access is denied"); an elevated process, as the installer is, may.
// No process may write over or delete a module that a process has loaded.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "platform/ComError.h"
#include "platform/FileStream.h"
#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WriteAccess.h"
#include "tests/sim_windows/ErrorOf.h"
#include "tests/support/TestSandbox.h"

using namespace platform::win;
using simtest::ErrorOf;

namespace {

constexpr const char* kProgram = "C:\\Program Files\\Nordavex\\Quorvel";
constexpr const char* kUser = "C:\\Users\\user\\Documents";

std::string P(const std::string& name) { return std::string(kProgram) + "\\" + name; }
std::string U(const std::string& name) { return std::string(kUser) + "\\" + name; }

class ProgramFoldersTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // The installer lays out the program folder.
    ASSERT_TRUE(CreateDirectoryTree(std::string(kProgram) + "\\localization"));
    ASSERT_TRUE(CreateDirectory(std::string(kProgram) + "\\empty"));
    WriteFile(std::string(kProgram) + "\\red.dll", "module");
    WriteFile(std::string(kProgram) + "\\localization\\english.ini", "[Menu]");
    WriteFile("C:\\Windows\\win.ini", "[windows]");
    WriteFile(std::string(kUser) + "\\data.pst", "data");
  }
  void TearDown() override {
    sim::SetElevated(true);
    SandboxTest::TearDown();
  }
};

// Each write a user's process may try there: the Windows error (a call returning false) or the
// VB error (a call that raises).
struct Write {
  const char* what;
  std::function<bool()> call;
};

const Write kWrites[] = {
    {"copy over a file", [] { return CopyFile(U("data.pst"), P("red.dll"), false); }},
    {"copy a new file", [] { return CopyFile(U("data.pst"), P("new.pst"), true); }},
    {"copy into C:\\Windows", [] { return CopyFile(U("data.pst"), "C:\\Windows\\x.pst", false); }},
    {"attributes", [] { return SetFileAttributes(P("red.dll"), FILE_ATTRIBUTE_HIDDEN); }},
    {"move in", [] { return MoveFile(U("data.pst"), P("moved.pst")); }},
    {"move out", [] { return MoveFile(P("red.dll"), U("red.dll")); }},
    {"delete", [] { return DeleteFile(P("localization\\english.ini")); }},
    {"make a folder", [] { return CreateDirectory(P("sub")); }},
    {"make a folder tree", [] { return CreateDirectoryTree(P("a\\b")); }},
    {"remove a folder", [] { return RemoveDirectory(P("empty")); }},
    {"shell delete", [] { return ShFileOperationDelete(P("localization")) == 0; }},
};

TEST_F(ProgramFoldersTest, AUsersProcessIsDeniedEveryWriteThere) {
  sim::SetElevated(false);
  for (const auto& w : kWrites) {
    SCOPED_TRACE(w.what);
    EXPECT_FALSE(w.call());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  // VB's file statements: "Path/File access error".
  EXPECT_EQ(ErrorOf([] { WriteFile(P("red.dll"), "x"); }), 75);
  EXPECT_EQ(ErrorOf([] { AppendFile(P("localization\\english.ini"), "x"); }), 75);
  EXPECT_EQ(ErrorOf([] { WriteFile("C:\\Windows\\new.ini", "x"); }), 75);
  EXPECT_EQ(ErrorOf([] { OpenFileStream(P("new.txt"), FileMode::Output); }), 75);
  // Nothing changed, and everything there is read as before.
  EXPECT_EQ(ReadFile(P("red.dll")), "module");
  EXPECT_EQ(ReadFile(P("localization\\english.ini")), "[Menu]");
  EXPECT_EQ(GetFileAttributes(P("red.dll")), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_FALSE(FileExists(P("new.pst")));
  EXPECT_FALSE(FileExists("C:\\Windows\\x.pst"));
  EXPECT_TRUE(DirectoryExists(P("empty")));
  EXPECT_TRUE(FileExists(U("data.pst")));
  ASSERT_TRUE(CopyFile(P("red.dll"), U("red.dll"), false));
  EXPECT_EQ(ReadFile(U("red.dll")), "module");
  // A name that only begins as a program folder's does is the user's.
  EXPECT_TRUE(CreateDirectory("C:\\Program Files Old"));
  WriteFile("C:\\Program Files Old\\x.txt", "x");
}

TEST_F(ProgramFoldersTest, AnElevatedProcessWritesThere) {
  ASSERT_TRUE(sim::IsElevated());
  for (const auto& w : kWrites) {
    SCOPED_TRACE(w.what);
    EXPECT_TRUE(w.call());
  }
  EXPECT_FALSE(DirectoryExists(P("localization")));
  EXPECT_TRUE(FileExists(P("moved.pst")));
}

TEST_F(ProgramFoldersTest, AProgramOfTheMachineIsTheUsersUnlessItsStarterWasElevated) {
  for (const char* elevated : {"0", "1", ""}) {
    SCOPED_TRACE(elevated);
    const std::string sandbox = root();
    sim::Sandbox::Close();
    ::setenv(sim::kSandboxEnv, sandbox.c_str(), 1);
    if (*elevated)
      ::setenv(sim::kElevatedEnv, elevated, 1);
    else
      ::unsetenv(sim::kElevatedEnv);
    ASSERT_TRUE(sim::Sandbox::OpenFromEnvironment());
    EXPECT_EQ(sim::IsElevated(), std::string(elevated) == "1");
    EXPECT_EQ(CopyFile(U("data.pst"), P("new.pst"), false), std::string(elevated) == "1");
    DeleteFile(P("new.pst"));
  }
  ::unsetenv(sim::kSandboxEnv);
  ::unsetenv(sim::kElevatedEnv);
}

TEST_F(ProgramFoldersTest, ALoadedModuleIsWrittenOverByNoProcess) {
  sim::NoteLoadedModule(host(P("red.dll")));
  ASSERT_TRUE(sim::IsElevated());
  EXPECT_FALSE(CopyFile(U("data.pst"), P("red.dll"), false));
  EXPECT_EQ(GetLastError(), 32);  // ERROR_SHARING_VIOLATION: the file is in use
  EXPECT_FALSE(DeleteFile(P("red.dll")));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ErrorOf([] { WriteFile(P("red.dll"), "x"); }), 70);  // Permission denied
  // Spelled otherwise it is the same file.
  EXPECT_FALSE(CopyFile(U("data.pst"), "c:/program files/NORDAVEX/quorvel/RED.DLL", false));
  EXPECT_EQ(ReadFile(P("red.dll")), "module");
  // Nor is it deleted by the shell, alone or with its folder.
  EXPECT_EQ(ShFileOperationDelete(P("red.dll")), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(CreateDirectory(P("bin")));
  ASSERT_TRUE(CopyFile(P("red.dll"), P("bin\\blue.dll"), false));
  sim::NoteLoadedModule(host(P("bin\\blue.dll")));
  EXPECT_EQ(ShFileOperationDelete(P("bin")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ShFileOperationDelete(P("b*")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile(P("bin\\blue.dll")), "module");
  EXPECT_EQ(ReadFile(P("red.dll")), "module");
  // Windows lets a loaded module be renamed; it stays loaded under its new name.
  EXPECT_TRUE(MoveFile(P("red.dll"), P("red.old")));
  EXPECT_FALSE(DeleteFile(P("red.old")));
  // The machine closed, its files are no module of this process: a file of a later machine that
  // takes over one's inode is written as any other.
  const std::string root = sim::Sandbox::Root();
  sim::Sandbox::Close();
  sim::Sandbox::Open(root);
  EXPECT_TRUE(DeleteFile(P("red.old")));
}

TEST_F(ProgramFoldersTest, AUsersReadOfADatabaseThereChangesNothing) {
  // An elevated connection keeps saves in the log beside a database there.
  const std::string db = host(P("data.pst"));
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(x);"
                         "INSERT INTO t VALUES(1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const auto onDisk = [&db] {
    std::ifstream in(db, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = onDisk();
  sim::SetElevated(false);
  // The user's process reads no file without its last saves, and moves none of them into it.
  EXPECT_EQ(ErrorOf([] { ReadFile(P("data.pst")); }), 70);
  EXPECT_FALSE(CopyFile(P("data.pst"), U("copy.pst"), false));
  EXPECT_EQ(GetLastError(), 32);  // ERROR_SHARING_VIOLATION
  EXPECT_TRUE(onDisk() == before) << "the user's read changed the file";
  sim::SetElevated(true);
  sqlite3_close(writer);
  const std::string bytes = ReadFile(P("data.pst"));
  // A journal that is no transaction's stays where the user may not write, and the file is read.
  WriteFile(P("data.pst-journal"), std::string(8, '\0'));
  sim::SetElevated(false);
  ASSERT_TRUE(CopyFile(P("data.pst"), U("copy.pst"), false));
  EXPECT_EQ(ReadFile(U("copy.pst")), bytes);
  EXPECT_TRUE(FileExists(P("data.pst-journal")));
}

}  // namespace
