// The player ship: set-up, movement and banking, protection, death and VoBurn.
#include <gtest/gtest.h>

#include "core/math.h"
#include "core/steering.h"
#include "objects/option.h"
#include "player_fixture.h"

namespace {

using ship = player_play;

// FR_FIGHTER_01 + 2 with no continues; each slot value is 3 past the start of its group in
// weapon_slots {0, 6, 12}.
TEST_F(ship, SetUpFromTheCharacterRow) {
  loop.continues_used = 0;
  object_main* p = spawn_player(FR_FIGHTER_01 + 2);  // type 3
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->STATE, LIVE);
  EXPECT_EQ(p->hp, 3);
  EXPECT_EQ(p->hp_max, 3);
  EXPECT_EQ(p->ilist2[PC_VOBURN], 3);
  EXPECT_EQ(p->ilist2[PC_HEAL_AT], 2400);
  EXPECT_EQ(p->ilist2[PC_MAIN_SLOT], 3);
  EXPECT_EQ(p->ilist2[PC_SUB_SLOT], 9);
  EXPECT_EQ(p->ilist2[PC_WIGGLER_SLOT], 15);
  EXPECT_EQ(loop.equip_slots[2], 15);
  EXPECT_FLOAT_EQ(p->Z, screen_depth);
  EXPECT_NE(p->sheet, nullptr);
  EXPECT_EQ(p->sheet->path, cells::fighter_sheets[2].path);
  EXPECT_EQ(p->anim_frame, 4);  // level after the first control step
  // draw_x is a 160-entry ring, which TraceOptionFollowsTheTrail indexes modulo 160.
  EXPECT_EQ(p->draw_x.size(), 160u);
}

// Only FR_FIGHTER_01 with exactly one continue starts with 0 VoBurn stock; the limit is 3 in every
// row.
TEST_F(ship, VoBurnStockAfterContinues) {
  struct row {
    int spc;
    int continues;
    int stock;
  };
  for (const row r : {row{FR_FIGHTER_01, 0, 3}, row{FR_FIGHTER_01, 1, 0}, row{FR_FIGHTER_01, 2, 3},
                      row{FR_ANOPHELES, 1, 3}}) {
    // The pools are rebuilt so that each row's player is spawned alone, and the camera's parent
    // and state are set again after the rebuild.
    play.destroy_pools();
    play.build_pools();
    play.cam().parent = &play;
    play.cam().STATE = LIVE;
    loop.continues_used = r.continues;
    object_main* p = spawn_player(r.spc);
    EXPECT_EQ(p->ilist2[PC_VOBURN], r.stock) << r.spc << " " << r.continues;
    EXPECT_EQ(p->ilist2[PC_VOBURN_LIMIT], 3);
  }
}

// In game mode 3 with support level 2, Anopheles gets hp_max 2048; in mode 2 it gets 5. hp starts
// at 3 in mode 3.
TEST_F(ship, AnophelesHitPointsByMode) {
  loop.play_setup.support_levels[0] = 2;
  loop.game_mode = 3;
  object_main* p = spawn_player(FR_ANOPHELES);
  EXPECT_EQ(p->hp, 3);
  EXPECT_EQ(p->hp_max, 2048);
  play.destroy_pools();
  play.build_pools();
  play.cam().parent = &play;
  loop.game_mode = 2;
  p = spawn_player(FR_ANOPHELES);
  EXPECT_EQ(p->hp_max, 5);
}

