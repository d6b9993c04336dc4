/*
 * Saves JSON to disk and reads it back as typed values. Both save functions end in save_json_text,
 * which prepares the folder and hands the text to write_atomically. The typed readers work on a
 * json::Reader their caller has already positioned: they peek at the next token, refuse a wrong
 * type, and only then consume the value.
 */
#include "shell/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "json/writer.h"
#include "shell/atomic_file.h"

namespace shell {

base::Status save_json_file(const std::filesystem::path& target, const json::Value& value) {
  json::Writer writer(json::Layout::pretty);
  writer.reserve(128);
  writer.value(value);
  // A target without a file name is reported ahead of a writer failure, so the caller gets the
  // same message for it whether or not the value could be written.
  if (auto status = writer.status(); !status) {
    if (target.empty() || !target.has_filename()) return base::fail("no parent directory");
    return status;
  }
  return save_json_text(target, writer.text());
}

base::Status save_json_text(const std::filesystem::path& target, std::string_view text) {
  if (target.empty() || !target.has_filename()) return base::fail("no parent directory");
  const std::filesystem::path folder = target.parent_path();
  // A bare name such as "a.json" has an empty parent, so there is no folder to create.
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return base::fail(error.message());
  }
  auto written = write_atomically(target, text, {.durable = true});
  if (!written) return base::fail(std::move(written.error().message));
  return {};
}

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  // Not blocking: a FIFO in a file's place must not hang the reader (it is
  // refused below like any other file that is not regular).
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The check uses the open descriptor, not the path, so the file examined is the one read even if
  // the path is replaced meanwhile.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  // The size is only a hint for the allocation. The loop reads until end of file, so a file that
  // grows or shrinks is still taken as found; an empty one gives an empty string, not none.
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
  // With max 100, 100 passes, while 101, -1 and 1.0 fail.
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

// Strings read before a failing element stay in `out`.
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
