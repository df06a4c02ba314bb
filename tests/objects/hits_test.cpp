/*
 * Tests what a hit does on a pooled play from play_fixture: enemy damage and kill rewards, the
 * player being hit, area and shadow helpers, and score booking with extends. make_enemy puts a
 * live enemy at (10, 20) on the screen plane with hit radius 8, and make_shot only sets a friendly
 * bullet's power. Item checks count occupied item slots by SPC. Several tests reset and read
 * rnd::draw_count to pin exactly how many random numbers a path consumes.
 */
#include <gtest/gtest.h>

#include "play_state/hits.h"
#include "core/math.h"
#include "play_fixture.h"

namespace {

class hits : public play_fixture {
 protected:
  // hp and hp_max start equal. Z is screen_depth so that, with the camera at 0, screen positions
  // equal X and Y.
  object_main* make_enemy(int hp, int spc = 1) {
    object_main* e = play.create_main(ENEMY, spc);
    e->STATE = LIVE;
    e->hp = e->hp_max = hp;
    e->X = 10.0f;
    e->Y = 20.0f;
    e->Z = screen_depth;
    e->hit_r = 8.0f;
    return e;
  }
  object_main* make_shot(int power) {
    object_main* s = play.create_main(BULLETFRIEND, 0);
    s->power = power;
    return s;
  }
  int live_items(int spc) {
    int n = 0;
    for (object_main& o : play.item_pool) n += (o.STATE != EMPTY && o.SPC == spc);
    return n;
  }
  int used(object_pool<object_main>& pool) {
    int n = 0;
    for (object_main& o : pool) n += o.STATE != EMPTY;
    return n;
  }
};

// An enemy at hp 0 stays LIVE and only flashes and tints; the next point of damage takes it to -1
// and starts DEATH with killed set and CNT reset.
TEST_F(hits, SurvivesAtZeroThenDies) {
  object_main* e = make_enemy(10);
  object_main* shot = make_shot(10);
  rnd::reset_draw_count();
  e->damage_enemy(shot);
  EXPECT_EQ(e->hp, 0);
  EXPECT_EQ(e->STATE, LIVE);
  EXPECT_EQ(e->flash, 4);
  EXPECT_EQ(e->tint2, 0.5f);
  EXPECT_EQ(e->tint3, 0.5f);
  EXPECT_EQ(e->color_b, 0.25f);
  EXPECT_EQ(e->color_g, 0.25f);
  EXPECT_EQ(e->color_r, 1.0f);
  shot->power = 1;
  e->damage_enemy(shot);
  EXPECT_EQ(e->STATE, DEATH);
  EXPECT_EQ(e->killed, 1);
  EXPECT_EQ(e->CNT, 0);
  e->damage_enemy(shot);  // a dying enemy takes no more hits
  EXPECT_EQ(e->hp, -1);
  EXPECT_EQ(rnd::draw_count(), 0u);  // a kill draws no random number
}

TEST_F(hits, RankItemGaugeDropsDownDownUp) {
  std::vector<int> dropped;
  for (int kill = 0; kill < 9; ++kill) {
    object_main* e = make_enemy(0);
    e->gauge_value = 3;
    e->damage_enemy(make_shot(1));
    // Encoded as rank-down items times ten plus rank-up items, so 21 means two down and one up.
    dropped.push_back(live_items(ITEM_RANK_DOWN) * 10 + live_items(ITEM_RANK_UP));
  }
  // Gauge 3, 6, 9 -> drop (1 left), 4, 7, 10 -> drop (2), 5, 8, 11 -> drop.
  EXPECT_EQ(dropped, (std::vector<int>{0, 0, 10, 10, 10, 20, 20, 20, 21}));
  // The last drop happens at 11 and leaves 3, consistent with each drop taking 8 off the gauge.
  EXPECT_EQ(play.rank_item_gauge, 3);
}

// A gauge of 129 crosses 128 and leaves 1 in box_gauge. The box sits 16 in front of the enemy,
// minus the enemy's ofs_z, plus a tiny offset of its own taken from its ID.
TEST_F(hits, WeaponBoxAfterTheGaugePasses128) {
  object_main* e = make_enemy(0);
  e->gauge_value = 129;
  e->ofs_z = 2.0f;
  e->damage_enemy(make_shot(1));
  ASSERT_EQ(live_items(ITEM_BOX_WEAPON), 1);
  EXPECT_EQ(play.box_gauge, 1);
  for (object_main& o : play.item_pool) {
    if (o.SPC != ITEM_BOX_WEAPON || o.STATE == EMPTY) continue;
    EXPECT_EQ(o.ofs_z, static_cast<float>(o.ID % 128) * 0.001f);
    EXPECT_EQ(o.Z, screen_depth - 16.0f - 2.0f + o.ofs_z);
  }
}

TEST_F(hits, PopupsFromAbove3000) {
  // The popup scale fits 1 + score / 40000 capped at 4: 3001 gives 1.075025 and 4000 gives 1.1.
  // The shown value is the score times the rank's multiplier, and 3000 itself gives no popup.
  struct { int score; int rank; bool popup; int shown; float scale; } cases[] = {
      {3000, 0, false, 0, 0}, {3001, 0, true, 3001, 1.075025f}, {4000, 25, true, 8000, 1.1f},
      {200000, 100, true, 2000000, 4.0f},
  };
  for (auto c : cases) {
    play.rank = c.rank;
    // The number pool is emptied per case so that any live number found afterwards is this kill's
    // popup.
    for (object_number& n : play.number_pool) n.STATE = EMPTY;
    object_main* e = make_enemy(0);
    e->score_value = c.score;
    e->damage_enemy(make_shot(1));
    object_number* pop = nullptr;
    for (object_number& n : play.number_pool) if (n.STATE != EMPTY) pop = &n;
    ASSERT_EQ(pop != nullptr, c.popup) << c.score;
    if (!pop) continue;
    EXPECT_EQ(pop->number_value, c.shown);
    EXPECT_FLOAT_EQ(pop->SCALE, c.scale);
    EXPECT_EQ(pop->number_font, 5);
    EXPECT_EQ(pop->FF2, 120);
    EXPECT_FLOAT_EQ(pop->X, 10.0f);        // enemy on the screen plane, camera at 0
    EXPECT_FLOAT_EQ(pop->Y, 20.0f + 64.0f);
  }
}

TEST_F(hits, HeartAndCoinDropsFromTheShotScore) {
  // Drop base 0 still gives one heart; 2400 gives three hearts and two coins; a huge base stops at
  // 64 of each; SPC 19 and 151 drop nothing. Item SPC 0 counts hearts and 1 counts coins.
  struct { int base; int spc; int hearts; int coins; } cases[] = {
      {0, 1, 1, 0}, {2400, 1, 3, 2}, {1000000, 1, 64, 64}, {2400, 19, 0, 0}, {2400, 151, 0, 0},
  };
  for (auto c : cases) {
    for (object_main& o : play.item_pool) o.STATE = EMPTY;
    object_main* e = make_enemy(0, c.spc);
    e->drop_base = c.base;
    e->damage_enemy(make_shot(1));
    EXPECT_EQ(live_items(0), c.hearts) << c.base << "/" << c.spc;
    EXPECT_EQ(live_items(1), c.coins) << c.base << "/" << c.spc;
    // The enemy's slot is freed so each case starts with the same pool use.
    e->STATE = EMPTY;
  }
}

// drops[2] = 4 yields four medals, each taking medal_level in FF1. They are set on a ring of
// radius 16 starting straight above the enemy, and each is 0.01 further back in Z than the one
// before.
TEST_F(hits, DropsRingAboveTheEnemyAndMedalsTakeTheLevel) {
  play.medal_level = 5;
  object_main* e = make_enemy(0, 93);  // keeps its own heart and coin counts
  e->drops.assign(10, 0);
  e->drops[2] = 4;
  e->damage_enemy(make_shot(1));
  std::vector<object_main*> medals;
  for (object_main& o : play.item_pool) if (o.STATE != EMPTY) medals.push_back(&o);
  ASSERT_EQ(medals.size(), 4u);
  EXPECT_NEAR(medals[0]->X, 10.0f, 1e-4);
  EXPECT_NEAR(medals[0]->Y, 20.0f - 16.0f, 1e-4);  // the first straight above
  EXPECT_NEAR(medals[1]->X, 26.0f, 1e-4);
  EXPECT_EQ(medals[3]->Z, e->Z + 4.0f + e->ofs_z + 3.0f * 0.01f);
  for (object_main* m : medals) EXPECT_EQ(m->FF1, 5);
}

TEST_F(hits, NearbyBulletsBreak) {
  object_main* e = make_enemy(0);
  e->hit_r = 10.0f;
  // Enemy bullets 20 away may break, and 30 away stay. Hit flags other than 1, SPC 89, or too much
  // hp keep a bullet alive.
  struct { float dx; int flags; int spc; int hp; int want_state; } cases[] = {
      {20, 1, 1, 5, DEATH}, {20, 1, 1, 15, LIVE}, {30, 1, 1, 5, LIVE},
      {20, 5, 1, 5, LIVE}, {20, 0, 1, 5, LIVE}, {20, 1, 89, 5, LIVE},
  };
  std::vector<object_main*> bullets;
  for (auto c : cases) {
    object_main* b = play.create_main(BULLETENEMY, c.spc);
    b->STATE = LIVE;
    b->X = e->X + c.dx;
    b->Y = e->Y;
    b->hit_r = 9.9f;
    b->hit_flags = c.flags;
    b->hp = c.hp;
    bullets.push_back(b);
  }
  e->damage_enemy(make_shot(1));
  for (size_t i = 0; i < bullets.size(); ++i) EXPECT_EQ(bullets[i]->STATE, cases[i].want_state) << i;
  // The surviving bullet lost 10 hp instead of breaking.
  EXPECT_EQ(bullets[1]->hp, 5);
}

// With rank 25 the 100 points are booked as 300 in both the run tally and stage 2's tally.
TEST_F(hits, KillScoresThroughTheRankMultiplier) {
  play.rank = 25;
  play.stage = 2;
  object_main* e = make_enemy(0);
  e->score_value = 100;
  e->damage_enemy(make_shot(1));
  EXPECT_EQ(play.run_tally.v[6], 300);
  EXPECT_EQ(play.stage_tallies[2].v[6], 300);
}

// A hit consumes 17 draws: one for the camera shake and then one per spark. Rank and rank gauge
// drop to 0, while medal_level 1 does not go lower.
TEST_F(hits, PlayerHitDrawsOnceForTheShakeThenOncePerSpark) {
  object_main* p = make_player();
  p->ANGLE = 1.0f;
  p->SPEED = 2.0f;
  p->Z = 10.0f;
  p->hit_flags = 3;
  play.rank = 3;
  play.medal_level = 1;
  play.rank_gauge = 500;
  rnd::srand(99);
  rnd::reset_draw_count();
  p->damage_player();
  EXPECT_EQ(rnd::draw_count(), 17u);
  EXPECT_EQ(p->hp, 2);
  EXPECT_EQ(p->hit_flags, 0);
  EXPECT_EQ(play.guard_timer, 60);
  EXPECT_EQ(play.rank, 0);
  EXPECT_EQ(play.rank_gauge, 0);
  EXPECT_EQ(play.medal_level, 1);
  EXPECT_EQ(play.run_tally.v[score_tally::MISSES], 1);
  EXPECT_EQ(play.section_misses, 1);
  EXPECT_EQ(play.cam().FF1, 30);
  EXPECT_EQ(play.cam().FT1, 8.0f);
  // The shield, then sixteen sparks whose speeds follow the shake's draw.
  EXPECT_EQ(play.friend_pool[1].SPC, FR_SHIELD);
  EXPECT_EQ(play.friend_pool[1].link.get(), p);
  // Replays the same seed, skips the shake's draw, and checks that each of the 16 sparks takes the
  // next draw for its speed. Each spark also takes the player's motion for XV and sits 0.1 in
  // front of the player.
  rnd::srand(99);
  rnd::rand();
  int i = 0;
  for (object_main& s : play.efx_pool) {
    if (s.STATE == EMPTY) continue;
    EXPECT_EQ(s.SPEED, static_cast<float>(rnd::rand() % 10) * 0.5f + 2.0f) << i;
    EXPECT_EQ(s.ANGLE, 2.0f * pi_f * static_cast<float>(i) * 0.0625f);
    EXPECT_EQ(s.XV, fcos(1.0f) * 2.0f);
    EXPECT_EQ(s.Z, 10.0f - 0.1f);
    ++i;
  }
  EXPECT_EQ(i, 16);
}

TEST_F(hits, PlayerHitCases) {
  struct { int ghost; int zombie; int hp; bool efx_full; uint64_t draws; int want_hp; int want_state; int misses; } cases[] = {
      {1, 0, 1, false, 0, 1, LIVE, 0},     // ghost: nothing changes, not even the sequence
      {0, 0, 1, false, 17, 0, DEATH, 1},   // fatal
      {0, 1, 1, false, 17, 3, LIVE, 1},    // zombie refills, still counts
      {0, 0, 3, true, 1, 2, LIVE, 1},      // no spark made: only the shake's draw
  };
  for (auto c : cases) {
    // Pools are destroyed and SetUp rerun so each case starts from a fresh play and seed.
    play.destroy_pools();
    SetUp();
    play.run_tally = score_tally{};
    play.section_misses = 0;
    object_main* p = make_player();
    p->hp = c.hp;
    play.debug.ghost = c.ghost;
    play.debug.zombie = c.zombie;
    play.medal_level = 4;
    play.rank = 50;
    // With the effect pool full no spark can be created, so only the shake's draw happens.
    if (c.efx_full) fill(play.efx_pool, EFX);
    rnd::reset_draw_count();
    p->damage_player();
    EXPECT_EQ(rnd::draw_count(), c.draws);
    EXPECT_EQ(p->hp, c.want_hp);
    EXPECT_EQ(p->STATE, c.want_state);
    EXPECT_EQ(play.run_tally.v[score_tally::MISSES], c.misses);
    EXPECT_EQ(play.medal_level, c.ghost ? 4 : 3);
    EXPECT_EQ(play.rank, c.ghost ? 50 : 45);
  }
}

// With the camera at 0 and margin 32, X 416 still counts as inside the area and 416.5 sends the
// object to GRAVE.
TEST_F(hits, AreaHelpers) {
  object_main* o = play.create_main(EFX, 0);
  o->STATE = LIVE;
  o->X = 416.0f;
  o->grave_if_outside_area(32.0f);
  EXPECT_EQ(o->STATE, LIVE);
  o->X = 416.5f;
  o->grave_if_outside_area(32.0f);
  EXPECT_EQ(o->STATE, GRAVE);

  // register_shadow returns 0 and fills the shadow HUD's free slots in call order: a first, then
  // b.
  object_hud* shadow = play.create_hud_object(play.hud_pool.data(), 0, 0, 0);
  shadow->plist2.assign(SHADOW_SLOTS, work_value(nullptr));
  play.shadow_hud = shadow;
  object_main* a = play.create_main(ENEMY, 0);
  object_main* b = play.create_main(ENEMY, 0);
  EXPECT_EQ(a->register_shadow(), 0);
  EXPECT_EQ(b->register_shadow(), 0);
  EXPECT_EQ(shadow->plist2[0].obj(), a);
  EXPECT_EQ(shadow->plist2[1].obj(), b);

  object_main* p = make_player();
  p->X = 7.0f;
  p->Z = 1.0f;
  // The shield is created in friend_pool[1] at the player's X, 0.1 in front of the player, and
  // linked to the player.
  o->spawn_shield_bc();
  object_main& bc = play.friend_pool[1];
  EXPECT_EQ(bc.SPC, FR_SHIELD_BC);
  EXPECT_EQ(bc.X, 7.0f);
  EXPECT_EQ(bc.Z, 1.0f - 0.1f);
  EXPECT_EQ(bc.link.get(), p);
}

}  // namespace

