#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/equip.h"
#include "core/random.h"
#include "core/save_data.h"
#include "../support/rand_replica.h"
#include "../support/temp_program_dir.h"

namespace {

std::vector<equip_item> inventory_with(std::initializer_list<std::pair<int, int>> material_by_slot) {
  std::vector<equip_item> inv(equip::INVENTORY_SIZE);
  for (auto [slot, material] : material_by_slot) {
    inv[slot].category = 0;
    inv[slot].weapon_id = 3;
    inv[slot].item_state = equip::ITEM_OWNED;
    inv[slot].Material = material;
    inv[slot].LV = material / 100;
  }
  return inv;
}

equip_list list_of(std::initializer_list<int> head) {
  equip_list l(equip::LIST_SIZE, -1);
  std::copy(head.begin(), head.end(), l.begin());
  return l;
}

}  // namespace

TEST(EquipGenerate, DrawOrderAndInvariants) {
  // Draws per pattern: 3 shared, pattern 0 adds 2, 1 adds 5, 2 adds 7; then one for the
  // weapon id in categories 0 to 3.
  const int draws_by_pattern[3] = {5, 8, 10};
  for (uint32_t seed = 0; seed < 300; ++seed) {
    for (int cat = 0; cat <= 4; ++cat) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " category " << cat);
      rand_replica g{seed};
      const int r1 = g.next() % 64;
      const int r2 = g.next() % 16;
      const int pattern = (g.next() % 6) / 2;
      int expected_rarity = (r1 == 1) ? 2 : 0;
      if (r2 == 1) expected_rarity = 1;
      const int body = draws_by_pattern[pattern];
      rand_replica w{seed};
      for (int i = 0; i < body; ++i) w.next();
      const int last = w.next();

      rnd::srand(seed);
      rnd::reset_draw_count();
      equip_item it;
      it.generate(37, 3, cat);
      EXPECT_EQ(rnd::draw_count(), static_cast<uint64_t>(body + (cat <= 3 ? 1 : 0)));
      EXPECT_EQ(it.rarity, expected_rarity);
      EXPECT_EQ(it.LV, 8);  // (37 + 3) / 5
      EXPECT_EQ(it.category, cat);
      EXPECT_EQ(it.item_state, equip::ITEM_OWNED);
      EXPECT_EQ(it.lock_bits, 0);
      EXPECT_EQ(it.Material, 300 * (it.Pow + it.RecAuto + it.RecChip + it.RecBurn) + 10 * it.rarity);
      for (int v : {it.RecAuto, it.RecChip, it.RecBurn}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 30);
      }
      if (pattern == 0) {
        EXPECT_EQ(it.RecAuto + it.RecChip + it.RecBurn, 0);
      }
      switch (cat) {
        case 0: EXPECT_EQ(it.weapon_id, 3 + last % 5); break;
        case 1: EXPECT_EQ(it.weapon_id, 8 + last % 5); break;
        case 2: EXPECT_EQ(it.weapon_id, last % 2 == 0 ? 23 : 24); break;
        case 3: EXPECT_EQ(it.weapon_id, 9); break;
        default: EXPECT_EQ(it.weapon_id, 4); break;
      }
    }
  }
}

TEST(EquipGenerate, PatternZeroPowerRange) {
  // Level 100, bonus 3, pattern 0, quality 100: 58 <= Pow <= 166, Material = 300 x Pow.
  int seen = 0;
  for (uint32_t seed = 0; seed < 2000 && seen < 50; ++seed) {
    rand_replica g{seed};
    const int r1 = g.next() % 64;
    const int r2 = g.next() % 16;
    const int pattern = (g.next() % 6) / 2;
    if (pattern != 0 || r1 == 1 || r2 == 1) continue;
    ++seen;
    rnd::srand(seed);
    equip_item it;
    it.generate(100, 3, 0);
    EXPECT_GE(it.Pow, 58);
    EXPECT_LE(it.Pow, 166);
    EXPECT_EQ(it.Material, 300 * it.Pow);
    EXPECT_EQ(it.LV, 20);
  }
  EXPECT_EQ(seen, 50);
}

