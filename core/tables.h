// The game's data tables: weapons, friends (FRIEND kinds), the support items of the shop
// and the playable characters. The first three come from CSV files with their names and
// texts in the language folder; the character table is built in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tables {

constexpr int WEAPON_ROWS = 48;
constexpr int FRIEND_ROWS = 32;
constexpr int SHOP_ROWS = 16;
constexpr int CHARACTER_ROWS = 8;
constexpr int PLAYABLE_CHARACTERS = 6;

constexpr int WEAPON_PATTERN_DEFAULT = 30;  // FB_DUMMY
constexpr int FRIEND_SPC_DEFAULT = 27;      // FR_DUMMY

// CSV lines are read into a buffer of this size (lines must stay below it).
constexpr int LINE_BUFFER = 512;

}  // namespace tables

// One row of data_02\list_weapon.csv; the row number is the weapon id.
struct weapon_record {
  std::string name = "***";
  std::string id = "FB_";
  int pattern = tables::WEAPON_PATTERN_DEFAULT;  // firing pattern derived from id
  int interval = 0;     // cooldown frames after a volley
  int max_shots = 0;    // shots of one shooter in flight at once
  int damage = 0;
  int score_value = 0;
  int sprite_row = 0;   // row of the shot sheet
  int icon = 0;         // icon cell (inventory, shops, equipment)
  int price = 0;        // in materials
  int power = 0;        // weight in the equipment load
  std::string description = "***";
};

// One row of data\list_friend.csv.
struct friend_record {
  int SPC = tables::FRIEND_SPC_DEFAULT;  // FRIEND kind number derived from id
  std::string id;
  std::string name;
  int values[5] = {0, 0, 0, 0, 0};  // kept from the file; unused
  std::string description;
};

// One row of data\list_shop.csv: a support item; the row is the item number.
struct shop_record {
  int number = 0;
  std::string name;
  std::string text;
  int base_price = 0;
  int price_step = 0;
  int max_level = 0;
  int divisor = 0;  // a row with a divisor below 1 is rejected when read
  int load = 0;     // equipment load per level
  int icon = 0;
};

// One row of the built-in character table.
struct character_record {
  int SPC = 27;
  std::string id = "NONE";
  float speed = 4.0f;
  float slow_speed = 2.0f;
  int extend_threshold = 10000000;
  int extend_step = 10000000;
  int voburn_extend = 10000000;
  int voburn_refill = 10000000;
  int heal_threshold = 10000000;
  int slots[3] = {0, 0, 0};  // fixed inventory entries: MAIN, SUB, WIGGLER
};

using weapon_table_t = std::vector<weapon_record>;
using friend_table_t = std::vector<friend_record>;
using shop_table_t = std::vector<shop_record>;
using character_table_t = std::vector<character_record>;

namespace tables {

// Pattern number of an FB_ id (exact match), or -1 when the id is not known.
int weapon_pattern_of(const std::string& id);
// SPC of an FR_ id (exact match), or -1 when the id is not known.
int friend_spc_of(const std::string& id);

// Price of the next level of a support item at level `level`; -1 when the row cannot be
// priced (divisor below 1). Computed in 64 bits and clamped to the int range.
int support_price(const shop_record& item, int level);

// What a table load met, for the caller and for tests.
struct load_report {
  bool csv_found = false;
  bool lang_found = false;
  int rows_read = 0;                 // CSV data lines stored (rejected ones included)
  std::vector<int> rejected_lines;   // 1-based CSV line numbers left at their defaults
  std::vector<int> rejected_lang_lines;
};

// Table loaders. `lang` is the language code used for lang\<lang>\list_*.txt. Each sizes
// its table to the row count with default rows and fills it. Missing files show the
// "読み込めません" box and keep defaults. A row with a missing field, an out-of-range
// number or (shop) a divisor below 1, or a line of 512 bytes or more, keeps its defaults.
load_report load_shop_table(shop_table_t& table, const std::string& lang);
load_report load_weapon_table(weapon_table_t& table, const std::string& lang);
load_report load_friend_table(friend_table_t& table, const std::string& lang);
void load_character_table(character_table_t& table);

// Row access that never leaves the table: an out-of-range row yields nullptr.
const weapon_record* weapon_row(const weapon_table_t& table, int row);
const friend_record* friend_row(const friend_table_t& table, int row);
const shop_record* shop_row(const shop_table_t& table, int row);
// A character out of range yields the default record (the last row).
const character_record& character_row(const character_table_t& table, int row);

}  // namespace tables
