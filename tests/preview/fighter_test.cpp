// The preview fighter: set-up, the demonstration clock, firing and the character switch.
#include <algorithm>

#include "core/cell_tables.h"
#include "core/math.h"
#include "objects/efx2.h"
#include "objects/option.h"
#include "objects/weapon.h"
#include "preview_fixture.h"

namespace {

using preview_fighter = preview_fixture;

int counter_of(const object_main& o, int i) { return o.ilist2[size_t(i)]; }

TEST_F(preview_fighter, SetUp) {
  for (int& slot : loop.equip_slots) slot = -1;
  stand_up();
  frames(1);
  object_main& f = *fighter;
  EXPECT_EQ(f.STATE, LIVE);
  EXPECT_EQ(f.hp, 3);
  EXPECT_EQ(f.hp_max, 3);
  EXPECT_FLOAT_EQ(f.Z, screen_depth);
  EXPECT_FLOAT_EQ(f.X, 0.0f);
  EXPECT_FLOAT_EQ(f.Y, 240.0f);  // it never moves
  EXPECT_EQ(f.proj_mode, 1);
  EXPECT_EQ(f.FF8, 2);
  EXPECT_EQ(f.anim_frame, 4);
  EXPECT_FLOAT_EQ(f.ANGLE, 1.5f * pi_f);
  ASSERT_EQ(f.ilist2.size(), size_t(PREVIEW_COUNTERS));
  struct value {
    int entry;
    int v;
  };
  for (const value c : {value{0, 3}, value{1, 3}, value{3, 4096}, value{5, 512}, value{7, 1500},
                        value{12, 1}, value{13, 7}, value{14, 13}, value{32, 1}, value{33, 1}}) {
    EXPECT_EQ(counter_of(f, c.entry), c.v) << "counter " << c.entry;
  }
  EXPECT_EQ(loop.equip_slots[0], 1);
  EXPECT_EQ(loop.equip_slots[1], 7);
  EXPECT_EQ(loop.equip_slots[2], 13);

  // Every look loaded up front; the first one shown.
  ASSERT_EQ(f.plist3.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    sprite_sheet* s = f.plist3[size_t(i)].as_sheet();
    if (i < 5) {
      ASSERT_NE(s, nullptr) << i;
      EXPECT_EQ(s->path, cells::fighter_sheets[i].path);
    } else {
      EXPECT_EQ(s, nullptr) << i;
    }
  }
  EXPECT_EQ(f.sheet, f.plist3[0].as_sheet());

  // No HUD elements of its own; two options of the WIGGLER item, made at +-256.
  EXPECT_EQ(count(play.friend_pool, FR_OPTION_ANOP), 2);
  int huds = 0;
  for (const object_hud& h : play.hud_pool) huds += h.STATE != EMPTY ? 1 : 0;
  EXPECT_EQ(huds, 1);  // the shadow
  EXPECT_EQ(count(play.efx_pool, efx2::EFX_JIKI_FLASH), 1);
  ASSERT_GE(f.plist1.size(), 3u);
  EXPECT_EQ(f.plist1[0].main()->FF8, 0);
  EXPECT_EQ(f.plist1[1].main()->FF8, 1);
}

TEST_F(preview_fighter, OptionsStartAtTheNarrowerSpread) {
  stand_up();
  // Before the options' own set-up moves them: the placement the fighter gave them.
  play.friend_pool[0].update();
  object_main* a = fighter->plist1[0].main();
  object_main* b = fighter->plist1[1].main();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->STATE, SET);
  EXPECT_FLOAT_EQ(a->X, 256.0f);
  EXPECT_FLOAT_EQ(b->X, -256.0f);
  EXPECT_FLOAT_EQ(a->Y, -256.0f);
}

// Held for 120 frames, then 10-frame pulses for 120 frames, over and over.
TEST(preview_clock, AttackButtonByClock) {
  struct row {
    int clock;
    int held;
  };
  const row rows[] = {{1, 1},   {119, 1}, {120, 1}, {129, 1}, {130, 0}, {139, 0},
                      {140, 1}, {149, 1}, {150, 0}, {230, 0}, {239, 0}, {240, 1},
                      {359, 1}, {360, 1}, {370, 0}, {480, 1}};
  for (const row& r : rows) EXPECT_EQ(preview_attack_button(r.clock), r.held) << r.clock;
}

