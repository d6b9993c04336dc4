#pragma once
// The program's logger: one line per record, "[LEVEL target] message", to
// standard error and, prefixed with the local time, to app.log in the data
// folder's logs folder. Nothing passes until init_logging ran.

#include <string_view>

namespace shell::log {

enum class Level : int { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// The maximum level named by a VELDRIN_LOG value (null when unset): the whole
// value compared without letter case; anything else gives warn.
int parse_log_level(const char* value);

// Reads VELDRIN_LOG, opens app.log (rotating an app.log over 1 MiB to
// app.1.log first) and installs the logger. A second call exchanges the file
// but keeps the first level.
void init_logging();

// Whether a record of this level and target passes the given maximum level.
bool passes(Level level, std::string_view target, int max_level);

// Whether a record of this level and target would be written. Callers that
// build an expensive message test this first.
bool enabled(Level level, std::string_view target);

// Filters, formats and writes one record.
void log_record(Level level, std::string_view target, std::string_view message);

// Nothing is buffered; this only waits for a write in progress.
void flush();

inline void error(std::string_view target, std::string_view message) { log_record(Level::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { log_record(Level::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { log_record(Level::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { log_record(Level::Debug, target, message); }
inline void trace(std::string_view target, std::string_view message) { log_record(Level::Trace, target, message); }

}  // namespace shell::log
