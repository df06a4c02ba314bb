/*
 * Builds random weapon records and keeps the per-category index lists in step with the inventory.
 * generate takes every value from rnd::rand in a fixed order, so a replay gives the same weapon.
 * add_equip_item claims a free slot, makes room at the insertion point, fills the record and
 * re-indexes. dismantle_equip_item credits the worth to two play counters, removes the slot from
 * the equipped slots and from every list, re-indexes and re-sorts, then refills emptied equipped
 * slots from the head of each list.
 */
#include "core/equip.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/random.h"
#include "core/save_data.h"

using namespace equip;

// These are the values a free record reads as, which readable accepts.
void equip_item::reset() {
  category = CAT_NONE;
  weapon_id = -1;
  item_state = ITEM_FREE;
  Pow = RecAuto = RecChip = RecBurn = 0;
  lock_bits = 0;
  LV = rarity = Material = 0;
}

// Level and bonus are clamped to 1..256, so every modulus below is at least 1. Example: level 40
// with bonus 3 gives LV = 43 / 5 = 8.
void equip_item::generate(int level, int bonus, int cat) {
  const int L = std::clamp(level, 1, 256);
  const int K = std::clamp(bonus, 1, 256);
  LV = std::clamp((L + K) / 5, 1, 65535);

  // Every draw below is part of a play's random sequence: keep their number and order.
  const int r1 = rnd::rand() % 64;
  // r1 == 1 (1 in 64) gives rarity 2 and Q 180; r2 == 1 (1 in 16) then sets rarity 1 and Q 140
  // even over a rarity-2 roll. Q scales each percentage factor below.
  rarity = (r1 == 1) ? 2 : 0;
  const int r2 = rnd::rand() % 16;
  int Q;
  if (r2 == 1) {
    rarity = 1;
    Q = 140;
  } else {
    Q = (r1 == 1) ? 180 : 100;
  }
  // Halving rand % 6 gives patterns 0, 1 and 2, each from two values.
  const int pattern = (rnd::rand() % 6) / 2;

  int a = 0, c = 0, b = 0;
  // Pattern 0 gives power only. Example: L = 40, K = 3, Q = 100, t = 10 and f = 90 give (28 + 10 +
  // 3) x 90 / 100 = 36.
  if (pattern == 0) {
    const int t = rnd::rand() % (8 * L / 10 + 1);
    const int f = (rnd::rand() % 30 + 80) * Q / 100;
    Pow = (7 * L / 10 + t + K) * f / 100;
  } else if (pattern == 1) {
    const int A = (rnd::rand() % 30 + 70) * Q / 100;
    const int B = (rnd::rand() % 20 + 30) * Q / 100;
    const int t = rnd::rand() % (8 * L / 10 + 1);
    Pow = (7 * L / 10 + t + K) * A / 100;
    switch (rnd::rand() % 3) {
      case 0: a = (3 * L / 10 + rnd::rand() % (4 * L / 10 + 1) + K / 3) * B / 100; break;
      case 1: c = (4 * L / 10 + rnd::rand() % (4 * L / 10 + 1) + K / 3) * B / 100; break;
      default: b = (4 * L / 10 + rnd::rand() % (4 * L / 10 + 1) + K / 3) * B / 100; break;
    }
  } else {
    const int A = (rnd::rand() % 30 + 60) * Q / 100;
    const int B = (rnd::rand() % 20 + 30) * Q / 100;
    const int t = rnd::rand() % (8 * L / 10 + 1);
    Pow = (7 * L / 10 + t + K) * A / 100;
    const int s1 = rnd::rand() % 3;
    const int s2 = rnd::rand() % 3;
    // When both of pattern 2's picks name the same stat, the second, narrower roll overwrites the
    // first.
    switch (s1) {
      case 0: a = (2 * L / 10 + rnd::rand() % (3 * L / 10 + 1) + K / 3) * B / 100; break;
      case 1: c = (3 * L / 10 + rnd::rand() % (3 * L / 10 + 1) + K / 3) * B / 100; break;
      default: b = (3 * L / 10 + rnd::rand() % (3 * L / 10 + 1) + K / 3) * B / 100; break;
    }
    switch (s2) {
      case 0: a = (2 * L / 10 + rnd::rand() % (2 * L / 10 + 1) + K / 3) * B / 100; break;
      case 1: c = (3 * L / 10 + rnd::rand() % (2 * L / 10 + 1) + K / 3) * B / 100; break;
      default: b = (3 * L / 10 + rnd::rand() % (2 * L / 10 + 1) + K / 3) * B / 100; break;
    }
  }
  // The recovery stats are held to 0..30; power has no cap.
  if (pattern != 0) {
    a = std::clamp(a, 0, 30);
    c = std::clamp(c, 0, 30);
    b = std::clamp(b, 0, 30);
  }
  RecAuto = a;
  RecChip = c;
  RecBurn = b;

  // Main gets ids 3..7, sub 8..12, wiggler 23 or 24. VoBurn takes an unused draw, so each of the
  // four categories takes exactly one draw here; any other value becomes the id itself.
  switch (cat) {
    case CAT_MAIN: weapon_id = 3 + rnd::rand() % 5; break;
    case CAT_SUB: weapon_id = 8 + rnd::rand() % 5; break;
    case CAT_WIGGLER: weapon_id = (rnd::rand() % 2 == 0) ? 23 : 24; break;
    case CAT_VOBURN:
      rnd::rand();
      weapon_id = 9;
      break;
    default: weapon_id = cat; break;
  }
  category = cat;
  item_state = ITEM_OWNED;
  lock_bits = LOCK_FREE;
  // Example: Pow 36 with no recovery stats and rarity 0 is worth 10800.
  Material = 300 * (Pow + a + c + b) + 10 * rarity;
}

