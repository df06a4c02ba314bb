// The last boss's body: its set-up and parts, its six phases as a timeline, the nose guns'
// fans by rank, the hunt's missiles, streams and rings, and what ends the nose-gun phase.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "lastboss_fixture.h"
#include "core/steering.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_parts.h"

namespace {

using LastBoss = lastboss_fixture;

TEST_F(LastBoss, SetsItselfUpBelowTheScreenShieldedWithItsWholeTreeOfParts) {
  struct row {
    int R, H, L, hp;
  };
  // 20000 + 50 R + the loop bonus of 8000 (none at loop 0).
  const row rows[] = {{0, 0, 0, 20000}, {100, 0, 0, 25000}, {40, 1, 0, 22000}, {0, 0, 1, 36300}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 100 + c.H * 10 + c.L);
    SetUp();
    set_env(c.R, c.H, c.L);
    object_main* body = make_body();
    frame();
    EXPECT_EQ(body->STATE, LIVE);
    EXPECT_EQ(body->hp_max, c.hp);
    EXPECT_EQ(body->hp, c.hp);
    EXPECT_EQ(body->hit_flags, 6);
    EXPECT_EQ(body->score_value, 100000);
    EXPECT_EQ(body->gauge_value, 10);
    EXPECT_EQ(body->drops[2], 16);
    EXPECT_EQ(body->drops[8], 2);
    EXPECT_FLOAT_EQ(body->hit_r, 50.0f);
    EXPECT_EQ(body->sheet, &stage_sheets[3]);
    EXPECT_EQ(body->sheet_row, 0);
    EXPECT_EQ(hud_count(9), 1);  // the boss gauge
    ASSERT_EQ(body->plist2.size(), 1u);
    EXPECT_EQ(body->plist2[0].main(), body);
    // The armoured parts' hit points grow with MHN Hard and the loop.
    ASSERT_EQ(body->plist1.size(), 3u);
    const int spc[] = {TK_ST_06_TAP_HOVER, TK_ST_06_TAP_WING, TK_ST_06_TAP_TAIL};
    const int hp[] = {12000, 12000, 17000};
    const int bonus[] = {enemy_hp_bonus(*body, 12000), enemy_hp_bonus(*body, 12500),
                         enemy_hp_bonus(*body, 17500)};
    for (size_t k = 0; k < 3; ++k) {
      object_main* p = part(body, k);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->SPC, spc[k]);
      EXPECT_EQ(p->hp_max, hp[k] + 4000 * c.H + bonus[k]);
      EXPECT_EQ(p->plist2[0].main(), body);
      EXPECT_EQ(p->hit_flags, 6);
    }
    TearDown();
  }
}

TEST_F(LastBoss, MakesItsPartsInTheOrderOfAReplay) {
  make_body();
  frame();
  // The body makes its three, then each makes its own on its first frame, in pool order.
  const int expected[] = {TK_ST_06_TAP,           TK_ST_06_TAP_HOVER, TK_ST_06_TAP_WING,
                          TK_ST_06_TAP_TAIL,      TK_ST_06_TAP_ROTER, TK_ST_06_TAP_BOOSTER_S,
                          TK_ST_06_TAP_GUN,       TK_ST_06_TAP_BOOSTER_L};
  std::vector<int> made;
  for (const object_main& o : play.enemy_pool)
    if (o.STATE != EMPTY && o.SPC >= TK_ST_06_TAP) made.push_back(o.SPC);
  EXPECT_EQ(made, std::vector<int>(std::begin(expected), std::end(expected)));
  for (const object_main& o : play.enemy_pool) {
    if (o.STATE != EMPTY && o.SPC > TK_ST_06_TAP) {
      EXPECT_FLOAT_EQ(o.main_f1, 0.0f) << o.SPC;
    }
  }
  // Every part carries a small gauge; the boosters light their flames.
  EXPECT_EQ(hud_count(10), 7);
  EXPECT_EQ(efx_count(EFX_BOOSTER_02), 2);
}

