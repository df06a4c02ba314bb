// The effects frame: dispatch by SPC, set-up looks and names, the three ends and the grave
// count-down, a full pool.
#include <string>

#include "../support/efx_fixture.h"

namespace {

using efx_frame = efx_fixture;

// Numbers with no behaviour, down to 0, -1 and 500, still get an object from create_main. Updates
// leave it in SET with CNT 0 and make no random draws.
TEST_F(efx_frame, NumbersWithoutBehaviourStayInSetForever) {
  for (int spc : {0, 2, 26, 36, 111, 185, 198, 199, 500, -1}) {
    object_main* e = play.create_main(EFX, spc);
    ASSERT_NE(e, nullptr);
    const uint64_t before = rnd::draw_count();
    for (int i = 0; i < 20; ++i) e->update();
    EXPECT_EQ(e->STATE, SET) << spc;
    EXPECT_EQ(e->CNT, 0) << spc;
    EXPECT_EQ(rnd::draw_count(), before) << spc;
  }
}

// The first update sets the name the family stores, and families without one store "NULL". Every
// case must also have left SET.
TEST_F(efx_frame, SetUpStoresTheDebugName) {
  const struct {
    int spc;
    const char* name;
  } cases[] = {
      {EFX_EXP_BLOOD, "EFX_EXP_BLOOD"},        {EFX_EXP_FIRE, "EFX_EXP_FIRE"},
      {EFX_EXP_FIRE_BIG, "EFX_EXP_FIRE_BIG"},  {EFX_EXP_SHELL, "EFX_EXP_SHELL"},
      {EFX_EXP_02, "EFX_EXP_02"},              {EFX_SPARK, "EFX_SPARK"},
      {EFX_SHOT_SIGN, "EFX_SHOT_SIGN"},        {EFX_ALCHEMY_CIRCLE, "EFX_ALCHEMY_CIRCLE"},
      {EFX_BOSS_CHARGE, "EFX_BOSS_CHARGE"},    {EFX_BOSS_CHARGE_LIGHT, "EFX_BOSS_CHARGE_LIGHT"},
      {EFX_BOSS_EXP_MAIN, "EFX_BOSS_EXP_MAIN"}, {EFX_BOSS_EXP_SONIC, "EFX_BOSS_EXP_SONIC"},
      {EFX_FLASH_BIG, "EFX_FLASH_BIG"},        {EFX_FRAG, "EFX_FRAG"},
      {EFX_SPARK_ABSOLUTE, "EFX_SPARK_ABSOLUTE"}, {EFX_ST_06_SONIC, "EFX_ST_06_SONIC"},
      {EFX_ST_06_LIGHT, "EFX_ST_06_LIGHT"},    {EFX_ST_06_JIKI_EXPLODE, "EFX_ST_06_JIKI_EXPLODE"},
      {EFX_014, "NULL"},                       {EFX_BOSS_EXP_SUB, "NULL"},
      {EFX_058, "NULL"},                       {EFX_BULLET_GLOW, "NULL"},
      {EFX_BOOSTER_01, "NULL"},                {EFX_ST_06_DEATH_01, "NULL"},
  };
  object_main* enemy = make_enemy();
  object_main* stage = make_stage(640.0f);
  for (const auto& c : cases) {
    object_main* e = make(c.spc);
    e->link = enemy;
    e->target = stage;
    // One update is enough, since set-up runs inside the first update.
    e->update();
    EXPECT_EQ(e->name, c.name) << c.spc;
    EXPECT_NE(e->STATE, SET) << c.spc;
  }
}

// Checks, per family after its first update, which sheet is used, which row of it, the blend kind
// and the projection mode.
TEST_F(efx_frame, LooksPickSheetRowBlendAndProjection) {
  const struct {
    int spc;
    const sprite_sheet* sheet;
    int row;
    int blend;
    int proj;
  } cases[] = {
      {EFX_EXP_FIRE, &alpha_sheet, 2, 0, 1},         {EFX_EXP_BLOOD, &efx_sheets[0], 0, 0, 1},
      {EFX_EXP_02, &efx_sheets[0], 1, 1, 0},          {EFX_014, &alpha_sheet, 4, 0, 1},
      {EFX_ST_02_BOSS_01, &alpha_sheet, 0, 0, 1},     {EFX_ST_02_MIDBOSS_02, &alpha_sheet, 2, 0, 1},
      {EFX_FLASH_BIG, &efx_sheets[0], 14, 1, 1},      {EFX_058, &alpha_sheet, 1, 0, 0},
      {EFX_063, &shot_1, 15, 1, 0},                   {EFX_098, &bullet, 22, 1, 1},
      {EFX_099, &bullet, 22, 1, 0},                   {EFX_101, &shot_2, 4, 0, 0},
      {EFX_102, &shot_2, 9, 1, 1},                    {EFX_103, &bullet, 25, 1, 1},
      {EFX_BULLET_GLOW, &bullet, 9, 1, 0},            {EFX_SHOT_SIGN, &efx_sheets[0], 28, 1, 1},
      {EFX_BOSS_CHARGE, &efx_sheets[0], 14, 1, 1},    {EFX_BOSS_CHARGE_LIGHT, &efx_sheets[0], 15, 1, 1},
      {EFX_ALCHEMY_CIRCLE, &efx_sheets[2], 0, 1, 1},  {EFX_BOSS_EXP_MAIN, &efx_sheets[0], 14, 1, 2},
      {EFX_BOSS_EXP_SONIC, &efx_sheets[0], 1, 1, 2},  {EFX_BOSS_EXP_SUB, &efx_sheets[0], 18, 1, 1},
      {EFX_ST_06_SONIC, &efx_sheets[0], 1, 1, 2},     {EFX_ST_06_LIGHT, &efx_sheets[0], 14, 1, 2},
      {EFX_ST_06_DEATH_01, &player_2, 2, 1, 1},       {EFX_ST_06_DEATH_02, &player_2, 2, 1, 1},
  };
  object_main* enemy = make_enemy();
  for (const auto& c : cases) {
    object_main* e = make(c.spc);
    e->link = enemy;
    e->update();
    EXPECT_EQ(e->sheet, c.sheet) << c.spc;
    EXPECT_EQ(e->sheet_row, c.row) << c.spc;
    EXPECT_EQ(e->blend_kind, c.blend) << c.spc;
    EXPECT_EQ(e->proj_mode, c.proj) << c.spc;
  }
}

// EFX_102 fades by more than 0.02 a step, so an alpha of 0.07 goes under 0.05 in the first update
// and the effect turns GRAVE.
TEST_F(efx_frame, ToGraveIsNotDrawnAndFreesTheSlotAfterSevenUpdates) {
  object_main* e = make(EFX_102);
  e->alpha = 0.07f;  // below 0.05 after one step
  e->update();
  EXPECT_EQ(e->STATE, GRAVE);
  EXPECT_EQ(e->CNT, 1);  // the grave count runs in the update that set it
  for (int i = 2; i <= 6; ++i) {
    e->update();
    EXPECT_EQ(e->STATE, GRAVE) << i;
  }
  // On the seventh update the grave count has run out and the slot is free again.
  e->update();
  EXPECT_EQ(e->STATE, EMPTY);
}

// A sheet listed in plist3 is let go when the effect passes through the grave: in_use drops to 0
// and the entry is cleared. The null entry beside it is passed over.
TEST_F(efx_frame, GraveReleasesTheEffectsOwnSheetsButVanishDoesNot) {
  sprite_sheet own;
  own.in_use = 1;
  own.path = "data\\own.bmp";
  object_main* e = make(EFX_102);
  e->plist3 = {work_value(&own), work_value(static_cast<sprite_sheet*>(nullptr))};
  e->alpha = 0.01f;
  for (int i = 0; i < 7; ++i) e->update();
  EXPECT_EQ(e->STATE, EMPTY);
  EXPECT_EQ(own.in_use, 0);
  EXPECT_EQ(e->plist3[0].as_sheet(), nullptr);

  sprite_sheet kept;
  kept.in_use = 1;
  // A spark that vanishes by scale skips the grave, so the sheet it lists stays in use.
  object_main* s = make(EFX_SPARK);
  s->plist3 = {work_value(&kept)};
  s->update();
  s->CNT = 40;  // shrinking: the next scale step ends it
  s->SCALE = 0.31f;
  s->update();
  EXPECT_EQ(s->STATE, EMPTY);
  EXPECT_EQ(kept.in_use, 1);
}

TEST_F(efx_frame, DeathStepRunsInTheUpdateThatEntersDeath) {
  // The magic circle of an enemy that leaves unkilled: DEATH and its first fade step.
  object_main* enemy = make_enemy();
  enemy->hit_r = 100.0f;
  object_main* c = make(EFX_ALCHEMY_CIRCLE);
  c->link = enemy;
  c->FT4 = 2.0f;
  c->update();
  enemy->drop_base = 1000;  // widens the circle by 2 pixels
  c->update();
  enemy->STATE = GRAVE;
  c->update();
  EXPECT_EQ(c->STATE, DEATH);
  // Base radius 100 x 2.0 = 200, and a shot score of 1000 at 0.002 per point adds 2, so FT2 is 202
  // when the enemy leaves. Alpha is 202/210 x 0.75 less one fade step of 0.05.
  EXPECT_FLOAT_EQ(c->FT2, 202.0f);
  EXPECT_NEAR(c->alpha, 202.0f / 210.0f * 0.75f - 0.05f, 1e-5f);
  // At 0.05 the next fade step reaches the end, and the slot empties at once without a grave.
  c->alpha = 0.05f;
  c->update();
  EXPECT_EQ(c->STATE, EMPTY);  // vanish through set_object_state
}

// A full pool makes no child, and no draw goes into a child that is not made;
// the draws ordered before the attempt still happen.
TEST_F(efx_frame, FullPoolCreatesNothingAndDrawsOnlyWhatComesBeforeTheChild) {
  // Each effect is stepped to one update before it makes children: the big fire's 7th update, the
  // charge's CNT 20 and the stage-6 figure's CNT 8.
  object_main* big = make(EFX_EXP_FIRE_BIG);
  big->SPEED = 4.0f;
  object_main* charge = make(EFX_BOSS_CHARGE);
  object_main* jiki = make(EFX_ST_06_JIKI_EXPLODE);
  object_main* enemy = make_enemy();
  object_main* stage = make_stage(640.0f);
  charge->link = enemy;
  jiki->link = enemy;
  jiki->target = stage;
  for (int i = 0; i < 6; ++i) big->update();
  for (int i = 0; i < 19; ++i) charge->update();
  for (int i = 0; i < 7; ++i) jiki->update();
  // The pool is filled after set-up so the three effects already hold their slots, and used counts
  // them.
  fill_efx_pool();
  const int used = efx_in_use();

  EXPECT_EQ(draws_of_update(*big), 0u);      // its 7th update: four fire balls, none made
  EXPECT_EQ(draws_of_update(*charge), 1u);   // CNT 20: the base angle only
  EXPECT_EQ(draws_of_update(*jiki), 3u);     // CNT 8: sound choice and the jolt
  // Nothing was made, so the count of used slots is unchanged.
  EXPECT_EQ(efx_in_use(), used);
}

// With room, the same 7th update draws three numbers per fire ball and places the four in the next
// free slots, 1 to 4.
TEST_F(efx_frame, ChildrenTakeSlotsWhenThePoolHasRoom) {
  object_main* big = make(EFX_EXP_FIRE_BIG);
  big->SPEED = 4.0f;
  for (int i = 0; i < 6; ++i) big->update();
  EXPECT_EQ(draws_of_update(*big), 12u);  // four children x (angle, speed, scale)
  EXPECT_EQ(efx_in_use(), 5);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(play.efx_pool[i].SPC, EFX_EXP_FIRE);
}

// Two shells with the same inputs, each set up from the same seed, must agree, so any difference
// between them could only come from the draws.
TEST_F(efx_frame, SameInputsDifferOnlyThroughDraws) {
  object_main* a = make(EFX_EXP_SHELL, 10.0f, 20.0f);
  object_main* b = make(EFX_EXP_SHELL, 10.0f, 20.0f);
  object_main* stage = make_stage(640.0f);
  a->target = b->target = stage;
  a->SPEED = b->SPEED = 3.0f;
  const uint32_t seed = rnd::seed();
  a->update();
  rnd::srand(seed);
  b->update();
  EXPECT_EQ(a->FF1, b->FF1);
  EXPECT_EQ(a->anim_frame, b->anim_frame);
  EXPECT_FLOAT_EQ(a->X, b->X);
  EXPECT_FLOAT_EQ(a->Z, b->Z);
}

TEST_F(efx_frame, WalkedPoolSetsUpChildrenInTheSameFrame) {
  object_main* enemy = make_enemy();
  // A boss shot sign of size 300 makes the big charge in slot 0, at screen_depth - 0.01.
  show_shot_sign(*enemy, 0.0f, 0.0f, 60, 300.0f);  // size 255 and above: the big charge
  object_main* charge = &play.efx_pool[0];
  ASSERT_EQ(charge->SPC, EFX_BOSS_CHARGE);
  EXPECT_FLOAT_EQ(charge->Z, screen_depth - 0.01f);
  // Twenty walks of the pool bring the charge to CNT 20, where it makes 14 streaks. They count as
  // LIVE at once because the walk reaches the new slots and sets them up in the same frame.
  for (int i = 0; i < 20; ++i) play.update_all_objects();
  int streaks = 0;
  for (object_main& o : play.efx_pool) {
    if (o.SPC == EFX_BOSS_CHARGE_LIGHT && o.STATE == LIVE) ++streaks;
  }
  EXPECT_EQ(streaks, 14);
}

}  // namespace