// Each pattern's power from its own draws (level 100, bonus 3, quality 100): t and the power
// factor are read off the generator's sequence, so a factor's range moved shows in the power.
TEST(EquipGenerate, PowerOfEachPatternFromItsDraws) {
  // After r1, r2 and the pattern: pattern 0 draws t, then its factor; 1 and 2 draw the power
  // factor A, the bonus factor B, then t.
  struct pattern_row {
    int pattern, factor_draw, t_draw, factor_low;
  };
  const pattern_row rows[] = {{0, 4, 3, 80}, {1, 3, 5, 70}, {2, 3, 5, 60}};
  for (const pattern_row& r : rows) {
    int seen = 0;
    for (uint32_t seed = 0; seed < 2000 && seen < 50; ++seed) {
      rand_replica g{seed};
      int d[6];
      for (int& v : d) v = g.next();
      if (d[0] % 64 == 1 || d[1] % 16 == 1 || (d[2] % 6) / 2 != r.pattern) continue;
      ++seen;
      rnd::srand(seed);
      equip_item it;
      it.generate(100, 3, 0);
      const int t = d[r.t_draw] % 81;
      const int factor = d[r.factor_draw] % 30 + r.factor_low;
      EXPECT_EQ(it.Pow, (73 + t) * factor / 100) << "pattern " << r.pattern << ", seed " << seed;
    }
    EXPECT_EQ(seen, 50) << "pattern " << r.pattern;
  }
}

// Each pattern's bonuses from their own draws, over levels and bonuses: which bonus a pick
// raises (auto, chip, burn) and its value, base + draw % (span + 1) + K / 3 scaled by the
// bonus factor B, are read off the generator's sequence. A base or a span moved shows in the
// value of its pick (unless clamped at 30), a pick raising the wrong bonus in the others.
TEST(EquipGenerate, BonusesOfEachPatternFromTheirDraws) {
  // After r1, r2, the pattern, A, B and t: pattern 1 draws its pick's bonus, then its value;
  // pattern 2 draws both picks' bonuses, then their values in turn (a second pick of the same
  // bonus replaces the first). Bases and spans in tenths of the level, by bonus.
  struct pick_row {
    int bonus_draw, value_draw;
    int base_tenths[3];
    int span_tenths;
  };
  struct pattern_row {
    int pattern;
    std::vector<pick_row> picks;
  };
  const pattern_row patterns[] = {
      {1, {{6, 7, {3, 4, 4}, 4}}},
      {2, {{6, 8, {2, 3, 3}, 3}, {7, 9, {2, 3, 3}, 2}}},
  };
  struct level_row {
    int level, bonus;
  };
  const level_row levels[] = {{10, 3}, {40, 3}, {70, 30}, {100, 3}, {256, 256}};
  const char* const bonus_names[3] = {"auto", "chip", "burn"};
  for (const level_row& lv : levels) {
    for (const pattern_row& pr : patterns) {
      int seen[2][3] = {};  // seeds seen with each pick raising each bonus
      int wrong = 0;
      std::string first_wrong;
      for (uint32_t seed = 0; seed < 1500; ++seed) {
        rand_replica g{seed};
        int d[10];
        for (int& v : d) v = g.next();
        if ((d[2] % 6) / 2 != pr.pattern) continue;
        const int Q = d[1] % 16 == 1 ? 140 : d[0] % 64 == 1 ? 180 : 100;
        const int B = (d[4] % 20 + 30) * Q / 100;
        const int L = lv.level, K = lv.bonus;
        int expected[3] = {0, 0, 0};
        for (size_t k = 0; k < pr.picks.size(); ++k) {
          const pick_row& pk = pr.picks[k];
          const int which = d[pk.bonus_draw] % 3;
          ++seen[k][which];
          const int raw = pk.base_tenths[which] * L / 10 + d[pk.value_draw] % (pk.span_tenths * L / 10 + 1) + K / 3;
          expected[which] = std::min(raw * B / 100, 30);
        }
        rnd::srand(seed);
        equip_item it;
        it.generate(L, K, 0);
        const int got[3] = {it.RecAuto, it.RecChip, it.RecBurn};
        for (int b = 0; b < 3; ++b) {
          if (got[b] == expected[b]) continue;
          if (wrong++ == 0)
            first_wrong = "the " + std::string(bonus_names[b]) + " bonus is " + std::to_string(got[b]) +
                          " where its draws give " + std::to_string(expected[b]) + " (seed " +
                          std::to_string(seed) + ")";
        }
      }
      EXPECT_EQ(wrong, 0) << "pattern " << pr.pattern << ", level " << lv.level << ", bonus " << lv.bonus
                          << ": " << wrong << " bonuses differ from their draws; the first: " << first_wrong;
      for (size_t k = 0; k < pr.picks.size(); ++k)
        for (int b = 0; b < 3; ++b)
          EXPECT_GE(seen[k][b], 20) << "pattern " << pr.pattern << ", pick " << k << " raising " << bonus_names[b];
    }
  }
}