TEST_F(LastBoss, RunsItsPhasesOnTheirTimeline) {
  object_main* body = make_body();
  player->X = 0.0f;
  player->Y = 250.0f;
  struct phase {
    int mode;
    int frames;  // frames it ends in this MODE (0: steered, checked separately)
    int hit_flags;
  };
  const phase timeline[] = {{0, 600, 6}, {1, 0, 6}, {2, 960, 1}, {3, 120, 1}, {4, 1800, 1}};
  int mode = 0;
  int in_mode = 0;
  std::vector<int> frames_in(6, 0);
  for (int f = 0; f < 6000 && body->MODE != 5; ++f) {
    frame();
    clear_bullets();
    clear_efx();
    if (body->MODE != mode) {
      frames_in[static_cast<size_t>(mode)] = in_mode;
      mode = body->MODE;
      in_mode = 0;
      if (mode == 2) {
        EXPECT_LT(body->Y, -300.0f);
        EXPECT_FLOAT_EQ(body->Z, screen_depth + 16.0f);
      }
    }
    in_mode += 1;
    EXPECT_EQ(body->hit_flags, timeline[static_cast<size_t>(std::min(mode, 4))].hit_flags)
        << "mode " << mode;
    if (::testing::Test::HasFailure()) break;
  }
  ASSERT_EQ(body->MODE, 5);
  for (const phase& p : timeline) {
    if (p.frames > 0) {
      EXPECT_EQ(frames_in[static_cast<size_t>(p.mode)], p.frames) << p.mode;
    }
  }
  EXPECT_GT(frames_in[1], 180);
  EXPECT_LT(frames_in[1], 1200);
  // Its parts survived: the hunt starts by time-out (-180, one frame counted).
  EXPECT_EQ(body->fire_counter, -179);
  EXPECT_EQ(body->FF1, -599);
  EXPECT_FLOAT_EQ(body->FT2, 0.0f);
}

TEST_F(LastBoss, TheArmouredPartsOpenWhenItHoversAndBreakOffWhenItHunts) {
  object_main* body = make_body();
  frame();
  object_main* hover = part(body, 0);
  object_main* tail = part(body, 2);
  ASSERT_GT(run_until_mode(body, 2, 2000), 0);
  EXPECT_EQ(hover->MODE, 1);
  EXPECT_EQ(hover->hit_flags, 1);
  EXPECT_EQ(tail->fire_counter, -119);
  ASSERT_GT(run_until_mode(body, 3, 2000), 0);
  // The boosters leave in the frame after the body starts shedding them.
  frame();
  object_main* booster = part(part(body, 1), 0);
  ASSERT_NE(booster, nullptr);
  EXPECT_EQ(booster->MODE, 99);
  EXPECT_EQ(booster->hit_flags, 2);
  EXPECT_EQ(tail->fire_counter, -119);  // held while the boosters go
  // Both armoured side parts lost: the next MODE 4 frame starts the hunt.
  kill(hover);
  kill(part(body, 1));
  ASSERT_GT(run_until_mode(body, 5, 200), 0);
  EXPECT_EQ(body->fire_counter, -299);
  EXPECT_EQ(body->FF1, -599);
  // The tail broke off in the same frame, after the body, and fell one step.
  EXPECT_EQ(tail->MODE, 99);
  EXPECT_EQ(tail->CNT, 1);
  const float dir = angle_to(body->X, body->Y, tail->X, tail->Y);
  EXPECT_NEAR(tail->SPEED, 2.0f * 0.99f, 1e-4f);
  EXPECT_NEAR(angle_diff(dir, tail->ANGLE), 0.0f, 0.2f);
  // It falls for 90 frames and then explodes.
  for (int f = 0; f < 89; ++f) frame();
  EXPECT_EQ(tail->STATE, LIVE);
  frame();
  EXPECT_EQ(tail->STATE, DEATH);
}

TEST_F(LastBoss, WhatEndsTheNoseGunPhase) {
  struct row {
    bool hover, wing;
    int mode4_frames;  // frames it ends in MODE 4
    int counter;       // fire counter after the first hunting frame
  };
  const row rows[] = {
      {true, true, 0, -299}, {true, false, 1800, -179}, {false, true, 1800, -179},
      {false, false, 1800, -179}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.hover * 10 + c.wing);
    SetUp();
    object_main* body = make_body();
    frame();
    ASSERT_GT(run_until_mode(body, 3, 3000), 0);
    if (c.hover) kill(part(body, 0));
    if (c.wing) kill(part(body, 1));
    int in_mode4 = 0;
    for (int f = 0; f < 3000 && body->MODE != 5; ++f) {
      frame();
      clear_bullets();
      clear_efx();
      in_mode4 += body->MODE == 4 ? 1 : 0;
    }
    ASSERT_EQ(body->MODE, 5);
    EXPECT_EQ(in_mode4, c.mode4_frames);
    EXPECT_EQ(body->fire_counter, c.counter);
    TearDown();
  }
}

