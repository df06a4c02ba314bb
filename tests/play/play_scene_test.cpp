// A whole play on the dummy drivers: set-up, frames, teardown and the recorded run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cell_tables.h"
#include "core/object_classes.h"
#include "core/config_files.h"
#include "core/random.h"
#include "core/rank_list.h"
#include "core/stage_count.h"
#include "enemies/enemy_frame.h"
#include "play/play_scene.h"
#include "play/stage.h"
#include "play_state/play_sheets.h"
#include "play_state/play_sounds.h"
#include "play_state/score.h"
#include "platform/graphics.h"
#include "platform/picture_decode.h"
#include "../support/play_scene_fixture.h"

namespace {

using PlayScene = play_scene_fixture;

// Width and height of a BMP file.
std::pair<int, int> bmp_size(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> h(26, 0);
  f.read(reinterpret_cast<char*>(h.data()), 26);
  auto le = [&](int o) { return int(h[o] | h[o + 1] << 8 | h[o + 2] << 16 | uint32_t(h[o + 3]) << 24); };
  return {le(18), le(22)};
}

// The first stage scene past the last one with a script: the scene the last stage would
// create if it handed over as the others do.
int first_scene_past_the_stages() {
  int spc = SCENE_STAGE_01;
  while (find_scene_script(spc) != nullptr) ++spc;
  return spc;
}

// The number of the only line of `file` (from the top of the source tree) holding `text`: a
// registration's own line, read where it stands today rather than written into the test.
unsigned line_holding(const std::string& file, const std::string& text) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/" + file);
  EXPECT_TRUE(in) << file;
  unsigned at = 0, found = 0, times = 0;
  for (std::string line; std::getline(in, line);) {
    ++at;
    if (line.find(text) == std::string::npos) continue;
    found = at;
    ++times;
  }
  EXPECT_EQ(times, 1u) << "\"" << text << "\" in " << file;
  return found;
}

// `text` matched as it is by a death test's pattern.
std::string literally(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

TEST_F(PlayScene, EveryPlaySheetExistsAtItsLayoutSize) {
  for (const play_sheet_entry& e : play_sheet_order) {
    const std::string p = dir_ + "/" + [&] {
      std::string s = e.layout->path;
      for (char& c : s) if (c == '\\') c = '/';
      return s;
    }();
    const auto [w, h] = bmp_size(p);
    EXPECT_EQ(w, e.layout->width) << e.layout->path;
    EXPECT_EQ(h, e.layout->height) << e.layout->path;
  }
  for (const play_sound_file& f : play_sound_files)
    EXPECT_TRUE(exists(std::string("sound/wav_") + f.name + ".wav")) << f.name;
}

TEST_F(PlayScene, SetUpLoadsSheetsSoundsAndTheFirstObjects) {
  loop().save_data.weapon_slots.fill(-1);
  loop().save_data.support_levels.fill(0);
  game_main& p = new_play();
  p.set_up();
  EXPECT_EQ(loop().area_left, 280);
  EXPECT_EQ(loop().area_center_x, 640);
  for (const play_sheet_entry& e : play_sheet_order) {
    sprite_sheet* s = play_sheet_member(p, e);
    ASSERT_NE(s, nullptr) << e.layout->path;
    EXPECT_EQ(s->cell_count, static_cast<int>(e.layout->cells.size())) << e.layout->path;
  }
  EXPECT_EQ(p.player_sheets[4], nullptr);
  EXPECT_EQ(p.ui_sheets[2], nullptr);
  int loaded = 0;
  for (int i = 0; i < SOUND_TABLE_SIZE; ++i) loaded += p.sound_table[static_cast<size_t>(i)].handle > 0;
  EXPECT_EQ(loaded, 73);
  EXPECT_EQ(p.sound_table[0].handle, 0);
  EXPECT_EQ(p.sound_table[63].handle, 0);
  EXPECT_GT(p.sound_table[70].handle, 0);
  EXPECT_FLOAT_EQ(p.sound_table[76].base_volume, 1.0f);
  EXPECT_FLOAT_EQ(p.sound_table[1].base_volume, 0.7f);

  ASSERT_NE(p.player, nullptr);
  EXPECT_FLOAT_EQ(p.player->Y, 120.0f);
  EXPECT_EQ(p.player->SPC, tables::character_row(loop().character_table, 0).SPC);
  EXPECT_EQ(p.extend_threshold, tables::character_row(loop().character_table, 0).extend_threshold);
  ASSERT_NE(p.shadow_hud, nullptr);
  EXPECT_EQ(p.shadow_hud->SPC, 14);
  const int hud_spcs[] = {4, 6, 15, 14, 17};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.hud_pool[i].SPC, hud_spcs[i]);
  EXPECT_EQ(p.hud_pool[4].MODE, 10);
  EXPECT_EQ(p.scene_pool[0].SPC, 1);
  EXPECT_EQ(p.efx_pool[0].SPC, 53);  // the opening fade
  EXPECT_EQ(rnd::seed(), 0u);
  EXPECT_EQ(loop().play_time_ms, 1000);
  EXPECT_EQ(loop().play_frames, 60);
  EXPECT_EQ(loop().play_setup.sc_rate, 83);  // mode 2 with nothing equipped: 10000 / 120
  ASSERT_GE(p.card_messages.size(), 7u);
  EXPECT_NE(p.card_messages[0].text, "---");
  EXPECT_NE(p.message_table[0][0][0].motion, MSG_MOTION_END);
  p.tear_down();
  for (const play_sheet_entry& e : play_sheet_order) EXPECT_EQ(play_sheet_member(p, e), nullptr);
  for (const sound_entry& s : p.sound_table) EXPECT_EQ(s.handle, 0);
  EXPECT_FALSE(p.friend_pool.built());
}

