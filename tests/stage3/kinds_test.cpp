// The stage-3 kinds and the arena's fixtures one at a time: set-up values, timelines and
// the rules that decide when a part can be hit, fires, or dies.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../support/stage1_fixture.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"

namespace {

template <class T>
std::string listed(const std::vector<T>& v) {
  std::ostringstream s;
  for (T x : v) s << (s.tellp() > 0 ? " " : "") << x;
  return s.str();
}

bool near_all(const std::vector<float>& got, const std::vector<float>& want,
              float within = 1e-4f) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (std::abs(got[i] - want[i]) > within) return false;
  return true;
}

class stage3_kinds : public stage1_fixture {
 protected:
  object_main* run_to_live(object_main* e) {
    frame();
    return e;
  }
  // The head of the one neck placed: the member whose chain index is the chain length.
  object_main* neck_head() {
    for (object_main& o : play.enemy_pool)
      if (o.STATE != EMPTY && o.SPC == TK_ST_04_100 && o.seg_index() == 12) return &o;
    return nullptr;
  }
};

TEST_F(stage3_kinds, SquadShipsFireOutOfStepAndTheLeaderTurnsByItsSide) {
  struct leader_case {
    float x;
    float sense;
  };
  // On the centre line the ring still turns one way (the sign of 0.1).
  const leader_case cases[] = {{-200.0f, -1.0f}, {0.0f, 1.0f}, {200.0f, 1.0f}};
  for (const leader_case& c : cases) {
    object_main* root = place(TK_ST_03_HELI_S_ROOT, c.x, 0.0f);
    frame();
    ASSERT_EQ(root->STATE, LIVE);
    EXPECT_EQ(root->ANGLE, c.sense) << c.x;
    EXPECT_LT(root->Y, -860.0f);  // starts above the screen
    EXPECT_EQ(root->hit_flags, 0);
    ASSERT_EQ(root->next_parts().size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const object_main* ship = root->next_parts()[size_t(i)].main();
      ASSERT_NE(ship, nullptr);
      EXPECT_EQ(ship->fire_counter, -30 - 8 * i) << "ship " << i;
      EXPECT_EQ(ship->hp_max, 90);  // no loop bonus in the first loop
    }
  }
  EXPECT_EQ(count(TK_ST_03_ROTER), 12);
}

TEST_F(stage3_kinds, GunshipsSetUpFromTheirTable) {
  struct gunship_case {
    int spc;
    float start_y, angle, scale;
    int hp, score, hearts, coins, medals, parts;
  };
  const gunship_case cases[] = {
      {TK_ST_03_HELI_M, 1000.0f, pi_f / 2.0f, 1.0f, 900, 5000, 4, 4, 1, 1},
      {TK_ST_03_HELI_L, 1000.0f, 1.5f * pi_f, 1.5f, 1000, 7000, 4, 4, 1, 3},
      {TK_ST_03_HOVER, -1000.0f, pi_f / 2.0f, 1.0f, 700, 6000, 2, 1, 0, 0},
  };
  for (const gunship_case& c : cases) {
    object_main* g = place(c.spc, 100.0f, 0.0f);
    frame();
    ASSERT_EQ(g->STATE, LIVE) << c.spc;
    EXPECT_NEAR(g->Y, c.start_y, 20.0f) << c.spc;
    EXPECT_NEAR(g->ANGLE, c.angle, 0.11f) << c.spc;  // one frame of turning done
    EXPECT_EQ(g->SCALE, c.scale) << c.spc;
    EXPECT_EQ(g->hp_max, c.hp) << c.spc;
    EXPECT_EQ(g->score_value, c.score) << c.spc;
    EXPECT_EQ(g->drops[0], c.hearts) << c.spc;
    EXPECT_EQ(g->drops[1], c.coins) << c.spc;
    EXPECT_EQ(g->drops[2], c.medals) << c.spc;
    EXPECT_EQ(g->hit_flags, 0) << "rising gunships cannot be hit";
    EXPECT_EQ(g->next_parts().size(), size_t(c.parts)) << c.spc;
  }
  EXPECT_EQ(count(TK_ST_03_ROTER), 1 + 2 + 2);  // the HELI_M's, the shoulders', the hover's
}