// Frames of movement from the start point with the speed of row 1 (16).
TEST_F(ship, MovesEightWaysAtOneSpeed) {
  struct row {
    int x, y;
    float dx, dy;
  };
  // For the diagonal, d = 16 × cos of the angle to (1024, 1024), about 11.31 on each axis.
  const float d = 16.0f * fcos(angle_to(0.0f, 0.0f, 1024.0f, 1024.0f));
  for (const row r : {row{1, 0, 16.0f, 0.0f}, row{-1, 0, -16.0f, 0.0f}, row{0, -1, 0.0f, -16.0f},
                      row{1, 1, d, d}}) {
    object_main* p = spawn_player();
    const float x0 = p->X, y0 = p->Y;
    hold(r.x, r.y);
    step();
    // Straight up or down is aimed at dx 1 of 1024, a hair off vertical.
    EXPECT_NEAR(p->X - x0, r.dx, 0.05f) << r.x << "," << r.y;
    EXPECT_NEAR(p->Y - y0, r.dy, 0.05f) << r.x << "," << r.y;
    // The speed is 16 in every direction tested, including the diagonal.
    EXPECT_NEAR(fsqrt(p->XV * p->XV + p->YV * p->YV), 16.0f, 0.01f);
    hold(0, 0);
    step();
    EXPECT_EQ(p->XV, 0.0f);  // no inertia
    // Freeing the slot leaves the next row's player as the only one updated.
    p->STATE = EMPTY;
  }
}

// Holding left reaches cell 1 after 18 frames and cell 0 after 19; holding right reaches cell 7
// after 23 and cell 8 after 24; neutral input stays on cell 4.
TEST_F(ship, BankingCells) {
  struct row {
    int x;
    int frames;
    int cell;
  };
  for (const row r : {row{-1, 18, 1}, row{-1, 19, 0}, row{1, 23, 7}, row{1, 24, 8}, row{0, 5, 4}}) {
    object_main* p = spawn_player();
    hold(r.x, 0);
    step(r.frames);
    EXPECT_EQ(p->anim_frame, r.cell) << r.x << " x " << r.frames;
    p->STATE = EMPTY;
  }
  object_main* p = spawn_player();
  hold(1, 0);
  step(30);
  // After 30 frames to the right anim_tick is 54, and six neutral frames bring it down to 48.
  EXPECT_EQ(p->anim_tick, 54);
  hold(0, 0);
  step(6);
  EXPECT_EQ(p->anim_tick, 48);  // back to level one step a frame
}

// With the camera at X 0 the limits reached are X 328 and Y -296. After the camera moves to X 100
// the left limit is 100 - 328 = -228 and the lower limit is 352.
TEST_F(ship, StaysInTheView) {
  object_main* p = spawn_player();
  hold(1, -1);
  step(60);
  EXPECT_FLOAT_EQ(p->X, 328.0f);
  EXPECT_FLOAT_EQ(p->Y, -296.0f);
  EXPECT_GT(p->YV, 0.0f);  // the sign turns for the frame at the limit
  play.cam().X = 100.0f;
  hold(-1, 1);
  step(80);
  EXPECT_FLOAT_EQ(p->X, -228.0f);
  EXPECT_FLOAT_EQ(p->Y, 352.0f);
}

// aux4 moves X by 4 in one frame and is then 2.4; two frames later it is 0.
TEST_F(ship, KnockBackDecays) {
  object_main* p = spawn_player();
  p->aux4 = work_value(4.0f);
  const float x0 = p->X;
  step();
  EXPECT_FLOAT_EQ(p->X, x0 + 4.0f);
  EXPECT_FLOAT_EQ(p->aux4.as_float(), 2.4f);
  step(2);
  EXPECT_FLOAT_EQ(p->aux4.as_float(), 0.0f);
}

// A hit leaves hp 2, clears hit_flags, sets guard_timer to 60 and adds one shield. The player is
// still unhittable at timer 1 and becomes hittable on the frame the timer reaches 0.
TEST_F(ship, HitGivesProtectionUntilTheGuardTimerRunsOut) {
  object_main* p = spawn_player();
  p->damage_player();
  EXPECT_EQ(p->hp, 2);
  EXPECT_EQ(p->hit_flags, 0);
  EXPECT_EQ(play.guard_timer, 60);
  EXPECT_EQ(count(play.friend_pool, FR_SHIELD), 1);
  step(59);
  EXPECT_EQ(play.guard_timer, 1);
  EXPECT_EQ(p->hit_flags, 0);
  step();
  EXPECT_EQ(play.guard_timer, 0);
  EXPECT_EQ(p->hit_flags, 1);
}

