// The pixel hash the replay roads compare run against run: a single pixel changed anywhere on
// the screen, to the first and last row and column, changes the frame's hash, so that a drift
// drawn only at an edge (the frame-rate figure's corner, the bottom rows) cannot go unseen.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/frame.h"
#include "platform/graphics.h"
#include "../support/kit_suite.h"

namespace {

using FrameHash = with_kit<>;

TEST_F(FrameHash, OnePixelAnywhereChangesTheHash) {
  struct place {
    const char* name;
    int x, y;
  };
  const place places[] = {
      {"top left", 0, 0},          {"top right", 1279, 0},    {"bottom left", 0, 719},
      {"bottom right", 1279, 719}, {"first row", 640, 0},     {"last row", 640, 719},
      {"first column", 0, 360},    {"last column", 1279, 360}, {"middle", 640, 360},
  };
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::set_draw_bright(255, 255, 255);
  pf::clear_draw_screen();
  const uint64_t blank = frame_pixel_hash();
  EXPECT_EQ(frame_pixel_hash(), blank) << "the same frame hashed twice";
  for (const place& p : places) {
    SCOPED_TRACE(p.name);
    pf::clear_draw_screen();
    pf::draw_box(p.x, p.y, p.x + 1, p.y + 1, 0x00FFFFFFu, true);
    ASSERT_NE(pf::read_pixels(p.x, p.y, 1, 1).at(0) & 0xFFFFFFu, 0u) << "the pixel was not drawn";
    EXPECT_NE(frame_pixel_hash(), blank);
  }
  pf::clear_draw_screen();
  EXPECT_EQ(frame_pixel_hash(), blank);
}

}  // namespace
