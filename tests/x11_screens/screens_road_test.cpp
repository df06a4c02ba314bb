// Every screen a player can open, opened the way a player opens it: the real program in a
// real window, driven only by injected keys. One road walks every row of the title and of
// the screens behind it (the upgrade hub, replays, both rankings, the configuration and its
// key assignment, the game data and each of its screens), waits for the attract demo and
// leaves through EXIT; the other walks every row of the mode select and of the pre-game
// menus into a play, opens every row of the pause menu and comes back each time, then
// leaves the play and the program. Every screen is saved, checked (not blank, not the
// screen before it) and kept as an artefact.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/program_run.h"
#include "../support/score_server.h"
#include "core/rank_list.h"
#include "core/save_data.h"
#include "menus/game_title.h"
#include "platform/system.h"

namespace {

using namespace program_run;

constexpr int KEY_ESCAPE = 0x01;  // pause
constexpr int KEY_X = 0x2D;       // menu back
constexpr int KEY_C = 0x2E;       // closes the story

constexpr int Z = KEY_Z, X = KEY_X, UP = KEY_UP, DOWN = KEY_DOWN, LEFT = KEY_LEFT,
              RIGHT = KEY_RIGHT, ESC = KEY_ESCAPE, C = KEY_C;

// One screen of a road: it is saved `settle` frames after the keys of the stop before it
// ended (time for the fade out of the old screen and the fade in of the new one), and then
// `keys` are pressed on it, one every KEY_GAP frames.
struct stop {
  const char* screen;
  int settle;
  std::vector<int> keys;
  // A menu screen has hundreds of colours; a notice alone on black (text and its edges)
  // only a few dozen.
  int min_colours = 32;
};

constexpr int KEY_GAP = 8;
// A returning player's title is up and taking keys from about frame 130.
constexpr int FIRST_SHOT = 150;
// Frames a screen change takes: the fade out, the next screen's start and its fade in.
constexpr int CHANGE = 30;
// The fewest colours of a notice alone on black.
constexpr int NOTICE_COLOURS = 8;
// Frames a move inside one screen takes to show.
constexpr int MOVE = 8;

// The name entry of a returning player keeps the name and starts on the end mark (column 9,
// row 3): up and right twice to S (column 11, row 2), down (past the last mark, the cursor
// comes back to the end mark) and OK.
const std::vector<int> ADD_S = {UP, RIGHT, RIGHT, Z, DOWN, Z};

// The title's rows, top down: START, UPGRADE, REPLAY, RANKING, WORLD RANKING, CONFIG,
// GAME DATA, EXIT. The cursor is on START whenever the title opens.
const std::vector<stop>& menus_road() {
  static const std::vector<stop> stops = {
      {"title", 0, {DOWN, Z}},                   // UPGRADE
      {"upgrade_hub", CHANGE, {Z}},              // Weapon
      {"weapon_inventory", CHANGE, {X}},
      {"upgrade_hub_back", CHANGE, {DOWN, Z}},   // Support Item
      {"support_shop", CHANGE, {X}},
      {"upgrade_hub_again", CHANGE, {DOWN, Z}},  // Back
      {"title_after_upgrade", CHANGE, {DOWN, DOWN, Z}},  // REPLAY
      {"replay_load", CHANGE, {X}},
      {"title_after_replay", CHANGE, {DOWN, DOWN, DOWN, Z}},  // RANKING
      {"ranking", CHANGE, {Z}},                  // the first entry
      {"ranking_entry", CHANGE, {X}},
      {"ranking_after_entry", CHANGE, {RIGHT}},  // the next list
      {"ranking_next_list", CHANGE, {X}},
      {"title_after_ranking", CHANGE, {DOWN, DOWN, DOWN, DOWN, Z}},  // WORLD RANKING
      // The board is fetched before the first frame: the refused connection shows its
      // notice for 60 frames, keys pressed meanwhile are lost, then the empty rows show.
      {"world_ranking_notice", CHANGE, {}, NOTICE_COLOURS},
      {"world_ranking_empty", 60, {RIGHT}},     // the next board, fetched again
      {"world_ranking_notice_again", 20, {}, NOTICE_COLOURS},
      {"world_ranking_next_board", 60, {X}},
      {"title_after_world_ranking", CHANGE, {UP, UP, UP, Z}},  // CONFIG
      {"config", CHANGE, {Z}},                   // Game
      {"config_game", CHANGE, {X}},
      {"config_back", CHANGE, {DOWN, Z}},        // Input
      {"config_input", CHANGE, {Z}},             // Key Config
      {"key_assignment", CHANGE, {UP, Z}},       // up to the leave row
      {"config_input_back", CHANGE, {X}},
      {"config_again", CHANGE, {DOWN, Z}},       // Sound
      {"config_sound", CHANGE, {X}},
      {"config_last", CHANGE, {DOWN, Z, DOWN, Z}},  // Default Setting, Back
      {"title_after_config", CHANGE, {UP, UP, Z}},  // GAME DATA
      {"game_data", CHANGE, {Z}},                // MANUAL
      {"manual", CHANGE, {X}},
      {"game_data_back", CHANGE, {DOWN, Z}},     // STORY
      {"story", CHANGE, {Z}},                    // next page
      {"story_next_page", MOVE * 2, {C}},
      {"game_data_again", CHANGE, {DOWN, Z}},    // RESULT
      {"achievements", CHANGE, {X}},
      {"game_data_third", CHANGE, {DOWN, Z}},    // MEDAL
      {"medals", CHANGE, {X}},
      {"game_data_fourth", CHANGE, {DOWN, Z}},   // SCORE NAME
      {"score_name", CHANGE, ADD_S},
      {"game_data_last", CHANGE, {DOWN, Z}},     // BACK
      {"title_idle", CHANGE, {}},
      // Eight seconds without a key start the attract demo; OK ends it.
      {"attract_demo", TITLE_DEMO_IDLE + 80, {Z}},
      {"title_last", CHANGE + 20, {UP, Z}},      // EXIT
  };
  return stops;
}

// With the first three achievements of the prepared save, the mode select offers Tutorial,
// Very Hard, Genocide Hard, MHN Hard, Extra Genocide and ScoreAttack.
const std::vector<stop>& start_road() {
  static const std::vector<stop> stops = {
      {"title", 0, {Z}},                          // START
      {"mode_select", CHANGE, {Z}},               // Tutorial
      {"tutorial_select", CHANGE, {X}},
      {"mode_select_back", CHANGE, {DOWN, DOWN, Z}},  // Genocide Hard
      {"character_preview", CHANGE, {Z}},         // the first character
      {"stage_select_genocide", CHANGE, {X}},
      {"character_select", CHANGE, {X}},
      {"mode_select_again", CHANGE, {DOWN, DOWN, DOWN, Z}},  // MHN Hard
      {"character_preview_mhn", CHANGE, {X}},
      {"mode_select_third", CHANGE, {DOWN, DOWN, DOWN, DOWN, Z}},  // Extra Genocide
      {"prepare_extra", CHANGE, {X}},
      {"mode_select_fourth", CHANGE, {UP, Z}},    // ScoreAttack
      {"character_preview_score", CHANGE, {X}},
      {"mode_select_last", CHANGE, {DOWN, Z}},    // Very Hard
      {"prepare", CHANGE, {DOWN, Z}},             // Weapon
      {"prepare_weapon", CHANGE, {X}},
      {"prepare_back", CHANGE, {DOWN, Z}},        // Support Item
      {"prepare_support", CHANGE, {X}},
      {"prepare_again", CHANGE, {DOWN, Z}},       // wraps to Start
      {"stage_select", CHANGE, {Z}},              // stage 1
      {"play", 200, {ESC}},
      {"pause", CHANGE, {DOWN, Z}},               // Manual
      {"pause_manual", CHANGE, {DOWN, Z}},       // a topic
      {"pause_manual_topic", CHANGE, {X}},
      {"pause_back", CHANGE, {DOWN, Z}},          // Config
      {"pause_config", CHANGE, {X}},
      {"pause_again", CHANGE, {UP, UP, Z}},       // Back to Game
      {"play_again", 60, {ESC}},
      {"pause_last", CHANGE, {UP, Z}},            // Back to Title Menu
      {"title_after_play", 120, {UP, Z}},        // EXIT
  };
  return stops;
}

// Where a road's screens are saved and where its keys go.
struct road_plan {
  std::vector<int> shots;
  std::string script;
  int end = 0;  // the frame after the last key
};

road_plan plan(const std::vector<stop>& stops) {
  road_plan p;
  std::vector<key_run> runs;
  int t = FIRST_SHOT;
  for (const stop& s : stops) {
    const int shot = t + s.settle;
    p.shots.push_back(shot);
    if (!s.keys.empty()) runs.push_back({shot + 2, s.keys});
    t = shot + 2 + KEY_GAP * static_cast<int>(s.keys.size());
  }
  p.script = key_script(runs, KEY_GAP);
  p.end = t;
  return p;
}

// A player who has been here before: a name, materials, two support items, the
// achievements that open the later modes, a run in the rank list, and url.dat naming a
// score server that refuses every connection.
void prepare_save(const program_folder& folder, const std::string& server_base) {
  pf::set_program_dir(folder.dir);
  save_data s;
  s.reset_play_data("----------------");
  std::strcpy(s.player_name, "ROAD");
  s.launch_count = 1;
  s.play_counters[0] = 3000;
  s.play_counters[1] = 3000;
  // Two support items bought, so that the pre-game menu's Support Item row has a screen.
  s.support_stock[0].level = 2;
  s.support_stock[1].level = 1;
  ASSERT_TRUE(s.write_play_data());
  s.reset_result();
  for (int id : {0, 6, 7}) s.results[static_cast<size_t>(id)].state = 2;
  ASSERT_TRUE(s.write_result());
  folder.replace_file("save/url.dat", server_base + "\n");
  // The run makes the Very Hard list differ from the others.
  rank_list list;
  list.read("rank_list_easy.dat");
  rank_entry run;
  rank_entry::set_text(run.name, sizeof run.name, "ROAD");
  run.start_stage = 1;
  run.end_stage = 2;
  run.run_tally[rank::TALLY_TOTAL] = 123450;
  ASSERT_GE(list.insert("rank_list_easy.dat", run), 0);
}

// Runs a road in the program of `folder` and checks and keeps every screen it saved.
void walk(const char* road, const std::vector<stop>& stops, const program_folder& folder) {
  const road_plan p = plan(stops);
  folder.replace_file("road.txt", p.script);
  // Saved only when the program still runs two seconds after EXIT: the road lost its way.
  const int late = p.end + 120;
  std::string frames;
  for (int f : p.shots) frames += std::to_string(f) + ",";
  frames += std::to_string(late);
  ASSERT_EQ(run_program(folder,
                        {"TALIVERNE_TEST_FRAMES=" + std::to_string(late + 20),
                         "TALIVERNE_SHOT_DIR=shots", "TALIVERNE_SHOT_FRAMES=" + frames,
                         "TALIVERNE_INPUT_SCRIPT=" + folder.path("road.txt").string()},
                        420),
            0)
      << "the program crashed or hung";

  screen_image previous;
  for (size_t i = 0; i < stops.size(); ++i) {
    const stop& s = stops[i];
    const std::filesystem::path shot = folder.shot(p.shots[i]);
    const screen_image img = load_screen(shot);
    ASSERT_FALSE(img.empty()) << s.screen << ": frame " << p.shots[i] << " was not saved";
    keep_artefact(shot, std::string("screens_") + road + "_" + std::to_string(i / 10) +
                            std::to_string(i % 10) + "_" + s.screen + ".bmp");
    EXPECT_GT(distinct_colours(img), s.min_colours) << s.screen << " looks blank";
    // A move inside a screen (a manual topic opened, a story page turned) changes about
    // one pixel in a hundred; a road that lost its way shows the same screen again.
    if (!previous.empty()) {
      EXPECT_GT(changed_share(previous, img), 0.005)
          << s.screen << " (frame " << p.shots[i] << ") hardly differs from the screen before";
    }
    previous = img;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.shot(late)))
      << "still running long after EXIT was chosen: the road lost its way (see the artefacts)";
}

}  // namespace

TEST(X11EveryScreen, EveryRowOfTheTitleAndTheScreensBehindIt) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  score_server server("refuse");
  ASSERT_TRUE(server.up());
  ASSERT_NO_FATAL_FAILURE(prepare_save(folder, server.base()));
  walk("menus", menus_road(), folder);

  pf::set_program_dir(folder.dir);
  save_data s;
  ASSERT_TRUE(s.read_play_data("----------------"));
  EXPECT_STREQ(s.player_name, "ROADS") << "the letter added on SCORE NAME was not kept";
}

TEST(X11EveryScreen, EveryRowOfTheModeSelectThePreGameAndThePauseMenus) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  score_server server("refuse");
  ASSERT_TRUE(server.up());
  ASSERT_NO_FATAL_FAILURE(prepare_save(folder, server.base()));
  walk("start", start_road(), folder);
}
