/*
 * Adds, removes and reports this program's server entry in the settings files of two assistants,
 * leaving the other settings in them as they were. set_up_assistant reads the file, passes its
 * text to the JSON or TOML editor and writes the result through a backup and a rename;
 * assistant_status reads the same files without changing them. The editors work on text alone: a
 * null command means removal, and an empty optional as result means there is nothing to write.
 * JSON members are carried over as raw text, while TOML is edited by lines and then parsed again
 * to prove that only the entry changed.
 */
#include "shell/ai/page/assistant_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Has to stand before the include: without exceptions toml::parse returns a result that is tested
// for failure, which the code below relies on.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "json/reader.h"
#include "json/utf8.h"
#include "json/value.h"
#include "shell/ai/identity.h"
#include "shell/ai/messages.h"
#include "shell/data_dir.h"
#include "shell/unique_fd.h"
#include "shell/write_fully.h"

namespace shell::ai {
namespace fs = std::filesystem;
namespace {

std::string system_error(int error) { return std::strerror(error); }

base::Unexpected<base::Error> config_error(const fs::path& path, std::string_view reason) {
  return base::fail(path.string() + ": " + std::string(reason));
}

// Follows symbolic links to the real file. A path that cannot be resolved, such as a file not made
// yet, comes back unchanged, so callers can use it before the first write.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path real = fs::canonical(path, error);
  return error ? path : real;
}

std::string json_string(std::string_view text) { return compact_json(json::Value(std::string(text))); }

// ---- Claude Desktop: an object whose members keep their raw text ----

struct RawMember {
  // The key is decoded, so it compares with plain names; the value stays source text, so its
  // numbers, escapes and inner layout survive a rewrite.
  std::string key;
  std::string raw;
};

std::size_t skip_space(std::string_view text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  return i;
}

// Gives the index just past the closing quote. A backslash skips the character after it, so in
// "a\"b" the scan passes the inner quote at 3 and returns 6.
std::size_t string_end(std::string_view text, std::size_t i) {  // i at the opening quote
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') return i + 1;
  }
  return text.size();
}

// The members of a JSON object in order, each value as written. The text
// was checked by the reader first, so the scan meets only valid JSON.
base::Result<std::vector<RawMember>> raw_members(std::string_view text, std::string_view not_object) {
  // A missing or blank file counts as an object without members, so a first setup needs no special
  // case.
  if (skip_space(text, 0) == text.size()) return std::vector<RawMember>{};
  auto parsed = json::parse(text);
  if (!parsed) return base::fail(std::string(not_object) + " (" + parsed.error().message + ")");
  if (!parsed.value().is_object()) return base::fail(std::string(not_object));
  std::vector<RawMember> members;
  std::size_t i = skip_space(text, 0) + 1;
  // One round for each member or comma. For {"a":[1,2],"b":3} the comma inside the brackets is met
  // at depth 1 and does not end the value, giving a with [1,2] and b with 3.
  for (;;) {
    i = skip_space(text, i);
    if (i >= text.size() || text[i] == '}') break;
    if (text[i] == ',') {
      ++i;
      continue;
    }
    const std::size_t key_end = string_end(text, i);
    auto key = json::parse(text.substr(i, key_end - i));
    i = skip_space(text, key_end) + 1;  // past the colon
    i = skip_space(text, i);
    const std::size_t start = i;
    int depth = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        // Stops on the closing quote, and the loop's own step then passes it. Brackets and commas
        // inside strings are therefore not counted.
        i = string_end(text, i) - 1;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        // This bracket closes the object being listed, not the value. It is left in place for the
        // outer loop, which ends on it.
        if (depth == 0) break;
        --depth;
      } else if (c == ',' && depth == 0) {
        break;
      }
    }
    std::size_t end = i;
    // The value was scanned up to a comma or bracket, so white space before that is still attached
    // and is cut off here.
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' || text[end - 1] == '\r'))
      --end;
    members.push_back({key ? key.value().as_string() : std::string(), std::string(text.substr(start, end - start))});
  }
  return members;
}

// Lays out one level and inserts the values as they are. The indent is the column of the closing
// brace and members stand two further in, so the servers at indent 2 fit under the top object at
// indent 0.
std::string format_json_object(const std::vector<RawMember>& members, int indent) {
  if (members.empty()) return "{}";
  const std::string inner(static_cast<std::size_t>(indent) + 2, ' ');
  std::string out = "{\n";
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i) out += ",\n";
    out += inner + json_string(members[i].key) + ": " + members[i].raw;
  }
  return out + "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
}

