// Runs the data generator into fresh temporary folders for the tests of this folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gen_test {

inline std::string generator_path() { return std::string(TEST_BINARY_DIR) + "/tools/taliverne_gen"; }

inline std::string make_temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "taliverne_gen_XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const char* d = mkdtemp(buf.data());
  return d ? std::string(d) : std::string();
}

// Runs the generator; true when it ended with status 0.
inline bool run_generator(const std::string& dir) {
  const std::string cmd = "'" + generator_path() + "' '" + dir + "' > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

inline std::vector<uint8_t> read_all(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Game path to a file in the folder.
inline std::filesystem::path in_dir(const std::string& dir, std::string game_path) {
  for (char& c : game_path)
    if (c == '\\') c = '/';
  return std::filesystem::path(dir) / game_path;
}

// One generated data set shared by the tests of this program.
// Removed when the test program ends.
struct temp_data {
  std::string dir;
  temp_data() {
    dir = make_temp_dir();
    if (!dir.empty() && !run_generator(dir)) {
      std::filesystem::remove_all(dir);
      dir.clear();
    }
  }
  ~temp_data() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};
inline const std::string& shared_data() {
  static const temp_data data;
  return data.dir;
}

struct bmp_info {
  int width = 0;
  int height = 0;
  int bits = 0;
  bool ok = false;
};

inline bmp_info read_bmp_header(const std::filesystem::path& p) {
  const std::vector<uint8_t> b = read_all(p);
  bmp_info info;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return info;
  auto u32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
  info.width = int32_t(u32(18));
  info.height = int32_t(u32(22));
  info.bits = b[28] | b[29] << 8;
  info.ok = true;
  return info;
}

}  // namespace gen_test
