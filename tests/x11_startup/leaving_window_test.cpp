// The real program ended by a signal while the player has removed the save files at the title
// (rm -f save/*.dat: the lock file stays). SDL turns SIGTERM and SIGINT into the window's close,
// and the game leaves as it does on the close button: it writes back first every file the folder
// lacks, as the run last read or saved it, says so in one line, and the next start is the
// returning player.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../support/program_run.h"
#include "../support/stderr_lines.h"
#include "core/game_loop.h"
#include "core/save_data.h"
#include "platform/system.h"

namespace {

using namespace program_run;

std::string text_of(const fs::path& p) {
  const std::vector<uint8_t> bytes = gen_test::read_all(p);
  return std::string(bytes.begin(), bytes.end());
}

// The save files of a folder by name, byte for byte (not the lock file).
std::map<std::string, std::vector<uint8_t>> dat_files(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".dat") out[e.path().filename().string()] = gen_test::read_all(e.path());
  return out;
}

// The player this machine's program saves as, with `launches` launches: it opens on the title.
void save_players_launches(const program_folder& folder, int launches) {
  pf::set_program_dir(folder.dir);
  save_data save;
  save.reset_play_data(make_player_key(pf::login_name(), pf::volume_serial(), 0));
  save.launch_count = launches;
  ASSERT_TRUE(save.write_play_data());
}

// The launches the program saved, read as the program reads them; -1 where it cannot be read.
int launches_saved(const program_folder& folder) {
  pf::set_program_dir(folder.dir);
  save_data save;
  if (!save.read_play_data(make_player_key(pf::login_name(), pf::volume_serial(), 0))) return -1;
  return save.launch_count;
}

}  // namespace

TEST(LeavingWindow, ASignalAtTheTitleWritesBackTheSaveFilesRemoved) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    const program_folder folder;
    ASSERT_NO_FATAL_FAILURE(save_players_launches(folder, 1));
    run_setup setup;
    setup.stderr_file = folder.path("stderr.txt").string();
    const fs::path scenes = folder.path("scenes.txt");
    setup.extra_env = {"TALIVERNE_SCENE_LOG=" + scenes.string()};
    const pid_t pid = start_program(folder, setup);
    ASSERT_GT(pid, 0);
    // Start-up has saved everything it saves once the title starts.
    for (int i = 0; i < 1200 && text_of(scenes).find(" start 0\n") == std::string::npos; ++i) usleep(100 * 1000);
    const bool at_title = text_of(scenes).find(" start 0\n") != std::string::npos;
    if (!at_title) {
      kill(pid, SIGKILL);
      wait_program(pid, 10);
      FAIL() << "the title never started\n" << text_of(setup.stderr_file);
    }
    const fs::path save = fs::canonical(folder.path("save"));
    const auto players = dat_files(save);
    ASSERT_GE(players.size(), 5u) << "start-up saves every file it reads";
    for (const auto& [name, bytes] : players) fs::remove(save / name);

    kill(pid, sig);
    EXPECT_EQ(wait_program(pid, 60), 0) << text_of(setup.stderr_file);
    EXPECT_EQ(dat_files(save), players) << "the files are not back as the run last read or saved them";
    EXPECT_EQ(stderr_lines::joined(stderr_lines::stray(text_of(setup.stderr_file))),
              "taliverne: this run wrote back into the save folder " + save.string() +
                  " every save file it holds (to start afresh, remove it while the game is not running)\n");
    EXPECT_EQ(launches_saved(folder), 2) << "the next start is a new player";
  }
}
