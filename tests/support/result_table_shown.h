// Which stages' lines of the result table a screen shows, for the screens that draw it (the
// game over, the local ranking's entry window). Needs the kit up (pf::init).
#pragma once
#include <cstdint>
#include <vector>

#include "core/rank_list.h"
#include "core/stage_count.h"
#include "platform/graphics.h"
#include "pictures_shown.h"

namespace result_table_shown {

// The stages 1 to STAGE_COUNT whose line shows: a stage's line shows when a score in that
// stage's tallies alone changes pixels of the screen `draw` makes of `record`. The record is
// left as it was.
template <class Draw>
std::vector<int> stages_shown(rank_entry& record, Draw draw) {
  const pictures_shown_here pictures;
  auto screen = [&draw] {
    pf::clear_draw_screen();
    draw();
    return pf::read_pixels(0, 0, 1280, 720);
  };
  const std::vector<uint32_t> before = screen();
  std::vector<int> shown;
  for (int s = 1; s <= STAGE_COUNT; ++s) {
    int& score = record.stage_tallies[s][rank::TALLY_TOTAL];
    const int kept = score;
    score = kept + 8765432;
    if (screen() != before) shown.push_back(s);
    score = kept;
  }
  return shown;
}

inline std::vector<int> every_stage() {
  std::vector<int> out;
  for (int s = 1; s <= STAGE_COUNT; ++s) out.push_back(s);
  return out;
}

}  // namespace result_table_shown
