// The weapon inventory: one record per weapon, the per-category index lists and their sort.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace equip {

constexpr int INVENTORY_SIZE = 1024;
constexpr int FIRST_FREE_SLOT = 32;  // 0..31 hold the starting weapons
constexpr int LIST_COUNT = 4;
constexpr int LIST_SIZE = 512;
constexpr int LIST_INSERT = 511;  // new entries go here before the list is sorted

enum category_id { CAT_MAIN = 0, CAT_SUB = 1, CAT_WIGGLER = 2, CAT_VOBURN = 3, CAT_NONE = 4 };
enum item_state_id { ITEM_FREE = 0, ITEM_OWNED = 3 };
// lock_bits: 0 free, 1 locked by the player (cannot be dismantled), 2 a starting weapon
// (never dismantled, never pushed down by a sort).
enum lock_id { LOCK_FREE = 0, LOCK_LOCKED = 1, LOCK_STARTER = 2 };
enum sort_key { SORT_BY_LV = 0, SORT_BY_MATERIAL = 1 };

constexpr int RECORD_BYTES = 48;

}  // namespace equip

// One weapon of the inventory: twelve 32-bit ints, stored in this order.
struct equip_item {
  int category = equip::CAT_NONE;
  int weapon_id = -1;
  int item_state = equip::ITEM_FREE;
  int Pow = 0;
  int RecAuto = 0;
  int RecChip = 0;
  int RecBurn = 0;
  int lock_bits = 0;
  int LV = 0;
  int rarity = 0;    // 0 normal, 1 and 2 rare
  int Material = 0;  // worth when dismantled
  int spare = 0;     // stored, never read

  // The empty record; `spare` is left as it is.
  void reset();
  // A new random weapon. The draws from rnd::rand happen in a fixed order (replays).
  void generate(int level, int bonus, int category);
  std::string debug_text() const;

  bool is_locked() const;
  // Whether a stored record can be taken into the inventory: its state is free or owned, and
  // its category and weapon id can index the weapon tables (a free record may name none).
  bool readable() const;
  // The twelve ints in file order.
  void to_ints(int32_t out[12]) const;
  void from_ints(const int32_t in[12]);
  bool operator==(const equip_item&) const = default;
};

using equip_list = std::vector<int>;  // LIST_SIZE inventory indexes, -1 = empty

// First slot from 32 to 1023 whose state is free, or -1.
int find_free_item_slot(const std::vector<equip_item>& inventory);

// Exchange sort of one category list in place: empty entries to the end, larger key
// first; ties never swap and a starting weapon is never pushed down. Entries that are not
// valid inventory indexes are never compared.
void sort_equip_list(equip_list& list, const std::vector<equip_item>& inventory, int key);