std::string claude_entry(const ServerCommand& command) {
  return "{\"command\":" + json_string(command.path.string()) + ",\"args\":[\"--mcp\"]}";
}

// ---- Codex: our own line edit of the TOML text, checked by the parser ----

std::string toml_basic_string(std::string_view text) {
  std::string out = "\"";
  // Unsigned, so the bytes of non-ASCII UTF-8 text stay above 0x7F and are copied; as negative
  // values they would pass the test for control characters.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Names outside this set must be quoted in the header. A dot would otherwise split the name, so
// a.b has to become [mcp_servers."a.b"].
bool bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  return true;
}

std::string codex_entry(std::string_view name, const ServerCommand& command) {
  const std::string key = bare_key(name) ? std::string(name) : toml_basic_string(name);
  // edit_codex_config checks for exactly these three keys and their values after the edit, so a
  // change here needs the same change there.
  return "[mcp_servers." + key + "]\ncommand = " + toml_basic_string(command.path.string()) +
         "\nargs = [\"--mcp\"]\ntool_timeout_sec = 900\n";
}

// The key path of a table header line ("[a.\"b c\"]" gives a, b c), none
// for any other line (arrays of tables included: they end the section too).
struct Header {
  std::vector<std::string> keys;
  bool array = false;
};
// Reads the keys up to the first closing bracket outside quotes, so [[a.b]] gives a and b with
// array set. A line that ends before that bracket is no header.
std::optional<Header> header_of(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != '[') return std::nullopt;
  Header header;
  ++i;
  if (i < line.size() && line[i] == '[') {
    header.array = true;
    ++i;
  }
  std::string key;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    // Dots and brackets inside quotes belong to the key. Between double quotes a backslash takes
    // the next character as it stands, so an escaped quote does not end the part.
    if (c == '"' || c == '\'') {
      const char quote = c;
      for (++i; i < line.size() && line[i] != quote; ++i) {
        if (quote == '"' && line[i] == '\\' && i + 1 < line.size()) ++i;
        key += line[i];
      }
    } else if (c == '.') {
      header.keys.push_back(std::move(key));
      key.clear();
    } else if (c == ']') {
      header.keys.push_back(std::move(key));
      return header;
    } else if (c != ' ' && c != '\t') {
      key += c;
    }
  }
  return std::nullopt;
}

struct Lines {
  std::vector<std::string> lines;
  // Ends every line with a newline, so a file whose last line had none gains one.
  std::string text() const {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }
};
// A final newline does not add an empty line: "a\n" and "a" both give the one line a. A carriage
// return stays on its line, which is why the tests for blank lines accept it.
Lines split_lines(std::string_view text) {
  Lines out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    out.lines.emplace_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return out;
}

// Takes out the entry's table and its sub-tables; where they started, or none.
std::optional<std::size_t> remove_entry_sections(Lines& text, std::string_view name) {
  // An index into the kept lines, not the old ones, so it is still right for inserting the new
  // entry after the removal.
  std::optional<std::size_t> first;
  bool inside = false;
  std::vector<std::string> kept;
  for (std::string& line : text.lines) {
    if (auto header = header_of(line)) {
      // Holds until the next header. Asking for at least two keys takes in sub-tables such as
      // [mcp_servers.name.env], while [mcp_servers] alone has one key and ends the section.
      inside = header->keys.size() >= 2 && header->keys[0] == "mcp_servers" && header->keys[1] == name;
      if (inside && !first) first = kept.size();
    }
    if (!inside) kept.push_back(std::move(line));
  }
  // The blank lines that separated the entry from its neighbours go with it.
  if (first && *first == kept.size()) {
    while (!kept.empty() && kept.back().find_first_not_of(" \t\r") == std::string::npos) kept.pop_back();
    // Dropping the trailing blank lines shortened the list, so the position moves to its new end.
    first = kept.size();
  }
  if (first)
    while (*first < kept.size() && kept[*first].find_first_not_of(" \t\r") == std::string::npos &&
           (*first == 0 || kept[*first - 1].find_first_not_of(" \t\r") == std::string::npos))
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(*first));
  text.lines = std::move(kept);
  return first;
}

std::string parse_message(const toml::parse_error& error) {
  const auto& begin = error.source().begin;
  return std::string(error.description()) + " at line " + std::to_string(begin.line) + " column " +
         std::to_string(begin.column);
}

// Works on its own copy, so the caller's table keeps the entry. A servers table left empty goes
// too; otherwise a file that had none would seem to differ from one that gained just this entry.
toml::table without_entry(toml::table table, std::string_view name) {
  if (auto* servers = table["mcp_servers"].as_table()) {
    servers->erase(name);
    if (servers->empty()) table.erase("mcp_servers");
  }
  return table;
}

}  // namespace

