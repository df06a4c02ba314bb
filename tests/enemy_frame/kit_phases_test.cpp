// The phases the kit lends to many kinds: ending held laser bars, a big body's depth
// keeping and leaving, limbs and stiff parts hung on an owner, and a walking leg's gait.
#include <cstddef>
#include <vector>

#include "enemies/enemy_kit.h"
#include "../support/enemy_fixture.h"

using namespace enemy_kit;

namespace {

class kit_phases_test : public enemy_fixture {};

// Which states each kind of ending sends to DEATH; every entry of the range is emptied.
TEST_F(kit_phases_test, end_laser_bar_ends_the_states_it_names) {
  object_main* holder = make_live_enemy(TK_ST_00_MID_01);
  struct bar_case {
    bar_end which;
    int state;
    bool ends;
  };
  const bar_case cases[] = {
      {bar_end::live, LIVE, true},         {bar_end::live, SET, false},
      {bar_end::live, DEATH, false},       {bar_end::live_or_set, LIVE, true},
      {bar_end::live_or_set, SET, true},   {bar_end::live_or_set, DEATH, false},
      {bar_end::not_gone, SET, true},      {bar_end::not_gone, LIVE, true},
      {bar_end::not_gone, DEATH, true},    {bar_end::not_gone, GRAVE, false},
  };
  for (const bar_case& c : cases) {
    object_main* bar = play.create_main(BULLETENEMY, 0);
    ASSERT_NE(bar, nullptr);
    bar->STATE = c.state;
    bar->MODE = 7;
    bar->CNT = 9;
    std::vector<work_value>& held = holder->next_parts();
    held.assign(1, work_value(static_cast<object_chr*>(bar)));
    end_laser_bar(held, c.which);
    const int i = static_cast<int>(&c - cases);
    EXPECT_EQ(bar->STATE, c.ends ? DEATH : c.state) << i;
    // A bar already dying is started over by an ending that takes it.
    EXPECT_EQ(bar->CNT, c.ends ? 0 : 9) << i;
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].main(), nullptr) << i;
    bar->STATE = EMPTY;
  }
}

TEST_F(kit_phases_test, end_laser_bar_keeps_to_its_range_and_the_list) {
  object_main* holder = make_live_enemy(TK_ST_00_MID_01);
  std::vector<object_main*> bars;
  std::vector<work_value>& held = holder->next_parts();
  held.clear();
  for (int i = 0; i < 3; ++i) {
    bars.push_back(play.create_main(BULLETENEMY, 0));
    ASSERT_NE(bars.back(), nullptr);
    bars.back()->STATE = LIVE;
    held.push_back(work_value(static_cast<object_chr*>(bars.back())));
  }
  end_laser_bar(held, bar_end::live, 1, 99);  // past the end: clipped to the list
  EXPECT_EQ(bars[0]->STATE, LIVE);
  EXPECT_EQ(held[0].main(), bars[0]);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(bars[i]->STATE, DEATH) << i;
    EXPECT_EQ(held[i].main(), nullptr) << i;
  }
  std::vector<work_value> none;
  end_laser_bar(none, bar_end::not_gone);  // a holder that never fired
  EXPECT_TRUE(none.empty());
}

// Finding the fighting depth t = 100 between the nearest 16 and the deepest 500, settling
// once CNT has reached 10.
TEST_F(kit_phases_test, settle_to_depth_eases_bounds_and_settles) {
  struct depth_case {
    const char* name;
    float z, zv;
    int cnt;
    float zv_after;
    bool settles;
  };
  const depth_case cases[] = {
      {"far above: at most 0.1 more", 0.0f, 0.0f, 50, 0.1f, false},
      {"fast: kept within 8", 0.0f, 7.95f, 50, 8.0f, false},
      {"beyond the deepest: no deeper", 600.0f, 3.0f, 50, 0.0f, false},
      {"nearer than the nearest: no nearer", 10.0f, -3.0f, 50, 0.0f, false},
      {"close but too early", 95.0f, 0.0f, 9, 0.1f * 0.9f, false},
      {"close and late enough", 95.0f, 0.0f, 10, 0.0f, true},
  };
  for (const depth_case& c : cases) {
    object_main* e = make_live_enemy(TK_ST_00_MID_01);
    e->Z = c.z;
    e->ZV = c.zv;
    e->CNT = c.cnt;
    e->fire_counter = 5;
    EXPECT_EQ(settle_to_depth(*e, 100.0f, 500.0f, 16.0f, 10), c.settles) << c.name;
    EXPECT_FLOAT_EQ(e->ZV, c.zv_after) << c.name;
    EXPECT_EQ(e->MODE, c.settles ? 1 : 0) << c.name;
    EXPECT_EQ(e->CNT, c.settles ? 0 : c.cnt) << c.name;
    EXPECT_FLOAT_EQ(e->Z, c.settles ? 100.0f : c.z) << c.name;
    EXPECT_EQ(e->fire_counter, c.settles ? -120 : 5) << c.name;
  }
}

