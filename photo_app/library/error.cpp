/*
 * Builds the library's error values and turns them into text. Each maker sets the kind and the one
 * field that goes with it, if any, and message reads that same field, so the two have to change
 * together.
 */
#include "photo_app/library/error.h"

#include <sqlite3.h>

namespace photo_app::library {

LibraryError LibraryError::write(std::string text) {
  LibraryError e;
  e.kind = Kind::Write;
  e.detail = std::move(text);
  return e;
}

LibraryError LibraryError::damaged(std::string text) {
  LibraryError e;
  e.kind = Kind::Damaged;
  e.detail = std::move(text);
  return e;
}

LibraryError LibraryError::too_new(std::int64_t version) {
  LibraryError e;
  e.kind = Kind::TooNew;
  e.version = version;
  return e;
}

LibraryError LibraryError::no_such_photo() {
  LibraryError e;
  e.kind = Kind::NoSuchPhoto;
  return e;
}

LibraryError LibraryError::bad_path(std::string shown_path) {
  LibraryError e;
  e.kind = Kind::BadPath;
  e.detail = std::move(shown_path);
  return e;
}

std::string LibraryError::message() const {
  switch (kind) {
    case Kind::Read: return "the library could not be read: " + sqlite.message;
    case Kind::Write: return "the library could not be written: " + detail;
    case Kind::Damaged: return "the library is damaged: " + detail;
    case Kind::TooNew:
      return "the library was made by a newer version of the app (version " + std::to_string(version) + ")";
    case Kind::NoSuchPhoto: return "no such photo";
    case Kind::BadPath: return "the file path is not valid UTF-8, so the library cannot record it: " + detail;
  }
  // Reached only by a value outside the enumeration.
  return {};
}

// A failed read counts as damage only for these two codes; a busy or locked database does not.
// Extended codes hold the primary one in their low eight bits: SQLITE_CORRUPT_INDEX, 779, has 11,
// SQLITE_CORRUPT.
bool LibraryError::is_damage() const {
  if (kind == Kind::Damaged) return true;
  if (kind != Kind::Read) return false;
  int primary = sqlite.primary();
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

base::Error to_base_error(const LibraryError& error) { return base::Error{error.message()}; }

}  // namespace photo_app::library
