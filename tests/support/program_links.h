// A program folder of its own over generated data, for tests and benchmarks alike: folders
// are real and data files are links, so a run may add, replace or remove files without
// touching the data it came from; the save folder starts empty.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace program_links {

// A new empty folder under the system's temporary folder; "" when none could be made.
inline std::string make_temp_dir(const std::string& prefix = "taliverne_gen_") {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const char* d = mkdtemp(buf.data());
  return d ? std::string(d) : std::string();
}

// Mirrors the data of the program folder `src` into `dir` (not its save folder, executable
// or hidden files), then makes an empty save folder.
inline void link_program_data(const std::filesystem::path& src, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const fs::path rel = fs::relative(e.path(), src);
    const std::string top = rel.begin()->string();
    if (top == "save" || top == "taliverne" || top.rfind('.', 0) == 0) continue;
    if (e.is_directory()) {
      fs::create_directories(dir / rel);
    } else if (e.is_regular_file()) {
      fs::create_directories((dir / rel).parent_path());
      fs::create_symlink(e.path(), dir / rel);
    }
  }
  fs::create_directories(dir / "save");
}

}  // namespace program_links
