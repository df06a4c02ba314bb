#include "core/save_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_notes.h"
#include "platform/files.h"
#include "platform/system.h"

using namespace save_io;

save_data::save_data()
    : inventory(equip::INVENTORY_SIZE),
      equip_lists(equip::LIST_COUNT, equip_list(equip::LIST_SIZE, 0)) {
  for (auto& it : inventory) {
    it.reset();
    it.spare = 0;
  }
}

void save_data::show_save_error(int kind, const std::string& title) {
  notices.push_back(save_error_text(kind, title));
}

void save_data::count_result(int id, int /*unused*/) {
  if (id < 0 || id >= save::RESULT_COUNT) return;
  result_entry& r = results[id];
  if (r.progress < INT32_MAX) r.progress += 1;
  if (r.progress > r.goal) r.progress = r.goal;
}

void save_data::debug_fill_stage_grid() {
  for (auto& row : reached_grid)
    for (auto& stage : row)
      for (int s = 0; s < 4; ++s) stage[s] = 1;
}

int save_data::play_data_checksum() const {
  int32_t s = static_cast<int32_t>(static_cast<uint32_t>(player_exp) + static_cast<uint32_t>(player_level) +
                                   static_cast<uint32_t>(shop_counter) + static_cast<uint32_t>(launch_count));
  auto pair_sum = [](const stock_record& p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p.state) + static_cast<uint32_t>(p.level));
  };
  for (int v : play_counters) s = add_mod(s, v);
  for (const auto& p : support_stock) s = add_mod(s, pair_sum(p));
  for (const auto& p : weapon_stock) s = add_mod(s, pair_sum(p));
  for (int v : hint_flags) s = add_mod(s, v);
  for (const auto& p : spare_pairs) s = add_mod(s, p.second);
  for (const auto& it : inventory) {
    int32_t ints[12];
    it.to_ints(ints);
    uint32_t sum = 0;
    for (int i = 0; i < 11; ++i) sum += static_cast<uint32_t>(ints[i]);
    s = add_mod(s, static_cast<int32_t>(sum));
  }
  for (const auto& list : equip_lists)
    for (int v : list) s = add_mod(s, v);
  return s;
}

std::vector<uint8_t> save_data::play_data_bytes() const {
  std::vector<uint8_t> out;
  out.reserve(save::PLAY_DATA_BLOCK_BYTES + save_key.size() + 16);
  put_le32(out, launch_count);
  put_le32(out, shop_counter);
  put_le32(out, player_level);
  put_le32(out, player_exp);
  out.insert(out.end(), player_name, player_name + save::NAME_BYTES);
  for (int v : play_counters) put_le32(out, v);
  for (const auto& p : support_stock) {
    put_le32(out, p.state);
    put_le32(out, p.level);
  }
  for (const auto& p : weapon_stock) {
    put_le32(out, p.state);
    put_le32(out, p.level);
  }
  for (const auto& row : reached_grid)
    for (const auto& stage : row)
      for (int v : stage) put_le32(out, v);
  for (const auto& row : clear_grid)
    for (const auto& stage : row)
      for (int v : stage) put_le32(out, v);
  for (int v : hint_flags) put_le32(out, v);
  for (const auto& p : spare_pairs) {
    put_le32(out, p.first);
    put_le32(out, p.second);
  }
  for (const auto& it : inventory) {
    int32_t ints[12];
    it.to_ints(ints);
    for (int32_t v : ints) put_le32(out, v);
  }
  for (const auto& list : equip_lists)
    for (int v : list) put_le32(out, v);
  out.insert(out.end(), save_key.begin(), save_key.end());
  out.push_back('\n');
  put_decimal(out, play_data_checksum());
  return out;
}

