#pragma once
// Test fixtures: pictures made at test time by the packaged tools, and small
// byte builders.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace photo_app::imaging::testing {

inline std::filesystem::path scratch_dir() {
  static const std::filesystem::path dir = [] {
    const char* base = std::getenv("LF_TEST_OUTPUT_DIR");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    auto d = root / ("imaging-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// Removes the scratch folder when the test program ends.
class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir(), ignored);
  }
};
inline const bool scratch_cleanup_registered = (::testing::AddGlobalTestEnvironment(new ScratchCleanup), true);

// Runs a command line of the packaged tools; true when it exited 0.
inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The standard output of a command line of the packaged tools.
inline std::string run_output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

// Makes `name` in the scratch folder with ImageMagick: `args` go between the
// binary and the output path.
inline std::filesystem::path make_with_convert(const std::string& name, const std::string& args) {
  auto path = scratch_dir() / name;
  if (!std::filesystem::exists(path)) run("/usr/bin/convert " + args + " '" + path.string() + "'");
  return path;
}

inline std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::filesystem::path write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  auto path = scratch_dir() / name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// Big-endian byte builder for PSD and EXIF test files.
struct ByteWriter {
  std::vector<uint8_t> bytes;
  bool little = false;
  ByteWriter& u8(uint32_t v) { bytes.push_back(uint8_t(v)); return *this; }
  ByteWriter& u16(uint32_t v) {
    if (little) u8(v), u8(v >> 8);
    else u8(v >> 8), u8(v);
    return *this;
  }
  ByteWriter& u32(uint32_t v) {
    if (little) u16(v & 0xffff), u16(v >> 16);
    else u16(v >> 16), u16(v & 0xffff);
    return *this;
  }
  ByteWriter& u64(uint64_t v) { return little ? u32(uint32_t(v)).u32(uint32_t(v >> 32)) : u32(uint32_t(v >> 32)).u32(uint32_t(v)); }
  ByteWriter& str(const std::string& s) {
    // Byte by byte: GCC 12 warns falsely about a range insert from a string here.
    for (char c : s) bytes.push_back(uint8_t(c));
    return *this;
  }
  ByteWriter& raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); return *this; }
  ByteWriter& zeros(size_t n) { bytes.insert(bytes.end(), n, 0); return *this; }
  size_t size() const { return bytes.size(); }
  void put32_at(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(little ? v >> (8 * i) : v >> (24 - 8 * i));
  }
};

}  // namespace photo_app::imaging::testing
