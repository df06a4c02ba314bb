// The support-item shop, the weapon shop and the hub, driven by injected keys.
#include <gtest/gtest.h>

#include "menus/menu_shop.h"
#include "shop_fixture.h"

namespace {

using namespace shop_keys;

// Each test gets one loop from shop_fixture and opens its own menu_shop through open_shop; sd() is
// the loop's save data, which the shop reads and changes directly.
class Shop : public shop_fixture {
 protected:
  // Opens the shop and runs its fade-in; the next frame runs update.
  void open_shop(menu_shop& m) {
    open(m);
    frame(m);  // the ninth pass: first update, keys still latched from opening
    // fade_state 1 is the state in which keys act; the tests below expect 2 once Back leaves.
    ASSERT_EQ(m.fade_state, 1);
  }
  save_data& sd() { return loop().save_data; }
};

TEST_F(Shop, ListsTheItemsOnSaleOrSoldOutInTableOrder) {
  struct list_case {
    const char* name;
    std::vector<std::pair<int, int>> stock;  // row, state set before opening
    std::vector<int> rows;
  };
  const list_case cases[] = {
      {"new player", {}, {0, 1, 2, 3, 4, 5}},
      {"hidden and sold out", {{2, STOCK_HIDDEN}, {6, STOCK_ON_SALE}, {7, STOCK_SOLD_OUT}},
       {0, 1, 3, 4, 5, 6, 7}},
      {"absent rows skipped", {{0, STOCK_ABSENT}, {15, STOCK_ON_SALE}}, {1, 2, 3, 4, 5, 15}},
  };
  for (const list_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting first keeps one case's stock states from carrying into the next.
    sd().reset_shop_stock();
    for (auto [row, state] : c.stock) sd().support_stock[static_cast<size_t>(row)].state = state;
    menu_shop m;
    m.context = &loop();
    // init alone builds the list without opening the screen or running any frame.
    m.init();
    // In the second case row 2 is hidden and dropped, while rows 6 (on sale) and 7 (sold out) are
    // added in table order after row 5.
    ASSERT_EQ(m.item_count, static_cast<int>(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(m.item_rows[i], c.rows[i]);
    // The list is ended by -1 just past the last listed row.
    EXPECT_EQ(m.item_rows[c.rows.size()], -1);
  }
}

TEST_F(Shop, NextLevelPriceGrowsByTheTableStep) {
  // Row 0 of the stand-in table: base 100, step 50, divisor 5.
  const int expected[] = {100, 150, 200, 250, 300, 600, 700, 800, 900, 1000};
  // Levels 0 to 4 cost 100 plus 50 per level; from level 5 each level costs 100 more than the one
  // before, starting at 600.
  for (int level = 0; level < 10; ++level) {
    sd().support_stock[0].level = level;
    EXPECT_EQ(next_level_price(loop(), 0), expected[level]) << "level " << level;
  }
  // Rows outside 0..15 give -1 instead of a price.
  EXPECT_EQ(next_level_price(loop(), -1), -1);
  EXPECT_EQ(next_level_price(loop(), 16), -1);
}

// OK pressed again and again: levels are bought until the materials run short or the item
// is sold out; then nothing more changes.
TEST_F(Shop, BuysUntilTheMaterialsOrTheLevelLimitStopIt) {
  struct buy_case {
    const char* name;
    int row_downs;  // cursor row
    int materials;
    int presses;
    int level;
    int left;
    int state;
    bool buzzed;
  };
  // Row 0's ten levels cost 5000 in all: with 1000, levels 1-5 cost 100+150+200+250+300 and the
  // sixth (600) buzzes; with 1100, 100 is left. A sold-out row buzzes only when the materials left
  // are short: 95000 left stays silent, 0 left buzzes. Row 3 sells out at level 5 for 2840 in all.
  const buy_case cases[] = {
      {"one level", 0, 100, 1, 1, 0, STOCK_ON_SALE, false},
      {"short by one", 0, 99, 1, 0, 99, STOCK_ON_SALE, true},
      {"money runs out", 0, 1000, 8, 5, 0, STOCK_ON_SALE, true},
      {"money runs out mid-price", 0, 1100, 8, 5, 100, STOCK_ON_SALE, true},
      {"level limit", 0, 100000, 14, 10, 95000, STOCK_SOLD_OUT, false},
      {"exactly to the limit", 0, 5000, 10, 10, 0, STOCK_SOLD_OUT, false},
      {"sold out and short buzzes", 0, 5000, 11, 10, 0, STOCK_SOLD_OUT, true},
      {"shield row, then too dear", 3, 3000, 7, 5, 160, STOCK_SOLD_OUT, true},
  };
  for (const buy_case& c : cases) {
    SCOPED_TRACE(c.name);
    sd().reset_shop_stock();
    sd().play_counters[0] = c.materials;
    // A second counter that no purchase should touch.
    sd().play_counters[1] = 7;
    menu_shop m;
    open_shop(m);
    for (int i = 0; i < c.row_downs; ++i) press(m, DOWN);
    const int row = m.item_rows[static_cast<size_t>(m.cursor)];
    // After a reset the first listed rows are 0..5 in order, so the cursor index equals the row.
    ASSERT_EQ(row, c.row_downs);
    // Opening and cursor moves make sounds of their own; only the buying presses are checked.
    clear_sounds();
    for (int i = 0; i < c.presses; ++i) press(m, OK);
    const stock_record& s = sd().support_stock[static_cast<size_t>(row)];
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.state, c.state);
    EXPECT_EQ(sd().play_counters[0], c.left);
    EXPECT_EQ(sd().play_counters[1], 7) << "buying never changes the materials gathered";
    EXPECT_EQ(played(SE_BUZZER), c.buzzed);
    // The OK sound plays once at least one level is bought.
    EXPECT_EQ(played(SE_SELECT_OK), c.level > 0);
  }
}

TEST_F(Shop, HeldOkBuysOneLevelPerFrameWhenOnlyAMenuKeyIsHeld) {
  use_menu_only_ok();
  sd().play_counters[0] = 1000;
  menu_shop m;
  open_shop(m);
  for (int i = 0; i < 4; ++i) frame(m, {MENU_ONLY_OK});
  EXPECT_EQ(sd().support_stock[0].level, 4);
  // Four frames with the menu-only key held buy levels 1-4 for 700, leaving 300.
  EXPECT_EQ(sd().play_counters[0], 1000 - 100 - 150 - 200 - 250);
  // The same key as a play action holds the latch: one level only.
  loop().keys.menu_key_table[KEY_ROW_KEY][0] = OK;
  menu_shop held;
  // Row 1 is bought fresh, so its level must start at 0.
  sd().support_stock[1].level = 0;
  sd().play_counters[0] = 100000;
  open_shop(held);
  press(held, DOWN);
  for (int i = 0; i < 4; ++i) frame(held, {OK});
  EXPECT_EQ(sd().support_stock[1].level, 1);
}

TEST_F(Shop, HeldDownMovesOnceThenEveryFrameAndStopsAtTheLastRow) {
  menu_shop m;
  open_shop(m);
  std::vector<int> cursor_after;
  for (int i = 0; i < 14; ++i) {
    frame(m, {DOWN});
    cursor_after.push_back(m.cursor);
  }
  // One step, nothing until the eleventh held frame, then one row a frame up to row 5.
  EXPECT_EQ(cursor_after, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5}));
  clear_sounds();
  frame(m, {DOWN});
  EXPECT_EQ(m.cursor, 5);
  EXPECT_FALSE(played(SE_CURSOR)) << "no sound where the cursor cannot move";
  // An empty frame releases DOWN so the next UP acts as a new press.
  frame(m);
  press(m, UP);
  EXPECT_EQ(m.cursor, 4);
}

