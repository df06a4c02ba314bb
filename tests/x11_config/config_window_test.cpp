// The configuration in a real window, played by the real program: from the title the music
// volume, the window size and the pause key are changed; then in a play the new pause key
// opens the pause, whose Config changes them again; the play goes on. Afterwards the save
// files are read back through the game's own loaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/program_run.h"
#include "core/input.h"
#include "core/save_data.h"
#include "platform/system.h"

namespace {

using namespace program_run;

constexpr int KEY_X = 0x2D;
constexpr int KEY_P = 0x19;
constexpr int KEY_O = 0x18;
constexpr int KEY_RETURN = 0x1C;

// Frames are exact under the no-wait seam. The first start's screens (device select and
// name entry) lead to the title about frame 510.
struct schedule {
  std::vector<key_run> runs;
  std::vector<std::pair<int, std::string>> shots;
  int frame = 0;
  // Waits, then presses the keys 8 frames apart.
  schedule& keys(int wait, std::vector<int> k) {
    frame += wait;
    runs.push_back({frame, k});
    frame += 8 * static_cast<int>(k.size());
    return *this;
  }
  schedule& shot(int after, const std::string& name) {
    shots.emplace_back(frame + after, name);
    return *this;
  }
};

// Each screen opens with a fade (8 to 11 frames) and a latch, so keys come 25 frames after
// the one that opened it.
constexpr int SCREEN = 25;

// From the group list: Sound, the music volume one step right; the Game group, the window
// size one step (left or right); the Input group's key assignment, `pause_key` for PAUSE;
// then out of the list.
void config_visit(schedule& s, int window_key, int pause_key, const std::string& tag) {
  s.shot(SCREEN - 2, tag + "_groups");
  s.keys(SCREEN, {KEY_DOWN, KEY_DOWN, KEY_Z});                   // Sound
  s.keys(SCREEN, {KEY_RIGHT}).shot(4, tag + "_sound").keys(2, {KEY_X});
  s.keys(SCREEN, {KEY_UP, KEY_UP, KEY_Z});                       // Game
  s.keys(SCREEN, {KEY_DOWN, window_key}).shot(4, tag + "_game").keys(2, {KEY_X});
  s.keys(SCREEN, {KEY_DOWN, KEY_Z});                             // Input
  s.shot(SCREEN - 2, tag + "_input");
  s.keys(SCREEN, {KEY_Z});                                       // KEY CONFIG
  s.keys(SCREEN, std::vector<int>(10, KEY_DOWN));                // PAUSE
  s.keys(0, {pause_key}).shot(4, tag + "_keys");
  s.keys(2, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RETURN});         // CONFIG: save and leave
  s.keys(SCREEN, {KEY_X});                                       // the Input group
  s.keys(SCREEN, {KEY_X});                                       // the group list
}

schedule whole_run() {
  schedule s;
  s.runs = {{250, {KEY_LEFT, KEY_Z}},
            {330, {KEY_Z, KEY_UP, KEY_RIGHT, KEY_Z, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_Z, KEY_UP,
                   KEY_LEFT, KEY_LEFT, KEY_Z, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_Z, KEY_DOWN,
                   KEY_DOWN, KEY_RIGHT, KEY_Z}}};
  s.frame = 520;
  s.shot(-10, "title");
  s.keys(0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_Z});  // CONFIG
  config_visit(s, KEY_LEFT, KEY_P, "title");                            // x 0.75, pause on P
  s.shot(40, "title_again");
  s.keys(50, {KEY_Z});                 // START
  s.keys(72, {KEY_DOWN, KEY_Z});       // Very Hard
  s.keys(84, {KEY_Z});                 // the pre-game menu's Start
  s.keys(72, {KEY_Z});                 // stage 1
  s.shot(200, "play");
  s.keys(210, {KEY_P});                // the new pause key
  s.shot(SCREEN - 2, "pause");
  s.keys(SCREEN, {KEY_DOWN, KEY_DOWN, KEY_Z});                          // Config
  config_visit(s, KEY_RIGHT, KEY_O, "pause");                           // x 1, pause on O
  s.shot(SCREEN - 2, "pause_again");
  s.keys(SCREEN, {KEY_UP, KEY_UP, KEY_Z});                              // Back to Game
  s.shot(60, "play_again");
  s.keys(70, {KEY_O});                 // the pause key of the second visit
  s.shot(SCREEN - 2, "pause_by_o");
  s.keys(SCREEN, {KEY_X});             // back to the play
  s.frame += 60;
  return s;
}

}  // namespace

TEST(X11Config, FromTheTitleAndFromThePause) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  const schedule s = whole_run();
  folder.replace_file("config.txt", program_run::key_script(s.runs));
  std::string frames;
  for (const auto& shot : s.shots) frames += (frames.empty() ? "" : ",") + std::to_string(shot.first);
  const std::vector<std::string> env = {
      "TALIVERNE_TEST_FRAMES=" + std::to_string(s.frame), "TALIVERNE_SHOT_DIR=shots",
      "TALIVERNE_SHOT_FRAMES=" + frames, "TALIVERNE_INPUT_SCRIPT=" + folder.path("config.txt").string()};
  ASSERT_EQ(run_program(folder, env, 240), 0) << "the program crashed or hung";

  for (size_t i = 0; i < s.shots.size(); ++i) {
    const auto& [frame, name] = s.shots[i];
    const std::filesystem::path shot = folder.shot(frame);
    const screen_image img = load_screen(shot);
    ASSERT_FALSE(img.empty()) << name << ": frame " << frame << " was not saved";
    keep_artefact(shot, "config_" + std::to_string(i / 10) + std::to_string(i % 10) + "_" + name + ".bmp");
    EXPECT_GT(distinct_colours(img), 16) << name << " looks blank";
  }

  // Both visits were saved: the pause's last, over the title's.
  pf::set_program_dir(folder.dir);
  save_data save;
  save.read_config();
  EXPECT_TRUE(save.notices.empty());
  EXPECT_EQ(save.config[CONFIG_VOL_BGM], 9);     // 7, +1 from the title, +1 from the pause
  EXPECT_EQ(save.config[CONFIG_WINDOW_SIZE], 0);  // x 0.75 from the title, back to x 1
  key_config keys;
  ASSERT_EQ(read_key_config(keys), key_file_status::loaded);
  EXPECT_EQ(keys.play_key_table[KEY_ROW_KEY][5], KEY_O);
}
