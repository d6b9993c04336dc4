#pragma once
// The program's entry before any UI exists: the process prelude, the mode
// test on the raw argument bytes, and the paths that the command line and the
// system's open-document requests hand over.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/channel.h"

namespace shell {

using PathList = std::vector<std::filesystem::path>;

// Reopens a closed standard input, output or error on /dev/null (aborting
// when that fails), ignores SIGPIPE and names the calling thread "main".
void process_prelude();

// Bridge mode: the first argument after the program name is exactly "--mcp".
bool is_bridge_mode(int argc, const char* const* argv);

// Every argument after the program name that names an existing regular file
// (links followed), in argument order. The options "--import" and "--notice"
// and the argument after each are left out.
PathList collect_command_line_files(int argc, const char* const* argv);

// "--import" and "--notice": options followed by a value.
bool takes_value(const char* argument);

// The path of a "file://" URL, percent-decoded; none for any other URL.
std::optional<std::filesystem::path> path_from_file_url(std::string_view url);

// The system asked to open documents: sends the file URLs' paths (possibly
// none) on the open-files channel as one list.
void forward_opened_urls(const std::vector<std::string>& urls, const Sender<PathList>& open_files);

// Names the calling thread, cut to the 15 bytes Linux keeps (never inside a
// UTF-8 sequence).
void set_thread_name(std::string_view name);
std::string thread_name_for_os(std::string_view name);

}  // namespace shell
