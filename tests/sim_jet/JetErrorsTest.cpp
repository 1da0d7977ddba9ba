// The errors Jet raises, with its numbers and texts: the report writers rely on statements
// failing where Jet's fail.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Ado.h"
#include "platform/Com.h"
#include "platform/Windows.h"
#include "sim/jet/JetConnection.h"
#include "sim/jet/JetWriteDelay.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/WriteAccess.h"
#include "tests/sim_jet/JetTestSupport.h"

namespace {

using namespace jettest;
namespace fs = std::filesystem;

constexpr int32_t kParameters = -2147217904;   // an unknown name is taken for a parameter
constexpr int32_t kSyntax = -2147217900;
constexpr int32_t kNoTable = -2147217865;
constexpr int32_t kMismatch = -2147217913;
constexpr int32_t kAggregate = -2147217887;
constexpr int32_t kUnspecified = -2147467259;

class JetErrors : public JetTest {
 protected:
  void TearDown() override {
    sim::SetElevated(true);
    sim::Sandbox::SetDiskFull(false);
    sim::jet::writedelay::SetDelay(sim::jet::writedelay::kDefaultDelayMs);
    JetTest::TearDown();
  }
  // The description of what a step raises (fails the test when it raises nothing).
  template <class F>
  std::string Raised(F&& step) {
    try {
      step();
    } catch (const platform::ComError& e) {
      return e.Description();
    }
    ADD_FAILURE() << "nothing was raised";
    return {};
  }
  // Every kind of statement that writes raises Jet's error of that text.
  // Every statement that writes is refused with Jet's text and number (3026 a full disk, 3027 a
  // file Jet may only read), which the provider reports beside the HRESULT.
  void ExpectEveryWriteRefused(const std::string& text, int32_t jetNumber) {
    for (const char* sql : {"INSERT INTO t (name) VALUES ('x')", "UPDATE t SET n = 2", "DELETE * FROM t",
                            "CREATE TABLE u (a LONG)", "DROP TABLE t"}) {
      const platform::ComError e = ErrorOf(sql);
      EXPECT_EQ(e.Number(), kUnspecified) << sql;
      EXPECT_EQ(e.Description(), text) << sql;
      EXPECT_EQ(e.ProviderError(), jetNumber) << sql;
    }
  }
  void SetUp() override {
    JetTest::SetUp();
    Exec("CREATE TABLE t (id COUNTER PRIMARY KEY, name TEXT(5), n LONG, d DATETIME, b BIT)");
    Exec("INSERT INTO t (name, n, d, b) VALUES ('abc', 1, #1/1/2010#, True)");
  }
};

TEST_F(JetErrors, RaisedAsJetRaisesThem) {
  struct Case {
    const char* sql;
    int32_t number;
    const char* text;  // the description, or a part of it
  };
  const Case cases[] = {
      {"SELECT nosuch FROM t", kParameters, "No value given for one or more required parameters."},
      {"SELECT t.name FROM t ORDER BY x.name", kParameters, "No value given"},
      {"SELECT * FROM nosuch", kNoTable,
       "The Microsoft Jet database engine cannot find the input table or query 'nosuch'.  Make sure "
       "it exists and that its name is spelled correctly."},
      {"DELETE * FROM nosuch", kNoTable, "'nosuch'"},
      // A text compared with a number or a Yes/No value, as the Active/Inactive conditions do.
      {"SELECT * FROM t WHERE name = 5", kMismatch, "Data type mismatch in criteria expression."},
      {"SELECT * FROM t WHERE (t.name = True)", kMismatch, "Data type mismatch"},
      {"SELECT * FROM t WHERE (n = \"1\")", kMismatch, "Data type mismatch"},
      {"SELECT * FROM t WHERE (b = \"True\")", kMismatch, "Data type mismatch"},
      {"SELECT * FROM t WHERE d = 'not a date'", kMismatch, "Data type mismatch"},
      {"SELECT Sum(name) FROM t", kMismatch, "Data type mismatch"},
      {"INSERT INTO t (d) VALUES ('soon')", kMismatch, "Data type mismatch"},
      {"INSERT INTO t (n) SELECT 'many' AS x", kMismatch, "Data type mismatch"},
      {"INSERT INTO t (nosuch) VALUES (1)", kSyntax,
       "The INSERT INTO statement contains the following unknown field name: 'nosuch'."},
      {"INSERT INTO t (name, n) SELECT 'a' AS x", kSyntax,
       "Number of query values and destination fields are not the same."},
      {"SELECT name, n FROM t GROUP BY name", kAggregate,
       "You tried to execute a query that does not include the specified expression 'n' as part of "
       "an aggregate function."},
      {"SELECT name FROM t GROUP BY name ORDER BY t.n", kAggregate, "'t.n'"},
      // A crosstab sorted by a field that is no row heading, nor its unconstrained PIVOT field.
      {"TRANSFORM Sum(n) AS [FSum] SELECT name AS F1 FROM t GROUP BY name ORDER BY t.d PIVOT b", kAggregate, "'t.d'"},
      {"TRANSFORM Sum(n) SELECT name FROM t GROUP BY name ORDER BY b PIVOT b IN ('x')", kAggregate, "'b'"},
      {"SELECT * FROM t WHERE Sum(n) > 1", kSyntax, "Cannot have aggregate function in WHERE clause"},
      {"SELECT Nz(n, 0) FROM t", kSyntax, "Undefined function 'Nz' in expression."},
      {"SELEC * FROM t", kSyntax,
       "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
      {"", kSyntax, "Invalid SQL statement"},
      {"SELECT name n FROM t", kSyntax, "Syntax error (missing operator) in query expression 'name n'."},
      {"SELECT * FROM t WHERE", kSyntax, "Syntax error (missing operator)"},
      {"SELECT * FROM t WHERE name = 'abc", kSyntax, "Syntax error in string"},
      {"SELECT * FROM t WHERE d = #13/45/2010#", kSyntax, "Syntax error in date"},
      {"SELECT * FROM t; SELECT 1", kSyntax, "Characters found after end of SQL statement."},
      {"SELECT * FROM t WHERE [name = 1", kSyntax, "Invalid bracketing"},
      {"SELECT * FROM", kSyntax, "Syntax error in FROM clause."},
      {"SELECT * FROM t ORDER name", kSyntax, "Syntax error in ORDER BY clause."},
      {"INSERT INTO t (name) VALUES ('toolong')", kUnspecified,
       "The field is too small to accept the amount of data you attempted to add."},
      {"INSERT INTO t (id, name) VALUES (1, 'dup')", kUnspecified,
       "would create duplicate values in the index, primary key, or relationship"},
      {"CREATE TABLE t (x LONG)", kSyntax, "Table 't' already exists."},
      {"CREATE TABLE u (x BLOB)", kSyntax, "Syntax error in field definition."},
      {"DROP TABLE nosuch", kNoTable, "Table 'nosuch' does not exist."},
      {"DELETE FROM t INNER JOIN t AS u ON t.id = u.id", kUnspecified,
       "Specify the table containing the records you want to delete."},
      {"SELECT 1 / 0 FROM t", kUnspecified, "Division by zero"},
      {"SELECT * FROM t WHERE name IN (SELECT id, name FROM t)", kSyntax, "subquery"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto e = ErrorOf(c.sql);
    EXPECT_EQ(e.Number(), c.number) << e.Description();
    EXPECT_NE(e.Description().find(c.text), std::string::npos) << e.Description();
    EXPECT_EQ(e.Source(), "Microsoft JET Database Engine");
  }
  // Nothing of the failed statements was stored.
  EXPECT_EQ(Text("SELECT id, name, n FROM t"), "1|abc|1");
}

// Jet's numbers are Doubles: an expression or aggregate whose result leaves their range raises
// Overflow, never answers infinity or NaN.
TEST_F(JetErrors, ResultsBeyondADoublesRangeRaiseOverflow) {
  constexpr int32_t kOverflow = -2147217833;
  Exec("CREATE TABLE big (x DOUBLE, y DOUBLE)");
  Exec("INSERT INTO big (x, y) VALUES (1.7E+308, 1E-308)");
  Exec("INSERT INTO big (x, y) VALUES (1.7E+308, 2)");
  const char* const cases[] = {
      "SELECT 1.7E+308 + 1.7E+308 FROM t",
      "SELECT 1E+308 * 1E+308 FROM t",
      "SELECT -1E+308 - 1E+308 FROM t",
      "SELECT 1E+309 FROM t",
      "SELECT 0 * 1E+309 FROM t",
      "SELECT Sum(x) FROM big",
      "SELECT Avg(x) FROM big",
      "SELECT x / y FROM big",
      "SELECT x * y FROM big",
      "SELECT * FROM big WHERE x + x > 0",
      "TRANSFORM Sum(x) SELECT 'all' AS a FROM big GROUP BY 'all' PIVOT 'x'",
      "UPDATE big SET y = x + x",
  };
  for (const char* sql : cases) {
    SCOPED_TRACE(sql);
    auto e = ErrorOf(sql);
    EXPECT_EQ(e.Number(), kOverflow) << e.Description();
    EXPECT_EQ(e.Description(), "Overflow");
  }
  // Results within the range answer as before, and nothing was written.
  EXPECT_EQ(Text("SELECT x - x, x * 0.5, Max(x) FROM big GROUP BY x"), "0|8.5E+307|1.7E+308");
  EXPECT_EQ(Text("SELECT Sum(y) FROM big WHERE y > 1"), "2");
}

// Jet opens a file marked read-only for reading only: queries answer, and every statement
// that would write raises Jet's read-only error and leaves the file as it was.
TEST_F(JetErrors, AReadOnlyFileIsReadButNeverWritten) {
  namespace win = platform::win;
  cn->Close();
  ASSERT_TRUE(win::SetFileAttributes(kPath, win::FILE_ATTRIBUTE_READONLY));
  const std::string before = win::ReadFile(kPath);
  cn = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
  cn->Open(kConnection, "", "", -1);
  EXPECT_EQ(Text("SELECT name, n FROM t"), "abc|1");
  ExpectEveryWriteRefused("Cannot update.  Database or object is read-only.", platform::ado::jeterr::ReadOnly);
  cn->Close();
  EXPECT_EQ(win::ReadFile(kPath), before);
  // Without the attribute the file is written again.
  ASSERT_TRUE(win::SetFileAttributes(kPath, win::FILE_ATTRIBUTE_NORMAL));
  cn->Open(kConnection, "", "", -1);
  Exec("UPDATE t SET n = 2");
  EXPECT_EQ(Text("SELECT n FROM t"), "2");
}

// A user's process reads a database in a program folder and writes none there, as Windows lets it.
TEST_F(JetErrors, AProgramFolderIsTheUsersToReadOnly) {
  namespace win = platform::win;
  const std::string folder = "C:\\Program Files\\Nordavex\\Quorvel";
  ASSERT_TRUE(win::CreateDirectoryTree(folder));
  cn->Close();
  ASSERT_TRUE(win::CopyFile(kPath, folder + "\\shipped.mdb", false));
  const std::string before = win::ReadFile(folder + "\\shipped.mdb");
  sim::SetElevated(false);
  cn = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
  cn->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + "\\shipped.mdb;", "", "", -1);
  EXPECT_EQ(Text("SELECT name, n FROM t"), "abc|1");
  EXPECT_EQ(ErrorOf("UPDATE t SET n = 2").Description(), "Cannot update.  Database or object is read-only.");
  cn->Close();
  EXPECT_THROW(sim::jet::CreateDatabase(folder + "\\new.mdb"), platform::ComError);
  EXPECT_FALSE(win::FileExists(folder + "\\new.mdb"));
  sim::SetElevated(true);
  EXPECT_TRUE(win::ReadFile(folder + "\\shipped.mdb") == before) << "the file changed";
}

// Reading a database needs no space: on a full disk it opens and answers queries, and every
// statement that would write raises Jet's "Not enough space on disk." and leaves the file as it
// was; none can be made. A file not yet in the log's mode is read as well.
TEST_F(JetErrors, OnAFullDiskADatabaseIsReadButNotWritten) {
  namespace win = platform::win;
  cn->Close();
  for (const char* mode : {"WAL", "DELETE"}) {
    SCOPED_TRACE(mode);
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(sim::Sandbox::HostPath(kPath).c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + mode).c_str(), nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
    }
    const std::string before = win::ReadFile(kPath);
    sim::Sandbox::SetDiskFull(true);
    cn->Open(kConnection, "", "", -1);
    EXPECT_EQ(Text("SELECT name, n FROM t"), "abc|1");
    ExpectEveryWriteRefused("Not enough space on disk.", platform::ado::jeterr::DiskFull);
    EXPECT_EQ(Text("SELECT name, n FROM t"), "abc|1");
    cn->Close();
    EXPECT_EQ(win::ReadFile(kPath), before);
    sim::Sandbox::SetDiskFull(false);
  }
  const std::string other = "C:\\Users\\user\\AppData\\Roaming\\other.mdb";
  sim::Sandbox::SetDiskFull(true);
  try {
    sim::jet::CreateDatabase(other);
    ADD_FAILURE() << "a database was made on a full disk";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.Description(), "Not enough space on disk.");
  }
  EXPECT_FALSE(win::FileExists(other));
  // Freed, the disk takes the writes again.
  sim::Sandbox::SetDiskFull(false);
  cn->Open(kConnection, "", "", -1);
  Exec("UPDATE t SET n = 2");
  EXPECT_EQ(Text("SELECT n FROM t"), "2");
}

