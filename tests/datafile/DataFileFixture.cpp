#include "tests/datafile/DataFileFixture.h"

#include <filesystem>
#include <fstream>

#include "resources/tools/StoreBuilder.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/ui/WindowManager.h"
#include "sim/windows/Sandbox.h"
#include "tests/common/CommonTestHelpers.h"

namespace datafiletest {

void DataFileTest::SetUp() {
  FoldersTest::SetUp();
  std::filesystem::create_directories(host(kDataFolder));
}

void DataFileTest::TearDown() {
  sim::ui::CloseAllWindows();
  FoldersTest::TearDown();
}

void DataFileTest::WriteDataFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(host(std::string(kDataFolder) + "\\" + name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string DataFileTest::ReadDataFile(const std::string& name) const {
  return slurp(host(std::string(kDataFolder) + "\\" + name));
}

std::vector<std::string> DataFileTest::DataFileLines(const std::string& name) const {
  const std::string text = ReadDataFile(name);
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "the file ends inside a line";
  return lines;
}

std::shared_ptr<ol::Item> DataFileTest::AddItem(const std::string& folderPath, const std::string& messageClass) {
  auto item = sim::outlook::FolderByPath(folderPath)->Items()->Add(messageClass);
  item->Save();
  return item;
}

void DataFileTest::SetProp(ol::Item& item, const std::string& name, const platform::Variant& value,
                           ol::OlUserPropertyType type) {
  auto prop = item.UserProperties()->Find(name);
  if (!prop) prop = item.UserProperties()->Add(name, type);
  prop->SetValue(value);
}

std::vector<std::string> DataFileTest::Dump(const std::string& folderPath) {
  return sim::outlook::DumpFolder(folderPath);
}

std::vector<std::string> DataFileTest::FullDump(const std::string& folderPath) {
  std::vector<std::string> lines;
  auto items = sim::outlook::FolderByPath(folderPath)->Items();
  for (int32_t i = 1; i <= items->Count(); ++i) {
    auto item = items->Item(i);
    std::string line = sim::outlook::DumpItem(*item) + " bi=" + item->BillingInformation() + " code=" + item->Mileage();
    if (auto contact = std::dynamic_pointer_cast<ol::ContactItem>(item)) line += " name=" + contact->FullName();
    // A journal item's start, duration and type are a time entry's data; other items' are the
    // times they were made at, which the format does not carry.
    auto journal = std::dynamic_pointer_cast<ol::JournalItem>(item);
    if (journal && item->MessageClass() == "IPM.Activity.Project") line += " client=" + journal->ContactNames();
    if (journal && item->MessageClass() == "IPM.Activity")
      line += " start=" + platform::Variant::Date(journal->Start()).CStr() + " minutes=" +
              std::to_string(journal->Duration()) + " type=" + journal->Type();
    lines.push_back(line);
  }
  return lines;
}

void DataFileTest::ReplaceStore(const std::string& storePath) {
  ns->RemoveStore(ns->Folders()->Item("Quorvel"));
  storebuilder::BuildStore(*ns, storebuilder::ReadHostFile(folderstest::SourcePath("resources/store/blank-store.xml")),
                           storePath);
}

int32_t DataFileTest::CountItems(const std::string& folderPath) {
  return sim::outlook::FolderByPath(folderPath)->Items()->Count();
}

void DataFileTest::SetClock(int year, int month, int day, int hour, int minute) {
  sim::Sandbox::SetClock(commontest::Local(year, month, day, hour, minute, 0));
}

}  // namespace datafiletest
