// A play with its pools, a game loop context (weapon table, characters, starting
// inventory) and the generated pictures, driven frame by frame without the input object.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/random.h"
#include "core/tables.h"
#include "objects/player.h"
#include "objects/weapon.h"
#include "platform/system.h"
#include "play_state/game_main.h"
#include "../support/pooled_play.h"

// Installed as the pf exit hook, so an exit request unwinds the running test instead of ending the
// process; the status argument is dropped.
struct program_exit : std::runtime_error {
  explicit program_exit(int) : std::runtime_error("exit") {}
};

// The suite set-up writes the sheet BMPs and starts pf once. Each test's SetUp rebuilds the
// behaviours, tables, inventory and pools and seeds rnd with 0, so draws repeat from test to test.
class player_play : public ::testing::Test {
 public:
  // The pictures the ships load: the fighter sheets, plain opaque 24-bit BMPs.
  static std::string& data_dir() {
    // A function-local static keeps the directory between SetUpTestSuite and TearDownTestSuite
    // without needing an out-of-class definition.
    static std::string dir;
    return dir;
  }
  // Writes a bottom-up, uncompressed 24-bit BMP with a 54-byte header and every pixel byte set to
  // 0x40.
  static void write_bmp(const std::filesystem::path& path, int w, int h) {
    // Rows are padded to a multiple of 4 bytes. For w 5: (15 + 3) / 4 * 4 = 16. For w 960: 2880,
    // so size = 54 + 2880 × 384 = 1105974.
    const int row = (w * 3 + 3) / 4 * 4;
    const uint32_t size = 54u + static_cast<uint32_t>(row * h);
    std::vector<uint8_t> b(size, 0x40);
    auto put32 = [&](size_t o, uint32_t v) {
      // Stores v little-endian, as the BMP header requires.
      for (int i = 0; i < 4; ++i) b[o + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    // The header is zeroed after the fill, so the fields not set below (compression, resolution,
    // palette counts) are 0 rather than 0x40.
    std::fill(b.begin(), b.begin() + 54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    // Offset 26 holds the plane count (1) and offset 28 the bits per pixel (24); offsets 14, 18
    // and 22 hold the info-header size and the dimensions.
    b[26] = 1;
    b[28] = 24;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
  }
  static void SetUpTestSuite() {
    // mkdtemp replaces the XXXXXX in place, which std::string::data() allows because the buffer is
    // writable.
    std::string tmpl = (std::filesystem::temp_directory_path() / "player_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    data_dir() = tmpl;
    // Five sheets, friend_01.bmp to friend_05.bmp, each 960 × 384, under data_02.
    for (int i = 1; i <= 5; ++i) {
      write_bmp(std::filesystem::path(tmpl) / "data_02" / ("friend_0" + std::to_string(i) + ".bmp"),
                960, 384);
    }
    // The program directory is pointed at the temporary tree that holds these sheets.
    pf::set_program_dir(tmpl);
    pf::set_exit_hook([](int s) { throw program_exit(s); });
    ASSERT_TRUE(pf::init(pf::ScreenSetup{}));
  }
  static void TearDownTestSuite() {
    pf::shutdown();
    pf::set_exit_hook(nullptr);
    std::error_code ec;
    // The error_code overload means a failed removal does not throw; the empty check skips removal
    // when mkdtemp failed.
    if (!data_dir().empty()) std::filesystem::remove_all(data_dir(), ec);
  }

  // The order matters: behaviours are registered first, the tables and inventory are filled,
  // play.context is set, and only then are the pools built.
  void SetUp() override {
    clear_behaviours();
    register_player_behaviours();
    tables::load_character_table(loop.character_table);
    loop.weapon_table.assign(tables::WEAPON_ROWS, weapon_record());
    // Rows 0 to 20 all get interval 1, at most 99 shots, damage 10, score 100 and sprite row r %
    // 13; higher rows keep a default weapon_record.
    for (int r = 0; r <= 20; ++r) set_weapon(r, 1, 99, 10, 100, r % 13);
    loop.character = 1;
    loop.game_mode = 3;
    starting_inventory();
    play.context = &loop;
    build_pooled_play(play, LIVE);
    play.extend_threshold = 1 << 30;
    // All three sheet pointers are cleared; after spawning, SetUpFromTheCharacterRow still finds
    // p->sheet set.
    play.player_sheets[0] = play.player_sheets[1] = play.player_sheets[2] = nullptr;
    rnd::srand(0);
  }
  // Only the behaviours are cleared here; loop and play are members, and SetUp rebuilds them when
  // it is called again on the same object.
  void TearDown() override { clear_behaviours(); }

  // pattern is always set equal to row, so a row set here fires its own pattern unless a test
  // overwrites it afterwards.
  void set_weapon(int row, int interval, int max_shots, int damage, int score, int sprite_row) {
    weapon_record& w = loop.weapon_table[static_cast<size_t>(row)];
    w.pattern = row;
    w.interval = interval;
    w.max_shots = max_shots;
    w.damage = damage;
    w.score_value = score;
    w.sprite_row = sprite_row;
  }

  // The inventory a new player has (indexes 0..23).
  void starting_inventory() {
    auto put = [&](int i, int category, int id) {
      equip_item& it = loop.play_setup.inventory[static_cast<size_t>(i)];
      it.category = category;
      it.weapon_id = id;
      it.item_state = equip::ITEM_OWNED;
    };
    put(0, 0, 3);
    put(1, 0, 3);
    for (int i = 0; i < 4; ++i) put(2 + i, 0, 4 + i);
    put(6, 1, 8);
    put(7, 1, 8);
    for (int i = 0; i < 4; ++i) put(8 + i, 1, 9 + i);
    for (int i : {12, 13, 15, 16}) put(i, 2, 23);
    for (int i : {14, 17}) put(i, 2, 24);
    for (int i = 18; i < 24; ++i) put(i, 3, 9);
    loop.play_setup.weapon_slots = {0, 6, 12, 18};
  }

  // Input of the next frames: the play input object's decoded members.
  void hold(int x, int y, bool attack = false, bool voburn = false) {
    object_input& in = play.input_pool[0];
    in.ints[1] = x;
    in.ints[2] = y;
    in.ints[3] = attack ? 1 : 0;
    in.ints[4] = voburn ? 1 : 0;
    in.ints[5] = 0;
  }

  // One frame of the pools these objects live in, in the play's order.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      update_pool(play.friend_pool.data(), play.friend_pool.count);
      update_pool(play.enemy_pool.data(), play.enemy_pool.count);
      update_pool(play.efx_pool.data(), play.efx_pool.count);
      update_pool(play.bullet_friend_pool.data(), play.bullet_friend_pool.count);
    }
  }

  // The single step runs the player's set-up frame with neutral input before the pointer is
  // returned.
  object_main* spawn_player(int spc = FR_FIGHTER_01) {
    object_main* p = create_player(play, spc);
    hold(0, 0);
    step();
    return p;
  }

  // A state of -1 counts every non-EMPTY object with that SPC.
  int count(object_pool<object_main>& pool, int spc, int state = -1) {
    int n = 0;
    for (object_main& o : pool) {
      if (o.STATE != EMPTY && o.SPC == spc && (state < 0 || o.STATE == state)) ++n;
    }
    return n;
  }
  // Pointers are returned in pool slot order.
  std::vector<object_main*> all(object_pool<object_main>& pool, int spc) {
    std::vector<object_main*> v;
    for (object_main& o : pool) {
      if (o.STATE != EMPTY && o.SPC == spc) v.push_back(&o);
    }
    return v;
  }

  game_loop loop;
  game_main play;
};
