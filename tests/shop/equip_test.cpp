// The weapon inventory and the support items in use, driven by injected keys; the save
// files are compared byte for byte with what the game holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "menus/menu_equip.h"
#include "shop_fixture.h"

namespace {

using namespace shop_keys;

// Pressing this key sets sort_key to SORT_BY_LV. If this key and KEY_SORT_MATERIAL are held in the
// same frame, material wins.
constexpr int KEY_SORT_LV = pf::key::K1;
constexpr int KEY_SORT_MATERIAL = pf::key::K2;

// Describes one inventory entry for give() to write: slot is the inventory index, and lock goes to
// lock_bits. Pow defaults to 10, so the FOUND rows leave it out.
struct found_weapon {
  int slot;
  int category;
  int weapon_id;
  int LV;
  int Material;
  int lock;
  int Pow = 10;
};

class Inventory : public shop_fixture {
 protected:
  // This is the loop's own save_data, which the menus read and write. Changes made here are what
  // the screen sees, and what the byte comparisons are made against.
  save_data& sd() { return loop().save_data; }

  // Puts found weapons into the inventory and lists them, then saves both files so that
  // the screen starts from what is on disk.
  void give(const std::vector<found_weapon>& weapons) {
    // Each entry is reset before it is filled. The lock and dismantle tests call give() again on
    // every case, so this clears fields a previous case may have changed. RecAuto copies LV, and
    // RecChip and RecBurn are fixed.
    for (const found_weapon& w : weapons) {
      equip_item& it = sd().inventory[static_cast<size_t>(w.slot)];
      it.reset();
      it.category = w.category;
      it.weapon_id = w.weapon_id;
      it.item_state = equip::ITEM_OWNED;
      it.LV = w.LV;
      it.Material = w.Material;
      it.lock_bits = w.lock;
      it.Pow = w.Pow;
      it.RecAuto = w.LV;
      it.RecChip = 1;
      it.RecBurn = 2;
    }
    // Runs before both writes, so the files on disk hold the state after indexing.
    sd().index_equip_items();
    // A failed ASSERT here only returns from give(), not from the calling test. The caller goes on
    // even if a file could not be written.
    ASSERT_TRUE(sd().write_play_data());
    ASSERT_TRUE(sd().write_equip());
  }
  // Runs one frame after open and requires fade_state 1, so keys pressed afterwards reach a screen
  // that is already taking input.
  void open_inventory(menu_select_magic& m) {
    open(m);
    frame(m);
    ASSERT_EQ(m.fade_state, 1);
  }
  // Keeps the non-negative entries of equip_lists for the category, in stored order. The checks
  // therefore see the current sort order.
  std::vector<int> listed(int category) const {
    std::vector<int> out;
    for (int e : loop_->save_data.equip_lists[static_cast<size_t>(category)])
      if (e >= 0) out.push_back(e);
    return out;
  }
};

// MAIN: the starting weapon 0, then found weapons by material.
const std::vector<found_weapon> FOUND = {
    {40, equip::CAT_MAIN, 4, 3, 60, equip::LOCK_FREE},
    {41, equip::CAT_MAIN, 5, 9, 50, equip::LOCK_FREE},
    {42, equip::CAT_MAIN, 6, 1, 45, equip::LOCK_FREE},
    {43, equip::CAT_MAIN, 7, 5, 40, equip::LOCK_LOCKED},
    {44, equip::CAT_SUB, 9, 2, 70, equip::LOCK_FREE},
    {45, equip::CAT_WIGGLER, 24, 4, 80, equip::LOCK_FREE},
};

// The inventory is written with weapon_slots[0] = 0. Setting 41 only in memory and finding 0 after
// opening shows that opening reloads from disk. The default order is material, highest first,
// after the starting weapon: 40 (60), 41 (50), 42 (45), 43 (40).
TEST_F(Inventory, OpeningClearsTheNewMarkAndReloadsTheSlots) {
  give(FOUND);
  loop().found_new = 1;
  sd().weapon_slots[0] = 41;  // not saved
  menu_select_magic m;
  open_inventory(m);
  EXPECT_EQ(loop().found_new, 0);
  EXPECT_EQ(sd().weapon_slots[0], 0);
  EXPECT_EQ(listed(equip::CAT_MAIN), (std::vector<int>{0, 40, 41, 42, 43}));
  EXPECT_EQ(m.sort_key, equip::SORT_BY_MATERIAL);
}

// MAIN lists five entries, so the cursor stops at 4. Tabs wrap: LEFT from MAIN gives tab 2. A tab
// change puts the cursor back at 0. SUB lists only the starting weapon and 44, so three DOWNs stop
// at 1.
TEST_F(Inventory, CursorAndTabs) {
  give(FOUND);
  struct move_case {
    const char* name;
    std::vector<int> keys;
    int tab;
    int cursor;
  };
  const move_case cases[] = {
      {"down to the fifth", {DOWN, DOWN, DOWN, DOWN}, 0, 4},
      {"past the last weapon steps back", {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN}, 0, 4},
      {"up at the top", {UP}, 0, 0},
      {"left from MAIN shows WIGGLER", {DOWN, LEFT}, 2, 0},
      {"right from WIGGLER shows MAIN", {LEFT, RIGHT}, 0, 0},
      {"right twice", {RIGHT, RIGHT}, 2, 0},
      {"SUB has two", {RIGHT, DOWN, DOWN, DOWN}, 1, 1},
  };
  for (const move_case& c : cases) {
    SCOPED_TRACE(c.name);
    menu_select_magic m;
    open_inventory(m);
    // Clears earlier sounds so the SE_CURSOR check is about this case's keys. Every case expects
    // the sound, including UP at the top, where the cursor does not move.
    clear_sounds();
    for (int k : c.keys) press(m, k);
    EXPECT_EQ(m.tab, c.tab);
    EXPECT_EQ(m.cursor, c.cursor);
    EXPECT_TRUE(played(SE_CURSOR));
  }
}

// Equipping changes only the slot; leaving writes equip.dat and, with no lock or
// dismantle, leaves play_data.dat as it was.
TEST_F(Inventory, EquipWritesOnlyTheEquipFile) {
  give(FOUND);
  const std::vector<uint8_t> play_before = play_data_file();
  // Only in memory. If leaving wrote play_data.dat, the file would no longer equal play_before.
  sd().play_counters[3] = 1234;  // in memory only: a play-data write would show it
  menu_select_magic m;
  open_inventory(m);
  press(m, DOWN);
  press(m, DOWN);
  // Two DOWNs from entry 0 of {0, 40, 41, 42, 43} land on index 2, which is weapon 41.
  press(m, OK);  // MAIN: weapon 41
  press(m, RIGHT);
  press(m, DOWN);
  press(m, OK);  // SUB: weapon 44, after the starting weapon
  press(m, RIGHT);
  press(m, OK);  // WIGGLER: entry 0
  EXPECT_EQ(sd().weapon_slots[0], 41);
  EXPECT_EQ(sd().weapon_slots[1], listed(equip::CAT_SUB)[1]);
  EXPECT_EQ(sd().weapon_slots[2], listed(equip::CAT_WIGGLER)[0]);
  EXPECT_EQ(sd().weapon_slots[3], 18) << "the VoBurn slot is never touched";
  // Compares the file on disk with the bytes of the current memory. They must still differ here,
  // because equipping alone writes nothing.
  EXPECT_NE(equip_file(), equip_bytes(sd())) << "slots are saved only when leaving";
  clear_sounds();
  frame(m, {BACK});
  EXPECT_TRUE(played(SE_SELECT_OK));
  EXPECT_TRUE(run_out(m));
  EXPECT_EQ(equip_file(), equip_bytes(sd()));
  EXPECT_EQ(play_data_file(), play_before);
}

// CANCEL toggles the lock of the weapon at the cursor. The starting weapon stays LOCK_STARTER and
// counts no change. With one DOWN the cursor is on free weapon 40; with four DOWNs it is on locked
// weapon 43. change_count counts each toggle, so locking and unlocking gives 2.
TEST_F(Inventory, LockTogglesAndStartingWeaponsStayLocked) {
  struct lock_case {
    const char* name;
    int downs;
    int presses;
    int lock_after;
    int changes;
  };
  const lock_case cases[] = {
      {"starting weapon", 0, 1, equip::LOCK_STARTER, 0},
      {"lock a free weapon", 1, 1, equip::LOCK_LOCKED, 1},
      {"lock and unlock", 1, 2, equip::LOCK_FREE, 2},
      {"unlock a locked weapon", 4, 1, equip::LOCK_FREE, 1},
  };
  for (const lock_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets before give(), because the previous case left and saved its lock change.
    sd().reset_play_data(loop().player_key);
    give(FOUND);
    menu_select_magic m;
    open_inventory(m);
    for (int i = 0; i < c.downs; ++i) press(m, DOWN);
    // Read before the presses: item_at maps the cursor row to the inventory index whose lock_bits
    // are checked.
    const int index = m.item_at(m.cursor);
    for (int i = 0; i < c.presses; ++i) press(m, CANCEL);
    EXPECT_EQ(sd().inventory[static_cast<size_t>(index)].lock_bits, c.lock_after);
    EXPECT_EQ(m.change_count, c.changes);
    frame(m, {BACK});
    EXPECT_TRUE(run_out(m));
    // After leaving, both files must equal what memory holds.
    EXPECT_EQ(play_data_file(), sd().play_data_bytes());
    EXPECT_EQ(equip_file(), equip_bytes(sd()));
  }
}

// DEL turns a free weapon into its Material, added to both play_counters[0] and [1]. For example,
// weapon 40 (Material 60) takes them from 1000 and 5000 to 1060 and 5060. The starting weapon and
// locked weapons give nothing and play no sound. Dismantling the equipped weapon sets the tab's
// slot to slot_after.
TEST_F(Inventory, DismantleTurnsFreeWeaponsIntoMaterials) {
  struct dismantle_case {
    const char* name;
    int tab_rights;
    int downs;
    bool equip_first;  // equip the weapon at the cursor before dismantling it
    int gone;          // inventory index dismantled, -1 for none
    int materials;     // gained
    int slot_after;    // weapon slot of the tab afterwards
  };
  const dismantle_case cases[] = {
      {"free weapon", 0, 1, false, 40, 60, 0},
      {"starting weapon", 0, 0, false, -1, 0, 0},
      {"locked weapon", 0, 4, false, -1, 0, 0},
      {"equipped weapon re-equips entry 0", 0, 2, true, 41, 50, 0},
      {"equipped SUB weapon", 1, 1, true, 44, 70, 6},
      {"equipped WIGGLER weapon", 2, 1, true, 45, 80, 12},
  };
  for (const dismantle_case& c : cases) {
    SCOPED_TRACE(c.name);
    sd().reset_play_data(loop().player_key);
    // Non-zero starting values show that both counters are added to, not set.
    sd().play_counters[0] = 1000;
    sd().play_counters[1] = 5000;
    give(FOUND);
    menu_select_magic m;
    open_inventory(m);
    for (int i = 0; i < c.tab_rights; ++i) press(m, RIGHT);
    for (int i = 0; i < c.downs; ++i) press(m, DOWN);
    if (c.equip_first) press(m, OK);
    // Taken after the optional equip and before DEL, so expected is the list minus only the
    // dismantled entry.
    const std::vector<int> before = listed(m.tab);
    clear_sounds();
    press(m, DEL);
    EXPECT_EQ(played(SE_METAL_02), c.gone >= 0);
    EXPECT_EQ(sd().play_counters[0], 1000 + c.materials);
    EXPECT_EQ(sd().play_counters[1], 5000 + c.materials);
    std::vector<int> expected = before;
    if (c.gone >= 0) {
      expected.erase(std::find(expected.begin(), expected.end(), c.gone));
      EXPECT_EQ(sd().inventory[static_cast<size_t>(c.gone)].item_state, equip::ITEM_FREE);
      EXPECT_EQ(m.change_count, 1);
    }
    EXPECT_EQ(listed(m.tab), expected);
    EXPECT_EQ(sd().weapon_slots[static_cast<size_t>(m.tab)], c.slot_after);
    // Checked for every case, including the ones where nothing was removed.
    EXPECT_GE(m.item_at(m.cursor), 0) << "the cursor stays on a weapon";
    frame(m, {BACK});
    EXPECT_TRUE(run_out(m));
    EXPECT_EQ(play_data_file(), sd().play_data_bytes());
    EXPECT_EQ(equip_file(), equip_bytes(sd()));
  }
}

// Three DOWNs reach 42 at row 3. CANCEL locks it. 43 is then unlocked and dismantled, and the
// cursor falls back from row 4 to row 3.
TEST_F(Inventory, DismantlingTheLastWeaponLeavesTheCursorOnTheOneBefore) {
  give(FOUND);
  menu_select_magic m;
  open_inventory(m);
  press(m, DOWN);
  press(m, DOWN);
  press(m, DOWN);
  ASSERT_EQ(m.item_at(m.cursor), 42);
  press(m, CANCEL);
  press(m, DOWN);  // onto 43, locked
  press(m, CANCEL);  // unlock it
  press(m, DEL);
  EXPECT_EQ(listed(equip::CAT_MAIN), (std::vector<int>{0, 40, 41, 42}));
  EXPECT_EQ(m.cursor, 3);
  EXPECT_EQ(m.item_at(m.cursor), 42);
}

// The cursor starts on 40 at row 1. Each removal leaves the next weapon at that row, so held DEL
// takes 40, 41 and 42 in turn.
TEST_F(Inventory, HeldDeleteDismantlesOnceThenEveryFrameAfterThirty) {
  give(FOUND);
  menu_select_magic m;
  open_inventory(m);
  press(m, DOWN);
  std::vector<size_t> counts;
  // Records after frames 1, 30 and 31–34, which gives six sizes to compare.
  for (int f = 1; f <= 34; ++f) {
    frame(m, {DEL});
    if (f == 1 || f == 30 || f >= 31) counts.push_back(listed(equip::CAT_MAIN).size());
  }
  // 40 at once; 41 and 42 on the 31st and 32nd held frames; 43 is locked and stops it.
  EXPECT_EQ(counts, (std::vector<size_t>{4, 4, 3, 2, 2, 2}));
  // The three dismantled weapons' materials: 60 + 50 + 45 = 155.
  EXPECT_EQ(sd().play_counters[0], 60 + 50 + 45);
}

// Sorted by LV, highest first: 41 (9), 43 (5), 40 (3), 42 (1). The starting weapon 0 stays first
// in both orders.
TEST_F(Inventory, KeysOneAndTwoSortEveryTabAndTheStartingWeaponKeepsItsPlace) {
  give(FOUND);
  menu_select_magic m;
  open_inventory(m);
  clear_sounds();
  press(m, KEY_SORT_LV);
  EXPECT_TRUE(played(SE_SELECT_OK));
  EXPECT_EQ(m.sort_key, equip::SORT_BY_LV);
  EXPECT_EQ(listed(equip::CAT_MAIN), (std::vector<int>{0, 41, 43, 40, 42}));
  press(m, KEY_SORT_MATERIAL);
  EXPECT_EQ(m.sort_key, equip::SORT_BY_MATERIAL);
  EXPECT_EQ(listed(equip::CAT_MAIN), (std::vector<int>{0, 40, 41, 42, 43}));
  // Both in one frame: material wins.
  frame(m, {KEY_SORT_MATERIAL, KEY_SORT_LV});
  EXPECT_EQ(m.sort_key, equip::SORT_BY_MATERIAL);
  // A held key sorts and sounds again on every frame.
  frame(m);
  frame(m, {KEY_SORT_LV});
  clear_sounds();
  frame(m, {KEY_SORT_LV});
  EXPECT_TRUE(played(SE_SELECT_OK));
}

// One case per blocked file. Each expects the failed Back to keep fade_state 1 with its notice.
// Once the file is unblocked, a later Back saves everything done before the failure.
TEST_F(Inventory, AFailedSaveKeepsTheScreenOpenAndLosesNothing) {
  struct fail_case {
    const char* name;
    const char* blocked;
    const char* notice;
  };
  const fail_case cases[] = {
      {"equip file", "save/equip.dat", "Equip file could not be saved"},
      {"play data", "save/play_data.dat", "PlayData file could not be saved"},
  };
  for (const fail_case& c : cases) {
    SCOPED_TRACE(c.name);
    sd().reset_play_data(loop().player_key);
    give(FOUND);
    menu_select_magic m;
    open_inventory(m);
    press(m, DOWN);
    press(m, DEL);  // 40 into materials
    press(m, OK);   // equip 41
    block_file(c.blocked);
    press(m, BACK);
    EXPECT_EQ(m.fade_state, 1);
    EXPECT_EQ(m.notice.text, c.notice);
    for (int i = 0; i < 3; ++i) frame(m);
    unblock_file(c.blocked);
    frame(m, {BACK});
    EXPECT_TRUE(run_out(m));
    EXPECT_EQ(play_data_file(), sd().play_data_bytes());
    EXPECT_EQ(equip_file(), equip_bytes(sd()));
    // A fresh save_data read from disk proves the dismantle (60 materials, 40 freed) and the equip
    // of 41 reached the files, not just memory.
    save_data back;
    ASSERT_TRUE(back.read_play_data(loop().player_key));
    back.read_equip();
    EXPECT_EQ(back.weapon_slots[0], 41);
    EXPECT_EQ(back.play_counters[0], 60);
    EXPECT_EQ(back.inventory[40].item_state, equip::ITEM_FREE);
  }
}

// ---- support items in use ----

class SupportItems : public shop_fixture {
 protected:
  save_data& sd() { return loop().save_data; }
  // Sets the owned level in support_stock. support_levels holds the level in use, which the menu
  // changes.
  void own(const std::vector<std::pair<int, int>>& levels) {
    for (auto [v, level] : levels) sd().support_stock[static_cast<size_t>(v)].level = level;
  }
  void open_items(menu_equip& m) {
    open(m);
    frame(m);
    ASSERT_EQ(m.fade_state, 1);
  }
};

// With nothing owned, run() returns 0 at once with close_flag set. The unsaved level 5 never
// reaches equip.dat.
TEST_F(SupportItems, NothingOwnedClosesAtOnceWithoutSaving) {
  sd().support_levels[2] = 3;
  ASSERT_TRUE(sd().write_equip());
  const std::vector<uint8_t> before = equip_file();
  sd().support_levels[2] = 5;  // in memory only
  menu_equip m;
  // The context is set by hand instead of through open(), so run() is called without a frame
  // first.
  m.context = &loop();
  EXPECT_EQ(m.run(), 0);
  EXPECT_EQ(m.close_flag, 1);
  EXPECT_EQ(m.alpha, 0.0f) << "no frame ran";
  EXPECT_EQ(equip_file(), before);
}

// Rows list only owned items. In "change then move", RIGHT and DOWN together first raise item 1 to
// 1 and then move to row 1 (item 4). The next RIGHT raises item 4. OK sets each owned item to its
// owned level, so {3, 0, 10, 0, 0, 1}.
TEST_F(SupportItems, LevelsInUseWrapAndTheCursorMovesAfterTheChange) {
  struct level_case {
    const char* name;
    std::vector<std::pair<int, int>> owned;
    std::vector<std::pair<int, int>> in_use;
    std::vector<std::vector<int>> frames;  // keys held in successive frames, released between
    std::vector<int> levels_after;        // support_levels 0..5
    int cursor;
  };
  const level_case cases[] = {
      {"right from full wraps to 0", {{0, 3}}, {{0, 3}}, {{RIGHT}}, {0, 0, 0, 0, 0, 0}, 0},
      {"left from 0 wraps to full", {{0, 3}}, {}, {{LEFT}}, {3, 0, 0, 0, 0, 0}, 0},
      {"right then left", {{0, 3}}, {{0, 1}}, {{RIGHT}, {LEFT}}, {1, 0, 0, 0, 0, 0}, 0},
      {"right wins over left", {{0, 3}}, {{0, 1}}, {{LEFT, RIGHT}}, {2, 0, 0, 0, 0, 0}, 0},
      {"change then move in one frame", {{1, 2}, {4, 5}}, {}, {{RIGHT, DOWN}, {RIGHT}},
       {0, 1, 0, 0, 1, 0}, 1},
      {"cursor stops at the ends", {{1, 2}, {4, 5}}, {}, {{UP}, {DOWN}, {DOWN}}, {0, 0, 0, 0, 0, 0}, 1},
      {"OK uses every owned level", {{0, 3}, {2, 10}, {5, 1}}, {{0, 1}}, {{OK}}, {3, 0, 10, 0, 0, 1}, 0},
  };
  for (const level_case& c : cases) {
    SCOPED_TRACE(c.name);
    sd().reset_play_data(loop().player_key);
    own(c.owned);
    for (auto [v, l] : c.in_use) sd().support_levels[static_cast<size_t>(v)] = l;
    ASSERT_TRUE(sd().write_equip());
    menu_equip m;
    open_items(m);
    // Each entry's keys are held for one run_frame and then released for one empty frame, so every
    // entry counts as a new press, not a hold.
    for (const std::vector<int>& keys : c.frames) {
      pf::clear_injected();
      for (int k : keys) pf::inject_key(k, true);
      m.run_frame();
      pf::clear_injected();
      frame(m);
    }
    EXPECT_EQ(std::vector<int>(sd().support_levels.begin(), sd().support_levels.end()), c.levels_after);
    EXPECT_EQ(m.cursor, c.cursor);
    EXPECT_EQ(m.fade_state, 1) << "OK does not leave";
  }
}

// RIGHT raises item 0 to 1, and LEFT wraps item 1 from 0 to 4. OK in the Back frame then sets
// every owned level (4, 4, 2) before the save, giving {4, 4, 0, 2, 0, 0}.
TEST_F(SupportItems, BackWritesTheEquipFileWithEveryChangeOfThatFrame) {
  own({{0, 4}, {1, 4}, {3, 2}});
  menu_equip m;
  open_items(m);
  press(m, RIGHT);
  press(m, DOWN);
  press(m, LEFT);
  EXPECT_NE(equip_file(), equip_bytes(sd())) << "written before leaving";
  clear_sounds();
  frame(m, {BACK, OK});
  EXPECT_TRUE(played(SE_SELECT_OK));
  EXPECT_TRUE(run_out(m));
  EXPECT_EQ((std::vector<int>(sd().support_levels.begin(), sd().support_levels.end())),
            (std::vector<int>{4, 4, 0, 2, 0, 0}));
  EXPECT_EQ(equip_file(), equip_bytes(sd()));
}

// Item 2 is owned at 10. The level reads 1 at frames 1, 30 and 31, then 2 and 3 at frames 32 and
// 33.
TEST_F(SupportItems, HeldRightStepsOnceThenEveryFrameAfterThirty) {
  own({{2, 10}});
  menu_equip m;
  open_items(m);
  std::vector<int> seen;
  for (int f = 1; f <= 33; ++f) {
    frame(m, {RIGHT});
    if (f == 1 || f == 30 || f >= 31) seen.push_back(sd().support_levels[2]);
  }
  // The hold is counted after the frame's step, so the repeat starts on the 32nd frame.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 2, 3}));
}

// Six owned rows. The offset of first_row from centre_row stays 0 for cursor rows 0–2 and 1 for
// rows 3–5.
TEST_F(SupportItems, TheFiveRowWindowFollowsTheCursor) {
  own({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
  menu_equip m;
  open_items(m);
  const int first_shown[] = {0, 0, 0, 1, 1, 1};
  for (int c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(m.cursor, c);
    EXPECT_EQ(m.first_row - m.centre_row, first_shown[c]);
    press(m, DOWN);
  }
}

// The text is nine characters wide, right-aligned, with a sign and " %". For example, 100 gives "
// +100 %". The owned level 10 allows each in-use level the cases set.
TEST_F(SupportItems, EffectNumbersAndTheirText) {
  struct effect_case {
    int v;
    int in_use;
    int value;
    const char* text;
  };
  const effect_case cases[] = {
      {0, 4, 4, "     +4 %"}, {1, 4, 100, "   +100 %"}, {2, 3, 30, "    +30 %"},
      {5, 0, 0, "     +0 %"},
  };
  for (const effect_case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(support_effect(c.v, c.in_use), c.value);
    sd().reset_play_data(loop().player_key);
    sd().support_stock[static_cast<size_t>(c.v)].level = 10;
    sd().support_levels[static_cast<size_t>(c.v)] = c.in_use;
    ASSERT_TRUE(sd().write_equip());
    menu_equip m;
    open_items(m);
    EXPECT_EQ(m.effect_text[c.v], c.text);
    EXPECT_EQ(m.effect_values[c.v], c.value);
  }
}

// LEFT wraps item 0 from 0 to its owned level 2. The failed save keeps both the screen and the
// level in memory, so the next Back writes it.
TEST_F(SupportItems, AFailedSaveKeepsTheScreenOpen) {
  own({{0, 2}});
  menu_equip m;
  open_items(m);
  press(m, LEFT);
  block_file("save/equip.dat");
  press(m, BACK);
  EXPECT_EQ(m.fade_state, 1);
  EXPECT_EQ(m.notice.text, "Equip file could not be saved");
  EXPECT_EQ(sd().support_levels[0], 2);
  unblock_file("save/equip.dat");
  frame(m, {BACK});
  EXPECT_TRUE(run_out(m));
  EXPECT_EQ(equip_file(), equip_bytes(sd()));
}

}  // namespace
