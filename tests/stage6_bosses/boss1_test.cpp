// The stage-6 first boss: its tree of parts, the shield that falls with the last gun eye,
// each part's timeline of attacks, the long-fight barrages, and its destruction with the
// face and jaws sliding away with the ground.
#include <algorithm>
#include <vector>

#include "bosses_fixture.h"
#include "../support/state_hash.h"

namespace {

class boss1_fixture : public stage6b_fixture {
 protected:
  // The body and its first frame (every part is made and set up within it).
  object_main* start(float y = -256.0f) {
    object_main* body = make_face_boss(y);
    step();
    return body;
  }
  object_main* gun_eye(int i) { return part(TK_ST_06_BOSS_EYE_B, i); }
  object_main* laser_eye(int i) { return part(TK_ST_06_BOSS_EYE, i); }
};

TEST_F(boss1_fixture, MakesItsWholeTreeOnTheFirstFrame) {
  struct row {
    int spc;
    int count;
  };
  const row rows[] = {{TK_ST_06_BOSS, 1},           {TK_ST_06_BOSS_BROW, 1},
                      {TK_ST_06_BOSS_FACE, 1},      {TK_ST_06_BOSS_EYE_B, 3},
                      {TK_ST_06_BOSS_EYE, 2},       {TK_ST_06_BOSS_JAW_U, 1},
                      {TK_ST_06_BOSS_JAW, 1},       {TK_ST_06_BOSS_BASE, 1},
                      {TK_ST_06_BOSS_FLOOR, 1},     {TK_ST_06_BOSS_TURRET_BASE, 4},
                      {TK_ST_06_BOSS_TURRET, 4}};
  object_main* body = start();
  for (const row& r : rows) {
    EXPECT_EQ(count(r.spc), r.count) << r.spc;
    for (int i = 0; i < r.count; ++i) EXPECT_EQ(part(r.spc, i)->STATE, LIVE) << r.spc;
  }
  EXPECT_EQ(body->hit_flags, 0);
  EXPECT_EQ(body->score_value, 800000);
  EXPECT_EQ(body->sheet, &stage_sheets[2]);
  EXPECT_EQ(body->sheet_row, 0);
  EXPECT_EQ(part(TK_ST_06_BOSS_FLOOR)->sheet, &stage_sheets[3]);
  ASSERT_EQ(body->plist1.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(body->plist1[size_t(i)].main(), gun_eye(i));
  EXPECT_EQ(hud_count(HUD_BOSS_GAUGE), 1);
  EXPECT_EQ(hud_count(HUD_ZAKO_GAUGE), 8);  // four turret bases and four turrets
}

TEST_F(boss1_fixture, HitPointsFollowTheLoop) {
  struct row {
    int L;
    int body, eye0, eye2, laser_eye, face, turret;
  };
  // L = 1 adds L x k x a / 100 + a / 4 + 300 for the reference a (k 150 above 10000, 200
  // up to 5000), and the eyes and turrets 1000 more.
  const row rows[] = {
      {0, 10000, 3000, 2000, 5000, 2000, 4000},
      {1, 10000 + 18675, 3000 + 6000 + 750 + 300 + 1000, 2000 + 6000 + 750 + 300 + 1000,
       5000 + 10000 + 1250 + 300 + 1000, 2000 + 4000 + 500 + 300, 4000 + 8000 + 1000 + 300 + 1000},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.L);
    SetUp();
    set_env(0, 0, c.L);
    object_main* body = start();
    EXPECT_EQ(body->hp_max, c.body);
    EXPECT_EQ(gun_eye(0)->hp_max, c.eye0);
    EXPECT_EQ(gun_eye(2)->hp_max, c.eye2);
    EXPECT_EQ(laser_eye(1)->hp_max, c.laser_eye);
    EXPECT_EQ(part(TK_ST_06_BOSS_FACE)->hp_max, c.face);
    EXPECT_EQ(part(TK_ST_06_BOSS_TURRET)->hp_max, c.turret);
    TearDown();
  }
}

TEST_F(boss1_fixture, PartsStandAtTheirOffsetsInTheOwnersPicture) {
  object_main* body = start(-256.0f);
  struct row {
    object_main* p;
    const object_main* owner;
    float dx, dy, dz;
  };
  object_main* face = part(TK_ST_06_BOSS_FACE);
  object_main* jaw_u = part(TK_ST_06_BOSS_JAW_U);
  const row rows[] = {
      {gun_eye(0), body, 0.0f, 97.0f, -0.1f},   {gun_eye(1), body, 0.0f, 20.0f, -0.1f},
      {gun_eye(2), body, 0.0f, -53.0f, -0.1f},  {part(TK_ST_06_BOSS_BROW), body, 0.0f, 58.0f, -0.1f},
      {face, body, 0.0f, 70.0f, 16.0f},          {jaw_u, face, 0.0f, 100.0f, 32.0f},
      // The laser eyes mirror each other about the face's centre line.
      {laser_eye(0), face, 86.0f, 68.0f, -0.1f}, {laser_eye(1), face, -86.0f, 68.0f, -0.1f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.p->SPC * 10 + r.p->flip_x);
    EXPECT_NEAR(r.p->X - r.owner->X, r.dx, 1.5f);
    EXPECT_NEAR(r.p->Y - r.owner->Y, r.dy, 0.1f);
    EXPECT_NEAR(r.p->Z - r.owner->Z, r.dz, 0.001f);
  }
  // The lower jaw hangs 48 + opening / 1.5 below the upper one and sinks by the opening.
  object_main* jaw = part(TK_ST_06_BOSS_JAW);
  EXPECT_NEAR(jaw->FT2, (fcos(0.05f) + 1.0f) * 16.0f, 1e-4f);
  EXPECT_NEAR(jaw->Y - jaw_u->Y, 48.0f + jaw->FT2 / 1.5f, 0.1f);
  EXPECT_NEAR(jaw->Z - jaw_u->Z, 16.0f + jaw->FT2, 0.001f);
  EXPECT_FLOAT_EQ(gun_eye(0)->SCALE, 1.0f);
  EXPECT_FLOAT_EQ(gun_eye(2)->SCALE, 0.6f);
}

TEST_F(boss1_fixture, TheBodyIsShieldedUntilItsLastGunEyeDies) {
  const int orders[][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order[0] * 100 + order[1] * 10 + order[2]);
    SetUp();
    object_main* body = start();
    EXPECT_EQ(steps_until_mode(body, 1, 200), 120);
    // MODE 1 opens the eyes to damage.
    step();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gun_eye(i)->hit_flags, 2);
    EXPECT_EQ(laser_eye(0)->hit_flags, 2);
    std::vector<object_main*> eyes = {gun_eye(0), gun_eye(1), gun_eye(2)};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(body->hit_flags, 0);
      eyes[size_t(order[k])]->set_object_state(DEATH);
      step();
    }
    EXPECT_EQ(body->FF1, 7);
    EXPECT_EQ(body->hit_flags, 1);
    TearDown();
  }
}

