// Save-file notices shown between screens: drawn in full whatever the screen before them
// left behind.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/bitmap_font.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/sprite_sheet.h"
#include "gamedata_fixture.h"
#include "platform/graphics.h"

namespace {

using SaveNotice = gamedata_fixture;

TEST_F(SaveNotice, IsLitAfterAScreenThatFadedOut) {
  // What a menu leaves behind once its fade-out is over.
  set_blend_kind(BLEND_ALPHA, 0.0f);
  pf::set_draw_bright(0, 0, 0);
  loop().save_data.notices = {"Config file not found"};
  int lit_pixels = -1;
  // The draw state is read back through a probe drawn with it at the end of the first frame
  // of the notice (the frame itself is already presented and cleared then).
  set_frame_hook([&] {
    if (lit_pixels >= 0) return;
    draw_bitmap_text(16, 32, "Config", 5);
    lit_pixels = 0;
    for (uint32_t p : pf::read_pixels(0, 0, 320, 96))
      if ((p & 0xFFFFFFu) != 0) ++lit_pixels;
    pf::clear_draw_screen();
  });
  show_save_notices(loop().save_data);
  set_frame_hook({});
  EXPECT_GT(lit_pixels, 0);
  EXPECT_TRUE(loop().save_data.notices.empty());
}

}  // namespace
