// The game data screens in a real window. The program, started on a seasoned player's save
// folder, goes from the title into the game data hub and through every screen it opens,
// back to the title, into a play and through the pause menu into the manual and back to the
// play. The two screens no menu leads to (the game-data window host and the manual pages)
// are run in this process in a window of their own. Every stop is saved as a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/menu_fixture.h"
#include "../support/program_run.h"
#include "core/frame.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "core/save_data.h"
#include "menus/game_data.h"
#include "menus/menu_window.h"
#include "platform/graphics.h"
#include "platform/system.h"

namespace {

using program_run::program_folder;
using program_run::screen_image;

constexpr int K_Z = 0x2C, K_X = 0x2D, K_C = 0x2E, K_RETURN = 0x1C;
constexpr int K_UP = 0xC8, K_DOWN = 0xD0, K_LEFT = 0xCB, K_RIGHT = 0xCD;

// A key held from a frame for a number of frames.
struct key_hold {
  int frame;
  int key;
  int frames = 3;
};

std::string script_text(const std::vector<key_hold>& holds) {
  std::ostringstream out;
  for (const key_hold& h : holds)
    out << h.frame << " down " << h.key << "\n" << h.frame + h.frames << " up " << h.key << "\n";
  return out.str();
}

// A player with a record: achievements, medals, play totals and unread manual topics.
void seasoned_save(save_data& s) {
  s.reset_play_data("----------------");
  s.reset_result();
  // The goals come from the program's table at start-up: an earned entry's progress is
  // taken as far past any goal, so that its gauge is full.
  for (int i : {0, 1, 2, 6, 7, 11, 15, 19, 23, 27}) {
    s.results[static_cast<size_t>(i)].state = 2;
    s.results[static_cast<size_t>(i)].progress = 1 << 30;
  }
  s.results[16].progress = 56789;  // materials towards their second goal
  s.results[26].progress = 42;     // plays towards 64
  for (int st = 1; st <= 6; ++st)
    for (int c = 0; c < 4; ++c) {
      s.clear_grid[2][static_cast<size_t>(st)][static_cast<size_t>(c)] = (st * 4 + c) % 16;
      if (st <= 2) s.clear_grid[3][static_cast<size_t>(st)][static_cast<size_t>(c)] = c == 0 ? 15 : 1;
    }
  s.play_counters[0] = 1234;
  s.play_counters[1] = 56789;
  s.play_counters[2] = 42;
  s.play_counters[3] = 2;
  s.play_counters[4] = 7384;
  s.launch_count = 16;
  s.player_level = 5;
  s.player_exp = 31000;
  std::snprintf(s.player_name, sizeof s.player_name, "ACE_PILOT");
  for (int t : {0, 2, 5, 9, 19}) s.hint_flags[static_cast<size_t>(t)] = 1;
  s.hint_flags[1] = 2;
}

struct stop {
  const char* name;
  int frame;
};

}  // namespace

TEST(X11GameData, EveryScreenFromTheTitleAndTheManualFromThePause) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  {
    const std::string old_dir = pf::program_dir();
    pf::set_program_dir(folder.dir);
    save_data s;
    seasoned_save(s);
    ASSERT_TRUE(s.write_play_data());
    ASSERT_TRUE(s.write_result());
    s.write_config();
    key_config keys;
    reset_key_config(keys);
    write_key_config(keys);
    pf::set_program_dir(old_dir);
  }
  // The title shows from about frame 140 with the cursor on START.
  const std::vector<key_hold> keys = {
      {150, K_UP}, {160, K_UP}, {170, K_Z},                          // GAME DATA
      {210, K_Z},                                                    // MANUAL
      {240, K_DOWN}, {248, K_DOWN}, {256, K_DOWN}, {264, K_DOWN}, {272, K_DOWN},
      {280, K_DOWN}, {290, K_Z},                                     // topic 6
      {310, K_X},                                                    // back to the hub
      {330, K_DOWN}, {340, K_Z},                                     // STORY
      {370, K_Z},                                                    // next page
      {390, K_C},                                                    // close
      {410, K_DOWN}, {420, K_Z},                                     // RESULT
      {450, K_DOWN, 30},                                             // push the list down
      {500, K_X},
      {520, K_DOWN}, {530, K_Z},                                     // MEDAL
      {560, K_RIGHT}, {580, K_RIGHT},
      {600, K_X},
      {620, K_DOWN},                                                 // SCORE NAME
      {640, K_X},                                                    // to the title
      {690, K_Z},                                                    // START
      {770, K_DOWN}, {778, K_Z},                                     // Very Hard
      {870, K_Z},                                                    // prepare: Start
      {950, K_Z},                                                    // stage 1
      {1200, K_RETURN},                                              // pause
      {1230, K_DOWN}, {1240, K_Z},                                   // Manual
      {1275, K_DOWN}, {1285, K_Z},                                   // topic 1
      {1300, K_X},                                                   // back to the pause
      {1320, K_UP}, {1330, K_Z},                                     // Back to Game
  };
  const std::vector<stop> stops = {
      {"title", 148},          {"hub", 200},          {"manual_topics", 300},
      {"hub_on_story", 335},   {"story_page_1", 365}, {"story_page_2", 385},
      {"result_top", 445},     {"result_scrolled", 490}, {"medal_very_hard", 555},
      {"medal_genocide", 575}, {"medal_mhn", 595},    {"hub_score_name", 630},
      {"title_again", 680},    {"play", 1180},        {"pause", 1220},
      {"pause_manual", 1265},  {"pause_manual_read", 1295}, {"pause_again", 1318},
      {"play_resumed", 1370},
  };
  std::vector<int> shots;
  for (const stop& s : stops) shots.push_back(s.frame);
  std::string frames;
  for (int f : shots) frames += (frames.empty() ? "" : ",") + std::to_string(f);
  folder.replace_file("keys.txt", script_text(keys));
  ASSERT_EQ(program_run::run_program(
                folder,
                {"TALIVERNE_TEST_FRAMES=1450", "TALIVERNE_SHOT_DIR=shots",
                 "TALIVERNE_SHOT_FRAMES=" + frames,
                 "TALIVERNE_INPUT_SCRIPT=" + folder.path("keys.txt").string()},
                240),
            0);
  for (size_t i = 0; i < stops.size(); ++i) {
    const auto shot = folder.shot(stops[i].frame);
    const screen_image img = program_run::load_screen(shot);
    ASSERT_FALSE(img.empty()) << stops[i].name << " was not saved";
    program_run::keep_artefact(shot, "gamedata_" + std::to_string(10 + i) + "_" + stops[i].name + ".bmp");
    EXPECT_GT(program_run::distinct_colours(img), 32) << stops[i].name << " looks blank";
  }
  // The play goes on after the manual: the frame after the pause differs from the pause.
  const screen_image paused = program_run::load_screen(folder.shot(1318));
  const screen_image resumed = program_run::load_screen(folder.shot(1370));
  EXPECT_GT(program_run::changed_share(paused, resumed), 0.3);
}

