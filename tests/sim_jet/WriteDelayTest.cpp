// Jet's asynchronous write delay: statements outside a transaction are atomic at once, their
// commits are deferred and made before another connection uses the file, at close, and by
// Jet's background thread shortly after.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/Com.h"
#include "sim/jet/JetConnection.h"
#include "sim/jet/JetDatabase.h"
#include "sim/jet/JetWriteDelay.h"
#include "tests/sim_jet/JetTestSupport.h"

namespace jettest {
namespace {

class WriteDelayTest : public JetTest {
 protected:
  void SetUp() override {
    JetTest::SetUp();
    Exec("CREATE TABLE t (n LONG NOT NULL, s TEXT(50))");
  }
  // The committed row count, as a reader outside this process sees the file.
  int CommittedRows() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(host(kPath).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }
  ado::ConnectionPtr Second() {
    auto other = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
    other->Open(kConnection);
    return other;
  }
  sim::jet::JetDatabase* Engine() { return std::dynamic_pointer_cast<sim::jet::JetConnection>(cn)->Database(); }
};

TEST_F(WriteDelayTest, CommitsAreDeferredUntilTheBackgroundWrite) {
  sim::jet::writedelay::SetDelay(60'000);  // long enough to look at the file meanwhile
  Exec("INSERT INTO t (n) VALUES (1)");
  EXPECT_TRUE(Engine()->HasDeferred());
  EXPECT_EQ(CommittedRows(), 0);  // not yet written to the file
  EXPECT_EQ(Text("SELECT Count(*) FROM t"), "1");  // the connection sees its own writes
  // Jet's background thread commits once the delay has passed.
  sim::jet::writedelay::SetDelay(sim::jet::writedelay::kDefaultDelayMs);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (CommittedRows() != 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(CommittedRows(), 1);
  EXPECT_FALSE(Engine()->HasDeferred());
}

TEST_F(WriteDelayTest, AnotherConnectionSeesEveryWriteAtOnce) {
  Exec("INSERT INTO t (n) VALUES (1)");
  Exec("INSERT INTO t (n) VALUES (2)");
  auto other = Second();
  EXPECT_EQ(other->Execute("SELECT Count(*) FROM t")->Fields()->Item(0)->Value().CLng(), 2);
  // ... and writes after it, also when the other connection is the one that writes.
  other->Execute("INSERT INTO t (n) VALUES (3)");
  EXPECT_EQ(Text("SELECT Sum(n) FROM t"), "6");
  other->Close();
}

TEST_F(WriteDelayTest, ClosingCommitsWhatWasDeferred) {
  for (int i = 0; i < 100; ++i) Exec("INSERT INTO t (n) VALUES (" + std::to_string(i) + ")");
  cn->Close();
  EXPECT_EQ(CommittedRows(), 100);
  cn->Open(kConnection);
}

TEST_F(WriteDelayTest, EachStatementIsAtomic) {
  Exec("INSERT INTO t (n, s) VALUES (1, 'kept')");
  Exec("INSERT INTO t (n, s) VALUES (2, 'kept')");
  // One statement that fails on its second row writes none of its rows; the earlier ones stay.
  ErrorOf("INSERT INTO t (n, s) SELECT IIf(n = 2, Null, n), 'lost' FROM t");
  EXPECT_EQ(Text("SELECT s FROM t ORDER BY n"), "kept;kept");
  cn->Close();
  EXPECT_EQ(CommittedRows(), 2);
  cn->Open(kConnection);
}

TEST_F(WriteDelayTest, AnExplicitTransactionCommitsTheDeferredWritesFirst) {
  Exec("INSERT INTO t (n) VALUES (1)");
  cn->BeginTrans();
  Exec("INSERT INTO t (n) VALUES (2)");
  cn->RollbackTrans();
  EXPECT_EQ(Text("SELECT n FROM t"), "1");
  EXPECT_EQ(CommittedRows(), 1);
}

// A process forked while another thread of its parent is in the background committer (the
// tests' other processes are forked so) makes, writes and closes databases of its own, and has a
// committer of its own that commits what it defers.
TEST_F(WriteDelayTest, AProcessForkedWhileTheCommitterIsBusyUsesJet) {
  std::atomic<bool> running{false};
  std::jthread busy([&running](std::stop_token stop) {  // holding the committer's lock most of the time
    while (!stop.stop_requested()) {
      sim::jet::writedelay::FlushAll();
      running = true;
    }
  });
  // Forked once the thread is past its start, where the runtime (a sanitizer's, say) may hold
  // locks of its own that no fork handler of ours can wait for.
  while (!running) std::this_thread::yield();
  const std::string own = "C:\\Users\\user\\AppData\\Roaming\\own.mdb";
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("fork " + std::to_string(i));
    const bool used = InAnotherProcess([] {}, [&] {
      ::alarm(30);  // a committer inherited locked would wait for ever
      sim::jet::writedelay::SetDelay(60'000);
      auto db = sim::jet::CreateDatabase(own);
      db->Execute("CREATE TABLE u (a LONG)");
      db->Execute("INSERT INTO u (a) VALUES (7)");
      sim::jet::JetDatabase* engine = std::dynamic_pointer_cast<sim::jet::JetConnection>(db)->Database();
      EXPECT_TRUE(engine->HasDeferred());
      sim::jet::writedelay::SetDelay(1);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (engine->HasDeferred() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_FALSE(engine->HasDeferred()) << "nothing committed the deferred write";
      EXPECT_EQ(db->Execute("SELECT a FROM u")->Fields()->Item(0)->Value().CLng(), 7);
      db->Close();
    });
    if (!used) break;  // one failed child is enough
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((host(own) + suffix).c_str());
  }
}

}  // namespace
}  // namespace jettest
