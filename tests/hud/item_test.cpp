/*
 * Tests item objects made through the fixture's make_item and drop_item. The tests check what each
 * kind sets up, and what taking an item on its first LIVE frame does to the run tally, the play
 * counters, achievement progress and the effect and number pools. They also cover how items fade
 * after a pick-up, fall off screen and are lost. Tests that loop over cases reset the pools,
 * tallies and counters they read before each case, because every case shares one fixture. Random
 * use is measured with rnd::draw_count, and the weapon box test replays a seeded sequence by hand
 * to predict the drawn weapon.
 */
#include <string>

#include "hud_fixture.h"

namespace {

class item_test : public hud_fixture {};

// One row per kind and medal level: the name, sheet row, hit radius and score value the set-up
// gives. At medal level 8 the medal's score is 20 doubled seven times (20 x 128 = 2560), and its
// radius grows from 18 to 32.
struct setup_case {
  int spc;
  int medal_level;
  const char* name;
  int row;
  float hit_r;
  int score_value;
  uint64_t draws;  // set-up and first LIVE frame, away from the player
  int efx;         // effects the set-up creates
};

TEST_F(item_test, SetUpPerKind) {
  const setup_case cases[] = {
      {ITEM_HEART, 1, "ITEM_HEART", 0, 16.0f, 10, 1, 0},
      {ITEM_COIN, 1, "ITEM_COIN", 1, 16.0f, 10, 1, 0},
      {ITEM_MEDAL, 1, "ITEM_MEDAL", 2, 18.0f, 20, 2, 1},
      {ITEM_MEDAL, 8, "ITEM_MEDAL", 2, 32.0f, 2560, 2, 1},
      {ITEM_RANK_UP, 1, "ITEM_RANK_UP", 6, 64.0f, 10000, 2, 1},
      {ITEM_RANK_DOWN, 1, "ITEM_RANK_DOWN", 7, 64.0f, 100, 2, 1},
      {ITEM_BOX_WEAPON, 1, "ITEM_BOX_WEAPON", 8, 64.0f, 0, 1, 0},
      {ITEM_BOX_WEAPON_BIG, 1, "ITEM_BOX_WEAPON", 8, 64.0f, 0, 1, 0},
  };
  for (const setup_case& c : cases) {
    SCOPED_TRACE(c.spc);
    // The effect pool is rebuilt for each row so that in_use counts only the effects this row's
    // set-up created.
    play.efx_pool.build(EFX_POOL_SIZE);
    object_main* o = make_item(c.spc, 0.0f, -300.0f, c.medal_level);
    EXPECT_EQ(draws_of(*o), c.draws);
    EXPECT_EQ(o->STATE, LIVE);
    EXPECT_EQ(o->name, c.name);
    EXPECT_EQ(o->sheet_row, c.row);
    EXPECT_FLOAT_EQ(o->hit_r, c.hit_r);
    EXPECT_EQ(o->score_value, c.score_value);
    EXPECT_EQ(o->proj_mode, 1);
    EXPECT_EQ(in_use(play.efx_pool), c.efx);
    // The medal frame is the level minus one, so level 8 shows frame 7.
    if (c.spc == ITEM_MEDAL) {
      EXPECT_EQ(o->anim_frame, c.medal_level - 1);
    }
    // The item goes back to EMPTY, so its slot can be reused by the next row.
    o->set_object_state(EMPTY);
  }
}

// These kinds have no set-up step: the item draws no random numbers and never leaves SET.
TEST_F(item_test, KindsWithoutBehaviourStayInSet) {
  for (int spc : {3, ITEM_MANA, ITEM_HEART_BIG, 10, 200}) {
    object_main* o = make_item(spc);
    EXPECT_EQ(draws_of(*o), 0u);
    EXPECT_EQ(o->STATE, SET);
    o->set_object_state(EMPTY);
  }
}

// Every kind taken on its first frame (items can be taken at once; the magnet waits).
struct pickup_case {
  // score is run_tally.total(); the four counters are the play's *_taken fields. result_id indexes
  // loop.save_data.results within 36 to 39. popups counts NUMBER_POPUP objects, and
  // banners_or_lines counts NUMBER_LEVEL_UP objects.
  int spc;
  int score;         // run total gained at rank 0
  int chips, medals, rank_items, boxes;
  int result_id;     // achievement counted, -1 none
  int popups, banners_or_lines;
};

TEST_F(item_test, PickUpPerKind) {
  const pickup_case cases[] = {
      {ITEM_HEART, 10, 1, 0, 0, 0, 36, 0, 0},
      {ITEM_COIN, 30, 1, 0, 0, 0, 36, 0, 0},  // stock equals limit: 10 x 3
      {ITEM_MEDAL, 20, 0, 0, 0, 0, -1, 1, 0},
      {ITEM_RANK_UP, 10000, 0, 0, 1, 0, 38, 1, 0},  // rank 0 -> 5: still x1
      {ITEM_RANK_DOWN, 100, 0, 0, 0, 0, -1, 0, 0},
      {ITEM_BOX_WEAPON, 0, 0, 0, 0, 1, 39, 0, 1},
      {ITEM_BOX_WEAPON_BIG, 0, 0, 0, 0, 0, -1, 0, 0},
  };
  for (const pickup_case& c : cases) {
    SCOPED_TRACE(c.spc);
    // Pools, serial, camera, tally, rank, counters and achievement progress are all reset so that
    // nothing from the previous row leaks into this row's totals.
    play.build_pools();
    object_serial = 1;
    play.cam().parent = &play;
    play.cam().STATE = SET;
    play.cam().SPC = 1;
    play.run_tally = score_tally{};
    play.rank = 0;
    play.chips_taken = play.medals_taken = play.rank_items_taken = play.boxes_taken = 0;
    for (result_entry& r : loop.save_data.results) r.progress = 0;
    make_player();
    object_main* o = make_item(c.spc, 0.0f, 0.0f);
    o->update();
    EXPECT_EQ(o->STATE, DEATH);
    EXPECT_EQ(play.run_tally.total(), c.score);
    EXPECT_EQ(play.chips_taken, c.chips);
    EXPECT_EQ(play.medals_taken, c.medals);
    EXPECT_EQ(play.rank_items_taken, c.rank_items);
    EXPECT_EQ(play.boxes_taken, c.boxes);
    // All four achievement entries are checked, so exactly the expected one reads 1 and the others
    // stay 0.
    for (int id = 36; id <= 39; ++id)
      EXPECT_EQ(loop.save_data.results[static_cast<size_t>(id)].progress, id == c.result_id ? 1 : 0) << id;
    EXPECT_EQ(in_use(play.number_pool, NUMBER_POPUP), c.popups);
    EXPECT_EQ(in_use(play.number_pool, NUMBER_LEVEL_UP), c.banners_or_lines);
  }
}

// At 3 of 3 hp the heart still scores 10 and counts achievement 36. Only the heal gauge is
// untouched.
TEST_F(item_test, HeartAtFullHealthLeavesTheHealGaugeAlone) {
  object_main* p = make_player(3, 3);
  p->ilist2[PC_HEAL] = 50;
  make_item(ITEM_HEART, 0.0f, 0.0f)->update();
  EXPECT_EQ(p->ilist2[PC_HEAL], 50);
  EXPECT_EQ(play.run_tally.total(), 10);
  EXPECT_EQ(loop.save_data.results[36].progress, 1);
}

TEST_F(item_test, HeartHealsPastTheThreshold) {
  object_main* p = make_player(1, 3);
  p->ilist2[PC_HEAL] = 95;  // + 100 x (0 + 10) / 100 = 105 > 100
  make_item(ITEM_HEART, 0.0f, 0.0f)->update();
  // hp 1 rises to 2, and the gauge is reset to 0 instead of keeping the 5 above 100.
  EXPECT_EQ(p->hp, 2);
  EXPECT_EQ(p->ilist2[PC_HEAL], 0);
}

TEST_F(item_test, CoinAtFullStockScoresTimesTheStock) {
  object_main* p = make_player();
  loop.play_setup.sc_rate = 50;
  make_item(ITEM_COIN, 0.0f, 0.0f)->update();
  // At full stock the coin pays 10 x 3. The refill gauge stays 0 and the extend gauge takes the
  // fill instead. With sc_rate 50 the same 15 materials reach the play, the run tally and the
  // stage 0 tally.
  EXPECT_EQ(play.run_tally.total(), 30);
  EXPECT_EQ(p->ilist2[PC_VOBURN_REFILL], 0);
  EXPECT_EQ(p->ilist2[PC_VOBURN_EXTEND], 8);
  EXPECT_EQ(play.materials, 15);
  EXPECT_EQ(play.run_tally.v[score_tally::MATERIALS], 15);
  EXPECT_EQ(play.stage_tallies[0].v[score_tally::MATERIALS], 15);
}

TEST_F(item_test, CoinRefillsTheStock) {
  object_main* p = make_player();
  p->ilist2[PC_VOBURN] = 1;
  p->ilist2[PC_VOBURN_REFILL] = 95;
  make_item(ITEM_COIN, 0.0f, 0.0f)->update();
  // The refill gauge crosses 100 from 95: the stock rises from 1 to 2 and the gauge restarts at 0.
  EXPECT_EQ(p->ilist2[PC_VOBURN], 2);
  EXPECT_EQ(p->ilist2[PC_VOBURN_REFILL], 0);
  EXPECT_EQ(play.run_tally.total(), 10);  // stock below the limit: plain value
}

// With the limit already at 8, the extend gauge still crosses 100 and restarts at 0. The limit
// stays 8, a 100000 bonus is added to the coin's 10, and six VoBurn banners appear.
TEST_F(item_test, NinthVoBurnExtendKeepsTheLimitAndPaysABonus) {
  object_main* p = make_player();
  p->ilist2[PC_VOBURN] = 2;
  p->ilist2[PC_VOBURN_LIMIT] = 8;
  p->ilist2[PC_VOBURN_EXTEND] = 95;
  make_item(ITEM_COIN, 0.0f, 0.0f)->update();
  EXPECT_EQ(p->ilist2[PC_VOBURN_LIMIT], 8);
  EXPECT_EQ(p->ilist2[PC_VOBURN_EXTEND], 0);
  EXPECT_EQ(play.run_tally.total(), 100000 + 10);
  EXPECT_EQ(in_use(play.number_pool, NUMBER_BANNER), 6);
  const object_number* b = first(play.number_pool, NUMBER_BANNER);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->number_text, "EXTEND:VoBurn");
  EXPECT_FLOAT_EQ(b->color_g, 0.75f);
}