std::string equip_item::debug_text() const {
  static const char* const names[] = {"MAIN", "SUB", "WIGGLER", "VoBurn"};
  const char* name = (category >= 0 && category < 4) ? names[category] : "***";
  char line[256];
  std::snprintf(line, sizeof line, "%8s LV=%3d Pow%3d RecAuto%3d RecChip%3d %1d Material=%6d",
                name, LV, Pow, RecAuto, RecChip, rarity, Material);
  return line;
}

// Only the low two bits count, so both a starting weapon and a player-locked one read as locked.
bool equip_item::is_locked() const { return (lock_bits & 3) != LOCK_FREE; }

bool equip_item::readable() const {
  if (item_state == ITEM_FREE)
    return category >= CAT_MAIN && category <= CAT_NONE && weapon_id >= -1 && weapon_id < save::WEAPON_ITEMS;
  if (item_state != ITEM_OWNED) return false;
  return category >= CAT_MAIN && category <= CAT_VOBURN && weapon_id >= 0 && weapon_id < save::WEAPON_ITEMS;
}

void equip_item::to_ints(int32_t out[12]) const {
  const int v[12] = {category, weapon_id, item_state, Pow, RecAuto, RecChip,
                     RecBurn, lock_bits, LV, rarity, Material, spare};
  for (int i = 0; i < 12; ++i) out[i] = v[i];
}

// Reads the same order to_ints writes, so a round trip gives a record equal under operator==.
void equip_item::from_ints(const int32_t in[12]) {
  category = in[0];
  weapon_id = in[1];
  item_state = in[2];
  Pow = in[3];
  RecAuto = in[4];
  RecChip = in[5];
  RecBurn = in[6];
  lock_bits = in[7];
  LV = in[8];
  rarity = in[9];
  Material = in[10];
  spare = in[11];
}

// Capped at INVENTORY_SIZE even for a longer vector; a vector of 32 or fewer entries has no free
// slot.
int find_free_item_slot(const std::vector<equip_item>& inventory) {
  const int n = std::min<int>(static_cast<int>(inventory.size()), INVENTORY_SIZE);
  for (int i = FIRST_FREE_SLOT; i < n; ++i)
    if (inventory[i].item_state == ITEM_FREE) return i;
  return -1;
}

// Each later j is compared with whatever sits at i now, so a swap changes what later j values
// meet. Example with Material keys: [-1, a(10), b(20)] becomes [a, -1, b], then [b, -1, a], then
// [b, a, -1]. The starter test looks only at the entry at i.
void sort_equip_list(equip_list& list, const std::vector<equip_item>& inventory, int key) {
  const int n = static_cast<int>(list.size());
  const int inv = static_cast<int>(inventory.size());
  auto key_of = [&](int idx) {
    return key == SORT_BY_MATERIAL ? inventory[idx].Material : inventory[idx].LV;
  };
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const int x = list[i];
      const int y = list[j];
      if (x == -1 && y > -1) {
        std::swap(list[i], list[j]);
      } else if (x >= 0 && y >= 0 && x < inv && y < inv) {
        if (key_of(x) < key_of(y) && inventory[x].lock_bits != LOCK_STARTER)
          std::swap(list[i], list[j]);
      }
    }
  }
}