TEST_F(stage3_kinds, GunshipRisesUnhittableThenFightsAndFires) {
  object_main* g = place(TK_ST_03_HELI_M, 0.0f, 0.0f);
  frame();
  int hittable_at = 0;
  int first_missile = 0;
  for (int f = 2; f <= 1200 && g->STATE == LIVE; ++f) {
    frame();
    if (hittable_at == 0 && g->hit_flags == 1) hittable_at = f;
    if (first_missile == 0 && count(TK_ST_03_020) > 0) first_missile = f;
  }
  EXPECT_GE(hittable_at, 121);  // at least 121 frames of rising
  // Volleys at fire counters 65 and 73 of each 120-frame cycle (R = 0).
  EXPECT_EQ(first_missile, hittable_at + 65);
}

struct hp_case {
  int R, H;
  int body, crystal, gun;
  int counter_after_third;  // the tank's fire counter after its third volley
};

class stage3_midboss : public stage3_kinds, public ::testing::WithParamInterface<hp_case> {};

TEST_P(stage3_midboss, HitPointsAndTheTankPauseFollowRankAndHardMode) {
  const hp_case& c = GetParam();
  set_env(c.R, c.H);
  object_main* body = make_boss(TK_ST_03_MIDBOSS, 8.0f, 872.0f, -256.0f);
  body->link = stage;
  frames(3);
  ASSERT_EQ(body->STATE, LIVE);
  EXPECT_EQ(body->hp_max, c.body);
  ASSERT_NE(find(TK_ST_03_MIDBOSS_CRYSTAL), nullptr);
  EXPECT_EQ(find(TK_ST_03_MIDBOSS_CRYSTAL)->hp_max, c.crystal);
  ASSERT_NE(find(TK_ST_03_MIDBOSS_GUN), nullptr);
  EXPECT_EQ(find(TK_ST_03_MIDBOSS_GUN)->hp_max, c.gun);
  for (int k : {TK_ST_03_MIDBOSS_BOOSTER, TK_ST_03_MIDBOSS_WING, TK_ST_03_MIDBOSS_CRYSTAL,
                TK_ST_03_MIDBOSS_GUN})
    EXPECT_EQ(count(k), 2) << k;
  for (const object_main& o : play.enemy_pool)
    if (o.STATE == LIVE) {
      EXPECT_EQ(o.hit_flags, 0) << "nothing is hit while it arrives";
    }
  int guard = 0;
  while (body->MODE == 0 && guard++ < 2000) frame();
  ASSERT_EQ(body->MODE, 1);
  EXPECT_EQ(body->hit_flags, 1);
  object_main* tank = find(TK_ST_03_MIDBOSS_TANK);
  ASSERT_NE(tank, nullptr);
  // Volleys at counters 40, 82 and 124: after the third it pauses.
  for (int f = 0; f < 200 && tank->fire_counter >= 0; ++f) frame();
  EXPECT_EQ(tank->fire_counter, c.counter_after_third);
  EXPECT_EQ(tank->FF2, 0);
}

// Loop 0 gives no loop bonus: body 8000 + 50 R + 4000 H, crystals 2200 (+4000 H),
// guns 3000 (+4000 H).
INSTANTIATE_TEST_SUITE_P(RankAndHard, stage3_midboss,
                         ::testing::Values(hp_case{0, 0, 8000, 2200, 3000, -180},
                                           hp_case{100, 0, 13000, 2200, 3000, -30},
                                           hp_case{0, 1, 12000, 6200, 7000, -180}));