TEST_F(PlayScene, HundredsOfFramesRunAndARecordedRunIsSaved) {
  game_main& p = new_play();
  play_frames(p, 300);
  EXPECT_EQ(p.frame_counter, 300);
  EXPECT_EQ(loop().play_frames, 360);
  EXPECT_EQ(loop().save_data.play_counters[4], 300);
  p.materials = 1234;
  p.add_score(SCORE_ENEMY, 3000000);
  p.found_weapons[0].item_state = equip::ITEM_OWNED;
  p.found_weapons[0].category = equip::CAT_MAIN;
  p.found_weapons[0].weapon_id = 3;
  p.found_weapons[0].LV = 7;
  finish(p);
  EXPECT_EQ(next_scene, SCENE_GAME_OVER);
  EXPECT_EQ(loop().last_materials, 1234);
  EXPECT_EQ(loop().found_count, 1);
  EXPECT_EQ(loop().found_new, 1);
  EXPECT_EQ(p.found_weapons[0].item_state, 0);
  EXPECT_EQ(loop().save_data.play_counters[0], 1234);
  EXPECT_EQ(loop().save_data.play_counters[1], 1234);
  EXPECT_EQ(loop().save_data.play_counters[2], 1);
  EXPECT_EQ(last_play_result.last_run_tally.v[7], 3000000);
  // The game-over screen shows the game loop's record of the run.
  EXPECT_EQ(loop().current_result.total(), 3000000);
  EXPECT_EQ(loop().current_result.stage_tallies[1][7], 3000000);
  EXPECT_EQ(loop().save_data.player_exp, 3000);
  EXPECT_TRUE(exists("save/rank_list_easy.dat"));
  EXPECT_TRUE(exists("save/play_data.dat"));
  EXPECT_TRUE(exists("save/result.dat"));
  rank_list list;
  ASSERT_TRUE(list.read("rank_list_easy.dat"));
  int ours = 0;
  for (const rank_entry& e : list.entries)
    if (std::string(e.version) == "v1034" && e.start_stage == 1 && e.character == 0 &&
        e.fps == loop().play_fps && e.total() == 3000000)
      ++ours;
  EXPECT_EQ(ours, 1);
  // The weapon found went into the inventory.
  bool placed = false;
  for (const equip_item& it : loop().save_data.inventory)
    placed = placed || (it.item_state == equip::ITEM_OWNED && it.weapon_id == 3 && it.LV == 7);
  EXPECT_TRUE(placed);
}

