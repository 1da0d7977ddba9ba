// The order of item, inspector and explorer events that the add-in relies on.
#include <gtest/gtest.h>

#include "sim/windows/Sandbox.h"
#include "tests/sim_outlook/OutlookTestSupport.h"

namespace {

using namespace outlooktest;
using Log = std::vector<std::string>;

class Events : public OutlookTest {
 protected:
  void SetUp() override {
    OutlookTest::SetUp();
    folder = JournalFolder("Time Entries");
  }
  // Connects the item's and the windows' events to the log.
  void Watch(const std::shared_ptr<ol::Item>& item) {
    keep.push_back(item->Open.Connect([this](bool&) { log.push_back("item Open"); }));
    keep.push_back(item->Write.Connect([this](bool&) { log.push_back("item Write"); }));
    keep.push_back(item->CloseEvent.Connect([this](bool&) { log.push_back("item Close"); }));
    keep.push_back(item->CustomPropertyChange.Connect(
        [this](const std::string& n) { log.push_back("change " + n); }));
  }
  std::shared_ptr<ol::MAPIFolder> folder;
  std::vector<platform::Connection> keep;
  Log log;
};

TEST_F(Events, SaveRaisesWriteFirstAndCancelStopsIt) {
  auto item = folder->Items()->Add();
  bool cancelNext = true;
  std::string idSeenInWrite = "?";
  auto c = item->Write.Connect([&](bool& cancel) {
    idSeenInWrite = item->EntryID();
    cancel = cancelNext;
  });
  // No EntryID until the item is first saved.
  EXPECT_EQ(item->EntryID(), "");
  item->Save();
  EXPECT_EQ(idSeenInWrite, "");
  EXPECT_EQ(item->EntryID(), "");
  EXPECT_EQ(folder->Items()->Count(), 0);
  cancelNext = false;
  item->Save();
  EXPECT_EQ(idSeenInWrite, "");  // Write comes before the save that gives the id
  std::string id = item->EntryID();
  EXPECT_EQ(id.size(), 56u);
  EXPECT_EQ(folder->Items()->Count(), 1);
  item->SetSubject("again");
  item->Save();
  EXPECT_EQ(idSeenInWrite, id);
  EXPECT_EQ(item->EntryID(), id);
  EXPECT_EQ(ns->GetItemFromID(id).get(), item.get());
  EXPECT_EQ(ns->GetItemFromID(id, folder->StoreID())->Subject(), "again");
  EXPECT_EQ(RaisedBy([&] { ns->GetItemFromID("00000000"); }).number, ol::olerr::NotFound);
}

TEST_F(Events, CustomPropertyChangeIsRaisedAtOnceAndReentrantly) {
  auto item = folder->Items()->Add();
  auto a = item->UserProperties()->Add("project id", ol::olText);
  auto b = item->UserProperties()->Add("project name", ol::olText);
  auto c = item->CustomPropertyChange.Connect([&](const std::string& name) {
    log.push_back("begin " + name);
    if (name == "project id") b->SetValue("Name of " + a->Value().CStr());
    log.push_back("end " + name);
  });
  a->SetValue("P1");
  EXPECT_EQ(log, (Log{"begin project id", "begin project name", "end project name", "end project id"}));
  EXPECT_EQ(b->Value().CStr(), "Name of P1");
  EXPECT_FALSE(item->Saved());
}

// Outlook raises CustomPropertyChange for a property set inside the item's own Write, at once
// and inside that Write; what Write sets is stored by the save that raised it.
TEST_F(Events, PropertiesSetInWriteRaiseTheirChangeInsideItAndAreSaved) {
  auto item = folder->Items()->Add();
  Watch(item);
  auto c = item->Write.Connect([&](bool&) {
    item->UserProperties()->Add("time subject", ol::olText)->SetValue("plain");
    item->SetSubject("plain - Project: A");
    log.push_back("write done");
  });
  item->Save();
  EXPECT_EQ(log, (Log{"item Write", "change time subject", "write done"}));
  Restart();
  auto again = Root()->Folders()->Item(std::string("Time Entries"))->Items()->Item(1);
  EXPECT_EQ(again->Subject(), "plain - Project: A");
  EXPECT_EQ(again->UserProperties()->Find("time subject")->Value().CStr(), "plain");
}

// A window opened from inside another window's event is a window of its own: NewInspector and
// its Open run inside that event, it becomes the active window, and the first stays open.
TEST_F(Events, AWindowOpenedInsideAnEventOpensAtOnceAndBecomesActive) {
  auto entry = folder->Items()->Add();
  auto reference = folder->Items()->Add("IPM.Activity.Project");
  Watch(reference);
  auto c = entry->CustomPropertyChange.Connect([&](const std::string&) {
    log.push_back("entry change");
    reference->Display(false);
    log.push_back("entry change done");
  });
  entry->Display(false);
  entry->UserProperties()->Add("project id", ol::olText)->SetValue("AddNew");
  EXPECT_EQ(log, (Log{"entry change", "item Open", "entry change done"}));
  EXPECT_EQ(app->Inspectors()->Count(), 2);
  EXPECT_EQ(app->ActiveInspector()->CurrentItem().get(), reference.get());
  // Adding a property the item has takes the existing one, unchanged and without an event.
  log.clear();
  EXPECT_EQ(entry->UserProperties()->Add("project id", ol::olText)->Value().CStr(), "AddNew");
  EXPECT_TRUE(log.empty());
}

TEST_F(Events, DisplayRaisesNewInspectorThenOpen) {
  auto item = folder->Items()->Add();
  Watch(item);
  auto inspectors = app->Inspectors();
  auto c = inspectors->NewInspector.Connect([&](const std::shared_ptr<ol::Inspector>& insp) {
    log.push_back("NewInspector");
    EXPECT_EQ(insp->CurrentItem().get(), item.get());
  });
  item->Display(false);
  EXPECT_EQ(log, (Log{"NewInspector", "item Open"}));
  EXPECT_EQ(inspectors->Count(), 1);
  EXPECT_EQ(app->ActiveInspector()->CurrentItem().get(), item.get());
  EXPECT_EQ(item->GetInspector().get(), inspectors->Item(1).get());
  // Displaying it again only activates its window.
  item->Display(false);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(Events, InsideAnExplorersCloseTheActiveExplorerIsAnotherOrNothing) {
  // Outlook's closing window is no longer the active one when its Close event runs: another
  // open explorer is, and inside the Close of the last one ActiveExplorer is Nothing (add-ins
  // shut down on that).
  auto first = app->Explorers()->Add(app->Session()->GetDefaultFolder(ol::olFolderInbox));
  first->Display();
  auto second = app->Explorers()->Add(folder);
  second->Display();
  std::vector<std::shared_ptr<ol::Explorer>> seen;
  auto c1 = second->CloseEvent.Connect([&] { seen.push_back(app->ActiveExplorer()); });
  auto c2 = first->CloseEvent.Connect([&] { seen.push_back(app->ActiveExplorer()); });
  second->Close();
  first->Close();
  EXPECT_EQ(seen, (std::vector<std::shared_ptr<ol::Explorer>>{first, nullptr}));
}

TEST_F(Events, OpenCancelledShowsNoWindow) {
  auto item = folder->Items()->Add();
  auto c = item->Open.Connect([](bool& cancel) { cancel = true; });
  item->Display(false);
  EXPECT_EQ(app->Inspectors()->Count(), 0);
  EXPECT_EQ(app->ActiveInspector(), nullptr);
}

TEST_F(Events, CloseRaisesItemCloseThenInspectorClose) {
  auto item = folder->Items()->Add();
  Watch(item);
  item->Display(false);
  auto insp = item->GetInspector();
  keep.push_back(insp->CloseEvent.Connect([this] { log.push_back("inspector Close"); }));
  log.clear();
  item->SetSubject("entry");
  item->Close(ol::olSave);
  EXPECT_EQ(log, (Log{"item Close", "item Write", "inspector Close"}));
  EXPECT_EQ(app->Inspectors()->Count(), 0);
  EXPECT_NE(item->EntryID(), "");
}

TEST_F(Events, CloseCanBeCancelledAndDiscardForgetsChanges) {
  auto item = AddEntry(folder, "kept");
  item->Display(false);
  bool cancel = true;
  auto c = item->CloseEvent.Connect([&](bool& x) { x = cancel; });
  item->SetSubject("changed");
  item->Close(ol::olDiscard);
  EXPECT_EQ(app->Inspectors()->Count(), 1);
  cancel = false;
  item->Close(ol::olDiscard);
  EXPECT_EQ(app->Inspectors()->Count(), 0);
  EXPECT_EQ(item->Subject(), "kept");
  EXPECT_EQ(folder->Items()->Item(1)->Subject(), "kept");
}

TEST_F(Events, PromptForSaveAsksTheUser) {
  auto item = AddEntry(folder, "kept");
  item->Display(false);
  item->SetSubject("changed");
  sim::Sandbox::QueueAnswer("Cancel");
  item->Close(ol::olPromptForSave);
  EXPECT_EQ(app->Inspectors()->Count(), 1);
  sim::Sandbox::QueueAnswer("Yes");
  item->Close(ol::olPromptForSave);
  EXPECT_EQ(app->Inspectors()->Count(), 0);
  Restart();
  EXPECT_EQ(ns->Folders()->Item(1)->Folders()->Item(std::string("Time Entries"))->Items()->Item(1)->Subject(),
            "changed");
}

TEST_F(Events, ExplorerSwitchesFoldersWithItsEvents) {
  auto inbox = ns->GetDefaultFolder(ol::olFolderInbox);
  auto explorers = app->Explorers();
  int newExplorers = 0;
  auto c0 = explorers->NewExplorer.Connect([&](const std::shared_ptr<ol::Explorer>&) { ++newExplorers; });
  EXPECT_EQ(app->ActiveExplorer(), nullptr);
  auto e = explorers->Add(inbox);
  EXPECT_EQ(newExplorers, 1);
  e->Display();
  EXPECT_EQ(app->ActiveExplorer().get(), e.get());
  bool refuse = true;
  auto c1 = e->BeforeFolderSwitch.Connect([&](const std::shared_ptr<ol::MAPIFolder>& to, bool& cancel) {
    log.push_back("before " + to->Name());
    cancel = refuse;
  });
  auto c2 = e->FolderSwitch.Connect([&] { log.push_back("switch " + e->CurrentFolder()->Name()); });
  e->SetCurrentFolder(folder);
  EXPECT_EQ(e->CurrentFolder()->Name(), "Inbox");
  refuse = false;
  e->SetCurrentFolder(folder);
  EXPECT_EQ(log, (Log{"before Time Entries", "before Time Entries", "switch Time Entries"}));
  // A second explorer becomes the active one; closing it makes the first active again.
  auto second = explorers->Add(inbox);
  second->Display();
  EXPECT_EQ(app->ActiveExplorer().get(), second.get());
  auto c5 = second->CloseEvent.Connect([&] { log.push_back("close second"); });
  second->Close();
  EXPECT_EQ(explorers->Count(), 1);
  EXPECT_EQ(app->ActiveExplorer().get(), e.get());
  EXPECT_EQ(log.back(), "close second");
}

}  // namespace