TEST_F(stage3_kinds, KilledMidBossBreaksItsMachineApart) {
  object_main* body = make_boss(TK_ST_03_MIDBOSS, 8.0f, 872.0f, -256.0f);
  body->link = stage;
  frames(3);
  body->set_object_state(DEATH);
  frame();
  EXPECT_EQ(find(TK_ST_03_MIDBOSS_CRYSTAL, 0) == nullptr ||
                find(TK_ST_03_MIDBOSS_CRYSTAL)->STATE != LIVE,
            true);
  object_main* tank = find(TK_ST_03_MIDBOSS_TANK);
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->MODE, 99);  // falling
  EXPECT_NE(body->anim_frame, 0);  // the wreck's cell
  // The tank breaks off on the body's first death frame and explodes at its fall's CNT 91.
  int exploded_at = 0;
  for (int f = 2; f <= 120 && exploded_at == 0; ++f) {
    frame();
    if (tank->STATE != LIVE) exploded_at = f;
  }
  EXPECT_EQ(exploded_at, 1 + 91);
}

TEST_F(stage3_kinds, NeckHeadWakesShieldedWidensItsFanAndCountsOneKill) {
  object_main* root = place(TK_ST_04_100, 0.0f, 0.0f);
  frame();
  object_main* head = neck_head();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(root->seg_count(), 12);
  EXPECT_EQ(head->hit_flags, 5);
  EXPECT_EQ(head->hp_max, 5000);  // no loop bonus in the first loop
  int hittable_at = 0;
  for (int f = 1; f <= 1000 && hittable_at == 0; ++f) {
    frame();
    if (head->hit_flags == 1) hittable_at = f;
  }
  EXPECT_EQ(hittable_at, 180 + 181);
  EXPECT_EQ(head->FF2, 3);
  frames(600);
  EXPECT_EQ(head->FF2, 4);  // one wider after 599 frames of fighting
  const int before = stage->FF3;
  head->set_object_state(DEATH);
  frames(120);
  EXPECT_EQ(stage->FF3, before + 1);
  // The neck goes down link by link, 5 frames apart.
  EXPECT_EQ(root->STATE == LIVE, false);
}

// The head's first volley, which the stage's run never reaches (its cue wears the heads down
// as soon as they can be hit): four layers of a fan that spans 0.75 pi whatever its width,
// each layer 0.8 faster than the one before and drawn in its own cell column.
TEST_F(stage3_kinds, NeckHeadFiresFourLayersOfAFanSpanningThreeQuartersOfPi) {
  struct fan_case {
    int R, H;
    int width;          // bullets a layer: 3 as the head sets up, others forced
    float first_speed;  // the slowest layer's: 7 + 0.15 R + 4 H
  };
  const fan_case cases[] = {{0, 0, 3, 7.0f}, {100, 1, 4, 26.0f}};
  for (const fan_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "R " << c.R << ", H " << c.H << ", fan of " << c.width);
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    clear_bullets();
    set_env(c.R, c.H);
    place(TK_ST_04_100, 0.0f, 0.0f);
    frame();
    object_main* head = neck_head();
    ASSERT_NE(head, nullptr);
    head->FF2 = c.width;
    int hittable_at = 0;
    for (int f = 1; f <= 400 && hittable_at == 0; ++f) {
      frame();
      if (head->hit_flags == 1) hittable_at = f;
    }
    ASSERT_NE(hittable_at, 0) << "the head never became hittable";
    // The fan leaves along the head's facing as the frame starts (it turns after firing).
    float facing = 0.0f;
    int fired_after = 0;
    for (int f = 1; f <= 100 && fired_after == 0; ++f) {
      facing = head->ANGLE;
      frame();
      if (bullets() > 0) fired_after = f;
    }
    ASSERT_NE(fired_after, 0) << "the head fired no fan within 100 frames of becoming hittable";
    // Its fire counter is 1 on the frame it becomes hittable, and the fan comes at 60.
    EXPECT_EQ(fired_after, 59) << "frames from the head becoming hittable to its first fan";
    const std::vector<object_main*> shot = live_bullets();
    ASSERT_EQ(shot.size(), size_t(4 * c.width))
        << "a fan is four layers of " << c.width << " bullets (the head's fan width)";
    for (int k = 0; k < 4; ++k) {
      std::vector<float> offsets, want_offsets, speeds, want_speeds;
      for (int i = 0; i < c.width; ++i) {
        const object_main& b = *shot[size_t(k * c.width + i)];
        EXPECT_EQ(b.SPC, EB_NORMAL);
        EXPECT_EQ(b.aux13, 4) << "the fan's bullet parameter";
        EXPECT_EQ(b.anim_frame, k + 1) << "layer " << k << "'s cell column";
        EXPECT_EQ(b.tail2, 480) << "a fan bullet's life";
        offsets.push_back(angle_diff(facing, b.ANGLE));
        want_offsets.push_back((static_cast<float>(c.width - 1) * -0.5f + static_cast<float>(i)) *
                               0.75f * pi_f / static_cast<float>(c.width));
        speeds.push_back(b.SPEED);
        want_speeds.push_back(c.first_speed + 0.8f * static_cast<float>(k));
      }
      EXPECT_TRUE(near_all(offsets, want_offsets))
          << "layer " << k << " leaves at " << listed(offsets)
          << " rad from the head's facing instead of " << listed(want_offsets) << ": a fan of "
          << c.width << " is centred on the facing, its bullets 0.75 pi / " << c.width
          << " apart, so that it spans 0.75 pi at any width";
      EXPECT_TRUE(near_all(speeds, want_speeds))
          << "layer " << k << " flies at " << listed(speeds) << " instead of "
          << listed(want_speeds) << " (7 + 0.15 R + 4 H, and 0.8 more each layer)";
    }
  }
}