TEST_F(preview_fighter, ClockDrivesTheButtonAndHeldCount) {
  stand_up();
  for (int frame = 1; frame <= 480; ++frame) {
    frames(1);
    const int clock = counter_of(*fighter, PC_PREVIEW_CLOCK);
    ASSERT_EQ(clock, frame);
    ASSERT_EQ(fighter->FF5, preview_attack_button(clock)) << frame;
    if (fighter->FF5 == 0) {
      ASSERT_EQ(counter_of(*fighter, PC_ATTACK_HELD), 0) << frame;
    }
    // The held count runs on through the first pulse and restarts with the next hold.
    if (frame == 129) {
      EXPECT_EQ(counter_of(*fighter, PC_ATTACK_HELD), 129);
    }
    if (frame == 149) {
      EXPECT_EQ(counter_of(*fighter, PC_ATTACK_HELD), 10);
    }
    if (frame == 240) {
      EXPECT_EQ(counter_of(*fighter, PC_ATTACK_HELD), 1);
    }
    if (frame == 359) {
      EXPECT_EQ(counter_of(*fighter, PC_ATTACK_HELD), 120);
    }
  }
}

// MAIN while the hold is short, nothing on the 24th held frame, SUB from the 25th on; the
// pulses fire MAIN only.
TEST_F(preview_fighter, MainThenSubThroughTheWeapons) {
  stand_up();
  const int main_row = equipped_weapon_id(loop, 1);
  const int sub_row = equipped_weapon_id(loop, 7);
  ASSERT_NE(main_row, sub_row);
  int first_main = 0, first_sub = 0, last_main_of_hold = 0, pulse_sub = 0, pulse_main = 0;
  for (int frame = 1; frame <= 240; ++frame) {
    frames(1);
    for (int row : new_shots()) {
      if (row == main_row) {
        if (first_main == 0) first_main = frame;
        if (frame <= 120) last_main_of_hold = frame;
        if (frame > 130) ++pulse_main;
      } else if (row == sub_row) {
        if (first_sub == 0) first_sub = frame;
        if (frame > 130) ++pulse_sub;
      } else {
        ADD_FAILURE() << "shot of row " << row << " on frame " << frame;
      }
    }
  }
  // The set-up's 16-frame pause, then MAIN at once.
  EXPECT_EQ(first_main, 16);
  EXPECT_LT(last_main_of_hold, 24);
  EXPECT_GT(first_sub, 24);
  EXPECT_LT(first_sub, 40);
  EXPECT_GT(pulse_main, 0);
  EXPECT_EQ(pulse_sub, 0);
}

// A fighter whose SUB weapon is a laser holds it through the long press and drops it at
// the first release, which blocks firing for 6 frames.
TEST_F(preview_fighter, ReleaseDropsTheHeldLaser) {
  stand_up();
  frames(1);
  fighter->ilist2[PC_MAIN_SLOT] = 2;
  fighter->ilist2[PC_SUB_SLOT] = 8;
  const int laser_row = equipped_weapon_id(loop, 8);
  ASSERT_EQ(laser_row, FB_LASER);
  frames(128);  // clock 129: the last held frame
  ASSERT_TRUE(fighter->plist1[PLAYER_LASER_SLOT].main() != nullptr);
  EXPECT_EQ(fighter->FF6, laser_row);
  frames(1);  // clock 130: released
  EXPECT_EQ(fighter->FF5, 0);
  EXPECT_EQ(fighter->plist1[PLAYER_LASER_SLOT].main(), nullptr);
  EXPECT_EQ(fighter->FF1, 6);
}

struct switch_case {
  int index;
  int sheet;  // plist3 entry shown
  int slots[3];
};