// ---- the two screens no menu leads to, in this process's own window ----

class X11Screens : public menu_fixture {
 protected:
  X11Screens() { pictures_shown = true; }
  void SetUp() override {
    menu_fixture::SetUp();
    game_loop& g = loop();
    g.result_label_count = load_result_labels(g.language, g.font_size, g.window_sheet, g.result_labels);
    seasoned_save(g.save_data);
    g.save_data.support_stock[7].state = 2;  // all three boards of the medal window
    std::filesystem::create_directories(std::filesystem::path(dir_) / "shots");
  }
  // The frame just drawn by `draw`, kept as an artefact.
  void keep(const std::function<void()>& draw, const std::string& name) {
    pf::clear_draw_screen();
    draw();
    const std::string rel = "shots\\" + name + ".bmp";
    ASSERT_TRUE(pf::save_draw_screen_bmp(rel));
    pf::clear_draw_screen();
    const auto path = std::filesystem::path(dir_) / "shots" / (name + ".bmp");
    const screen_image img = program_run::load_screen(path);
    EXPECT_GT(program_run::distinct_colours(img), 32) << name << " looks blank";
    program_run::keep_artefact(path, "gamedata_" + name + ".bmp");
  }
};

TEST_F(X11Screens, GameDataAndMedalWindowsAndTheManualPages) {
  install_window_behaviour();
  install_game_data_windows();
  menu_window host;
  host.context = &loop();
  host.host_kind = WINDOW_GAME_DATA;
  ASSERT_EQ(host.add_window(0), 0);
  struct press_at {
    int frame, key;
  };
  const press_at presses[] = {{30, K_DOWN}, {40, K_Z}, {120, K_X}, {150, K_DOWN}, {160, K_Z}};
  const std::map<int, std::string> shots = {
      {28, "window_game_data"}, {90, "window_medal"}, {200, "window_reset_confirm"}};
  for (int f = 0; f <= 210; ++f) {
    pf::clear_injected();
    for (const press_at& p : presses)
      if (f >= p.frame && f < p.frame + 3) pf::inject_key(p.key, true);
    host.draw();
    host.update();
    frame_flip();
    auto it = shots.find(f);
    if (it != shots.end()) keep([&] { host.draw(); }, it->second);
  }
  EXPECT_EQ(host.windows[1].window_kind, WINDOW_CONFIRM);

  menu_manual pages;
  pages.context = &loop();
  pages.init();
  const press_at flips[] = {{40, K_LEFT}};
  const std::map<int, std::string> page_shots = {{30, "manual_page_system"}, {60, "manual_page_keys"}};
  for (int f = 0; f <= 60; ++f) {
    pf::clear_injected();
    for (const press_at& p : flips)
      if (f >= p.frame && f < p.frame + 3) pf::inject_key(p.key, true);
    pages.manual_frame();
    auto it = page_shots.find(f);
    if (it != page_shots.end()) keep([&] { pages.draw(); }, it->second);
  }
  pf::clear_injected();
  EXPECT_EQ(pages.column, 1);
}
