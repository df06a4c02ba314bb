#include "hud_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/bitmap_font.h"
#include "objects/screen_efx.h"
#include "platform/graphics.h"
#include "platform/system.h"

namespace {

class hud_test : public hud_fixture {
 protected:
  object_hud* make(int spc, float z = 0.0f) {
    object_hud* o = create_hud_element(play, spc, z);
    EXPECT_NE(o, nullptr);
    return o;
  }
  object_main* make_enemy(int hp, int hp_max) {
    object_main* e = play.create_main(ENEMY, 0);
    e->STATE = LIVE;
    e->hp = hp;
    e->hp_max = hp_max;
    e->hit_r = 16.0f;
    e->Z = screen_depth;
    return e;
  }
  object_hud* gauge_of(object_main& e, int spc) {
    object_hud* g = make(spc);
    g->gauge_enemy = &e;
    g->X = e.X;
    g->Y = e.Y;
    return g;
  }
};

// Gauges whose thresholds or maxima are 0 must neither divide by zero nor draw past
// their frames (UBSan stops the test on a division by zero).
TEST_F(hud_test, ZeroThresholdsAreGuarded) {
  object_main* p = make_player(0, 0);
  for (int i = 0; i < PC_COUNT; ++i) p->ilist2[static_cast<size_t>(i)] = 0;
  p->ilist2[PC_VOBURN_LIMIT] = 2;
  p->ilist2[PC_VOBURN_REFILL] = 5;
  p->ilist2[PC_VOBURN_EXTEND] = 5;
  p->ilist2[PC_HEAL] = 5;
  play.extend_threshold = 999;  // / 1000 is 0
  play.extend_progress = 5000;
  for (int spc : {HUD_BOMB, HUD_ZANKI}) {
    object_hud* g = make(spc, -2049.0f);
    g->link = p;
    g->update();
    g->draw();
  }
  object_main* boss = make_enemy(50, 0);
  object_hud* bg = gauge_of(*boss, HUD_BOSS_GAUGE);
  object_hud* zg = gauge_of(*boss, HUD_ZAKO_GAUGE);
  for (int i = 0; i < 60; ++i) {
    bg->update();
    zg->update();
    bg->draw();
    zg->draw();
  }
  EXPECT_EQ(bg->MODE, 1);
  EXPECT_EQ(bg->FF1, 0);
  EXPECT_EQ(zg->FF1, 0);
  EXPECT_EQ(hud_detail::scaled(36, 5, 0), 0);
  EXPECT_EQ(hud_detail::scaled(INT32_MAX, 480, 1), INT32_MAX);
}

TEST_F(hud_test, BossGaugeOpensFollowsAndCloses) {
  object_main* boss = make_enemy(10000, 10000);
  object_hud* g = gauge_of(*boss, HUD_BOSS_GAUGE);
  int opening = 0;
  while (g->MODE == 0) {
    g->update();
    ASSERT_LT(++opening, 200);
  }
  EXPECT_FLOAT_EQ(g->draw_x[0], -256.0f);
  EXPECT_FLOAT_EQ(g->draw_x[3], 256.0f);
  for (int i = 0; i < 70; ++i) g->update();
  EXPECT_EQ(g->FF2, 480);  // rises 8 a frame to the full bar
  boss->hp = 9900;         // 1 %: 4.8 px
  g->update();
  EXPECT_EQ(g->FF1, 475);
  EXPECT_EQ(g->FF2, 476);  // falls at most 4 a frame
  g->update();
  EXPECT_EQ(g->FF2, 475);
  boss->set_object_state(DEATH);
  g->update();
  EXPECT_EQ(g->MODE, 2);
  EXPECT_EQ(g->FF2, 0);
  int closing = 0;
  while (g->STATE == LIVE) {
    g->update();
    ASSERT_LT(++closing, 200);
  }
  EXPECT_EQ(g->STATE, GRAVE);
  for (int i = 0; i < 7; ++i) g->update();
  EXPECT_EQ(g->STATE, EMPTY);
}

TEST_F(hud_test, SmallEnemyGaugeShowsAfterAHit) {
  object_main* e = make_enemy(64, 128);
  object_hud* g = gauge_of(*e, HUD_ZAKO_GAUGE);
  for (int i = 0; i < 30; ++i) g->update();
  EXPECT_FLOAT_EQ(g->alpha, 0.0f);
  EXPECT_EQ(g->FF2, 64);
  e->flash = 4;
  g->update();
  e->flash = 0;
  for (int i = 0; i < 9; ++i) g->update();
  EXPECT_FLOAT_EQ(g->alpha, 1.0f);
  for (int i = 10; i < 120; ++i) g->update();
  EXPECT_FLOAT_EQ(g->alpha, 1.0f);  // still shown 120 frames after the hit
  g->update();
  EXPECT_LT(g->alpha, 1.0f);
  EXPECT_FLOAT_EQ(g->Z, e->Z - 8.0f);
  e->set_object_state(GRAVE);
  g->update();
  EXPECT_EQ(g->STATE, DEATH);
}

TEST_F(hud_test, AchievementNoticesOfOneBatch) {
  object_hud* n[3];
  for (int i = 0; i < 3; ++i) {
    n[i] = make(HUD_RESULT);
    n[i]->anim_frame = 36 + i;
    n[i]->CNT = 60 * i;
  }
  for (object_hud* o : n) o->update();
  EXPECT_FLOAT_EQ(n[0]->Y, 24.0f);
  EXPECT_FLOAT_EQ(n[1]->Y, 48.0f);
  EXPECT_FLOAT_EQ(n[2]->Y, 72.0f);
  EXPECT_EQ(n[0]->MODE, 1);  // no delay: moving at once
  int started[3] = {0, -1, -1};
  for (int f = 1; f < 200; ++f) {
    for (int i = 0; i < 3; ++i) {
      n[i]->update();
      if (started[i] < 0 && n[i]->MODE >= 1) started[i] = f;
    }
  }
  EXPECT_EQ(started[1], 60);
  EXPECT_EQ(started[2], 120);
  EXPECT_EQ(n[0]->MODE, 3);
  EXPECT_NEAR(n[0]->X, 1024.0f, 4.0f);  // settled on x 1024
  int life = 200;
  while (n[0]->STATE == LIVE && life < 2000) {
    n[0]->update();
    ++life;
  }
  EXPECT_EQ(n[0]->STATE, DEATH);
}

TEST_F(hud_test, RankGaugeAndItsFlash) {
  play.rank = 50;
  play.rank_gauge = 4096;
  play.rank_flash = 61;
  object_hud* g = make(HUD_GAME_RANK, -2049.0f);
  g->update();
  EXPECT_EQ(g->FF1, 240);
  EXPECT_EQ(g->FF2, 240);
  EXPECT_EQ(play.rank_flash, 60);
  EXPECT_EQ(in_use(play.efx_pool, 190), 0);
  g->update();  // 60: a multiple of 20 above 30
  EXPECT_EQ(in_use(play.efx_pool, 190), 1);
  for (int i = 0; i < 100; ++i) g->update();
  EXPECT_EQ(play.rank_flash, 0);
  EXPECT_EQ(in_use(play.efx_pool, 190), 2);  // 60 and 40
}

TEST_F(hud_test, GateClosesThenOpensInTwoStages) {
  object_hud* gate = make(HUD_GATE, -2046.8f);
  gate->MODE = 10;
  gate->X = gate->Y = 384.0f;  // open
  play.hud_hold = 1;
  gate->FF3 = 0;
  // Closing: each door group strikes once, with its shake and sparks.
  const uint64_t before = rnd::draw_count();
  int frames = 0;
  do {
    gate->update();
    ASSERT_LT(++frames, 400);
  } while (!(gate->MODE == 10 && gate->X == 0.0f && gate->Y == 0.0f));
  EXPECT_EQ(rnd::draw_count() - before, 12u + 72u * 3u + 1u + 6u + 30u * 3u + 1u);
  EXPECT_EQ(in_use(play.efx_pool, 177), 102);

  // Opening: the side doors move at once, the others 20 frames later.
  play.hud_hold = 0;
  gate->update();  // sees the change
  for (int i = 0; i < 20; ++i) gate->update();
  EXPECT_GT(gate->X, 0.0f);
  EXPECT_FLOAT_EQ(gate->Y, 0.0f);
  gate->update();
  EXPECT_GT(gate->Y, 0.0f);
  const uint64_t opening = rnd::draw_count();
  frames = 0;
  while (gate->MODE != 10) {
    gate->update();
    ASSERT_LT(++frames, 400);
  }
  EXPECT_EQ(rnd::draw_count() - opening, 2u);  // two shakes: each group struck once
  EXPECT_FLOAT_EQ(gate->X, 384.0f);
  EXPECT_FLOAT_EQ(gate->Y, 384.0f);
}

TEST_F(hud_test, TimerCountsDownAndRunsOut) {
  object_main* script = play.create_main(ENEMY, 0);
  script->STATE = LIVE;
  object_hud* t = create_hud_timer(play, *script, 1800);
  ASSERT_NE(t, nullptr);
  t->update();
  EXPECT_EQ(t->FF2, 29);
  EXPECT_EQ(t->FF3, 98);
  for (int i = 1; i < 1800; ++i) t->update();
  EXPECT_EQ(t->MODE, 1);  // ran out on the 1800th update
  EXPECT_EQ(t->FF2, 0);
  EXPECT_EQ(t->FF3, 0);
  EXPECT_EQ(t->CNT, 1);
  make_player();
  while (t->CNT < 80) t->update();
  EXPECT_EQ(play.player->STATE, DEATH);
  EXPECT_EQ(loop.ending_reached, 2);
  int n = 0;
  while (t->STATE != EMPTY && n < 2000) {
    t->update();
    ++n;
  }
  // 181 more of the time-over, then 720 and 240 more (each phase starts in the frame the
  // previous one ends), one in DEATH and six more in GRAVE.
  EXPECT_EQ(t->STATE, EMPTY);
  EXPECT_EQ(n, 181 + 720 + 240 + 1 + 6);
}

TEST_F(hud_test, TutorialCounterEndsWithItsStep) {
  object_main* scene = play.create_main(ENEMY, 0);
  scene->STATE = LIVE;
  scene->MODE = 3;
  scene->FF1 = 2;
  object_hud* c = create_tutorial_counter(play, *scene, 5);
  c->update();
  c->update();
  EXPECT_EQ(c->STATE, LIVE);
  scene->FF1 = 3;
  c->update();
  EXPECT_EQ(c->STATE, DEATH);
  c->update();
  EXPECT_EQ(c->STATE, GRAVE);
}

TEST_F(hud_test, PlayHudAndTheShadowList) {
  create_play_hud(play);
  EXPECT_EQ(in_use(play.hud_pool), 5);
  ASSERT_NE(play.shadow_hud, nullptr);
  play.shadow_hud->update();
  EXPECT_EQ(play.shadow_hud->plist2.size(), 1024u);
  object_main* p = make_player();
  p->register_shadow();
  EXPECT_EQ(play.shadow_hud->plist2[0].obj(), p);
  const object_hud* gate = first(play.hud_pool, HUD_GATE);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->MODE, 10);
  EXPECT_FLOAT_EQ(gate->Z, -2046.8f);
}

