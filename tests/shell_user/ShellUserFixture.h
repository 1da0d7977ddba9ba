// A fresh machine per test with the product's installation image laid onto drive C: (the
// installation folder and the all-users data, blank.pst included), the add-in's forms loaded,
// Outlook running with its own store and an explorer, the process globals set as the add-in's
// initialisation sets them, and a scripted message loop for the modal windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Outlook.h"
#include "tests/support/ScriptedModalLoop.h"
#include "tests/support/TestSandbox.h"

namespace shelltest {

namespace ol = platform::outlook;

inline constexpr const char* kProductKey = "SOFTWARE\\Nordavex\\Quorvel";
inline constexpr const char* kDataFolder = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel\\data";
inline constexpr const char* kCommonFolder = "C:\\ProgramData\\Nordavex\\Quorvel";

// Outlook's namespace as the add-in sees it, each call passed on; a test overrides what it
// changes.
class ForwardingNameSpace : public ol::NameSpace {
 public:
  explicit ForwardingNameSpace(std::shared_ptr<ol::NameSpace> ns) : ns_(std::move(ns)) {}
  std::string Type() const override { return ns_->Type(); }
  std::shared_ptr<ol::Application> Application() const override { return ns_->Application(); }
  std::shared_ptr<ol::Folders> Folders() override { return ns_->Folders(); }
  void AddStore(const std::string& path) override { ns_->AddStore(path); }
  void RemoveStore(const std::shared_ptr<ol::MAPIFolder>& folder) override { ns_->RemoveStore(folder); }
  std::shared_ptr<ol::MAPIFolder> GetDefaultFolder(ol::OlDefaultFolders folder) override {
    return ns_->GetDefaultFolder(folder);
  }
  std::shared_ptr<ol::Item> GetItemFromID(const std::string& entryId, const std::string& storeId) override {
    return ns_->GetItemFromID(entryId, storeId);
  }
  std::shared_ptr<ol::MAPIFolder> GetFolderFromID(const std::string& entryId, const std::string& storeId) override {
    return ns_->GetFolderFromID(entryId, storeId);
  }
  std::shared_ptr<ol::MAPIFolder> PickFolder() override { return ns_->PickFolder(); }
  std::string CurrentProfileName() const override { return ns_->CurrentProfileName(); }

 private:
  std::shared_ptr<ol::NameSpace> ns_;
};

class ShellUserTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the user does next inside a modal window (one script line each).
  void Then(std::function<void()> action) { script_.Push(std::move(action)); }
  // Script lines of the windows: "click frmAssistant.cmdNav(3)" is Then(Click("frmAssistant.cmdNav(3)")).
  static std::function<void()> Click(const std::string& target);
  static std::function<void()> Select(const std::string& target, const std::string& text);
  static std::function<void()> Set(const std::string& target, const std::string& value);
  size_t Pending() const { return script_.Pending(); }

  // Per-user and per-machine values under the product key ("" when missing).
  static std::string UserValue(const std::string& name);
  static void SetUserValue(const std::string& name, const std::string& value);
  static bool UserValueExists(const std::string& name);
  static void SetMachineValue(const std::string& name, const std::string& value);
  // The names of the per-user values under a key, in the registry's order.
  static std::vector<std::string> UserValueNames(const std::string& key);

  // How many log lines were written under exactly that procedure text; the log's lines.
  int Logged(const std::string& procedureText) const;
  std::vector<std::string> LogLines() const;
  // Transcript lines that begin with the text.
  std::vector<std::string> TranscriptLines(const std::string& prefix) const;

  // The per-user data store: opened in the profile (a copy of blank.pst), or only the file.
  std::shared_ptr<ol::MAPIFolder> OpenDataStore();
  void PlaceDataStoreFile();
  // Whether a store whose root is named "Quorvel" is in the profile.
  bool DataStoreOpen() const;
  // A file of that name held open by Outlook (a store of its own in the profile), so that no
  // copy can be made to it; let go again by Release.
  void Hold(const std::string& path);
  void Release();
  // From now on the add-in's AddStore refuses every file as Outlook refuses one that is no
  // store ("The file ... is not a personal folders file."), until AllowAddStore.
  void RefuseAddStore();
  void AllowAddStore();
  // Adds an item of that class to the folder of the path, with Subject, BillingInformation and
  // user properties given as name=value texts ("status id=Active", "rate indicator=True").
  std::shared_ptr<ol::Item> AddItem(const std::string& folderPath, const std::string& messageClass,
                                    const std::string& subject, const std::string& id,
                                    const std::vector<std::string>& properties = {});

  static void SetClock(int year, int month, int day, int hour, int minute);

  std::shared_ptr<ol::Application> app;

 private:
  testsupport::ScriptedModalLoop script_;
  std::shared_ptr<ol::MAPIFolder> held_;
};

}  // namespace shelltest
