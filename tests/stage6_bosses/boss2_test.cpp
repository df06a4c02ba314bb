// The stage-6 second boss: its set-up and entry from below, the ring and spray attacks of
// the body, the wings' spinning rings, the laser guns' cycle, the front gun that joins
// late, its destruction with the wings spinning away, and the whole fight run twice.
#include <vector>

#include "bosses_fixture.h"
#include "../support/state_hash.h"

namespace {

class boss2_fixture : public stage6b_fixture {
 protected:
  object_main* start() {
    object_main* body = make_flying_boss();
    step();
    return body;
  }
  // Steps through the entry; the step count on which the body started to fight.
  int enter(object_main* body) { return steps_until_mode(body, 1, 2000); }
  object_main* wing(int i) { return part(TK_ST_06_179, i); }
  object_main* laser_gun(int i) { return part(TK_ST_06_180, i); }
  object_main* front_gun() { return part(TK_ST_06_178); }
  static int of(const std::map<bullet_key, int>& got, int kind, int look) {
    const auto it = got.find({kind, look});
    return it == got.end() ? 0 : it->second;
  }
};

TEST_F(boss2_fixture, SetsUpBelowTheScreenNearTheViewer) {
  struct row {
    int L;
    int body, front, wing, laser;
  };
  const row rows[] = {
      {0, 28000, 5000, 8000, 5000},
      {1, 28000 + 21300, 5000 + 10000 + 1250 + 300, 8000 + 14000 + 2000 + 300,
       5000 + 10000 + 1250 + 300},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.L);
    SetUp();
    set_env(0, 0, c.L);
    object_main* body = start();
    EXPECT_EQ(body->hp_max, c.body);
    EXPECT_EQ(front_gun()->hp_max, c.front);
    EXPECT_EQ(wing(1)->hp_max, c.wing);
    EXPECT_EQ(laser_gun(0)->hp_max, c.laser);
    EXPECT_EQ(count(TK_ST_06_179), 2);
    EXPECT_EQ(count(TK_ST_06_180), 2);
    EXPECT_EQ(wing(0)->flip_x, 0);
    EXPECT_EQ(wing(1)->flip_x, 1);
    EXPECT_EQ(laser_gun(1)->flip_x, 1);  // its wing's side
    EXPECT_EQ(laser_gun(0)->link.main(), wing(0));
    EXPECT_EQ(body->score_value, 20000);
    EXPECT_EQ(body->sheet, &stage_sheets[3]);
    for (const object_main* p : {body, front_gun(), wing(0), laser_gun(0)}) EXPECT_EQ(p->hit_flags, 0);
    // It rises from below, in front of the play plane.
    EXPECT_LT(body->Y, 1024.0f);
    EXPECT_GT(body->Y, 1000.0f);
    EXPECT_LT(body->Z, screen_depth - 250.0f);
    EXPECT_EQ(hud_count(HUD_BOSS_GAUGE), 1);
    EXPECT_EQ(hud_count(HUD_ZAKO_GAUGE), 4);  // wings and laser guns
    TearDown();
  }
}

TEST_F(boss2_fixture, EntersUntouchableAndFightsAtThePlayPlane) {
  object_main* body = start();
  int f = 0;
  for (; f < 2000 && body->MODE == 0; ++f) {
    EXPECT_EQ(body->hit_flags, 0);
    EXPECT_EQ(wing(0)->hit_flags, 0);
    step();
  }
  EXPECT_GE(f, 240);
  EXPECT_LT(f, 700);
  EXPECT_FLOAT_EQ(body->Z, screen_depth + 16.0f);
  EXPECT_EQ(body->hit_flags, 1);
  EXPECT_EQ(body->fire_counter, -120);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(wing(i)->MODE, 1);
    EXPECT_EQ(wing(i)->fire_counter, -120);
    EXPECT_EQ(laser_gun(i)->MODE, 1);
    EXPECT_EQ(laser_gun(i)->fire_counter, -120);
    EXPECT_EQ(laser_gun(i)->hit_flags, 1);
  }
  // It then keeps to the upper screen, within 192 of the centre.
  for (int t = 0; t < 600; ++t) {
    step();
    EXPECT_LE(fabs_f(body->X), 192.0f + 8.0f);
    EXPECT_LT(body->Y, -150.0f);
  }
  EXPECT_NEAR(body->Z, screen_depth + 16.0f, 1.0f);
}

