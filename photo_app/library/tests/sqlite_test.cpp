/*
 * Checks the wrapper around SQLite: typed column reads, parameter binding, the statement cache,
 * transactions and UTF-8 validation. Each SqliteTest gets a new database file with one table and
 * two rows, and failures are examined as returned errors with SQLite's codes. The temporary folder
 * is declared before the connection, so the connection is destroyed first and the file is closed
 * before its folder goes.
 */
#include "photo_app/library/sqlite.h"

#include "photo_app/library/tests/fixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace photo_app::library::sqlite {
namespace {

using library::testing::TempDir;

class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn = library::testing::connect(dir.path() / "t.sqlite");
    // The first integer is 2^32, one more than 32 bits can hold. The second row has nulls and a
    // text starting with the byte ff, which never occurs in UTF-8.
    library::testing::exec(*conn,
                           "CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB);"
                           "INSERT INTO t VALUES (4294967296, 2.5, 'héllo', x'00ff');"
                           "INSERT INTO t VALUES (NULL, 7, CAST(x'ff41' AS TEXT), NULL);");
  }
  // Goes on from where the statement stands, so a second call on the same statement returns the
  // second row.
  Row first_row(Statement& stmt, int skip = 0) {
    for (int k = 0; k < skip; ++k) (void)stmt.step();
    auto row = stmt.step();
    EXPECT_TRUE(row.ok() && row->has_value());
    return **row;
  }
  TempDir dir;
  std::unique_ptr<Connection> conn;
};

TEST_F(SqliteTest, ColumnReadsAcceptOnlyTheirStorageClass) {
  auto stmt = conn->prepare("SELECT i, r, s, b FROM t ORDER BY rowid");
  ASSERT_TRUE(stmt.ok());
  Row row = first_row(*stmt);
  EXPECT_EQ(*row.integer(0), 4294967296LL);
  EXPECT_FALSE(row.u32(0).ok()) << "out of the 32-bit range";
  // A value of the right type that is too large gives SQLITE_RANGE, whereas a wrong type gives
  // SQLITE_MISMATCH.
  EXPECT_EQ(row.u32(0).error().code, SQLITE_RANGE);
  EXPECT_FALSE(row.integer(1).ok()) << "a real is not an integer";
  EXPECT_DOUBLE_EQ(*row.real(1), 2.5);
  EXPECT_EQ(*row.text(2), "héllo");
  EXPECT_FALSE(row.text(3).ok()) << "a blob is not text";
  EXPECT_FALSE(row.real(2).ok()) << "text is not a number";
  EXPECT_EQ(row.integer(1).error().code, SQLITE_MISMATCH);

  row = first_row(*stmt);
  EXPECT_FALSE(row.integer(0).ok()) << "null is not an integer";
  // The optional reads turn null into an empty value and succeed, where the plain ones fail.
  EXPECT_EQ(*row.opt_integer(0), std::nullopt);
  EXPECT_EQ(*row.opt_u32(0), std::nullopt);
  EXPECT_DOUBLE_EQ(*row.real(1), 7.0) << "an integer reads as a float";
  EXPECT_EQ(**row.opt_real(1), 7.0);
  EXPECT_FALSE(row.text(2).ok()) << "text that is not UTF-8";
}

TEST_F(SqliteTest, OnlyNumberedParameters) {
  // A bare question mark takes the number after the highest so far, here 2, so these count as
  // numbered. Named ones are refused at prepare, before anything could be bound.
  EXPECT_TRUE(conn->prepare("SELECT ?1, ?, ?3").ok());
  for (const char* sql : {"SELECT :name", "SELECT @name", "SELECT $name"}) {
    auto stmt = conn->prepare(sql);
    ASSERT_FALSE(stmt.ok()) << sql;
    EXPECT_EQ(stmt.error().code, SQLITE_MISUSE);
  }
  auto stmt = conn->prepare("SELECT ?1");
  EXPECT_FALSE(stmt->bind(2, std::int64_t{1}).ok()) << "parameter beyond the statement's count";
}

TEST_F(SqliteTest, BoundTextNeverBecomesSql) {
  auto insert = conn->prepare("INSERT INTO t (s) VALUES (?1)");
  const std::string hostile = "x'); DROP TABLE t; --";
  ASSERT_TRUE(insert->bind(1, hostile).ok());
  ASSERT_TRUE(insert->run().ok());
  // The set-up made two rows, so this one is the third. Reading it back also shows that the table
  // still exists.
  EXPECT_EQ(library::testing::scalar(*conn, "SELECT s FROM t WHERE rowid = 3"), hostile);
}

TEST_F(SqliteTest, StatementCacheKeepsSixteenAndHandsBackReset) {
  // Twenty different texts are more than the cache keeps. Each statement goes back when it leaves
  // the loop body, and the count must stop at the limit.
  for (int i = 0; i < 20; ++i) {
    auto stmt = conn->cached("SELECT " + std::to_string(i) + " + ?1");
    ASSERT_TRUE(stmt.ok());
    ASSERT_TRUE(stmt->bind(1, std::int64_t{1}).ok());
    auto row = stmt->step();
    ASSERT_TRUE(row.ok() && *row);
    EXPECT_EQ(*(*row)->integer(0), i + 1);
  }
  EXPECT_EQ(conn->cached_statement_count(), Connection::kStatementCacheSize);

  // A statement comes back reset with its bindings cleared, and a nested use
  // of the same text gets a statement of its own.
  const std::string sql = "SELECT ?1";
  {
    auto outer = conn->cached(sql);
    ASSERT_TRUE(outer->bind(1, std::int64_t{5}).ok());
    ASSERT_TRUE(outer->step().ok());
    auto inner = conn->cached(sql);
    // The outer statement is still in the middle of its row. Sharing it would reset that row and
    // mix the bindings.
    ASSERT_NE(outer->handle(), inner->handle());
    auto row = inner->step();
    EXPECT_TRUE((*row)->is_null(0));
  }
  auto again = conn->cached(sql);
  auto row = again->step();
  // An unbound parameter reads as null, so the 5 bound earlier must have been cleared.
  EXPECT_TRUE((*row)->is_null(0));
  EXPECT_LE(conn->cached_statement_count(), Connection::kStatementCacheSize);
}

TEST_F(SqliteTest, TransactionRollsBackOnFailure) {
  auto result = in_transaction(*conn, [&]() -> Status {
    // The first insert succeeds and the second fails on a missing table. A count of 2 afterwards,
    // not 3, shows that the first was undone.
    if (auto r = conn->exec("INSERT INTO t (i) VALUES (1)"); !r) return r;
    return conn->exec("INSERT INTO nowhere VALUES (1)");
  });
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(conn->in_transaction());
  EXPECT_EQ(library::testing::count(*conn, "SELECT COUNT(*) FROM t"), 2);
}

TEST(Utf8, Validation) {
  // The invalid texts are a stray byte, a cut-off sequence, overlong forms of the slash, a
  // surrogate and a code point above U+10FFFF. The replacement character itself is valid.
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},           {"plain", true},        {"\xc3\xa9", true},          {"\xf0\x9f\x93\xb7", true},
      {"\xff", false},      {"\xc3", false},        {"\xc0\xaf", false},         {"\xed\xa0\x80", false},
      {"\xf4\x90\x80\x80", false}, {"\xe0\x80\xaf", false}, {"a\xef\xbf\xbd", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace photo_app::library::sqlite