// Leaving counts the visit and writes the play data, byte for byte what the game holds.
TEST_F(Shop, LeavingCountsTheVisitAndWritesThePlayData) {
  struct leave_case {
    const char* name;
    int counter;
    int buys;
    int counter_after;
  };
  // The counter rises by one per visit, stays at 65535, and a negative counter becomes 0. The
  // two-bought case spends all 250 on levels 1 and 2 (100 + 150).
  const leave_case cases[] = {
      {"nothing bought", 0, 0, 1},
      {"two bought", 41, 2, 42},
      {"capped", 65535, 0, 65535},
      {"negative restarts", -5, 0, 0},
  };
  for (const leave_case& c : cases) {
    SCOPED_TRACE(c.name);
    sd().reset_shop_stock();
    sd().shop_counter = c.counter;
    sd().play_counters[0] = 250;
    // The file starts as the game's state before the visit, so any later difference comes from the
    // visit.
    ASSERT_TRUE(sd().write_play_data());
    save_data expected = sd();
    expected.shop_counter = c.counter_after;
    if (c.buys == 2) {
      expected.play_counters[0] = 0;
      expected.support_stock[0].level = 2;
    }
    menu_shop m;
    open_shop(m);
    for (int i = 0; i < c.buys; ++i) press(m, OK);
    // Buying alone writes nothing. When the counter does not change, the file already matches and
    // this check would mean nothing.
    if (c.counter_after != c.counter) {
      EXPECT_NE(play_data_file(), expected.play_data_bytes()) << "written before leaving";
    }
    clear_sounds();
    frame(m, {BACK});
    EXPECT_TRUE(played(SE_SELECT_CANCEL));
    EXPECT_EQ(m.fade_state, 2);
    EXPECT_TRUE(run_out(m));
    EXPECT_EQ(sd().shop_counter, c.counter_after);
    EXPECT_EQ(play_data_file(), expected.play_data_bytes());
  }
}

