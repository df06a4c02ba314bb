// Random draws per effect: how many each set-up and frame makes, in which order, and that
// children that cannot be made draw nothing. Replays repeat a play only with the same
// sequence.
#include "../support/rand_replica.h"
#include "player_scenery_fixture.h"

namespace {

using efx2_draws = efx2_fixture;

// Expected random draws of an effect's first update (set-up plus first step) and of its second
// update. ff1 goes into FF1 before the first update.
struct draw_case {
  const char* what;
  int spc;
  int ff1;
  uint64_t setup;  // first update: set-up and first step
  uint64_t frame;  // second update
};

// Every family gets the player as link, a scene with signal -5 as target, FT6 60 and four -7
// entries in ilist2. The nonzero set-up counts: 48 for the extend, one per orb distance; 4 for the
// sparks; 1 + 32 × 5 = 161 for caution with sparks. Every row draws nothing on its second update
// and stays LIVE.
TEST_F(efx2_draws, PerFamilyTable) {
  const draw_case cases[] = {
      {"item ring", EFX_018, 0, 0, 0},
      {"item ring bar", EFX_019, 0, 0, 0},
      {"player flash", EFX_JIKI_FLASH, 0, 0, 0},
      {"rank-up item", EFX_RANK_UP_ITEM, 0, 0, 0},
      {"rank-down item", EFX_RANK_DOWN_ITEM, 0, 0, 0},
      {"medal marker", EFX_MEDAL_GET, 0, 0, 0},
      {"extend ring", EFX_EXTEND_RING, 0, 0, 0},
      {"extend echo", EFX_184, 0, 0, 0},
      {"recovery: 13 orbs, none drawn", EFX_RECOVER_PARENT, 0, 0, 0},
      {"recovery orb", EFX_RECOVER, 0, 0, 0},
      {"extend: 48 orb distances", EFX_RECOVER_PARENT_02, 0, 48, 0},
      {"converging orb", EFX_RECOVER_02, 0, 0, 0},
      {"rank-up flash", EFX_RANK_UP_FLASH, 0, 0, 0},
      {"pick-up spark: sign, turn, discarded, period", EFX_ITEM_GET_01, 0, 4, 0},
      {"pick-up star", EFX_ITEM_GET_02, 0, 0, 0},
      {"pick-up orb", EFX_ITEM_GET_03, 0, 0, 0},
      {"change flash 1", EFX_CHANGE_CHR_01, 0, 0, 0},
      {"change flash 2", EFX_CHANGE_CHR_02, 0, 0, 0},
      {"fade", EFX_FADE, 0, 0, 0},
      {"white-out", WHITE_OUT, 0, 0, 0},
      {"caution: tilt only", EFX_CAUTION, 0, 1, 0},
      {"caution with sparks: tilt, 32 x 5", EFX_CAUTION, 1, 161, 0},
      {"text piece", EFX_112, 0, 0, 0},
      {"after-image", EFX_113, 0, 0, 0},
      {"stripe tile", EFX_115, 0, 0, 0},
      {"staff line", EFX_STAFF, 0, 0, 0},
      {"wipe bar opening", EFX_172, 0, 0, 0},
      {"spark: spin, frame, twinkle, period", EFX_173, 0, 4, 0},
      {"flying spark", EFX_174, 0, 4, 0},
      {"stage result rising", EFX_STAGE_RESULT, 0, 0, 0},
      {"tutorial frame", EFX_TUTORIAL_MARK_01, 100, 0, 0},
      {"tutorial burst: 64 particles, none drawn", EFX_TUTORIAL_MARK_02, 0, 0, 0},
      {"tutorial particle", EFX_TUTORIAL_MARK_03, 0, 4, 0},
      {"stage-3 strip", EFX_ST_03_BG_01, 0, 0, 0},
      {"stage-3 layer", EFX_ST_03_BG_02, 0, 0, 0},
      {"stage-6 panel", EFX_ST_06_BG_01, 0, 0, 0},
      {"stage-6 layer", EFX_ST_06_BG_02, 0, 0, 0},
      {"cloud background", EFX_ST_06_CLOUD_BG, 0, 0, 0},
      {"cloud piece", EFX_ST_06_CLOUD_OBJ, 0, 0, 0},
      {"boss wall", EFX_ST_04_BOSS_WALL, 0, 0, 0},
  };
  object_scene* scene = make_scene();
  scene->scene_signal = -5;
  for (const draw_case& c : cases) {
    object_main* e = make(c.spc);
    e->link = player;
    e->target = scene;
    e->FF1 = c.ff1;
    e->FT6 = 60.0f;
    e->ilist2.assign(4, -7);
    EXPECT_EQ(draws_of_update(*e), c.setup) << c.what;
    EXPECT_EQ(draws_of_update(*e), c.frame) << c.what;
    EXPECT_EQ(e->STATE, LIVE) << c.what;
  }
}

// The replica repeats the generator from the same seed. Draws are taken in order: sign (0 or 1),
// turn 3–7, one unused draw, then a period of 14–25. For example, sign 0 and t 5 give a turn of
// -0.05. The final seed check proves that no fifth draw was made.
TEST_F(efx2_draws, PickUpSparkDrawsInOrder) {
  rnd::srand(4321);
  rand_replica g{4321};
  object_main* s = make(EFX_ITEM_GET_01);
  s->update();
  const int sign = g.next() % 2;
  const int t = g.next() % 5 + 3;
  g.next();  // discarded
  const int period = g.next() % 12 + 14;
  EXPECT_FLOAT_EQ(s->turn, static_cast<float>(t) * 0.01f * static_cast<float>(2 * sign - 1));
  EXPECT_EQ(s->FF2, period);
  EXPECT_EQ(rnd::seed(), g.s);

  // The tutorial particle draws the same way with a longer period.
  rand_replica h{rnd::seed()};
  object_main* p = make(EFX_TUTORIAL_MARK_03);
  p->update();
  h.next();
  h.next();
  h.next();
  // The fourth draw gives a period of 32–43 instead of 14–25.
  EXPECT_EQ(p->FF2, h.next() % 12 + 32);
}

// Each of the 48 orbs takes FT1 from one draw in 320–639 and FF1 from (i × (i + 4) + 7) % 32, for
// example 12 for i = 1. It copies the second flist3 colour into color_g.
TEST_F(efx2_draws, ExtendBurstAndWaves) {
  rnd::srand(99);
  rand_replica g{99};
  object_main* e = make(EFX_RECOVER_PARENT_02);
  e->link = player;
  e->flist3 = {1.0f, 0.8f, 0.2f};
  uint64_t total = draws_of_update(*e);
  EXPECT_EQ(total, 48u);
  ASSERT_EQ(count_spc(EFX_RECOVER_02), 48);
  for (int i = 0; i < 48; ++i) {
    const object_main* c = find_spc(EFX_RECOVER_02, i);
    EXPECT_FLOAT_EQ(c->FT1, static_cast<float>(g.next() % 320 + 320)) << i;
    EXPECT_EQ(c->FF1, (i * (i + 4) + 7) % 32) << i;
    EXPECT_FLOAT_EQ(c->color_g, 0.8f);
  }
  // Waves at CNT 16, 32, .., 112: a base angle then eight distances each.
  for (int n = 2; n <= 361; ++n) {
    const uint64_t d = draws_of_update(*e);
    total += d;
    const int cnt = n;  // CNT runs one per update
    // Waves come at 16, 32, …, 112. That is 7 waves of 9 draws and 8 orbs each, for 48 + 63 = 111
    // draws and 48 + 56 = 104 orbs in all.
    EXPECT_EQ(d, (cnt < 120 && cnt % 16 == 0) ? 9u : 0u) << n;
  }
  EXPECT_EQ(total, 48u + 7u * 9u);
  EXPECT_EQ(count_spc(EFX_RECOVER_02), 48 + 7 * 8);
  EXPECT_EQ(e->MODE, 2);  // the hold ends after 361 updates
}

// Filling the pool after both effects exist leaves no room for children. The extend's first update
// then draws 0 instead of 48.
TEST_F(efx2_draws, FullPoolSkipsTheChildrensDraws) {
  object_main* e = make(EFX_RECOVER_PARENT_02);
  e->link = player;
  object_main* c = make(EFX_CAUTION);
  c->FF1 = 1;
  fill_efx_pool();
  EXPECT_EQ(draws_of_update(*e), 0u);
  // Updates 2–15, so the next counted update is the CNT-16 wave.
  for (int n = 2; n < 16; ++n) e->update();
  EXPECT_EQ(draws_of_update(*e), 1u);  // the wave's base angle is drawn regardless
  EXPECT_EQ(draws_of_update(*c), 1u);  // the tilt, but no spark fields
}

// The first update draws 4. The 23 updates after it draw once each at CNT 8, 16 and 24, 3 in all.
TEST_F(efx2_draws, SparkRedrawsItsTurnEveryEighthFrame) {
  object_main* s = make(EFX_173);
  s->ANGLE = 0.3f;
  EXPECT_EQ(draws_of_update(*s), 4u);
  uint64_t d = 0;
  for (int n = 2; n <= 24; ++n) d += draws_of_update(*s);
  EXPECT_EQ(d, 3u);  // CNT 8, 16, 24
}

TEST_F(efx2_draws, WipeBarShedsTwoSparksEveryFourFrames) {
  object_main* bar = make(EFX_172);
  int n = 0;
  // The 500-update cap keeps a bar that never reaches phase 2 from looping.
  while (bar->MODE != 2 && n < 500) {
    bar->update();
    ++n;
  }
  // Opens in about 120 updates (512 / 4.266667), then holds for 60 more.
  EXPECT_GE(n, 120 + 60);
  EXPECT_LE(n, 121 + 60);
  EXPECT_FLOAT_EQ(bar->draw_x[2], 512.0f);
  // The update that entered phase 2 made its first pair already.
  EXPECT_EQ(count_spc(EFX_173), 2);
  // After the pair made on entering phase 2, three updates draw nothing. The fourth makes the next
  // pair with 6 draws.
  EXPECT_EQ(draws_of_update(*bar), 0u);
  EXPECT_EQ(draws_of_update(*bar), 0u);
  EXPECT_EQ(draws_of_update(*bar), 0u);
  EXPECT_EQ(draws_of_update(*bar), 6u);
  EXPECT_EQ(count_spc(EFX_173), 4);
}

}  // namespace
