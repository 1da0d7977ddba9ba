// The machine's and the stores' SQLite connections share one transaction rule: a transaction
// inside another joins it, and one whose COMMIT fails is rolled back when its scope ends.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "sim/outlook/StoreDb.h"
#include "sim/windows/SqliteDb.h"
#include "tests/support/TestSandbox.h"

namespace {

template <class Db>
class SqliteTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeTempDir("sqlite-transaction");
    db_ = std::make_unique<Db>(dir_ + "/data.db", true);
    db_->Exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    db_->Exec("CREATE TABLE child (parent INTEGER REFERENCES parent (id) "
              "DEFERRABLE INITIALLY DEFERRED)");
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(dir_);
  }

  int64_t Rows(const std::string& table) const {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_->Handle(), ("SELECT count(*) FROM " + table).c_str(), -1, &s, nullptr);
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  }
  bool InTransaction() const { return sqlite3_get_autocommit(db_->Handle()) == 0; }

  std::string dir_;
  std::unique_ptr<Db> db_;
};

using Connections = ::testing::Types<sim::SqliteDb, sim::outlook::StoreDb>;
TYPED_TEST_SUITE(SqliteTransactionTest, Connections);

TYPED_TEST(SqliteTransactionTest, AnInnerTransactionJoinsTheOuterOne) {
  {
    typename TypeParam::Transaction outer(*this->db_);
    {
      typename TypeParam::Transaction inner(*this->db_);
      this->db_->Exec("INSERT INTO parent VALUES (1)");
      inner.Commit();
    }
    EXPECT_TRUE(this->InTransaction());  // the inner commit commits nothing
  }
  EXPECT_FALSE(this->InTransaction());
  EXPECT_EQ(this->Rows("parent"), 0);  // the outer scope ended uncommitted: all rolled back
}

TYPED_TEST(SqliteTransactionTest, AFailedCommitIsRolledBackWhenTheScopeEnds) {
  {
    typename TypeParam::Transaction t(*this->db_);
    this->db_->Exec("INSERT INTO child VALUES (7)");  // no parent 7: COMMIT refuses it
    EXPECT_ANY_THROW(t.Commit());
  }
  EXPECT_FALSE(this->InTransaction());
  EXPECT_EQ(this->Rows("child"), 0);
  // The connection takes the next transaction.
  typename TypeParam::Transaction next(*this->db_);
  this->db_->Exec("INSERT INTO parent VALUES (7)");
  this->db_->Exec("INSERT INTO child VALUES (7)");
  next.Commit();
  EXPECT_EQ(this->Rows("child"), 1);
}

}  // namespace
