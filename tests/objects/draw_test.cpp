#include <gtest/gtest.h>

#include <vector>

#include "core/math.h"
#include "core/sprite_sheet.h"
#include "play_fixture.h"

namespace {

struct call {
  char kind;  // 'r' rotated, 'q' quad, 'x' rect
  float x, y, scale;
  bool flip;
  float c[8];
};
std::vector<call> g_calls;
int g_bright[3];

void rec_rotated(int, bool flip, float x, float y, float scale, float, float, int) {
  g_calls.push_back({'r', x, y, scale, flip, {}});
}
void rec_quad(int, int, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
              float y4, float) {
  g_calls.push_back({'q', 0, 0, 0, false, {x1, y1, x2, y2, x3, y3, x4, y4}});
}
void rec_rect(int, int, float x, float y, float sx, float sy, float w, float h, float) {
  g_calls.push_back({'x', x, y, 0, false, {sx, sy, w, h}});
}
void rec_bright(int r, int g, int b) {
  g_bright[0] = r;
  g_bright[1] = g;
  g_bright[2] = b;
}

class draw : public play_fixture {
 protected:
  void SetUp() override {
    play_fixture::SetUp();
    draw_backend() = {rec_rotated, rec_quad, rec_rect, rec_bright};
    g_calls.clear();
    o = play.create_main(EFX, 0);
    o->STATE = LIVE;
    o->sheet = &sheet;
    o->sheet_row = 0;
    o->SCALE = 2.0f;
    play.cam().STATE = LIVE;
  }
  void TearDown() override {
    reset_draw_backend();
    play_fixture::TearDown();
  }
  sprite_sheet sheet;
  object_main* o = nullptr;
};

TEST_F(draw, PerspectivePositionsAndScales) {
  const float cx = play.area_center_x();
  struct { float z; int mode; float x, y, scale; } cases[] = {
      {screen_depth, 1, cx + 100, 310, 2.0f},
      {2247.0766f, 1, cx + 50, 335, 1.0f},
      {2247.0766f, 2, cx + 50, 335, 2.0f},
      {0.0f, 0, cx + 100, 310, 2.0f},  // flat ignores depth
  };
  for (auto c : cases) {
    g_calls.clear();
    o->X = 100.0f;
    o->Y = -50.0f;
    o->Z = c.z;
    o->proj_mode = c.mode;
    o->draw();
    ASSERT_EQ(g_calls.size(), 1u) << c.z;
    EXPECT_NEAR(g_calls[0].x, c.x, 1e-3);
    EXPECT_NEAR(g_calls[0].y, c.y, 1e-3);
    EXPECT_NEAR(g_calls[0].scale, c.scale, 1e-5);
  }
}

TEST_F(draw, NothingAtTheFocalPlaneButCornersStillDraw) {
  o->Z = 1000.0f;
  o->proj_mode = 1;
  o->draw();
  EXPECT_TRUE(g_calls.empty());
  o->draw_kind = 1;
  o->draw_x = {0, 1, 0, 1};
  o->draw_y = {0, 0, 1, 1};
  o->draw();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].kind, 'q');
}

TEST_F(draw, HiddenStatesAndMissingSheet) {
  for (int state : {SET, GRAVE}) {
    o->STATE = state;
    o->draw();
  }
  o->STATE = LIVE;
  o->sheet_row = -1;
  o->draw();
  o->sheet_row = 0;
  o->sheet = nullptr;
  o->draw();
  EXPECT_TRUE(g_calls.empty());
  o->sheet = &sheet;
  o->STATE = DEATH;
  o->draw();
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(draw, ScreenFixedIgnoresTheCameraButNotItsShake) {
  play.cam().X = 100.0f;
  play.cam().ofs_x = 3.0f;
  o->X = 10.0f;
  o->screen_fixed = 1;
  o->draw();
  o->screen_fixed = 0;
  o->draw();
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_FLOAT_EQ(g_calls[0].x, play.area_center_x() + 3.0f + 10.0f);
  EXPECT_FLOAT_EQ(g_calls[1].x, play.area_center_x() - 100.0f + 3.0f + 10.0f);
}

TEST_F(draw, CornersGoOutAsZeroOneThreeTwo) {
  o->draw_kind = 1;
  o->draw_x = {1, 2, 3, 4};
  o->draw_y = {5, 6, 7, 8};
  o->draw();
  ASSERT_EQ(g_calls.size(), 1u);
  const float ox = play.area_center_x();
  const float want[8] = {1 + ox, 5 + 360.f, 2 + ox, 6 + 360.f, 4 + ox, 8 + 360.f, 3 + ox, 7 + 360.f};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(g_calls[0].c[i], want[i]) << i;
}

TEST_F(draw, BrightnessIsCappedPerChannel) {
  o->bright = 0.5f;
  o->color_r = 1.0f;
  o->color_g = -1.0f;
  o->color_b = 0.25f;
  o->draw();
  EXPECT_EQ(g_bright[0], 127);
  EXPECT_EQ(g_bright[1], 0);
  EXPECT_EQ(g_bright[2], 63);
}

TEST_F(draw, WaveRasterDrawsOneRowALine) {
  o->proj_mode = 3;
  o->Z = screen_depth;
  o->draw_x = {64, 0, 0, 1, 0, 0};
  o->draw_y = {16, 0, 0, 1, 0, 0};
  o->draw();
  ASSERT_EQ(g_calls.size(), 16u);
  EXPECT_EQ(g_calls[0].kind, 'x');
  EXPECT_FLOAT_EQ(g_calls[5].y, 360.0f - 8.0f + 5.0f);
  EXPECT_FLOAT_EQ(g_calls[5].c[1], 5.0f);  // source row without waves
  EXPECT_FLOAT_EQ(g_calls[5].c[2], 64.0f);
}

}  // namespace
