#pragma once
// A thin RAII layer over SQLite's C API: one connection, its cache of prepared
// statements, parameters bound by number only, and column reads that accept
// only the storage class (and range) the caller asks for.

#include "base/result.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace photo_app::library {
class ChangeWatch;
}

namespace photo_app::library::sqlite {

// A failure of the SQLite layer: the result codes and SQLite's own text.
// Failures of ours (a wrong column type, a named parameter) use SQLITE_MISMATCH,
// SQLITE_RANGE or SQLITE_MISUSE with a text of their own.
struct Error {
  int code = 0;           // extended result code
  std::string message;

  int primary() const { return code & 0xff; }
};

template <class T>
using Result = base::Result<T, Error>;
using Status = base::Result<void, Error>;

class Connection;

// One result row of a stepping statement; valid until the next step.
class Row {
 public:
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}

  bool is_null(int column) const;
  Result<std::int64_t> integer(int column) const;
  Result<std::optional<std::int64_t>> opt_integer(int column) const;
  // An integer in 0..4294967295.
  Result<std::uint32_t> u32(int column) const;
  Result<std::optional<std::uint32_t>> opt_u32(int column) const;
  // A REAL, or an INTEGER converted to a float.
  Result<double> real(int column) const;
  Result<std::optional<double>> opt_real(int column) const;
  // Stored TEXT that is valid UTF-8.
  Result<std::string> text(int column) const;
  // The same without a copy: valid until the statement steps or resets.
  Result<std::string_view> text_view(int column) const;

 private:
  Error type_error(int column, const char* wanted) const;
  sqlite3_stmt* stmt_;
};

// A prepared statement. Parameters are bound by number (1-based); binding
// resets nothing, `reset` does.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3_stmt* stmt, Connection* owner, bool cached) : stmt_(stmt), owner_(owner), cached_(cached) {}
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  int parameter_count() const;
  Status bind(int index, std::int64_t value);
  Status bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Status bind(int index, double value);
  Status bind(int index, std::string_view value);
  Status bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Status bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Status bind_null(int index);
  template <class T>
  Status bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind_null(index);
  }

  // One step: a row, no row (done), or the failure.
  Result<std::optional<Row>> step();
  // Steps to the end and resets, for statements without rows.
  Status run();
  void reset();

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  void release();
  sqlite3_stmt* stmt_ = nullptr;
  Connection* owner_ = nullptr;
  bool cached_ = false;
};

struct OpenFlags {
  bool create = true;
  // False for a connection that only reads beside others: closing it leaves
  // the write-ahead log to them.
  bool checkpoint_on_close = true;
};

class Connection {
 public:
  static constexpr std::size_t kStatementCacheSize = 16;

  static Result<std::unique_ptr<Connection>> open(const std::filesystem::path& file, OpenFlags flags = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Prepares a statement that is finalised when dropped.
  Result<Statement> prepare(std::string_view sql);
  // Takes a statement from the cache (prepared on first use) and hands it back
  // reset when the handle is dropped. A statement already in use is prepared again.
  Result<Statement> cached(std::string_view sql);

  // Runs a script of statements without parameters.
  Status exec(std::string_view sql);
  Status set_busy_timeout(int milliseconds);

  std::int64_t last_insert_rowid() const;
  int changes() const;
  bool in_transaction() const;
  std::size_t cached_statement_count() const { return cache_.size(); }
  sqlite3* handle() const { return db_; }

  // The connection's current error as an Error value.
  Error last_error() const;
  Error error_for(int code) const;

 private:
  friend class Statement;
  explicit Connection(sqlite3* db);
  Result<sqlite3_stmt*> prepare_raw(std::string_view sql);
  void give_back(sqlite3_stmt* stmt);

  struct CacheEntry {
    std::string sql;
    sqlite3_stmt* stmt;
  };
  sqlite3* db_;
  std::list<CacheEntry> cache_;  // most recently used first
  // Reports the rows this connection changes (change_journal.h).
  std::unique_ptr<ChangeWatch> watch_;
};

// Runs `body` inside "BEGIN DEFERRED" ... "COMMIT"; on any failure rolls back
// (a failing rollback is ignored) and gives the first failure.
template <class Body>
auto in_transaction(Connection& conn, Body&& body) -> decltype(body()) {
  using R = decltype(body());
  if (auto begun = conn.exec("BEGIN DEFERRED"); !begun) return base::fail(begun.error());
  R result = body();
  if (result.ok()) {
    if (auto committed = conn.exec("COMMIT"); !committed) result = base::fail(committed.error());
  }
  if (!result.ok() && conn.in_transaction()) (void)conn.exec("ROLLBACK");
  return result;
}

// One read transaction over a run of reads, so that each read does not take
// and drop the file lock on its own; does nothing when a transaction is
// already open. Ends when dropped.
class ReadScope {
 public:
  explicit ReadScope(Connection& conn) : conn_(conn), began_(!conn.in_transaction() && conn.exec("BEGIN DEFERRED")) {}
  ~ReadScope() {
    if (began_ && conn_.in_transaction()) (void)conn_.exec("COMMIT");
  }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  Connection& conn_;
  bool began_;
};

// Steps through every row, reading each with `read` (Row -> Result<T>); the
// first failing row fails the whole list.
template <class T, class Read>
Result<std::vector<T>> collect_rows(Statement& stmt, Read&& read) {
  std::vector<T> out;
  for (;;) {
    auto row = stmt.step();
    if (!row) return base::fail(row.error());
    if (!*row) return out;
    auto item = read(**row);
    if (!item) return base::fail(item.error());
    out.push_back(std::move(*item));
  }
}

// Reads one typed column into a field, or leaves the reading function with
// its error: LF_READ(entry.id, row.integer(0));
#define LF_READ(field, expr)                            \
  do {                                                  \
    auto lf_value = (expr);                             \
    if (!lf_value) return base::fail(lf_value.error()); \
    field = std::move(*lf_value);                       \
  } while (0)

// The integer in the first column of the first row, or none without rows.
Result<std::optional<std::int64_t>> first_integer(Statement& stmt);

bool is_valid_utf8(std::string_view text);

}  // namespace photo_app::library::sqlite
