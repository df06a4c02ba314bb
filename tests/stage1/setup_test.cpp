// Set-up values of every stage-0/1 kind that a map or a script creates, at two settings.
#include <algorithm>

#include "enemies/enemy_attach.h"
#include "objects/efx.h"
#include "../support/stage1_fixture.h"

namespace {

struct setup_case {
  int spc;
  int hp_base, hp_per_r, hp_per_h, hp_ref;
  float size;
  bool size_by_proj;
  int score;
  int hit_flags;
  bool boss;  // made by the stage script rather than placed
};

const setup_case cases[] = {
    {TK_ST_00_001, 500, 0, 0, -1, 48.0f, false, 0, 0, false},
    {TK_ST_00_ZAKO_02_ROOT, 10000, 0, 0, -1, 48.0f, false, 0, 0, false},
    {TK_ST_00_MID_01, 500, 0, 0, 500, 90.0f, false, 5000, 1, false},
    {TK_ST_00_MID_02, 500, 0, 0, 500, 64.0f, false, 7000, 1, false},
    {TK_ST_00_BIG_01, 1600, 0, 0, 1500, 110.0f, false, 15000, 0, false},
    {TK_ST_00_BIG_02, 1200, 0, 0, 1000, 110.0f, false, 10000, 0, false},
    {TK_ST_00_BONUS, 500, 0, 0, 500, 48.0f, false, 3000, 2, false},
    {TK_ST_00_TURRET_S, 300, 1, 0, 300, 48.0f, false, 1000, 2, false},
    {TK_ST_00_TURRET_M, 1200, 2, 0, 1200, 70.0f, false, 3000, 2, false},
    {TK_ST_00_TURRET_L, 2000, 3, 0, 1500, 100.0f, false, 10000, 2, false},
    {TK_ST_00_014, 100000, 0, 0, -1, 24.0f, true, 0, 0, false},
    {TK_ST_00_017, 500, 2, 0, 500, 48.0f, false, 5000, 2, false},
    {TK_ST_01_SHIP_M, 200, 0, 0, 500, 32.0f, true, 2000, 2, false},  // on screen at once
    {TK_ST_01_SHIP_M_02, 700, 0, 0, 800, 64.0f, true, 5000, 2, false},
    {TK_ST_01_MIDBOSS, 10000, 0, 2000, 10000, 128.0f, false, 20000, 0, true},
    {TK_ST_01_BOSS, 18000, 50, 4000, 12000, 128.0f, false, 30000, 0, true},
};

struct env_case {
  int R, H, L;
};
const env_case envs[] = {{0, 0, 0}, {100, 1, 1}, {37, 0, 3}};

TEST_F(stage1_fixture, SetUpValuesFollowTheTable) {
  for (const env_case& env : envs) {
    for (const setup_case& c : cases) {
      SCOPED_TRACE(testing::Message() << "spc " << c.spc << " R " << env.R << " L " << env.L);
      SetUp();
      set_env(env.R, env.H, env.L);
      object_main* e = c.boss ? make_boss(c.spc, 0.0f, 616.0f, -256.0f) : place(c.spc, 0.0f, 0.0f);
      frame();
      ASSERT_EQ(e->STATE, LIVE);
      const int bonus = c.hp_ref < 0 ? 0 : enemy_hp_bonus_for_loop(env.L, c.hp_ref);
      const int hp = c.hp_base + c.hp_per_r * env.R + c.hp_per_h * env.H + bonus;
      EXPECT_EQ(e->hp_max, hp);
      EXPECT_EQ(e->hp, hp);
      const float size = c.size_by_proj ? c.size * e->PROJ : c.size;
      EXPECT_FLOAT_EQ(e->hit_r, size);
      EXPECT_EQ(e->score_value, c.score);
      EXPECT_EQ(e->hit_flags, c.hit_flags);
      TearDown();
    }
  }
}

TEST_F(stage1_fixture, FormationMakesFiveFliersAndNeverTakesHits) {
  object_main* centre = place(TK_ST_00_001, 0.0f, 0.0f);
  frame();
  EXPECT_EQ(count(TK_ST_00_002), 5);
  EXPECT_EQ(centre->hit_flags, 0);
  EXPECT_FLOAT_EQ(centre->ANGLE, 1.0f);  // X = 0: turn direction +1
  EXPECT_NEAR(centre->Y, -872.0f, 8.0f);
  frames(58);
  EXPECT_EQ(find(TK_ST_00_002)->hit_flags, 0);
  frame();  // the flier's 60th call
  EXPECT_EQ(find(TK_ST_00_002)->hit_flags, 1);
  // Station, then away down the screen; the centre goes and its fliers sink.
  frames(121 + 241 - 60);
  EXPECT_EQ(centre->MODE, 2);
  for (int i = 0; i < 400 && centre->STATE == LIVE; ++i) frame();
  EXPECT_NE(centre->STATE, LIVE);
  frame();
  for (object_main& o : play.enemy_pool)
    if (o.SPC == TK_ST_00_002 && o.STATE == LIVE) {
      EXPECT_EQ(o.MODE, 1);
    }
}

struct hatch_case {
  int param;
  int wait_rows;
  float angle;
};

TEST_F(stage1_fixture, HatchReadsDirectionAndWaitFromItsParameter) {
  const hatch_case cases[] = {
      {0x23, 2, 4.0f * pi_f / 8.0f - 0.463f},
      {255, 0, 0.0f},
      {0x04, 0, 4.0f * pi_f / 8.0f},
      {0x1f, 1, 16.0f * pi_f / 8.0f - 0.463f},
  };
  for (const hatch_case& c : cases) {
    SCOPED_TRACE(c.param);
    SetUp();
    object_main* h = place(TK_ST_00_014, 0.0f, -1000.0f, c.param);
    frame();
    EXPECT_EQ(h->FF1, c.wait_rows);
    EXPECT_FLOAT_EQ(h->ANGLE, c.angle);
    EXPECT_EQ(h->sheet_row, -1);
    TearDown();
  }
}

TEST_F(stage1_fixture, HatchSendsFiveCrawlersASecondApartThenGoes) {
  object_main* h = place(TK_ST_00_014, 0.0f, 0.0f, 0);
  int made = 0;
  for (int f = 0; f < 400; ++f) {
    frame();
    made = std::max(made, h->FF2);
  }
  EXPECT_EQ(made, 5);
  EXPECT_EQ(h->STATE, EMPTY);
  // The first crawler has left its turret behind... the turret rides it.
  EXPECT_GE(count(TK_ST_00_016), 1);
}

TEST_F(stage1_fixture, CrawlerCannotBeHitWhileItsTurretLives) {
  place(TK_ST_00_014, 0.0f, 0.0f, 0x04);
  frames(3);
  object_main* crawler = find(TK_ST_00_015);
  object_main* turret = find(TK_ST_00_016);
  ASSERT_NE(crawler, nullptr);
  ASSERT_NE(turret, nullptr);
  EXPECT_EQ(crawler->hit_flags, 0);
  turret->set_object_state(GRAVE);
  frame();
  EXPECT_EQ(crawler->hit_flags, 2);
}

TEST_F(stage1_fixture, CrawlerWithoutTurretIsBareFromTheStart) {
  // Fill the pool but for the hatch's crawler: the turret finds no slot.
  object_main* h = place(TK_ST_00_014, 0.0f, 0.0f, 0);
  frame();
  int free_slots = 0;
  register_inert_kind();
  for (object_main& o : play.enemy_pool) {
    if (o.STATE != EMPTY) continue;
    if (free_slots++ == 0) continue;  // one slot stays for the crawler
    o.prepare(ENEMY, INERT_KIND);
    o.reset();
    o.STATE = LIVE;
  }
  frame();
  EXPECT_EQ(h->FF2, 1);
  object_main* crawler = find(TK_ST_00_015);
  ASSERT_NE(crawler, nullptr);
  frame();
  EXPECT_EQ(crawler->hit_flags, 2);
}

TEST_F(stage1_fixture, BigFliersCannotBeHitUntilTheyReachThePlane) {
  for (const int spc : {TK_ST_00_BIG_01, TK_ST_00_BIG_02}) {
    SCOPED_TRACE(spc);
    SetUp();
    object_main* e = place(spc, 200.0f, 0.0f);
    frame();
    EXPECT_EQ(e->hit_flags, 0);
    EXPECT_GT(e->Z, screen_depth + 400.0f);
    int f = 1;
    while (e->MODE == 0 && f < 2000) {
      frame();
      ++f;
      if (e->MODE == 0) {
        ASSERT_EQ(e->hit_flags, 0);
      }
    }
    EXPECT_EQ(e->MODE, 1);
    EXPECT_EQ(e->hit_flags, 1);
    EXPECT_NEAR(e->Z, screen_depth + 16.0f, 0.2f);
    TearDown();
  }
}

TEST_F(stage1_fixture, ShipParameterSetsDirectionAndWait) {
  // 0x3C: up the screen, three seconds on screen before sailing.
  object_main* s = place(TK_ST_01_SHIP_M, 0.0f, 0.0f, 0x3C);
  frame();
  EXPECT_FLOAT_EQ(s->ANGLE, 12.0f / 16.0f * two_pi_f);
  frames(179);
  EXPECT_EQ(s->MODE, 0);
  EXPECT_EQ(s->hit_flags, 0);
  frame();
  EXPECT_EQ(s->MODE, 1);
  EXPECT_EQ(s->hit_flags, 2);
  EXPECT_FLOAT_EQ(s->SPEED, 3.0f);
}

// Land ahead stops a ship; SPC 23 stays stopped, SPC 24 sails on once the way is clear.
TEST_F(stage1_fixture, ShipsStopShortOfLand) {
  for (const int spc : {TK_ST_01_SHIP_M, TK_ST_01_SHIP_M_02}) {
    SCOPED_TRACE(spc);
    SetUp();
    layer->map_w = 16;
    layer->map_h = 16;
    layer->chip_grid.assign(256, 255);
    layer->chip_grid[11 * 16 + 8] = 0;  // 192 below the ship at its 64-unit chips
    if (spc == TK_ST_01_SHIP_M_02) layer->chip_grid[12 * 16 + 8] = 0;  // looks 256 ahead
    object_main* s = place(spc, 0.0f, 0.0f, 0x04);
    frames(20);
    EXPECT_NEAR(s->Y, 0.0f, 0.001f);
    layer->chip_grid.assign(256, 255);
    frames(20);
    if (spc == TK_ST_01_SHIP_M) {
      EXPECT_NEAR(s->Y, 0.0f, 0.001f);
    } else {
      EXPECT_GT(s->Y, 30.0f);
    }
    TearDown();
  }
}

// How long each ship sails on open water. The layer scrolls down as fast as the ships sail up,
// so that a sailing ship holds its place on screen and a stopped one drifts down with the map.
// SPC 23 sails from the frame its wait ends and stops on the 721st frame of its sailing mode
// (it still fires); SPC 24 sails while its on-screen count lies strictly between its wait and
// 480 frames past it.
TEST_F(stage1_fixture, ShipsSailForTheirTimeThenStop) {
  struct sail_case {
    const char* what;
    int spc;
    int param;       // up the screen (direction 12) and the wait in seconds
    int first_sail;  // the first frame that it sails (the set-up frame is frame 1)
    int last_sail;
  };
  const sail_case cases[] = {
      {"ship m, no wait", TK_ST_01_SHIP_M, 0x0C, 1, 1 + 720},
      {"ship m, one second", TK_ST_01_SHIP_M, 0x1C, 61, 61 + 720},
      {"ship m 02, no wait", TK_ST_01_SHIP_M_02, 0x0C, 1, 479},
      {"ship m 02, one second", TK_ST_01_SHIP_M_02, 0x1C, 61, 539},
  };
  for (const sail_case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    layer->YV = 3.0f;
    object_main* s = place(c.spc, 0.0f, 0.0f, c.param);
    int first = 0;
    int last = 0;
    int counter_at_stop = 0;
    for (int f = 1; f <= c.last_sail + 120; ++f) {
      frame();
      if (s->STATE != LIVE) break;
      if (s->SPEED > 0.0f) {
        if (first == 0) first = f;
        last = f;
      }
      if (f == c.last_sail) counter_at_stop = s->fire_counter;
    }
    ASSERT_EQ(s->STATE, LIVE) << "the ship left the screen";
    EXPECT_EQ(first, c.first_sail) << "the frame it starts to sail";
    EXPECT_EQ(last, c.last_sail) << "the last frame it sails";
    EXPECT_EQ(s->fire_counter, counter_at_stop + 120)
        << "a stopped ship keeps counting to fire";
    TearDown();
  }
}

struct name_case {
  int spc;
  const char* name;
};

TEST_F(stage1_fixture, DebugNames) {
  const name_case cases[] = {
      {TK_ST_00_001, "NULL"},          {TK_ST_00_ZAKO_02_ROOT, "TK_ST_00_ZAKO_02_ROOT"},
      {TK_ST_00_MID_02, "TK_ST_00_MID_02"}, {TK_ST_00_TURRET_L, "TK_ST_00_TURRET_L"},
      {TK_ST_00_014, "NULL"},          {TK_ST_00_017, "NULL"},
      {TK_ST_01_SHIP_M_02, "TK_ST_01_SHIP_M"},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.spc);
    SetUp();
    object_main* e = place(c.spc, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(e->name, c.name);
    TearDown();
  }
  SetUp();
  object_main* m = make_boss(TK_ST_01_MIDBOSS, 0.0f, 616.0f, -256.0f);
  frame();
  EXPECT_EQ(m->name, "TK_ST_01_MIDBOSS");
  EXPECT_EQ(find(TK_ST_01_MIDBOSS_WING)->name, "TK_ST_01_MIDBOSS_WING");
}

TEST_F(stage1_fixture, ShipsLeaveWithoutExplodingWhenTheirLayerDies) {
  object_main* a = place(TK_ST_01_SHIP_M, 0.0f, 0.0f);
  object_main* b = place(TK_ST_01_SHIP_M_02, 100.0f, 0.0f);
  frames(3);
  layer->STATE = DEATH;
  frame();
  EXPECT_EQ(a->STATE, GRAVE);
  EXPECT_EQ(b->STATE, GRAVE);
  EXPECT_EQ(efx(EFX_EXP_SHELL), 0);
}

}  // namespace