TEST_F(PlayScene, UnrecordedEndsGoToTheTitle) {
  struct row { int mode, replay, scene_at_end; };
  for (const row& r : std::vector<row>{{0, 0, 1}, {2, 1, 1}, {2, 0, 0}}) {
    loop().game_mode = r.mode;
    loop().replay_playing = r.replay;
    loop().save_data.play_counters[2] = 0;
    game_main& p = new_play();
    play_frames(p, 5);
    next_scene = r.scene_at_end;
    finish(p);
    EXPECT_EQ(next_scene, SCENE_TITLE) << r.mode << "/" << r.replay;
    EXPECT_EQ(loop().save_data.play_counters[2], 0);
    EXPECT_FALSE(exists("save/rank_list_easy.dat"));
  }
}

TEST_F(PlayScene, TwoPlaysDrawTheSameRandomSequence) {
  uint32_t seeds[2];
  for (uint32_t& s : seeds) {
    game_main& p = new_play();
    play_frames(p, 120);
    s = rnd::seed();
    p.tear_down();
  }
  EXPECT_EQ(seeds[0], seeds[1]);
}

TEST_F(PlayScene, PauseKeysAreIgnoredWhileTheGuardRuns) {
  game_main& p = new_play();
  play_frames(p, 2);
  p.draw_skip = 1;
  pf::inject_key(28, true);
  // Menu BACK held with it closes the pause menu the key opens; on a key that is no play
  // key, so that the menu's latch frees while it is held.
  loop().keys.menu_key_table[KEY_ROW_KEY][1] = pf::key::F12;
  pf::inject_key(pf::key::F12, true);
  p.run_frame();
  pf::inject_key(pf::key::F12, false);
  EXPECT_EQ(p.pause_guard, 29);
  p.run_frame();
  EXPECT_EQ(p.pause_guard, 28);
  pf::clear_injected();
  for (int i = 0; i < 28; ++i) p.run_frame();
  EXPECT_EQ(p.pause_guard, 0);
  p.tear_down();
}

// The pause key of a play whose pause menu was never installed stops debug and sanitizer
// builds with the hook's name, instead of a play that silently never pauses.
TEST_F(PlayScene, APauseWithoutThePauseMenuInstalledStopsNamingTheHook) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  game_main& p = new_play();
  play_frames(p, 2);
  p.draw_skip = 1;
  EXPECT_DEATH(
      {
        play_hooks.pause_menu = nullptr;
        pf::inject_key(28, true);
        p.run_frame();
      },
      "the hook play_hooks.pause_menu was never installed");
  EXPECT_NE(play_hooks.pause_menu, nullptr);
  pf::clear_injected();
  p.tear_down();
}