TEST_F(stage3_kinds, ArenaFixturesFollowTheirPlacementParameter) {
  struct fixture_case {
    int spc;
    int param;
    float ofs_x;  // gates: where they start sideways
    int cnt;      // hatches: their count after the first frame
    int mode;
  };
  const fixture_case cases[] = {
      {TK_ST_04_099, 0, -380.0f, 0, 0},
      {TK_ST_04_099, 1, 380.0f, 0, 0},
      {TK_ST_04_TURRET_FLOOR, 0, 0.0f, -480 + 1, 0},  // opens after 661 frames
      {TK_ST_04_TURRET_FLOOR, 255, 0.0f, 0, 1},       // starts at 420: opens at once
  };
  for (const fixture_case& c : cases) {
    object_main* e = place(c.spc, 0.0f, 0.0f, c.param);
    frame();
    ASSERT_EQ(e->STATE, LIVE);
    if (c.spc == TK_ST_04_099) {
      EXPECT_EQ(e->ofs_x, c.ofs_x) << c.param;
      EXPECT_EQ(e->hit_flags, 5);
      EXPECT_EQ(e->seg_count(), 8);
    } else {
      EXPECT_EQ(e->CNT, c.cnt) << c.param;
      EXPECT_EQ(e->MODE, c.mode) << c.param;
      EXPECT_EQ(e->hit_flags, 0);
    }
  }
  EXPECT_EQ(count(TK_ST_04_099), 2 * 9);
}

TEST_F(stage3_kinds, WatchTowerCollapsesFromTheTopWhenItsTurretFalls) {
  object_main* base = place(TK_ST_04_BOSS_WATCH, 0.0f, 0.0f);
  frames(2);
  EXPECT_EQ(count(TK_ST_04_BOSS_WATCH), 7);
  object_main* turret = find(TK_ST_04_103);
  ASSERT_NE(turret, nullptr);
  EXPECT_EQ(turret->hit_flags, 6);  // shielded while it wakes
  frames(181);
  EXPECT_EQ(turret->hit_flags, 2);
  turret->set_object_state(DEATH);
  int base_died = 0;
  for (int f = 1; f <= 400 && base_died == 0; ++f) {
    frame();
    if (base->STATE != LIVE) base_died = f;
  }
  // Seven blocks, each 21 frames after the one above (and the frame it notices).
  EXPECT_GE(base_died, 7 * 21);
  EXPECT_LE(base_died, 7 * 22 + 1);
}