TEST_F(preview_fighter, SwitchTable) {
  stand_up();
  frames(40);
  const switch_case cases[] = {
      {2, 1, {2, 8, 14}},  {3, 2, {3, 9, 15}},  {4, 3, {4, 10, 16}}, {5, 4, {5, 11, 17}},
      {1, 0, {1, 7, 13}},  {0, 0, {1, 7, 13}},  {6, 0, {1, 7, 13}},  {-1, 0, {1, 7, 13}},
      {27, 0, {1, 7, 13}},
  };
  int flashes = count(play.efx_pool, efx2::EFX_CHANGE_CHR_01);
  for (const switch_case& c : cases) {
    SCOPED_TRACE(c.index);
    fighter->plist1[PLAYER_LASER_SLOT] = work_value(fighter->plist1[0].main());
    fighter->ilist2[PC_FIRE_HOLD] = 12;
    fighter->ilist2[PC_ATTACK_HELD] = 50;
    fighter->ilist2[PC_PREVIEW_CLOCK] = 77;
    EXPECT_TRUE(preview_switch_character(*fighter, c.index));
    EXPECT_EQ(fighter->sheet, fighter->plist3[size_t(c.sheet)].as_sheet());
    EXPECT_EQ(counter_of(*fighter, PC_MAIN_SLOT), c.slots[0]);
    EXPECT_EQ(counter_of(*fighter, PC_SUB_SLOT), c.slots[1]);
    EXPECT_EQ(counter_of(*fighter, PC_WIGGLER_SLOT), c.slots[2]);
    EXPECT_EQ(counter_of(*fighter, PC_PREVIEW_CHARACTER), c.index);
    EXPECT_EQ(counter_of(*fighter, PC_PREVIEW_CLOCK), 0);
    EXPECT_EQ(counter_of(*fighter, PC_FIRE_HOLD), 0);
    EXPECT_EQ(counter_of(*fighter, PC_ATTACK_HELD), 0);
    EXPECT_EQ(fighter->FF1, 24);
    EXPECT_EQ(fighter->plist1[PLAYER_LASER_SLOT].main(), nullptr);
    flashes += 1;
    EXPECT_EQ(count(play.efx_pool, efx2::EFX_CHANGE_CHR_01), flashes);
    // The same index again changes nothing.
    fighter->FF1 = 3;
    EXPECT_FALSE(preview_switch_character(*fighter, c.index));
    EXPECT_EQ(fighter->FF1, 3);
    EXPECT_EQ(count(play.efx_pool, efx2::EFX_CHANGE_CHR_01), flashes);
  }
}

TEST_F(preview_fighter, ChangeFlashesSitInFrontOfTheFighter) {
  stand_up();
  frames(1);
  ASSERT_TRUE(preview_switch_character(*fighter, 3));
  object_main* one = nullptr;
  object_main* two = nullptr;
  for (object_main& e : play.efx_pool) {
    if (e.STATE == EMPTY) continue;
    if (e.SPC == efx2::EFX_CHANGE_CHR_01) one = &e;
    if (e.SPC == efx2::EFX_CHANGE_CHR_02) two = &e;
  }
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_FLOAT_EQ(one->Z, fighter->Z - 1.0f);
  EXPECT_FLOAT_EQ(two->Z, fighter->Z - 1.2f);
  EXPECT_EQ(one->link.get(), fighter);
  EXPECT_FLOAT_EQ(two->X, fighter->X);
  EXPECT_FLOAT_EQ(two->Y, fighter->Y);
}

// The character under the cursor is read every frame: a look the cursor does not show is
// switched back on the next frame, which restarts the clock and blocks firing for 24 frames.
// The 24th is also the held frame that fires nothing, so SUB comes first, on the 25th.
TEST_F(preview_fighter, CursorSwitchBlocksFiringFor24Frames) {
  stand_up();
  frames(60);
  new_shots();
  preview_switch_character(*fighter, 4);
  frames(1);
  EXPECT_EQ(counter_of(*fighter, PC_PREVIEW_CHARACTER), 1);
  EXPECT_EQ(counter_of(*fighter, PC_MAIN_SLOT), 1);
  EXPECT_EQ(counter_of(*fighter, PC_PREVIEW_CLOCK), 1);
  EXPECT_EQ(fighter->sheet, fighter->plist3[0].as_sheet());
  int first = 0;
  std::vector<int> rows;
  for (int frame = 2; frame <= 40 && first == 0; ++frame) {
    frames(1);
    rows = new_shots();
    if (!rows.empty()) first = frame;
  }
  EXPECT_EQ(first, 25);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], equipped_weapon_id(loop, 7));
}

}  // namespace
