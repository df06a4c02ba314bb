// Weapon firing: the tap and hold timelines, the patterns' volleys and the shot limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/math.h"
#include "player_fixture.h"

namespace {

// Fixture with helpers that record volley frames and build a bare shooter for fire_weapon.
class weapons : public player_play {
 protected:
  // Frames (1-based from the first pressed frame) on which the player made a volley of `row`.
  std::vector<int> volleys(object_main* p, const std::string& presses, int row) {
    std::vector<int> frames;
    for (size_t f = 0; f < presses.size(); ++f) {
      // object_serial is read before the frame, so only shots whose ID is above it were made in
      // this frame. A match needs FF5 equal to the shooter's FF8 and FF6 equal to the row; the
      // break counts each frame once, however many shots it made.
      const int serial = object_serial;
      hold(0, 0, presses[f] == '#');
      step();
      for (object_main& s : play.bullet_friend_pool) {
        if (s.STATE != EMPTY && s.ID > serial && s.FF5 == p->FF8 && s.FF6 == row) {
          frames.push_back(static_cast<int>(f) + 1);
          break;
        }
      }
    }
    return frames;
  }
  object_main* ready_player() {
    loop.play_setup.inventory[13].weapon_id = 0;  // no options
    object_main* p = spawn_player();
    hold(0, 0);
    step(20);  // the first 16 frames allow no shot
    return p;
  }
  // A dummy friend facing 1.5π with FF8 2; its shots carry FF5 2, as TwinShotsLeaveTheWingMuzzles
  // checks.
  object_main* firer() {
    object_main* f = play.create_main(FRIEND, FR_DUMMY);
    f->ANGLE = 1.5f * pi_f;
    f->Z = screen_depth;
    f->FF8 = 2;
    return f;
  }
};

// Inclusive at both ends; range(1, 23) holds 23 values, and it is empty when a > b.
std::vector<int> range(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}

// Holding 40 frames fires the main row 3 on frames 1–23. After 30 released frames, a new 40-frame
// hold fires the sub row 8 on frames 25–40.
TEST_F(weapons, HoldFiresMainThenSub) {
  object_main* p = ready_player();
  set_weapon(3, 1, 99, 1, 0, 0);
  set_weapon(8, 1, 99, 1, 0, 0);
  const std::string held(40, '#');
  const std::vector<int> main_frames = volleys(p, held, 3);
  EXPECT_EQ(main_frames, range(1, 23));
  hold(0, 0);
  step(30);
  const std::vector<int> sub_frames = volleys(p, held, 8);
  EXPECT_EQ(sub_frames, range(25, 40));
}

struct timeline_case {
  const char* presses;
  int interval;
  std::vector<int> main_frames;
};

// A single tap keeps firing at the interval within 12 frames (interval 1 gives frames 1–12,
// interval 4 gives 1, 5, 9). A second press at frame 6 extends this to 13; interval 20 fires only
// once.
TEST_F(weapons, TapTimelines) {
  const timeline_case cases[] = {
      {"#...............", 4, {1, 5, 9}},
      {"#...............", 1, range(1, 12)},
      {"#....#..........", 6, {1, 7, 13}},
      {"##..............", 5, {1, 6, 11}},
      {"#...............", 20, {1}},
  };
  for (const timeline_case& c : cases) {
    object_main* p = ready_player();
    set_weapon(3, c.interval, 99, 1, 0, 0);
    EXPECT_EQ(volleys(p, c.presses, 3), c.main_frames) << c.presses << " / " << c.interval;
    // Freeing the player's slot lets the next case spawn a fresh one.
    p->STATE = EMPTY;
  }
}

// SPEED is 16 for held frames 1–21 and 4 from frame 22.
TEST_F(weapons, SlowSpeedFromThe22ndHeldFrame) {
  object_main* p = ready_player();
  hold(1, 0, true);
  for (int f = 1; f <= 22; ++f) {
    step();
    EXPECT_FLOAT_EQ(p->SPEED, f < 22 ? 16.0f : 4.0f) << f;
  }
}

// With item 7 set to id 9, a 30-frame hold fires the laser once, on frame 25, and keeps it in
// plist1[2]. After one released frame and ten held ones, the laser entry is gone and the first
// main volley waits until frame 7.
TEST_F(weapons, ReleasingAHeldLaserBlocksFiringForSixFrames) {
  object_main* p = ready_player();
  set_weapon(3, 1, 99, 1, 0, 0);
  set_weapon(9, 1, 99, 1, 0, 0);
  loop.play_setup.inventory[7].weapon_id = 9;
  const std::vector<int> laser = volleys(p, std::string(30, '#'), 9);
  EXPECT_EQ(laser, std::vector<int>{25});  // held: no second laser
  ASSERT_NE(p->plist1[2].obj(), nullptr);
  const std::vector<int> after = volleys(p, "." + std::string(10, '#'), 3);
  EXPECT_EQ(p->plist1[2].obj(), nullptr);
  EXPECT_EQ(after.front(), 7);
}

// Option 0's row 0 shots appear on frames 1–19, none on frame 20, and row 1 shots on frames 21–24.
TEST_F(weapons, OptionsFireRowZeroThenRowOneButNotAtTwenty) {
  set_weapon(3, 1, 99, 1, 0, 0);
  object_main* p = spawn_player();
  hold(0, 0);
  step(20);
  object_main* o = p->plist1[0].main();
  ASSERT_NE(o, nullptr);
  std::vector<int> row0, row1;
  for (int f = 1; f <= 24; ++f) {
    const int serial = object_serial;
    hold(0, 0, true);
    step();
    for (object_main& s : play.bullet_friend_pool) {
      if (s.STATE == EMPTY || s.ID <= serial || s.FF5 != o->FF8) continue;
      // The back() check records each frame at most once per row, even when one volley has several
      // shots.
      if (s.SPC == 0 && (row0.empty() || row0.back() != f)) row0.push_back(f);
      if (s.SPC == 1 && (row1.empty() || row1.back() != f)) row1.push_back(f);
    }
  }
  EXPECT_EQ(row0, range(1, 19));
  EXPECT_EQ(row1, range(21, 24));
}

// From X 10, Y 20 the two shots leave 27 to either side in X and 58 lower in Y; FF1 takes the
// interval of 7.
TEST_F(weapons, TwinShotsLeaveTheWingMuzzles) {
  object_main* f = firer();
  f->X = 10.0f;
  f->Y = 20.0f;
  f->FF6 = 3;
  set_weapon(3, 7, 99, 1, 0, 0);
  fire_weapon(*f);
  auto shots = all(play.bullet_friend_pool, 3);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NEAR(shots[0]->X, 37.0f, 0.01f);
  EXPECT_NEAR(shots[0]->Y, -38.0f, 0.01f);
  EXPECT_NEAR(shots[1]->X, -17.0f, 0.01f);
  EXPECT_NEAR(shots[1]->Y, -38.0f, 0.01f);
  EXPECT_EQ(shots[0]->FF5, 2);
  EXPECT_EQ(shots[0]->FF6, 3);
  EXPECT_EQ(f->FF1, 7);
  EXPECT_FLOAT_EQ(play.sound_table[2].factor, 0.5f);
}

struct pattern_case {
  int row;
  int shots;
  int spc;
};

// Row 30 lies beyond the fixture's rows 0–20 and is set here. Rows 2, 16, 20 and 30 make no shots
// but still set the cooldown to 5.
TEST_F(weapons, VolleySizes) {
  const pattern_case cases[] = {{0, 3, 0},   {1, 1, 1},   {2, 0, 2},   {7, 2, 7},   {8, 2, 8},
                                {9, 1, 9},   {10, 6, 10}, {11, 6, 11}, {12, 2, 12}, {13, 3, 13},
                                {14, 2, 14}, {15, 1, 15}, {16, 0, 16}, {18, 4, 18}, {19, 2, 19},
                                {20, 0, 20}, {30, 0, 30}};
  for (const pattern_case& c : cases) {
    // The pool is emptied before each row, so the count covers this volley only.
    for (object_main& s : play.bullet_friend_pool) s.STATE = EMPTY;
    object_main* f = firer();
    set_weapon(c.row, 5, 99, 1, 0, 0);
    f->FF6 = c.row;
    fire_weapon(*f);
    EXPECT_EQ(count(play.bullet_friend_pool, c.spc), c.shots) << c.row;
    EXPECT_EQ(f->FF1, 5) << c.row;
    f->STATE = EMPTY;
  }
}

// Five calls cycle the speed through 6, 8, 10 and 12 and back to 6. The two shots sit mirrored at
// ANGLE ± (FT1 - 0.5 - π/2), about ±5.93 for FT1 8.
TEST_F(weapons, FanningMissilesStepThroughFourFans) {
  object_main* f = firer();
  f->FT1 = 8.0f;
  f->FF6 = 8;
  const float speeds[] = {6.0f, 8.0f, 10.0f, 12.0f, 6.0f};
  for (float speed : speeds) {
    for (object_main& s : play.bullet_friend_pool) s.STATE = EMPTY;
    fire_weapon(*f);
    auto shots = all(play.bullet_friend_pool, 8);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[0]->SPEED, speed);
    const float spread = (f->FT1 - 0.5f - pi_f / 2.0f);
    EXPECT_FLOAT_EQ(shots[0]->ANGLE, f->ANGLE - spread);
    EXPECT_FLOAT_EQ(shots[1]->ANGLE, f->ANGLE + spread);
  }
}