TEST_F(boss1_fixture, AGunEyeThatWasNeverMadeCountsAsDestroyed) {
  object_main* body = start();
  ASSERT_EQ(steps_until_mode(body, 1, 200), 120);
  object_main* eye0 = gun_eye(0);
  object_main* eye2 = gun_eye(2);
  // Eye 1 as if the pool had been full: no entry, and nothing in the play.
  gun_eye(1)->STATE = EMPTY;
  body->plist1[1] = work_value(nullptr);
  step();
  EXPECT_EQ(body->FF1, 2);
  eye0->set_object_state(DEATH);
  eye2->set_object_state(DEATH);
  step();
  EXPECT_EQ(body->hit_flags, 1);
}

// Frames counted from the body's first frame in MODE 1: when each attack first fires.
TEST_F(boss1_fixture, EachPartAttacksOnItsOwnTimer) {
  object_main* body = start();
  ASSERT_EQ(steps_until_mode(body, 1, 200), 120);
  std::vector<int> eye0, eye1, eye2, turrets, laser_on;
  int lasers_seen = 0;
  for (int f = 1; f <= 2300; ++f) {
    const auto got = step();
    auto n = [&](int kind, int look) {
      const auto it = got.find({kind, look});
      return it == got.end() ? 0 : it->second;
    };
    if (n(EB_NORMAL, 0) == 10) eye0.push_back(f);       // 5 ways x 2
    if (n(EB_076, 7) == 5) eye1.push_back(f);           // a ring of 5 homing bullets
    if (n(EB_NORMAL, 4) == 10) eye2.push_back(f);       // two rings of 5
    if (n(EB_NORMAL, 2) == 4 && turrets.size() < 4) turrets.push_back(f);  // one from each turret
    const int l = lasers();
    if (l != lasers_seen) laser_on.push_back(f);
    lasers_seen = l;
  }
  const std::vector<int> want_eye0 = {480, 660, 840, 1020, 1200, 1380, 1560, 1740, 1920, 2100, 2280};
  EXPECT_EQ(eye0, want_eye0);
  EXPECT_EQ(eye1, (std::vector<int>{1200, 1500, 1800, 2100}));
  // Seven double rings 30 frames apart, then 208 frames to the next.
  EXPECT_EQ(eye2, (std::vector<int>{1888, 1918, 1948, 1978, 2008, 2038, 2068, 2276}));
  EXPECT_EQ(turrets, (std::vector<int>{181, 201, 301, 321}));
  // Both laser eyes: on at counter 180, off 30 frames later, every 360 frames.
  ASSERT_GE(laser_on.size(), 4u);
  EXPECT_EQ(laser_on[0], 360);
  EXPECT_EQ(laser_on[1], 390);
  EXPECT_EQ(laser_on[2], 720);
  EXPECT_EQ(laser_on[3], 750);
}

