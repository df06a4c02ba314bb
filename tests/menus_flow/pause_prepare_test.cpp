#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "core/config_files.h"
#include "core/object.h"
#include "core/random.h"
#include "menus/game_mode_select.h"
#include "menus/menu_pause.h"
#include "menus/menu_prepare.h"
#include "flow_fixture.h"
#include "platform/graphics.h"
#include "play_state/game_main.h"
#include "platform/files.h"
#include "../support/unreadable_file.h"

namespace {

using namespace keys2;

// A pause menu whose keys a script sets frame by frame (from its draw, so they act in the
// next frame's update), for driving the blocking run.
class scripted_pause : public menu_pause {
 public:
  std::function<void(int)> script;
  int drawn = 0;
  void draw() override {
    menu_pause::draw();
    pf::clear_injected();
    if (script) script(drawn);
    ++drawn;
  }
};

class Pause : public menu_fixture {
 protected:
  void SetUp() override {
    menu_fixture::SetUp();
    play.context = &loop();
  }
  // Opens the menu and runs nine of its ten fade-in frames.
  void open_pause(menu_pause& m) {
    m.context = &loop();
    m.paused_play = &play;
    m.init();
    for (int i = 0; i < 9; ++i) step(m, {});
    ASSERT_EQ(m.fade_state, 0);
  }
  static void step(menu_pause& m, std::initializer_list<int> keys) {
    hold(keys);
    m.pause_frame();
    pf::clear_injected();
  }
  game_main play;
};

TEST_F(Pause, ItemsAndTheirOutcome) {
  struct pause_case {
    const char* name;
    std::vector<int> keys;  // pressed one per two frames
    int menu_closed;
    int play_close;
  };
  const pause_case cases[] = {
      {"back to game", {OK}, 1, 0},
      {"cancel", {BACK}, 1, 0},
      {"up wraps to quit", {UP, OK}, 1, 1},
      {"down three to quit", {DOWN, DOWN, DOWN, OK}, 1, 1},
      {"config stays", {DOWN, DOWN, OK}, 0, 0},
      {"config then back to game", {DOWN, DOWN, OK, UP, UP, OK}, 1, 0},
  };
  // Config runs the configuration screens in their own loop: there the keys are released
  // and Back is pressed every other frame, which leaves them (the pause's own frames set
  // their keys again).
  pf::set_poll_hook([] {
    static int n = 0;
    pf::clear_injected();
    pf::inject_key(BACK, (++n % 2) == 0);
  });
  for (const pause_case& c : cases) {
    SCOPED_TRACE(c.name);
    play.close_flag = 5;
    menu_pause m;
    open_pause(m);
    step(m, {});
    EXPECT_EQ(m.fade_state, 1);
    for (int k : c.keys) {
      step(m, {k});
      if (m.close_flag) break;
      step(m, {});
    }
    EXPECT_EQ(m.close_flag, c.menu_closed);
    if (c.name == std::string("cancel")) {
      EXPECT_EQ(play.close_flag, 5);  // cancel leaves the play's flag alone
    } else {
      EXPECT_EQ(play.close_flag, c.play_close);
    }
  }
  pf::set_poll_hook({});
}

TEST_F(Pause, RunSetsTheSceneAndKeepsSerialAndRandomSequence) {
  struct run_case {
    const char* name;
    std::vector<int> keys;
    int scene;
    int play_close;
  };
  const run_case cases[] = {
      {"quit", {UP, 0, OK}, SCENE_TITLE, 1},
      {"resume", {OK}, SCENE_GAME_MAIN, 0},
      // Manual and Config run screens of their own; their visits are checked with those
      // screens (tests/gamedata, tests/config).
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.name);
    rnd::srand(12345);
    rnd::rand();
    object_serial = 4321;
    const uint32_t seed = rnd::seed();
    play.close_flag = 0;
    next_scene = SCENE_GAME_MAIN;
    scripted_pause m;
    m.context = &loop();
    m.paused_play = &play;
    m.script = [&](int n) {
      // What a nested screen may do to the play's numbering and random sequence.
      object o;
      (void)o;
      rnd::rand();
      const int first = 11;  // after the fade-in and one frame to free the latch
      const int i = n - first;
      if (i >= 0 && i < static_cast<int>(c.keys.size()) && c.keys[static_cast<size_t>(i)] != 0)
        pf::inject_key(c.keys[static_cast<size_t>(i)], true);
      if (n > 200) pf::inject_key(BACK, true);  // never hang
    };
    m.run();
    EXPECT_LT(m.drawn, 200);
    EXPECT_EQ(next_scene, c.scene);
    EXPECT_EQ(play.close_flag, c.play_close);
    EXPECT_EQ(rnd::seed(), seed);
    EXPECT_EQ(object_serial, 4321);
  }
}

