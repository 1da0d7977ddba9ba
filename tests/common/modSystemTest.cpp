#include "common/modSystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/modCommon.h"
#include "platform/ComError.h"
#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"
#include "tests/common/CommonTestHelpers.h"
#include "tests/support/TestSandbox.h"

using namespace commontest;

namespace {

class SystemTest : public testsupport::SandboxTest {};

TEST_F(SystemTest, SpecialFolderIsCreatedWhenMissing) {
  const std::string roaming = "C:\\Users\\user\\AppData\\Roaming";
  ASSERT_EQ(platform::win::ShFileOperationDelete(roaming), 0);
  ASSERT_FALSE(platform::win::DirectoryExists(roaming));
  EXPECT_EQ(modSystem::GetSpecialFolder(26), roaming);
  EXPECT_TRUE(platform::win::DirectoryExists(roaming));
  EXPECT_EQ(modSystem::GetSpecialFolder(35), "C:\\ProgramData");
}

TEST_F(SystemTest, TempFolderWithoutTrailingBackslash) {
  EXPECT_EQ(modSystem::GetSpecialFolder(255), "C:\\Users\\user\\AppData\\Local\\Temp");
}

TEST_F(SystemTest, UnknownFolderCodeGivesEmptyText) {
  EXPECT_EQ(modSystem::GetSpecialFolder(0x7E), "");
}

TEST_F(SystemTest, FilePath) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Users\\user\\Documents\\quorvel_backup.pst", "C:\\Users\\user\\Documents\\"},
      {"quorvel_backup.pst", ""},
      {"", ""},
      {"C:\\", "C:\\"},
      {"\\\\server\\share\\file.txt", "\\\\server\\share\\"},
      {"C:\\Folder\\", "C:\\Folder\\"},
      {"C:\\Ünïcode\\dätei.pst", "C:\\Ünïcode\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(modSystem::GetFilePath(c.path), c.folder) << c.path;
}

// Windows finds a device behind these names in every folder, whatever the extension.
// A copy that never replaces a file: a name taken by a file or a folder is passed over, the
// taken ones keep their bytes; any other failure is raised as FileCopy raises it.
TEST_F(SystemTest, ACopyToAFreeNameReplacesNothing) {
  namespace win = platform::win;
  const std::string folder = "C:\\Users\\user\\Documents\\", base = folder + "copy";
  win::WriteFile(folder + "data.pst", "data");
  win::WriteFile(base + ".pst", "first");
  win::CreateDirectory(base + "-2.pst");
  EXPECT_EQ(modSystem::FileCopyToFreeName(folder + "data.pst", base, ".pst"), base + "-3.pst");
  EXPECT_EQ(win::ReadFile(base + "-3.pst"), "data");
  EXPECT_EQ(win::ReadFile(base + ".pst"), "first");
  EXPECT_TRUE(win::DirectoryExists(base + "-2.pst"));
  EXPECT_EQ(modSystem::FileCopyToFreeName(folder + "data.pst", base, ".pst"), base + "-4.pst");
  EXPECT_EQ(modSystem::FileCopyToFreeName(folder + "data.pst", folder + "fresh", ".pst"), folder + "fresh.pst");
  try {
    modSystem::FileCopyToFreeName(folder + "missing.pst", base, ".pst");
    ADD_FAILURE() << "a missing source was copied";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.Number(), 53);
  }
  EXPECT_FALSE(win::FileExists(base + "-5.pst"));
  // A copy keeps its source's marks, and no temporary is left beside it.
  ASSERT_TRUE(win::SetFileAttributes(folder + "data.pst", win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(modSystem::FileCopyToFreeName(folder + "data.pst", base, ".pst"), base + "-5.pst");
  EXPECT_EQ(win::GetFileAttributes(base + "-5.pst"), win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(win::FileExists(folder + modSystem::CopyTemporary));
}

// A copy that replaces a file is whole or absent at its name: made at the temporary beside it,
// made a plain file whatever the source's marks, then moved onto the target; a failure leaves
// the target as it was and no temporary. A temporary that an earlier copy left (read-only) is
// no obstacle.
TEST_F(SystemTest, ACopyOverIsPlainAndLeavesNoTemporary) {
  namespace win = platform::win;
  const std::string folder = "C:\\Users\\user\\Documents\\", from = folder + "blank.pst", to = folder + "data.pst",
                    temporary = folder + modSystem::CopyTemporary;
  constexpr uint32_t kMarks = win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM;
  win::WriteFile(from, "blank");
  for (const uint32_t marks : {0u, win::FILE_ATTRIBUTE_READONLY, win::FILE_ATTRIBUTE_HIDDEN, kMarks}) {
    SCOPED_TRACE(marks);
    win::WriteFile(to, "old");
    win::WriteFile(temporary, "part of an earlier copy");
    ASSERT_TRUE(win::SetFileAttributes(temporary, win::FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(win::SetFileAttributes(from, marks ? marks : win::FILE_ATTRIBUTE_NORMAL));
    modSystem::FileCopyOver(from, to);
    EXPECT_EQ(win::ReadFile(to), "blank");
    EXPECT_EQ(win::GetFileAttributes(to) & kMarks, 0u);
    EXPECT_FALSE(win::FileExists(temporary));
  }
  struct Failure {
    const char* what;
    std::string from;
    uint32_t targetMarks;
    int32_t error;
  } failures[] = {
      {"a missing source", folder + "missing.pst", 0, 53},
      {"a read-only target", from, win::FILE_ATTRIBUTE_READONLY, 70},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(win::SetFileAttributes(to, win::FILE_ATTRIBUTE_NORMAL));
    win::WriteFile(to, "old");
    if (f.targetMarks) { ASSERT_TRUE(win::SetFileAttributes(to, f.targetMarks)); }
    try {
      modSystem::FileCopyOver(f.from, to);
      ADD_FAILURE() << "copied";
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.Number(), f.error);
    }
    EXPECT_EQ(win::ReadFile(to), "old");
    EXPECT_FALSE(win::FileExists(temporary));
  }
}

// A temporary left by a copy that did not finish is removed whatever its marks; a folder of that
// name is no copy's and stays (the removal says so).
TEST_F(SystemTest, ALeftoverTemporaryIsRemoved) {
  namespace win = platform::win;
  const std::string folder = "C:\\Users\\user\\Documents", temporary = folder + "\\" + modSystem::CopyTemporary;
  EXPECT_NO_THROW(modSystem::RemoveCopyTemporary(folder));
  win::WriteFile(temporary, "part");
  ASSERT_TRUE(win::SetFileAttributes(temporary, win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN));
  modSystem::RemoveCopyTemporary(folder);
  EXPECT_EQ(win::GetFileAttributes(temporary), win::INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(win::CreateDirectory(temporary));
  EXPECT_THROW(modSystem::RemoveCopyTemporary(folder), platform::ComError);
  EXPECT_TRUE(win::DirectoryExists(temporary));
}

// A missing folder is made with its missing parents; one that is there already is no error,
// also when the listing of its path finds nothing and the making meets it (a folder made
// meanwhile by another program; a path that ends with a backslash, which no listing matches).
TEST_F(SystemTest, AMissingFolderIsMadeAndOneThatIsThereIsKept) {
  namespace win = platform::win;
  const std::string docs = "C:\\Users\\user\\Documents\\";
  ASSERT_TRUE(win::CreateDirectory(docs + "There"));
  win::WriteFile(docs + "There\\kept.txt", "kept");
  const struct {
    const char* what;
    std::string path, made;
  } cases[] = {
      {"a new folder", docs + "New", docs + "New"},
      {"a new folder in a new folder", docs + "Outer\\Inner", docs + "Outer\\Inner"},
      {"a folder that is there", docs + "There", docs + "There"},
      {"a folder that is there, not listed", docs + "There\\", docs + "There"},
      {"a new folder, not listed", docs + "Fresh\\", docs + "Fresh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      modSystem::MakeMissingFolder(c.path);
    } catch (const platform::ComError& e) {
      ADD_FAILURE() << e.Description();
    }
    EXPECT_TRUE(win::DirectoryExists(c.made));
  }
  EXPECT_EQ(win::ReadFile(docs + "There\\kept.txt"), "kept");
}

// Two files hold the same bytes: the sizes first, then every byte, across the pieces they are
// read in.
TEST_F(SystemTest, SameBytes) {
  namespace win = platform::win;
  const std::string a = "C:\\Users\\user\\Documents\\a.pst", b = "C:\\Users\\user\\Documents\\b.pst";
  const std::string big(200000, 'x');
  struct Case {
    const char* what;
    std::string first, second;
    bool same;
  } cases[] = {
      {"equal", "store", "store", true},
      {"both empty", "", "", true},
      {"longer", "store", "store!", false},
      {"the last byte", big + "a", big + "b", false},
      {"the first byte", "a" + big, "b" + big, false},
      {"large and equal", big + big, big + big, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::WriteFile(a, c.first);
    win::WriteFile(b, c.second);
    EXPECT_EQ(modSystem::SameBytes(a, b), c.same);
  }
  try {
    modSystem::SameBytes(a, "C:\\Users\\user\\Documents\\missing.pst");
    ADD_FAILURE() << "a missing file compared";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.Number(), 53);
  }
}

// On a full disk a copy says so (Disk full, not Permission denied), and leaves no part of itself.
TEST_F(SystemTest, ACopyOnAFullDiskSaysDiskFull) {
  namespace win = platform::win;
  const std::string folder = "C:\\Users\\user\\Documents\\";
  win::WriteFile(folder + "data.pst", "data");
  sim::Sandbox::SetDiskFull(true);
  const std::function<void()> copies[] = {
      [&] { modSystem::FileCopy(folder + "data.pst", folder + "copy.pst"); },
      [&] { modSystem::FileCopyOver(folder + "data.pst", folder + "copy.pst"); },
      [&] { modSystem::FileCopyToFreeName(folder + "data.pst", folder + "copy", ".pst"); },
  };
  for (const auto& copy : copies) {
    try {
      copy();
      ADD_FAILURE() << "copied on a full disk";
    } catch (const platform::ComError& e) {
      EXPECT_EQ(e.Number(), 61);
      EXPECT_EQ(e.Description(), "Disk full");
    }
    EXPECT_EQ(win::FindFiles(folder + "*").size(), 1u);
  }
  sim::Sandbox::SetDiskFull(false);
}

// A copy that the disk stops part way says its cause, in VB's words where VB has its own error
// (Windows' where it has none), and leaves no file at its target, the file it replaced included.
TEST_F(SystemTest, ACopyStoppedPartWaySaysWhyAndLeavesNoFile) {
  namespace win = platform::win;
  const std::string folder = "C:\\Users\\user\\Documents\\";
  const std::string bytes(100'000, 'q');
  const struct {
    const char* error;  // the host's, as the preload names it
    int32_t number;
    const char* description;
  } refusals[] = {
      {"ENOSPC", 61, "Disk full"},
      {"EIO", 57, "Device I/O error"},
      {"EFBIG", static_cast<int32_t>(0x800700DF), "The file size exceeds the limit allowed and cannot be saved."},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.error);
    win::WriteFile(folder + "reports.mdb", bytes);
    win::WriteFile(folder + "copy.mdb", "the user's older copy");
    EXPECT_TRUE(OnAHostDiskWithRoom(root() + "/c", static_cast<long long>(bytes.size() / 2), [&] {
      ::setenv("QUORVEL_NOSPACE_ERRNO", r.error, 1);
      try {
        modSystem::FileCopy(folder + "reports.mdb", folder + "copy.mdb");
        ADD_FAILURE() << "copied";
      } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), r.number);
        EXPECT_EQ(e.Description(), r.description);
      }
    }));
    EXPECT_FALSE(win::FileExists(folder + "copy.mdb"));
  }
}

// A copy over a file in a folder on another file system (a second disk mounted there), made at a
// temporary of another folder: it reaches its target whole, and on a disk with too little room it
// says the disk is full and leaves the target as it was and no temporary on either disk.
TEST_F(SystemTest, ACopyOverToAnotherFileSystemIsWholeOrNotMade) {
  namespace win = platform::win;
  const std::string data = "C:\\Users\\user\\AppData\\Roaming", folder = "C:\\Users\\user\\Documents\\";
  const std::string other = host("C:\\Users\\user\\Documents");
  const std::string bytes(100'000, 's');
  win::WriteFile(data + "\\data.pst", bytes);
  const auto leftovers = [&] {
    std::vector<std::string> names;
    for (const std::string& f : {data + "\\*.tmp", folder + "*"})
      for (const auto& found : win::FindFiles(f))
        if (found.FileName != "backup.pst") names.push_back(found.FileName);
    return names;
  };
  for (const long long room : {0LL, static_cast<long long>(bytes.size()) / 2, static_cast<long long>(bytes.size())}) {
    SCOPED_TRACE(room);
    win::WriteFile(folder + "backup.pst", "an older backup");
    const bool fits = room >= static_cast<long long>(bytes.size());
    EXPECT_TRUE(OnAHostDiskWithRoom(other, room, [&] {
      ::setenv("QUORVEL_XDEV_UNDER", other.c_str(), 1);
      try {
        modSystem::FileCopyOver(data + "\\data.pst", folder + "backup.pst", data);
        EXPECT_TRUE(fits) << "copied without room";
      } catch (const platform::ComError& e) {
        EXPECT_FALSE(fits) << e.Description();
        EXPECT_EQ(e.Number(), 61);
      }
    }));
    EXPECT_EQ(win::ReadFile(folder + "backup.pst"), fits ? bytes : "an older backup");
    EXPECT_EQ(win::ReadFile(data + "\\data.pst"), bytes);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

TEST_F(SystemTest, DeviceNames) {
  struct Case {
    const char* path;
    bool device;
  } cases[] = {
      {"C:\\Users\\user\\Documents\\NUL", true},  {"C:\\Users\\user\\Documents\\nul .pst", true},
      {"C:\\Users\\user\\Documents\\CON.pst", true}, {"Com1.txt", true},
      {"C:\\lpt\xC2\xB2.log", true},                  {"C:\\Temp\\conout$.x.y", true},
      {"aux", true},                                     {"C:\\Temp\\nul\\backup.pst", false},
      {"C:\\Temp\\null.pst", false},                   {"C:\\Temp\\COM10.pst", false},
      {"C:\\Temp\\LPT.pst", false},                    {"C:\\Temp\\ nul.pst", false},
      {"C:\\Temp\\console.pst", false},                {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(modSystem::NamesDevice(c.path), c.device) << c.path;
}

TEST_F(SystemTest, ShellOpenIsRecordedNotRun) {
  modSystem::ShellOpen("http://www.example.com/quorvel");
  // A target that does not exist is not reported to the caller.
  EXPECT_NO_THROW(modSystem::ShellOpen("C:\\nowhere\\missing.html"));
  EXPECT_EQ(transcript(), (std::vector<std::string>{
                              "shell Open \"http://www.example.com/quorvel\"",
                              "shell Open \"C:\\nowhere\\missing.html\" (path not found)"}));
}

TEST_F(SystemTest, OperatingSystemDescription) {
  sim::OperatingSystemInfo os;
  os.CSName = "OFFICE-7";
  os.Caption = "Microsoft Windows XP Professional";
  os.Version = "5.1.2600";
  os.BuildNumber = "2600";
  os.BuildType = "Uniprocessor Free";
  os.OSType = 18;
  os.OtherTypeDescription.reset();  // WMI reports null
  os.ServicePackMajorVersion = 0;
  os.ServicePackMinorVersion = 0;
  os.CountryCode = "49";
  os.CodeSet = "1252";
  sim::SetOperatingSystemInfo(os);
  EXPECT_EQ(modCommon::getOSVersion(),
            "Computer Name: OFFICE-7\r\n"
            "Caption: Microsoft Windows XP Professional\r\n"
            "Version: 5.1.2600\r\n"
            "Build Number: 2600\r\n"
            "Build Type: Uniprocessor Free\r\n"
            "OS Type: 18\r\n"
            "Other Type Description: \r\n"
            "Service Pack: 0.0\r\n"
            "Country Code: 49\r\n"
            "Code Set: 1252");

  os.OtherTypeDescription = "R2";
  os.ServicePackMajorVersion = 3;
  os.ServicePackMinorVersion = 1;
  sim::SetOperatingSystemInfo(os);
  const std::string text = modCommon::getOSVersion();
  EXPECT_NE(text.find("\r\nOther Type Description: R2\r\nService Pack: 3.1\r\n"), std::string::npos) << text;
}

}  // namespace