TEST_F(boss1_fixture, ALaserBurnsLongerAtHighRank) {
  struct row {
    int R;
    int frames;
  };
  const row rows[] = {{0, 30}, {50, 46}, {99, 63}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.R);
    SetUp();
    set_env(c.R, 0);
    object_main* body = start();
    ASSERT_EQ(steps_until_mode(body, 1, 200), 120);
    int on = 0;
    for (int f = 1; f <= 725; ++f) {
      step();
      if (f <= 700) on += lasers() == 2 ? 1 : 0;
      if (f < 360) {
        EXPECT_EQ(lasers(), 0);
      }
    }
    EXPECT_EQ(on, c.frames);
    ASSERT_NE(laser_eye(0)->plist1[0].main(), nullptr);  // the second laser is burning
    EXPECT_EQ(laser_eye(0)->plist1[0].main()->FF9, 14);  // links
    TearDown();
  }
}

TEST_F(boss1_fixture, VolleySizesFollowRankAndHard) {
  struct row {
    int R, H;
    int fan, ring, double_ring;
  };
  const row rows[] = {
      {0, 0, 5 * 2, 5 * 1, 2 * 5 * 1},
      {100, 0, 15 * 5, 10 * 6, 2 * 15 * 6},
      {40, 1, 11 * 3, 9 * 3, 2 * 11 * 3},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = start();
    ASSERT_EQ(steps_until_mode(body, 1, 200), 120);
    int fan = 0, ring = 0, doubled = 0;
    for (int f = 1; f <= 1900; ++f) {
      const auto got = step();
      if (f == 480) fan = got.count({EB_NORMAL, 0}) ? got.at({EB_NORMAL, 0}) : 0;
      if (f == 1200) ring = got.count({EB_076, 7}) ? got.at({EB_076, 7}) : 0;
      if (f == 1888) doubled = got.count({EB_NORMAL, 4}) ? got.at({EB_NORMAL, 4}) : 0;
    }
    EXPECT_EQ(fan, c.fan);
    EXPECT_EQ(ring, c.ring);
    EXPECT_EQ(doubled, c.double_ring);
    TearDown();
  }
}