std::optional<ServerCommand> ai_server_command() {
  std::error_code error;
  // On Linux this link names the running executable, so the entry starts the same program that
  // wrote it.
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return ServerCommand{ai_server_info().name, std::move(path)};
}

std::optional<AssistantDirs> assistant_config_dirs() {
  auto home = home_dir();
  if (!home) return std::nullopt;
  AssistantDirs dirs;
  // Both variables count only as absolute paths; unset, empty or relative ones fall back to the
  // home folder. Without a home folder there is no answer, even if both are set.
  const char* codex = std::getenv("CODEX_HOME");
  dirs.codex_home = codex && codex[0] == '/' ? fs::path(codex) : *home / ".codex";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  dirs.claude = (config && config[0] == '/' ? fs::path(config) : *home / ".config") / "Claude";
  return dirs;
}

fs::path assistant_config_path(Assistant assistant, const AssistantDirs& dirs) {
  return assistant == Assistant::Codex ? dirs.codex_home / "config.toml" : dirs.claude / "claude_desktop_config.json";
}

std::string_view assistant_slug(Assistant assistant) { return assistant == Assistant::Codex ? "codex" : "claude"; }

// Keeps three cases apart: an error, no file (an empty optional) and the text. Only ENOENT means
// no file, so a file that may not be read is not mistaken for a missing one.
base::Result<std::optional<std::string>> read_config_text(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return config_error(path, system_error(errno));
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return config_error(path, system_error(errno));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Tested after each block, so a huge file is given up early, at most one buffer past the
    // limit.
    if (text.size() > kMaxConfigBytes) return config_error(path, "the file is too large");
  }
  // Checked on the whole text, since a character may be split between two reads.
  if (!json::utf8_valid(text)) return config_error(path, "stream did not contain valid UTF-8");
  return std::optional<std::string>(std::move(text));
}

base::Result<std::optional<std::string>> edit_claude_config(std::optional<std::string_view> text, std::string_view name,
                                                            const ServerCommand* command) {
  auto top = raw_members(text.value_or(""), "not valid JSON settings");
  if (!top) return base::fail(top.error().message);
  auto found = std::find_if(top.value().begin(), top.value().end(), [](const RawMember& m) { return m.key == "mcpServers"; });
  std::vector<RawMember> servers;
  // The iterator is used again below to put the new text back, so nothing may be added to the top
  // members before then.
  if (found != top.value().end()) {
    auto inner = raw_members(found->raw, "\"mcpServers\" is not an object");
    if (!inner) return base::fail(std::string("\"mcpServers\" is not an object"));
    servers = std::move(inner.value());
  }
  if (command) {
    // An existing entry is replaced where it stands and a new one goes last, so the other servers
    // keep their order.
    auto entry = std::find_if(servers.begin(), servers.end(), [&](const RawMember& m) { return m.key == name; });
    if (entry != servers.end()) entry->raw = claude_entry(*command);
    else servers.push_back({std::string(name), claude_entry(*command)});
  } else {
    const std::size_t before = servers.size();
    std::erase_if(servers, [&](const RawMember& m) { return m.key == name; });
    // Nothing was removed, so the file is left alone rather than laid out afresh.
    if (servers.size() == before) return std::optional<std::string>{};
  }
  // Removing the last server leaves an empty object under the key, not a missing key.
  const std::string laid_out = format_json_object(servers, 2);
  if (found != top.value().end()) found->raw = laid_out;
  else top.value().push_back({"mcpServers", laid_out});
  return std::optional<std::string>(format_json_object(top.value(), 0) + "\n");
}