TEST_F(kit_phases_test, hold_depth_eases_and_may_stop_beyond) {
  struct hold_case {
    const char* name;
    float z, zv;
    bool no_deeper;
    float zv_after;
  };
  const hold_case cases[] = {
      {"far: at most 0.5 more", 0.0f, 0.0f, false, 0.5f},
      {"fast: kept within 15", 0.0f, 14.8f, false, 15.0f},
      {"close: slowed", 110.0f, 1.0f, false, 0.5f * 0.8f},
      {"beyond with no_deeper: stopped", 110.0f, 1.0f, true, 0.0f},
      {"short of it with no_deeper: eased", 90.0f, 1.0f, true, 1.5f * 0.8f},
  };
  for (const hold_case& c : cases) {
    object_main* e = make_live_enemy(TK_ST_00_MID_01);
    e->Z = c.z;
    e->ZV = c.zv;
    hold_depth(*e, 100.0f, c.no_deeper);
    EXPECT_FLOAT_EQ(e->ZV, c.zv_after) << c.name;
    EXPECT_FLOAT_EQ(e->Z, c.z) << c.name;
  }
}

TEST_F(kit_phases_test, leave_downward_goes_to_its_grave_only_out_of_reach) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  float top_speed = 4.0f;
  e->Z = screen_depth;
  e->Y = 0.0f;
  EXPECT_FALSE(leave_downward(*e, top_speed));
  EXPECT_EQ(e->STATE, LIVE);
  EXPECT_FLOAT_EQ(e->PROJ, proj_of(screen_depth));
  EXPECT_GT(top_speed, 4.0f);
  e->Y = e->PROJ * 872.0f + 50.0f;
  EXPECT_TRUE(leave_downward(*e, top_speed));
  EXPECT_EQ(e->STATE, GRAVE);
}

// The limb hangs where the two mirrored offsets put it, and breaks off (two draws) only
// when its owner is dying.
TEST_F(kit_phases_test, swing_on_joint_follows_then_breaks_off) {
  object_main* owner = make_live_enemy(TK_ST_00_MID_01, 10.0f, 20.0f);
  owner->ANGLE = 0.5f;
  owner->Z = screen_depth + 30.0f;
  object_main* limb = make_live_enemy(TK_ST_00_MID_02);
  limb->ofs_z = -2.0f;
  limb->hit_flags = 1;
  float phase = 0.0f;
  float swing = 0.0f;
  const uint64_t draws = draws_of([&] {
    swing_on_joint(*limb, *owner, -1.0f, phase, swing, -101.0f, 77.0f, -108.0f, -80.0f);
  });
  EXPECT_EQ(draws, 0u);
  EXPECT_FLOAT_EQ(phase, 0.03f);
  EXPECT_FLOAT_EQ(swing, fcos(0.03f) * 0.2f * -1.0f);
  EXPECT_FLOAT_EQ(limb->ANGLE, 0.5f + swing);
  float jx = 0.0f;
  float jy = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  mirrored_point(10.0f, 20.0f, 0.5f, -1.0f, -101.0f, 77.0f, jx, jy);
  mirrored_point(jx, jy, limb->ANGLE, -1.0f, -108.0f, -80.0f, x, y);
  EXPECT_FLOAT_EQ(limb->X, x);
  EXPECT_FLOAT_EQ(limb->Y, y);
  EXPECT_FLOAT_EQ(limb->Z, screen_depth + 28.0f);
  EXPECT_EQ(limb->MODE, 0);
  EXPECT_EQ(limb->hit_flags, 1);

  owner->STATE = DEATH;
  EXPECT_EQ(draws_of([&] {
              swing_on_joint(*limb, *owner, -1.0f, phase, swing, -101.0f, 77.0f, -108.0f,
                             -80.0f);
            }),
            2u);
  EXPECT_EQ(limb->MODE, 99);
  EXPECT_FLOAT_EQ(limb->SPEED, 8.0f);
  EXPECT_EQ(limb->hit_flags, 0);
}