// After long fights: the lower jaw from its 3601st frame (while wide open), the body from
// its 4501st, the gun eyes from their 5401st.
TEST_F(boss1_fixture, LongFightsBringBarrages) {
  object_main* body = start();
  gun_eye(0)->set_object_state(GRAVE);  // its fans would hide the body's look-0 barrage
  int first_jaw = 0, first_body = 0, first_eyes = 0;
  int jaw_volleys = 0;
  for (int f = 2; f <= 5420; ++f) {
    const auto got = step();
    const int homing = got.count({EB_076, 7}) ? got.at({EB_076, 7}) : 0;
    const int plain = got.count({EB_NORMAL, 0}) ? got.at({EB_NORMAL, 0}) : 0;
    if (homing >= 10) {
      if (first_jaw == 0) first_jaw = f;
      jaw_volleys += 1;
      EXPECT_GT(part(TK_ST_06_BOSS_JAW)->FT2, 28.8f);
    }
    if (plain >= 27 && first_body == 0) first_body = f;
    if (plain == 27 + 20 && first_eyes == 0) first_eyes = f;  // two eyes x 5 ways x 2
  }
  EXPECT_GE(first_jaw, 3601);
  EXPECT_LT(first_jaw, 3601 + 260);  // within one chewing period
  EXPECT_EQ((first_jaw - 3600) % 8, 0);
  EXPECT_GT(jaw_volleys, 10);
  EXPECT_EQ(first_body, 4505);  // its CNT counts from MODE 1 (frame 121)
  EXPECT_EQ(first_eyes, 5401);
  EXPECT_EQ(body->hit_flags, 0);
}

TEST_F(boss1_fixture, ItsDestructionLetsTheFaceAndJawsGo) {
  object_main* body = start();
  ASSERT_EQ(steps_until_mode(body, 1, 200), 120);
  for (int i = 0; i < 3; ++i) gun_eye(i)->set_object_state(DEATH);
  step();
  ASSERT_EQ(body->hit_flags, 1);
  const float hold_y = body->Y;
  object_main* face = part(TK_ST_06_BOSS_FACE);
  object_main* brow = part(TK_ST_06_BOSS_BROW);
  object_main* jaw_u = part(TK_ST_06_BOSS_JAW_U);
  object_main* jaw = part(TK_ST_06_BOSS_JAW);
  object_main* eyes[2] = {laser_eye(0), laser_eye(1)};
  std::vector<object_main*> turrets;
  for (int i = 0; i < 4; ++i) turrets.push_back(part(TK_ST_06_BOSS_TURRET, i));
  body->set_object_state(DEATH);
  step();
  // Everything on the ground goes with it at once: turret bases burst, turrets vanish.
  for (object_main* t : turrets) EXPECT_EQ(t->STATE, GRAVE);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(part(TK_ST_06_BOSS_TURRET_BASE, i)->STATE, DEATH);
  int f = 1;
  while (!(body->STATE == DEATH && body->MODE >= 4) && f < 600) {
    EXPECT_NEAR(body->Y, hold_y, 12.0f);
    EXPECT_EQ(face->MODE, 1);
    step();
    ++f;
  }
  ASSERT_EQ(body->MODE, 4);
  EXPECT_EQ(brow->STATE, DEATH);
  EXPECT_EQ(face->MODE, 99);
  EXPECT_EQ(jaw_u->MODE, 99);
  EXPECT_EQ(jaw->MODE, 99);
  // Counted from the frame they let go.
  struct row {
    object_main* p;
    int open_at;  // 0: never damageable
    int burst_at;
  };
  const row rows[] = {{face, 121, 241}, {jaw_u, 301, 421}, {jaw, 0, 301}};
  std::vector<int> opened(3, 0), burst(3, 0);
  stage->YV = 2.0f;  // the ground scrolls again
  const float face_y = face->Y;
  for (int t = 1; t <= 430; ++t) {
    step();
    for (size_t k = 0; k < 3; ++k) {
      if (opened[k] == 0 && rows[k].p->hit_flags == 2) opened[k] = t;
      if (burst[k] == 0 && rows[k].p->STATE == DEATH) burst[k] = t;
    }
    if (t == 100) {
      EXPECT_NEAR(face->Y - face_y, 200.0f, 0.01f);
    }
  }
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(opened[k], rows[k].open_at);
    EXPECT_EQ(burst[k], rows[k].burst_at);
  }
  for (object_main* eye : eyes) EXPECT_NE(eye->STATE, LIVE);  // with the face
  EXPECT_TRUE(body->STATE == GRAVE || body->STATE == EMPTY);
}

