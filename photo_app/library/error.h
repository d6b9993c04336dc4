#pragma once
// The error value of every catalog operation. Its texts are fixed English;
// windows put them inside localised messages.

#include "base/result.h"
#include "photo_app/library/sqlite.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace photo_app::library {

struct LibraryError {
  enum class Kind { Read, Write, Damaged, TooNew, NoSuchPhoto, BadPath };

  Kind kind = Kind::Read;
  sqlite::Error sqlite;   // Read
  std::string detail;     // Write: the file-system error's text; Damaged: the damage; BadPath: the path
  std::int64_t version = 0;  // TooNew

  LibraryError() = default;
  // Any failure of the SQLite layer reads as `Read`.
  LibraryError(sqlite::Error e) : kind(Kind::Read), sqlite(std::move(e)) {}

  static LibraryError read(sqlite::Error e) { return LibraryError(std::move(e)); }
  static LibraryError write(std::string text);
  static LibraryError write(const std::error_code& ec) { return write(ec.message()); }
  static LibraryError damaged(std::string text);
  static LibraryError too_new(std::int64_t version);
  static LibraryError no_such_photo();
  static LibraryError bad_path(std::string shown_path);

  // The one text form of the error.
  std::string message() const;
  // Whether opening should set the catalog aside and take a backup.
  bool is_damage() const;
};

template <class T>
using Result = base::Result<T, LibraryError>;
using Status = base::Result<void, LibraryError>;

// For callers that expect a plain error value: the same text.
base::Error to_base_error(const LibraryError& error);

}  // namespace photo_app::library
