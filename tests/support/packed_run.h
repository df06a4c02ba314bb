// The real program in a folder that holds the build's archives (game_packed/) and no plain
// data folders, driven from the title through the selects into a stage-1 play.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/save_data.h"
#include "platform/system.h"
#include "program_run.h"

namespace packed_run {

namespace fs = std::filesystem;

inline std::string packed_dir() { return std::string(TEST_BINARY_DIR) + "/game_packed"; }
inline const std::vector<std::string>& data_folders() {
  static const std::vector<std::string> f = {"data", "data_02", "sound", "lang"};
  return f;
}

// Swaps the plain data folders of a program folder for the archives; the start-up
// questions stay plain, as the program reads them. A returning player's save.
inline void use_archives_only(const program_run::program_folder& folder) {
  for (const std::string& top : data_folders()) fs::remove_all(folder.path(top));
  for (const auto& e : fs::directory_iterator(packed_dir()))
    if (e.path().extension() == ".dat") fs::create_symlink(e.path(), folder.path(e.path().filename().string()));
  for (const auto& e : fs::directory_iterator(packed_dir() + "/lang")) {
    const std::string code = e.path().filename().string();
    fs::create_directories(folder.path("lang/" + code));
    fs::create_symlink(e.path() / "start.txt", folder.path("lang/" + code + "/start.txt"));
  }
  const std::string old_dir = pf::program_dir();
  pf::set_program_dir(folder.dir);
  save_data save;
  save.reset_play_data("0123456789abcdef");
  save.launch_count = 1;
  save.write_play_data();
  pf::set_program_dir(old_dir);
}

// Z on the title, down to Very Hard and Z, Z on the pre-game menu, Z on stage 1; then the
// play with the shot held.
inline const char* road_script() {
  return "300 down 0x2C\n304 up 0x2C\n380 down 0xD0\n384 up 0xD0\n"
         "400 down 0x2C\n404 up 0x2C\n480 down 0x2C\n484 up 0x2C\n"
         "560 down 0x2C\n564 up 0x2C\n700 down 0x2C\n";
}

struct stop {
  const char* name;
  int frame;
};
inline const std::vector<stop>& road_stops() {
  static const std::vector<stop> s = {{"splash", 45}, {"title", 290}, {"stage_select", 550}, {"play", 890}, {"play_later", 990}};
  return s;
}

// Runs the road; checks every saved frame shows something and differs from the one before.
inline void run_road(const program_run::program_folder& folder, std::vector<std::string> env, const std::string& prefix) {
  using namespace program_run;
  folder.replace_file("road.txt", road_script());
  std::string frames;
  for (const stop& s : road_stops()) frames += (frames.empty() ? "" : ",") + std::to_string(s.frame);
  env.push_back("TALIVERNE_TEST_FRAMES=1000");
  env.push_back("TALIVERNE_SHOT_DIR=shots");
  env.push_back("TALIVERNE_SHOT_FRAMES=" + frames);
  env.push_back("TALIVERNE_INPUT_SCRIPT=" + folder.path("road.txt").string());
  EXPECT_EQ(run_program(folder, env), 0);
  std::vector<uint8_t> previous;
  for (size_t i = 0; i < road_stops().size(); ++i) {
    const stop& s = road_stops()[i];
    const fs::path shot = folder.shot(s.frame);
    const screen_image img = load_screen(shot);
    EXPECT_GT(img.empty() ? -1 : distinct_colours(img), 8) << s.name << " looks blank";
    const std::vector<uint8_t> bytes = gen_test::read_all(shot);
    EXPECT_NE(bytes, previous) << s.name << " did not change from the screen before";
    previous = bytes;
    keep_artefact(shot, prefix + std::to_string(i) + "_" + s.name + ".bmp");
  }
}

}  // namespace packed_run