TEST_F(Pause, RunPauseMenuResumesOnBack) {
  // Back held throughout: the latch frees only when no low key is held, so only a key
  // that is nothing but menu back can act. Map back to Escape alone.
  loop().keys.menu_key_table[KEY_ROW_KEY][1] = pf::key::ESCAPE;
  rnd::srand(99);
  object_serial = 77;
  play.close_flag = 0;
  next_scene = SCENE_GAME_MAIN;
  hold({pf::key::ESCAPE});
  run_pause_menu(play);
  pf::clear_injected();
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(play.close_flag, 0);
  EXPECT_EQ(rnd::seed(), 99u);
  EXPECT_EQ(object_serial, 77);
}

// ---- pre-game menu ----

class Prepare : public menu_fixture {
 protected:
  Prepare() { pictures_shown = true; }
  void ready(menu_prepare& m) {
    open(m);
    frame(m);
  }
};

TEST_F(Prepare, NewPlayerRateAndRankTarget) {
  loop().save_data.support_levels.fill(0);
  EXPECT_EQ(prepare_score_rate(loop()), 100);
  EXPECT_EQ(next_rank_exp(1), 15000);
  // Levels come from the save file: any int must give a sane figure.
  EXPECT_EQ(next_rank_exp(INT32_MAX), INT32_MAX);
  EXPECT_EQ(next_rank_exp(429494), 2147480000);
  EXPECT_EQ(next_rank_exp(INT32_MIN), INT32_MIN);
  loop().save_data.support_levels[0] = 2;
  const int load = loop().shop_table.empty() ? 0 : loop().shop_table[0].load;
  EXPECT_EQ(prepare_score_rate(loop()), 10000 / (100 + 2 * load));
}

TEST_F(Prepare, ScoreRateNeverDividesByZero) {
  loop().save_data.support_levels.fill(0);
  ASSERT_FALSE(loop().shop_table.empty());
  loop().shop_table[0].load = -1;
  loop().save_data.support_levels[0] = 100;
  EXPECT_EQ(prepare_score_rate(loop()), 0);
}

TEST_F(Prepare, StartBackAndWrap) {
  next_scene = SCENE_PREPARE;
  return_scene = 0;
  {
    menu_prepare m;
    ready(m);
    press(m, UP);
    EXPECT_EQ(m.cursor, menu_prepare::ITEM_SUPPORT);
    press(m, DOWN);
    EXPECT_EQ(m.cursor, menu_prepare::ITEM_START);
    press(m, OK);
    EXPECT_EQ(m.fade_state, 2);
    EXPECT_EQ(next_scene, SCENE_STAGE_SELECT);
    EXPECT_EQ(return_scene, SCENE_PREPARE);
  }
  next_scene = SCENE_PREPARE;
  menu_prepare m;
  ready(m);
  press(m, BACK);
  EXPECT_EQ(next_scene, SCENE_MODE_SELECT);
}

