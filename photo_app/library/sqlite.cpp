/*
 * Turns SQLite's C calls into typed calls whose failures come back as Error values.
 * Connection::open yields a connection, prepare or cached makes a Statement from SQL text, bind
 * fills its parameters, step yields a Row, and the Row checks a column's storage class before
 * reading it. A cached Statement leaves the connection's list while in use, and its destructor
 * returns it through give_back, so a Connection must outlive the Statements it handed out. The
 * handle is opened with SQLITE_OPEN_NOMUTEX, so two threads must not use one connection or its
 * statements at the same time.
 */
#include "photo_app/library/sqlite.h"

#include "json/utf8.h"
#include "photo_app/library/change_journal.h"

#include <sqlite3.h>

#include <limits>

namespace photo_app::library::sqlite {

namespace {

const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "null";
  }
}

}  // namespace

// The JSON module's check: catalog text and JSON text must agree on what UTF-8 is.
bool is_valid_utf8(std::string_view text) { return json::utf8_valid(text); }

// --- Row ---------------------------------------------------------------

Error Row::type_error(int column, const char* wanted) const {
  // SQLite can return null here, for instance when memory runs out, and a std::string must not be
  // built from null.
  const char* name = sqlite3_column_name(stmt_, column);
  return Error{SQLITE_MISMATCH, std::string("column ") + std::to_string(column) + " (" + (name ? name : "?") +
                                    ") holds " + storage_class_name(sqlite3_column_type(stmt_, column)) +
                                    ", not " + wanted};
}

bool Row::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Result<std::int64_t> Row::integer(int column) const {
  // The check comes first because sqlite3_column_int64 converts silently: the text "12abc" would
  // read as 12 and NULL as 0.
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return base::fail(type_error(column, "an integer"));
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

Result<std::optional<std::int64_t>> Row::opt_integer(int column) const {
  // NULL becomes an empty optional, while a wrong class such as text still fails through
  // integer().
  if (is_null(column)) return std::optional<std::int64_t>{};
  auto v = integer(column);
  if (!v) return base::fail(v.error());
  return std::optional<std::int64_t>{*v};
}

Result<std::uint32_t> Row::u32(int column) const {
  auto v = integer(column);
  if (!v) return base::fail(v.error());
  // Checked while still 64 bits wide: 4294967296 is refused here, where the bare cast below would
  // turn it into 0.
  if (*v < 0 || *v > std::numeric_limits<std::uint32_t>::max()) {
    const char* name = sqlite3_column_name(stmt_, column);
    return base::fail(Error{SQLITE_RANGE, "column " + std::to_string(column) + " (" + (name ? name : "?") +
                                              ") holds " + std::to_string(*v) + ", out of range 0..4294967295"});
  }
  return static_cast<std::uint32_t>(*v);
}

Result<std::optional<std::uint32_t>> Row::opt_u32(int column) const {
  if (is_null(column)) return std::optional<std::uint32_t>{};
  auto v = u32(column);
  if (!v) return base::fail(v.error());
  return std::optional<std::uint32_t>{*v};
}

Result<double> Row::real(int column) const {
  int type = sqlite3_column_type(stmt_, column);
  if (type == SQLITE_FLOAT) return sqlite3_column_double(stmt_, column);
  // A column without REAL affinity can hold 47.0 written as the integer 47, so both classes count
  // as numbers. Beyond 2^53 the conversion may round.
  if (type == SQLITE_INTEGER) return static_cast<double>(sqlite3_column_int64(stmt_, column));
  return base::fail(type_error(column, "a number"));
}

Result<std::optional<double>> Row::opt_real(int column) const {
  if (is_null(column)) return std::optional<double>{};
  auto v = real(column);
  if (!v) return base::fail(v.error());
  return std::optional<double>{*v};
}

Result<std::string_view> Row::text_view(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return base::fail(type_error(column, "text"));
  // The text call must come before sqlite3_column_bytes, which then gives the length of this same
  // UTF-8 form. Taking the length from there also keeps text after an embedded NUL.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  std::string_view view(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  // SQLite stores the bytes it is given as TEXT without checking them, so broken sequences are
  // caught on reading.
  if (!is_valid_utf8(view)) {
    const char* name = sqlite3_column_name(stmt_, column);
    return base::fail(Error{SQLITE_MISMATCH, "column " + std::to_string(column) + " (" + (name ? name : "?") +
                                                 ") holds text that is not valid UTF-8"});
  }
  return view;
}

Result<std::string> Row::text(int column) const {
  auto view = text_view(column);
  if (!view) return base::fail(view.error());
  return std::string(*view);
}

// --- Statement ---------------------------------------------------------

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), owner_(other.owner_), cached_(other.cached_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The statement held so far goes back or is finalised before its pointer is overwritten, or it
    // would leak. The self test above keeps a self-move from releasing the statement it is meant
    // to keep.
    release();
    stmt_ = std::exchange(other.stmt_, nullptr);
    owner_ = other.owner_;
    cached_ = other.cached_;
  }
  return *this;
}

