// The functions the outlook-sim host calls: windows, item editing and folder dumps.
#include <gtest/gtest.h>

#include "sim/outlook/OutlookHost.h"
#include "tests/sim_outlook/OutlookTestSupport.h"

namespace {

using namespace outlooktest;
using Names = std::vector<std::string>;
namespace host = sim::outlook;

class HostApi : public OutlookTest {};

TEST_F(HostApi, NewItemEditSaveCloseAndDump) {
  auto folder = JournalFolder("Time Entries", {{"project id", ol::olText}, {"billable", ol::olYesNo},
                                               {"amount", ol::olNumber}});
  host::ShowFolder("\\Personal Folders\\Time Entries");
  EXPECT_EQ(app->ActiveExplorer()->CurrentFolder()->Name(), "Time Entries");
  auto item = host::NewItemIn("\\Personal Folders\\Time Entries");
  EXPECT_EQ(host::ActiveItem().get(), item.get());
  item->UserProperties()->Add("project id", ol::olText);
  item->UserProperties()->Add("billable", ol::olYesNo);
  item->UserProperties()->Add("amount", ol::olNumber);
  host::SetItemField(*item, "subject", "Design \"A\"");
  host::SetItemField(*item, "Start", "5/3/2010 9:00 AM");
  host::SetItemField(*item, "Duration", "90");
  host::SetItemProperty(*item, "project id", "P-1");
  host::SetItemProperty(*item, "Billable", "True");
  host::SetItemProperty(*item, "amount", "12.5");
  EXPECT_EQ(std::dynamic_pointer_cast<ol::JournalItem>(item)->End(), Date(2010, 5, 3, 10, 30));
  EXPECT_EQ(RaisedBy([&] { host::SetItemField(*item, "FullName", "x"); }).number, 438);
  EXPECT_EQ(RaisedBy([&] { host::SetItemField(*item, "Colour", "x"); }).number, 438);
  EXPECT_EQ(RaisedBy([&] { host::SetItemProperty(*item, "nope", "x"); }).number, 91);
  EXPECT_EQ(RaisedBy([&] { host::SetItemProperty(*item, "amount", "lots"); }).number, 13);
  host::SaveActiveItem();
  host::CloseActiveItem();
  EXPECT_EQ(RaisedBy([] { host::ActiveItem(); }).number, 91);
  EXPECT_EQ(host::DumpFolder("\\Personal Folders\\Time Entries"),
            (Names{"IPM.Activity \"Design \"\"A\"\"\" {amount=12.5; billable=True; project id=\"P-1\"}"}));
  host::OpenItemIn("\\Personal Folders\\Time Entries", "design \"a\"");
  EXPECT_EQ(host::ActiveItem()->Subject(), "Design \"A\"");
  const Names expected{"Outlook: explorer opened \\\\Personal Folders\\Time Entries",
                       "Outlook: inspector opened IPM.Activity \"\"",
                       "Outlook: inspector closed IPM.Activity \"Design \"A\"\"",
                       "Outlook: inspector opened IPM.Activity \"Design \"A\"\""};
  EXPECT_EQ(transcript(), expected);
  EXPECT_EQ(RaisedBy([] { host::FolderByPath("\\Personal Folders\\Nope"); }).number, ol::olerr::NotFound);
  EXPECT_EQ(host::FolderByPath("\\\\Personal Folders\\Time Entries\\")->Name(), "Time Entries");
}

TEST_F(HostApi, RecurMakesTheActiveAppointmentRecurFromItsOwnStart) {
  // As the recurrence dialog: every day, or every week on the start's weekday, from the
  // start's day, ending after the count.
  const std::pair<ol::OlRecurrenceType, std::vector<double>> cases[] = {
      {ol::olRecursDaily, {Date(2026, 12, 2, 9), Date(2026, 12, 3, 9), Date(2026, 12, 4, 9)}},
      {ol::olRecursWeekly, {Date(2026, 12, 2, 9), Date(2026, 12, 9, 9), Date(2026, 12, 16, 9)}},
  };
  for (const auto& [type, starts] : cases) {
    auto item = std::dynamic_pointer_cast<ol::AppointmentItem>(host::NewItemIn("\\Personal Folders\\Calendar"));
    ASSERT_TRUE(item);
    host::SetItemField(*item, "Start", "12/2/2026 9:00 AM");
    host::RecurActiveItem(type, 3);
    host::SaveActiveItem();
    host::CloseActiveItem();
    auto items = Root()->Folders()->Item("Calendar")->Items();
    items->SetIncludeRecurrences(true);
    items->Sort("[Start]");
    std::vector<double> got;
    for (auto o = items->GetFirst(); o; o = items->GetNext())
      got.push_back(std::dynamic_pointer_cast<ol::AppointmentItem>(o)->Start());
    EXPECT_EQ(got, starts) << type;
    item->Delete();
  }
  host::NewItemIn("\\Personal Folders\\Journal");
  EXPECT_EQ(RaisedBy([] { host::RecurActiveItem(ol::olRecursDaily, 2); }).description, "Only an appointment can recur.");
}

TEST_F(HostApi, QuitClosesWindowsAndEndsOutlook) {
  auto e = host::OpenExplorer();
  EXPECT_EQ(e->CurrentFolder()->Name(), "Inbox");
  auto mail = std::dynamic_pointer_cast<ol::MailItem>(app->CreateItem(ol::olMailItem));
  mail->SetTo("support@example.com");
  mail->SetSubject("Technical information");
  mail->SetBody("Version 3.4.1");
  mail->Display(false);
  Names log;
  auto c1 = mail->CloseEvent.Connect([&](bool&) { log.push_back("mail Close"); });
  auto c2 = e->CloseEvent.Connect([&] { log.push_back("explorer Close"); });
  auto c3 = app->QuitEvent.Connect([&] { log.push_back("Quit"); });
  host::QuitOutlook();
  EXPECT_EQ(log, (Names{"Quit", "mail Close", "explorer Close"}));
  EXPECT_EQ(host::RunningOutlook(), nullptr);
  EXPECT_NE(std::find(transcript().begin(), transcript().end(),
                      "Outlook: inspector opened IPM.Note \"Technical information\" to \"support@example.com\""),
            transcript().end());
}

TEST_F(HostApi, AShownMailPrintsItsBodyLineByLine) {
  auto mail = std::dynamic_pointer_cast<ol::MailItem>(app->CreateItem(ol::olMailItem));
  mail->SetSubject("Report");
  mail->SetBody("Outlook\r\nVersion: 14\r\n\r\nPaths\nlast\r\n");
  clearTranscript();
  mail->Display(false);
  EXPECT_EQ(transcript(), (Names{"Outlook: inspector opened IPM.Note \"Report\" to \"\"", "Outlook: mail body:",
                                 "  Outlook", "  Version: 14", "  ", "  Paths", "  last"}));
}

}  // namespace