// START: the mode select resets the equipment and the pre-game menu reads equip.dat again. The
// file read whole at start-up and gone, damaged by another program or unreadable by then: the
// menu shows the run's equipment (with the weapon the player equipped in this run), not the
// defaults, and the file is written back from it (a damaged one kept as a copy first).
TEST_F(Prepare, StartKeepsTheRunsEquipmentWhenItsFileIsGoneOrDamaged) {
  namespace fs = std::filesystem;
  enum class became { gone, damaged, unreadable };
  const struct {
    const char* name;
    became state;
  } cases[] = {{"gone", became::gone}, {"damaged", became::damaged}, {"unreadable", became::unreadable}};
  const std::string file = dir_ + "/save/equip.dat";
  const auto bytes_of = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<uint8_t> another_programs = {'N', 'O', 'T', ' ', 'O', 'U', 'R', 'S'};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pf::forget_kept_for_tests();  // a run of its own
    fs::remove(file + ".bad");
    save_data& sd = loop().save_data;
    sd.support_levels = {2, 1, 0, 0, 0, 0};
    sd.weapon_slots = {0, 6, 12, 18};
    ASSERT_TRUE(sd.write_equip());
    sd.read_equip();  // start-up
    sd.weapon_slots[1] = 7;  // the weapon inventory: another weapon equipped, and Back saves it
    ASSERT_TRUE(sd.write_equip());
    const std::vector<uint8_t> runs = bytes_of(file);
    const int rate = prepare_score_rate(loop());
    ASSERT_LT(rate, 100) << "the support items should weigh on the score rate";

    std::unique_ptr<unreadable_file> locked;
    if (c.state == became::gone) fs::remove(file);
    if (c.state == became::damaged) std::ofstream(file, std::ios::binary).write("NOT OURS", 8);
    if (c.state == became::unreadable) locked = std::make_unique<unreadable_file>(file);

    next_scene = SCENE_MODE_SELECT;
    game_mode_select select;
    open(select);
    frame(select);
    press(select, DOWN);  // Very Hard
    frame(select, {OK});
    ASSERT_EQ(next_scene, SCENE_PREPARE);
    menu_prepare prepare;
    ready(prepare);
    EXPECT_EQ(sd.support_levels, (std::array<int, save::SUPPORT_SLOTS>{2, 1, 0, 0, 0, 0}))
        << "the pre-game menu shows the defaults, not the run's support items";
    EXPECT_EQ(sd.weapon_slots, (std::array<int, save::WEAPON_SLOTS>{0, 7, 12, 18}))
        << "the pre-game menu shows the defaults, not the weapons the run equipped";
    EXPECT_EQ(prepare_score_rate(loop()), rate);
    if (locked) locked->restore();
    EXPECT_TRUE(bytes_of(file) == runs) << "equip.dat does not hold the run's equipment";
    if (c.state == became::damaged) {
      EXPECT_TRUE(bytes_of(file + ".bad") == another_programs);
    }
    EXPECT_FALSE(pf::kept_unwritten("save\\equip.dat")) << "read whole before, it was held";
    sd.notices.clear();
    save_io::take_save_notices();
  }
}