TEST_F(ship, VoBurnLengthensRunningProtectionOnly) {
  object_main* p = spawn_player();
  hold(0, 0, false, true);
  step();
  EXPECT_EQ(play.guard_timer, 114);  // 115 added, one counted down in the same frame
  EXPECT_EQ(p->hit_flags, 1);        // a bomb alone does not protect
  hold(0, 0);
  step(200);
  // After a hit, the timer is 60; the bomb adds 115, and one frame is counted down, giving 60 +
  // 115 - 1 = 174.
  p->damage_player();
  hold(0, 0, false, true);
  step();
  hold(0, 0);
  EXPECT_EQ(play.guard_timer, 174);
  step(173);
  EXPECT_EQ(p->hit_flags, 0);
  step();
  EXPECT_EQ(p->hit_flags, 1);
}

// update_shield is called directly, so only the shield runs and guard_timer stays at 480.
TEST_F(ship, ShieldShrinksWithTheGuardTime) {
  object_main* p = spawn_player();
  play.guard_timer = 480;
  object_main* s = play.create_main(FRIEND, FR_SHIELD);
  s->link = p;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) update_shield(*s);
  };
  run(1);
  // FF1 takes the guard time on the first update.
  EXPECT_EQ(s->FF1, 480);
  run(440);
  // After 441 updates hit_r is 160, and it then drops by 4 per update (156); it is 64, with the
  // shield in DEATH, by update 482.
  EXPECT_FLOAT_EQ(s->hit_r, 160.0f);
  run(1);
  EXPECT_FLOAT_EQ(s->hit_r, 156.0f);
  run(40);
  EXPECT_FLOAT_EQ(s->hit_r, 64.0f);
  EXPECT_EQ(s->STATE, DEATH);
}

TEST_F(ship, RegenerationNeedsTheGaugeToExceedTheThreshold) {
  object_main* p = spawn_player(FR_ANOPHELES);  // hp 3 of 2048, threshold 1500, 8 a step
  const int hp0 = p->hp;
  // CNT is 1 after the set-up frame; points come at CNT 1880 (10 x ceil(1501 / 8)).
  step(1878);
  EXPECT_EQ(p->hp, hp0);
  step();
  EXPECT_EQ(p->hp, hp0 + 1);
  EXPECT_EQ(p->ilist2[PC_HEAL], 0);
  EXPECT_EQ(count(play.friend_pool, FR_SHIELD_BC), 1);
}

// Holding VoBurn launches on frames 0, 120 and 240 and then stops with the stock spent. Rank 10
// falls to 1, and each of the three tallies records 3 bombs.
TEST_F(ship, VoBurnHeldLaunchesEvery120FramesUntilTheStockIsGone) {
  object_main* p = spawn_player();
  play.rank = 10;
  play.stage = 2;
  hold(0, 0, false, true);
  std::vector<int> launches;
  for (int f = 0; f < 400; ++f) {
    const int before = p->ilist2[PC_VOBURN];
    step();
    if (p->ilist2[PC_VOBURN] != before) launches.push_back(f);
  }
  EXPECT_EQ(launches, (std::vector<int>{0, 120, 240}));
  EXPECT_EQ(play.rank, 1);
  EXPECT_EQ(play.section_bombs, 3);
  EXPECT_EQ(play.stage_tallies[2].v[score_tally::BOMBS], 3);
  EXPECT_EQ(play.run_tally.v[score_tally::BOMBS], 3);
}