// The same when the host's file system itself has no room (ENOSPC), full from the start or filling
// halfway, where SQLite cannot make or size the index of the file's log beside it: the database
// opens and answers queries, a statement that writes at once says that the disk is full, and once
// closed the file is as it was, with nothing beside it.
TEST_F(JetErrors, OnAFullHostDiskADatabaseIsRead) {
  namespace win = platform::win;
  cn->Close();
  const std::string before = win::ReadFile(kPath);
  const std::string host = sim::Sandbox::HostPath(kPath);
  for (const long allowedWrites : {0L, 1L, 5L}) {
    SCOPED_TRACE("writes allowed: " + std::to_string(allowedWrites));
    OnAFullHostDisk(
        host.substr(0, host.rfind('/')),
        [&] {
          cn->Open(kConnection, "", "", -1);
          EXPECT_EQ(Text("SELECT name, n FROM t"), "abc|1");
          EXPECT_EQ(ErrorOf("CREATE TABLE u (a LONG)").Description(), "Not enough space on disk.");
          EXPECT_EQ(Text("SELECT name, n FROM t"), "abc|1");
          cn->Close();
        },
        allowedWrites);
    EXPECT_EQ(win::ReadFile(kPath), before);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(host + suffix)) << suffix;
  }
}

// On a host disk with a little room, less than a new database needs, CreateDatabase makes one
// that opens and is read, or says "Not enough space on disk." and leaves nothing: neither the
// file nor the log and index that SQLite began beside it. Once there is room it makes one.
TEST_F(JetErrors, OnAHostDiskWithLittleRoomADatabaseIsMadeOrNothingIsLeft) {
  cn->Close();
  const std::string other = "C:\\Users\\user\\AppData\\Roaming\\other.mdb";
  const std::string host = sim::Sandbox::HostPath(other);
  const auto create = [&] { sim::jet::CreateDatabase(other)->Close(); };
  const auto remove = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(host + suffix);
  };
  const std::vector<long long> rooms = RoomsMetBy(host.substr(0, host.rfind('/')), create);
  remove();
  int made = 0, refused = 0;
  for (const long long room : rooms) {
    SCOPED_TRACE("room: " + std::to_string(room));
    OnAHostDiskWithRoom(host.substr(0, host.rfind('/')), room, [&] {
      bool refusedHere = false;
      try {
        create();
      } catch (const platform::ComError& e) {
        refusedHere = true;
        EXPECT_EQ(e.Description(), "Not enough space on disk.");
      }
      EXPECT_EQ(fs::exists(host), !refusedHere);
    });
    if (fs::exists(host)) {
      ++made;
    } else {
      ++refused;
      for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(host + suffix)) << suffix;
      create();
    }
    auto db = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
    db->Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + other + ";");
    db->Execute("CREATE TABLE u (a LONG)");
    db->Execute("INSERT INTO u (a) VALUES (7)");
    EXPECT_EQ(Show(db->Execute("SELECT a FROM u")->Fields()->Item(0)->Value()), "7");
    db->Close();
    remove();
  }
  EXPECT_GT(made, 0);
  EXPECT_GT(refused, 0);
}