// Which icon cell the pre-game menu shows for each equipped item, in each of its three
// places: a MAIN or SUB weapon the cell its weapon record names, a WIGGLER its own cell (16
// for 23, 17 for 24, 18 for any other). Each place is read back from the drawn menu and
// compared with the icon sheet's own cell, drawn there by hand over the menu with the slots
// empty.
TEST_F(Prepare, EachEquippedItemShowsItsOwnIconCell) {
  menu_prepare m;
  ready(m);
  ASSERT_NE(m.loadout_sheets[0], nullptr);
  game_loop& g = loop();
  save_data& sd = g.save_data;
  if (g.weapon_table.size() < 3) g.weapon_table.resize(3);
  g.weapon_table[0].icon = 2;
  g.weapon_table[1].icon = 5;
  g.weapon_table[2].icon = 9;
  const struct {
    int category, weapon_id, icon;
  } cases[] = {
      {equip::CAT_WIGGLER, 23, 16}, {equip::CAT_WIGGLER, 24, 17}, {equip::CAT_WIGGLER, 25, 18},
      {equip::CAT_WIGGLER, 1, 18},  {equip::CAT_MAIN, 1, 5},      {equip::CAT_SUB, 2, 9},
      {equip::CAT_MAIN, 0, 2},
  };
  constexpr int PLACES = 3;
  if (sd.inventory.size() < PLACES) sd.inventory.resize(PLACES);
  const int cy = m.list_y + 48;
  const auto place_x = [](int s) { return 784 + 160 * s; };
  const auto place_pixels = [&](int s) { return pf::read_pixels(place_x(s) - 32, cy - 32, 64, 64); };
  // The menu with its slots empty, then the sheet's cell `icons[s]` drawn at place s.
  const auto cells_alone = [&](const int (&icons)[PLACES]) {
    sd.weapon_slots = {-1, -1, -1, -1};
    pf::clear_draw_screen();
    m.draw();
    pf::set_draw_blend_mode(pf::Blend::alpha, 255);
    pf::set_draw_bright(255, 255, 255);
    std::vector<std::vector<uint32_t>> out;
    for (int s = 0; s < PLACES; ++s) {
      pf::draw_rota_graph(static_cast<float>(place_x(s)), static_cast<float>(cy), 1.0, 0.0,
                          m.loadout_sheets[0]->cell(0, icons[s]), true);
      out.push_back(place_pixels(s));
    }
    return out;
  };
  // The cases three at a time, the first of each three in place 0; the last three wrap round.
  for (size_t first = 0; first < std::size(cases); first += PLACES) {
    int icons[PLACES], next_icons[PLACES];
    for (int s = 0; s < PLACES; ++s) {
      const auto& c = cases[(first + static_cast<size_t>(s)) % std::size(cases)];
      equip_item& it = sd.inventory[static_cast<size_t>(s)];
      it.reset();
      it.category = c.category;
      it.weapon_id = c.weapon_id;
      it.item_state = equip::ITEM_OWNED;
      it.Pow = 100;  // " 100%": its first glyph, the one under the icon, is blank
      icons[s] = c.icon;
      next_icons[s] = c.icon + 1;
    }
    const auto own = cells_alone(icons);
    const auto next = cells_alone(next_icons);
    sd.weapon_slots = {0, 1, 2, -1};
    pf::clear_draw_screen();
    m.draw();
    for (int s = 0; s < PLACES; ++s) {
      const auto& c = cases[(first + static_cast<size_t>(s)) % std::size(cases)];
      SCOPED_TRACE(testing::Message() << "category " << c.category << ", weapon " << c.weapon_id
                                      << " in place " << s);
      ASSERT_NE(own[static_cast<size_t>(s)], next[static_cast<size_t>(s)])
          << "icon cells " << c.icon << " and " << c.icon + 1 << " look alike";
      EXPECT_TRUE(place_pixels(s) == own[static_cast<size_t>(s)])
          << "the place does not show icon cell " << c.icon << " of the sheet";
    }
  }
}

TEST_F(Prepare, LatchFreesAfterAHeldKeyIsReleased) {
  menu_prepare m;
  open(m);
  for (int i = 0; i < 5; ++i) frame(m, {DOWN});  // held from the screen before
  EXPECT_EQ(m.cursor, 0);
  frame(m);
  EXPECT_EQ(m.input_latch, 0);
  press(m, DOWN);
  EXPECT_EQ(m.cursor, 1);
  press(m, DOWN);
  press(m, OK);  // support items: none owned, so it returns at once and the screen stays
  EXPECT_EQ(m.fade_state, 1);
  press(m, DOWN);
  EXPECT_EQ(m.cursor, 0);
}

}  // namespace
