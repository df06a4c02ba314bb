// A replay's whole road in a real window: a new player plays stage 1 of Very Hard firing and
// swaying, leaves the game over, lets the continue count run out, saves the run into slot 3 on
// the replay-save screen, goes from the title to the replay-load screen, loads slot 3 and
// watches the playback to its end, which hands over to the title; EXIT ends the program.
// Only injected keys drive it. Every frame of the recorded play, from its first to its last,
// shows again in the playback pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../support/program_run.h"
#include "replay_frames.h"
#include "core/input_log.h"
#include "platform/system.h"
#include "ranking/replay_file.h"

namespace {

using namespace program_run;

// Frames count from the program's first frame (the no-wait seam makes them exact).
// First start as on the new player's road: device select, name entry "ROAD", title, Very
// Hard, pre-game menu, stage 1. The play starts about frame 790; the ship fires from 820 to
// 1500 and sways, and the death sequence ends the run about frame 2140. A key leaves the
// game over; the continue count runs out (1800 frames), so the replay-save screen opens
// about frame 4130.
constexpr int GAME_OVER_KEY = 2300;
constexpr int SAVE_KEYS = 4200;    // down three times to slot 3, OK
constexpr int TITLE_KEYS = 4280;   // down twice to REPLAY, OK
constexpr int LOAD_KEYS = 4340;    // down three times to slot 3, OK: the playback starts
constexpr int EXIT_KEYS = 5940;    // the playback is over: up to EXIT on the title, OK
constexpr int LATE_FRAME = 6030;   // saved only when the program is still running
constexpr int FRAME_CAP = 6080;

constexpr int RECORDED_FRAME = 1200;  // a frame of the recorded play, kept among the artefacts
constexpr int PLAY_KEY = 780;

struct stop {
  const char* screen;
  int shot;
};
const stop STOPS[] = {
    {"recorded_play", RECORDED_FRAME},
    {"game_over", GAME_OVER_KEY - 10},
    {"continue", GAME_OVER_KEY + 100},
    {"replay_save", SAVE_KEYS - 10},
    {"save_cursor_on_slot_3", SAVE_KEYS + 20},
    {"title_after_save", TITLE_KEYS - 10},
    {"replay_load", LOAD_KEYS - 10},
    {"load_cursor_on_slot_3", LOAD_KEYS + 20},
    {"playback", 5200},
    {"title_after_playback", EXIT_KEYS - 10},
};

std::string script() {
  std::vector<key_run> runs = {
      {250, {KEY_LEFT, KEY_Z}},
      {330, {KEY_Z, KEY_UP, KEY_RIGHT, KEY_Z, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_Z, KEY_UP,
             KEY_LEFT, KEY_LEFT, KEY_Z, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_Z, KEY_DOWN,
             KEY_DOWN, KEY_RIGHT, KEY_Z}},
      {520, {KEY_Z}},           // title: START
      {600, {KEY_DOWN, KEY_Z}}, // Very Hard
      {700, {KEY_Z}},           // pre-game menu: Start
      {PLAY_KEY, {KEY_Z}},      // stage 1
      {GAME_OVER_KEY, {KEY_Z}},
      {SAVE_KEYS, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_Z}},
      {TITLE_KEYS, {KEY_DOWN, KEY_DOWN, KEY_Z}},
      {LOAD_KEYS, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_Z}},
      {EXIT_KEYS, {KEY_UP, KEY_Z}},
  };
  std::string s = key_script(runs);
  // The play: the shot held, a sway left and right.
  s += "820 down " + std::to_string(KEY_Z) + "\n1500 up " + std::to_string(KEY_Z) + "\n";
  for (int i = 0; i < 6; ++i) {
    const int f = 850 + 100 * i;
    const int k = i % 2 == 0 ? KEY_LEFT : KEY_RIGHT;
    s += std::to_string(f) + " down " + std::to_string(k) + "\n" + std::to_string(f + 40) + " up " +
         std::to_string(k) + "\n";
  }
  return s;
}

}  // namespace

TEST(X11Replay, ARunIsSavedIntoASlotLoadedAndWatchedToItsEnd) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  folder.replace_file("replay.txt", script());
  std::string frames;
  for (const stop& s : STOPS) frames += std::to_string(s.shot) + ",";
  frames += std::to_string(LATE_FRAME);
  std::vector<std::string> env = {
      "TALIVERNE_TEST_FRAMES=" + std::to_string(FRAME_CAP), "TALIVERNE_SHOT_DIR=shots",
      "TALIVERNE_SHOT_FRAMES=" + frames, "TALIVERNE_INPUT_SCRIPT=" + folder.path("replay.txt").string()};
  for (const std::string& e : replay_frames::seams(folder.path("hashes.txt"), folder.path("scenes.txt")))
    env.push_back(e);
  ASSERT_EQ(run_program(folder, env, 1000), 0) << "the program crashed or hung";
  EXPECT_FALSE(std::filesystem::exists(folder.shot(LATE_FRAME)))
      << "still running after EXIT: the road lost its way (see the artefacts)";

  for (size_t i = 0; i < std::size(STOPS); ++i) {
    const std::filesystem::path shot = folder.shot(STOPS[i].shot);
    const screen_image img = load_screen(shot);
    ASSERT_FALSE(img.empty()) << STOPS[i].screen << ": frame " << STOPS[i].shot << " was not saved";
    keep_artefact(shot, "replay_" + std::to_string(i / 10) + std::to_string(i % 10) + "_" + STOPS[i].screen + ".bmp");
    EXPECT_GT(distinct_colours(img), 32) << STOPS[i].screen << " looks blank";
  }

  // The playback shows every frame of the recorded play again.
  const std::map<int, std::string> hashes = replay_frames::read_hashes(folder.path("hashes.txt"));
  const replay_frames::play_frames recorded =
      replay_frames::play_run(folder.path("scenes.txt"), PLAY_KEY, GAME_OVER_KEY, false);
  const replay_frames::play_frames played =
      replay_frames::play_run(folder.path("scenes.txt"), LOAD_KEYS, EXIT_KEYS, false);
  EXPECT_GT(recorded.count(), 1000) << "the recorded play is shorter than the road means it to be";
  EXPECT_LT(recorded.first, RECORDED_FRAME);
  replay_frames::expect_same_play(hashes, recorded, hashes, played);

  // Slot 3 holds the run; the other slots are the default record.
  pf::set_program_dir(folder.dir);
  replay_record saved;
  ASSERT_EQ(read_replay_file("save\\replay_03.dat", saved), replay_read::ok);
  EXPECT_STREQ(saved.name, "ROAD");
  EXPECT_EQ(saved.header[RH_GAME_MODE], 2);
  EXPECT_EQ(saved.header[RH_START_STAGE], 1);
  EXPECT_EQ(saved.header[RH_CHARACTER], 0);
  EXPECT_GT(saved.header[RH_SCORE], 0);
  EXPECT_NE(saved.input_log.at(100), 0);
  replay_record empty;
  make_default_slot_record(empty);
  for (int slot = 1; slot <= REPLAY_SLOT_COUNT; ++slot) {
    if (slot == 3) continue;
    replay_record r;
    ASSERT_EQ(read_replay_file(replay_slot_path(slot), r), replay_read::ok) << slot;
    EXPECT_EQ(r.to_bytes(), empty.to_bytes()) << slot;
  }
}