// The whole fight: the ground scrolls the boss down into the arena, the gun eyes are shot
// down one by one, the body after them, its destruction runs, the face and jaws slide away
// and burst and the ground scrolls off. Twice, the same frame by frame.

}  // namespace

namespace {

// The whole fight's number (state_hash folded over its frames): a change to what the boss or
// its parts do moves it.
constexpr uint64_t BOSS1_FIGHT_PIN = 0xa9ce41bcb2803d08ull;

class boss1_run : public boss1_fixture {
 protected:
  // `out`, when asked for, gets every frame's fingerprint.
  uint64_t run(int& frames_run, det::frame_file* out = nullptr) {
    object_main* body = make_face_boss(-2048.0f);
    player->X = 0.0f;
    player->Y = 300.0f;
    float speed = 0.0f;
    float arena = -2048.0f;
    uint64_t h = 1469598103934665603ull;
    int f = 0;
    bool gone = false;
    for (; f < 9000 && !gone; ++f) {
      // The arena approach of the stage script while the boss lives, a steady scroll after.
      speed += clamp_f(-0.1f, -256.0f - arena, 0.1f);
      if (fabs_f(-256.0f - arena) < 64.0f) speed *= 0.92f;
      if (fabs_f(speed) > 8.0f) speed *= 0.97f;
      stage->YV = body->STATE == LIVE ? speed : 4.0f;
      arena += speed;
      player->X = 200.0f * fsin(static_cast<float>(f) * 0.01f);
      if (f >= 700 && f % 400 == 300) {
        for (int i = 0; i < 3; ++i) {
          object_main* eye = part(TK_ST_06_BOSS_EYE_B, i);
          if (eye != nullptr && eye->STATE == LIVE) {
            eye->set_object_state(DEATH);
            break;
          }
        }
      }
      if (body->STATE == LIVE && body->hit_flags == 1 && f % 400 == 100) body->set_object_state(DEATH);
      step();
      h = state_hash(h);
      if (out != nullptr && out->on()) out->write(f + 1, det::hash_frame(play));
      gone = count(TK_ST_06_BOSS) == 0 && count(TK_ST_06_BOSS_FACE) == 0 &&
             count(TK_ST_06_BOSS_JAW_U) == 0 && count(TK_ST_06_BOSS_BASE) == 0 &&
             count(TK_ST_06_BOSS_FLOOR) == 0;
    }
    frames_run = f;
    EXPECT_TRUE(gone);
    for (int spc = TK_ST_06_BOSS; spc <= TK_ST_06_BOSS_TURRET_BASE; ++spc) EXPECT_EQ(count(spc), 0) << spc;
    return h;
  }
};

TEST_F(boss1_run, TheWholeFightRunsToItsEndTheSameEveryTime) {
  int frames_a = 0;
  int frames_b = 0;
  det::frame_file out("stage6_boss1");
  const uint64_t ha = run(frames_a, &out);
  TearDown();
  SetUp();
  const uint64_t hb = run(frames_b);
  EXPECT_EQ(ha, hb);
  EXPECT_EQ(ha, BOSS1_FIGHT_PIN) << det::pin_moved("The stage-6 first boss's whole fight", "stage6_boss1", ha);
  EXPECT_EQ(frames_a, frames_b);
  EXPECT_GT(frames_a, 2000);  // the body falls at 1700
}

}  // namespace
