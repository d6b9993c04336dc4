#pragma once
// The program's logger: one line per record, "[LEVEL target] message", to
// standard error and to app.log in the data folder's logs folder.

#include <string_view>

namespace shell::log {

enum class Level : int { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// Whether a record of this level and target would be written. Callers that
// build an expensive message test this first.
bool enabled(Level level, std::string_view target);

// Filters, formats and writes one record.
void log_record(Level level, std::string_view target, std::string_view message);

void flush();

inline void error(std::string_view target, std::string_view message) { log_record(Level::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { log_record(Level::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { log_record(Level::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { log_record(Level::Debug, target, message); }
inline void trace(std::string_view target, std::string_view message) { log_record(Level::Trace, target, message); }

}  // namespace shell::log