base::Result<std::optional<std::string>> edit_codex_config(std::optional<std::string_view> text, std::string_view name,
                                                           const ServerCommand* command) {
  const std::string old_text(text.value_or(""));
  toml::parse_result parsed = toml::parse(old_text);
  if (!parsed) return base::fail("not valid TOML settings (" + parse_message(parsed.error()) + ")");
  const toml::table& old_table = parsed.table();
  const toml::node* servers = old_table.get("mcp_servers");
  if (servers && !servers->is_table()) return base::fail(std::string("\"mcp_servers\" is not a table"));
  const bool present = servers && servers->as_table()->contains(name);
  // Removing what is not there succeeds without a new text.
  if (!command && !present) return std::optional<std::string>{};

  Lines lines = split_lines(old_text);
  const std::optional<std::size_t> at = remove_entry_sections(lines, name);
  if (command) {
    Lines entry = split_lines(codex_entry(name, *command));
    // A replaced entry goes back to its old place, with a blank line before the section that
    // follows. At the end of the file the blank line goes in front instead, unless one is there
    // already.
    if (at && *at < lines.lines.size()) {
      entry.lines.emplace_back();
      lines.lines.insert(lines.lines.begin() + static_cast<std::ptrdiff_t>(*at), entry.lines.begin(), entry.lines.end());
    } else {
      if (!lines.lines.empty() && lines.lines.back().find_first_not_of(" \t\r") != std::string::npos)
        lines.lines.emplace_back();
      lines.lines.insert(lines.lines.end(), entry.lines.begin(), entry.lines.end());
    }
  }
  std::string new_text = lines.text();

  // The edit must have touched the entry and nothing else: an entry written
  // another way (inside an inline table, or as dotted keys) is not ours to
  // rewrite by lines.
  toml::parse_result checked = toml::parse(new_text);
  const char* other_form = "the entry is written in a form that cannot be changed here";
  if (!checked) return base::fail(std::string(other_form));
  // Both sides are compared without the entry, so a change to any other setting fails the edit.
  // Comments and spacing are not part of this comparison.
  if (without_entry(checked.table(), name) != without_entry(old_table, name)) return base::fail(std::string(other_form));
  if (command) {
    // Reads the entry back through the parser. The count of three catches keys left over from an
    // older entry, and it comes last because a matching command has by then shown that the entry
    // is a table.
    const toml::node_view entry = checked.table()["mcp_servers"][name];
    const auto* args = entry["args"].as_array();
    if (entry["command"].value<std::string>() != command->path.string() || !args || args->size() != 1 ||
        (*args)[0].value<std::string>() != "--mcp" || entry["tool_timeout_sec"].value<std::int64_t>() != 900 ||
        entry.as_table()->size() != 3)
      return base::fail(std::string(other_form));
  } else if (checked.table()["mcp_servers"][name]) {
    return base::fail(std::string(other_form));
  }
  return std::optional<std::string>(std::move(new_text));
}

base::Result<WrittenConfig> write_config_text(const fs::path& given, std::string_view text, std::string_view name) {
  // Writing to the resolved path replaces the file a link points to; a rename onto the link would
  // replace the link itself.
  const fs::path path = resolved(given);
  if (!path.has_parent_path() || path.filename().empty()) return config_error(path, "no folder");
  const fs::path folder = path.parent_path();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return config_error(path, error.message());

  const std::string file = path.filename().string();
  WrittenConfig written{path, std::nullopt};
  struct stat info{};
  std::optional<mode_t> mode;
  UniqueFd source(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  // Keeps the permission bits and drops the file type: 0100644 gives 0644. For a file not made yet
  // the mode stays empty and the new one keeps 0600.
  if (source && ::fstat(source.get(), &info) == 0) mode = info.st_mode & 07777;

  // Backups may hold other servers' keys: made new, never through a link,
  // with the file's own permission bits.
  auto private_file = [&](const fs::path& target) -> base::Result<UniqueFd> {
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) return config_error(target, system_error(errno));
    // With O_EXCL the open fails if something has appeared under the name since the unlink.
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return config_error(target, system_error(errno));
    // Set with fchmod because the mode given to open is reduced by the umask. It comes before any
    // content is written.
    if (mode && ::fchmod(fd.get(), *mode) != 0) {
      // Saved first, since the unlink may overwrite errno.
      const int failure = errno;
      ::unlink(target.c_str());
      return config_error(target, system_error(failure));
    }
    return fd;
  };

  if (source) {
    // For config.toml and a name x this is config.toml.x.bak. One name serves all writes, so a
    // later backup replaces the earlier one.
    const fs::path backup = folder / (file + "." + std::string(name) + ".bak");
    auto out = private_file(backup);
    if (!out) return base::fail(out.error().message);
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || (n > 0 && !write_fully(out.value().get(), std::string_view(buffer, static_cast<std::size_t>(n))))) {
        const int failure = errno;
        ::unlink(backup.c_str());
        return config_error(backup, system_error(failure));
      }
      if (n == 0) break;
    }
    ::fsync(out.value().get());
    // Reported only after the copy has reached its end; a failed copy is deleted and stops the
    // write before the settings are touched.
    written.backup = backup;
  }

  // In the same folder as the target, because a rename cannot cross file systems and within one it
  // swaps the file in a single step.
  const fs::path temporary = folder / ("." + file + "." + std::string(name) + ".tmp");
  auto out = private_file(temporary);
  if (!out) return base::fail(out.error().message);
  // The order matters: the rename comes only after the text is written and synced, so the settings
  // name does not pass to a half-written file. If a step fails, the temporary file goes and the
  // old settings stay.
  if (!write_fully(out.value().get(), text) || ::fsync(out.value().get()) != 0 ||
      ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    return config_error(path, system_error(failure));
  }
  return written;
}

