// Runs the data generator into fresh temporary folders for the tests of this folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_links.h"

namespace gen_test {

inline std::string generator_path() { return std::string(TEST_BINARY_DIR) + "/tools/taliverne_gen"; }

inline std::string make_temp_dir() { return program_links::make_temp_dir(); }

// Runs the generator; true when it ended with status 0.
inline bool run_generator(const std::string& dir) {
  const std::string cmd = "'" + generator_path() + "' '" + dir + "' > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// In one read: byte by byte takes minutes over the picture set in the sanitizer build.
inline std::vector<uint8_t> read_all(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary | std::ios::ate);
  if (!f) return {};
  const std::streamoff size = f.tellg();
  if (size <= 0) return {};
  std::vector<uint8_t> out(static_cast<size_t>(size));
  f.seekg(0);
  f.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!f) return {};
  return out;
}

// Game path to a file in the folder.
inline std::filesystem::path in_dir(const std::string& dir, std::string game_path) {
  for (char& c : game_path)
    if (c == '\\') c = '/';
  return std::filesystem::path(dir) / game_path;
}

// The data set the build generated beside the program; read it, never write it.
inline const std::string& shared_data() {
  static const std::string dir = TEST_PROGRAM_DIR;
  return dir;
}

// A fresh program folder over the generated data: folders are real and files are links, so
// a test may add, replace or remove files (replace_file drops the link first) without
// touching the shared data. The save folder starts empty. Removed on destruction.
struct program_copy {
  std::string dir;
  program_copy() {
    dir = make_temp_dir();
    program_links::link_program_data(shared_data(), dir);
  }
  ~program_copy() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  program_copy(const program_copy&) = delete;
  program_copy& operator=(const program_copy&) = delete;

  std::filesystem::path path(const std::string& rel) const { return std::filesystem::path(dir) / rel; }
  void replace_file(const std::string& rel, const std::string& content) const {
    std::error_code ec;
    std::filesystem::remove(path(rel), ec);
    std::ofstream(path(rel), std::ios::binary) << content;
  }
  void remove_file(const std::string& rel) const {
    std::error_code ec;
    std::filesystem::remove(path(rel), ec);
  }
  bool exists(const std::string& rel) const { return std::filesystem::exists(path(rel)); }
};

struct bmp_info {
  int width = 0;
  int height = 0;
  int bits = 0;
  bool ok = false;
};

// The header of a BMP already read.
inline bmp_info bmp_header_of(const std::vector<uint8_t>& b) {
  bmp_info info;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return info;
  auto u32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
  info.width = int32_t(u32(18));
  info.height = int32_t(u32(22));
  info.bits = b[28] | b[29] << 8;
  info.ok = true;
  return info;
}

// Reads the header alone: the pictures run to tens of megabytes.
inline bmp_info read_bmp_header(const std::filesystem::path& p) {
  std::vector<uint8_t> b(54);
  std::ifstream f(p, std::ios::binary);
  if (!f.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()))) return {};
  return bmp_header_of(b);
}

}  // namespace gen_test
