// A new player's first evening, played by the real program in a real window: from an empty
// save folder through the first-start screens, the menus and one lost play of stage 1,
// back to the title and out through EXIT; then a second start that goes straight to the
// title. Only injected keys drive it; afterwards the save folder is read back through the
// game's own loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "../support/first_start_files.h"
#include "../support/program_run.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/rank_list.h"
#include "core/save_data.h"
#include "platform/system.h"

namespace {

using namespace program_run;

// One screen of the road: the frame saved while it is shown, and the keys pressed on it.
struct road_stop {
  const char* screen;
  int shot;
  key_run keys;
};

// Frames count from the program's first frame (the no-wait seam makes them exact). The
// splash and the "PlayData file not found" notice take the first 210 frames.
//
// Name entry: the cursor starts on the end mark (column 9, row 3) and the first OK only
// clears the generated default name; then R (10, 2), O (7, 2), A (5, 1), D (8, 1) and back
// down to the end mark.
//
// The play is left alone: Very Hard's enemies wear the three shields down and the death
// sequence ends the run about frame 1720. The game over waits for a key (its time-out is 20
// seconds), so the key comes with a margin of about 120 frames.
const std::vector<road_stop>& first_start_road() {
  static const std::vector<road_stop> stops = {
      {"device_select", 255, {250, {KEY_LEFT, KEY_Z}}},
      {"name_entry", 479,
       {330, {KEY_Z, KEY_UP, KEY_RIGHT, KEY_Z, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_Z, KEY_UP,
              KEY_LEFT, KEY_LEFT, KEY_Z, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_Z, KEY_DOWN,
              KEY_DOWN, KEY_RIGHT, KEY_Z}}},
      {"title", 510, {520, {KEY_Z}}},
      {"mode_select", 605, {600, {KEY_DOWN, KEY_Z}}},  // Very Hard
      {"prepare", 690, {700, {KEY_Z}}},                // Start
      {"stage_select", 770, {780, {KEY_Z}}},           // stage 1
      {"stage_1", 1000, {1010, std::vector<int>(30, KEY_Z)}},  // a few bursts of fire
      {"stage_1_fight", 1150, {0, {}}},
      {"stage_1_late", 1300, {0, {}}},
      {"game_over", 1830, {1840, {KEY_Z}}},
      {"continue", 1895, {1890, {KEY_DOWN, KEY_Z}}},   // NO
      {"title_again", 1965, {1960, {KEY_UP, KEY_Z}}},  // wraps to EXIT
  };
  return stops;
}

// A frame after the expected exit: saved only when the program is still running, for
// example held by the frame cap instead of leaving through EXIT.
constexpr int FIRST_RUN_LATE_FRAME = 2150;
constexpr int FIRST_RUN_FRAME_CAP = 2200;

constexpr int SECOND_RUN_TITLE_SHOT = 145;
constexpr int SECOND_RUN_LATE_FRAME = 300;
constexpr int SECOND_RUN_FRAME_CAP = 360;

const char* const PLAYER_NAME = "ROAD";

std::vector<std::string> run_env(const program_folder& folder, const std::string& script_name,
                                 const std::vector<int>& shots, int cap) {
  std::string frames;
  for (int f : shots) frames += (frames.empty() ? "" : ",") + std::to_string(f);
  return {"TALIVERNE_TEST_FRAMES=" + std::to_string(cap), "TALIVERNE_SHOT_DIR=shots",
          "TALIVERNE_SHOT_FRAMES=" + frames,
          "TALIVERNE_INPUT_SCRIPT=" + folder.path(script_name).string()};
}

// Every save file the road writes, as bytes, so that a loader that repaired one shows.
std::vector<std::pair<std::string, std::vector<uint8_t>>> save_files(const program_folder& f) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  for (const auto& e : std::filesystem::directory_iterator(f.path("save")))
    out.emplace_back(e.path().filename().string(), gen_test::read_all(e.path()));
  std::sort(out.begin(), out.end());
  return out;
}

// The names of the files start-up reads, as a first start writes them into an empty save
// folder of its own (so a file start-up learns to read is among them by itself).
std::vector<std::string> start_up_file_names(const program_folder& f) {
  std::vector<std::string> names;
  for (const auto& file : first_start_files(f.path("first_start").string())) names.push_back(file.first);
  return names;
}

}  // namespace

