// A returning player spends materials and changes the loadout in the real program, in a
// real window: title, UPGRADE, the support-item shop, the weapon inventory, back to the
// title, the pre-game menu's Weapon and Support Item rows, and a play that starts with the
// new equipment. Only injected keys drive it; the save folder is read back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/program_run.h"
#include "core/config_files.h"
#include "core/save_data.h"
#include "platform/system.h"

namespace {

using namespace program_run;

constexpr int KEY_X = 0x2D;  // menu back
constexpr int KEY_C = 0x2E;  // menu cancel: lock

struct shop_stop {
  const char* screen;
  int shot;
  key_run keys;
};

// Frames count from the program's first frame; a returning player reaches the title at
// about frame 130. Every screen fades in over 8 frames and out over 10.
const std::vector<shop_stop>& shop_road() {
  static const std::vector<shop_stop> stops = {
      {"title", 150, {160, {KEY_DOWN, KEY_Z}}},           // UPGRADE
      {"hub", 200, {210, {KEY_DOWN, KEY_Z}}},             // Suport Item
      {"support_shop", 235, {240, {KEY_Z, KEY_Z, KEY_DOWN, KEY_Z}}},
      {"support_shop_bought", 275, {285, {KEY_X}}},
      {"hub_again", 305, {310, {KEY_UP, KEY_Z}}},         // Weapon
      {"inventory", 335, {340, {KEY_DOWN, KEY_Z, KEY_RIGHT, KEY_DOWN, KEY_Z, KEY_C}}},
      {"inventory_equipped", 392, {400, {KEY_X}}},
      {"hub_last", 420, {425, {KEY_DOWN, KEY_DOWN, KEY_Z}}},  // Back
      {"title_again", 480, {490, {KEY_Z}}},               // START
      {"mode_select", 530, {540, {KEY_DOWN, KEY_Z}}},
      {"prepare", 590, {600, {KEY_DOWN, KEY_Z}}},         // Weapon
      {"prepare_inventory", 630, {640, {KEY_X}}},
      {"prepare_back", 660, {665, {KEY_DOWN, KEY_Z}}},    // Support Item
      {"support_items", 685, {690, {KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_RIGHT}}},
      {"support_items_set", 725, {735, {KEY_X}}},
      {"prepare_loadout", 765, {775, {KEY_DOWN, KEY_Z}}},  // wraps to Start
      {"stage_select", 820, {830, {KEY_Z}}},
      {"play", 960, {900, {KEY_Z, KEY_Z, KEY_Z, KEY_Z, KEY_Z, KEY_Z, KEY_Z}}},  // firing
  };
  return stops;
}

constexpr int FRAME_CAP = 1000;
constexpr int MATERIALS = 5000;

// Found weapons of the prepared save: two MAIN, one SUB.
struct found_weapon {
  int slot, category, weapon_id, LV, Material, Pow;
};
constexpr found_weapon FOUND[] = {
    {40, equip::CAT_MAIN, 4, 3, 60, 140},
    {41, equip::CAT_MAIN, 5, 2, 50, 120},
    {44, equip::CAT_SUB, 9, 4, 70, 130},
};

void prepare_save(const program_folder& folder) {
  pf::set_program_dir(folder.dir);
  save_data s;
  s.reset_play_data("----------------");
  s.launch_count = 1;  // not a first start
  s.play_counters[0] = MATERIALS;
  s.play_counters[1] = MATERIALS;
  for (const found_weapon& f : FOUND) {
    equip_item& it = s.inventory[static_cast<size_t>(f.slot)];
    it.category = f.category;
    it.weapon_id = f.weapon_id;
    it.item_state = equip::ITEM_OWNED;
    it.LV = f.LV;
    it.Material = f.Material;
    it.Pow = f.Pow;
    it.RecAuto = 5;
    it.RecChip = 3;
    it.RecBurn = 2;
    it.rarity = f.slot % 3;
  }
  s.index_equip_items();
  ASSERT_TRUE(s.write_play_data());
  ASSERT_TRUE(s.write_equip());
}

}  // namespace

TEST(X11Shop, UpgradeShopInventoryAndAPlayWithTheNewLoadout) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  prepare_save(folder);

  std::vector<key_run> runs;
  std::string frames;
  for (const shop_stop& s : shop_road()) {
    if (!s.keys.keys.empty()) runs.push_back(s.keys);
    frames += (frames.empty() ? "" : ",") + std::to_string(s.shot);
  }
  folder.replace_file("shop.txt", key_script(runs));
  const std::vector<std::string> env = {
      "TALIVERNE_TEST_FRAMES=" + std::to_string(FRAME_CAP), "TALIVERNE_SHOT_DIR=shots",
      "TALIVERNE_SHOT_FRAMES=" + frames, "TALIVERNE_INPUT_SCRIPT=" + folder.path("shop.txt").string()};
  ASSERT_EQ(run_program(folder, env, 240), 0) << "the program crashed or hung";

  screen_image previous;
  for (size_t i = 0; i < shop_road().size(); ++i) {
    const shop_stop& s = shop_road()[i];
    const screen_image img = load_screen(folder.shot(s.shot));
    ASSERT_FALSE(img.empty()) << s.screen << ": frame " << s.shot << " was not saved";
    keep_artefact(folder.shot(s.shot), "shop_" + std::to_string(i / 10) + std::to_string(i % 10) + "_" +
                                           s.screen + ".bmp");
    EXPECT_GT(distinct_colours(img), 32) << s.screen << " looks blank";
    if (!previous.empty()) {
      EXPECT_GT(changed_share(previous, img), 0.002) << s.screen << " is the screen before it";
    }
    previous = img;
  }

  pf::set_program_dir(folder.dir);
  save_data s;
  ASSERT_TRUE(s.read_play_data("----------------")) << "play_data.dat was rejected";
  s.read_equip();
  EXPECT_TRUE(s.notices.empty()) << s.notices.front();
  // Two levels of Armor (100 + 150) and one of Bomb Stock (150).
  EXPECT_EQ(s.support_stock[0].level, 2);
  EXPECT_EQ(s.support_stock[1].level, 1);
  EXPECT_EQ(s.play_counters[0], MATERIALS - 400);
  EXPECT_EQ(s.play_counters[1], MATERIALS);
  EXPECT_EQ(s.shop_counter, 1);
  // The inventory equipped the better MAIN and the found SUB weapon and locked the latter.
  EXPECT_EQ(s.weapon_slots[0], 40);
  EXPECT_EQ(s.weapon_slots[1], 44);
  EXPECT_EQ(s.weapon_slots[2], 12);
  EXPECT_EQ(s.inventory[44].lock_bits, equip::LOCK_LOCKED);
  // The support items in use: both Armor levels and the one Bomb Stock level.
  EXPECT_EQ(s.support_levels[0], 2);
  EXPECT_EQ(s.support_levels[1], 1);
}