Statement::~Statement() { release(); }

// A default-built or moved-from Statement holds null and returns at once. Clearing stmt_ at the
// end makes a second call harmless too.
void Statement::release() {
  if (!stmt_) return;
  if (cached_ && owner_) {
    owner_->give_back(stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
  stmt_ = nullptr;
}

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(stmt_); }

// Turns a bind call's code into a Status. Parameter numbers start at 1, so number 0, or number 3
// on a statement with two parameters, gets the range message with the real count.
static Status bind_result(sqlite3_stmt* stmt, int rc) {
  if (rc == SQLITE_OK) return {};
  if (rc == SQLITE_RANGE)
    return base::fail(Error{rc, "parameter number out of range for a statement of " +
                                    std::to_string(sqlite3_bind_parameter_count(stmt)) + " parameters"});
  return base::fail(Error{rc, sqlite3_errmsg(sqlite3_db_handle(stmt))});
}

Status Statement::bind(int index, std::int64_t value) {
  return bind_result(stmt_, sqlite3_bind_int64(stmt_, index, value));
}
Status Statement::bind(int index, double value) { return bind_result(stmt_, sqlite3_bind_double(stmt_, index, value)); }
Status Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
  // away before the statement runs.
  return bind_result(stmt_, sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                                SQLITE_UTF8));
}
Status Statement::bind_null(int index) { return bind_result(stmt_, sqlite3_bind_null(stmt_, index)); }

Result<std::optional<Row>> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return std::optional<Row>{Row(stmt_)};
  if (rc == SQLITE_DONE) return std::optional<Row>{};
  // Code and message live in the connection and a later call may overwrite them, so they are
  // copied into the Error right away.
  sqlite3* db = sqlite3_db_handle(stmt_);
  return base::fail(Error{sqlite3_extended_errcode(db), sqlite3_errmsg(db)});
}

Status Statement::run() {
  for (;;) {
    auto r = step();
    if (!r) {
      // The error is already held in r, so this reset cannot lose it. It ends the failed run and
      // leaves the statement ready for new bindings.
      sqlite3_reset(stmt_);
      return base::fail(r.error());
    }
    if (!*r) {
      sqlite3_reset(stmt_);  // ready to be bound and run again
      return {};
    }
  }
}

void Statement::reset() { sqlite3_reset(stmt_); }

Result<std::optional<std::int64_t>> first_integer(Statement& stmt) {
  auto row = stmt.step();
  if (!row) return base::fail(row.error());
  if (!*row) return std::optional<std::int64_t>{};
  // Read before the reset below, which ends the row's validity. A row holding NULL is an error
  // here and not "none": SELECT max(id) over an empty table gives such a row.
  auto v = (*row)->integer(0);
  stmt.reset();
  if (!v) return base::fail(v.error());
  return std::optional<std::int64_t>{*v};
}

// --- Connection --------------------------------------------------------