TEST_F(LastBoss, APartThePoolCouldNotGiveCountsAsLost) {
  object_main* body = make_body();
  fill(play.enemy_pool, ENEMY);  // no room for any part
  frame();
  ASSERT_EQ(body->plist1.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(part(body, k), nullptr);
  EXPECT_EQ(body->FF2, 3);
  body->MODE = 3;
  body->CNT = 120;
  frame();
  EXPECT_EQ(body->MODE, 5);  // MODE 4 ended on its first frame
  EXPECT_EQ(body->fire_counter, -299);
}

// The body in MODE `mode` with its counter one short of `counter`, facing straight down.
void arm(object_main* body, int mode, int counter) {
  body->MODE = mode;
  body->CNT = 10;
  body->fire_counter = counter - 1;
  body->FF1 = -10000;
  body->ANGLE = 0.5f * pi_f;
  body->X = 0.0f;
  body->Y = -256.0f;
}

TEST_F(LastBoss, NoseGunFansFollowTheRank) {
  struct row {
    int mode, R, H, counter, per_side;
    float step, speed;
  };
  const float pi = pi_f;
  const row rows[] = {
      {0, 0, 0, 64, 3, 0.1f * pi, 16.0f},
      {0, 50, 1, 116, 3, 0.1f * pi, 20.0f},
      {4, 0, 0, 64, 3, 0.5f * pi / 3.0f, 16.0f},
      {4, 100, 0, 64, 9, 0.5f * pi / 9.0f + 0.2f, 16.0f},
      {5, 0, 0, 64, 3, 0.3f * pi / 3.0f, 16.0f},
      {5, 100, 1, 116, 9, 0.3f * pi / 9.0f, 22.5f},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.mode * 1000 + c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = make_body();
    frame();
    clear_bullets();
    arm(body, c.mode, c.counter);
    const float facing = body->ANGLE;
    frame();
    std::vector<object_main*> v;
    for (object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY && b.SPC == EB_NORMAL) v.push_back(&b);
    ASSERT_EQ(v.size(), static_cast<size_t>(2 * c.per_side));
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i]->tail2, 5 * c.R + 120);
      EXPECT_FLOAT_EQ(v[i]->FT9, 512.0f);
      EXPECT_FLOAT_EQ(v[i]->SPEED, c.speed);
    }
    // Centred on the facing, step apart; side 0's muzzle is on the right when facing up.
    const int n = c.per_side;
    EXPECT_NEAR(angle_diff(v[0]->ANGLE, v[1]->ANGLE), c.step, 1e-4f);
    EXPECT_NEAR(angle_diff(body->ANGLE, v[static_cast<size_t>(n / 2)]->ANGLE), 0.0f, 1e-4f);
    EXPECT_NEAR(angle_diff(facing, body->ANGLE), 0.0f, 0.11f);
    // The two sides' muzzles, 64 apart across the nose.
    EXPECT_NEAR(std::hypot(v[0]->X - v[static_cast<size_t>(n)]->X, v[0]->Y - v[static_cast<size_t>(n)]->Y),
                64.0f, 0.01f);
    TearDown();
  }
}