namespace {

class score : public play_fixture {};

// Booked values fit value times (1 + rank / 10) in integers: rank 9 gives x1, 10 gives x2 and 100
// gives x11. Results are capped at 1000000000, and negative values book 0.
TEST_F(score, RankMultiplierCapAndOneExtendPerCall) {
  struct { int rank; int value; int booked; } cases[] = {
      {0, 10, 10}, {9, 10, 10}, {10, 10, 20}, {100, 10, 110}, {100, 200000000, 1000000000},
      {50, -5, 0},
  };
  for (auto c : cases) {
    play.run_tally = score_tally{};
    play.rank = c.rank;
    play.add_score(SCORE_ENEMY, c.value);
    EXPECT_EQ(play.run_tally.v[6], c.booked) << c.rank << "/" << c.value;
  }
  object_main* p = make_player();
  play.extend_count = 1;
  play.extend_progress = 0;
  play.extend_threshold = 100;
  play.extend_step = 100;
  play.rank = 0;
  // Threshold 100 with step 100 moves to 200 after one extend, progress restarts at 0, and the
  // player gains one hp_max and a shield.
  play.add_score(SCORE_HIT, 1000);  // several extends' worth: one extend
  EXPECT_EQ(play.extend_count, 2);
  EXPECT_EQ(play.extend_progress, 0);
  EXPECT_EQ(play.extend_threshold, 200);
  EXPECT_EQ(p->hp_max, 4);
  EXPECT_EQ(play.friend_pool[1].SPC, FR_SHIELD_BC);
  play.add_score(SCORE_HIT, 200);
  play.add_score(SCORE_HIT, 300);
  EXPECT_EQ(play.extend_count, 4);
  EXPECT_EQ(play.extend_threshold, 200 + 100 + 900);
}

}  // namespace
