// The ending pictures' four motions, step by step, and their drawing.
#include <algorithm>
#include <cmath>

#include "../support/menu_fixture.h"
#include "objects/ending.h"
#include "platform/graphics.h"

namespace {

object_ending make(int spc, float x, float y) {
  object_ending o;
  o.prepare(KIND_ENDING, 0);
  o.STATE = SET;
  o.SPC = spc;
  o.X = x;
  o.Y = y;
  return o;
}

// Updates until the object is EMPTY (or the limit); the updates taken.
int run_out(object_ending& o, int limit) {
  for (int n = 1; n <= limit; ++n) {
    o.update();
    if (o.STATE == EMPTY) return n;
  }
  return -1;
}

TEST(EndingObject, TheGlideWaitsItsDelayThenEasesOntoItsTargetAndRests) {
  object_ending o = make(ENDING_GLIDE, 0.0f, -480.0f);
  o.ofs_y = -64.0f;
  o.FF2 = 60;
  o.update();
  EXPECT_EQ(o.STATE, LIVE);
  EXPECT_FLOAT_EQ(o.X, 640.0f);
  EXPECT_FLOAT_EQ(o.Y, -120.0f);
  EXPECT_FLOAT_EQ(o.ofs_x, 640.0f);
  EXPECT_FLOAT_EQ(o.ofs_y, 296.0f);
  for (int n = 2; n <= 60; ++n) o.update();
  EXPECT_FLOAT_EQ(o.Y, -120.0f);
  o.update();  // the 61st: it starts to move
  EXPECT_EQ(o.MODE, 1);
  EXPECT_GT(o.Y, -120.0f);
  float top_speed = 0.0f;
  int rest_at = 0;
  for (int n = 62; n <= 700; ++n) {
    o.update();
    top_speed = std::max(top_speed, o.YV);
    if (rest_at == 0 && o.Y == 296.0f && std::fabs(o.YV) < 0.01f) rest_at = n;
  }
  EXPECT_NEAR(top_speed, 1.9f, 0.1f);
  EXPECT_GT(rest_at, 61 + 200);
  EXPECT_LT(rest_at, 61 + 400);
  EXPECT_NEAR(o.Y, 296.0f, 0.01f);
  EXPECT_FLOAT_EQ(o.X, 640.0f);
  EXPECT_EQ(o.STATE, LIVE);
  // Told to go, it fades by 0.01 and is gone seven updates after its grave.
  o.set_object_state(DEATH);
  // Below 0.05 after about 96 updates, then six in the grave.
  EXPECT_NEAR(run_out(o, 200), 96 + 6, 1);
}

TEST(EndingObject, TheDriftWaitsThenMovesLeftFadingOutPastTheLeftEdge) {
  object_ending o = make(ENDING_DRIFT, 10.0f, 100.0f);
  o.FF1 = 5;
  o.alpha = 0.5f;
  for (int n = 1; n <= 5; ++n) o.update();
  EXPECT_FLOAT_EQ(o.X, 10.0f);
  EXPECT_FLOAT_EQ(o.alpha, 1.0f);  // starting value
  o.update();
  EXPECT_FLOAT_EQ(o.X, 9.0f);
  for (int n = 0; n < 20; ++n) o.update();
  EXPECT_LT(o.X, 0.0f);
  EXPECT_LT(o.alpha, 1.0f);  // past x 0 it fades
  int updates = 0;
  while (o.STATE == LIVE && updates < 2000) {
    o.update();
    ++updates;
  }
  EXPECT_EQ(o.STATE, DEATH);
  EXPECT_LT(o.X, -512.0f);
  // Its grave at death count 7, then six more updates.
  EXPECT_EQ(run_out(o, 50), 6 + 6);
}

TEST(EndingObject, TheFadeRisesAfterItsDelayAndSinksAfterTheSecond) {
  object_ending o = make(ENDING_FADE, 300.0f, 200.0f);
  o.FF2 = 10;
  o.FF3 = 60;
  for (int n = 1; n <= 10; ++n) o.update();
  EXPECT_FLOAT_EQ(o.alpha, 0.0f);
  o.update();
  EXPECT_FLOAT_EQ(o.alpha, 0.02f);
  while (o.STATE == LIVE) o.update();
  EXPECT_EQ(o.STATE, DEATH);
  EXPECT_FLOAT_EQ(o.X, 300.0f);
  EXPECT_GT(run_out(o, 400), 190);
}

TEST(EndingObject, TheSlideStopsAtTheCentreWaitsAndLeavesToStayInDeath) {
  object_ending o = make(ENDING_SLIDE, 1400.0f, 500.0f);
  o.FF2 = 3;
  o.FF3 = 30;
  int stopped = 0;
  for (int n = 1; n <= 400 && o.STATE != DEATH; ++n) {
    o.update();
    if (stopped == 0 && o.MODE == 2) {
      stopped = n;
      EXPECT_FLOAT_EQ(o.X, 640.0f);
    }
  }
  EXPECT_GT(stopped, 0);
  EXPECT_EQ(o.STATE, DEATH);
  EXPECT_LT(o.X, -256.0f);
  const float x = o.X;
  for (int n = 0; n < 100; ++n) o.update();
  EXPECT_EQ(o.STATE, DEATH);
  EXPECT_FLOAT_EQ(o.X, x);
}

// The slide's edges, update by update: it stands still through its delay and first moves
// on the update after it (by the first step of its pull, 0.1); stopped at the centre, it
// waits its second delay and leaves on the update after that.
TEST(EndingObject, TheSlideFirstMovesOnTheUpdateAfterEachDelay) {
  for (int delay : {0, 1, 3, 60}) {
    SCOPED_TRACE(delay);
    object_ending o = make(ENDING_SLIDE, 700.0f, 500.0f);
    o.FF2 = delay;
    o.FF3 = delay + 2;
    for (int n = 1; n <= delay; ++n) {
      o.update();
      ASSERT_FLOAT_EQ(o.X, 700.0f) << "update " << n << " of the delay";
    }
    o.update();  // the first update of the slide
    EXPECT_EQ(o.MODE, 1);
    EXPECT_FLOAT_EQ(o.X, 699.9f);
    while (o.MODE == 1) o.update();
    ASSERT_EQ(o.MODE, 2);
    EXPECT_FLOAT_EQ(o.X, 640.0f);
    EXPECT_EQ(o.CNT, 1);  // the stopping update counts as the first of the wait
    for (int n = 2; n <= delay + 2; ++n) {
      o.update();
      ASSERT_FLOAT_EQ(o.X, 640.0f) << "update " << n << " of the wait";
    }
    o.update();
    EXPECT_EQ(o.MODE, 3);
    EXPECT_FLOAT_EQ(o.X, 639.9f);
  }
}

TEST(EndingObject, OtherMotionsDoNothing) {
  for (int spc : {0, 1, 3, 7}) {
    object_ending o = make(spc, 5.0f, 6.0f);
    for (int n = 0; n < 100; ++n) o.update();
    EXPECT_EQ(o.STATE, SET);
    EXPECT_FLOAT_EQ(o.X, 5.0f);
  }
}

class EndingObjectDraw : public menu_fixture {
 protected:
  EndingObjectDraw() { pictures_shown = true; }
};

TEST_F(EndingObjectDraw, DrawsItsCellWhileLiveOrDyingAndNeverWithoutARow) {
  sprite_sheet* sheet = loop().load_sheet_cells(cells::menu_end_sheet);
  struct draw_case {
    int state;
    int row;
    bool drawn;
  };
  const draw_case cases[] = {{LIVE, 0, true}, {DEATH, 0, true}, {SET, 0, false},
                             {GRAVE, 0, false}, {LIVE, -1, false}};
  for (const draw_case& c : cases) {
    pf::clear_draw_screen();
    object_ending o = make(ENDING_GLIDE, 640.0f, 360.0f);
    o.STATE = c.state;
    o.sheet = sheet;
    o.sheet_row = c.row;
    o.anim_frame = 1;
    pf::set_draw_bright(10, 10, 10);  // the picture resets the brightness to full
    o.draw();
    pf::set_draw_bright(255, 255, 255);
    const std::vector<uint32_t> px = pf::read_pixels(600, 340, 80, 40);
    int lit = 0;
    // The picture is opaque and never pure black; the cleared screen is.
    for (uint32_t p : px) lit += (p & 0xffffff) != 0 ? 1 : 0;
    EXPECT_EQ(lit == 80 * 40, c.drawn) << c.state << "/" << c.row;
    EXPECT_EQ(lit == 0, !c.drawn) << c.state << "/" << c.row;
  }
}

// A picture sets its own brightness (the roll dims its backdrop just before drawing them):
// whatever brightness the caller left set, it shows as its cell drawn on its own at full
// brightness.
TEST_F(EndingObjectDraw, ShowsItsCellAtFullBrightnessWhateverTheCallerLeftSet) {
  sprite_sheet* sheet = loop().load_sheet_cells(cells::menu_end_sheet);
  ASSERT_NE(sheet, nullptr);
  const int graph = sheet->cell(0, 1);
  // The whole cell (1024 x 192) about the object's place.
  const auto picture_pixels = [] { return pf::read_pixels(640 - 512, 360 - 96, 1024, 192); };
  const auto alone = [&](int r, int g, int b) {
    pf::clear_draw_screen();
    pf::set_draw_blend_mode(pf::Blend::alpha, 255);
    pf::set_draw_bright(r, g, b);
    pf::draw_rota_graph(640.0f, 360.0f, 1.0, 0.0, graph, true);
    pf::set_draw_bright(255, 255, 255);
    return picture_pixels();
  };
  const std::vector<uint32_t> full = alone(255, 255, 255);
  const struct {
    int r, g, b;
  } callers[] = {{10, 10, 10}, {128, 128, 128}, {255, 0, 0}, {0, 250, 200}};
  for (const auto& c : callers) {
    SCOPED_TRACE(testing::Message() << "the caller's brightness " << c.r << ", " << c.g << ", " << c.b);
    ASSERT_FALSE(alone(c.r, c.g, c.b) == full) << "the picture looks the same at this brightness";
    pf::clear_draw_screen();
    object_ending o = make(ENDING_GLIDE, 640.0f, 360.0f);
    o.STATE = LIVE;
    o.sheet = sheet;
    o.sheet_row = 0;
    o.anim_frame = 1;
    pf::set_draw_bright(c.r, c.g, c.b);
    o.draw();
    pf::set_draw_bright(255, 255, 255);
    const std::vector<uint32_t> px = picture_pixels();
    size_t differing = 0;
    for (size_t k = 0; k < px.size(); ++k) differing += px[k] != full[k] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << differing << " of " << px.size()
                             << " pixels differ from the cell drawn on its own at full brightness";
  }
}

}  // namespace