TEST_F(hud_test, ScreenEffectLastsItsCappedLengthThenFades) {
  play.spawn_screen_efx(10.0f, 20.0f, 90);
  object_hud* e = first(play.hud_pool, HUD_SCREEN_EFX);
  ASSERT_NE(e, nullptr);
  int n = 0;
  while (e->STATE == LIVE || e->STATE == SET) {
    e->update();
    ASSERT_LT(++n, 500);
  }
  EXPECT_EQ(n, 60 + 7);
  EXPECT_FLOAT_EQ(e->X, 10.0f);
  EXPECT_EQ(e->STATE, DEATH);
}

// The distortion draws through an off-screen target that is made once, not every frame.
class hud_screen_test : public hud_test {
 protected:
  static void SetUpTestSuite() {
    pf::ScreenSetup setup;
    setup.title = "hud";
    ASSERT_TRUE(pf::init(setup));
  }
  static void TearDownTestSuite() { pf::shutdown(); }
};

TEST_F(hud_screen_test, CaptureTargetIsMadeOnce) {
  play.screen_capture = pf::make_screen(1280, 720, false);
  ASSERT_NE(play.screen_capture, 0);
  const int made = hud_screen_targets_made();
  int handle = 0;
  for (int wave = 0; wave < 4; ++wave) {
    play.spawn_screen_efx(0.0f, 0.0f, 30);
    play.spawn_screen_efx(50.0f, 0.0f, 20);
    for (int f = 0; f < 50; ++f) {
      for (object_hud& o : play.hud_pool)
        if (o.STATE != EMPTY) o.update();
      for (object_hud& o : play.hud_pool)
        if (o.STATE == LIVE) o.draw();
      if (handle == 0 && hud_screen_targets_made() > made) handle = hud_screen_target(hud_target::distortion);
    }
  }
  EXPECT_NE(handle, 0);
  EXPECT_TRUE(pf::graph_valid(handle));
  EXPECT_EQ(hud_screen_targets_made() - made, 1);
  EXPECT_EQ(hud_screen_target(hud_target::distortion), handle);
  EXPECT_EQ(pf::draw_screen(), pf::SCREEN_BACK);

  // After every picture was released the next distortion makes a new target.
  pf::init_graph();
  play.screen_capture = pf::make_screen(1280, 720, false);
  play.spawn_screen_efx(0.0f, 0.0f, 5);
  for (object_hud& o : play.hud_pool)
    if (o.STATE != EMPTY) o.update();
  for (object_hud& o : play.hud_pool)
    if (o.STATE == LIVE) o.draw();
  EXPECT_TRUE(pf::graph_valid(hud_screen_target(hud_target::distortion)));
  pf::delete_graph(play.screen_capture);
  play.screen_capture = 0;
}

