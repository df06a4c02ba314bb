// The menu fixture with the tables these screens read, the menu sounds they played, and
// the save files read back byte for byte.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/menu_fixture.h"
#include "core/config_files.h"
#include "core/sound.h"
#include "platform/input.h"

namespace shop_keys {
constexpr int OK = pf::key::Z;      // menu OK and play action 0
constexpr int BACK = pf::key::X;    // menu back and play action 1
constexpr int CANCEL = pf::key::C;  // menu cancel (lock) and play action 2
constexpr int DEL = pf::key::A;     // menu delete (dismantle) and play action 3
constexpr int DOWN = pf::key::DOWN;
constexpr int UP = pf::key::UP;
constexpr int LEFT = pf::key::LEFT;
constexpr int RIGHT = pf::key::RIGHT;
constexpr int MENU_ONLY_OK = pf::key::RETURN;  // see use_menu_only_ok
}  // namespace shop_keys

// Two main weapons found, free to equip or dismantle, in slots 40 and 41.
inline void give_two_weapons(save_data& s) {
  for (int slot : {40, 41}) {
    equip_item& it = s.inventory[static_cast<size_t>(slot)];
    it.reset();
    it.category = equip::CAT_MAIN;
    it.weapon_id = slot == 40 ? 4 : 5;
    it.item_state = equip::ITEM_OWNED;
    it.LV = 3;
    it.Material = slot == 40 ? 60 : 50;
    it.lock_bits = equip::LOCK_FREE;
  }
  s.index_equip_items();
}

class shop_fixture : public menu_fixture {
 protected:
  void SetUp() override {
    menu_fixture::SetUp();
    game_loop& g = loop();
    tables::load_weapon_table(g.weapon_table, g.language);
    tables::load_friend_table(g.friend_table, g.language);
    g.save_data.play_counters[0] = 0;
    g.save_data.play_counters[1] = 0;
    ASSERT_TRUE(g.save_data.write_play_data());
    ASSERT_TRUE(g.save_data.write_equip());
    clear_sounds();
  }

  // Menu OK on a key that is no play action, so holding it does not hold the latch of the
  // screens whose latch only play actions and directions keep.
  void use_menu_only_ok() { loop().keys.menu_key_table[KEY_ROW_KEY][0] = shop_keys::MENU_ONLY_OK; }

  void clear_sounds() {
    for (sound_entry& e : loop().menu_sounds) e.factor = 0.0f;
  }
  bool played(int id) const { return loop_->menu_sounds[static_cast<size_t>(id)].factor == 1.0f; }

  std::vector<uint8_t> file_bytes(const std::string& rel) const {
    std::ifstream in(std::filesystem::path(dir_) / rel, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<uint8_t> play_data_file() const { return file_bytes("save/play_data.dat"); }
  std::vector<uint8_t> equip_file() const { return file_bytes("save/equip.dat"); }
  static std::vector<uint8_t> equip_bytes(const save_data& s) {
    std::vector<int32_t> ints(s.support_levels.begin(), s.support_levels.end());
    ints.insert(ints.end(), s.weapon_slots.begin(), s.weapon_slots.end());
    return save_io::byte_sum_file(ints);
  }

  // A save file that cannot be replaced: a folder with something in it stands in its place.
  void block_file(const std::string& rel) {
    const std::filesystem::path p = std::filesystem::path(dir_) / rel;
    std::filesystem::remove(p);
    std::filesystem::create_directories(p / "blocker");
  }
  void unblock_file(const std::string& rel) { std::filesystem::remove_all(std::filesystem::path(dir_) / rel); }

  // Runs frames until the screen's loop ends; false when it is still running after `limit`.
  static bool run_out(game_menu& m, int limit = 40) {
    for (int i = 0; i < limit; ++i)
      if (!frame(m)) return true;
    return false;
  }
};
