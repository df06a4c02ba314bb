// The program's own screenshot seam for plays run in-process in a real window: which drawn
// frames it saves (shot_<n>.bmp for the n-th drawn frame, in shots/ of the program folder)
// and how the saved pictures are kept under <build>/artefacts/<name>/ to be looked at.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace window_shots {

namespace fs = std::filesystem;

// The seam reads its settings once, at the first shown frame: ask before the play starts.
inline void request(const std::string& frames) {
  setenv("TALIVERNE_SHOT_DIR", "shots", 1);
  setenv("TALIVERNE_SHOT_FRAMES", frames.c_str(), 1);
}

// "1,2,...,n": every drawn frame up to the n-th.
inline std::string first_frames(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += (i > 1 ? "," : "") + std::to_string(i);
  return s;
}

// The numbers of a "a,b,..." list as request() takes it.
inline std::vector<int> frame_numbers(const std::string& list) {
  std::vector<int> out;
  size_t i = 0;
  while (i < list.size()) {
    size_t j = list.find(',', i);
    if (j == std::string::npos) j = list.size();
    out.push_back(std::atoi(list.substr(i, j - i).c_str()));
    i = j + 1;
  }
  return out;
}

// The folder the seam writes into, made in the program folder.
inline fs::path make_shot_folder(const std::string& program_dir) {
  const fs::path shots = fs::path(program_dir) / "shots";
  fs::create_directories(shots);
  return shots;
}

inline fs::path shot_path(const std::string& program_dir, int n) {
  return fs::path(program_dir) / "shots" / ("shot_" + std::to_string(n) + ".bmp");
}

// <build>/artefacts/<name>, made.
inline fs::path artefact_folder(const std::string& name) {
  const fs::path out = fs::path(TEST_BINARY_DIR) / "artefacts" / name;
  fs::create_directories(out);
  return out;
}

// Keeps the n-th saved shot as out/<name>; false when it was not saved.
inline bool keep_shot(const std::string& program_dir, int n, const fs::path& out,
                      const std::string& name) {
  std::error_code ec;
  fs::copy_file(shot_path(program_dir, n), out / name, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// Keeps every saved shot under its own name; the number kept.
inline int keep_all_shots(const std::string& program_dir, const fs::path& out) {
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(program_dir) / "shots")) {
    std::error_code ec;
    fs::copy_file(entry.path(), out / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    kept += ec ? 0 : 1;
  }
  return kept;
}

}  // namespace window_shots