TEST_F(item_test, MedalLevels) {
  make_player();
  // At level 8 the level stays and a top medal is counted.
  make_item(ITEM_MEDAL, 0.0f, 0.0f, 8)->update();
  EXPECT_EQ(play.medal_level, 8);
  EXPECT_EQ(play.medals_taken, 1);
  EXPECT_EQ(loop.save_data.results[37].progress, 1);
  // 2 x 8 + 6 sparks.
  EXPECT_EQ(in_use(play.efx_pool, 191), 22);
  // Below 8 it rises.
  make_item(ITEM_MEDAL, 0.0f, 0.0f, 3)->update();
  EXPECT_EQ(play.medal_level, 4);
}

// The medal is dropped at y 420 with no player, so it is never taken. It falls until GRAVE, and
// losing it lowers the level by one but not below 1: 5 becomes 4 and 1 stays 1.
TEST_F(item_test, LostMedalLowersTheLevelButNotBelowOne) {
  for (int level : {1, 5}) {
    object_main* o = make_item(ITEM_MEDAL, 0.0f, 420.0f, level);
    o->update();
    for (int i = 0; i < 200 && o->STATE == LIVE; ++i) o->update();
    EXPECT_EQ(o->STATE, GRAVE);
    EXPECT_EQ(play.medal_level, std::max(1, level - 1));
    o->set_object_state(EMPTY);
  }
}

