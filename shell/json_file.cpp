#include "shell/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "json/writer.h"
#include "shell/write_fully.h"

namespace shell {
namespace {

// One save at a time in the whole process: the preferences writer runs as a
// task while the UI thread may save the recent list.
std::mutex g_save_lock;

base::Error system_error(int code) { return base::Error{std::error_code(code, std::generic_category()).message()}; }

base::Status sync_file(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return base::fail(system_error(errno));
  }
  return {};
}

// Makes the rename itself durable. Some file systems refuse to sync a folder;
// the file's content is already on disk then, so that is not a failed save.
void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  while (::fsync(fd) != 0 && errno == EINTR) {
  }
  ::close(fd);
}

// Creates the parent folder and opens the target's temporary file, cut to
// nothing. The caller holds the save lock.
base::Result<int> open_temporary(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return base::fail(error.message());
  }
  const std::filesystem::path temporary = target.parent_path() / (target.filename().native() + ".tmp");
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return base::fail(system_error(errno));
  return fd;
}

base::Status make_temporary(const std::filesystem::path& target) {
  std::lock_guard guard(g_save_lock);
  auto fd = open_temporary(target);
  if (!fd) return base::fail(fd.error());
  ::close(*fd);
  return {};
}

}  // namespace

std::filesystem::path temporary_path_for(const std::filesystem::path& target) {
  return target.parent_path() / (target.filename().native() + ".tmp");
}

base::Status save_json_file(const std::filesystem::path& target, const json::Value& value) {
  json::Writer writer(json::Layout::pretty);
  writer.reserve(128);
  writer.value(value);
  if (!writer.ok()) {
    // The temporary file is made before the text is known to be writable,
    // as it always was: a failed save leaves an empty temporary file.
    if (target.empty() || !target.has_filename()) return base::fail("no parent directory");
    if (auto made = make_temporary(target); !made) return base::fail(made.error());
    return writer.status();
  }
  return save_json_text(target, writer.text());
}

base::Status save_json_text(const std::filesystem::path& target, std::string_view text) {
  if (target.empty() || !target.has_filename()) return base::fail("no parent directory");
  std::lock_guard guard(g_save_lock);
  auto fd = open_temporary(target);
  if (!fd) return base::fail(fd.error());
  base::Status status;
  if (!write_fully(*fd, text)) status = base::fail(system_error(errno));
  if (status) status = sync_file(*fd);
  ::close(*fd);
  if (!status) return status;

  const std::filesystem::path temporary = temporary_path_for(target);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return base::fail(system_error(errno));
  sync_folder(target.parent_path());
  return {};
}

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  // Not blocking: a FIFO in a file's place must not hang the reader (it is
  // refused below like any other file that is not regular).
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[16384];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

base::Result<bool> read_json_bool(json::Reader& reader) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (token.value() != json::Token::boolean) return base::fail(reader.error("expected true or false"));
  return reader.read_bool();
}

base::Result<std::uint64_t> read_json_unsigned(json::Reader& reader, std::uint64_t max) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (token.value() != json::Token::number) return base::fail(reader.error("expected an integer"));
  auto number = reader.read_number();
  if (!number) return base::fail(number.error());
  if (number->kind != json::Kind::unsigned_integer || !number->integer_text || number->u > max)
    return base::fail(reader.error("expected an integer in range"));
  return number->u;
}

base::Result<float> read_json_f32(json::Reader& reader) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (token.value() != json::Token::number) return base::fail(reader.error("expected a number"));
  auto number = reader.read_number();
  if (!number) return base::fail(number.error());
  return number->to_f32();
}

base::Status read_json_string_array(json::Reader& reader, std::vector<std::string>& out) {
  return read_json_array(reader, [&](json::Reader& r) -> base::Status {
    auto text = read_json_string(r);
    if (!text) return base::fail(text.error());
    out.push_back(std::move(text.value()));
    return {};
  });
}

base::Result<std::string> read_json_string(json::Reader& reader) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  if (token.value() != json::Token::string) return base::fail(reader.error("expected a string"));
  auto text = reader.read_string();
  if (!text) return base::fail(text.error());
  return std::string(text.value());
}

}  // namespace shell