namespace {

bool is_blank(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool save_data::load_play_data_bytes(const std::vector<uint8_t>& bytes) {
  if (bytes.size() <= static_cast<size_t>(save::PLAY_DATA_BLOCK_BYTES)) return false;
  // Trailer: the key as one word, white space, then the checksum and nothing after it.
  const uint8_t* p = bytes.data() + save::PLAY_DATA_BLOCK_BYTES;
  const uint8_t* end = bytes.data() + bytes.size();
  while (p < end && is_blank(*p)) ++p;
  const uint8_t* key_begin = p;
  while (p < end && !is_blank(*p)) ++p;
  const uint8_t* key_end = p;
  if (key_end == key_begin || key_end - key_begin > save::MAX_SAVE_KEY) return false;
  while (p < end && is_blank(*p)) ++p;
  int32_t stored = 0;
  if (!parse_decimal(p, end, stored)) return false;

  // Parsed into a copy of the whole record, so that a damaged file changes nothing and every
  // member the play data does not hold keeps its value, whichever file was read before it.
  save_data d = *this;
  d.inventory.resize(equip::INVENTORY_SIZE);
  d.equip_lists.assign(equip::LIST_COUNT, equip_list(equip::LIST_SIZE, 0));
  const uint8_t* q = bytes.data();
  auto next = [&q]() {
    const int32_t v = get_le32(q);
    q += 4;
    return v;
  };
  d.launch_count = next();
  d.shop_counter = next();
  d.player_level = next();
  d.player_exp = next();
  std::memcpy(d.player_name, q, save::NAME_BYTES);
  q += save::NAME_BYTES;
  if (std::memchr(d.player_name, 0, save::NAME_BYTES) == nullptr) return false;
  for (int& v : d.play_counters) v = next();
  for (auto& s : d.support_stock) {
    s.state = next();
    s.level = next();
  }
  for (auto& s : d.weapon_stock) {
    s.state = next();
    s.level = next();
  }
  for (auto& row : d.reached_grid)
    for (auto& stage : row)
      for (int& v : stage) v = next();
  for (auto& row : d.clear_grid)
    for (auto& stage : row)
      for (int& v : stage) v = next();
  for (int& v : d.hint_flags) v = next();
  for (auto& s : d.spare_pairs) {
    s.first = next();
    s.second = next();
  }
  for (auto& it : d.inventory) {
    int32_t ints[12];
    for (int32_t& v : ints) v = next();
    it.from_ints(ints);
    if (!it.readable()) return false;
  }
  for (auto& list : d.equip_lists)
    for (int& v : list) {
      v = next();
      if (v < -1 || v >= equip::INVENTORY_SIZE) return false;
    }
  d.save_key.assign(reinterpret_cast<const char*>(key_begin), key_end - key_begin);
  if (d.play_data_checksum() != stored) return false;
  *this = std::move(d);
  return true;
}

bool save_data::write_play_data() const { return write_save_file(save::PLAY_DATA_PATH, play_data_bytes()); }

bool save_data::read_play_data(const std::string& player_key) {
  std::vector<uint8_t> bytes;
  const pf::plain_read got = read_save_file(save::PLAY_DATA_PATH, bytes);
  if (got == pf::plain_read::ok && load_play_data_bytes(bytes)) return true;
  const bool damaged = got == pf::plain_read::ok;
  show_save_error(damaged ? 0 : 1, "PlayData");
  set_new_player(player_key);
  // The reset replaced the equipment and the achievements too, so their files go with the
  // play data. A file that is there but unreadable may still hold the player's data: the run
  // goes on with a new player's, and the saves of all three fail until the player can read
  // the file again.
  std::string why;
  if (got == pf::plain_read::unreadable) {
    hold_unreadable(save::PLAY_DATA_PATH);
    why = "it belongs with play_data.dat, which cannot be read";
  } else {
    // What each file takes is known before anything is kept, so that the copies made now share
    // one suffix: a player putting them back tells them from older copies by their names.
    const keep_step equip = equip_keep_step(damaged);
    const keep_step result = result_keep_step(damaged);
    std::vector<std::string> together;
    if (damaged) together.push_back(save::PLAY_DATA_PATH);
    if (makes_copy(equip)) together.push_back(EQUIP_PATH);
    if (makes_copy(result)) together.push_back(RESULT_PATH);
    const shared_suffix suffix = first_shared_suffix(together);
    // Where no suffix is free for them all, only the file without a copy name tries, and its
    // line says why; the others stay as they are, beside a new player who is not saved.
    const auto tries = [&suffix](const char* path, keep_step step) {
      return suffix.n != 0 || !makes_copy(step) || suffix.blamed == path;
    };
    std::string copy;
    const char* in_the_way = nullptr;
    if (damaged && tries(save::PLAY_DATA_PATH, keep_step::keep_damaged) &&
        !keep_damaged(save::PLAY_DATA_PATH, &copy, &suffix)) {
      why = "it belongs with play_data.dat, which is damaged and of which no copy could be kept";
    } else {
      // Told as their own readers tell them, once the reset comes to them; held with play data
      // that could not be kept, they are left for a later start's readers to tell of.
      tell_in_the_way(EQUIP_PATH, "Equip", equip);
      tell_in_the_way(RESULT_PATH, "Result", result);
      if (tries(EQUIP_PATH, equip) && !equip_new_player(equip, copy, suffix))
        in_the_way = "equip.dat";
      else if (tries(RESULT_PATH, result) && !result_new_player(result, copy, suffix))
        in_the_way = "result.dat";
    }
    if (in_the_way) {
      // A new player is saved with their own equipment and achievements or not at all: beside
      // another player's, a later start would take those for theirs. Unsaved, the next start
      // is a first start again.
      const std::string unsaved =
          std::string("a new player is saved only with their own ") + in_the_way + ", and the one there could not be kept";
      if (damaged) {
        hold_with_play_data(save::PLAY_DATA_PATH, unsaved);
      } else {
        pf::note_file_problem(save::PLAY_DATA_PATH, "not there, and the new player who starts in its place is not "
                                                    "saved in this run: " + unsaved);
        pf::keep_unwritten(save::PLAY_DATA_PATH, unsaved);
      }
      why = "it belongs with a new player, who is not saved in this run";
    }
  }
  if (!why.empty()) {
    hold_equip(why);
    hold_with_play_data(RESULT_PATH, why);
    return false;
  }
  write_equip();
  write_result();
  write_play_data();
  return false;
}

void save_data::reset_shop_stock() {
  for (auto& s : support_stock) s = {STOCK_ABSENT, -1};
  for (auto& s : weapon_stock) s = {STOCK_ABSENT, -1};
  for (int i = 0; i <= 5; ++i) support_stock[i] = {STOCK_ON_SALE, 0};
  for (int i = 6; i <= 7; ++i) support_stock[i] = {STOCK_HIDDEN, 0};
}

void save_data::reset_play_data(const std::string& player_key) {
  set_new_player(player_key);
  write_equip();
  // The achievements were reset with the rest: on disk at once, so that a run ended before
  // its next play never leaves the old ones beside the new player.
  write_result();
}

void save_data::set_new_player(const std::string& player_key) {
  launch_count = 0;
  shop_counter = 0;
  player_level = 1;
  player_exp = 0;

  const pf::DateTime now = pf::date_time();
  char name[32];
  std::snprintf(name, sizeof name, "ID_%02d%02d%02d%02d%02d%02d", ((now.year % 100) + 100) % 100,
                ((now.mon % 100) + 100) % 100, ((now.day % 100) + 100) % 100, ((now.hour % 100) + 100) % 100,
                ((now.min % 100) + 100) % 100, ((now.sec % 100) + 100) % 100);
  std::memset(player_name, 0, sizeof player_name);
  std::memcpy(player_name, name, std::min<size_t>(std::strlen(name), save::NAME_BYTES - 1));

  play_counters.fill(0);
  reset_result();
  default_config();
  reset_shop_stock();

  reached_grid = stage_grid{};
  clear_grid = stage_grid{};
  for (int row = 0; row <= 9; ++row) reached_grid[row][1][0] = 1;
  for (int stage = 0; stage <= STAGE_COUNT; ++stage) reached_grid[8][stage][0] = 1;

  // The key is written as one word: keep it one.
  save_key = player_key;
  if (save_key.empty() || save_key.size() > static_cast<size_t>(save::MAX_SAVE_KEY) ||
      std::any_of(save_key.begin(), save_key.end(), [](char c) { return is_blank(static_cast<uint8_t>(c)); }))
    save_key = "***";

  hint_flags.fill(0);
  for (auto& p : spare_pairs) p.second = 0;
  for (auto& it : inventory) it.reset();

  for (int l = 0; l < 3; ++l) std::fill(equip_lists[l].begin(), equip_lists[l].end(), -1);
  struct start_item {
    int slot, category, weapon;
  };
  static const start_item starting[] = {
      {0, 0, 3},   {1, 0, 3},   {2, 0, 4},   {3, 0, 5},   {4, 0, 6},   {5, 0, 7},
      {6, 1, 8},   {7, 1, 8},   {8, 1, 9},   {9, 1, 10},  {10, 1, 11}, {11, 1, 12},
      {12, 2, 23}, {13, 2, 23}, {15, 2, 23}, {16, 2, 23}, {14, 2, 24}, {17, 2, 24},
      {18, 3, 9},  {19, 3, 9},  {20, 3, 9},  {21, 3, 9},  {22, 3, 9},  {23, 3, 9},
  };
  for (const auto& s : starting) {
    equip_item& it = inventory[s.slot];
    it.category = s.category;
    it.weapon_id = s.weapon;
    it.item_state = equip::ITEM_OWNED;
    it.lock_bits = equip::LOCK_STARTER;
  }
  equip_lists[0][0] = 0;
  equip_lists[1][0] = 6;
  equip_lists[2][0] = 12;
  equip_lists[3][0] = 18;
  support_levels.fill(0);
  weapon_slots = {0, 6, 12, 18};
}

std::string save_file_player(const std::string& game_path, const std::vector<uint8_t>& bytes) {
  if (pf::lower_ascii(pf::file_name_of(game_path)) != "play_data.dat") return {};
  save_data d;
  if (!d.load_play_data_bytes(bytes)) return {};
  return std::string(d.player_name) + "\n" + d.save_key;
}
