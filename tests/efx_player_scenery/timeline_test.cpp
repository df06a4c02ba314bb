// Timelines and lifetimes of the player, item and overlay effects.
#include <cmath>

#include "player_scenery_fixture.h"

namespace {

using efx2_timeline = efx2_fixture;

// One overlay run: starting alpha, FT1 step per update, FF1 hold after the bound, and the updates
// expected to reach the bound and to reach GRAVE.
struct fade_case {
  const char* what;
  int spc;
  float alpha;
  float step;
  int hold;      // FF1 (white-out)
  int death_at;  // update that reaches the bound (-1: never)
  int gone_at;   // update that moves on to GRAVE
};

TEST_F(efx2_timeline, OverlaysReachTheirBoundHoldAndGo) {
  // Fade in: 20 × 0.05 reaches 1 in update 20, and fade out reaches 0 in update 20 likewise; both
  // reach GRAVE 60 updates later at 80. The held white-out reaches 1 in 10, then holds 30, giving
  // 40. Step 0.5 reaches 1 in 2 and is in GRAVE in the same update. Step 0 never moves, so
  // run_until gives -1.
  const fade_case cases[] = {
      {"fade in", EFX_FADE, 0.0f, 0.05f, 0, 20, 80},
      {"fade out", EFX_FADE, 1.0f, -0.05f, 0, 20, 80},
      {"white-out holding 30", WHITE_OUT, 0.0f, 0.1f, 30, 10, 40},
      {"white-out without hold", WHITE_OUT, 0.0f, 0.5f, 0, 2, 2},
      {"no step never ends", EFX_FADE, 0.5f, 0.0f, 0, -1, -1},
  };
  for (const fade_case& c : cases) {
    object_main* e = make(c.spc);
    e->alpha = c.alpha;
    e->FT1 = c.step;
    e->FF1 = c.hold;
    // death is the update in which STATE first leaves LIVE, not the one that reaches GRAVE.
    const int death = run_until(*e, 400, [&] { return e->STATE != LIVE; });
    EXPECT_EQ(death, c.death_at) << c.what;
    if (c.death_at < 0) continue;
    EXPECT_EQ(e->screen_fixed, 1);
    EXPECT_FLOAT_EQ(e->Z, -2000.0f);
    EXPECT_FLOAT_EQ(e->SCALE, 12.0f);
    const float held = e->alpha;
    // The white-out without a hold is already in GRAVE here, so nothing is added.
    const int rest = e->STATE == GRAVE ? 0 : run_until_gone(*e, 400);
    EXPECT_EQ(death + rest, c.gone_at) << c.what;
    EXPECT_FLOAT_EQ(e->alpha, held) << c.what;  // the opacity is held to the end
    // Six more updates take each overlay from GRAVE to EMPTY.
    for (int n = 0; n < 6; ++n) e->update();
    EXPECT_EQ(e->STATE, EMPTY) << c.what;
  }
}

TEST_F(efx2_timeline, ItemRingContractsThenTwoBarsSpinOneAfterTheOther) {
  object_main* ring = make(EFX_018);
  // After 29 updates the ring is in GRAVE and has left two EFX_019 bars.
  EXPECT_EQ(run_until_gone(*ring, 100), 29);
  EXPECT_EQ(ring->STATE, GRAVE);
  ASSERT_EQ(count_spc(EFX_019), 2);
  // find_spc counts matches in pool order, so first is the lower slot.
  object_main* first = find_spc(EFX_019, 0);
  object_main* second = find_spc(EFX_019, 1);
  EXPECT_EQ(first->FF1, 0);
  EXPECT_EQ(second->FF1, 1);
  player->X = 300.0f;
  const int a = run_until_gone(*first, 100);
  const int b = run_until_gone(*second, 100);
  // Each bar runs only its own updates, so 6 is the difference in their lifetimes.
  EXPECT_EQ(b - a, 6);
  EXPECT_EQ(first->STATE, EMPTY);  // vanishes without the grave wait
  // The second bar has followed the player's new X.
  EXPECT_FLOAT_EQ(second->X, 300.0f);
}

TEST_F(efx2_timeline, RankUpItemCyclesItsScale) {
  object_main* item_obj = play.create_main(ITEM, 0);
  item_obj->STATE = LIVE;
  object_main* e = make(EFX_RANK_UP_ITEM);
  e->link = item_obj;
  // Scale steps down by 0.6 from 2.8 to 1.0, then returns to 2.8, repeating every four updates.
  const float want[] = {2.8f, 2.2f, 1.6f, 1.0f, 2.8f, 2.2f};
  for (float w : want) {
    e->update();
    EXPECT_NEAR(e->SCALE, w, 1e-5f);
  }
  item_obj->STATE = DEATH;
  e->update();
  EXPECT_EQ(e->STATE, DEATH);  // fades out
}

TEST_F(efx2_timeline, MedalMarkerStaysNearTheCamera) {
  object_main* far = play.create_main(ITEM, 0);
  far->STATE = LIVE;
  far->Z = screen_depth;
  object_main* e = make(EFX_MEDAL_GET);
  e->link = far;
  // Far off on either side or close by, the marker stays within 344 of the camera's X.
  for (float x : {5000.0f, -5000.0f, 40.0f}) {
    far->X = x;
    e->update();
    EXPECT_LE(std::fabs(e->X - play.cam().X), 344.0f) << x;
  }
  EXPECT_FLOAT_EQ(e->Z, screen_depth - 2.0f);
}

TEST_F(efx2_timeline, ExtendRingRisesToThePlayerAndEchoes) {
  // Starts at Y 360; ofs_y 128 puts its resting place at player Y 200 + 128 = 328.
  object_main* ring = make(EFX_EXTEND_RING, player->X, 360.0f);
  ring->link = player;
  ring->sheet_row = 2;
  ring->ofs_y = 128.0f;
  for (int n = 0; n < 30; ++n) ring->update();
  // After 30 updates one echo exists, and it copies the ring's sheet_row.
  ASSERT_EQ(count_spc(EFX_184), 1);
  EXPECT_EQ(find_spc(EFX_184)->sheet_row, 2);
  EXPECT_EQ(ring->sheet, &efx_sheets[4]);
  EXPECT_FLOAT_EQ(ring->Y, player->Y + 128.0f);  // settled, not overshot
  const int gone = run_until_gone(*ring, 1000);
  // 30 updates have already run, so 360 + 60 - 30 = 390 is the least remaining.
  EXPECT_GT(gone, 360 + 60 - 30);
  EXPECT_EQ(count_spc(EFX_184), 11);  // one every 30 frames below 360
}

TEST_F(efx2_timeline, ExtendRingWithoutItsPlayerEndsAtOnce) {
  object_main* ring = make(EFX_EXTEND_RING);
  ring->link = player;
  player->STATE = EMPTY;
  // With the linked player EMPTY, the first update ends the ring before any echo.
  ring->update();
  EXPECT_EQ(ring->STATE, GRAVE);  // not yet faded in, so the fade ends at once
  EXPECT_EQ(count_spc(EFX_184), 0);
}

TEST_F(efx2_timeline, RecoveryOrbsKeepFormationAroundAMovingPlayer) {
  object_main* parent = make(EFX_RECOVER_PARENT, player->X, player->Y);
  parent->link = player;
  // The first flist3 value becomes the parent's color_r.
  parent->flist3 = {0.2f, 1.0f, 1.0f};
  parent->update();
  // A single parent update spawns all 13 orbs.
  ASSERT_EQ(count_spc(EFX_RECOVER), 13);
  EXPECT_FLOAT_EQ(parent->color_r, 0.2f);
  object_main* orb = find_spc(EFX_RECOVER, 3);
  EXPECT_FLOAT_EQ(orb->SPEED, 30.0f);
  float widest = 0.0f;
  int n = 0;
  while ((orb->STATE == SET || orb->STATE == LIVE) && n < 200) {
    player->X += 2.0f;
    // The parent is updated before the orb, so the orb's place is checked against where the parent
    // has just moved.
    parent->update();
    orb->update();
    ++n;
    // Only LIVE positions are checked; an orb that leaves LIVE in this update ends the loop.
    if (orb->STATE != LIVE) break;
    // The orb sits in polar form about the parent, at radius FT1 and angle ANGLE, to within 0.01.
    EXPECT_NEAR(orb->X, parent->X + orb->FT1 * std::cos(orb->ANGLE), 1e-2f);
    EXPECT_NEAR(orb->Y, parent->Y + orb->FT1 * std::sin(orb->ANGLE), 1e-2f);
    widest = std::max(widest, orb->FT1);
  }
  EXPECT_NEAR(widest, 242.0f, 4.0f);
  EXPECT_GE(n, 45);
  EXPECT_LE(n, 51);
  EXPECT_FLOAT_EQ(parent->X, player->X);
}

TEST_F(efx2_timeline, RecoveryHoldsNinetyUpdatesAtDoubleCount) {
  object_main* parent = make(EFX_RECOVER_PARENT, player->X, player->Y);
  parent->link = player;
  // MODE 2 is reached in update 91; after that the parent is gone in under 40 updates.
  EXPECT_EQ(run_until(*parent, 300, [&] { return parent->MODE == 2; }), 91);
  EXPECT_LT(run_until_gone(*parent, 300), 40);
}

}  // namespace