// Every free friend slot is filled, so no bomb can be created; the frame still spends one stock (3
// to 2) and sets FF2 to 120, without any draws.
TEST_F(ship, VoBurnIsSpentWhenNoBombCanBeMade) {
  object_main* p = spawn_player();
  for (object_main& o : play.friend_pool) {
    if (o.STATE == EMPTY) {
      o.prepare(FRIEND, FR_DUMMY);
      o.parent = &play;
    }
  }
  hold(0, 0, false, true);
  const uint64_t d0 = rnd::draw_count();
  step();
  EXPECT_EQ(rnd::draw_count() - d0, 0u);
  EXPECT_EQ(p->ilist2[PC_VOBURN], 2);
  EXPECT_EQ(p->FF2, 120);
}

// The bomb's score decay takes 10 from the enemy's 1000 on the bomb's second frame. Five frames
// later FT2 is 64 and five blasts sit 64 away; 24 more frames take FT2 to 256.
TEST_F(ship, BombSpiralAndScoreDecay) {
  object_main* p = spawn_player();
  object_main* e = play.create_main(ENEMY, 1);
  e->STATE = LIVE;
  e->hit_flags = 1;
  e->score_value = 1000;
  e->X = 5000.0f;
  hold(0, 0, false, true);
  step();
  hold(0, 0);
  auto bombs = all(play.friend_pool, FR_BOMB_EXP_PARENT);
  ASSERT_EQ(bombs.size(), 1u);
  object_main* b = bombs[0];
  EXPECT_EQ(b->STATE, LIVE);
  EXPECT_EQ(e->score_value, 1000);  // the bomb's first frame is its set-up
  step();
  EXPECT_EQ(e->score_value, 990);
  EXPECT_EQ(count(play.friend_pool, FR_SONICWAVE), 1);
  step(5);
  EXPECT_FLOAT_EQ(b->FT2, 64.0f);
  auto blasts = all(play.friend_pool, FR_BOMB_EXP_CHILD);
  ASSERT_EQ(blasts.size(), 5u);
  EXPECT_NEAR(distance(b->X, b->Y, blasts[0]->X, blasts[0]->Y), 64.0f, 0.01f);
  step(24);
  EXPECT_FLOAT_EQ(b->FT2, 256.0f);
  step(200);
  EXPECT_NE(b->STATE, LIVE);  // faded after its 121 frames
  (void)p;
}

// MODE 0: bursts at 14..84, the big blast at 121, the close flag on the 211th frame.
TEST_F(ship, DeathSequenceTimeline) {
  loop.play_setup.inventory[13].weapon_id = 0;  // no options: their explosions would mix in
  object_main* p = spawn_player();
  p->set_object_state(DEATH);
  std::vector<int> bursts;
  int close_frame = 0;
  // The loop stops at the first frame that sets close_flag. Exactly six new fire effects mark a
  // burst, and 64 new SPC 1 effects mark the big blast.
  for (int f = 1; f <= 215 && close_frame == 0; ++f) {
    const int fire0 = count(play.efx_pool, EFX_EXP_FIRE);
    const int blood0 = count(play.efx_pool, 1);
    step();
    if (count(play.efx_pool, EFX_EXP_FIRE) - fire0 == 6) bursts.push_back(f);
    if (count(play.efx_pool, 1) - blood0 == 64) {
      EXPECT_EQ(f, 121);
    }
    if (play.close_flag != 0) close_frame = f;
  }
  EXPECT_EQ(bursts, (std::vector<int>{14, 28, 42, 56, 70, 84}));
  EXPECT_EQ(close_frame, 211);
  EXPECT_FLOAT_EQ(p->alpha, 0.0f);  // faded out over the first 50 frames of the blast
  EXPECT_EQ(play.hud_hold, 1);
}

