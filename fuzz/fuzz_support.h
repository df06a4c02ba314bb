// Shared set-up of the fuzz targets: a program folder of their own under the temporary
// folder (made once per process) and a way to put the input where a reader looks for it.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system.h"

namespace fuzz_support {

// The program folder: data, data_02, lang/eng, lang/jpn and save exist in it.
inline const std::string& program_dir() {
  static const std::string dir = [] {
    setenv("TALIVERNE_NOWAIT", "1", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/taliverne_fuzz_XXXXXX";
    const char* d = mkdtemp(tmpl);
    std::string out = d ? d : "/tmp";
    for (const char* sub : {"data", "data_02", "data/map", "lang/eng", "lang/jpn", "save"})
      std::filesystem::create_directories(std::filesystem::path(out) / sub);
    pf::set_program_dir(out);
    return out;
  }();
  return dir;
}

// Writes the input to a file of the program folder (a path relative to it, with '/').
inline void put_file(const std::string& rel, const uint8_t* data, size_t size) {
  std::ofstream out(std::filesystem::path(program_dir()) / rel, std::ios::binary | std::ios::trunc);
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz_support
