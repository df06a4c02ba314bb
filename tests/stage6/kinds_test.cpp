// Stage-6 kinds in a small play: the floor and hatch turrets' timing, fans and hit windows,
// the shutter's slide, shove and swallowed shots, the walker's legs and backward fans, and
// the flying carrier's members, rings and free fall.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "../support/stage1_fixture.h"
#include "enemies/stage6/stage6_enemies.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"
#include "objects/player.h"
#include "objects/weapon.h"

namespace {

// Each helper here scans a whole pool. clear_enemies empties the enemy, effect and enemy-bullet
// pools so every case starts bare. bullet_speeds collects the SPEED of each non-empty enemy
// bullet.
class stage6_kinds : public stage1_fixture {
 protected:
  void clear_enemies() {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
    for (object_main& b : play.bullet_enemy_pool) b.STATE = EMPTY;
  }
  std::vector<float> bullet_speeds() {
    std::vector<float> v;
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY) v.push_back(b.SPEED);
    return v;
  }
};

// ---- floor turret ----

TEST_F(stage6_kinds, FloorTurretFansFollowRankAndHardMode) {
  struct turret_case {
    int R, H, hp, interval, ways, depth;
  };
  // interval 300 - (R/20) 30; (R/30 x 2 + 2H + 3) ways of (R/30 + 2); HP 200 + 5R
  const turret_case cases[] = {
      {0, 0, 200, 300, 3, 2}, {40, 0, 400, 240, 5, 3}, {100, 1, 700, 150, 11, 5}};
  // Tracing the middle case, R 40 and H 0: the interval is 300 − 2 × 30 = 240. There are 40/30 × 2
  // + 3 = 5 ways at a depth of 40/30 + 2 = 3, and HP is 200 + 5 × 40 = 400. The hard case, R 100
  // and H 1, gives 150, 11, 5 and 700.
  for (const turret_case& c : cases) {
    clear_enemies();
    set_env(c.R, c.H);
    EXPECT_EQ(floor_turret_interval(c.R), c.interval);
    EXPECT_EQ(floor_turret_ways(c.R, c.H), c.ways);
    object_main* t = place(TK_ST_06_FLOOR_TURRET_S, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(t->hp, c.hp);
    EXPECT_EQ(t->name, "TK_ST_06_FLOOR_TURRET_S");
    EXPECT_EQ(t->hit_flags, 2);
    EXPECT_EQ(t->MODE, 1);
    std::vector<int> sizes;
    // Running interval + 60 frames leaves room for exactly two volleys. The first volley's size is
    // ways × depth, for example 5 × 3 = 15 at R 40.
    const std::vector<int> at = volley_frames(c.interval + 60, &sizes);
    ASSERT_EQ(at.size(), 2u) << c.R << "/" << c.H;
    EXPECT_EQ(at[0], 59);  // counter 1 on the first frame, the volley at counter 60
    EXPECT_EQ(at[1] - at[0], c.interval);
    EXPECT_EQ(sizes[0], c.ways * c.depth);
  }
}

TEST_F(stage6_kinds, FloorTurretHoldsFireAboveTheScreenAndLeavesBelowIt) {
  // At y −1000 the turret is above the screen. It stays in mode 0 and fires nothing for 200
  // frames; moved to y 600, below the screen, it turns GRAVE in one frame.
  object_main* t = place(TK_ST_06_FLOOR_TURRET_S, 0.0f, -1000.0f);
  frames(200);
  EXPECT_EQ(t->MODE, 0);
  EXPECT_EQ(bullets(), 0);
  t->Y = 600.0f;
  frame();
  EXPECT_EQ(t->STATE, GRAVE);
}

// ---- hatch turret ----

TEST_F(stage6_kinds, HatchTurretOpensFiresOnceAndClosesAndIsHittableOnlyWhileOpen) {
  struct hatch_case {
    int param;
    int first;  // frame of the first burst
  };
  // First wait 95 - 4 (p mod 16), opening 40 frames, the burst 28 frames into the open
  // phase (its first frame counting).
  const hatch_case cases[] = {{0x00, 161}, {0x0f, 101}, {0x14, 145}};
  // Each step of p mod 16 brings the first burst 4 frames sooner. 0x14 gives 4, so the burst comes
  // at 161 − 16 = 145. 0x0f gives 15, so it comes at 161 − 60 = 101.
  for (const hatch_case& c : cases) {
    clear_enemies();
    set_env(0, 0);
    EXPECT_EQ(hatch_first_wait_start(c.param), (c.param % 16) * 4 - 64);
    object_main* t = place(TK_ST_06_FLOOR_TURRET_H, 0.0f, 0.0f, c.param);
    int hittable_closed = 0;
    int hittable_open = 0;
    std::vector<int> at;
    std::vector<int> sizes;
    // 600 frames hold at least three bursts at about 140 frames apart.
    for (int f = 1; f <= 600; ++f) {
      const int before = bullets();
      frame();
      if (bullets() > before) {
        at.push_back(f);
        sizes.push_back(bullets() - before);
      }
      // Frames showing cell 1 are counted in neither tally, because the hit mask lags the cell by
      // one frame.
      if (t->hit_flags != 0 && t->anim_frame == 0) hittable_closed += 1;
      if (t->hit_flags != 0 && t->anim_frame >= 2) hittable_open += 1;
    }
    ASSERT_GE(at.size(), 3u) << c.param;
    EXPECT_EQ(at[0], c.first) << c.param;
    // The hatch is shut (cell 0) whenever it cannot be hit; the mask follows the cell a
    // frame late. One burst per cycle: closed 31, opening 40, open 31, closing 40 (transitions share
    // their frame with the next phase's first).
    EXPECT_EQ(at[1] - at[0], at[2] - at[1]);
    EXPECT_GE(at[1] - at[0], 138);
    EXPECT_LE(at[1] - at[0], 142);
    EXPECT_EQ(sizes[0], 2);  // R / 30 + 2
    EXPECT_EQ(hittable_closed, 0);
    EXPECT_GT(hittable_open, 0);
  }
}

TEST_F(stage6_kinds, HatchTurretBurstIsHeldOffScreen) {
  // x 900 is off screen. Param 0x0f would burst at frame 101, well within these 300 frames, yet
  // the turret stays LIVE and fires nothing.
  object_main* t = place(TK_ST_06_FLOOR_TURRET_H, 900.0f, 0.0f, 0x0f);
  frames(300);
  EXPECT_EQ(t->STATE, LIVE);
  EXPECT_EQ(bullets(), 0);
}

// ---- shutter ----

TEST_F(stage6_kinds, ShutterSlidesAwayFromTheCentreLine) {
  struct slide_case {
    float x, start, target;
  };
  // The start is x moved 64 away from the centre and clamped to ±256: 100 gives 164, 300 gives
  // 256, and 0 stays 0. The target takes x's side, and 0 goes to −256.
  const slide_case cases[] = {
      {0.0f, 0.0f, -256.0f}, {100.0f, 164.0f, 256.0f}, {-100.0f, -164.0f, -256.0f},
      {300.0f, 256.0f, 256.0f}, {-400.0f, -256.0f, -256.0f}};
  for (const slide_case& c : cases) {
    clear_enemies();
    object_main* s = place(TK_ST_06_SHUTTER_01, c.x, 200.0f);
    frame();
    // After its first frame the slab sits at y −1000 whatever y it was placed at.
    EXPECT_FLOAT_EQ(s->FT1, c.target) << c.x;
    EXPECT_FLOAT_EQ(s->X, c.start) << c.x;
    EXPECT_FLOAT_EQ(s->Y, -1000.0f);
    EXPECT_EQ(s->hp, 100000);
    EXPECT_EQ(s->hit_flags, 4);
    EXPECT_EQ(count(TK_ST_06_SHUTTER_01), 12);  // the slab and eleven slices
  }
}

TEST_F(stage6_kinds, ShutterSlabStartsSlidingAtItsEntryLineAndSlicesStackInDepth) {
  object_main* s = place(TK_ST_06_SHUTTER_01, 64.0f, 0.0f);
  frames(2);
  // Moving the slab to y −300 brings it to its entry line. From the next frame X grows by 3 a
  // frame, up to 256.
  s->Y = -300.0f;
  frame();
  EXPECT_EQ(s->MODE, 1);
  const float x0 = s->X;
  frame();
  EXPECT_FLOAT_EQ(s->X, std::min(x0 + 3.0f, 256.0f));
  std::vector<float> depths;
  // The list gathers the eleven slices and leaves out the slab itself.
  for (object_main& o : play.enemy_pool)
    if (o.STATE == LIVE && o.SPC == TK_ST_06_SHUTTER_01 && &o != s) depths.push_back(o.Z);
  ASSERT_EQ(depths.size(), 11u);
  std::sort(depths.begin(), depths.end());
  // Slice k at ground x (1 - k / 8) behind the play plane: 640 back to -160.
  EXPECT_NEAR(depths.back() - screen_depth, 640.0f, 0.01f);
  EXPECT_NEAR(depths.front() - screen_depth, -160.0f, 0.01f);
}

TEST_F(stage6_kinds, ShutterPushesOffItsSidesEndsAndCorners) {
  struct push_case {
    float fx, fy, px, py;
  };
  // The slab at (0, 0), 512 x 128.
  const push_case cases[] = {
      {100.0f, 70.0f, 0.0f, 10.0f},   {100.0f, -70.0f, 0.0f, -10.0f},
      {270.0f, 10.0f, 10.0f, 0.0f},   {-270.0f, 10.0f, -10.0f, 0.0f},
      {270.0f, 70.0f, 10.0f, 10.0f},  {-270.0f, -70.0f, -10.0f, -10.0f}};
  // The slab's half-sizes are 256 by 64. A point beyond a long side is pushed 10 in y, a point
  // beyond an end 10 in x, and a point beyond both 10 in each.
  for (const push_case& c : cases) {
    float px = 0.0f;
    float py = 0.0f;
    // The outputs start at zero, so they hold the push alone.
    shutter_push(0.0f, 0.0f, c.fx, c.fy, px, py);
    EXPECT_FLOAT_EQ(px, c.px) << c.fx << "," << c.fy;
    EXPECT_FLOAT_EQ(py, c.py) << c.fx << "," << c.fy;
  }
}

TEST_F(stage6_kinds, ShutterSwallowsShotsAndCutsLasers) {
  object_main* s = place(TK_ST_06_SHUTTER_01, 0.0f, 0.0f);
  frame();
  // The slab is brought onto the play line so the shot at (30, 10) and the laser at (−30, 10) lie
  // inside it.
  s->Y = 0.0f;
  object_main* shot = play.create_main(BULLETFRIEND, FB_MG_01);
  shot->STATE = LIVE;
  shot->hit_flags = 1;
  shot->power = 50;
  shot->X = 30.0f;
  shot->Y = 10.0f;
  shot->Z = screen_depth;
  shot->hit_r = 8.0f;
  object_main* laser = play.create_main(BULLETFRIEND, FB_LASER);
  laser->STATE = LIVE;
  laser->hit_flags = 1;
  laser->power = 10;
  laser->X = -30.0f;
  laser->Y = 10.0f;
  laser->Z = screen_depth;
  laser->hit_r = 8.0f;
  laser->FT1 = 500.0f;
  laser->SPEED = 40.0f;
  frame();
  EXPECT_EQ(shot->STATE, DEATH);
  EXPECT_EQ(laser->STATE, LIVE);
  EXPECT_FLOAT_EQ(laser->FT1, 500.0f - 44.0f);
  // The slab loses 60 hp, the sum of the shot's 50 power and the laser's 10.
  EXPECT_EQ(s->hp, 100000 - 60);
}

TEST_F(stage6_kinds, ShutterCatchesThePlayerAndAllies) {
  object_main* s = place(TK_ST_06_SHUTTER_01, 0.0f, 0.0f);
  frame();
  s->Y = 0.0f;
  player->hit_flags = 1;
  player->hp = 5;
  player->hit_r = 16.0f;
  player->X = 0.0f;
  // With radius 16 at y 5, the player is well inside the slab's 64 half-height.
  player->Y = 5.0f;  // deep inside: a push of 10 does not free it
  player->aux4 = work_value(0.0f);
  player->aux5 = work_value(0.0f);
  frame();
  EXPECT_LT(player->hp, 5);
  EXPECT_FLOAT_EQ(player->aux5.as_float(), 10.0f);  // off the long side
  EXPECT_GE(efx(EFX_SPARK), 32);
}

TEST_F(stage6_kinds, VariantShutterEndsTheShutterSectionWhenDestroyed) {
  // The plain shutter's death must leave FF3 at 1. Only the variant, placed with param 1 and
  // marked by FF1, clears FF3 and sets FF6.
  stage->FF3 = 1;
  stage->FF6 = 0;
  object_main* plain = place(TK_ST_06_SHUTTER_01, 0.0f, 0.0f);
  frame();
  plain->set_object_state(DEATH);
  frame();
  EXPECT_EQ(stage->FF3, 1);
  clear_enemies();
  object_main* s = place(TK_ST_06_SHUTTER_01, 0.0f, 0.0f, 1);
  frame();
  EXPECT_EQ(s->FF1, 1);
  s->set_object_state(DEATH);
  frame();
  EXPECT_EQ(stage->FF3, 0);
  EXPECT_EQ(stage->FF6, 1);
  // 96 shells means 8 for each of the 12 parts.
  EXPECT_EQ(efx(EFX_EXP_SHELL), 8 * 12);  // eight shells from the slab and each slice
  frames(30);
  // Within 30 frames of the variant's death the slab and every slice are gone.
  EXPECT_EQ(count(TK_ST_06_SHUTTER_01), 0);
}

// ---- walker ----

TEST_F(stage6_kinds, WalkerStandsOnEightLegsThatStepInDiagonalPairs) {
  // The walker starts with hit flags 6; after its entry they become 2, as the fan test checks.
  object_main* w = place(TK_ST_06_153, 0.0f, 0.0f);
  frame();
  EXPECT_EQ(w->hp, 2000);
  EXPECT_EQ(w->hit_flags, 6);
  EXPECT_FLOAT_EQ(w->ofs_x, 0.0f);  // its start x
  EXPECT_NEAR(w->Y, -500.0f, 40.0f);  // set 500 up, then its first step
  EXPECT_NEAR(w->hit_r, 75.0f * w->SCALE, 1e-3f);
  frame();
  // The legs exist from the second frame: 8 of kind 155 and 16 of kind 154.
  EXPECT_EQ(count(TK_ST_06_155), 8);
  EXPECT_EQ(count(TK_ST_06_154), 16);
  // Legs 0 and 2 step with group 1 on side 0, and legs 1 and 3 step with group 1 on side 1. Each
  // group is therefore a diagonal pair.
  const int groups[4][2] = {{1, 0}, {0, 1}, {1, 0}, {0, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(walker_step_group(i, j), groups[i][j]);
  // At any frame only the legs of one group move.
  for (int f = 0; f < 72; ++f) {
    frame();
    std::set<int> moving;
    for (const object_main& o : play.enemy_pool)
      if (o.STATE == LIVE && o.SPC == TK_ST_06_155 && o.MODE == 1) moving.insert(o.FF2);
    EXPECT_LE(moving.size(), 1u) << f;
  }
}

TEST_F(stage6_kinds, WalkerLobsItsFanBackwardsAfterItsEntry) {
  struct fan_case {
    int R, H, ways, depth, interval;
  };
  // The interval halves in hard mode, from 240 to 120. The top case fires 13 ways × 4 deep = 52
  // bullets.
  const fan_case cases[] = {{0, 0, 5, 1, 240}, {40, 0, 7, 2, 240}, {100, 1, 13, 4, 120}};
  for (const fan_case& c : cases) {
    clear_enemies();
    set_env(c.R, c.H);
    EXPECT_EQ(walker_fan_ways(c.R, c.H), c.ways);
    EXPECT_EQ(walker_fan_depth(c.R), c.depth);
    EXPECT_EQ(stage6_fire_interval(c.H), c.interval);
    object_main* w = place(TK_ST_06_153, 0.0f, 0.0f);
    std::vector<int> sizes;
    const std::vector<int> at = volley_frames(121 + 59 + c.interval, &sizes);
    ASSERT_EQ(at.size(), 2u) << c.R;
    // The first volley comes 59 frames after the walker's 121-frame entry.
    EXPECT_EQ(at[0], 121 + 59);
    EXPECT_EQ(at[1] - at[0], c.interval);
    EXPECT_EQ(sizes[0], c.ways * c.depth);
    EXPECT_EQ(w->hit_flags, 2);
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY) {
        EXPECT_EQ(b.SPC, EB_097);
      }
  }
}

TEST_F(stage6_kinds, WalkerDeathTakesItsLegsAlong) {
  object_main* w = place(TK_ST_06_153, 0.0f, 0.0f);
  frames(3);
  w->set_object_state(DEATH);
  // 400 frames after the walker dies, the body and both kinds of leg are all gone.
  frames(400);
  EXPECT_EQ(count(TK_ST_06_153), 0);
  EXPECT_EQ(count(TK_ST_06_155), 0);
  EXPECT_EQ(count(TK_ST_06_154), 0);
}

// ---- carrier ----

TEST_F(stage6_kinds, CarrierHangsItsPodGunPodWingsLegsAndFins) {
  // The carrier is placed at (200, 300), yet ofs_x stays 0.
  object_main* c = place(TK_ST_06_156, 200.0f, 300.0f);
  frames(3);
  EXPECT_FLOAT_EQ(c->ofs_x, 0.0f);  // no placement offset here: it hovers about the centre
  EXPECT_EQ(c->hp, 1500);
  EXPECT_EQ(count(TK_ST_06_157), 1);
  EXPECT_EQ(count(TK_ST_06_158), 1);
  EXPECT_EQ(count(TK_ST_06_159), 4);
  EXPECT_EQ(count(TK_ST_06_160), 2);
  EXPECT_EQ(count(TK_ST_06_161), 6);
  object_main* pod = find(TK_ST_06_157);
  object_main* gun = find(TK_ST_06_158);
  // 200 frames let the pod and the gun pod settle under the body before their offsets are
  // measured.
  frames(200);
  // The pod hangs about 84 below the body, the gun pod 189 below the pod.
  EXPECT_NEAR(pod->Y - c->Y, 84.0f, 17.0f);
  EXPECT_NEAR(gun->Y - pod->Y, 189.0f, 5.0f);
  EXPECT_EQ(c->MODE, 1);
}

TEST_F(stage6_kinds, CarrierGunPodRingsFollowRankAndHardMode) {
  struct ring_case {
    int R, H, dirs, depth;
    float slow, fast;
  };
  // The rings hold dirs × depth bullets: 6 × 2 = 12 at rank 0, and 20 × 7 = 140 at R 100 in hard
  // mode. Speeds span 6 to 8 in the first case and 20 to 32 in the second.
  const ring_case cases[] = {{0, 0, 6, 2, 6.0f, 8.0f}, {100, 1, 20, 7, 20.0f, 32.0f}};
  for (const ring_case& rc : cases) {
    clear_enemies();
    set_env(rc.R, rc.H);
    EXPECT_EQ(carrier_ring_directions(rc.R, rc.H), rc.dirs);
    EXPECT_EQ(carrier_ring_depth(rc.R), rc.depth);
    place(TK_ST_06_156, 0.0f, 0.0f);
    std::vector<int> sizes;
    // The run lasts long enough for exactly two rings after the gun pod starts, which is at most
    // 62 frames past the hover.
    const std::vector<int> at = volley_frames(121 + 62 + stage6_fire_interval(rc.H), &sizes);
    ASSERT_EQ(at.size(), 2u) << rc.R;
    // The body reaches its hover at frame 121; the gun pod sees that two frames later.
    EXPECT_GE(at[0], 121 + 59);
    EXPECT_LE(at[0], 121 + 62);
    EXPECT_EQ(at[1] - at[0], stage6_fire_interval(rc.H));
    EXPECT_EQ(sizes[0], rc.dirs * rc.depth);
    const std::vector<float> speeds = bullet_speeds();
    EXPECT_FLOAT_EQ(*std::min_element(speeds.begin(), speeds.end()), rc.slow);
    EXPECT_FLOAT_EQ(*std::max_element(speeds.begin(), speeds.end()), rc.fast);
  }
}

TEST_F(stage6_kinds, CarrierDeathLetsPodAndGunPodFallFreeAndBeShot) {
  // At frame 150 the carrier is alive and its pod cannot be hit (hit flags 0).
  object_main* c = place(TK_ST_06_156, 0.0f, 0.0f);
  frames(150);
  object_main* pod = find(TK_ST_06_157);
  object_main* gun = find(TK_ST_06_158);
  ASSERT_NE(pod, nullptr);
  EXPECT_EQ(pod->hit_flags, 0);
  c->set_object_state(DEATH);
  frame();
  // After the carrier dies, the pod is in mode 98 and can be hit. It is worth 5000 and drifts at
  // no more than 1 a frame on each axis.
  EXPECT_EQ(pod->MODE, 98);
  EXPECT_EQ(pod->hit_flags, 2);
  EXPECT_EQ(gun->hit_flags, 2);
  EXPECT_EQ(pod->score_value, 5000);
  EXPECT_LE(std::fabs(pod->XV), 1.0f);
  EXPECT_LE(std::fabs(pod->YV), 1.0f);
  // The pod is still LIVE 60 frames after the carrier's death and is dying by the 62nd.
  frames(59);
  EXPECT_EQ(pod->STATE, LIVE);
  frames(2);
  EXPECT_EQ(pod->STATE, DEATH);
  frames(400);
  for (int k : {TK_ST_06_156, TK_ST_06_157, TK_ST_06_158, TK_ST_06_159, TK_ST_06_160, TK_ST_06_161})
    EXPECT_EQ(count(k), 0) << k;
}

TEST_F(stage6_kinds, CarrierLeavesDownwardAfterItsHoverAndTakesItsMembers) {
  object_main* c = place(TK_ST_06_156, 0.0f, 0.0f);
  // 121 frames of entry plus 601 of hover put the carrier in mode 99. After 600 more frames the
  // body and every member are gone.
  frames(121 + 601);
  EXPECT_EQ(c->MODE, 99);
  frames(600);
  for (int k : {TK_ST_06_156, TK_ST_06_157, TK_ST_06_158, TK_ST_06_159, TK_ST_06_160, TK_ST_06_161})
    EXPECT_EQ(count(k), 0) << k;
}

}  // namespace
