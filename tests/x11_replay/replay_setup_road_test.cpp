// Two runs whose play reads more than the replay record's set-up, as a player makes them in
// the program, driven only by keys: the run is recorded, saved on the replay-save screen, the
// program quits; started again, the run is loaded on the replay-load screen and played back.
// Every frame of the recorded play, from its first to its last, must show again in the
// playback pixel for pixel.
//   Score Attack from the stage select's stage 1 with the Rank row moved to 26.
//   Genocide Hard's third fighter from stage 1: the ship lost, Continue YES, VoBurn pressed,
//   the ship lost again, Continue NO.
// The player has cleared stage 1 and Easy before (the rows of both modes show).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../support/program_run.h"
#include "replay_frames.h"
#include "core/input_log.h"
#include "core/save_data.h"
#include "platform/system.h"
#include "ranking/replay_file.h"

namespace {

using namespace program_run;

constexpr int KEY_X = 0x2D;  // VoBurn
constexpr int KEY_O = 0x18;  // the test key that loses the ship

// Frames count from the program's first frame.
std::string held(int from, int to, int key) {
  return std::to_string(from) + " down " + std::to_string(key) + "\n" + std::to_string(to) + " up " +
         std::to_string(key) + "\n";
}

void prepare_player(const program_folder& folder) {
  pf::set_program_dir(folder.dir);
  save_data s;
  s.reset_play_data("----------------");
  s.launch_count = 1;
  std::memcpy(s.player_name, "ROAD", 5);
  s.results[0].state = 2;  // stage 1 cleared: Genocide Hard
  s.results[6].state = 2;  // Easy cleared: Extra Genocide and Score Attack
  ASSERT_TRUE(s.write_play_data());
  ASSERT_TRUE(s.write_result());
}

std::string sway(int from, int to) {
  std::string s;
  for (int f = from; f + 60 <= to; f += 120) s += held(f, f + 40, KEY_LEFT) + held(f + 60, f + 100, KEY_RIGHT);
  return s;
}

// One road: the first program run records and saves into slot 1 and ends on the title's EXIT;
// the second loads slot 1 from the title's REPLAY row, watches the playback and exits.
struct road_case {
  const char* name;
  std::string record_keys;
  int play_key;       // the key that starts the recorded play
  int game_over_key;  // the key that leaves the game over after it
  int record_cap;
  int expected_mode, min_play_frames;
};

// A run's pixel hashes and the frames its play drew.
struct run_frames {
  std::map<int, std::string> hashes;
  replay_frames::play_frames play;
};

constexpr int LOAD_KEY = 300;  // on the replay-load screen: slot 1, OK
constexpr int PLAYBACK_EXIT = 1650;
constexpr int PLAYBACK_CAP = 1900;

// Menu keys after the recorded play's game over (G): leave it; Continue NO (when offered)
// leaves for the replay-save screen; slot 1, OK; EXIT on the title.
std::vector<key_run> after_game_over(int g) {
  return {{g, {KEY_Z}}, {g + 100, {KEY_DOWN, KEY_Z}}, {g + 200, {KEY_DOWN, KEY_Z}}, {g + 300, {KEY_UP, KEY_Z}}};
}

road_case score_attack_rank_26() {
  std::vector<key_run> k = {{200, {KEY_Z}},
                            {280, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_Z}},  // ScoreAttack
                            {400, {KEY_Z}},                                         // the first fighter
                            // Rank row (up from stage 1), 16 to 26, back to stage 1, start.
                            {500, {KEY_UP, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT,
                                   KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_Z}}};
  for (const key_run& r : after_game_over(1800)) k.push_back(r);
  return {"score_attack_rank_26", key_script(k) + sway(700, 1700), 596, 1800, 2300, 8, 900};
}