// MODE 2 makes 32 fire effects on the first frame, 17 six-fire bursts and two 64-effect rings
// within 300 frames. hud_hold is 0 up to frame 239 and 1 from frame 240, close_flag is never set
// and alpha stays 1.
TEST_F(ship, LastStageDestruction) {
  loop.play_setup.inventory[13].weapon_id = 0;
  object_main* p = spawn_player();
  // hud_hold is cleared first so that the change at frame 240 can be seen.
  play.hud_hold = 0;
  p->set_object_state(DEATH);
  p->MODE = 2;
  int fire = 0, rings = 0, bursts = 0;
  for (int f = 1; f <= 300; ++f) {
    const int fire0 = count(play.efx_pool, EFX_EXP_FIRE);
    const int blood0 = count(play.efx_pool, 1);
    step();
    const int made = count(play.efx_pool, EFX_EXP_FIRE) - fire0;
    if (f == 1) fire = made;
    if (made == 6) ++bursts;
    if (count(play.efx_pool, 1) - blood0 == 64) ++rings;
    if (f == 239) {
      EXPECT_EQ(play.hud_hold, 0);
    }
    if (f == 240) {
      EXPECT_EQ(play.hud_hold, 1);
    }
  }
  EXPECT_EQ(fire, 32);
  EXPECT_EQ(bursts, 17);
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(play.close_flag, 0);
  EXPECT_FLOAT_EQ(p->alpha, 1.0f);
}

// Once the player is in DEATH, guard_timer stays at 50 for the ten frames checked.
TEST_F(ship, KilledPlayerNoLongerCountsTheGuardDown) {
  object_main* p = spawn_player();
  play.guard_timer = 50;
  p->set_object_state(DEATH);
  step(10);
  EXPECT_EQ(play.guard_timer, 50);
}

// Options from the WIGGLER item: only option ids make options.
TEST_F(ship, OptionsFromTheEquippedItem) {
  struct row {
    int weapon_id;
    int slot;
    int options;
  };
  // Ids 23 and 24 at slot 12 each give two options. Any other id, or a slot of 5000 or -3, gives
  // none.
  for (const row r : {row{23, 12, 2}, row{24, 12, 2}, row{9, 12, 0}, row{17, 12, 0}, row{3, 12, 0},
                      row{-1, 12, 0}, row{23, 5000, 0}, row{23, -3, 0}}) {
    play.destroy_pools();
    play.build_pools();
    play.cam().parent = &play;
    loop.play_setup.inventory[12].weapon_id = r.weapon_id;
    loop.play_setup.weapon_slots[2] = r.slot;
    object_main* p = spawn_player(FR_ANOPHELES);
    int friends = 0;
    // The non-EMPTY friends are the player plus its options; the spawn adds no bomb and no shield.
    for (object_main& o : play.friend_pool) friends += o.STATE != EMPTY;
    EXPECT_EQ(friends, 1 + r.options) << r.weapon_id << " @" << r.slot;
    EXPECT_EQ(count(play.friend_pool, FR_BOMB_EXP_PARENT), 0);
    EXPECT_EQ(count(play.friend_pool, FR_SHIELD), 0);
    EXPECT_EQ(p->plist1[0].obj() != nullptr, r.options == 2);
    EXPECT_EQ(p->plist1[1].obj() != nullptr, r.options == 2);
    if (r.options == 2) {
      object_main* o0 = p->plist1[0].main();
      EXPECT_EQ(o0->SPC, r.weapon_id);
      EXPECT_EQ(o0->STATE, LIVE);
      // The two options start at X -800 and X 800.
      EXPECT_FLOAT_EQ(o0->X, -800.0f);
      EXPECT_FLOAT_EQ(p->plist1[1].main()->X, 800.0f);
      if (r.weapon_id == FR_OPTION_TRACE) {
        EXPECT_EQ(o0->FF7, 16);
        EXPECT_FLOAT_EQ(o0->FT2, 16.0f);
      }
    }
  }
  loop.play_setup.inventory[12].weapon_id = 23;
  loop.play_setup.weapon_slots[2] = 12;
}