TEST_F(boss2_fixture, RingVolleysComeInPairs) {
  struct row {
    int R, H;
    int first, second;
    float speed;
  };
  const row rows[] = {{0, 0, 17, 20, 10.0f}, {0, 1, 23, 26, 14.0f}, {60, 0, 17 * 3, 20 * 3, 19.0f}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = start();
    ASSERT_GT(enter(body), 0);
    std::vector<int> at, sizes;
    for (int f = 1; f <= 400; ++f) {
      frame();
      clear_efx();
      int n = 0;
      for (const object_main& b : play.bullet_enemy_pool)
        if (b.STATE != EMPTY && b.SPC == EB_NORMAL && b.aux13 == 5) {
          EXPECT_FLOAT_EQ(b.SPEED, c.speed);
          n += 1;
        }
      take_bullets();
      if (n == 0) continue;
      at.push_back(f);
      sizes.push_back(n);
    }
    EXPECT_EQ(at, (std::vector<int>{180, 200, 360, 380}));
    EXPECT_EQ(sizes, (std::vector<int>{c.first, c.second, c.first, c.second}));
    TearDown();
  }
}

TEST_F(boss2_fixture, SpraysStartHalfAMinuteIntoTheFight) {
  object_main* body = start();
  ASSERT_GT(enter(body), 0);
  int before = 0;
  int cycle = 0;
  for (int cnt = 1; cnt <= 2519; ++cnt) {
    const int n = of(step(), EB_NORMAL, 5);
    const bool spray = n == 21 || n == 21 + 17 || n == 21 + 20;
    if (cnt < 1801) before += spray ? 1 : 0;
    if (cnt >= 2040) cycle += spray ? 1 : 0;  // one whole 480-frame cycle of the counter
  }
  EXPECT_EQ(before, 0);
  EXPECT_EQ(cycle, 56);  // every eighth frame of 449
}

TEST_F(boss2_fixture, WingRingsSpeedUpAndSpinOppositeWays) {
  object_main* body = start();
  ASSERT_GT(enter(body), 0);
  std::vector<int> at;
  std::vector<float> speeds;
  std::vector<float> spin0, spin1;
  for (int f = 1; f <= 300; ++f) {
    frame();
    clear_efx();
    bool fired = false;
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY && b.SPC == EB_NORMAL && b.aux13 == 4) {
        if (!fired) speeds.push_back(b.SPEED);
        fired = true;
      }
    if (fired) {
      at.push_back(f);
      EXPECT_EQ(of(take_bullets(), EB_NORMAL, 4), 6);  // two wings x 3 ways
      spin0.push_back(wing(0)->FT3);
      spin1.push_back(wing(1)->FT3);
    } else {
      take_bullets();
    }
  }
  ASSERT_GE(at.size(), 8u);
  EXPECT_EQ(at[0], 138);
  for (size_t k = 1; k < at.size(); ++k) EXPECT_EQ(at[k] - at[k - 1], 20);
  const std::vector<float> want = {9, 10, 11, 12, 13, 14, 8, 9};
  EXPECT_EQ(std::vector<float>(speeds.begin(), speeds.begin() + 8), want);
  EXPECT_NEAR(spin0[1] - spin0[0], 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(spin0[0], spin1[0]);  // the same turn, applied with opposite signs
}

TEST_F(boss2_fixture, LaserGunsBurnOnTheirOwnCycle) {
  object_main* body = start();
  ASSERT_GT(enter(body), 0);
  std::vector<int> changes;
  int seen = 0;
  for (int f = 1; f <= 700; ++f) {
    step();
    const int l = lasers();
    if (l != seen) changes.push_back(f);
    seen = l;
  }
  // 241 frames of quiet, sign and charge, then 181 of laser.
  EXPECT_EQ(changes, (std::vector<int>{241, 422, 663}));
  ASSERT_NE(laser_gun(0)->plist1[0].main(), nullptr);
  EXPECT_EQ(laser_gun(0)->plist1[0].main()->FF9, 14);
}