// A file that another program keeps locked for itself (as a process reading on a full disk
// does) is said to be in use, not taken for a damaged one.
TEST_F(JetErrors, AFileLockedByAnotherConnectionIsInUse) {
  cn->Close();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(sim::Sandbox::HostPath(kPath).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string raised = Raised([&] { cn->Open(kConnection, "", "", -1); });
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(raised, std::string("Could not use '") + kPath + "'; file already in use.");
  cn->Open(kConnection, "", "", -1);
  EXPECT_EQ(Text("SELECT name FROM t"), "abc");
}

// Writes that Jet deferred are committed before the disk fills when the process fills it, and
// otherwise never dropped in silence: the next statement that writes on the full disk commits
// them first and, when the disk refuses, says so.
TEST_F(JetErrors, WritesDeferredBeforeTheDiskFilledAreCommittedOrSaid) {
  sim::jet::writedelay::SetDelay(60'000);  // 'b' waits for its commit until the disk is full
  sim::jet::writedelay::FlushAll();
  Exec("INSERT INTO t (name) VALUES ('b')");
  sim::Sandbox::SetDiskFull(true);
  // A statement that writes nothing of its own raises: what it says is the deferred row's loss.
  EXPECT_EQ(ErrorOf("UPDATE t SET n = 2 WHERE name = 'none'").Description(), "Not enough space on disk.");
  EXPECT_EQ(ErrorOf("INSERT INTO t (name) VALUES ('a')").Description(), "Not enough space on disk.");
  sim::Sandbox::SetDiskFull(false);
  EXPECT_EQ(Text("SELECT name FROM t ORDER BY id"), "abc");
  Exec("INSERT INTO t (name) VALUES ('f')");
  EXPECT_EQ(Text("SELECT name FROM t WHERE name = 'f'"), "f");

  Exec("INSERT INTO t (name) VALUES ('c')");
  sim::jet::writedelay::FlushAll();
  sim::Sandbox::SetDiskFull(true);
  EXPECT_EQ(ErrorOf("INSERT INTO t (name) VALUES ('a')").Description(), "Not enough space on disk.");
  sim::Sandbox::SetDiskFull(false);
  EXPECT_EQ(Text("SELECT name FROM t WHERE name = 'c'"), "c");
}

// Deferred writes that another connection's commit could not save on a full disk are said by
// this connection's next write, once there is room again, never lost in silence.
TEST_F(JetErrors, DeferredWritesLostToAFullDiskAreSaidByTheNextWrite) {
  auto other = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
  other->Open(kConnection);
  Exec("INSERT INTO t (name) VALUES ('lost')");
  sim::Sandbox::SetDiskFull(true);
  other->Execute("SELECT name FROM t");  // commits this connection's deferred write first
  sim::Sandbox::SetDiskFull(false);
  EXPECT_EQ(ErrorOf("INSERT INTO t (name) VALUES ('next')").Description(), "Not enough space on disk.");
  Exec("INSERT INTO t (name) VALUES ('next')");
  EXPECT_EQ(Text("SELECT name FROM t ORDER BY id"), "abc;next");
  other->Close();
}

// Deferred writes that a commit on a full disk lost are said by the connection's next use
// whatever it is: a query, which would otherwise answer without them, or the close.
TEST_F(JetErrors, DeferredWritesLostToAFullDiskAreSaidByTheNextReadOrClose) {
  sim::jet::writedelay::SetDelay(60'000);  // only the steps below commit
  sim::jet::writedelay::FlushAll();
  struct Case {
    const char* what;
    bool lostBeforehand;  // another connection's use commits them on the full disk first
    bool read;            // the next use is a query, else the close
  };
  const Case cases[] = {
      {"a query after another connection's use", true, true},
      {"the close after another connection's use", true, false},
      {"the close, whose own commit the disk refuses", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exec("INSERT INTO t (name) VALUES ('lost')");
    sim::Sandbox::SetDiskFull(true);
    if (c.lostBeforehand) {
      auto other = platform::CreateObjectAs<ado::Connection>("ADODB.Connection");
      other->Open(kConnection);
      other->Execute("SELECT name FROM t");
      other->Close();
      sim::Sandbox::SetDiskFull(false);
    }
    if (c.read) {
      EXPECT_EQ(Raised([&] { Text("SELECT name FROM t ORDER BY id"); }), "Not enough space on disk.");
      EXPECT_EQ(Text("SELECT name FROM t ORDER BY id"), "abc");  // said once
      cn->Close();
    } else {
      EXPECT_EQ(Raised([&] { cn->Close(); }), "Not enough space on disk.");
      EXPECT_EQ(cn->State(), ado::adStateClosed);
    }
    sim::Sandbox::SetDiskFull(false);
    cn->Open(kConnection);
    EXPECT_EQ(Text("SELECT name FROM t ORDER BY id"), "abc");
  }
}

// A transaction whose commit the full disk refused waits, empty, for RollbackTrans: a commit
// tried again meanwhile does not say success (the transaction's writes are gone), what is
// written meanwhile is rolled back with it, rolling back is no error, and a new transaction
// begins once there is room.
TEST_F(JetErrors, ATransactionRefusedByAFullDiskWaitsEmptyForRollbackTrans) {
  const auto commit = [&] { cn->CommitTrans(); };
  const std::vector<std::pair<const char*, std::function<void()>>> meanwhile = {
      {"the commit tried again",
       [&] {
         EXPECT_EQ(Raised(commit), "Not enough space on disk.");
         EXPECT_EQ(Raised(commit), "Not enough space on disk.");
       }},
      {"a write", [&] { Exec("INSERT INTO t (name) VALUES ('z')"); }},
  };
  for (const auto& [what, step] : meanwhile) {
    SCOPED_TRACE(what);
    cn->BeginTrans();
    Exec("INSERT INTO t (name) VALUES ('x')");
    sim::Sandbox::SetDiskFull(true);
    EXPECT_EQ(Raised(commit), "Not enough space on disk.");
    sim::Sandbox::SetDiskFull(false);
    step();
    EXPECT_NO_THROW(cn->RollbackTrans());
    EXPECT_EQ(Text("SELECT name FROM t ORDER BY id"), "abc");
    cn->BeginTrans();
    Exec("INSERT INTO t (name) VALUES ('y')");
    cn->CommitTrans();
    EXPECT_EQ(Text("SELECT name FROM t ORDER BY id"), "abc;y");
    Exec("DELETE FROM t WHERE name = 'y'");
  }
}

// A failed statement inside a longer run leaves the connection usable.
TEST_F(JetErrors, ConnectionStaysUsable) {
  EXPECT_THROW(Exec("SELECT nosuch FROM t"), platform::ComError);
  Exec("INSERT INTO t (name) VALUES ('ok')");
  EXPECT_EQ(Text("SELECT name FROM t ORDER BY id"), "abc;ok");
}

}  // namespace