// The six-shot fans, shot k in creation order: the rockets leave backwards, 0.3 apart,
// the reflecting shots forwards, 0.5 apart, both spread evenly about the middle.
struct fan_case {
  int row;
  float turn;          // from the facing to the middle of the fan
  float offsets[6];    // shot k's angle from that middle
  float speed;
};

TEST_F(weapons, SixShotFansLeaveAtTheirAngles) {
  const fan_case cases[] = {
      {FB_ROCKET, pi_f, {-0.75f, -0.45f, -0.15f, 0.15f, 0.45f, 0.75f}, 4.0f},
      {FB_REFLECT, 0.0f, {-1.25f, -0.75f, -0.25f, 0.25f, 0.75f, 1.25f}, 24.0f},
  };
  for (const fan_case& c : cases) {
    // Two facings are tried so that the fan angles follow ANGLE rather than a fixed direction.
    for (const float facing : {1.5f * pi_f, 0.25f * pi_f}) {
      for (object_main& s : play.bullet_friend_pool) s.STATE = EMPTY;
      object_main* f = firer();
      f->ANGLE = facing;
      f->FF6 = c.row;
      fire_weapon(*f);
      std::vector<object_main*> shots = all(play.bullet_friend_pool, c.row);
      // Sorting by ID restores creation order, since slot order need not match it.
      std::sort(shots.begin(), shots.end(),
                [](const object_main* a, const object_main* b) { return a->ID < b->ID; });
      ASSERT_EQ(shots.size(), 6u) << "row " << c.row;
      for (size_t k = 0; k < 6; ++k) {
        // Both angles are wrapped and compared through angle_diff, so a pair lying on either side
        // of the wrap point still matches.
        const float want = wrap_angle(facing + c.turn + c.offsets[k]);
        EXPECT_NEAR(angle_diff(wrap_angle(shots[k]->ANGLE), want), 0.0f, 1e-4f)
            << "row " << c.row << ", facing " << facing << ": shot " << k
            << " of the fan leaves at " << wrap_angle(shots[k]->ANGLE) << " rad instead of "
            << want;
        EXPECT_FLOAT_EQ(shots[k]->SPEED, c.speed) << "row " << c.row << ", shot " << k;
      }
      f->STATE = EMPTY;
    }
  }
}