TEST_F(Shop, AFailedSaveKeepsTheShopOpenAndLosesNothing) {
  sd().play_counters[0] = 100;
  ASSERT_TRUE(sd().write_play_data());
  menu_shop m;
  open_shop(m);
  press(m, OK);
  ASSERT_EQ(sd().support_stock[0].level, 1);
  // From here the write of play_data.dat fails until unblock_file.
  block_file("save/play_data.dat");
  clear_sounds();
  press(m, BACK);
  EXPECT_EQ(m.fade_state, 1) << "the shop stays open";
  EXPECT_TRUE(m.notice.shown());
  EXPECT_EQ(m.notice.text, "PlayData file could not be saved");
  EXPECT_TRUE(played(SE_BUZZER));
  // The level bought and the materials spent stay in memory while the file is not written.
  EXPECT_EQ(sd().shop_counter, 0) << "the visit is counted once, when it is saved";
  EXPECT_EQ(sd().support_stock[0].level, 1);
  EXPECT_EQ(sd().play_counters[0], 0);
  for (int i = 0; i < 3; ++i) frame(m);  // the notice is drawn over the shop

  unblock_file("save/play_data.dat");
  frame(m, {BACK});
  EXPECT_EQ(m.fade_state, 2);
  EXPECT_FALSE(m.notice.shown());
  EXPECT_TRUE(run_out(m));
  // A separate save_data reads the file back, so the check does not depend on the loop's copy in
  // memory.
  save_data back;
  back.owner = &loop();
  ASSERT_TRUE(back.read_play_data(loop().player_key));
  EXPECT_EQ(back.support_stock[0].level, 1);
  EXPECT_EQ(back.play_counters[0], 0);
  EXPECT_EQ(back.shop_counter, 1);
}

TEST_F(Shop, DebugKeysOnlyInDebugMode) {
  for (int debug : {0, 1}) {
    SCOPED_TRACE(debug);
    loop().debug_mode = debug;
    sd().play_counters[0] = 5;
    sd().play_counters[1] = 5;
    sd().support_stock[2] = {STOCK_SOLD_OUT, 10};
    menu_shop m;
    open_shop(m);
    // Three frames holding G raise both counters from 5 to 30005, but only in debug mode.
    for (int i = 0; i < 3; ++i) frame(m, {pf::key::G});
    EXPECT_EQ(sd().play_counters[0], debug ? 30005 : 5);
    EXPECT_EQ(sd().play_counters[1], debug ? 30005 : 5);
    // R puts the sold-out row 2 back on sale at level 0.
    frame(m, {pf::key::R});
    EXPECT_EQ(sd().support_stock[2].state, debug ? STOCK_ON_SALE : STOCK_SOLD_OUT);
    EXPECT_EQ(sd().support_stock[2].level, debug ? 0 : 10);
    if (debug) {
      // The debug changes also reach the play data file.
      EXPECT_EQ(play_data_file(), sd().play_data_bytes());
    }
  }
}

class WeaponShop : public shop_fixture {
 protected:
  void SetUp() override {
    shop_fixture::SetUp();
    save_data& s = loop().save_data;
    // The list is rows 3, 5 and 7; hidden row 8 is left out, so item_count is 3.
    s.weapon_stock[3] = {STOCK_ON_SALE, 0};
    s.weapon_stock[5] = {STOCK_ON_SALE, 0};
    s.weapon_stock[7] = {STOCK_SOLD_OUT, 1};
    s.weapon_stock[8] = {STOCK_HIDDEN, 0};
  }
  void open_shop(menu_shop_weapon& m) {
    open(m);
    frame(m);
    ASSERT_EQ(m.fade_state, 1);
  }
};

