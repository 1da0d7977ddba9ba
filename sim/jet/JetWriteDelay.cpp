#include "sim/jet/JetWriteDelay.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>

#include "sim/jet/JetDatabase.h"

namespace sim::jet::writedelay {

namespace {

std::atomic<uint32_t> delayMs{kDefaultDelayMs};

class Registry {
 public:
  void Add(JetDatabase* db, const std::string& key) {
    std::unique_lock lock(m_);
    files_[db] = key;
    if (!started_) {
      started_ = true;
      thread_ = std::thread([this] { Run(); });
      // Back once the thread runs: a fork while it is still starting could hand the child the
      // thread runtime's own locks taken (a sanitizer's runtime has no fork handlers for them).
      wake_.wait(lock, [this] { return running_; });
      // Once for the process: a forked child's registry is stopped by the registration it inherits.
      static std::once_flag atExit;
      std::call_once(atExit, [] { std::atexit([] { Instance().Stop(); }); });
    }
  }
  void Remove(JetDatabase* db) {
    std::lock_guard lock(m_);
    files_.erase(db);
  }
  void FlushOthers(JetDatabase* db) {
    std::lock_guard lock(m_);
    auto it = files_.find(db);
    if (it == files_.end()) return;
    for (auto& [other, key] : files_)
      if (other != db && key == it->second) other->FlushDeferred();
  }
  void FlushAll() {
    std::lock_guard lock(m_);
    for (auto& [db, key] : files_) db->FlushDeferred();
  }
  static Registry& Instance() {
    static const bool made = [] {
      Current() = new Registry;
      ::pthread_atfork(&BeforeFork, &InParentAfterFork, &InChildAfterFork);
      return true;
    }();
    (void)made;
    return *Current();
  }

 private:
  // Never destroyed: databases may close after the library's static objects are gone.
  static Registry*& Current() {
    static Registry* current = nullptr;
    return current;
  }
  // A process forked while another thread held the lock (the committer's, perhaps part-way
  // through a commit with SQLite's and the disk's locks, or a flush) would inherit them taken with
  // no thread to release them, and the timer's wait state of a thread it does not have. The fork
  // waits for the lock instead, and the child starts over with a registry of its own: the
  // parent's connections are not the child's to commit, and its own databases start its own
  // thread. The inherited registry stays taken (its thread object names a thread the child does
  // not have) and is kept reachable from the new one.
  static void BeforeFork() { Current()->m_.lock(); }
  static void InParentAfterFork() { Current()->m_.unlock(); }
  static void InChildAfterFork() {
    auto* own = new Registry;
    own->inherited_ = Current();
    Current() = own;
  }

  // The background commit: what waited for the delay is committed.
  void Run() {
    std::unique_lock lock(m_);
    running_ = true;
    wake_.notify_all();
    while (!stop_) {
      wake_.wait_for(lock, std::chrono::milliseconds(std::clamp<uint32_t>(Delay() / 4, 5, 50)));
      for (auto& [db, key] : files_) db->FlushIfDue(Delay());
    }
  }
  void Stop() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
      for (auto& [db, key] : files_) db->FlushDeferred();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  std::mutex m_;
  std::condition_variable wake_;
  std::map<JetDatabase*, std::string> files_;
  std::thread thread_;
  bool started_ = false;
  bool running_ = false;
  Registry* inherited_ = nullptr;  // the parent's, in a forked child
  bool stop_ = false;
};

}  // namespace

uint32_t Delay() { return delayMs.load(); }
void SetDelay(uint32_t ms) { delayMs.store(ms); }

void Register(JetDatabase* db, const std::string& fileKey) { Registry::Instance().Add(db, fileKey); }
void Unregister(JetDatabase* db) { Registry::Instance().Remove(db); }
void FlushOthers(JetDatabase* db) { Registry::Instance().FlushOthers(db); }
void FlushAll() { Registry::Instance().FlushAll(); }

}  // namespace sim::jet::writedelay
