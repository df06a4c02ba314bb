// The real program ended by a way out the player did not choose in the game, while the player has
// removed the save files at the title (rm -f save/*.dat: the lock file stays): SIGTERM and SIGINT,
// which SDL turns into the window's close, SIGHUP (the terminal it was started from closed), and the
// X server ended under it (a logout). The game leaves as it does on the close button: it writes back
// first every file the folder lacks, as the run last read or saved it, says so in one line, and the
// next start is the returning player.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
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

// An X server of the test's own, on a display number it takes free itself (-displayfd, as test.sh
// does): killing it ends no other run's display. `name` is empty where it did not start.
class own_display {
 public:
  own_display() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24",
                                     "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // The number comes once the server accepts connections.
    std::string number;
    pollfd in{ends[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && ::poll(&in, 1, 30000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ends[0]);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) name = ":" + number;
  }
  ~own_display() { end(); }
  own_display(const own_display&) = delete;
  own_display& operator=(const own_display&) = delete;

  // Ends the server, as it ends at a logout.
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  std::string name;

 private:
  pid_t pid_ = 0;
};

// How a row ends the running program.
struct ending_case {
  const char* name;
  int signal;  // sent to the program; 0: the X server it runs on is ended under it
  int status;  // the program's exit status
};

}  // namespace

TEST(LeavingWindow, EndedAtTheTitleWritesBackTheSaveFilesRemoved) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const ending_case cases[] = {
      {"SIGTERM", SIGTERM, 0},
      {"SIGINT", SIGINT, 0},
      // The terminal the game was started from closed: as the window's close.
      {"SIGHUP", SIGHUP, 0},
      // Ended as the X library ends a program whose display went away.
      {"the X server ended", 0, 1},
  };
  for (const ending_case& c : cases) {
    SCOPED_TRACE(c.name);
    const program_folder folder;
    ASSERT_NO_FATAL_FAILURE(save_players_launches(folder, 1));
    run_setup setup;
    setup.stderr_file = folder.path("stderr.txt").string();
    const fs::path scenes = folder.path("scenes.txt");
    setup.extra_env = {"TALIVERNE_SCENE_LOG=" + scenes.string()};
    std::optional<own_display> display;
    if (c.signal == 0) {
      display.emplace();
      ASSERT_FALSE(display->name.empty()) << "Xvfb did not start a display of its own";
      setup.extra_env.push_back("DISPLAY=" + display->name);
    }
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

    if (c.signal != 0)
      kill(pid, c.signal);
    else
      display->end();
    EXPECT_EQ(wait_program(pid, 60), c.status)
        << "the program did not end as the window's close ends it (-1: by a signal, or not at all)\n"
        << text_of(setup.stderr_file);
    EXPECT_EQ(dat_files(save), players) << "the files are not back as the run last read or saved them";
    EXPECT_EQ(stderr_lines::joined(stderr_lines::stray(text_of(setup.stderr_file))),
              "taliverne: this run wrote back into the save folder " + save.string() +
                  " every save file it holds (to start afresh, remove it while the game is not running)\n");
    EXPECT_EQ(launches_saved(folder), 2) << "the next start is a new player";
  }
}