TEST_F(LastBoss, TheHuntAddsMissilesThenSpiralStreamsThenHomingRings) {
  struct row {
    int R;
  };
  for (const row c : {row{0}, row{100}}) {
    SCOPED_TRACE(c.R);
    SetUp();
    set_env(c.R, 0);
    object_main* body = make_body();
    frame();
    arm(body, 5, 2);
    body->FF1 = 65;  // the missiles' counter: 66 is a missile frame
    frame();
    std::vector<object_main*> m;
    for (object_main& o : play.enemy_pool)
      if (o.STATE != EMPTY && o.SPC == TK_ST_05_151) m.push_back(&o);
    ASSERT_EQ(m.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(m[i]->FF3, c.R + 120);  // homing end
      EXPECT_FLOAT_EQ(m[i]->FT2, 16.0f + 0.05f * static_cast<float>(c.R));  // top speed
      // Backward from the body, 0.3 apart.
      const float a = body->ANGLE + pi_f + (static_cast<float>(i) - 1.0f) * 0.3f;
      EXPECT_NEAR(angle_diff(a, m[i]->ANGLE), 0.0f, 1e-4f);
    }
    EXPECT_EQ(m[0]->hp_max, 2 * c.R + 100);  // its own first frame ran in pool order
    clear_bullets();
    clear_efx();
    // Streams from counter 3601: a sign every 600 (4201: no nose-gun sign falls with it),
    // then five bullets a side every fourth frame (3760: no nose-gun fan falls with it).
    arm(body, 5, 4201);
    frame();
    EXPECT_EQ(efx_count(EFX_SHOT_SIGN), 2);
    EXPECT_EQ(count_bullets(EB_NORMAL), 0);
    clear_efx();
    arm(body, 5, 3760);
    body->FT2 = 0.2f;
    frame();
    EXPECT_FLOAT_EQ(body->FT2, 0.3f);
    EXPECT_EQ(count_bullets(EB_NORMAL), 10);
    clear_bullets();
    arm(body, 5, 3764);
    body->FT2 = 1.5f;  // past pi/2 after its step: starts over
    frame();
    EXPECT_FLOAT_EQ(body->FT2, 0.0f);
    clear_bullets();
    // Rings: six homing bullets at 4320.
    arm(body, 5, 4320);
    frame();
    ASSERT_EQ(count_bullets(EB_076), 6);
    for (object_main& b : play.bullet_enemy_pool) {
      if (b.STATE == EMPTY || b.SPC != EB_076) continue;
      EXPECT_EQ(b.FF2, 30);
      EXPECT_EQ(b.FF3, 120);
      EXPECT_FLOAT_EQ(b.FT1, 0.3f);
      EXPECT_FLOAT_EQ(b.FT2, 20.0f);
      EXPECT_FLOAT_EQ(b.FT3, -0.3f);
      EXPECT_FLOAT_EQ(b.FT4, 0.3f);
      EXPECT_FLOAT_EQ(b.SPEED, 10.0f);
    }
    TearDown();
  }
}

}  // namespace

namespace {

// The laser gun's cycle from the start of the nose-gun phase: its sign, the laser 300
// frames in, and the cut at 300 + R / 3 of the 360-frame cycle.
TEST_F(LastBoss, TheLaserGunFiresOneLaserAndCutsItByTheRank) {
  struct row {
    int R;
    int cut;  // frames into MODE 4 at which the laser is cut
  };
  for (const row c : {row{0, 420}, row{99, 453}}) {
    SCOPED_TRACE(c.R);
    SetUp();
    set_env(c.R, 0);
    object_main* body = make_body();
    frame();
    object_main* gun = part(part(body, 0), 2);
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->SPC, TK_ST_06_TAP_GUN);
    ASSERT_GT(run_until_mode(body, 4, 3000), 0);
    EXPECT_EQ(gun->MODE, 1);
    object_main* laser = nullptr;
    for (int n = 2; n <= c.cut + 1; ++n) {
      frame();
      for (object_main& b : play.bullet_enemy_pool)
        if (b.STATE != EMPTY && b.SPC != EB_LASER_BAR_3) b.STATE = EMPTY;
      const int lasers = count_bullets(EB_LASER_BAR_3);
      if (n < 300) {
        ASSERT_EQ(lasers, 0) << n;
      }
      if (n == 300) {
        ASSERT_EQ(lasers, 1);
        for (object_main& b : play.bullet_enemy_pool)
          if (b.STATE != EMPTY && b.SPC == EB_LASER_BAR_3) laser = &b;
        EXPECT_EQ(laser->link.main(), gun);
        EXPECT_EQ(laser->FF9, 20);  // the chain's length
        EXPECT_FLOAT_EQ(laser->FT3, 2.0f);
        EXPECT_FLOAT_EQ(laser->aux2, 88.0f);
        EXPECT_EQ(gun->plist1[0].main(), laser);
      }
      if (n > 300 && n < c.cut) {
        ASSERT_NE(laser->STATE, DEATH) << n;
      }
    }
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->STATE, DEATH);
    EXPECT_EQ(gun->plist1[0].main(), nullptr);
    TearDown();
  }
}