// What the floors above register at start-up (a stage's script, a pool class's hook, an
// enemy kind's behaviour) and is missing, misnumbered or numbered twice would leave a play
// that idles or changes without a word: a scene that never scrolls nor ends, a class that
// stands still, a kind whose enemies never move or move as another's. Debug and sanitizer
// builds stop there and name it.
TEST_F(PlayScene, ARegistrationMissingOutOfRangeOrTwiceStopsNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct registration_case {
    const char* what;
    void (*fault)(game_main&);
    std::string message;
  };
  const registration_case cases[] = {
      {"a hand-over past the last stage",
       [](game_main& p) {
         const int past = first_scene_past_the_stages();
         auto* next = static_cast<object_scene*>(p.create_object(SCENE, past));
         next->STATE = SET;
         p.run_frame();
       },
       "the stage scene " + std::to_string(first_scene_past_the_stages()) + " has no registered script"},
      {"a pool class's hook left unset",
       [](game_main& p) {
         object_hooks<object_hud>::update = nullptr;
         p.run_frame();
       },
       "the hook object_hooks<object_hud>::update was never installed"},
      {"an enemy kind past the table",
       [](game_main&) { register_enemy_kind(ENEMY_KIND_COUNT, [](object_main&, const enemy_env&) {}); },
       "the enemy kind 224 is outside 0 to ENEMY_KIND_COUNT - 1"},
      {"an enemy of a kind nobody registered",
       [](game_main& p) {
         int spc = 1;
         while (find_enemy_kind(spc) != nullptr) ++spc;
         p.create_object(ENEMY, spc);
         p.run_frame();
       },
       "an enemy of the kind [0-9]+ was made, but no function is registered for it"},
  };
  // A number given twice names both registrations by their file and own line: the game's,
  // found in its source by the call written there, and this file's, the line of `again`.
  struct twice_case {
    const char* what;
    const char* number;      // as the message names it
    const char* first_file;  // where the game registers it
    const char* first_call;  // the registration as written there
    void (*again)();
    unsigned again_line;
  };
  const twice_case twice_cases[] = {
      {"one kind number given to two kinds", "the enemy kind 29", "enemies/stage1/stage1_boss.cpp",
       "register_enemy_kind(TK_ST_01_BOSS, update_stage1_boss);",
       [] { register_enemy_kind(TK_ST_01_BOSS, [](object_main&, const enemy_env&) {}); }, __LINE__},
      {"a new kind given the number of a kind the maps place without a behaviour", "the enemy kind 107",
       "enemies/idle_kinds.cpp", "register_enemy_kind(spc, stay_as_placed);",
       [] { register_enemy_kind(107, [](object_main&, const enemy_env&) {}); }, __LINE__},
      {"one scene number given to two stages", "the stage scene 3", "play/stage_03.cpp",
       "register_scene_script(SCENE_STAGE_03, stage_03);",
       [] { register_scene_script(SCENE_STAGE_03, [](object_scene&) {}); }, __LINE__},
  };
  game_main& p = new_play();
  play_frames(p, 2);
  p.draw_skip = 1;
  for (const registration_case& c : cases) EXPECT_DEATH(c.fault(p), c.message) << c.what;
  for (const twice_case& c : twice_cases) {
    const unsigned first_line = line_holding(c.first_file, c.first_call);
    const std::string message = std::string(c.number) + " is registered twice, with another function: at " +
                                c.first_file + ":" + std::to_string(first_line) +
                                " and again at tests/play/play_scene_test.cpp:" + std::to_string(c.again_line);
    EXPECT_DEATH(c.again(), literally(message)) << c.what;
  }
  // The same function again, as a start-up run twice does, changes nothing.
  register_enemy_kind(TK_ST_01_BOSS, find_enemy_kind(TK_ST_01_BOSS));
  register_scene_script(SCENE_STAGE_03, find_scene_script(SCENE_STAGE_03));
  // The parent's play goes on as registered.
  EXPECT_NE(object_hooks<object_hud>::update, nullptr);
  p.run_frame();
  EXPECT_EQ(p.frame_counter, 3);
  p.tear_down();
}

// The stage select and the replay reader take stages 1 to STAGE_COUNT: each must start a stage
// with a script, and the count must reach the last one registered, or an added stage can be
// neither chosen nor replayed.
TEST_F(PlayScene, TheStageCountReachesEveryStageWithAScriptAndNoFurther) {
  for (int row = 1; row <= STAGE_COUNT; ++row) {
    EXPECT_EQ(first_scene_spc(2, row), row);
    EXPECT_NE(find_scene_script(first_scene_spc(2, row)), nullptr) << row;
  }
  EXPECT_EQ(first_scene_past_the_stages(), STAGE_COUNT + 1);
}