Result<std::unique_ptr<Connection>> Connection::open(const std::filesystem::path& file, OpenFlags flags) {
  const std::string& name = file.native();
  // c_str() would end at the NUL, so a path "a", NUL, "b" would open the file "a".
  if (name.find('\0') != std::string::npos)
    return base::fail(Error{SQLITE_MISUSE, "the path holds a NUL character"});
  sqlite3* db = nullptr;
  int mode = SQLITE_OPEN_READWRITE | (flags.create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX |
             SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(name.c_str(), &db, mode, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still leaves a handle that carries the message, so code and text are
    // copied before it is closed. Without a handle, the bare result code has to do.
    Error e{db ? sqlite3_extended_errcode(db) : rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    sqlite3_close(db);
    return base::fail(std::move(e));
  }
  sqlite3_extended_result_codes(db, 1);
  if (!flags.checkpoint_on_close) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::unique_ptr<Connection> conn(new Connection(db));
  // Installed once conn owns the handle, so an exception from here on still closes the database
  // through the destructor.
  conn->watch_ = ChangeWatch::install(db);
  return conn;
}

Connection::Connection(sqlite3* db) : db_(db) {}

// Order matters: the cached statements are finalised and the watch is dropped while the handle is
// still open. A statement left over would keep sqlite3_close_v2 from really closing the database.
Connection::~Connection() {
  for (auto& entry : cache_) sqlite3_finalize(entry.stmt);
  cache_.clear();
  watch_.reset();
  sqlite3_close_v2(db_);
}

Error Connection::last_error() const { return Error{sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)}; }

Error Connection::error_for(int code) const {
  // The connection's message belongs to its last failing call; prefer it when it matches.
  if (sqlite3_extended_errcode(db_) == code) return last_error();
  return Error{code, sqlite3_errstr(code)};
}

Result<sqlite3_stmt*> Connection::prepare_raw(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), 0, &stmt, &tail);
  if (rc != SQLITE_OK) return base::fail(last_error());
  // Empty text, or text with just a comment, prepares without an error but yields no statement.
  if (!stmt) return base::fail(Error{SQLITE_MISUSE, "the statement text holds no statement"});
  // Only "?" and "?NNN" parameters: a named one would bind by a text we never check.
  for (int i = 1, n = sqlite3_bind_parameter_count(stmt); i <= n; ++i) {
    const char* pname = sqlite3_bind_parameter_name(stmt, i);
    // A plain "?" has a null name and "?5" keeps its question mark, so both pass; ":id", "@id" and
    // "$id" are refused.
    if (pname && pname[0] != '?') {
      Error refused{SQLITE_MISUSE, std::string("named parameter ") + pname + " is not allowed"};
      sqlite3_finalize(stmt);  // owns pname
      return base::fail(std::move(refused));
    }
  }
  return stmt;
}

Result<Statement> Connection::prepare(std::string_view sql) {
  auto raw = prepare_raw(sql);
  if (!raw) return base::fail(raw.error());
  return Statement(*raw, this, false);
}

Result<Statement> Connection::cached(std::string_view sql) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->sql == sql) {
      sqlite3_stmt* stmt = it->stmt;
      // Taking the entry out means a nested call with the same text misses the cache and gets its
      // own statement, instead of resetting the one being stepped.
      cache_.erase(it);
      // Remember its text while it is out, so it comes back under the same key.
      return Statement(stmt, this, true);
    }
  }
  auto raw = prepare_raw(sql);
  if (!raw) return base::fail(raw.error());
  return Statement(*raw, this, true);
}

void Connection::give_back(sqlite3_stmt* stmt) {
  // Resetting ends the statement's read, so a cached one holds no lock. Reset keeps bound values,
  // hence the separate clearing: the next user starts with NULL parameters.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  const char* sql = sqlite3_sql(stmt);
  std::string key = sql ? sql : "";
  for (auto& entry : cache_) {
    if (entry.sql == key) {  // an inner use of the same text came back first
      sqlite3_finalize(stmt);
      return;
    }
  }
  cache_.push_front(CacheEntry{std::move(key), stmt});
  // With 16 entries held, a 17th at the front pushes out the one at the back, which was returned
  // longest ago.
  while (cache_.size() > kStatementCacheSize) {
    sqlite3_finalize(cache_.back().stmt);
    cache_.pop_back();
  }
}

Status Connection::exec(std::string_view sql) {
  // sqlite3_exec reads up to a NUL, which a string_view need not have at its end.
  std::string text(sql);
  char* message = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  Error e{sqlite3_extended_errcode(db_), message ? message : sqlite3_errstr(rc)};
  sqlite3_free(message);
  return base::fail(std::move(e));
}

Status Connection::set_busy_timeout(int milliseconds) {
  int rc = sqlite3_busy_timeout(db_, milliseconds);
  if (rc != SQLITE_OK) return base::fail(last_error());
  return {};
}

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
int Connection::changes() const { return sqlite3_changes(db_); }
// Autocommit is off between BEGIN and COMMIT or ROLLBACK. Asking SQLite, instead of keeping a
// flag, stays right when an error makes SQLite roll back by itself.
bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace photo_app::library::sqlite
