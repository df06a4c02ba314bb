// taliverne_pack: packs folders into keyed data archives.
//
//   taliverne_pack [options] FOLDER ARCHIVE
//   taliverne_pack --program-folder [options] FROM TO
//
// The second form makes a program folder that runs from archives alone: every data folder
// of FROM becomes TO/<folder>.dat; the top-level plain files (lang.ini) and the start-up
// questions lang/<code>/start.txt, which are never read from archives, are copied; TO gets
// an empty save folder. Options: --version N (0-6, default 5), --code-page N (default
// 65001), --store (no compression), --key STRING (default the build's key string).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/pack/pack.h"

namespace fs = std::filesystem;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: taliverne_pack [--version N] [--code-page N] [--store] [--key S] FOLDER ARCHIVE\n"
               "       taliverne_pack --program-folder [options] FROM TO\n");
  return 2;
}

bool pack_program_folder(const fs::path& from, const fs::path& to, const pack::options& opt) {
  std::error_code ec;
  fs::create_directories(to / "save", ec);
  if (ec) return false;
  for (const auto& e : fs::directory_iterator(from, ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.' || name == "save" || name == "shots" || name == "taliverne") continue;
    if (e.is_directory()) {
      std::printf("packing %s\n", name.c_str());
      if (!pack::pack_folder(e.path().string(), (to / (name + ".dat")).string(), opt)) return false;
      // What the program reads as plain files only, even where an archive stands in.
      if (name == "lang") {
        for (const auto& l : fs::directory_iterator(e.path(), ec)) {
          const fs::path start = l.path() / "start.txt";
          if (!fs::is_regular_file(start)) continue;
          fs::create_directories(to / "lang" / l.path().filename(), ec);
          fs::copy_file(start, to / "lang" / l.path().filename() / "start.txt", fs::copy_options::overwrite_existing, ec);
          if (ec) return false;
        }
      }
    } else if (e.is_regular_file() && e.path().extension() != ".dat") {
      fs::copy_file(e.path(), to / name, fs::copy_options::overwrite_existing, ec);
      if (ec) return false;
    }
  }
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  pack::options opt;
  bool program = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--program-folder") {
      program = true;
    } else if (a == "--store") {
      opt.compress = false;
    } else if ((a == "--version" || a == "--code-page" || a == "--key") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--version") opt.version = std::atoi(v.c_str());
      if (a == "--code-page") opt.code_page = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
      if (a == "--key") opt.key_string = v;
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      args.push_back(a);
    }
  }
  if (args.size() != 2 || opt.version < 0 || opt.version > 6) return usage();
  const bool ok = program ? pack_program_folder(args[0], args[1], opt) : pack::pack_folder(args[0], args[1], opt);
  if (!ok) {
    std::fprintf(stderr, "taliverne_pack: could not pack %s into %s\n", args[0].c_str(), args[1].c_str());
    return 1;
  }
  return 0;
}