TEST_F(boss2_fixture, TheFrontGunJoinsLate) {
  set_env(40, 0);
  object_main* body = start();
  ASSERT_GT(enter(body), 0);
  std::vector<int> at;
  for (int f = 1; f <= 2400; ++f) {
    const int n = of(step(), EB_NORMAL, 4);
    if (n == 21 || n == 21 + 12) at.push_back(f);  // 7 ways x 3 (with the wings' 2 x 6)
  }
  EXPECT_EQ(front_gun()->hit_flags, 0);
  ASSERT_GE(at.size(), 2u);
  EXPECT_EQ(at[0], 2221);
  EXPECT_EQ(at[1] - at[0], 120);
}

TEST_F(boss2_fixture, ItsDeathSendsTheWingsSpinningAway) {
  object_main* body = start();
  ASSERT_GT(enter(body), 0);
  for (int f = 0; f < 300; ++f) step();
  object_main* wings[2] = {wing(0), wing(1)};
  object_main* guns[2] = {laser_gun(0), laser_gun(1)};
  object_main* front = front_gun();
  body->set_object_state(DEATH);
  step();
  for (object_main* w : wings) {
    EXPECT_EQ(w->MODE, 99);
    EXPECT_EQ(w->hit_flags, 0);
  }
  EXPECT_EQ(front->MODE, 99);
  EXPECT_EQ(front->hit_flags, 1);
  int wings_burst = 0;
  int front_burst = 0;
  for (int t = 2; t <= 400; ++t) {
    // Falling, a wing takes its hit mask from its depth again: it can be shot down.
    const float z[2] = {wings[0]->Z, wings[1]->Z};
    step();
    for (int i = 0; i < 2 && wings_burst == 0; ++i) {
      if (wings[i]->STATE == LIVE) {
        EXPECT_EQ(wings[i]->hit_flags, z[i] > screen_depth + 32.0f ? 2 : 1) << t;
      }
    }
    if (wings_burst == 0 && wings[0]->STATE == DEATH) {
      wings_burst = t;
      EXPECT_EQ(wings[1]->STATE, DEATH);
      EXPECT_EQ(guns[0]->STATE, DEATH);  // the laser guns go with their wings
      EXPECT_EQ(guns[1]->STATE, DEATH);
    }
    if (wings_burst == 0) {
      EXPECT_EQ(guns[0]->STATE, LIVE);
    }
    if (front_burst == 0 && front->STATE == DEATH) front_burst = t;
  }
  // Counted from the frame after the body's death.
  EXPECT_EQ(wings_burst - 1, 91);
  EXPECT_EQ(front_burst - 1, 361);
}

// The whole fight's number (state_hash folded over its frames): a change to what the boss or
// its parts do moves it.
constexpr uint64_t BOSS2_FIGHT_PIN = 0x10290087a573ce13ull;

class boss2_run : public boss2_fixture {
 protected:
  // `out`, when asked for, gets every frame's fingerprint.
  uint64_t run(int& frames_run, det::frame_file* out = nullptr) {
    object_main* body = make_flying_boss();
    player->X = 0.0f;
    player->Y = 300.0f;
    uint64_t h = 1469598103934665603ull;
    int f = 0;
    bool gone = false;
    for (; f < 6000 && !gone; ++f) {
      player->X = 250.0f * fsin(static_cast<float>(f) * 0.013f);
      // One wing shot down, then the body.
      if (f == 900) {
        if (object_main* w = wing(0)) w->set_object_state(DEATH);
      }
      if (f == 2500 && body->STATE == LIVE) body->set_object_state(DEATH);
      step();
      h = state_hash(h);
      if (out != nullptr && out->on()) out->write(f + 1, det::hash_frame(play));
      gone = true;
      for (int spc = TK_ST_06_BOSS_02; spc <= TK_ST_06_180; ++spc) gone = gone && count(spc) == 0;
    }
    frames_run = f;
    EXPECT_TRUE(gone);
    return h;
  }
};

TEST_F(boss2_run, TheWholeFightRunsToItsEndTheSameEveryTime) {
  int frames_a = 0;
  int frames_b = 0;
  det::frame_file out("stage6_boss2");
  const uint64_t ha = run(frames_a, &out);
  TearDown();
  SetUp();
  const uint64_t hb = run(frames_b);
  EXPECT_EQ(ha, hb);
  EXPECT_EQ(ha, BOSS2_FIGHT_PIN) << det::pin_moved("The stage-6 second boss's whole fight", "stage6_boss2", ha);
  EXPECT_EQ(frames_a, frames_b);
  EXPECT_GT(frames_a, 2500);
}

}  // namespace