// A converging orb waits FF1 frames, speeds up for 21 frames by 0.2 and for 11 by 0.3 while
// it fades in, then by 1.0 until it falls into the player.
TEST_F(efx2_timeline, ConvergingOrbWaitsThenSpeedsUpInTwoPhases) {
  object_main* o = make(EFX_RECOVER_02);
  o->link = player;
  o->FF1 = 5;
  o->FT1 = 2000.0f;
  o->alpha = 0.0f;
  // A phase that ends hands over to the next in the same update.
  struct row {
    int updates;  // since creation
    int mode;
  };
  // Modes by update: waiting through 5, phase 1 from 6, phase 2 from 26, phase 3 from 36.
  const row rows[] = {{5, 0}, {6, 1}, {25, 1}, {26, 2}, {35, 2}, {36, 3}};
  // Indexed by update number 1 to 39; index 0 stays unused.
  float speed_at[40] = {};
  int mode_at[40] = {};
  float alpha_at[40] = {};
  for (int n = 1; n < 40; ++n) {
    o->update();
    speed_at[n] = o->SPEED;
    mode_at[n] = o->MODE;
    alpha_at[n] = o->alpha;
  }
  for (const row& r : rows) EXPECT_EQ(mode_at[r.updates], r.mode) << r.updates;
  // Each phase's step, from one update to the next.
  EXPECT_EQ(speed_at[5], 0.0f);
  EXPECT_EQ(speed_at[6], 0.2f);
  EXPECT_NEAR(speed_at[25] - speed_at[24], 0.2f, 1e-5f);
  // 0.2 lands on updates 6 through 26 and 0.3 on 26 through 36, which gives the 21 and 11 steps.
  EXPECT_NEAR(speed_at[26] - speed_at[25], 0.2f + 0.3f, 1e-5f);  // both phases step
  EXPECT_NEAR(speed_at[27] - speed_at[26], 0.3f, 1e-5f);
  EXPECT_NEAR(speed_at[36] - speed_at[35], 0.3f + 1.0f, 1e-5f);
  EXPECT_NEAR(speed_at[37] - speed_at[36], 1.0f, 1e-5f);
  // Alpha rises 0.02 per update in phase 1 and 0.05 in phase 2.
  EXPECT_NEAR(alpha_at[7] - alpha_at[6], 0.02f, 1e-6f);
  EXPECT_NEAR(alpha_at[27] - alpha_at[26], 0.05f, 1e-6f);
}