TEST_F(stage3_kinds, BigCraftCanBeHitOnlyOnceBothItsGunsAreDown) {
  object_main* big = place(TK_ST_03_BIG, 0.0f, 0.0f);
  frames(2);
  ASSERT_EQ(big->STATE, LIVE);
  EXPECT_EQ(big->hit_flags, 0);
  EXPECT_EQ(big->hit_r, 128.0f);
  EXPECT_EQ(count(TK_ST_03_BIG_GUN), 6);
  object_main* g0 = big->next_parts()[0].main();
  object_main* g1 = big->next_parts()[1].main();
  ASSERT_NE(g0, nullptr);
  ASSERT_NE(g1, nullptr);
  EXPECT_EQ(g0->hit_flags, 2);  // the guns can be shot from the start
  g0->set_object_state(DEATH);
  frames(2);
  EXPECT_EQ(big->hit_flags, 0);
  g1->set_object_state(DEATH);
  frames(2);
  EXPECT_EQ(big->hit_flags, 2);
}

// The thin craft's arms, which the stage's run never sees fire: from the frame after the body
// starts to sway, each arm shows its sign on its first frame and fires on its 60th and every
// 240 frames after, whatever the rank. Both arms fire from the same point off their heading
// (not mirrored): a fan of (R / 80) x 2 + 1 ways 0.4 apart centred on the heading, R / 30 + 4
// bullets a way, 3 frames apart, at 12 + 0.1 R + 4 H.
TEST_F(stage3_kinds, ThinCraftArmsFireTheirFansFromTheSwayOn) {
  struct arm_case {
    int R, H;
    int ways, per_way;
    float speed;
  };
  const arm_case cases[] = {{0, 0, 1, 4, 12.0f}, {79, 0, 1, 6, 19.9f}, {80, 0, 3, 6, 20.0f},
                            {100, 1, 3, 7, 26.0f}};
  // The muzzle: 22.8 off the arm at PI/2 + the angle of (-11, 20) from its heading.
  const float muzzle_turn = pi_f / 2.0f + std::atan2(20.0f, -11.0f);
  const float muzzle_dist = std::hypot(11.0f, 20.0f);
  for (const arm_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "R " << c.R << ", H " << c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = place(TK_ST_03_THIN, 100.0f, 0.0f);
    frame();
    object_main* arms[2] = {find(TK_ST_03_THIN_ARM, 0), find(TK_ST_03_THIN_ARM, 1)};
    ASSERT_NE(arms[0], nullptr);
    ASSERT_NE(arms[1], nullptr);
    ASSERT_NE(run_until_mode(body, 1, 600), -1) << "the thin craft never started to sway";
    ASSERT_EQ(body->STATE, LIVE);
    EXPECT_EQ(bullets(), 0) << "the arms fired before the sway";
    // Each frame's arm places and headings as the frame starts: the arms fire before they
    // follow the body.
    std::vector<int> fired_on;
    std::vector<object_main*> first;
    float x0[2] = {}, y0[2] = {}, heading[2] = {};
    for (int f = 1; f <= 560; ++f) {
      for (int k = 0; k < 2; ++k) {
        if (f == 1) ASSERT_EQ(arms[k]->MODE, 1) << "arm " << k << " waits after the body sways";
        if (fired_on.empty()) {
          x0[k] = arms[k]->X;
          y0[k] = arms[k]->Y;
          heading[k] = arms[k]->ANGLE;
        }
      }
      const int before = bullets();
      const int signs = efx(EFX_SHOT_SIGN);
      frame();
      if (f == 1) EXPECT_EQ(efx(EFX_SHOT_SIGN), signs + 2) << "each arm's sign on its first frame";
      if (bullets() > before) {
        fired_on.push_back(f);
        if (first.empty()) first = live_bullets();
      }
    }
    EXPECT_EQ(fired_on, (std::vector<int>{60, 300, 540}))
        << "frames after the body starts to sway on which the arms fire";
    const size_t per_arm = size_t(c.ways * c.per_way);
    ASSERT_EQ(first.size(), 2 * per_arm)
        << "each arm's fan is " << c.ways << " ways of " << c.per_way << " bullets";
    for (int k = 0; k < 2; ++k) {
      std::vector<float> offsets, want_offsets, speeds, want_speeds, xs, want_xs, ys, want_ys;
      std::vector<int> kinds, looks, delays, want_delays, lives;
      for (int i = 0; i < c.ways; ++i) {
        for (int j = 0; j < c.per_way; ++j) {
          const object_main& b = *first[size_t(k) * per_arm + size_t(i * c.per_way + j)];
          kinds.push_back(b.SPC);
          looks.push_back(b.aux13);
          lives.push_back(b.tail2);
          delays.push_back(b.CNT);  // the launch's wait, untouched: bullets do not run here
          want_delays.push_back(3 * j);
          offsets.push_back(angle_diff(heading[k], b.ANGLE));
          want_offsets.push_back((static_cast<float>(1 - c.ways) * 0.5f + static_cast<float>(i)) *
                                 0.4f);
          speeds.push_back(b.SPEED);
          want_speeds.push_back(c.speed);
          xs.push_back(b.X);
          want_xs.push_back(x0[k] + std::cos(heading[k] + muzzle_turn) * muzzle_dist);
          ys.push_back(b.Y);
          want_ys.push_back(y0[k] + std::sin(heading[k] + muzzle_turn) * muzzle_dist);
        }
      }
      SCOPED_TRACE(testing::Message() << "arm " << k);
      EXPECT_EQ(kinds, std::vector<int>(per_arm, EB_NORMAL)) << "the fan's bullet kinds";
      EXPECT_EQ(looks, std::vector<int>(per_arm, 4)) << "the fan's bullet parameter";
      EXPECT_EQ(lives, std::vector<int>(per_arm, 960))
          << "the fan's bullets keep the launch's life";
      EXPECT_EQ(delays, want_delays) << "each way's bullets leave 3 frames apart";
      EXPECT_TRUE(near_all(offsets, want_offsets))
          << "the ways leave at " << listed(offsets) << " rad from the arm's heading instead of "
          << listed(want_offsets) << " (0.4 apart, centred on the heading)";
      EXPECT_TRUE(near_all(speeds, want_speeds))
          << "the fan flies at " << listed(speeds) << " instead of " << c.speed
          << " (12 + 0.1 R + 4 H)";
      EXPECT_TRUE(near_all(xs, want_xs, 1e-3f) && near_all(ys, want_ys, 1e-3f))
          << "the fan leaves from x " << listed(xs) << ", y " << listed(ys) << " instead of x "
          << listed(want_xs) << ", y " << listed(want_ys)
          << " (22.8 off the arm at PI/2 + the angle of (-11, 20) from its heading)";
    }
    TearDown();
  }
}

// Hits on a homing missile score nothing, whichever craft launched it.
TEST_F(stage3_kinds, HomingMissilesScoreNothingWhenShot) {
  for (int spc : {TK_ST_01_019, TK_ST_03_020, TK_ST_05_151}) {
    object_main* m = place(spc, 0.0f, -100.0f);
    frame();
    ASSERT_EQ(m->STATE, LIVE) << spc;
    EXPECT_EQ(m->main_f1, 0.0f) << "kind " << spc << " takes a hit score factor";
    EXPECT_EQ(m->score_value, 0) << spc;
  }
}

}  // namespace