TEST(EquipGenerate, LevelAndBonusAreClamped) {
  rnd::srand(3);
  equip_item it;
  it.generate(0, 0, 1);
  EXPECT_EQ(it.LV, 1);
  it.generate(100000, 100000, 1);
  EXPECT_EQ(it.LV, 102);  // (256 + 256) / 5
}

TEST(EquipItem, ResetKeepsSpareAndDebugText) {
  equip_item it;
  it.spare = 42;
  it.Pow = 5;
  it.reset();
  EXPECT_EQ(it.spare, 42);
  EXPECT_EQ(it.category, 4);
  EXPECT_EQ(it.weapon_id, -1);
  EXPECT_EQ(it.debug_text(), "     *** LV=  0 Pow  0 RecAuto  0 RecChip  0 0 Material=     0");
  it.category = 2;
  it.LV = 12;
  it.Material = 3000;
  EXPECT_EQ(it.debug_text(), " WIGGLER LV= 12 Pow  0 RecAuto  0 RecChip  0 0 Material=  3000");
}

TEST(SortEquipList, ExamplesWithLocks) {
  auto inv = inventory_with({{5, 300}, {7, 600}});
  auto l = list_of({5, -1, 7});
  sort_equip_list(l, inv, equip::SORT_BY_MATERIAL);
  EXPECT_EQ(std::vector<int>(l.begin(), l.begin() + 3), (std::vector<int>{7, 5, -1}));

  inv[5].lock_bits = equip::LOCK_STARTER;
  l = list_of({5, -1, 7});
  sort_equip_list(l, inv, equip::SORT_BY_MATERIAL);
  EXPECT_EQ(std::vector<int>(l.begin(), l.begin() + 3), (std::vector<int>{5, 7, -1}));

  inv[5].lock_bits = equip::LOCK_LOCKED;  // a player's lock does not pin the place
  l = list_of({5, -1, 7});
  sort_equip_list(l, inv, equip::SORT_BY_MATERIAL);
  EXPECT_EQ(l[0], 7);
}

TEST(SortEquipList, TiesNeverSwapAndKeysDiffer) {
  auto inv = inventory_with({{40, 500}, {41, 500}, {42, 900}});
  inv[40].LV = 10;
  auto l = list_of({41, 40, 42});
  sort_equip_list(l, inv, equip::SORT_BY_MATERIAL);
  // 41 and 40 tie and are never swapped with each other; 42 swaps with 41 (an exchange
  // sort, not a stable one).
  EXPECT_EQ(std::vector<int>(l.begin(), l.begin() + 3), (std::vector<int>{42, 40, 41}));
  sort_equip_list(l, inv, equip::SORT_BY_LV);
  EXPECT_EQ(std::vector<int>(l.begin(), l.begin() + 3), (std::vector<int>{40, 42, 41}));
}

class Inventory : public TempProgramDir {
 protected:
  save_data d;
  void SetUp() override {
    TempProgramDir::SetUp();
    d.reset_play_data("k");
  }
  int listed(int cat) const {
    return static_cast<int>(std::count_if(d.equip_lists[cat].begin(), d.equip_lists[cat].end(),
                                          [](int e) { return e >= 0; }));
  }
};

TEST_F(Inventory, AddFillsFirstFreeSlotAndLists) {
  rnd::srand(11);
  const int a = d.add_equip_item(50, 0, 0);
  const int b = d.add_equip_item(50, 0, 0);
  EXPECT_EQ(a, 32);
  EXPECT_EQ(b, 33);
  EXPECT_EQ(listed(0), 3);
  EXPECT_NE(std::find(d.equip_lists[0].begin(), d.equip_lists[0].end(), 33), d.equip_lists[0].end());
  EXPECT_EQ(d.add_equip_item(50, 0, 7), -1);  // no such list
}

