// The profile, its stores and folders, and creating Outlook by ProgID.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

#include "platform/Com.h"
#include "platform/Windows.h"
#include "sim/outlook/Installation.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/outlook/Profile.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_outlook/OutlookTestSupport.h"

namespace {

using namespace outlooktest;
using Names = std::vector<std::string>;
namespace win = platform::win;

Names FolderNames(ol::Folders& folders) {
  Names out;
  for (int i = 1; i <= folders.Count(); ++i) out.push_back(folders.Item(i)->Name());
  return out;
}

class Stores : public OutlookTest {};

TEST_F(Stores, NewProfileHasTheDefaultStoreAndFolders) {
  auto stores = ns->Folders();
  ASSERT_EQ(stores->Count(), 1);
  EXPECT_EQ(stores->Item(1)->Name(), "Personal Folders");
  EXPECT_TRUE(win::FileExists("C:\\Users\\user\\AppData\\Local\\Microsoft\\Outlook\\Outlook.pst"));
  EXPECT_EQ(FolderNames(*Root()->Folders()),
            (Names{"Deleted Items", "Calendar", "Contacts", "Drafts", "Inbox", "Journal", "Notes",
                   "Outbox", "Sent Items", "Tasks"}));
  const std::tuple<ol::OlDefaultFolders, const char*, ol::OlItemType> defaults[] = {
      {ol::olFolderCalendar, "Calendar", ol::olAppointmentItem},
      {ol::olFolderContacts, "Contacts", ol::olContactItem},
      {ol::olFolderJournal, "Journal", ol::olJournalItem},
      {ol::olFolderTasks, "Tasks", ol::olTaskItem},
      {ol::olFolderInbox, "Inbox", ol::olMailItem},
      {ol::olFolderDeletedItems, "Deleted Items", ol::olMailItem},
      {ol::olFolderNotes, "Notes", ol::olNoteItem},
  };
  for (const auto& [code, name, type] : defaults) {
    auto f = ns->GetDefaultFolder(code);
    EXPECT_EQ(f->Name(), name);
    EXPECT_EQ(f->DefaultItemType(), type) << name;
  }
  auto calendar = ns->GetDefaultFolder(ol::olFolderCalendar);
  EXPECT_EQ(calendar->FolderPath(), "\\\\Personal Folders\\Calendar");
  // The parent of a store's top folder is the namespace itself.
  auto top = std::dynamic_pointer_cast<ol::MAPIFolder>(calendar->Parent());
  ASSERT_TRUE(top);
  EXPECT_TRUE(std::dynamic_pointer_cast<ol::NameSpace>(top->Parent()));
  EXPECT_FALSE(std::dynamic_pointer_cast<ol::MAPIFolder>(top->Parent()));
  EXPECT_EQ(ns->GetFolderFromID(calendar->EntryID())->Name(), "Calendar");
}

TEST_F(Stores, FoldersByIndexAndByName) {
  auto folders = Root()->Folders();
  EXPECT_EQ(folders->Item(std::string("sent items"))->Name(), "Sent Items");
  auto r = RaisedBy([&] { folders->Item(std::string("Nope")); });
  EXPECT_EQ(r.number, -2147221233);
  EXPECT_EQ(r.description, "The operation failed. An object could not be found.");
  EXPECT_EQ(RaisedBy([&] { ns->Folders()->Item(std::string("Quorvel")); }).number, ol::olerr::NotFound);
  EXPECT_EQ(RaisedBy([&] { folders->Item(99); }).number, ol::olerr::Exception);
  // A new folder holds its parent's kind of items unless told otherwise.
  auto sub = ns->GetDefaultFolder(ol::olFolderCalendar)->Folders()->Add("Billable");
  EXPECT_EQ(sub->DefaultItemType(), ol::olAppointmentItem);
  auto journal = folders->Add("Time", ol::olFolderJournal);
  EXPECT_EQ(journal->DefaultItemType(), ol::olJournalItem);
  EXPECT_EQ(journal->DefaultMessageClass(), "IPM.Activity");
  EXPECT_EQ(RaisedBy([&] { folders->Add("TIME"); }).number, ol::olerr::Exception);
  journal->SetWebViewURL("C:\\home\\quorvel.html");
  journal->SetWebViewOn(true);
  journal->Folders()->Add("Inner");
  Restart();
  auto again = Root()->Folders()->Item(std::string("Time"));
  EXPECT_EQ(again->WebViewURL(), "C:\\home\\quorvel.html");
  EXPECT_TRUE(again->WebViewOn());
  EXPECT_EQ(FolderNames(*again->Folders()), Names{"Inner"});
  again->Delete();
  EXPECT_EQ(RaisedBy([&] { Root()->Folders()->Item(std::string("Time")); }).number, ol::olerr::NotFound);
}

TEST_F(Stores, AddStoreMakesAMissingFileAndKeepsTheProfile) {
  win::CreateDirectoryTree("C:\\Data");
  ns->AddStore("C:\\Data\\quorvel.pst");
  EXPECT_TRUE(win::FileExists("C:\\Data\\quorvel.pst"));
  auto stores = ns->Folders();
  ASSERT_EQ(stores->Count(), 2);
  // Outlook 2010 names a new data file "Outlook Data File"; it has its own Deleted Items.
  EXPECT_EQ(stores->Item(2)->Name(), "Outlook Data File");
  EXPECT_EQ(FolderNames(*stores->Item(2)->Folders()), Names{"Deleted Items"});
  stores->Item(2)->SetName("Quorvel");
  // Adding a file that is already open changes nothing.
  ns->AddStore("c:\\data\\QUORVEL.pst");
  EXPECT_EQ(stores->Count(), 2);
  auto r = RaisedBy([&] { ns->AddStore("C:\\Missing\\x.pst"); });
  EXPECT_EQ(r.number, ol::olerr::Exception);
  // The profile survives Outlook's end.
  Restart();
  EXPECT_EQ(FolderNames(*ns->Folders()), (Names{"Personal Folders", "Quorvel"}));
  EXPECT_EQ((*sim::outlook::profile::ReadStores())[1], "C:\\Data\\quorvel.pst");
}

TEST_F(Stores, AddStoreRefusesANameWindowsRefusesAndKeepsNothing) {
  const std::string documents = "C:\\Users\\user\\Documents\\";
  const std::vector<std::string> names = {"a<b.pst", "a>b.pst", "a|b.pst", "a?b.pst", "a*b.pst", "a:b.pst",
                                          "a\"b.pst", std::string("a\0b.pst", 7), "a\tb.pst"};
  for (const std::string& name : names) {
    // Windows refuses such a name, so Outlook raises and makes no data file.
    EXPECT_EQ(RaisedBy([&] { ns->AddStore(documents + name); }).number, ol::olerr::InvalidArg) << name;
  }
  EXPECT_EQ(RaisedBy([&] { ns->AddStore(""); }).number, ol::olerr::InvalidArg);
  EXPECT_EQ(ns->Folders()->Count(), 1);
  EXPECT_EQ(sim::outlook::profile::ReadStores()->size(), 1u);
  EXPECT_TRUE(win::FindFiles(documents + "*").empty());
}

TEST_F(Stores, AddStoreRefusesTheReservedDeviceNames) {
  // Windows reserves these names in every folder, with any extension: such a path opens the
  // device, never a file, so Outlook cannot make a data file there.
  const std::string documents = "C:\\Users\\user\\Documents\\";
  for (const char* name : {"CON", "prn.pst", "Aux.pst", "NUL", "nul.txt.pst", "COM0.pst", "COM1.pst", "com9", "LPT0.pst",
                           "LPT1.pst", "lpt9.PST", "CON .pst", "CONIN$.pst", "conout$.pst", "COM\xC2\xB9.pst",
                           "com\xC2\xB2.pst", "LPT\xC2\xB3.pst"})
    EXPECT_EQ(RaisedBy([&] { ns->AddStore(documents + name); }).number, ol::olerr::InvalidArg) << name;
  EXPECT_EQ(ns->Folders()->Count(), 1);
  EXPECT_TRUE(win::FindFiles(documents + "*").empty());
  // Names that only begin like a device are names like any other.
  for (const char* name : {"CONSOLE.pst", "COM10.pst", "CONIN.pst", "nulls.pst", "com.pst", "COM\xE2\x81\xB4.pst"})
    ns->AddStore(documents + name);
  EXPECT_EQ(ns->Folders()->Count(), 7);
}

TEST_F(Stores, ARefusedFileStaysByteForByteAsItWas) {
  // Outlook reads a file before it takes it as a data file: one it refuses is not written to.
  const std::string documents = "C:\\Users\\user\\Documents\\";
  sqlite3* foreign = nullptr;
  ASSERT_EQ(sqlite3_open(sim::Sandbox::HostPath(documents + "foreign.pst").c_str(), &foreign), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(foreign, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('kept')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(foreign);
  std::FILE* empty = std::fopen(sim::Sandbox::HostPath(documents + "empty.pst").c_str(), "w");
  ASSERT_TRUE(empty);
  std::fclose(empty);
  for (const char* name : {"foreign.pst", "empty.pst"}) {
    const std::string path = documents + name;
    const std::string before = win::ReadFile(path);
    EXPECT_EQ(RaisedBy([&] { ns->AddStore(path); }).description,
              "The file " + path + " is not a personal folders file.");
    EXPECT_EQ(win::ReadFile(path), before) << name;
  }
  EXPECT_EQ(ns->Folders()->Count(), 1);
  Names left;
  for (const auto& f : win::FindFiles(documents + "*")) left.push_back(f.FileName);
  EXPECT_EQ(left, (Names{"empty.pst", "foreign.pst"}));
}

TEST_F(Stores, AStoreWhoseFileIsReadOnlyIsReadButNeverWritten) {
  // Outlook shows a data file marked read-only, and refuses every change to it.
  const std::string path = "C:\\Users\\user\\Documents\\kept.pst";
  ns->AddStore(path);
  auto folder = ns->Folders()->Item(2)->Folders()->Add("Entries", ol::olFolderJournal);
  AddEntry(folder, "Review");
  ns.reset();
  app.reset();
  sim::outlook::QuitOutlook();
  ASSERT_TRUE(win::SetFileAttributes(path, win::FILE_ATTRIBUTE_READONLY));
  const std::string before = win::ReadFile(path);
  app = sim::outlook::StartOutlook();
  ns = app->GetNamespace("MAPI");
  ASSERT_EQ(ns->Folders()->Count(), 2);
  auto entries = ns->Folders()->Item(2)->Folders()->Item("Entries");
  ASSERT_EQ(Subjects(*entries->Items()), (Names{"Review"}));
  auto review = entries->Items()->Item(1);
  const std::string denied = "You don't have appropriate permission to perform this operation.";
  const std::function<void()> changes[] = {
      [&] {
        review->SetSubject("Changed");
        review->Save();
      },
      [&] { entries->Items()->Add("IPM.Activity")->Save(); },
      [&] { review->Delete(); },
      [&] { entries->Folders()->Add("More", ol::olFolderJournal); },
      [&] { entries->SetName("Renamed"); },
  };
  for (const auto& change : changes) {
    const Raised r = RaisedBy(change);
    EXPECT_EQ(r.number, ol::olerr::Exception);
    EXPECT_EQ(r.description, denied);
  }
  ns.reset();
  app.reset();
  review.reset();
  entries.reset();
  sim::outlook::QuitOutlook();
  EXPECT_EQ(win::ReadFile(path), before);
  app = sim::outlook::StartOutlook();
  ns = app->GetNamespace("MAPI");
}

TEST_F(Stores, OneFileIsOneStoreHoweverItsPathIsSpelled) {
  ASSERT_TRUE(win::SetCurrentDirectory("C:\\Users\\user\\Documents"));
  for (const char* path : {"x.pst", ".\\x.pst", "c:/users/USER/documents/X.PST", "x.pst.",
                           "C:\\Users\\user\\Documents\\..\\Documents\\x.pst"})
    ns->AddStore(path);
  EXPECT_EQ(ns->Folders()->Count(), 2);
  EXPECT_EQ((*sim::outlook::profile::ReadStores())[1], "C:\\Users\\user\\Documents\\x.pst");
  Restart();
  ns->AddStore("C:\\USERS\\USER\\DOCUMENTS\\X.PST");
  EXPECT_EQ(ns->Folders()->Count(), 2);
}

TEST_F(Stores, AStoreFileInTheProfileCannotBeReplacedMovedOrDeleted) {
  constexpr long kSharingViolation = 32;
  win::CreateDirectoryTree("C:\\Data");
  ns->AddStore("C:\\Data\\quorvel.pst");
  win::WriteFile("C:\\Data\\blank.pst", "another file");
  const std::string before = win::ReadFile("C:\\Data\\quorvel.pst");
  // Outlook holds its data files open without sharing them: Windows refuses to write over,
  // move or delete them, whatever the path's spelling.
  EXPECT_FALSE(win::CopyFile("C:\\Data\\blank.pst", "c:\\data\\QUORVEL.PST", false));
  EXPECT_EQ(win::GetLastError(), kSharingViolation);
  EXPECT_FALSE(win::DeleteFile("C:\\Data\\quorvel.pst"));
  EXPECT_EQ(win::GetLastError(), kSharingViolation);
  EXPECT_FALSE(win::MoveFile("C:\\Data\\quorvel.pst", "C:\\Data\\moved.pst"));
  EXPECT_EQ(win::GetLastError(), kSharingViolation);
  EXPECT_EQ(win::ReadFile("C:\\Data\\quorvel.pst"), before);
  // Reading it is not refused; once the store has left the profile the file is free.
  EXPECT_TRUE(win::CopyFile("C:\\Data\\quorvel.pst", "C:\\Data\\copy.pst", false));
  ns->RemoveStore(ns->Folders()->Item(2));
  EXPECT_TRUE(win::CopyFile("C:\\Data\\blank.pst", "C:\\Data\\quorvel.pst", false));
  EXPECT_TRUE(win::DeleteFile("C:\\Data\\quorvel.pst"));
}

TEST_F(Stores, AFileThatIsNoStoreIsReportedAsSuch) {
  const std::string path = "C:\\Users\\user\\Documents\\notes.pst";
  std::FILE* f = std::fopen(sim::Sandbox::HostPath(path).c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs("these are notes, not a data file\n", f);
  std::fclose(f);
  auto r = RaisedBy([&] { ns->AddStore(path); });
  EXPECT_EQ(r.number, ol::olerr::Exception);
  EXPECT_EQ(r.description, "The file " + path + " is not a personal folders file.");
  EXPECT_EQ(ns->Folders()->Count(), 1);
}

TEST_F(Stores, AnInvalidVersionIsRefusedAndChangesNothing) {
  for (const char* version : {"abc", "0", "-1", "99999999999999999999999", "14.", "14..0", "1.2.3.4.5",
                              "14.0.0.70000", " 14", "14x"})
    EXPECT_EQ(RaisedBy([&] { sim::outlook::SetInstalledVersion(version); }).number, 5) << version;
  EXPECT_EQ(sim::outlook::InstalledVersion(), "14.0.0.7015");
  sim::outlook::SetInstalledVersion("12.0.0.6423");
  EXPECT_EQ(sim::outlook::InstalledVersion(), "12.0.0.6423");
}

TEST_F(Stores, OlderOutlookNamesNewFilesPersonalFolders) {
  sim::outlook::SetInstalledVersion("12");
  Restart();
  EXPECT_EQ(app->Version(), "12.0.0.6423");
  win::CreateDirectoryTree("C:\\Data");
  ns->AddStore("C:\\Data\\old.pst");
  EXPECT_EQ(ns->Folders()->Item(2)->Name(), "Personal Folders");
}

TEST_F(Stores, RemoveStoreWhileWalkingByIndex) {
  win::CreateDirectoryTree("C:\\Data");
  for (const char* f : {"a", "q1", "q2", "b"}) ns->AddStore(std::string("C:\\Data\\") + f + ".pst");
  auto stores = ns->Folders();
  stores->Item(3)->SetName("Quorvel");
  stores->Item(4)->SetName("Quorvel");
  stores->Item(5)->SetName("quorvel");
  // The setup program's loop: count once, walk the indexes, remove each store named
  // "Quorvel". A removal moves the following stores down while the index goes on, so of two
  // adjacent stores only the first goes; indexes past the end find no folder.
  const int count = stores->Count();
  int failures = 0;
  for (int i = 1; i <= count; ++i) {
    try {
      auto f = stores->Item(i);
      if (f->Name() == "Quorvel") ns->RemoveStore(f);
    } catch (const platform::ComError&) {
      ++failures;
    }
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(FolderNames(*stores), (Names{"Personal Folders", "Outlook Data File", "Quorvel", "quorvel"}));
  EXPECT_TRUE(win::FileExists("C:\\Data\\q1.pst"));
  // The default store cannot leave the profile.
  EXPECT_EQ(RaisedBy([&] { ns->RemoveStore(Root()); }).number, ol::olerr::Exception);
}

TEST_F(Stores, ItemsPersistWithTypedProperties) {
  auto folder = JournalFolder("Projects");
  AddEntry(folder, "Alpha", {{"status id", "Active"}, {"billable", true}, {"amount", 12.5},
                             {"begin date", platform::Variant::Date(Date(2010, 5, 3))}});
  std::string id = folder->Items()->Item(1)->EntryID();
  Restart();
  auto item = ns->GetItemFromID(id);
  auto props = item->UserProperties();
  ASSERT_EQ(props->Count(), 4);
  EXPECT_EQ(props->Item(1)->Name(), "status id");
  const std::tuple<const char*, ol::OlUserPropertyType, platform::VarType> typed[] = {
      {"status id", ol::olText, platform::VarType::String},
      {"Billable", ol::olYesNo, platform::VarType::Boolean},
      {"amount", ol::olNumber, platform::VarType::Double},
      {"begin date", ol::olDateTime, platform::VarType::Date},
  };
  for (const auto& [name, type, vt] : typed) {
    auto p = props->Find(name);
    ASSERT_TRUE(p) << name;
    EXPECT_EQ(p->Type(), type);
    EXPECT_EQ(p->Value().Type(), vt) << name;
  }
  EXPECT_EQ(props->Find("amount")->Value().CDbl(), 12.5);
  EXPECT_EQ(props->Find("missing"), nullptr);
  // Adding a property the item has returns that one.
  EXPECT_EQ(props->Add("STATUS ID", ol::olNumber)->Value().CStr(), "Active");
  EXPECT_EQ(RaisedBy([&] { props->Find("amount")->SetValue("lots"); }).number, platform::errnum::TypeMismatch);
  EXPECT_EQ(RaisedBy([&] { props->Item(9); }).number, ol::olerr::Exception);
  // A new date property holds Outlook's none date.
  EXPECT_EQ(props->Add("due", ol::olDateTime)->Value().CDate(), ol::kNoneDate);
}

// Runs SQL on the default store's file through a connection of its own, as another process
// (or a fault of the disk) would change it.
void ExecOnDefaultStore(const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(sim::Sandbox::HostPath(sim::outlook::profile::ReadStores()->front()).c_str(), &db),
            SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(Stores, AnItemGetsItsEntryIdOnlyWhenItsSaveHasCommitted) {
  auto folder = JournalFolder("Projects", {{"status id", ol::olText}});
  AddEntry(folder, "first");
  // A fault after the save's first statement: writing the item's properties fails.
  ExecOnDefaultStore("CREATE TRIGGER fail_props BEFORE INSERT ON props BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  auto second = folder->Items()->Add();
  second->SetSubject("second");
  second->UserProperties()->Add("status id", ol::olText)->SetValue("Active");
  EXPECT_NE(RaisedBy([&] { second->Save(); }).number, 0);
  EXPECT_EQ(second->EntryID(), "");  // still new: nothing of it was stored
  // An item saved meanwhile takes whatever row the failed save would have had.
  auto third = folder->Items()->Add();
  third->SetSubject("third");
  third->Save();
  ExecOnDefaultStore("DROP TRIGGER fail_props");
  // The next save inserts the item; the other items stay as they were.
  second->Save();
  EXPECT_NE(second->EntryID(), "");
  EXPECT_NE(second->EntryID(), third->EntryID());
  Restart();
  auto reread = Root()->Folders()->Item("Projects")->Items();
  reread->Sort("[Subject]");
  EXPECT_EQ(Subjects(*reread), (Names{"first", "second", "third"}));
  EXPECT_EQ(ns->GetItemFromID(second->EntryID())->UserProperties()->Find("status id")->Value().CStr(), "Active");
}

TEST_F(Stores, SavingAnItemDeletedElsewhereIsAnErrorAndKeepsNothingOfIt) {
  auto folder = JournalFolder("Projects");
  auto item = AddEntry(folder, "gone");
  ExecOnDefaultStore("DELETE FROM props; DELETE FROM items WHERE subject = 'gone'");
  item->SetSubject("changed");
  EXPECT_EQ(RaisedBy([&] { item->Save(); }).number, ol::olerr::NotFound);
  EXPECT_EQ(folder->Items()->Count(), 0);
}

TEST_F(Stores, DeleteMovesToDeletedItems) {
  auto folder = JournalFolder("Projects");
  auto item = AddEntry(folder, "gone");
  item->Delete();
  EXPECT_EQ(folder->Items()->Count(), 0);
  auto bin = ns->GetDefaultFolder(ol::olFolderDeletedItems)->Items();
  ASSERT_EQ(bin->Count(), 1);
  bin->Item(1)->Delete();
  EXPECT_EQ(ns->GetDefaultFolder(ol::olFolderDeletedItems)->Items()->Count(), 0);
  EXPECT_EQ(item->EntryID(), "");
}

TEST_F(Stores, ViewsOfAFolder) {
  auto folder = JournalFolder("Rates");
  auto views = folder->Views();
  EXPECT_EQ(views->Count(), 1);
  EXPECT_EQ(folder->CurrentView()->Name(), "By Type");
  auto v = views->Add("Rate Data List", ol::olTableView);
  v->SetFilter("[rate id] = 'x'");
  v->Apply();
  EXPECT_EQ(folder->CurrentView()->Name(), "Rate Data List");
  EXPECT_EQ(views->Item(std::string("rate data list"))->Filter(), "[rate id] = 'x'");
  EXPECT_EQ(RaisedBy([&] { views->Item(std::string("Rates")); }).number, ol::olerr::NotFound);
}

TEST_F(Stores, PickFolderTakesTheQueuedAnswer) {
  sim::Sandbox::QueueFolderAnswer("\\Personal Folders\\Tasks");
  EXPECT_EQ(ns->PickFolder()->Name(), "Tasks");
  sim::Sandbox::QueueFolderAnswer("");
  EXPECT_EQ(ns->PickFolder(), nullptr);
  EXPECT_EQ(transcript().back(), "Outlook: Select Folder -> cancel");
}

TEST_F(Stores, CreatedByProgIdAsInstalled) {
  auto created = std::dynamic_pointer_cast<ol::Application>(platform::CreateObject("Outlook.Application"));
  ASSERT_TRUE(created);
  // Automation reaches the one running Outlook.
  EXPECT_EQ(created.get(), app.get());
  EXPECT_EQ(created->Version(), "14.0.0.7015");
  EXPECT_TRUE(platform::CreateObject("outlook.application.14"));
  EXPECT_EQ(RaisedBy([] { platform::CreateObject("Outlook.Application.12"); }).number, 429);
  win::HKEY key;
  ASSERT_EQ(win::RegOpenKeyEx(win::Hive::ClassesRoot, "Outlook.Application\\CurVer", win::KEY_READ, key),
            win::ERROR_SUCCESS);
  std::vector<uint8_t> data;
  uint32_t type = 0, size = 0;
  win::RegQueryValueEx(key, "", &type, &data, &size);
  EXPECT_EQ(win::RegSzText(data), "Outlook.Application.14");
  win::RegCloseKey(key);
  sim::outlook::SetInstalledVersion("11");
  ns.reset();
  app.reset();
  sim::outlook::QuitOutlook();
  EXPECT_EQ(RaisedBy([] { platform::CreateObject("Outlook.Application.14"); }).number, 429);
  auto v11 = std::dynamic_pointer_cast<ol::Application>(platform::CreateObject("Outlook.Application.11"));
  EXPECT_EQ(v11->Version(), "11.0.0.8312");
  v11->Quit();
  sim::outlook::SetInstalledVersion("");
  EXPECT_EQ(RaisedBy([] { platform::CreateObject("Outlook.Application"); }).number, 429);
  EXPECT_EQ(RaisedBy([] { sim::outlook::StartOutlook(); }).number, 429);
}

}  // namespace
