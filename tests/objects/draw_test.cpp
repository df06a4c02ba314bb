/*
 * Tests how object_main::draw turns an object into backend calls by swapping the draw backend for
 * recorders: each rotated, quad or rect call is appended to g_calls and the last brightness is
 * kept in g_bright. The draw fixture sets up a live EFX object on an empty sheet at scale 2, and
 * TearDown restores the real backend. The wave_pixels fixture renders a random-pixel tile twice
 * per case on the software screen. One pass goes through line_by_line and one through the default
 * backend, and the read-back pixels must match exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/math.h"
#include "core/sprite_sheet.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "play_fixture.h"
#include "../support/kit_suite.h"

namespace {

// One recorded backend call. Rotated calls fill x, y, scale and flip; quads put their four corners
// in c as x,y pairs; rects put the destination in x, y and the source x, y, width and height in
// c[0..3].
struct call {
  char kind;  // 'r' rotated, 'q' quad, 'x' rect
  float x, y, scale;
  bool flip;
  float c[8];
};
// Shared by every recorder; cleared in SetUp and again per case where a test draws several times.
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
// Splits a batch into one 'x' entry per rect, so a batched draw is counted like single rect draws.
void rec_rects(int, int, const blend_rect* rects, int count, float) {
  for (int i = 0; i < count; ++i)
    g_calls.push_back({'x', rects[i].x, rects[i].y, 0, false,
                       {rects[i].src_x, rects[i].src_y, rects[i].w, rects[i].h}});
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
    // Aggregate assignment, so the recorders must follow the field order of the backend struct:
    // rotated, quad, rect, brightness, rects.
    draw_backend() = {rec_rotated, rec_quad, rec_rect, rec_bright, rec_rects};
    g_calls.clear();
    o = play.create_main(EFX, 0);
    o->STATE = LIVE;
    o->sheet = &sheet;
    o->sheet_row = 0;
    o->SCALE = 2.0f;
    play.cam().STATE = LIVE;
  }
  void TearDown() override {
    // Restored before the base TearDown so later tests do not keep writing into g_calls.
    reset_draw_backend();
    play_fixture::TearDown();
  }
  sprite_sheet sheet;
  object_main* o = nullptr;
};

TEST_F(draw, PerspectivePositionsAndScales) {
  const float cx = play.area_center_x();
  // With X 100 and Y -50, screen_depth is the plane where the offset is unchanged: cx + 100 and
  // 360 - 50 = 310. At depth 2247.0766 the offset halves to 50 and -25, so y is 335. Mode 1 halves
  // the scale to 1 and mode 2 keeps 2.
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
    // Each case must give exactly one rotated call; the stream message names the failing depth.
    ASSERT_EQ(g_calls.size(), 1u) << c.z;
    EXPECT_NEAR(g_calls[0].x, c.x, 1e-3);
    EXPECT_NEAR(g_calls[0].y, c.y, 1e-3);
    EXPECT_NEAR(g_calls[0].scale, c.scale, 1e-5);
  }
}

// Z 1000 is the constant added in screen_depth, so it is the depth where the projected sprite
// vanishes. A corner draw (draw_kind 1) takes its corners as given and still produces a quad
// there.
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

// SET and GRAVE states, a negative sheet_row or a null sheet all draw nothing, while DEATH still
// draws.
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

// With camera X 100, shake 3 and object X 10, a screen-fixed draw lands at cx + 13 and a normal
// one at cx - 87. Only the camera position is skipped; the shake applies to both.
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
  // Corners 0, 1, 3, 2 in that order, each moved right by the area centre and down by 360.
  const float want[8] = {1 + ox, 5 + 360.f, 2 + ox, 6 + 360.f, 4 + ox, 8 + 360.f, 3 + ox, 7 + 360.f};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(g_calls[0].c[i], want[i]) << i;
}

// The expected values fit each colour channel being capped at bright, floored at zero, then scaled
// by 255 and truncated: 1 gives 0.5 and 127, -1 gives 0, and 0.25 gives 63.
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

// Proj mode 3 with a 64 by 16 tile and zero wave strengths (index 4) must still draw one rect per
// row.
TEST_F(draw, WaveRasterDrawsOneRowALine) {
  o->proj_mode = 3;
  o->Z = screen_depth;
  o->draw_x = {64, 0, 0, 1, 0, 0};
  o->draw_y = {16, 0, 0, 1, 0, 0};
  o->draw();
  ASSERT_EQ(g_calls.size(), 16u);
  EXPECT_EQ(g_calls[0].kind, 'x');
  // Row 5 sits at 360 - 16 / 2 + 5, reads source row 5 and spans the full 64-pixel width.
  EXPECT_FLOAT_EQ(g_calls[5].y, 360.0f - 8.0f + 5.0f);
  EXPECT_FLOAT_EQ(g_calls[5].c[1], 5.0f);  // source row without waves
  EXPECT_FLOAT_EQ(g_calls[5].c[2], 64.0f);
}

// The wave draw on the software renderer: the tile in one call gives the same pixels as the
// line-by-line draws it replaces (one copy per line, with both cosines worked out per line).
class wave_pixels : public with_kit<play_fixture> {
 protected:
  // The sheet's graph is released before the play is torn down.
  void TearDown() override {
    reset_draw_backend();
    sheet.release();
    play_fixture::TearDown();
  }
  sprite_sheet sheet;
};

// line_by_line has the backend signature and cannot take extra arguments, so the object and play
// reach it through these.
const object_main* g_wave_object = nullptr;
game_main* g_wave_play = nullptr;

// The draw as it was: every line its own copy, its shift and source row computed on the spot.
void line_by_line(int graph, int kind, const blend_rect*, int, float alpha) {
  const object_main& o = *g_wave_object;
  const object_camera& cam = g_wave_play->cam();
  // k scales the camera-relative position by the object's depth, matching the projection the real
  // draw uses.
  const float k = depth_projection(o.Z).k;
  const float px = (o.X - cam.X + cam.ofs_x) * k;
  const float py = (o.Y - cam.Y + cam.ofs_y) * k;
  const float w = o.draw_x[0];
  const float h = o.draw_y[0];
  // The tile is centred on the projected point, horizontally around the area centre and vertically
  // around 360.
  const float left = g_wave_play->area_center_x() + px - w * 0.5f;
  const float top = 360.0f + py - h * 0.5f;
  // Subtracted from every row's source offset so that row 0 always reads source row 0: at i = 0
  // the two cosines cancel.
  const float base = o.draw_y[4] * fcos(o.draw_y[5]);
  for (int i = 0; static_cast<float>(i) < h; ++i) {
    const float fi = static_cast<float>(i);
    // Source row: the line index plus a vertical wave of draw_y[3] cycles over the height, shifted
    // by the phase draw_y[5].
    const float s = fi + o.draw_y[4] * fcos(2.0f * pi_f * fi / h * o.draw_y[3] + o.draw_y[5]) - base;
    const float dx = left + o.draw_x[4] * fcos(2.0f * pi_f * fi / w * o.draw_x[3] + o.draw_x[5]);
    // The batch passed in is ignored, so the expected image comes from this independent per-line
    // computation.
    blend_draw_rect(graph, kind, dx, top + fi, 0.0f, s, w, 1.0f, alpha);
  }
}

TEST_F(wave_pixels, TileInOneCallDrawsTheSamePixelsAsLineByLine) {
  std::vector<uint32_t> px(256 * 512);
  uint32_t seed = 99;
  for (uint32_t& v : px) {
    seed = seed * 1664525u + 1013904223u;
    v = seed | 0x80000000u;
  }
  // The random pixels are encoded as an in-memory BMP and loaded as a graph; the whole 256 by 512
  // image becomes cell 0.
  const std::vector<uint8_t> bmp = pf::encode_bmp(256, 512, px.data(), true);
  sheet.source = pf::load_graph_mem(bmp.data(), bmp.size());
  ASSERT_GT(sheet.source, 0);
  ASSERT_NE(sheet.derive_cell({0, 0, 0, 0, 256, 512}), NO_GRAPH);
  play.cam().STATE = LIVE;
  object_main* o = play.create_main(ENEMY, 0);
  ASSERT_NE(o, nullptr);
  o->STATE = LIVE;
  o->sheet = &sheet;
  o->sheet_row = 0;
  o->anim_frame = 0;
  o->proj_mode = 3;
  g_wave_object = o;
  g_wave_play = &play;
  // The two wave layers of stage 1 (k = 0 and 0.1), at several phases, places and strengths,
  // part of the tile off the screen.
  const struct {
    float kx, z, x, y, alpha;
    int kind;
  } cases[] = {{0.0f, screen_depth + 900.0f, 0.0f, 0.0f, 1.0f, BLEND_ALPHA},
               {0.1f, screen_depth + 2600.0f, -300.0f, 250.0f, 0.43f, BLEND_ALPHA},
               {0.0f, screen_depth + 400.0f, 200.0f, -180.0f, 0.8f, BLEND_ADD},
               {0.1f, screen_depth + 50.0f, 60.0f, 500.0f, 1.0f, BLEND_ALPHA}};
  // step runs across all cases and frames, so every draw gets a different phase (0.37 per step).
  int step = 0;
  for (const auto& c : cases) {
    for (int frame = 0; frame < 3; ++frame, ++step) {
      o->Z = c.z;
      o->X = c.x;
      o->Y = c.y;
      o->alpha = c.alpha;
      o->blend_kind = c.kind;
      const float phase = 0.37f * static_cast<float>(step);
      o->draw_x = {256.0f, 1.0f, 0.02f + 0.02f * c.kx, 7.0f - 20.0f * c.kx, 10.0f, phase};
      o->draw_y = {512.0f, 2.0f, 0.03f - 0.02f * c.kx, 6.0f + 20.0f * c.kx, 8.0f + 4.0f * c.kx,
                   1.3f * phase};
      // frames[0] is the per-line reference and frames[1] is the default backend's result.
      std::vector<uint32_t> frames[2];
      for (int way = 0; way < 2; ++way) {
        if (way == 0) {
          // Only the rects entry is swapped; the second pass restores the whole default backend.
          draw_backend().rects = line_by_line;
        } else {
          reset_draw_backend();
        }
        pf::set_draw_screen(pf::SCREEN_BACK);
        pf::clear_draw_screen();
        o->draw();
        frames[way] = pf::read_pixels(0, 0, 1280, 720);
      }
      size_t differ = 0, drawn = 0;
      for (size_t i = 0; i < frames[0].size(); ++i) {
        differ += frames[0][i] != frames[1][i];
        // drawn counts pixels that differ from 0xFF000000, the value treated here as the cleared
        // screen. Requiring over 10000 keeps an empty frame from passing the equality check.
        drawn += frames[1][i] != 0xFF000000u;
      }
      EXPECT_EQ(differ, 0u) << "case at depth " << c.z << ", frame " << frame;
      EXPECT_GT(drawn, 10000u);
    }
  }
}

}  // namespace