TEST_F(Inventory, FullInventoryChangesNothing) {
  for (int i = 32; i < 1024; ++i) d.inventory[i].item_state = equip::ITEM_OWNED, d.inventory[i].category = 3,
                                  d.inventory[i].weapon_id = 9;
  const auto before = d.play_data_bytes();
  rnd::srand(1);
  rnd::reset_draw_count();
  EXPECT_EQ(d.add_equip_item(50, 0, 1), -1);
  EXPECT_EQ(rnd::draw_count(), 0u);
  EXPECT_EQ(d.play_data_bytes(), before);
}

TEST_F(Inventory, FullListNeverOrphansAWeapon) {
  rnd::srand(2);
  // 511 found MAIN weapons plus the starting one fill the list.
  for (int i = 0; i < 511; ++i) ASSERT_GE(d.add_equip_item(30, 0, 0), 0) << i;
  EXPECT_EQ(listed(0), 512);
  EXPECT_EQ(d.add_equip_item(30, 0, 0), -1);
  // A weapon placed by a play end while the list is full waits unlisted...
  const int slot = find_free_item_slot(d.inventory);
  ASSERT_GT(slot, 0);
  d.inventory[slot].generate(30, 3, 0);
  d.index_equip_items();
  EXPECT_EQ(listed(0), 512);
  for (int i = 32; i < 1024; ++i) {
    if (d.inventory[i].item_state != equip::ITEM_OWNED || i == slot) continue;
    EXPECT_NE(std::find(d.equip_lists[0].begin(), d.equip_lists[0].end(), i), d.equip_lists[0].end()) << i;
  }
  // ...and is listed once a dismantle makes room.
  EXPECT_GT(d.dismantle_equip_item(32, equip::SORT_BY_MATERIAL), 0);
  EXPECT_NE(std::find(d.equip_lists[0].begin(), d.equip_lists[0].end(), slot), d.equip_lists[0].end());
  EXPECT_EQ(listed(0), 512);
}

TEST_F(Inventory, DismantleAndLocks) {
  rnd::srand(4);
  const int s = d.add_equip_item(60, 0, 1);
  ASSERT_EQ(s, 32);
  const int worth = d.inventory[s].Material;
  d.weapon_slots[1] = s;
  d.play_counters[0] = 10;

  EXPECT_FALSE(d.set_equip_lock(6, true));  // starting weapon
  EXPECT_EQ(d.dismantle_equip_item(6, 0), -1);
  EXPECT_TRUE(d.set_equip_lock(s, true));
  EXPECT_EQ(d.dismantle_equip_item(s, 0), -1);
  EXPECT_TRUE(d.set_equip_lock(s, false));

  EXPECT_EQ(d.dismantle_equip_item(s, equip::SORT_BY_LV), worth);
  EXPECT_EQ(d.play_counters[0], 10 + worth);
  EXPECT_EQ(d.play_counters[1], worth);
  EXPECT_EQ(d.inventory[s].item_state, equip::ITEM_FREE);
  EXPECT_EQ(d.inventory[s].category, equip::CAT_NONE);
  EXPECT_EQ(std::find(d.equip_lists[1].begin(), d.equip_lists[1].end(), s), d.equip_lists[1].end());
  EXPECT_EQ(d.weapon_slots[1], d.equip_lists[1][0]);  // re-equipped from the list
  EXPECT_EQ(d.dismantle_equip_item(s, 0), -1);        // already gone
  EXPECT_EQ(d.dismantle_equip_item(5000, 0), -1);
  EXPECT_EQ(d.dismantle_equip_item(-1, 0), -1);
}

TEST_F(Inventory, IndexListsOwnedFoundWeapons) {
  d.inventory[100].generate(20, 3, 2);
  d.inventory[101].generate(20, 3, 3);  // VoBurn: not indexed
  d.index_equip_items();
  EXPECT_NE(std::find(d.equip_lists[2].begin(), d.equip_lists[2].end(), 100), d.equip_lists[2].end());
  EXPECT_EQ(std::find(d.equip_lists[3].begin(), d.equip_lists[3].end(), 101), d.equip_lists[3].end());
  d.index_equip_items();  // no duplicates
  EXPECT_EQ(std::count(d.equip_lists[2].begin(), d.equip_lists[2].end(), 100), 1);
}