TEST_F(item_test, RankUpIsCappedAndItsPopUpUsesTheRaisedRank) {
  make_player();
  play.rank = 95;
  // From rank 95 the rise stops at 100; the pop-up value is read after the rank is raised.
  // rank_flash is set to 180, and three effects of kind 192 appear.
  make_item(ITEM_RANK_UP, 0.0f, 0.0f)->update();
  EXPECT_EQ(play.rank, 100);
  EXPECT_EQ(play.run_tally.total(), 110000);
  EXPECT_EQ(play.rank_flash, 180);
  const object_number* pop = first(play.number_pool, NUMBER_POPUP);
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->number_value, 100000);
  EXPECT_EQ(in_use(play.efx_pool, 192), 3);

  play.rank = 98;
  // A second rise from 98 also ends at 100.
  make_item(ITEM_RANK_UP, 0.0f, 0.0f)->update();
  EXPECT_EQ(play.rank, 100);
}

TEST_F(item_test, RankDownAtZero) {
  make_player();
  play.rank = 0;
  play.rank_gauge = 5000;
  // At rank 0 the rank stays 0, the rank gauge is cleared, and no number object is made.
  make_item(ITEM_RANK_DOWN, 0.0f, 0.0f)->update();
  EXPECT_EQ(play.rank, 0);
  EXPECT_EQ(play.rank_gauge, 0);
  EXPECT_EQ(in_use(play.number_pool), 0);
}