TEST_F(PlayScene, AnHourOfFramesMovesIntoTheHourCounter) {
  loop().save_data.play_counters[4] = FRAMES_PER_HOUR - 2;
  game_main& p = new_play();
  play_frames(p, 2);
  EXPECT_EQ(loop().save_data.play_counters[3], 1);
  EXPECT_EQ(loop().save_data.play_counters[4], 0);
  p.tear_down();
}

TEST_F(PlayScene, ScreenshotsOfTheWholeScreenOrTheGameArea) {
  game_main& p = new_play();
  p.set_up();
  namespace fs = std::filesystem;
  auto shots = [&] {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_ + "/save"))
      if (e.path().extension() == ".bmp") out.push_back(e.path());
    return out;
  };
  loop().save_data.config[CONFIG_SCREEN_SHOT] = 2;
  p.save_screenshot();
  auto files = shots();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().size(), 18u);  // YYYYMMDDhhmmss.bmp
  EXPECT_EQ(bmp_size(files[0].string()), std::make_pair(512, 720));
  fs::remove(files[0]);
  loop().save_data.config[CONFIG_SCREEN_SHOT] = 1;
  p.save_screenshot();
  files = shots();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(bmp_size(files[0].string()), std::make_pair(1280, 720));
  fs::remove(files[0]);
  loop().save_data.config[CONFIG_SCREEN_SHOT] = 7;
  p.save_screenshot();
  EXPECT_TRUE(shots().empty());
  p.capture_screen();
  const int first = p.screen_capture;
  EXPECT_GT(first, 0);
  p.capture_screen();
  EXPECT_GT(p.screen_capture, 0);
  p.tear_down();
  EXPECT_EQ(p.screen_capture, 0);
}

// What a screenshot holds, not only its size: the game area's picture starts at the play
// area's left edge and ends 512 pixels on, wherever the play area stands; the whole screen's
// starts at the screen's left edge. Marked columns on either side of both edges show which
// columns were taken.
TEST_F(PlayScene, ScreenshotsHoldTheirAreasColumns) {
  game_main& p = new_play();  // the screenshot needs no more of a play than its game loop
  namespace fs = std::filesystem;
  constexpr uint32_t BEFORE = 0xC02010, FIRST = 0x20C010, LAST = 0x1020C0, AFTER = 0xC0C020;
  // The one screenshot in the save folder, decoded and removed; its pixels as 0xRRGGBB.
  auto take_shot = [&](int mode, pf::detail::decoded_picture& out) {
    loop().save_data.config[CONFIG_SCREEN_SHOT] = mode;
    p.save_screenshot();
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir_ + "/save"))
      if (e.path().extension() == ".bmp") files.push_back(e.path());
    if (files.size() != 1u) return false;
    std::ifstream f(files[0], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    fs::remove(files[0]);
    if (!pf::detail::decode_bmp(bytes.data(), bytes.size(), out)) return false;
    for (uint32_t& px : out.px) px &= 0xFFFFFFu;
    return true;
  };
  struct area_case {
    const char* name;
    int left;  // the play area's left edge
  };
  const area_case cases[] = {{"the play's own area", 280}, {"an area further left", 96}};
  for (const area_case& c : cases) {
    SCOPED_TRACE(c.name);
    loop().area_left = c.left;
    pf::set_draw_screen(pf::SCREEN_BACK);
    pf::set_draw_blend_mode(pf::Blend::none, 255);
    pf::clear_draw_screen();
    const std::pair<int, uint32_t> marks[] = {
        {c.left - 1, BEFORE}, {c.left, FIRST}, {c.left + 511, LAST}, {c.left + 512, AFTER}};
    for (auto [x, colour] : marks) pf::draw_box(x, 0, x + 1, 720, colour, true);
    pf::detail::decoded_picture area;
    ASSERT_TRUE(take_shot(2, area));
    ASSERT_EQ(area.w, 512);
    ASSERT_EQ(area.h, 720);
    for (int y : {0, 360, 719}) {
      const size_t row = static_cast<size_t>(y) * 512u;
      EXPECT_EQ(area.px[row], FIRST) << "the game area's first column, row " << y << ", is not the play area's left edge";
      EXPECT_EQ(area.px[row + 1], 0u) << "row " << y;
      EXPECT_EQ(area.px[row + 511], LAST) << "the game area's last column, row " << y << ", is not 511 pixels right of the play area's left edge";
    }
    pf::detail::decoded_picture whole;
    ASSERT_TRUE(take_shot(1, whole));
    ASSERT_EQ(whole.w, 1280);
    for (auto [x, colour] : marks) EXPECT_EQ(whole.px[static_cast<size_t>(x)], colour) << "column " << x;
    EXPECT_EQ(whole.px[0], 0u);
  }
}