// --- the inventory inside save_data ---

namespace {

// The insertion point must be empty; when it is not but the list has a hole, sorting
// moves the holes to the end.
bool make_room(equip_list& list, const std::vector<equip_item>& inventory) {
  // Only a list of exactly LIST_SIZE entries is accepted; a full list with no -1 is refused and
  // left unchanged.
  if (list.size() != LIST_SIZE) return false;
  if (list[LIST_INSERT] == -1) return true;
  if (std::find(list.begin(), list.end(), -1) == list.end()) return false;
  sort_equip_list(list, inventory, SORT_BY_MATERIAL);
  return list[LIST_INSERT] == -1;
}

}  // namespace

const equip_item* save_data::item(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(inventory.size())) return nullptr;
  return &inventory[slot];
}

// Room is made before generate, so a refusal leaves the slot free and takes no random draws.
// generate always gets bonus 3.
int save_data::add_equip_item(int level, int /*unused*/, int category) {
  if (category < 0 || category >= LIST_COUNT) return -1;
  const int slot = find_free_item_slot(inventory);
  if (slot < 0) return -1;
  // A full list would drop the entry at the insertion point: refuse the new weapon so
  // that every stored weapon stays listed.
  if (!make_room(equip_lists[category], inventory)) return -1;
  inventory[slot].generate(level, 3, category);
  equip_lists[category][LIST_INSERT] = slot;
  index_equip_items();
  return slot;
}

// Only the MAIN, SUB and WIGGLER lists are rebuilt. Each owned weapon that no entry names is put
// at 511 and the list is sorted at once, so the next weapon can find 511 empty again.
void save_data::index_equip_items() {
  const int n = static_cast<int>(inventory.size());
  for (int cat = CAT_MAIN; cat <= CAT_WIGGLER; ++cat) {
    equip_list& list = equip_lists[cat];
    std::vector<bool> listed(n, false);
    for (int e : list)
      if (e > 0 && e < n) listed[e] = true;
    for (int slot = FIRST_FREE_SLOT; slot < n; ++slot) {
      const equip_item& it = inventory[slot];
      if (it.item_state != ITEM_OWNED || it.category != cat || listed[slot]) continue;
      // Never overwrite a listed weapon: when the list is full the weapon waits in the
      // inventory until a dismantle makes room (this runs again then).
      if (!make_room(list, inventory)) continue;
      list[LIST_INSERT] = slot;
      listed[slot] = true;
      sort_equip_list(list, inventory, SORT_BY_MATERIAL);
    }
  }
}

// The counters add in 64 bits and clamp, so a large worth saturates at INT32_MAX instead of
// wrapping. The record is reset before re-indexing, so it is not listed again.
int save_data::dismantle_equip_item(int slot, int key) {
  const equip_item* it = item(slot);
  if (!it || it->item_state != ITEM_OWNED) return -1;
  if ((it->lock_bits & 3) != LOCK_FREE) return -1;
  const int cat = it->category;
  const int worth = it->Material;
  auto add_clamped = [](int& v, int add) {
    const int64_t s = static_cast<int64_t>(v) + add;
    v = static_cast<int>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
  };
  add_clamped(play_counters[0], worth);
  add_clamped(play_counters[1], worth);
  for (int& s : weapon_slots)
    if (s == slot) s = -1;
  inventory[slot].reset();
  for (auto& list : equip_lists)
    for (int& e : list)
      if (e == slot) e = -1;
  index_equip_items();
  // The caller's key applies only to the dismantled weapon's own list; the re-index sorts by
  // Material.
  if (cat >= 0 && cat < LIST_COUNT) sort_equip_list(equip_lists[cat], inventory, key);
  // An emptied equipped slot takes its list's first entry, which is -1 when that list is empty.
  for (int c = CAT_MAIN; c <= CAT_WIGGLER; ++c)
    if (weapon_slots[c] == -1) weapon_slots[c] = equip_lists[c][0];
  return worth;
}

// Starting weapons can be neither locked nor unlocked. For other weapons the lock bits are
// replaced outright, which also drops any higher bits.
bool save_data::set_equip_lock(int slot, bool locked) {
  const equip_item* it = item(slot);
  if (!it || it->item_state != ITEM_OWNED) return false;
  if ((it->lock_bits & 3) == LOCK_STARTER) return false;
  inventory[slot].lock_bits = locked ? LOCK_LOCKED : LOCK_FREE;
  return true;
}