TEST_F(item_test, MagnetWaitsThirtyFramesAndUsesTheModeRadius) {
  struct magnet_case {
    int mode;
    int support;
    float distance;  // from the player, straight above
    bool pulled;
  };
  const magnet_case cases[] = {
      {3, 9, 140.0f, true},    // 128 + 16 > 140
      {3, 9, 150.0f, false},   // support ignored outside modes 2 and 6
      {2, 5, 150.0f, true},    // 128 + 5 x 128 x 0.2 = 256
      {6, 5, 280.0f, false},
  };
  for (const magnet_case& c : cases) {
    SCOPED_TRACE(c.distance);
    loop.game_mode = c.mode;
    loop.play_setup.support_levels[2] = c.support;
    object_main* p = make_player();
    object_main* o = make_item(ITEM_COIN, 0.0f, -c.distance);
    // The first update runs the set-up. Position and velocity are then reset, so any speed
    // measured afterwards comes from the magnet alone.
    o->update();
    o->Y = -c.distance;
    o->XV = o->YV = 0.0f;
    // With CNT at 29 the next update reaches 30, the last frame before the magnet may pull.
    o->CNT = 29;
    o->update();  // CNT 30: no pull yet
    EXPECT_FLOAT_EQ(o->SPEED, 0.0f);
    // Y is restored before this update, so the distance tested is exactly the case's.
    o->Y = -c.distance;
    o->update();  // CNT 31
    EXPECT_EQ(o->SPEED > 0.0f, c.pulled);
    if (c.pulled) {
      EXPECT_GT(o->YV, 0.0f);  // toward the player below
    }
    o->set_object_state(EMPTY);
    p->set_object_state(EMPTY);
  }
}

// A heart dropped at y 400 with no player falls until GRAVE, then spends 7 more updates before
// becoming EMPTY.
TEST_F(item_test, ChipsFallOutAndAreLost) {
  object_main* o = make_item(ITEM_HEART, 0.0f, 400.0f);
  int frames = 0;
  while (o->STATE == SET || o->STATE == LIVE) {
    o->update();
    ASSERT_LT(++frames, 1000);
  }
  EXPECT_EQ(o->STATE, GRAVE);
  for (int i = 0; i < 7; ++i) o->update();
  EXPECT_EQ(o->STATE, EMPTY);
}

// Draws of the fade after a pick-up: one rot draw on the first frame for chips only.
TEST_F(item_test, FadeAfterPickUp) {
  struct fade_case {
    int spc;
    uint64_t first_frame_draws;
    int frames_to_grave;
  };
  const fade_case cases[] = {
      {ITEM_HEART, 1, 26},
      {ITEM_MEDAL, 0, 2},
      {ITEM_RANK_UP, 0, 23},
      {ITEM_BOX_WEAPON_BIG, 0, 9},  // nine float steps of 0.1 end just below 0.1
  };
  for (const fade_case& c : cases) {
    SCOPED_TRACE(c.spc);
    make_player();
    object_main* o = make_item(c.spc, 0.0f, 0.0f);
    o->update();
    ASSERT_EQ(o->STATE, DEATH);
    EXPECT_EQ(draws_of(*o), c.first_frame_draws);
    int n = 1;
    // n starts at 1 for the pick-up frame, so frames_to_grave counts that frame as well.
    while (o->STATE == DEATH && n < 200) {
      o->update();
      ++n;
    }
    EXPECT_EQ(n, c.frames_to_grave);
    EXPECT_EQ(o->STATE, GRAVE);
    o->set_object_state(EMPTY);
  }
}