TEST_F(WeaponShop, BuysEachWeaponOnceAndLeavesToTheHub) {
  // Stand-in prices: 100 + 50 x row.
  struct buy_case {
    const char* name;
    std::vector<int> keys;
    int materials;
    std::vector<int> levels;  // of rows 3, 5, 7
    int left;
    bool buzzed;
  };
  // Row 3 costs 250, row 5 costs 350 and row 7 costs 450. With 600, both on-sale rows are bought
  // and nothing is left. In the last case the cursor stays at index 2 (row 7), UP moves to row 5,
  // and 1000 - 350 leaves 650.
  const buy_case cases[] = {
      {"first row", {OK}, 300, {1, 0, 1}, 50, false},
      {"bought once only", {OK, OK, OK}, 1000, {1, 0, 1}, 750, false},
      {"too dear", {DOWN, OK}, 349, {0, 0, 1}, 349, true},
      {"two rows", {OK, DOWN, OK}, 600, {1, 1, 1}, 0, false},
      {"sold out stays, buzzes when dear", {DOWN, DOWN, OK}, 10, {0, 0, 1}, 10, true},
      {"last row holds the cursor", {DOWN, DOWN, DOWN, DOWN, UP, OK}, 1000, {0, 1, 1}, 650, false},
  };
  for (const buy_case& c : cases) {
    SCOPED_TRACE(c.name);
    save_data& s = loop().save_data;
    // Rows 3 and 5 are put back on sale because an earlier case may have bought them.
    s.weapon_stock[3] = {STOCK_ON_SALE, 0};
    s.weapon_stock[5] = {STOCK_ON_SALE, 0};
    s.play_counters[0] = c.materials;
    menu_shop_weapon m;
    open_shop(m);
    ASSERT_EQ(m.item_count, 3);
    clear_sounds();
    for (int k : c.keys) press(m, k);
    EXPECT_EQ(s.weapon_stock[3].level, c.levels[0]);
    EXPECT_EQ(s.weapon_stock[5].level, c.levels[1]);
    EXPECT_EQ(s.weapon_stock[7].level, c.levels[2]);
    EXPECT_EQ(s.weapon_stock[3].state, c.levels[0] ? STOCK_SOLD_OUT : STOCK_ON_SALE);
    EXPECT_EQ(s.play_counters[0], c.left);
    EXPECT_EQ(played(SE_BUZZER), c.buzzed);

    // Setting the weapon-shop scene first proves that leaving is what moves it to the hub.
    next_scene = SCENE_SHOP_WEAPON;
    save_data expected = s;
    // Leaving counts the visit once; the test expects nothing else in the file to change.
    expected.shop_counter += 1;
    frame(m, {BACK});
    EXPECT_TRUE(run_out(m));
    EXPECT_EQ(next_scene, SCENE_SHOP_SELECT);
    EXPECT_EQ(play_data_file(), expected.play_data_bytes());
  }
}

TEST_F(WeaponShop, EmptyListKeepsTheCursorAndIgnoresOk) {
  save_data& s = loop().save_data;
  // After the reset the weapon list is empty, as item_count 0 shows.
  s.reset_shop_stock();
  s.play_counters[0] = 100000;
  menu_shop_weapon m;
  open_shop(m);
  EXPECT_EQ(m.item_count, 0);
  clear_sounds();
  for (int k : {DOWN, UP, OK}) press(m, k);
  EXPECT_EQ(m.cursor, 0);
  EXPECT_TRUE(played(SE_CURSOR)) << "the cursor sound plays even where it cannot move";
  // OK on an empty list spends nothing.
  EXPECT_EQ(s.play_counters[0], 100000);
}

class Hub : public shop_fixture {};

TEST_F(Hub, RowsWrapAndBackReturnsWithBothSounds) {
  struct hub_case {
    const char* name;
    std::vector<int> keys;
    int cursor;
    bool leaves;
    bool ok_sound;
  };
  // Rows wrap at both ends: UP from row 0 goes to the back row 2, and DOWN from 2 goes to 0.
  const hub_case cases[] = {
      {"up wraps to back", {UP}, 2, false, false},
      {"down from back wraps to weapon", {UP, DOWN}, 0, false, false},
      {"back row", {UP, OK}, 2, true, true},
      {"back key", {DOWN, BACK}, 1, true, false},
  };
  for (const hub_case& c : cases) {
    SCOPED_TRACE(c.name);
    return_scene = SCENE_TITLE;
    next_scene = SCENE_SHOP_SELECT;
    menu_shop_select m;
    open(m);
    frame(m);
    return_scene = 77;  // a later change of the global does not move the Back key's target
    clear_sounds();
    for (int k : c.keys) press(m, k);
    EXPECT_EQ(m.cursor, c.cursor);
    EXPECT_EQ(m.fade_state == 2, c.leaves);
    if (c.leaves) {
      EXPECT_TRUE(played(SE_SELECT_CANCEL));
      EXPECT_EQ(played(SE_SELECT_OK), c.ok_sound);
      // The back row follows the global's current value, 77. The Back key goes to SCENE_TITLE, the
      // value it held before the change.
      EXPECT_EQ(next_scene, c.ok_sound ? 77 : SCENE_TITLE);
      EXPECT_TRUE(run_out(m));
    }
  }
}

TEST_F(Hub, HeldKeyActsOnceUntilReleased) {
  menu_shop_select m;
  open(m);
  frame(m);
  // Unlike the shop's cursor, the hub never repeats a held key: forty frames move it only once.
  for (int i = 0; i < 40; ++i) frame(m, {DOWN});
  EXPECT_EQ(m.cursor, 1);
  frame(m);
  // After release a new press moves the cursor again.
  press(m, DOWN);
  EXPECT_EQ(m.cursor, 2);
}

}  // namespace
