// Which key line the failed-save box shows, read from the pixels a screen draws: its box
// against the same screen without the notice, with a box drawn here over it once with each key
// line. The notice's state says what Back does; this is what the player is told it does.
//
// The reference box is drawn on its own from the menu's frame and glyphs, not by the notice's
// draw_box: a box drawn by the game's own code would carry any fault of that code into the
// reference (a key line drawn in the message's red would match itself).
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
// What key_line returns where the box shows neither key line alone.
inline const std::string NO_BOX = "no box: the screen reads the same without the notice";
inline const std::string NEITHER = "a box that matches neither key line's box";
inline const std::string BOTH = "a box that matches both key lines' boxes";

// Where the box stands: 640 x 112 in the middle of the screen; the message 32 pixels down its
// frame, the key line under it 80 down, both 24 in, in font 5 at 16 pixels a character.
constexpr int X = 320, Y = 304, W = 640, H = 112;
constexpr int TEXT_X = X + 24, MESSAGE_Y = Y + 32, KEY_LINE_Y = Y + 80;
constexpr int FONT = 5, STEP = 16;

struct colour {
  int r, g, b;
};
// The frame and the key line are drawn at full brightness, the message in red.
constexpr colour FRAME_COLOUR{255, 255, 255}, MESSAGE_COLOUR{255, 96, 96}, KEY_LINE_COLOUR{255, 255, 255};

inline std::vector<uint32_t> box_pixels() { return pf::read_pixels(X, Y, W, H); }

// The box with `message` and `line` as the player should see it, over what is drawn.
inline void draw_reference(game_menu& m, const std::string& message, const std::string& line) {
  pf::set_draw_bright(FRAME_COLOUR.r, FRAME_COLOUR.g, FRAME_COLOUR.b);
  m.draw_frame(X, Y, W, H);
  pf::set_draw_bright(MESSAGE_COLOUR.r, MESSAGE_COLOUR.g, MESSAGE_COLOUR.b);
  m.draw_glyphs(message, FONT, TEXT_X, MESSAGE_Y, STEP);
  pf::set_draw_bright(KEY_LINE_COLOUR.r, KEY_LINE_COLOUR.g, KEY_LINE_COLOUR.b);
  m.draw_glyphs(line, FONT, TEXT_X, KEY_LINE_Y, STEP);
  pf::set_draw_bright(255, 255, 255);
}

// The key line of `notice` drawn over `m` as it stands: TRY_AGAIN or LEAVE where the box
// matches that line's reference box and not the other's; otherwise NO_BOX where the screen
// reads the same without the notice (a box left out, or pixels not kept), NEITHER or BOTH.
// Leaves the draw screen cleared.
inline std::string key_line(game_menu& m, save_failure_notice& notice) {
  const pictures_shown_here pictures;
  pf::clear_draw_screen();
  m.draw();
  const std::vector<uint32_t> shown = box_pixels();
  // An empty text hides the box: the screen alone.
  const auto draw_screen_alone = [&] {
    std::string text;
    std::swap(text, notice.text);
    pf::clear_draw_screen();
    m.draw();
    std::swap(text, notice.text);
  };
  draw_screen_alone();
  const std::vector<uint32_t> bare = box_pixels();
  std::vector<std::string> found;
  for (const std::string& line : {TRY_AGAIN, LEAVE}) {
    draw_screen_alone();
    draw_reference(m, notice.text, line);
    if (box_pixels() == shown) found.push_back(line);
  }
  pf::clear_draw_screen();
  if (shown == bare) return NO_BOX;
  if (found.empty()) return NEITHER;
  return found.size() == 1 ? found[0] : BOTH;
}

}  // namespace failed_save_box