TEST_F(kit_phases_test, hang_on_owner_follows_flies_off_or_goes) {
  object_main* owner = make_live_enemy(TK_ST_00_MID_01, -40.0f, 5.0f);
  owner->ANGLE = 1.0f;
  object_main* part = make_live_enemy(TK_ST_00_MID_02);
  hang_on_owner(*part, owner, 1.0f, 0.0f, 50.0f);
  float x = 0.0f;
  float y = 0.0f;
  mirrored_point(-40.0f, 5.0f, 1.0f, 1.0f, 0.0f, 50.0f, x, y);
  EXPECT_FLOAT_EQ(part->X, x);
  EXPECT_FLOAT_EQ(part->Y, y);
  EXPECT_FLOAT_EQ(part->ANGLE, 1.0f);
  EXPECT_FLOAT_EQ(part->Z, owner->Z + 0.1f);
  EXPECT_EQ(part->MODE, 0);

  owner->STATE = DEATH;
  EXPECT_EQ(draws_of([&] { hang_on_owner(*part, owner, 1.0f, 0.0f, 50.0f); }), 2u);
  EXPECT_EQ(part->MODE, 99);
  EXPECT_EQ(part->STATE, LIVE);
  EXPECT_FLOAT_EQ(part->turn, angle_to(owner->X, owner->Y, part->X, part->Y));
  EXPECT_FLOAT_EQ(part->SPEED, 8.0f);
  EXPECT_FLOAT_EQ(part->ZV, -2.0f);
  const float spin = fabs_f(part->FT4);
  EXPECT_GE(spin, 0.002f - 1e-6f);
  EXPECT_LE(spin, 0.011f + 1e-6f);

  for (int state : {GRAVE, EMPTY}) {
    object_main* other = make_live_enemy(TK_ST_00_MID_02);
    owner->STATE = state;
    hang_on_owner(*other, owner, 1.0f, 0.0f, 50.0f);
    EXPECT_EQ(other->STATE, GRAVE) << state;
  }
  object_main* orphan = make_live_enemy(TK_ST_00_MID_02);
  hang_on_owner(*orphan, nullptr, 1.0f, 0.0f, 50.0f);
  EXPECT_EQ(orphan->STATE, GRAVE);
}

// A leg of group 1 through one step of its body: stand, stride to its rest point, stand
// on it, and stand again once the step has passed.
TEST_F(kit_phases_test, leg_gait_steps_with_its_group) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  int touches = 5;
  struct frame {
    int step;
    float x;  // where the leg stands this frame
    int mode;
    int cnt;
    float xv;
  };
  const frame frames[] = {
      {0, 0.0f, 0, 1, 0.0f},      // the other group steps: it stands
      {1, 0.0f, 1, 1, 4.0f},      // its group: it strides at once, at most 4
      {1, 4.0f, 1, 2, 4.0f},      // still far
      {1, 100.0f, 2, 1, 0.0f},    // on the point: it stands from this frame
      {1, 100.0f, 2, 2, 0.0f},
      {0, 100.0f, 0, 0, 0.0f},    // the step passed
  };
  for (const frame& f : frames) {
    const int i = static_cast<int>(&f - frames);
    e->X = f.x;
    e->Y = 0.0f;
    leg_gait(*e, f.step, 1, touches, 100.0f, 0.0f, 4.0f);
    EXPECT_EQ(e->MODE, f.mode) << i;
    EXPECT_EQ(e->CNT, f.cnt) << i;
    EXPECT_FLOAT_EQ(e->XV, f.xv) << i;
    EXPECT_NEAR(e->YV, 0.0f, 1e-5f) << i;
  }
  EXPECT_EQ(touches, 0);
  // A stride cut short by the other group's step: it stands, and with the step gone from
  // its group it waits again within the same frame.
  e->MODE = 1;
  e->X = 0.0f;
  leg_gait(*e, 0, 1, touches, 100.0f, 0.0f, 4.0f);
  EXPECT_EQ(e->MODE, 0);
  EXPECT_EQ(e->CNT, 0);
  EXPECT_FLOAT_EQ(e->XV, 0.0f);
}

}  // namespace
