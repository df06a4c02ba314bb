// A returning player's evening with the score server, played by the real program in a real
// window: a lost play of stage 1 whose result goes to the stand-in server, the world
// ranking that lists it, and the local ranking window with its entry window and UPLOAD.
// The server is ours, on 127.0.0.1, named in save\url.dat as a player would name it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/program_run.h"
#include "../support/score_server.h"
#include "core/rank_list.h"
#include "core/save_data.h"
#include "platform/system.h"

namespace {

using namespace program_run;

constexpr int KEY_X = 0x2D;
const char* const PLAYER_NAME = "WORLD";
constexpr int SHOOT_FROM = 425;
constexpr int SHOOT_UNTIL = 650;

struct stop {
  const char* screen;
  int shot;
};

// Frames count from the program's first frame (the no-wait seam makes them exact). With a
// play-data file the program opens on the title after its splash, about frame 140.
const std::vector<key_run>& road_keys() {
  static const std::vector<key_run> keys = {
      {150, {KEY_Z}},                                     // title: START
      {230, {KEY_DOWN, KEY_Z}},                           // mode select: Very Hard
      {330, {KEY_Z}},                                     // pre-game menu: Start
      {410, {KEY_Z}},                                     // stage select: stage 1
      {1480, {KEY_Z}},                                    // game over
      {1530, {KEY_DOWN, KEY_Z}},                          // continue: NO
      {1600, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_Z}},  // title: WORLD RANKING
      {1720, {KEY_Z}},                                    // world ranking: back
      {1780, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_Z}},      // title: RANKING
      {1880, {KEY_Z}},                                    // board window: the first entry
      {1930, {KEY_UP, KEY_Z}},                            // entry window: UPLOAD
      {2120, {KEY_X}},                                    // entry window: back
      {2170, {KEY_X}},                                    // board window: back to the title
      {2240, {KEY_UP, KEY_Z}},                            // title: EXIT
  };
  return keys;
}

// The screens the road passes, each with a frame in which it is shown.
const std::vector<stop>& road_stops() {
  static const std::vector<stop> stops = {
      {"title", 145},          {"stage_1", 600},        {"game_over", 1440},
      {"continue", 1540},      {"world_ranking", 1700}, {"local_ranking", 1860},
      {"entry_window", 1920},  {"uploaded", 1980},      {"title_again", 2220},
  };
  return stops;
}

// Saved only when the program is still running long after EXIT was chosen.
constexpr int LATE_FRAME = 2400;
constexpr int FRAME_CAP = 2500;

}  // namespace

TEST(X11Ranking, APlayUploadsItsResultAndBothRankingsShowIt) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  score_server server("normal");
  ASSERT_TRUE(server.up());

  // A player who has been here before: a play-data file with a name, and url.dat naming
  // the stand-in server.
  pf::set_program_dir(folder.dir);
  {
    save_data save;
    save.reset_play_data("----------------");
    std::strcpy(save.player_name, PLAYER_NAME);
    save.launch_count = 1;
    ASSERT_TRUE(save.write_play_data());
  }
  folder.replace_file("save/url.dat", server.base() + "\n");
  // The shot is held through the play so that the run scores.
  folder.replace_file("road.txt", key_script(road_keys()) + std::to_string(SHOOT_FROM) + " down " +
                                      std::to_string(KEY_Z) + "\n" + std::to_string(SHOOT_UNTIL) +
                                      " up " + std::to_string(KEY_Z) + "\n");

  std::string frames;
  for (const stop& s : road_stops()) frames += std::to_string(s.shot) + ",";
  frames += std::to_string(LATE_FRAME);
  const int status = run_program(
      folder,
      {"TALIVERNE_TEST_FRAMES=" + std::to_string(FRAME_CAP), "TALIVERNE_SHOT_DIR=shots",
       "TALIVERNE_SHOT_FRAMES=" + frames,
       "TALIVERNE_INPUT_SCRIPT=" + folder.path("road.txt").string()},
      300);
  ASSERT_EQ(status, 0) << "the program crashed or hung";
  EXPECT_FALSE(std::filesystem::exists(folder.shot(LATE_FRAME)))
      << "still running long after EXIT was chosen: the road lost its way (see the artefacts)";
  screen_image previous;
  for (size_t i = 0; i < road_stops().size(); ++i) {
    const stop& s = road_stops()[i];
    const screen_image img = load_screen(folder.shot(s.shot));
    ASSERT_FALSE(img.empty()) << s.screen << ": frame " << s.shot << " was not saved";
    keep_artefact(folder.shot(s.shot), "ranking_" + std::to_string(i) + "_" + s.screen + ".bmp");
    EXPECT_GT(distinct_colours(img), 32) << s.screen << " looks blank";
    if (!previous.empty()) {
      EXPECT_GT(changed_share(previous, img), 0.01) << s.screen << " hardly differs from the screen before";
    }
    previous = img;
  }

  // The run is the best of the Very Hard list: the play sent it, and UPLOAD sent it again.
  rank_list easy;
  ASSERT_TRUE(easy.read("rank_list_easy.dat"));
  const rank_entry& run = easy.entries[0];
  ASSERT_EQ(run.name_text(), PLAYER_NAME);
  EXPECT_GT(run.total(), 0) << "the held shot should have scored";
  const std::string query = std::to_string(run.total()) + "&" + PLAYER_NAME + "&" +
                            std::to_string(run.character) + "&" + std::to_string(run.fps) + "&" +
                            std::string(run.date) + "&0&1&1&v1034&";
  const auto got = server.uploads();
  ASSERT_EQ(got.size(), 2u);
  for (const auto& u : got) {
    EXPECT_EQ(u.agent, "score_data_up_down");
    EXPECT_EQ(u.target.rfind("/game/orbelline_01/rank/save_v0100.cgi?" + query, 0), 0u) << u.target;
  }
  // The world ranking fetched the Very Hard board after the upload and nothing before.
  std::vector<std::string> boards;
  for (const auto& r : server.requests())
    if (r.agent == "y6_v100") boards.push_back(r.target);
  EXPECT_EQ(boards, std::vector<std::string>{"/game/orbelline_01/rank/v0100_h00.log"});
}