AssistantStatus assistant_status(Assistant assistant, const AssistantDirs& dirs, const ServerCommand& command) {
  const fs::path path = assistant_config_path(assistant, dirs);
  std::error_code error;
  // A missing settings folder is taken as the assistant not being there; a folder without the file
  // is only not set up.
  if (!fs::is_directory(path.parent_path(), error)) return {assistant, AssistantState::NotFound, std::nullopt};
  auto text = read_config_text(path);
  if (!text) return {assistant, AssistantState::Unreadable, text.error().message};
  if (!text.value()) return {assistant, AssistantState::NotSetUp, std::nullopt};

  std::optional<std::string> found;
  if (assistant == Assistant::Codex) {
    toml::parse_result parsed = toml::parse(*text.value());
    if (!parsed)
      return {assistant, AssistantState::Unreadable, "not valid TOML settings (" + parse_message(parsed.error()) + ")"};
    // A missing step in this chain gives an empty view, so an absent server or a command that is
    // not a string ends as not set up.
    if (auto value = parsed.table()["mcp_servers"][command.name]["command"].value<std::string>()) found = *value;
  } else {
    auto top = raw_members(*text.value(), "not valid JSON settings");
    if (!top) return {assistant, AssistantState::Unreadable, top.error().message};
    for (const RawMember& member : top.value()) {
      if (member.key != "mcpServers") continue;
      auto servers = raw_members(member.raw, "\"mcpServers\" is not an object");
      if (!servers) return {assistant, AssistantState::Unreadable, std::string("\"mcpServers\" is not an object")};
      for (const RawMember& server : servers.value()) {
        if (server.key != command.name) continue;
        auto entry = json::parse(server.raw);
        if (entry && entry.value().is_object())
          if (const json::Value* value = entry.value().as_object().find("command"); value && value->is_string())
            found = value->as_string();
        break;
      }
      break;
    }
  }
  if (!found) return {assistant, AssistantState::NotSetUp, std::nullopt};
  // Both paths are resolved, so an entry that reaches this program through a link still counts as
  // set up.
  if (resolved(*found) == resolved(command.path)) return {assistant, AssistantState::SetUp, std::nullopt};
  return {assistant, AssistantState::OtherFolder, *found};
}

base::Status set_up_assistant(Assistant assistant, bool install, const AssistantDirs& dirs,
                              const ServerCommand& command) {
  const fs::path path = resolved(assistant_config_path(assistant, dirs));
  // Removal from a file that does not exist is already done, and returning here keeps it from
  // creating one.
  if (!install) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return {};
  }
  auto text = read_config_text(path);
  if (!text) return base::fail(text.error().message);
  std::optional<std::string_view> old;
  // A view into the text read above, which must stay alive until the edit has returned.
  if (text.value()) old = *text.value();
  auto edited = assistant == Assistant::Codex ? edit_codex_config(old, command.name, install ? &command : nullptr)
                                              : edit_claude_config(old, command.name, install ? &command : nullptr);
  if (!edited) return base::fail(path.string() + ": " + edited.error().message);
  // No change is needed, so neither the file nor its backup is written.
  if (!edited.value()) return {};
  auto written = write_config_text(path, *edited.value(), command.name);
  if (!written) return base::fail(written.error().message);
  return {};
}

std::string assistant_settings_text(const ServerCommand& command) {
  const std::string path = command.path.string();
  std::string text = "{\n  \"mcpServers\": {\n    " + json_string(command.name) + ": {\n      \"command\": " +
                     json_string(path) + ",\n      \"args\": [\n        \"--mcp\"\n      ]\n    }\n  }\n}";
  std::string quoted = "'";
  // Inside single quotes a shell takes all but the quote literally, so a quote closes the string,
  // adds an escaped one and opens it again: /a'b becomes '/a'\''b'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  text += "\n\nClaude Code:\nclaude mcp add " + command.name + " -- " + quoted + " --mcp\n\nCodex, in ~/.codex/config.toml:\n";
  // Editing an absent file yields just the entry, so the text shown is the same as setup would
  // write.
  if (auto codex = edit_codex_config(std::nullopt, command.name, &command); codex && codex.value()) text += *codex.value();
  return text;
}

}  // namespace shell::ai