TEST_F(hud_screen_test, ShadowsDrawThroughTheirOwnTarget) {
  create_play_hud(play);
  object_hud* s = play.shadow_hud;
  s->update();
  object_main* ground = play.create_main(ENEMY, 0);
  ground->STATE = LIVE;
  ground->Z = screen_depth + 640.0f;
  s->target = ground;
  play.screen_efx_on = 1;
  object_main* p = make_player();
  p->Z = screen_depth;
  p->register_shadow();
  const int made = hud_screen_targets_made();
  for (int f = 0; f < 30; ++f) {
    s->update();
    s->draw();
  }
  EXPECT_LE(hud_screen_targets_made() - made, 1);
  EXPECT_FLOAT_EQ(s->Z, ground->Z);
  p->set_object_state(DEATH);
  s->draw();
  EXPECT_EQ(s->plist2[0].obj(), p);  // the draw leaves the play's lists alone
  s->update();
  EXPECT_EQ(s->plist2[0].obj(), nullptr);  // dead objects leave the list
  EXPECT_FALSE(s->plist2[0].is_link());
  ground->set_object_state(GRAVE);
  s->update();
  EXPECT_EQ(s->target.get(), nullptr);
}

// The score panel's medal value as the player reads it: every digit of font 5 drawn as a
// block of its own colour, so the nine places of "%9d PTS" read back off the screen. The value
// is what the next medal scores: the rank's multiplier (rank / 10 + 1, at most 11) times
// 20 doubled for each medal level above the first.
TEST_F(hud_screen_test, ScorePanelShowsTheNextMedalsValue) {
  constexpr int FONT = 5;
  auto colour_of = [](int digit) {
    return 0xFF000000u | static_cast<uint32_t>(40 + 20 * digit) << 16 |
           static_cast<uint32_t>(220 - 20 * digit) << 8 | 0x55u;
  };
  int kept[10];
  for (int d = 0; d < 10; ++d) {
    kept[d] = font_glyphs[FONT]['0' + d];
    const std::vector<uint32_t> block(16 * 32, colour_of(d));
    const std::vector<uint8_t> bmp = pf::encode_bmp(16, 32, block.data(), false);
    font_glyphs[FONT]['0' + d] = pf::load_graph_mem(bmp.data(), bmp.size());
    ASSERT_NE(font_glyphs[FONT]['0' + d], 0);
  }
  // The nine places of the value, from (1016, 624) in 16-pixel steps; a place without a digit
  // reads as a space.
  auto shown = [&] {
    std::string text;
    for (int i = 0; i < 9; ++i) {
      const uint32_t px = pf::read_pixels(1016 + 8 + 16 * i, 624 + 16, 1, 1).at(0) | 0xFF000000u;
      char c = ' ';
      for (int d = 0; d < 10; ++d)
        if (px == colour_of(d)) c = static_cast<char>('0' + d);
      text += c;
    }
    return text;
  };
  object_hud* panel = make(HUD_SCORE, -2048.0f);
  panel->update();
  struct medal_case {
    int rank;
    int medal_level;
    int value;
  };
  const medal_case cases[] = {
      {0, 1, 20},    {9, 1, 20},      {10, 1, 40},      {35, 3, 320},
      {99, 2, 400},  {100, 5, 3520},  {100, 8, 28160},
  };
  for (const medal_case& c : cases) {
    play.rank = c.rank;
    play.medal_level = c.medal_level;
    pf::set_draw_screen(pf::SCREEN_BACK);
    pf::set_draw_bright(255, 255, 255);
    pf::clear_draw_screen();
    panel->draw();
    char expected[16];
    std::snprintf(expected, sizeof expected, "%9d", c.value);
    EXPECT_EQ(shown(), expected) << "rank " << c.rank << ", medal level " << c.medal_level;
  }
  for (int d = 0; d < 10; ++d) {
    pf::delete_graph(font_glyphs[FONT]['0' + d]);
    font_glyphs[FONT]['0' + d] = kept[d];
  }
}

}  // namespace
