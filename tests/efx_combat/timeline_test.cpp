// Timelines: how long each family lives and how it ends, and the steps that matter on the
// way (growth, bursts, sounds, follow rules, geometry).
#include <cmath>
#include <functional>

#include "../support/efx_fixture.h"

namespace {

using efx_timeline = efx_fixture;

// One row of the lifetime table. It runs an effect of family spc from its first update until it
// leaves LIVE and DEATH.
struct life_case {
  const char* what;
  int spc;
  // Runs after FT4 is set and before the first update. It sets effect fields or moves the link
  // enemy into DEATH or GRAVE.
  std::function<void(object_main&, object_main& link)> prep;
  int updates;  // updates until the effect leaves LIVE and DEATH
  int end;      // GRAVE or EMPTY
};

// Each row gets a fresh enemy as its link and a fresh effect, and FT4 is set to 2 before prep
// runs, so prep can still override it. The expected counts follow from the row labels: the beam
// body needs ceil(52 / 8) = 7 updates, the beam tip 96 / 1.5 = 64, and the midboss flame 8 × 4 =
// 32. The missile puff takes 52 updates with wait 0 and 65 with wait 4.
TEST_F(efx_timeline, LifetimesAndEnds) {
  auto nothing = [](object_main&, object_main&) {};
  // Shared preps: the linked enemy is already dying or already in GRAVE when the effect first
  // updates.
  auto link_dead = [](object_main&, object_main& l) { l.STATE = DEATH; };
  auto link_grave = [](object_main&, object_main& l) { l.STATE = GRAVE; };
  const life_case cases[] = {
      {"missile puff, wait 0 (4 updates a frame)", EFX_058, nothing, 52, GRAVE},
      {"missile puff, wait 4", EFX_058, [](object_main& e, object_main&) { e.FF1 = 4; }, 65,
       GRAVE},
      {"beam body narrows by 8 from 52", EFX_098, link_dead, 7, GRAVE},
      {"beam tip narrows by 1.5 from 96", EFX_099, link_dead, 64, GRAVE},
      {"player beam", EFX_101, link_dead, 1, GRAVE},
      {"blast glow fades from 0.7", EFX_063, link_dead, 18, GRAVE},
      {"flash ring fades from CNT 7", EFX_EXP_02, nothing, 21, GRAVE},
      {"laser spark", EFX_102, nothing, 32, GRAVE},
      {"beam spark", EFX_103, nothing, 48, GRAVE},
      {"smoke", EFX_014, nothing, 178, GRAVE},
      {"footstep dust", EFX_ST_02_BOSS_01, nothing, 72, GRAVE},
      {"midboss smoke", EFX_ST_02_MIDBOSS_01, nothing, 90, GRAVE},
      {"midboss flame, 8 frames of 4 updates", EFX_ST_02_MIDBOSS_02, nothing, 32, GRAVE},
      {"streak spark shrinks from CNT 21", EFX_SPARK, [](object_main& e, object_main&) { e.FF2 = 1; },
       28, EMPTY},
      {"shot sign of 60 frames", EFX_SHOT_SIGN,
       [](object_main& e, object_main&) {
         e.FF1 = 60;
         e.FT1 = 8.0f;
       },
       74, GRAVE},
      {"boss flash, boss already in its final phase", EFX_BOSS_EXP_MAIN,
       [](object_main& e, object_main& l) {
         // MODE 4 on the link is the boss's final phase. BossSubRingWaitsForItsDelay uses the same
         // value to end the sub ring.
         l.MODE = 4;
         e.FT1 = 128.0f;
       },
       361, GRAVE},
      {"boss flash waits 7 updates in DEATH", EFX_BOSS_EXP_MAIN, link_grave, 7, GRAVE},
      {"boss sub ring, boss gone", EFX_BOSS_EXP_SUB, link_grave, 1, GRAVE},
      {"bullet glow, bullet in GRAVE", EFX_BULLET_GLOW, link_grave, 1, GRAVE},
      {"magic circle, enemy gone unkilled", EFX_ALCHEMY_CIRCLE, link_grave, 1, EMPTY},
      {"charge streak, charge gone", EFX_BOSS_CHARGE_LIGHT, link_dead, 1, GRAVE},
      {"booster, part in GRAVE", EFX_BOOSTER_01, link_grave, 1, GRAVE},
  };
  for (const life_case& c : cases) {
    object_main* link = make_enemy();
    object_main* e = make(c.spc);
    e->link = link;
    e->FT4 = 2.0f;
    c.prep(*e, *link);
    // The cap of 2000 is well above the longest row (361). A family that never ends then shows as
    // a count mismatch instead of a hang.
    EXPECT_EQ(run_until_gone(*e, 2000), c.updates) << c.what;
    EXPECT_EQ(e->STATE, c.end) << c.what;
  }
}

// The life is drawn into FF2 during the first update. run_until_gone starts after that update, so
// it counts life - 1 updates, hence the + 1.
TEST_F(efx_timeline, FireBallAndBloodLiveTheirDrawnLife) {
  for (int spc : {EFX_EXP_FIRE, EFX_EXP_BLOOD}) {
    for (int seed : {1, 2, 3}) {
      // Three seeds give three different drawn lives, so a fixed life that matches by chance is
      // unlikely to pass.
      rnd::srand(static_cast<uint32_t>(seed));
      object_main* e = make(spc);
      e->update();
      const int life = e->FF2;
      EXPECT_EQ(run_until_gone(*e, 500) + 1, life) << spc << " " << seed;
      EXPECT_EQ(e->STATE, GRAVE);
    }
  }
}

// With a scroll speed of 10, FT9 of 0 and 0.05 both drift the full 10 in one update. FT9 of 5
// drifts only 2, that is 10 / 5.
TEST_F(efx_timeline, FireBallDriftsWithTheScroll) {
  play.scroll_speed = 10.0f;
  const struct {
    float ft9;
    float dy;
  } cases[] = {{0.0f, 10.0f}, {0.05f, 10.0f}, {5.0f, 2.0f}};
  for (auto c : cases) {
    object_main* e = make(EFX_EXP_FIRE, 0.0f, 100.0f);
    e->FT9 = c.ft9;
    e->update();
    EXPECT_FLOAT_EQ(e->Y, 100.0f + c.dy) << c.ft9;
  }
}

// Rows: looks 1, 3 and 6 give row look - 1 (0, 2, 5). Looks 7, 0 and -2 fall outside that range
// and give row 0.
TEST_F(efx_timeline, ShellRowAndLanding) {
  object_main* stage = make_stage(640.0f);
  const struct {
    int look;
    int row;
  } rows[] = {{1, 0}, {3, 2}, {6, 5}, {7, 0}, {0, 0}, {-2, 0}};
  for (auto r : rows) {
    object_main* e = make(EFX_EXP_SHELL);
    e->target = stage;
    e->main_aux16 = r.look;
    e->update();
    EXPECT_EQ(e->sheet_row, r.row) << r.look;
  }
  // Carried below the ground in its first update: gone in that update.
  object_main* e = make(EFX_EXP_SHELL);
  e->target = stage;
  // The stage was built with 640. Starting at 630 with ZV 10 carries the shell to 640 within the
  // first update.
  e->Z = screen_depth + 630.0f;
  e->ZV = 10.0f;
  e->update();
  EXPECT_EQ(e->STATE, GRAVE);
  // Without its stage the shell ends instead of reading a missing object.
  object_main* lost = make(EFX_EXP_SHELL);
  lost->update();
  EXPECT_EQ(lost->STATE, GRAVE);
}

// ZV 9.9 comes back as -0.2 × 10, not -0.2 × 9.9, so the speed has grown by 0.1 before the bounce.
// Z is put back to 630 instead of passing 640.
TEST_F(efx_timeline, FragmentBouncesWithAFifthOfItsSpeed) {
  object_main* stage = make_stage(640.0f);
  stage->YV = 3.0f;
  object_main* e = make(EFX_FRAG, 0.0f, 0.0f);
  e->target = stage;
  e->Z = screen_depth + 630.0f;
  e->ZV = 9.9f;
  e->update();
  EXPECT_EQ(e->STATE, LIVE);
  EXPECT_FLOAT_EQ(e->ZV, -0.2f * 10.0f);
  EXPECT_FLOAT_EQ(e->Z, screen_depth + 630.0f);
  EXPECT_FLOAT_EQ(e->Y, 3.0f);  // carried by the stage's scroll
  EXPECT_GE(e->sheet_row, 9);
  EXPECT_LE(e->sheet_row, 13);
}

// Slot 0 is the big fire itself, so efx_in_use stays 1 for updates 1–6 and is 5 from update 7 on.
TEST_F(efx_timeline, FireBigThrowsFourFireBallsOnItsSeventhUpdate) {
  object_main* e = make(EFX_EXP_FIRE_BIG, 50.0f, 60.0f);
  e->SPEED = 6.0f;
  e->ANGLE = 0.0f;
  for (int n = 1; n <= 24; ++n) {
    e->update();
    if (e->STATE != LIVE) break;
    EXPECT_EQ(efx_in_use(), n < 7 ? 1 : 5) << n;
  }
  // Slot 1 is the first of the four thrown fire balls, because the parent holds slot 0.
  const object_main& child = play.efx_pool[1];
  EXPECT_EQ(child.SPC, EFX_EXP_FIRE);
  EXPECT_EQ(child.proj_mode, 1);
  EXPECT_FLOAT_EQ(child.Z, screen_depth - 0.1f);
  EXPECT_GE(child.SPEED, 2.0f);
  // A thrown ball's speed must lie between 2 and 6.
  EXPECT_LE(child.SPEED, 2.0f + 0.5f * 8.0f);
}

// The figure must jump between 8 and about 11.9 units on each of 16 updates. The crackle is fire
// balls with FT9 5, which drift a fifth of the scroll as in FireBallDriftsWithTheScroll.
TEST_F(efx_timeline, StageSixFigureTremblesAndCrackles) {
  object_main* figure = make_enemy(100.0f, 200.0f);
  object_main* stage = make_stage(640.0f);
  object_main* e = make(EFX_ST_06_JIKI_EXPLODE);
  e->link = figure;
  e->target = stage;
  for (int i = 0; i < 16; ++i) {
    const float x = figure->X;
    const float y = figure->Y;
    e->update();
    const float d = std::sqrt((figure->X - x) * (figure->X - x) + (figure->Y - y) * (figure->Y - y));
    EXPECT_GE(d, 7.99f);
    EXPECT_LE(d, 11.91f);
  }
  // Starts at 1 to skip the effect itself in slot 0. Every other used slot must be one of its fire
  // balls.
  for (int i = 1; i < play.efx_pool.count; ++i) {
    const object_main& f = play.efx_pool[i];
    if (f.STATE == EMPTY) continue;
    EXPECT_EQ(f.SPC, EFX_EXP_FIRE);
    EXPECT_FLOAT_EQ(f.FT9, 5.0f);
    EXPECT_GE(f.SCALE, 1.0f);
    EXPECT_LE(f.SCALE, 1.5f);
  }
  stage->STATE = DEATH;  // its stage gone: it fades out
  e->update();
  EXPECT_EQ(e->STATE, DEATH);
}

// The second argument adds to the enemy's angle: 1 + 0.5 = 1.5. The fourth argument, a growth time
// of 0, puts the sign in MODE 1 after a single update.
TEST_F(efx_timeline, ShotSignWithoutGrowthTimeFlashesAtOnce) {
  object_main* enemy = make_enemy(10.0f, 20.0f);
  enemy->ANGLE = 1.0f;
  show_shot_sign(*enemy, 0.5f, 24.0f, 0, 4.0f);
  object_main* s = &play.efx_pool[0];
  ASSERT_EQ(s->SPC, EFX_SHOT_SIGN);
  EXPECT_FLOAT_EQ(s->Z, screen_depth - 0.1f);
  s->update();
  EXPECT_EQ(s->MODE, 1);
  EXPECT_EQ(s->FF1, 1);
  EXPECT_FLOAT_EQ(s->alpha, 0.99f);
  EXPECT_FLOAT_EQ(s->ANGLE, 1.5f);
  // A sign whose enemy dies goes to DEATH and fades.
  enemy->STATE = DEATH;
  s->update();
  EXPECT_EQ(s->STATE, DEATH);
}

// FF8 = 1 makes the sign take the enemy's FT8 (40) as its SPEED. That places it at X 40 along
// angle 0. After 2 of its 30 growth updates the scale is (4 × 1.2 + 1) × 0.5 × 28 / 30 ≈ 2.707.
TEST_F(efx_timeline, ShotSignFollowsTheEnemysDistanceWhenAsked) {
  object_main* enemy = make_enemy(0.0f, 0.0f);
  enemy->FT8 = 40.0f;
  show_shot_sign(*enemy, 0.0f, 10.0f, 30, 4.0f);
  object_main* s = &play.efx_pool[0];
  s->FF8 = 1;
  s->update();
  s->update();
  EXPECT_FLOAT_EQ(s->SPEED, 40.0f);
  EXPECT_FLOAT_EQ(s->X, 40.0f);
  EXPECT_NEAR(s->SCALE, (4.0f * 1.2f + 1.0f) * 0.5f * (1.0f - 2.0f / 30.0f), 1e-5f);
}

// The charge is silent for 29 updates and plays its sign sound on the 30th, when its scale is 3 -
// 30 × 0.014 = 2.58. After 180 updates it is still in MODE 0 at scale 0.5. Update 181 turns it
// into a ring on sheet row 1 at scale 0.25.
TEST_F(efx_timeline, BossChargeSoundsThenTurnsIntoARing) {
  object_main* boss = make_enemy();
  object_main* e = make(EFX_BOSS_CHARGE);
  e->link = boss;
  for (int n = 1; n <= 29; ++n) e->update();
  EXPECT_FLOAT_EQ(play.sound_table[EFX_SOUND_SIGN_03].factor, 0.0f);
  e->update();
  EXPECT_FLOAT_EQ(play.sound_table[EFX_SOUND_SIGN_03].factor, 1.0f);
  EXPECT_NEAR(e->SCALE, 3.0f - 30 * 0.014f, 1e-4f);
  for (int n = 31; n <= 180; ++n) e->update();
  EXPECT_EQ(e->MODE, 0);
  EXPECT_FLOAT_EQ(e->SCALE, 0.5f);
  e->update();
  EXPECT_EQ(e->MODE, 1);
  EXPECT_EQ(e->sheet_row, 1);
  EXPECT_FLOAT_EQ(e->SCALE, 0.25f);
  EXPECT_FLOAT_EQ(e->alpha, 0.97f);
}

// Twenty world updates fill slots 1–14 with streaks. One more world update after the boss dies
// must put the charge in DEATH and every streak in GRAVE.
TEST_F(efx_timeline, ChargeStreaksEndWhenTheirChargeDies) {
  object_main* boss = make_enemy();
  object_main* e = make(EFX_BOSS_CHARGE);
  e->link = boss;
  for (int n = 0; n < 20; ++n) play.update_all_objects();
  boss->STATE = DEATH;
  play.update_all_objects();
  EXPECT_EQ(e->STATE, DEATH);
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(play.efx_pool[i].STATE, GRAVE) << i;
}

// With CNT 10 the ring stays invisible for 40 updates and shows (alpha 0.05, MODE 1) on the 41st.
TEST_F(efx_timeline, BossSubRingWaitsForItsDelay) {
  object_main* boss = make_enemy(0.0f, 0.0f);
  object_main* e = make(EFX_BOSS_EXP_SUB);
  e->link = boss;
  e->CNT = 10;
  e->ANGLE = 0.0f;
  e->SPEED = 20.0f;
  for (int n = 1; n <= 40; ++n) {
    e->update();
    EXPECT_FLOAT_EQ(e->alpha, 0.0f) << n;
  }
  e->update();
  EXPECT_FLOAT_EQ(e->alpha, 0.05f);
  EXPECT_EQ(e->MODE, 1);
  // The boss in its final phase ends the ring.
  boss->MODE = 4;
  e->update();
  EXPECT_EQ(e->STATE, DEATH);
}

// The scale falls by 0.043555558 per update, from 10 to about 0.2 after 225 updates. Update 226
// plays the flash sound, enters MODE 1 and resets to 0.5. Thirty more updates bring it to 8.
TEST_F(efx_timeline, BossSonicRingContractsThenBursts) {
  object_main* boss = make_enemy();
  object_main* e = make(EFX_BOSS_EXP_SONIC);
  e->link = boss;
  for (int n = 1; n <= 225; ++n) e->update();
  EXPECT_NEAR(e->SCALE, 10.0f - 225 * 0.043555558f, 1e-3f);
  EXPECT_FLOAT_EQ(play.sound_table[EFX_SOUND_FLASH_02].factor, 0.0f);
  e->update();
  EXPECT_FLOAT_EQ(play.sound_table[EFX_SOUND_FLASH_02].factor, 1.0f);
  EXPECT_EQ(e->MODE, 1);
  EXPECT_FLOAT_EQ(e->SCALE, 0.5f);
  for (int n = 0; n < 30; ++n) e->update();
  EXPECT_FLOAT_EQ(e->SCALE, 8.0f);
}

// The glow starts at 1.5 × the bullet's scale, 8 units deeper, with the bullet's red and alpha
// 0.1. Once the bullet is in DEATH the glow follows it, and its alpha drops by 0.1 that update
// (0.5 to 0.4).
TEST_F(efx_timeline, BulletGlowGoesWithItsBullet) {
  object_main* bullet = make_enemy();
  bullet->SCALE = 1.0f;
  bullet->color_r = 0.5f;
  object_main* g = make(EFX_BULLET_GLOW);
  g->link = bullet;
  g->update();
  EXPECT_FLOAT_EQ(g->SCALE, 1.5f);
  EXPECT_FLOAT_EQ(g->alpha, 0.1f);
  EXPECT_FLOAT_EQ(g->Z, bullet->Z + 8.0f);
  EXPECT_FLOAT_EQ(g->color_r, 0.5f);
  for (int i = 0; i < 10; ++i) g->update();
  EXPECT_FLOAT_EQ(g->alpha, 0.5f);  // capped by the bullet's size
  bullet->STATE = DEATH;
  g->update();
  EXPECT_EQ(g->STATE, DEATH);
  EXPECT_NEAR(g->alpha, 0.4f, 1e-6f);
  bullet->STATE = GRAVE;
  g->update();
  EXPECT_EQ(g->STATE, GRAVE);
}

// Placed 65 past the view width. The plain spark is dropped at once, while the absolute one stays
// LIVE, fixed to the screen with proj_mode 0.
TEST_F(efx_timeline, SparkLeavingTheAreaGoesToGraveUnlessAbsolute) {
  for (int spc : {EFX_SPARK, EFX_SPARK_ABSOLUTE}) {
    object_main* s = make(spc, play.view_width + 65.0f, 0.0f);
    s->FF2 = 1;
    s->update();
    EXPECT_EQ(s->STATE, spc == EFX_SPARK ? GRAVE : LIVE) << spc;
    if (spc == EFX_SPARK_ABSOLUTE) {
      EXPECT_EQ(s->screen_fixed, 1);
      EXPECT_EQ(s->proj_mode, 0);
    }
  }
}

// ofs_x 100 on the root gives the beam its length, and FT3 0.5 halves the 52-unit width. Corners
// run near-top, far-top, near-bottom, far-bottom, as xs and ys list them.
TEST_F(efx_timeline, BeamQuadCorners) {
  object_main* root = make_enemy(0.0f, 0.0f);
  root->ofs_x = 100.0f;
  root->ofs_y = 0.0f;
  root->ANGLE = 0.0f;
  object_main* body = make(EFX_098);
  body->link = root;
  body->FT3 = 0.5f;
  body->update();
  const float w = 26.0f;  // 52 x 0.5
  const float xs[4] = {0.0f, 100.0f, 0.0f, 100.0f};
  const float ys[4] = {-w, -w, w, w};
  ASSERT_EQ(body->draw_x.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(body->draw_x[static_cast<size_t>(i)], xs[i], 1e-4f) << i;
    EXPECT_NEAR(body->draw_y[static_cast<size_t>(i)], ys[i], 1e-4f) << i;
  }
  EXPECT_EQ(body->draw_kind, 1);
  // In DEATH the ends are exchanged.
  root->STATE = DEATH;
  body->update();
  const float w2 = 52.0f * 0.5f;  // the corners come before the narrowing step
  EXPECT_NEAR(body->draw_x[0], 100.0f, 1e-4f);
  EXPECT_NEAR(body->draw_y[0], -w2, 1e-4f);
  EXPECT_NEAR(body->draw_x[1], 0.0f, 1e-4f);

  root->STATE = LIVE;
  // The tip uses a half-width of 96 around the body's end at X 100. P = 100 + 96 = 196 and Q = 100
  // - 96 = 4.
  object_main* tip = make(EFX_099);
  tip->link = root;
  tip->update();
  EXPECT_FLOAT_EQ(tip->X, 100.0f);
  EXPECT_NEAR(tip->ofs_x, 196.0f, 1e-4f);   // P
  EXPECT_NEAR(tip->aux1, 4.0f, 1e-4f);      // Q
  EXPECT_NEAR(tip->draw_x[1], 196.0f, 1e-4f);
  EXPECT_NEAR(tip->draw_y[1], -96.0f, 1e-4f);
  EXPECT_NEAR(tip->draw_x[2], 4.0f, 1e-4f);
  EXPECT_NEAR(tip->draw_y[2], 96.0f, 1e-4f);
}

// The flame sheet comes from the owner's plist3[3]. aux2 50 places the flame 50 units behind the
// part along angle 0. ofs_x reaches 480 × 1.3 further back: -50 - 624 = -674.
TEST_F(efx_timeline, BoosterFlameBehindItsPart) {
  sprite_sheet flame;
  object_main* owner = make_enemy();
  owner->plist3.resize(4);
  owner->plist3[3] = work_value(&flame);
  object_main* part = make_enemy(0.0f, 0.0f);
  part->ANGLE = 0.0f;
  object_main* b = make(EFX_BOOSTER_02);
  b->link = part;
  b->target = owner;
  b->aux2 = 50.0f;
  b->update();
  EXPECT_EQ(b->sheet, &flame);
  EXPECT_EQ(b->sheet_row, 7);
  EXPECT_NEAR(b->X, -50.0f, 1e-4f);  // behind the part
  EXPECT_FLOAT_EQ(b->FT1, 0.0f);
  EXPECT_NEAR(b->ofs_x, -50.0f - 480.0f * 1.3f, 1e-3f);
  EXPECT_NEAR(b->draw_y[0], -64.0f * 0.8f, 1e-4f);  // a(-1) = 3 pi / 2: up the screen
  // Past phase 91 the flame narrows and ends.
  part->MODE = 91;
  int n = 0;
  // Capped at 100 updates so a flame that never ends fails the count check instead of looping.
  while (b->STATE == LIVE && n < 100) {
    b->update();
    ++n;
  }
  EXPECT_EQ(b->STATE, GRAVE);
  EXPECT_LT(n, 12);
}

}  // namespace