// Slots 1 onwards are filled, leaving slot 0 for the player, so neither option can be created and
// both plist1 entries stay null.
TEST_F(ship, NoOptionsWithAFullFriendPool) {
  for (int i = 1; i < FRIEND_POOL_SIZE; ++i) {
    play.friend_pool[i].prepare(FRIEND, FR_DUMMY);
    play.friend_pool[i].parent = &play;
  }
  object_main* p = spawn_player();
  EXPECT_EQ(p->plist1[0].obj(), nullptr);
  EXPECT_EQ(p->plist1[1].obj(), nullptr);
}

TEST_F(ship, TraceOptionFollowsTheTrail) {
  loop.play_setup.inventory[12].weapon_id = 24;
  object_main* p = spawn_player(FR_ANOPHELES);
  object_main* o1 = p->plist1[1].main();
  ASSERT_NE(o1, nullptr);
  hold(1, 0);
  step(100);
  hold(0, 0);
  step(40);
  // Adding 160 before taking the modulus keeps the index non-negative: sel 10 gives (10 - 32 +
  // 160) % 160 = 138, the entry 32 behind in the ring.
  const int i = (p->sel - 32 + 160) % 160;
  EXPECT_NEAR(o1->X, p->draw_x[static_cast<size_t>(i)], 0.5f);
  EXPECT_NEAR(o1->Y, p->draw_y[static_cast<size_t>(i)], 0.5f);
  const float x = o1->X;
  step(20);  // the player stands still: so does the option
  EXPECT_FLOAT_EQ(o1->X, x);
}

// The options enter DEATH one frame after the player. Option 0's MODE is still 0 after 61 frames
// and 1 after 62; option 1's MODE is 0 at that point and 1 thirty frames later.
TEST_F(ship, OptionsDieWithThePlayer) {
  object_main* p = spawn_player();
  object_main* o0 = p->plist1[0].main();
  object_main* o1 = p->plist1[1].main();
  p->set_object_state(DEATH);
  step();
  EXPECT_EQ(o0->STATE, DEATH);
  step(60);
  EXPECT_EQ(o0->MODE, 0);
  step();
  EXPECT_EQ(o0->MODE, 1);
  EXPECT_EQ(o1->MODE, 0);
  step(30);
  EXPECT_EQ(o1->MODE, 1);
}

// Init overwrites the preset accel of 5 with 0 and sets leash and brake_range to -1, brake_factor
// to 100 and x to null.
TEST_F(ship, SteerParamsInit) {
  steer_params sp;
  sp.accel = 5.0f;
  steer_params_init(sp);
  EXPECT_EQ(sp.accel, 0.0f);
  EXPECT_EQ(sp.leash, -1.0f);
  EXPECT_EQ(sp.brake_range, -1.0f);
  EXPECT_EQ(sp.brake_factor, 100.0f);
  EXPECT_EQ(sp.x, nullptr);
}

// Checks the sound factor and the colour lists of the effects that the recover and extend calls
// create, along with the ring's row and Y.
TEST_F(ship, RecoverAndExtendEffects) {
  object_main* p = spawn_player();
  spawn_recover_effect(*p, 1);
  EXPECT_FLOAT_EQ(play.sound_table[74].factor, 1.0f);
  auto rec = all(play.efx_pool, 186);
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0]->flist3, (std::vector<float>{1.0f, 0.8f, 0.2f}));
  spawn_extend_effect(*p, 0);
  auto ring = all(play.efx_pool, 183);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0]->sheet_row, 1);
  EXPECT_FLOAT_EQ(ring[0]->Y, 360.0f);
  ASSERT_EQ(all(play.efx_pool, 188).size(), 1u);
  EXPECT_EQ(all(play.efx_pool, 188)[0]->flist3, (std::vector<float>{0.2f, 1.0f, 1.0f}));
}

}  // namespace
