// The last boss's destruction: the body's burst and its wreck, the wreck's drift, rams and
// departure, the stage told that the boss is finished, and the whole fight run twice to the
// same end.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "lastboss_fixture.h"
#include "core/random.h"
#include "enemies/enemy_parts.h"

namespace {

using LastBossWreck = lastboss_fixture;

TEST_F(LastBossWreck, TheBodyBurstsIntoItsWreckAndLeavesAfterFourFrames) {
  object_main* body = make_body();
  frame();
  ASSERT_GT(run_until_mode(body, 2, 2000), 0);
  kill(body);
  EXPECT_EQ(body->STATE, DEATH);
  frame();
  EXPECT_EQ(body->MODE, 1);
  EXPECT_FLOAT_EQ(body->alpha, 0.0f);
  // The body's own burst (its parts burst too, each at its own depth).
  int shells = 0;
  int flashes = 0;
  for (const object_main& o : play.efx_pool) {
    if (o.STATE == EMPTY) continue;
    shells += o.SPC == EFX_EXP_SHELL && o.Z == body->Z - 0.2f ? 1 : 0;
    flashes += o.SPC == EFX_FLASH_BIG && o.Z == body->Z + 1.0f && o.SCALE == 50.0f / 16.0f ? 1 : 0;
  }
  EXPECT_EQ(shells, 5);  // int(50 / 16) + 2
  EXPECT_EQ(flashes, 1);
  object_main* wreck = find(TK_ST_06_TAP_DEATH);
  ASSERT_NE(wreck, nullptr);
  EXPECT_EQ(wreck->STATE, LIVE);  // its own first frame ran after the body's
  EXPECT_EQ(wreck->hit_flags, 2);
  EXPECT_EQ(wreck->hp_max, 100000000);
  EXPECT_FLOAT_EQ(wreck->main_f1, 0.5f);
  EXPECT_EQ(wreck->anim_frame, 1);
  EXPECT_EQ(wreck->explosion_sound, 8);
  EXPECT_EQ(efx_count(EFX_ST_06_DEATH_01), 1);
  // Every part still on the body dies with it.
  for (int spc = TK_ST_06_TAP_HOVER; spc <= TK_ST_06_TAP_TAIL; ++spc) {
    const object_main* p = find(spc);
    ASSERT_NE(p, nullptr) << spc;
    EXPECT_EQ(p->STATE, DEATH) << spc;
  }
  frames(2);
  EXPECT_EQ(body->STATE, DEATH);
  frame();
  EXPECT_EQ(body->STATE, GRAVE);
}

// A wreck on its own, as the body leaves it.
object_main* make_wreck(object_main* body) {
  body->STATE = LIVE;
  body->hit_r = 50.0f;
  return spawn_enemy_part(*body, body, TK_ST_06_TAP_DEATH, 0);
}

TEST_F(LastBossWreck, TheWreckCannotBeWornDownAndRamsUntilItFliesOff) {
  object_main* body = make_live_enemy(TK_NONE);
  body->Z = screen_depth + 16.0f;
  object_main* wreck = make_wreck(body);
  ASSERT_NE(wreck, nullptr);
  body->STATE = EMPTY;
  player->X = 0.0f;
  player->Y = 200.0f;
  frame();
  // A hard hit flashes it, but it never loses hit points for long.
  object_main* shot = make_friend(0, wreck->X, wreck->Y, 50000);
  shot->hit_flags = 0;
  wreck->damage_enemy(shot);
  shot->STATE = EMPTY;
  EXPECT_EQ(wreck->STATE, LIVE);
  EXPECT_EQ(wreck->hp, wreck->hp_max - 50000);
  EXPECT_EQ(wreck->flash, 4);
  frame();
  EXPECT_EQ(wreck->hp, wreck->hp_max);
  // 600 frames of drifting (two of them above); its 601st frame starts the rams.
  int drift = 2;
  while (wreck->MODE == 0 && drift < 2000) {
    frame();
    clear_efx();
    ++drift;
  }
  EXPECT_EQ(drift, 601);
  EXPECT_EQ(wreck->hit_flags, 1);
  std::vector<int> smoke_after;  // rams made when the player's craft began to smoke
  int rams_seen = 0;
  int f = 0;
  while (wreck->STATE == LIVE && f < 6000) {
    const int before = wreck->FF3;
    frame();
    clear_efx_but_smoke();
    ++f;
    if (wreck->FF3 != before) rams_seen += 1;
    if (smoke_after.empty() && efx_count(EFX_ST_06_JIKI_EXPLODE) > 0) smoke_after.push_back(wreck->FF3);
    // The player is thrown back to where it was, so that every ram reaches it.
    player->X = 0.0f;
    player->Y = 200.0f;
  }
  ASSERT_EQ(wreck->STATE, DEATH);
  EXPECT_GE(rams_seen, 9);
  ASSERT_EQ(smoke_after.size(), 1u);
  EXPECT_EQ(smoke_after[0], 8);  // the ninth ram struck while 8 had been made
  EXPECT_EQ(efx_count(EFX_ST_06_JIKI_EXPLODE), 1);
  EXPECT_EQ(stage->FF6, 1);
  // It explodes and goes.
  for (int g = 0; g < 400 && wreck->STATE == DEATH; ++g) frame();
  EXPECT_NE(wreck->STATE, DEATH);
}

TEST_F(LastBossWreck, TheStageIsToldOnlyOnce) {
  struct row {
    int before, after;
  };
  for (const row c : {row{0, 1}, row{37, 37}}) {
    SCOPED_TRACE(c.before);
    SetUp();
    object_main* body = make_live_enemy(TK_NONE);
    object_main* wreck = make_wreck(body);
    ASSERT_NE(wreck, nullptr);
    body->STATE = EMPTY;
    frame();
    stage->FF6 = c.before;
    wreck->MODE = 3;
    wreck->CNT = 239;
    frame();
    EXPECT_EQ(wreck->STATE, LIVE);
    frame();
    EXPECT_EQ(wreck->STATE, DEATH);
    EXPECT_EQ(stage->FF6, c.after);
    TearDown();
  }
}

// The whole fight, from the script's creation of the boss to the end of its wreck: the
// parts are shot down when the body hovers, the body is shot down when it hunts, and the
// wreck finishes on its own. Returns the frame at which the stage was told and the draws.
struct fight_trace {
  int told_at = 0;
  int gone_at = 0;
  uint64_t draws = 0;
  std::vector<float> body_path;
};

TEST_F(LastBossWreck, TheWholeFightEndsWithTheStageToldAndRepeatsExactly) {
  auto run = [this]() {
    SetUp();
    set_env(30, 0);
    fight_trace t;
    object_main* body = make_body();
    player->X = 0.0f;
    player->Y = 250.0f;
    bool parts_shot = false;
    bool body_shot = false;
    for (int f = 1; f <= 9000; ++f) {
      frame();
      clear_bullets();
      if (f % 50 == 0 && body->STATE == LIVE) {
        t.body_path.push_back(body->X);
        t.body_path.push_back(body->Y);
      }
      if (!parts_shot && body->STATE == LIVE && body->MODE == 2 && body->CNT == 300) {
        kill(part(body, 0));
        kill(part(body, 1));
        parts_shot = true;
      }
      if (!body_shot && body->STATE == LIVE && body->MODE == 5 && body->CNT == 600) {
        kill(body);
        body_shot = true;
      }
      if (t.told_at == 0 && stage->FF6 == 1) t.told_at = f;
      if (t.told_at != 0 && count(TK_ST_06_TAP_DEATH) == 0) {
        t.gone_at = f;
        break;
      }
      player->X = 0.0f;
      player->Y = 250.0f;
    }
    EXPECT_TRUE(parts_shot);
    EXPECT_TRUE(body_shot);
    t.draws = rnd::draw_count();
    TearDown();
    return t;
  };
  const fight_trace a = run();
  const fight_trace b = run();
  std::printf("[ fight ] stage told at %d, wreck gone at %d, %llu draws\n", a.told_at, a.gone_at,
              static_cast<unsigned long long>(a.draws));
  EXPECT_GT(a.told_at, 0);
  EXPECT_GT(a.gone_at, a.told_at);
  EXPECT_EQ(a.told_at, b.told_at);
  EXPECT_EQ(a.gone_at, b.gone_at);
  EXPECT_EQ(a.draws, b.draws);
  EXPECT_EQ(a.body_path, b.body_path);
}

}  // namespace
