// The story reader's file: read through the kit-style line reader, wrapped, and paged
// forwards to the end and back again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menus/game_data.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

const std::string& work_dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz_story_XXXXXX";
    const char* d = mkdtemp(tmpl);
    std::string s = d ? d : "";
    pf::set_program_dir(s);
    // The folder goes when the run ends (the name is kept apart: this string is destroyed
    // before the handler runs).
    static char made[sizeof tmpl];
    if (d) {
      std::snprintf(made, sizeof made, "%s", d);
      std::atexit([] { std::filesystem::remove_all(made); });
    }
    return s;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = work_dir();
  if (dir.empty()) return 0;
  {
    std::ofstream f(dir + "/story.txt", std::ios::binary | std::ios::trunc);
    if (size) f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> lines;
  if (!novel_mode::read_story_lines("story.txt", 512, lines)) return 0;
  novel_mode reader;
  // Eight pixels a byte: wide enough that long lines wrap, without a font.
  reader.wrap_story(lines, [](const std::string& s) { return 8 * static_cast<int>(s.size()); });
  reader.build_page();
  for (int page = 0; page < 200 && reader.close_flag == 0; ++page) reader.next_page();
  reader.close_flag = 0;
  for (int page = 0; page < 20; ++page) reader.previous_page();
  return 0;
}