// With max_shots 2, two LIVE shots from shooter 2 block the whole volley and the cooldown. Once
// one of them is emptied, the full six are made: 3 - 1 + 6 = 8.
TEST_F(weapons, MaxShotsCountsLiveShotsOfTheShooter) {
  set_weapon(11, 5, 2, 1, 0, 0);
  object_main* f = firer();
  f->FF6 = 11;
  auto live_shot = [&](int shooter) {
    object_main* s = play.create_main(BULLETFRIEND, 11);
    s->STATE = LIVE;
    s->FF6 = 11;
    s->FF5 = shooter;
  };
  live_shot(2);
  live_shot(2);
  live_shot(0);  // another shooter's shot does not count
  fire_weapon(*f);
  EXPECT_EQ(count(play.bullet_friend_pool, 11), 3);
  EXPECT_EQ(f->FF1, 0);  // no cooldown either
  play.bullet_friend_pool[0].STATE = EMPTY;
  fire_weapon(*f);  // one in flight: the whole volley of six is made
  EXPECT_EQ(count(play.bullet_friend_pool, 11), 8);
  EXPECT_EQ(f->FF1, 5);
}

// Only a LIVE shot is in flight: one made this frame (SET), one dying (DEATH) or one in its
// grave does not hold back a weapon that allows one shot at a time.
TEST_F(weapons, OnlyLiveShotsCountAsInFlight) {
  // Each state is tried with max_shots 1 against one older shot of the same shooter and row.
  const struct {
    int state;
    bool fires;
  } cases[] = {{SET, true}, {LIVE, false}, {DEATH, true}, {GRAVE, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    for (object_main& s : play.bullet_friend_pool) s.STATE = EMPTY;
    set_weapon(11, 5, 1, 1, 0, 0);
    object_main* f = firer();
    f->FF6 = 11;
    f->FF1 = 0;
    object_main* old = play.create_main(BULLETFRIEND, 11);
    ASSERT_NE(old, nullptr);
    old->STATE = c.state;
    old->FF6 = 11;
    old->FF5 = f->FF8;
    fire_weapon(*f);
    EXPECT_EQ(count(play.bullet_friend_pool, 11) > 1, c.fires);
  }
}

// Every bullet slot is taken, so the laser cannot be created and plist1[2] stays null, yet FF1
// still becomes 3.
TEST_F(weapons, FullPoolDropsShotsButSetsTheCooldown) {
  for (object_main& s : play.bullet_friend_pool) {
    s.prepare(BULLETFRIEND, 30);
    s.parent = &play;
  }
  object_main* f = firer();
  f->FF6 = 9;
  // Four null entries are enough for index 2, where the laser pointer is expected.
  f->plist1.assign(4, work_value(nullptr));
  set_weapon(9, 3, 99, 1, 0, 0);
  fire_weapon(*f);
  EXPECT_EQ(f->plist1[2].obj(), nullptr);
  EXPECT_EQ(f->FF1, 3);
}

TEST_F(weapons, RowsThatCannotBeFired) {
  object_main* f = firer();
  f->FF1 = 0;
  // Rows -1, 48 and 1000 are rejected before any cooldown is set.
  for (int row : {-1, 48, 1000}) {
    f->FF6 = row;
    fire_weapon(*f);
    EXPECT_EQ(f->FF1, 0);
  }
  // A row whose number is not its pattern: its shots would read another row.
  set_weapon(25, 9, 99, 1, 0, 0);
  loop.weapon_table[25].pattern = 3;
  f->FF6 = 25;
  fire_weapon(*f);
  EXPECT_EQ(count(play.bullet_friend_pool, 25) + count(play.bullet_friend_pool, 3), 0);
  EXPECT_EQ(f->FF1, 9);
}

}  // namespace
