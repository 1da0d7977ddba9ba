// The state of the process's Outlook: the profile's open stores in order, the explorer and
// inspector windows, and the objects that stand for them. One per Application. Internal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Outlook.h"
#include "sim/outlook/Store.h"

namespace sim::outlook {

class ApplicationImpl;
class ExplorerImpl;
class ItemWindowImpl;
class NameSpaceImpl;
class ExplorersImpl;
class ItemWindowsImpl;

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session() = default;

  // Opens the profile's stores (a new profile gets its default store first).
  void Logon();
  bool LoggedOn() const { return loggedOn_; }
  void Logoff();

  const std::vector<std::shared_ptr<Store>>& Stores();
  // The store that holds the default folders (the profile's first).
  std::shared_ptr<Store> DefaultStore();
  std::shared_ptr<Store> StoreOfPath(const std::string& windowsPath);
  std::shared_ptr<Store> StoreOfUid(const std::string& uid);
  std::shared_ptr<Store> StoreOfStoreId(const std::string& storeId);
  void AddStore(const std::string& windowsPath);
  void RemoveStore(const std::shared_ptr<Store>& store);

  // Object factories (new objects over the same data each time, as Outlook's).
  std::shared_ptr<platform::outlook::MAPIFolder> Folder(const std::shared_ptr<Store>& store,
                                                        int64_t folderId);
  std::shared_ptr<NameSpaceImpl> NameSpace();
  std::shared_ptr<ExplorersImpl> Explorers();
  std::shared_ptr<ItemWindowsImpl> Inspectors();
  std::shared_ptr<ApplicationImpl> Application() const { return app_.lock(); }
  void SetApplication(const std::shared_ptr<ApplicationImpl>& app) { app_ = app; }

  // Windows.
  std::vector<std::shared_ptr<ExplorerImpl>> explorers;    // open, oldest first
  std::weak_ptr<ExplorerImpl> activeExplorer;
  std::vector<std::shared_ptr<ItemWindowImpl>> inspectors;  // shown, oldest first
  std::weak_ptr<ItemWindowImpl> activeInspector;

  // The clock of the machine (OLE date).
  static double Now();

 private:
  void WriteProfile();

  bool loggedOn_ = false;
  std::vector<std::shared_ptr<Store>> stores_;
  std::weak_ptr<ApplicationImpl> app_;
  std::shared_ptr<NameSpaceImpl> namespace_;
  std::shared_ptr<ExplorersImpl> explorersObj_;
  std::shared_ptr<ItemWindowsImpl> inspectorsObj_;
};

}  // namespace sim::outlook
