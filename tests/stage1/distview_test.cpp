// The distant-view tile: rows that leapfrog as they scroll, fading in and out.
#include "play/background.h"
#include "../support/stage1_fixture.h"

namespace {

// Scales a depth to the screen for this test: a depth of 1000 gives 0, and deeper tiles give
// larger values. Both the wrap edge and the jump length below are multiplied by it.
float proj(float z) { return (z - 1000.0f) / (360.0f * view_focal); }

TEST_F(stage1_fixture, TilesWrapInTheDirectionOfTheScroll) {
  struct wrap_case {
    float yv;
    float jump_sign;  // -1: up, +1: down, 0: no jump
  };
  // With YV 16 the tile starts just inside the lower edge and one frame of scroll carries it past,
  // so it jumps up. With -16 it starts at the upper edge and jumps down. With 0 it stays inside
  // and only the scroll applies.
  const wrap_case cases[] = {{16.0f, -1.0f}, {-16.0f, 1.0f}, {0.0f, 0.0f}};
  for (const wrap_case& c : cases) {
    SCOPED_TRACE(c.yv);
    // TEST_F runs SetUp once, so each case restarts the fixture itself.
    SetUp();
    build_background_layer(*stage, 1024.0f, 1, 1024.0f, 640.0f, 1.0f, 0, 5);
    object_main* tile = find(TK_DISTVIEW);
    ASSERT_NE(tile, nullptr);
    frame();
    stage->YV = c.yv;
    const float g = proj(tile->Z);
    const float edge = (1024.0f * 0.5f + 360.0f) * g;
    // The tile starts one unit inside the edge it scrolls toward.
    tile->Y = c.yv > 0 ? edge - 1.0f : -edge + 1.0f;
    const float before = tile->Y;
    frame();
    // A wrap moves the tile by twice the tile height less 0.05, scaled by proj.
    const float jump = (1024.0f - 0.05f) * 2.0f * g;
    EXPECT_NEAR(tile->Y, before + c.yv + c.jump_sign * jump, 0.5f);
    TearDown();
  }
}

TEST_F(stage1_fixture, WaveLayersScrollSlowerAndAdvanceTheirPhases) {
  build_background_layer(*stage, 1024.0f, 1, 1024.0f, 640.0f, 1.0f, 0, 3);
  object_main* tile = find(TK_DISTVIEW);
  stage->YV = 10.0f;
  const float y = tile->Y;
  frame();
  // This layer type moves 0.9 of the stage scroll, so 10 gives 9.
  EXPECT_FLOAT_EQ(tile->Y, y + 9.0f);
  EXPECT_FLOAT_EQ(tile->draw_x[5], 0.02f);
  EXPECT_FLOAT_EQ(tile->draw_y[5], 0.03f);
}

TEST_F(stage1_fixture, PulsingLayerStartsFullAndFollowsTheCosine) {
  build_background_layer(*stage, 1024.0f, 1, 1024.0f, 640.0f, 1.0f, 0, 4);
  object_main* tile = find(TK_DISTVIEW);
  frame();
  EXPECT_NEAR(tile->alpha, 1.0f, 0.001f);
  frames(78);  // FT1 = 79 x 0.04, about pi
  EXPECT_NEAR(tile->alpha, (fcos(79.0f * 0.04f) + 1.0f) * 0.5f, 0.001f);
  EXPECT_LT(tile->alpha, 0.01f);
}

TEST_F(stage1_fixture, LayerFadesOutOnTheSignalAndOnTheClosingScene) {
  for (const bool by_signal : {true, false}) {
    SCOPED_TRACE(by_signal);
    SetUp();
    build_background_layer(*stage, 1024.0f, 2, 1024.0f, 640.0f, 1.0f, 0, 5);
    // A count of 2 yields four tiles.
    EXPECT_EQ(count(TK_DISTVIEW), 4);
    frames(5);
    object_main* tile = find(TK_DISTVIEW);
    EXPECT_FLOAT_EQ(tile->alpha, 1.0f);
    const float z = tile->Z;
    if (by_signal) {
      stage->scene_signal = 1;
    } else {
      stage->MODE = 99;
    }
    frame();
    EXPECT_EQ(tile->MODE, 99);
    frame();
    // After the fade starts, alpha falls 0.05 a frame and Z grows 0.001.
    EXPECT_FLOAT_EQ(tile->alpha, 0.95f);
    EXPECT_FLOAT_EQ(tile->Z, z + 0.001f);
    frames(20);
    EXPECT_EQ(tile->STATE, GRAVE);
    frames(7);
    EXPECT_EQ(count(TK_DISTVIEW), 0);
    TearDown();
  }
}

TEST_F(stage1_fixture, TileGoesWithItsScene) {
  build_background_layer(*stage, 1024.0f, 1, 1024.0f, 640.0f, 1.0f, 0, 5);
  object_main* tile = find(TK_DISTVIEW);
  frame();
  stage->STATE = DEATH;
  frame();
  EXPECT_EQ(tile->STATE, GRAVE);
}

}  // namespace