TEST_F(PlayScene, DebugPagesAndOverlayDrawWithManyObjects) {
  loop().debug_mode = 1;
  game_main& p = new_play();
  p.set_up();
  for (int i = 0; i < 300; ++i) p.create_object(ENEMY, 0);
  p.debug.f6 = 1;
  p.debug.f11 = 1;
  p.found_weapons[0].item_state = equip::ITEM_OWNED;
  for (int page = 0; page <= 12; ++page) {
    p.debug.page = page;
    p.draw_debug_pool_list();
    p.draw_debug_overlay();
  }
  p.tear_down();
}

}  // namespace

namespace {
int live_count(const object_pool<object_main>& pool) {
  int n = 0;
  for (int i = 0; i < pool.count; ++i) n += pool[i].STATE != EMPTY ? 1 : 0;
  return n;
}
}  // namespace

// The keys reach the player only through the play's input object, which records them; the
// same log played back with no keys held flies the same way.
TEST_F(PlayScene, HeldKeysAreRecordedAndDriveThePlayerAndTheLogPlaysBack) {
  float x[2] = {};
  int shots[2] = {};
  for (int pass = 0; pass < 2; ++pass) {
    loop().replay_playing = pass;
    loop().input_pos = 0;  // as the replay screens and the title's demo do
    game_main& p = new_play();
    p.set_up();
    if (pass == 0) {
      pf::inject_key(pf::key::Z, true);
      pf::inject_key(pf::key::LEFT, true);
    }
    p.draw_skip = 1;
    for (int i = 0; i < 60; ++i) {
      if (i == 10) pf::inject_key(pf::key::LEFT, false);
      p.run_frame();
    }
    pf::clear_injected();
    ASSERT_NE(p.player, nullptr);
    x[pass] = p.player->X;
    shots[pass] = live_count(p.bullet_friend_pool);
    if (pass == 0) {
      EXPECT_EQ(loop().input_log.at(0), 0);
      EXPECT_EQ(loop().input_log.at(1), 0x10 | IN_LEFT);
      EXPECT_EQ(loop().input_log.at(10), 0x10 | IN_LEFT);
      EXPECT_EQ(loop().input_log.at(11), 0x10);
      EXPECT_EQ(loop().input_log.at(61), 0);
      EXPECT_EQ(p.input_pool[0].ints[1], 0);
      EXPECT_EQ(p.input_pool[0].ints[3], 1);
    }
    p.tear_down();
  }
  EXPECT_LT(x[0], 0.0f);
  EXPECT_GT(x[0], -150.0f);  // ten frames of movement, not stopped at an edge
  EXPECT_GT(shots[0], 0);
  EXPECT_EQ(x[1], x[0]);
  EXPECT_EQ(shots[1], shots[0]);
}
