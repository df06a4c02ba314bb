// The player's persistent record and its files: save\play_data.dat here, config.dat,
// equip.dat and result.dat in core/config_files.cpp, the inventory in core/equip.cpp.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/config_files.h"
#include "core/equip.h"
#include "core/stage_count.h"

class game_loop;

enum stock_state { STOCK_ABSENT = -1, STOCK_HIDDEN = 0, STOCK_ON_SALE = 1, STOCK_SOLD_OUT = 2 };

// Shop state and level of one support item or weapon.
struct stock_record {
  int state = 0;
  int level = 0;
};

// One achievement: state 2 = achieved.
struct result_entry {
  int state = 0;
  int progress = 0;
  int goal = 0;
};

struct spare_pair {
  int first = -1;
  int second = 0;
};

namespace save {

constexpr int SUPPORT_ITEMS = 16;
constexpr int WEAPON_ITEMS = 48;
constexpr int RESULT_COUNT = 64;
constexpr int HINT_COUNT = 64;
constexpr int SPARE_PAIRS = 46;
constexpr int SUPPORT_SLOTS = 6;
constexpr int WEAPON_SLOTS = 4;
constexpr int GRID_ROWS = 16;
// A column a stage, 0 to 7: one stage past the six still fits, a further one changes the
// play data file's layout.
constexpr int GRID_STAGES = 8;
static_assert(STAGE_COUNT < GRID_STAGES, "the progress grids have no column for the last stage");
constexpr int GRID_SECTIONS = 8;
constexpr int NAME_BYTES = 16;
constexpr int MAX_SAVE_KEY = 64;

// Raw blocks 1 to 14 of play_data.dat.
constexpr int PLAY_DATA_BLOCK_BYTES = 66768;

constexpr const char* PLAY_DATA_PATH = "save\\play_data.dat";

}  // namespace save

using stage_grid =
    std::array<std::array<std::array<int, save::GRID_SECTIONS>, save::GRID_STAGES>, save::GRID_ROWS>;

class save_data {
 public:
  save_data();

  game_loop* owner = nullptr;  // the holder
  int launch_count = 0;
  int shop_counter = 0;
  char player_name[save::NAME_BYTES] = {};
  std::array<int, CONFIG_COUNT> config{};
  // [0] materials to spend, [1] materials gathered in all, [2] plays recorded,
  // [3] play hours, [4] play frames within the hour.
  std::array<int, 16> play_counters{};
  std::array<stock_record, save::SUPPORT_ITEMS> support_stock{};
  std::array<stock_record, save::WEAPON_ITEMS> weapon_stock{};
  std::array<result_entry, save::RESULT_COUNT> results{};
  // Whether achievement `id` is reached (state 2); false for an id outside the table.
  bool achieved(int id) const {
    return id >= 0 && id < save::RESULT_COUNT && results[static_cast<size_t>(id)].state == 2;
  }
  std::array<int, save::HINT_COUNT> hint_flags{};
  std::array<spare_pair, save::SPARE_PAIRS> spare_pairs{};
  std::array<int, save::SUPPORT_SLOTS> support_levels{};
  std::array<int, save::WEAPON_SLOTS> weapon_slots{};
  stage_grid reached_grid{};
  stage_grid clear_grid{};
  std::vector<equip_item> inventory;             // INVENTORY_SIZE
  std::vector<equip_list> equip_lists;           // LIST_COUNT lists of LIST_SIZE
  std::string save_key = "***";
  int player_level = 1;
  int player_exp = 0;

  // Save-file notices waiting to be shown ("PlayData file is corrupted" ...), oldest
  // first. Whoever runs frames shows and removes them.
  std::vector<std::string> notices;

  // True while equip.dat is held as it is for the rest of the run: beside a new player of this
  // run (see hold_equip and equip_new_player), whose inventory its weapon slots do not point
  // into, or because it could not be read, or was damaged and no copy of it could be kept.
  // The run keeps the equipment it has in memory, read_equip leaves it so, and every save of
  // the file fails.
  bool equip_held = false;