// Every box is updated once, which runs both the set-up and the pick-up. The found index ends at 1
// after 65 boxes, and achievement 39 counts all 65 boxes.
TEST_F(item_test, WeaponBoxFillsTheFoundListAndWraps) {
  make_player();
  loop.game_mode = 3;
  loop.play_setup.player_level = 2;
  play.rank = 40;
  play.stage = 2;
  for (int i = 0; i < 65; ++i) {
    object_main* box = make_item(ITEM_BOX_WEAPON, 0.0f, 0.0f);
    box->update();  // set-up, then the pick-up
    box->set_object_state(EMPTY);
  }
  EXPECT_EQ(play.boxes_taken, 65);
  EXPECT_EQ(play.found_index, 1);  // the 65th box overwrote entry 0
  // Each stored entry must be owned and of category 0, 1 or 2, including the entry that was
  // overwritten.
  for (const equip_item& it : play.found_weapons) {
    EXPECT_EQ(it.item_state, equip::ITEM_OWNED);
    EXPECT_GE(it.category, 0);
    EXPECT_LE(it.category, 2);
  }
  EXPECT_EQ(loop.save_data.results[39].progress, 65);
}

TEST_F(item_test, WeaponBoxDrawsAndLevel) {
  make_player();
  loop.game_mode = 4;  // m = 200
  loop.loop_number = 1;
  loop.play_setup.player_level = 3;
  play.rank = 40;
  play.stage = 2;
  object_main* box = make_item(ITEM_BOX_WEAPON, 0.0f, 0.0f);
  // Seeding before the update fixes the sequence, so the by-hand replay below must consume the
  // same number of draws.
  rnd::srand(11);
  const uint64_t before = rnd::draw_count();
  box->update();
  const uint64_t used = rnd::draw_count() - before;

  // Replays the same sequence by hand: set-up draw, category, the weapon.
  rnd::srand(11);
  const uint64_t start = rnd::draw_count();
  rnd::rand();
  // The second draw picks the category out of three; generate then consumes whatever draws the
  // weapon needs.
  const int category = rnd::rand() % 3;
  // level = 40/4 + 5 x 1 + ((2 + 2 x (3 + 0)) x 200) / 100 = 10 + 5 + 16
  equip_item expect;
  expect.generate(31, 3, category);
  EXPECT_EQ(used, rnd::draw_count() - start);
  const equip_item& got = play.found_weapons[0];
  EXPECT_EQ(got.category, category);
  EXPECT_EQ(got.LV, expect.LV);
  EXPECT_EQ(got.Pow, expect.Pow);
  EXPECT_EQ(got.weapon_id, expect.weapon_id);

  // The level-up line shows the weapon's LV and keeps the category in FF3. It uses 120 for FF2 and
  // starts at y -352. The box also starts a 300-frame notice and makes 32 effects of kind 193.
  const object_number* line = first(play.number_pool, NUMBER_LEVEL_UP);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->number_value, got.LV);
  EXPECT_EQ(line->FF3, category);
  EXPECT_EQ(line->FF2, 120);
  EXPECT_FLOAT_EQ(line->Y, -352.0f);
  EXPECT_EQ(play.found_notice_count, 1);
  EXPECT_EQ(play.found_notice_timer, 300);
  EXPECT_EQ(in_use(play.efx_pool, 193), 32);
}

TEST_F(item_test, SeparationPushesOverlappingItemsApart) {
  object_main* a = make_item(ITEM_RANK_UP, 0.0f, 0.0f);
  object_main* b = make_item(ITEM_RANK_DOWN, 10.0f, 0.0f);
  a->update();
  b->update();
  a->X = 0.0f;
  a->Y = 0.0f;
  b->X = 10.0f;
  b->Y = 0.0f;
  // Both items get the same Z before item_separate is called on a alone. That single call moves
  // both items: they move apart by equal amounts, from 10 to 12 px.
  a->Z = b->Z = screen_depth + 16.0f;
  item_separate(*a);
  EXPECT_LT(a->X, 0.0f);
  EXPECT_GT(b->X, 10.0f);
  EXPECT_NEAR(b->X - a->X, 12.0f, 0.001f);
}

TEST_F(item_test, FullItemPoolMakesNothing) {
  // Every slot in the item pool is prepared and reset, which leaves no free slot, so drop_item
  // returns nullptr.
  for (object_main& o : play.item_pool) {
    o.prepare(ITEM, 3);
    o.reset();
  }
  EXPECT_EQ(drop_item(play, ITEM_HEART, 0.0f, 0.0f, screen_depth), nullptr);
}

}  // namespace
