// Which key line the failed-save box shows, read from the pixels a screen draws: its box
// against the same screen with the notice's box drawn over it once with each key line. The
// notice's state says what Back does; this is what the player is told it does.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/game_menu.h"
#include "menus/menu_shop.h"
#include "platform/graphics.h"
#include "pictures_shown.h"

namespace failed_save_box {

inline const std::string TRY_AGAIN = "Back: try again";
inline const std::string LEAVE = "Back: leave";

// Where the box stands: 640 x 112 in the middle of the screen.
constexpr int X = 320, Y = 304, W = 640, H = 112;

inline std::vector<uint32_t> box_pixels() { return pf::read_pixels(X, Y, W, H); }

// The key line of `notice` drawn over `m` as it stands: TRY_AGAIN or LEAVE, "" when the box
// shows neither (or is not shown). Leaves the draw screen cleared.
inline std::string key_line(game_menu& m, save_failure_notice& notice) {
  const pictures_shown_here pictures;
  pf::clear_draw_screen();
  m.draw();
  const std::vector<uint32_t> shown = box_pixels();
  std::string found;
  for (const std::string& line : {TRY_AGAIN, LEAVE}) {
    std::string text;
    std::swap(text, notice.text);  // an empty text hides the box: the screen alone
    pf::clear_draw_screen();
    m.draw();
    std::swap(text, notice.text);
    notice.draw_box(m, line);
    if (box_pixels() == shown) found = line;
  }
  pf::clear_draw_screen();
  return found;
}

}  // namespace failed_save_box
