// The story reader's file: read through the kit-style line reader, wrapped, and paged
// forwards to the end and back again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "menus/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::put_file("story.txt", data, size);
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