TEST(X11Road, FirstStartThroughAPlayAndOutThroughExit) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  const std::vector<road_stop>& stops = first_start_road();

  std::vector<key_run> runs;
  std::vector<int> shots;
  for (const road_stop& s : stops) {
    if (!s.keys.keys.empty()) runs.push_back(s.keys);
    shots.push_back(s.shot);
  }
  shots.push_back(FIRST_RUN_LATE_FRAME);
  folder.replace_file("first.txt", key_script(runs));

  ASSERT_EQ(run_program(folder, run_env(folder, "first.txt", shots, FIRST_RUN_FRAME_CAP), 240), 0)
      << "the program crashed or hung";
  EXPECT_FALSE(std::filesystem::exists(folder.shot(FIRST_RUN_LATE_FRAME)))
      << "still running long after EXIT was chosen: the road lost its way (see the artefacts)";

  screen_image previous;
  for (size_t i = 0; i < stops.size(); ++i) {
    const road_stop& s = stops[i];
    const std::filesystem::path shot = folder.shot(s.shot);
    const screen_image img = load_screen(shot);
    ASSERT_FALSE(img.empty()) << s.screen << ": frame " << s.shot << " was not saved";
    keep_artefact(shot, "e2e_" + std::to_string(i / 10) + std::to_string(i % 10) + "_" +
                            s.screen + ".bmp");
    EXPECT_GT(distinct_colours(img), 32) << s.screen << " looks blank";
    if (!previous.empty()) {
      EXPECT_GT(changed_share(previous, img), 0.05)
          << s.screen << " hardly differs from the screen before it";
    }
    previous = img;
  }

  // The save folder holds exactly what the road writes, each file whole: the files start-up
  // reads, the rank list of the play, the server address and the empty file a running copy
  // holds its claim on.
  const auto before = save_files(folder);
  std::vector<std::string> names;
  for (const auto& f : before) names.push_back(f.first);
  std::vector<std::string> expected = start_up_file_names(folder);
  for (const char* name : {"rank_list_easy.dat", "taliverne.lock", "url.dat"}) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  for (const char* name : {"config.dat", "equip.dat", "input.dat", "play_data.dat", "result.dat"})
    EXPECT_NE(std::find(expected.begin(), expected.end(), name), expected.end()) << "start-up wrote no " << name;

  pf::set_program_dir(folder.dir);
  save_data save;
  EXPECT_TRUE(save.read_play_data("----------------")) << "play_data.dat was rejected";
  save.read_config();
  save.read_equip();
  save.read_result();
  EXPECT_TRUE(save.notices.empty()) << save.notices.front();
  key_config keys;
  EXPECT_EQ(read_key_config(keys), key_file_status::loaded);
  rank_list list;
  EXPECT_TRUE(list.read("rank_list_easy.dat")) << "the Very Hard rank list was rejected";
  EXPECT_EQ(read_server_base(), DEFAULT_SERVER_BASE);
  {
    // Every file start-up reads, read as start-up reads it: each is whole.
    game_loop start;
    start.read_save_files();
    EXPECT_TRUE(start.save_data.notices.empty()) << start.save_data.notices.front();
  }
  EXPECT_EQ(save_files(folder), before) << "a loader found damage and rewrote a file";

  EXPECT_STREQ(save.player_name, PLAYER_NAME);
  EXPECT_EQ(save.launch_count, 1);
  EXPECT_EQ(save.play_counters[2], 1) << "the lost play was not counted";
  EXPECT_EQ(save.config[CONFIG_PAD_TYPE], 1) << "the X INPUT choice was not stored";
  EXPECT_EQ(save.weapon_slots, (std::array<int, save::WEAPON_SLOTS>{0, 6, 12, 18}));
  EXPECT_EQ(keys.play_key_table[KEY_ROW_KEY][0], KEY_Z);
  int recorded = 0;
  for (const rank_entry& e : list.entries) {
    if (e.name_text() != PLAYER_NAME) continue;
    recorded += 1;
    EXPECT_EQ(e.start_stage, 1);
    EXPECT_EQ(e.end_stage, 1);
  }
  EXPECT_EQ(recorded, 1) << "the run is not in the rank list once under the player's name";

  // The second start skips the first-start screens: the same keys that leave the title
  // would do nothing on the device select.
  folder.replace_file("second.txt", key_script({{140, {KEY_UP, KEY_Z}}}));
  ASSERT_EQ(run_program(folder,
                        run_env(folder, "second.txt", {SECOND_RUN_TITLE_SHOT, SECOND_RUN_LATE_FRAME},
                                SECOND_RUN_FRAME_CAP),
                        120),
            0);
  EXPECT_FALSE(std::filesystem::exists(folder.shot(SECOND_RUN_LATE_FRAME)))
      << "the second start did not open on the title";
  const screen_image title = load_screen(folder.shot(SECOND_RUN_TITLE_SHOT));
  EXPECT_GT(distinct_colours(title), 32);
  keep_artefact(folder.shot(SECOND_RUN_TITLE_SHOT), "e2e_20_second_start_title.bmp");

  save_data again;
  EXPECT_TRUE(again.read_play_data("----------------"));
  EXPECT_EQ(again.launch_count, 2);
  EXPECT_STREQ(again.player_name, PLAYER_NAME);
  EXPECT_EQ(again.play_counters[2], 1);
}