// The wing's spirals and the tail's double rings over a long stretch of the hover, the body
// held there: on which frames each volley comes, and its arms, rings, positions and speeds.
TEST_F(LastBoss, WingSpiralsAndTailRingsKeepTheirCyclesAndShapes) {
  struct shape_case {
    int R, H;
    int wing_n;          // bullets along each of the five arms
    int tail_n, tail_m;  // ring positions, speeds at each
  };
  const shape_case cases[] = {{0, 0, 3, 12, 3}, {45, 0, 5, 16, 5}, {100, 1, 12, 26, 8}};
  struct shot_seen {
    float x, y, angle, speed;
  };
  auto take = [&](int look) {
    std::vector<shot_seen> v;
    for (object_main& b : play.bullet_enemy_pool) {
      if (b.STATE == EMPTY) continue;
      EXPECT_EQ(b.aux13, look);
      v.push_back({b.X, b.Y, b.ANGLE, b.SPEED});
      b.STATE = EMPTY;
    }
    return v;
  };
  // A key that holds values equal to within rounding together.
  auto key = [](float v, float unit) { return static_cast<long>(std::lround(v / unit)); };
  for (const shape_case& c : cases) {
    SCOPED_TRACE(c.R * 10 + c.H);
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    clear_bullets();
    clear_efx();
    set_env(c.R, c.H);
    object_main* body = make_body();
    frame();
    object_main* wing = part(body, 1);
    object_main* tail = part(body, 2);
    ASSERT_NE(wing, nullptr);
    ASSERT_NE(tail, nullptr);
    // Hovering from now on; only the wing and the tail run.
    body->MODE = 2;
    std::vector<int> wing_at;
    std::vector<int> tail_at;
    for (int f = 1; f <= 1400; ++f) {
      update_enemy(*wing);
      const std::vector<shot_seen> w = take(6);
      update_enemy(*tail);
      const std::vector<shot_seen> t = take(3);
      clear_efx();
      if (!w.empty()) {
        wing_at.push_back(f);
        // Five arms 2 PI / 5 apart; along each, n bullets 0.1 apart in speed.
        ASSERT_EQ(w.size(), size_t(5 * c.wing_n)) << f;
        std::map<long, std::vector<float>> by_speed;
        for (const shot_seen& b : w) by_speed[key(b.speed, 0.01f)].push_back(b.angle);
        ASSERT_EQ(by_speed.size(), size_t(c.wing_n)) << f;
        for (auto& [speed, angles] : by_speed) {
          ASSERT_EQ(angles.size(), 5u) << f;
          std::sort(angles.begin(), angles.end());
          for (size_t k = 0; k < 5; ++k) {
            const float next = k + 1 < 5 ? angles[k + 1] : angles[0] + two_pi_f;
            EXPECT_NEAR(next - angles[k], two_pi_f / 5.0f, 1e-3f) << f;
          }
        }
      }
      if (!t.empty()) {
        tail_at.push_back(f);
        // Two rings of n positions, each position firing m speeds along each ring's angle.
        ASSERT_EQ(t.size(), size_t(2 * c.tail_n * c.tail_m)) << f;
        std::map<std::pair<long, long>, std::vector<shot_seen>> by_place;
        for (const shot_seen& b : t) by_place[{key(b.x, 0.01f), key(b.y, 0.01f)}].push_back(b);
        ASSERT_EQ(by_place.size(), size_t(c.tail_n)) << f;
        for (const auto& [place, shots] : by_place) {
          std::set<long> angles;
          std::set<long> speeds;
          for (const shot_seen& b : shots) {
            angles.insert(key(b.angle, 1e-3f));
            speeds.insert(key(b.speed, 0.01f));
          }
          EXPECT_EQ(angles.size(), 2u) << f;
          EXPECT_EQ(speeds.size(), size_t(c.tail_m)) << f;
        }
      }
    }
    // The wing from its counter's 14th frame on, every 16 frames.
    ASSERT_FALSE(wing_at.empty());
    EXPECT_EQ(wing_at.front(), 120 + 14);
    for (size_t k = 1; k < wing_at.size(); ++k) EXPECT_EQ(wing_at[k] - wing_at[k - 1], 16) << k;
    EXPECT_EQ(wing_at.size(), size_t((1400 - 134) / 16 + 1));
    // The tail three volleys 180 apart, then a pause: 600 frames a cycle.
    const std::vector<int> tail_expected = {180, 360, 540, 780, 960, 1140, 1380};
    EXPECT_EQ(tail_at, tail_expected);
  }
}

}  // namespace
