#pragma once
// The crash note: an unexpected internal failure (a failed internal check, an
// uncaught exception, std::terminate, a fatal signal) leaves last-panic.txt in
// the data folder, then the process ends at once.

#include <string>
#include <string_view>

namespace shell {

// Installs the hooks for every thread of the process. Needs the application
// record (the data folder is worked out here, once).
void install_crash_note();

// An internal failure reported by other code (such as the UI toolkit's fatal
// messages): writes the note as the hooks do and ends the process at once.
[[noreturn]] void fail_internally(std::string_view location, std::string_view message);

// Writes last-panic.txt for a failure at a place ("path:line:column", or empty
// when unknown) with a message. Does nothing without a data folder.
void write_last_panic(std::string_view location, std::string_view message);

// The note's three lines: "1.2.1 <pid>", the scrambled location in lowercase
// hex, the message; each ended by a line feed.
std::string crash_note_text(long pid, std::string_view location, std::string_view message);

// The location's bytes scrambled and written as lowercase hex.
std::string scramble_location(std::string_view location);

inline constexpr std::string_view kNonStringPayload = "non-string panic payload";

}  // namespace shell
