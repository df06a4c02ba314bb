// The manual's topic file: its data lines through the list reader, each split into a title
// and a page text.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/lang_text.h"
#include "menus/game_data.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

const std::string& work_dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz_topics_XXXXXX";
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
    std::ofstream f(dir + "/list_manual.txt", std::ios::binary | std::ios::trunc);
    if (size) f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> lines;
  if (!read_data_lines("list_manual.txt", lines, MANUAL_TOPICS)) return 0;
  for (const std::string& line : lines) {
    list_item topic;
    menu_hint::parse_topic(line, topic);
  }
  return 0;
}
