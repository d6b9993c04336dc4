#pragma once
// Test ground of import, export and print: real library packages, real photo
// files made at test time, and the outside tools that read what we write.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "doc/jobs/job_queue.h"
#include "photo_app/previews/tests/fixture.h"

namespace photo_app::transfer::testing {

namespace fs = std::filesystem;
using library::testing::TempDir;
using previews::testing::photo_jpeg;
using previews::testing::write_bytes;

// The JPEG with a comment segment right after its start marker: another
// file of the same picture, with another content hash.
inline imaging::Bytes with_comment(imaging::Bytes jpeg, const std::string& text) {
  const std::size_t length = text.size() + 2;
  imaging::Bytes segment = {0xFF, 0xFE, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)};
  segment.insert(segment.end(), text.begin(), text.end());
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

// Standard output of a command (standard error dropped), or "<failed>".
inline std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>/dev/null").c_str(), "r"), ::pclose);
  if (!pipe) return "<failed>";
  std::string out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  return out;
}

inline std::string shell_quoted(const fs::path& path) {
  std::string out = "'";
  for (char c : path.string()) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Where tests leave files for people to look at (build/test-output/transfer).
inline fs::path output_dir() {
  const char* root = std::getenv("LF_TEST_OUTPUT_DIR");
  fs::path dir = fs::path(root ? root : "/tmp") / "transfer";
  fs::create_directories(dir);
  return dir;
}

// A job and its progress channel, for running a job body on the test thread.
struct TestJob {
  doc::jobs::Job job{"test", 1};
  shell::Channel<std::uint64_t> progress = shell::make_channel<std::uint64_t>(doc::jobs::kProgressCapacity);
};

}  // namespace photo_app::transfer::testing