  // --- play_data.dat ---
  // Reads the file; a missing or damaged one becomes a new player's data (with
  // `player_key` as its save key) and is rewritten at once, with a new player's equip.dat and
  // result.dat (see equip_new_player and result_new_player). One that cannot be read, or is
  // damaged and cannot be kept as a copy, is left as it is, and so are equip.dat and
  // result.dat (see hold_equip); so are all three where one of the two cannot be kept out of
  // the new player's way. False when it was reset.
  bool read_play_data(const std::string& player_key);
  bool write_play_data() const;
  int play_data_checksum() const;
  // New-player defaults, then write_equip. The caller writes the play data.
  void reset_play_data(const std::string& player_key);
  // New-player defaults alone: nothing is written.
  void set_new_player(const std::string& player_key);
  // The shop stock of a new player: support items 0..5 on sale at level 0, 6 and 7 hidden,
  // every other support item and every weapon absent. Writes nothing.
  void reset_shop_stock();
  void count_result(int id, int unused = 0);
  void debug_fill_stage_grid();
  // Queues the notice: kind 0 "<title> file is corrupted", 1 "<title> file not found".
  void show_save_error(int kind, const std::string& title);

  std::vector<uint8_t> play_data_bytes() const;
  // False (nothing changed) when the bytes are not a valid play-data file.
  bool load_play_data_bytes(const std::vector<uint8_t>& bytes);

  // --- config.dat, equip.dat, result.dat ---
  bool write_config() const;
  void read_config();
  void default_config();
  bool write_equip() const;
  // Reads the support levels and weapon slots, or leaves them while equip_held.
  void read_equip();
  void default_equip();
  // Makes way at start-up for a new player's equipment, which the caller then writes over
  // equip.dat: first what it takes (equip_keep_step), so that the copies made together share
  // one suffix, then the file's notice (tell_in_the_way) and the step. A damaged file is kept as
  // a copy (keep_damaged) and says so; a sound one that belongs with damaged play data, kept as
  // `play_data_copy`, is kept beside it (keep_with_damaged); one that cannot be read is moved to
  // a copy name (move_unreadable_aside). False where it could not be kept: it is held then.
  save_io::keep_step equip_keep_step(bool beside_damaged_play_data) const;
  bool equip_new_player(save_io::keep_step step, const std::string& play_data_copy,
                        const save_io::shared_suffix& together);
  // Keeps equip.dat as it is for the run (every save of it fails, saying `why`) and the new
  // player's equipment in memory.
  void hold_equip(const std::string& why);
  std::vector<uint8_t> result_bytes() const;
  bool write_result() const;
  // The same for result.dat, which start-up reads before the play data (its reader has kept a
  // damaged one as a copy and reset it, and held one that cannot be read): one that cannot be
  // read is moved to a copy name, a sound one beside damaged play data is kept beside its copy,
  // and a damaged one not read yet is kept as a copy. False where it could not be kept (also a
  // damaged one of which no copy could be kept at its read): it is held then.
  save_io::keep_step result_keep_step(bool beside_damaged_play_data) const;
  bool result_new_player(save_io::keep_step step, const std::string& play_data_copy,
                         const save_io::shared_suffix& together);
  // The notice of a file a new player's reset finds in its way damaged or unreadable, as its
  // own reader gives it; one its reader has held has been told of already.
  void tell_in_the_way(const char* path, const std::string& title, save_io::keep_step step);
  void read_result();
  void reset_result();

  // --- inventory ---
  // Generates a weapon with bonus 3 into the first free slot 32..1023 and lists it.
  // Returns the slot, or -1 when the inventory is full (nothing changes then).
  int add_equip_item(int level, int unused, int category);
  void index_equip_items();
  // Dismantles an owned weapon whose lock is free: its materials go to play_counters[0]
  // and [1], it leaves the inventory, its lists and weapon_slots, its list is re-sorted by
  // `key`, and each empty weapon slot 0..2 takes entry 0 of its list. Returns the
  // materials, or -1 when the weapon may not be dismantled.
  int dismantle_equip_item(int slot, int key);
  // Sets or clears the player's lock of an owned weapon (starting weapons stay locked).
  bool set_equip_lock(int slot, bool locked);

  const equip_item* item(int slot) const;
};

// The player a save file names, for the file layer (pf::set_save_file_player): the play data's
// player name and save key; "" for any other file, or play data that cannot be read as such.
std::string save_file_player(const std::string& game_path, const std::vector<uint8_t>& bytes);
