/*
 * Tests the camera's depth projection, how it follows the player between its limits, and its
 * shake. The shake is checked for size, length, which of two requests wins and how its direction
 * comes from the random generator. Most cases run on a play fixture with a player made first, so
 * the camera has someone to follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/math.h"
#include "play_fixture.h"

namespace {

using camera = play_fixture;

TEST(Projection, DepthFactor) {
  // Each case gives a depth z, the expected distance d and the scale k; a depth at or just over
  // 1000 floors d at 0.0001 so k stays finite.
  struct { float z; float d; float k; } cases[] = {
      {screen_depth, screen_depth - 1000.0f, 1.0f},
      {1000.0f, 0.0001f, view_focal * 360.0f / 0.0001f},
      {1000.005f, 0.0001f, view_focal * 360.0f / 0.0001f},
      {2247.0766f, 1247.0766f, 0.5f},
  };
  for (auto c : cases) {
    const depth_factor p = depth_projection(c.z);
    EXPECT_FLOAT_EQ(p.d, c.d) << c.z;
    EXPECT_NEAR(p.k, c.k, 1e-5f * c.k) << c.z;
  }
}

TEST_F(camera, ProjectToScreenKeepsThePlaneAndFollowsTheCamera) {
  object_main* o = play.create_main(EFX, 0);
  float sx = 0;
  float sy = 0;
  play.cam().X = 50.0f;
  play.cam().Y = -20.0f;
  // At screen_depth the camera's share is zero and the point is returned unchanged.
  project_to_screen(*o, 100.0f, sx, sy, -50.0f, screen_depth);
  EXPECT_FLOAT_EQ(sx, 100.0f);
  EXPECT_FLOAT_EQ(sy, -50.0f);
  // At twice the distance: half size, the camera's share scaled with it.
  const float z = 2247.0766f;
  project_to_screen(*o, 100.0f, sx, sy, -50.0f, z);
  const float t = (screen_depth - z) / (view_focal * 360.0f);
  EXPECT_NEAR(sx, (100.0f - 50.0f * t) * 0.5f, 1e-3);
  EXPECT_NEAR(sy, (-50.0f + 20.0f * t) * 0.5f, 1e-3);
}

TEST_F(camera, FollowsThePlayerAndStopsAtTheEdge) {
  object_main* p = make_player();
  // The camera stops at ±128, so 400 and -400 both clamp, while 300 stays inside at 118.75.
  struct { float px; float want; } cases[] = {{300, 118.75f}, {400, 128}, {-400, -128}, {0, 0}};
  for (auto c : cases) {
    p->X = c.px;
    play.cam().update();
    EXPECT_FLOAT_EQ(play.cam().X, c.want) << c.px;
    EXPECT_EQ(play.cam().Y, 0.0f);
    EXPECT_EQ(play.cam().STATE, LIVE);
  }
}

TEST_F(camera, ShakeTenFramesAtFour) {
  make_player();
  play.cam().update();  // SET -> LIVE
  rnd::reset_draw_count();
  camera_shake(&play.cam(), 4.0f, 2.0f, 10);
  EXPECT_EQ(rnd::draw_count(), 1u);  // the request's own draw
  std::vector<float> lengths;
  for (int f = 0; f < 12; ++f) {
    play.cam().update();
    lengths.push_back(std::hypot(play.cam().ofs_x, play.cam().ofs_y));
  }
  // Nine frames shake at the full radius of 4, the tenth at 3.2, and from then on the offset is
  // zero.
  for (int f = 0; f < 9; ++f) EXPECT_NEAR(lengths[f], 4.0f, 1e-4) << f;
  EXPECT_NEAR(lengths[9], 3.2f, 1e-4);
  EXPECT_EQ(lengths[10], 0.0f);
  EXPECT_EQ(lengths[11], 0.0f);
  // One draw for the request plus one for each of the ten shaken frames.
  EXPECT_EQ(rnd::draw_count(), 11u);  // one draw per shaken frame
  EXPECT_EQ(play.cam().FT2, 2.0f);
}

TEST_F(camera, ShakeKeepsTheStrongerRequestAndCapsLongTimers) {
  make_player();
  play.cam().update();
  camera_shake(&play.cam(), 8.0f, 16.0f, 60);
  // The weaker, shorter request does not replace the running one.
  camera_shake(&play.cam(), 2.0f, 1.0f, 5);
  EXPECT_EQ(play.cam().FF1, 60);
  EXPECT_EQ(play.cam().FT1, 8.0f);
  play.cam().update();
  // One update leaves 29, not 59, so the 60-frame timer is cut short.
  EXPECT_EQ(play.cam().FF1, 29);
}

TEST_F(camera, ShakeDirectionComesFromTheGenerator) {
  make_player();
  play.cam().update();
  camera_shake(&play.cam(), 4.0f, 0.0f, 5);
  rnd::srand(1234);
  play.cam().update();
  rnd::srand(1234);
  // Re-seeding replays the draw update made: 0 to 1023 is mapped onto a full turn and the offset
  // is that angle at radius 4.
  const int r = rnd::rand() % 1024;
  const float a = static_cast<float>(2 * r) * pi_f / 1024.0f;
  EXPECT_EQ(play.cam().ofs_x, fcos(a) * 4.0f);
  EXPECT_EQ(play.cam().ofs_y, fsin(a) * 4.0f);
}

}  // namespace