road_case genocide_hard_continued() {
  std::vector<key_run> k = {{200, {KEY_Z}},
                            {280, {KEY_DOWN, KEY_DOWN, KEY_Z}},  // Genocide Hard
                            {400, {KEY_DOWN, KEY_DOWN, KEY_Z}},  // the third fighter
                            {500, {KEY_Z}},                      // stage 1
                            {1300, {KEY_Z}},                     // leaves the first game over
                            {1500, {KEY_Z}},                     // Continue YES
                            {1600, {KEY_X}},                     // VoBurn (none in stock)
                            {1750, {KEY_X}}};
  for (const key_run& r : after_game_over(2750)) k.push_back(r);
  // The ship is lost at once the first time (the test key, in the play not recorded).
  return {"genocide_hard_continued", key_script(k) + held(700, 710, KEY_O) + sway(1620, 2680), 1500, 2750,
          3300, 3, 900};
}

// The play of a run is the last one started in [play_from, play_to) (a continued run
// records the play after its last continue) or the first (a playback).
run_frames run_with_hashes(const program_folder& folder, const std::string& keys, int cap, const std::string& name,
                           int play_from, int play_to, bool last_play) {
  folder.replace_file("keys.txt", keys);
  std::vector<std::string> env = {"TALIVERNE_TEST_FRAMES=" + std::to_string(cap), "TALIVERNE_SHOT_DIR=shots",
                                  "TALIVERNE_SHOT_FRAMES=1000,1600",
                                  "TALIVERNE_INPUT_SCRIPT=" + folder.path("keys.txt").string()};
  const auto hashes = folder.path(name + "_hashes.txt"), scenes = folder.path(name + "_scenes.txt");
  for (const std::string& e : replay_frames::seams(hashes, scenes)) env.push_back(e);
  EXPECT_EQ(run_program(folder, env, 900), 0) << "the program crashed or hung";
  return {replay_frames::read_hashes(hashes), replay_frames::play_run(scenes, play_from, play_to, last_play)};
}

class X11ReplayRoads : public ::testing::TestWithParam<road_case (*)()> {};

TEST_P(X11ReplayRoads, ThePlaybackShowsEveryFrameOfTheRecordedPlay) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const road_case c = GetParam()();
  const program_folder folder;
  prepare_player(folder);

  const run_frames recorded =
      run_with_hashes(folder, c.record_keys, c.record_cap, "recorded", c.play_key, c.game_over_key, true);
  ASSERT_FALSE(recorded.hashes.empty());
  EXPECT_LT(recorded.hashes.rbegin()->first, c.record_cap) << "still running after EXIT";
  pf::set_program_dir(folder.dir);
  replay_record saved;
  ASSERT_EQ(read_replay_file(replay_slot_path(1), saved), replay_read::ok) << "nothing saved in slot 1";
  EXPECT_EQ(saved.header[RH_GAME_MODE], c.expected_mode);
  EXPECT_STREQ(saved.name, "ROAD");

  // Started again: title, REPLAY, slot 1; the playback runs to its end and hands over to
  // the title; EXIT.
  const std::string load_keys =
      key_script({{200, {KEY_DOWN, KEY_DOWN, KEY_Z}}, {LOAD_KEY, {KEY_DOWN, KEY_Z}}, {PLAYBACK_EXIT, {KEY_UP, KEY_Z}}});
  const run_frames played = run_with_hashes(folder, load_keys, PLAYBACK_CAP, "played", LOAD_KEY, PLAYBACK_EXIT, false);
  ASSERT_FALSE(played.hashes.empty());
  EXPECT_LT(played.hashes.rbegin()->first, PLAYBACK_CAP) << "still running after EXIT";
  for (int f : {1000, 1600})
    keep_artefact(folder.shot(f), std::string("road_") + c.name + "_" + std::to_string(f) + ".bmp");

  EXPECT_GE(recorded.play.count(), c.min_play_frames) << "the recorded play is shorter than the road means it to be";
  replay_frames::expect_same_play(recorded.hashes, recorded.play, played.hashes, played.play);
  std::printf("%s: the recorded play's %d frames (%d to %d) shown again from frame %d\n", c.name,
              recorded.play.count(), recorded.play.first, recorded.play.end - 1, played.play.first);
}

INSTANTIATE_TEST_SUITE_P(Roads, X11ReplayRoads, ::testing::Values(&score_attack_rank_26, &genocide_hard_continued),
                         [](const ::testing::TestParamInfo<road_case (*)()>& i) { return std::string(i.param().name); });

}  // namespace
