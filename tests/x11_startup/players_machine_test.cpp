// The real program started as players start it: without a display, installed where it may
// not write, and twice on one save folder.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "../support/program_run.h"
#include "core/game_loop.h"
#include "core/save_data.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

using namespace program_run;

std::string read_text(const fs::path& p) {
  const std::vector<uint8_t> bytes = gen_test::read_all(p);
  return std::string(bytes.begin(), bytes.end());
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every file under `dir`, with its bytes unless only the names are asked for.
std::map<std::string, std::vector<uint8_t>> snapshot(const fs::path& dir, bool bytes = true) {
  std::map<std::string, std::vector<uint8_t>> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    out[fs::relative(it->path(), dir).string()] =
        bytes && it->is_regular_file() ? gen_test::read_all(it->path()) : std::vector<uint8_t>{};
  return out;
}

// The names of the files added, removed or changed between two snapshots.
std::vector<std::string> changes(const std::map<std::string, std::vector<uint8_t>>& before,
                                 const std::map<std::string, std::vector<uint8_t>>& after) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    if (it == after.end() || it->second != bytes) out.push_back(name);
  }
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) out.push_back(name);
  return out;
}

// The launch count the program saved, read as the program reads it.
int saved_launch_count(const std::string& program_dir) {
  pf::set_program_dir(program_dir);
  save_data save;
  if (!save.read_play_data(make_player_key(pf::login_name(), pf::volume_serial(), 0))) return -1;
  return save.launch_count;
}

// A folder of the test's own for a run's standard error.
struct err_file {
  std::string dir = gen_test::make_temp_dir();
  fs::path path(const std::string& name) const { return fs::path(dir) / name; }
  ~err_file() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

constexpr uid_t NOBODY = 65534;

}  // namespace

TEST(PlayersMachine, NoDisplayEndsAtOnceWritingNothing) {
  const program_folder folder;
  const err_file err;
  run_setup setup;
  setup.drop_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  setup.stderr_file = err.path("err.txt");
  const auto t0 = std::chrono::steady_clock::now();
  const int status = wait_program(start_program(folder, setup), 60);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::string text = read_text(setup.stderr_file);
  EXPECT_GT(status, 0) << "ended with " << status << " after " << seconds << " s\n" << text;
  EXPECT_NE(text.find("no display found"), std::string::npos) << text;
  EXPECT_TRUE(fs::is_empty(folder.path("save"))) << "the save folder was written";
  EXPECT_LT(seconds, 30.0);
}

// A read-only install (every folder mode 555) run by a user without root's powers: the saves
// go to the user's data folder, which the game names once; a save that fails names its file
// and the system's reason. Nothing is written into the program folder.
TEST(PlayersMachine, ReadOnlyInstallSavesInTheUsersDataFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user (nobody) with setpriv";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
  const program_folder folder;
  // The program folder links to the generated data; where a folder above the build is
  // private (a clone in root's home), the other user reaches the files through hard links
  // (or copies) in the program folder instead.
  const std::string probe = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/test -r '" +
                            gen_test::shared_data() + "/data/qv_01.dat'";
  if (std::system(probe.c_str()) != 0) {
    for (const auto& e : fs::recursive_directory_iterator(folder.dir)) {
      if (!e.is_symlink()) continue;
      const fs::path target = fs::read_symlink(e.path());
      fs::remove(e.path());
      std::error_code ec;
      fs::create_hard_link(target, e.path(), ec);
      if (ec) fs::copy_file(target, e.path());
    }
  }
  for (const auto& e : fs::recursive_directory_iterator(folder.dir))
    if (e.is_directory() && !e.is_symlink()) ::chmod(e.path().c_str(), 0555);
  ::chmod(folder.dir.c_str(), 0555);
  const auto program_before = snapshot(folder.dir, false);

  struct run_case {
    const char* name;
    bool set_xdg;            // XDG_DATA_HOME=<home>/data, else unset
    bool locked_save_folder;  // the save folder there exists, owned by root, mode 555
    const char* save_dir;     // under <home>
  };
  const run_case cases[] = {
      {"XDG_DATA_HOME set", true, false, "data/taliverne/save"},
      {"XDG_DATA_HOME unset", false, false, ".local/share/taliverne/save"},
      {"save folder not writable", true, true, "data/taliverne/save"},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.name);
    const err_file err;
    const std::string home = gen_test::make_temp_dir();
    ASSERT_EQ(::chown(home.c_str(), NOBODY, NOBODY), 0);
    const fs::path save = fs::path(home) / c.save_dir;
    if (c.locked_save_folder) {
      fs::create_directories(save);
      for (fs::path p = save; p != fs::path(home); p = p.parent_path()) ::chmod(p.c_str(), 0555);
    }
    run_setup setup;
    setup.prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                    "--inh-caps=-all", "--bounding-set=-all"};
    // Z held through the splash ends it early; the start-up saves follow at once.
    const std::string keys = home + "/keys.txt";
    std::ofstream(keys) << "0 down 0x2C\n";
    setup.extra_env = {"HOME=" + home, "TALIVERNE_TEST_FRAMES=45", "TALIVERNE_INPUT_SCRIPT=" + keys};
    if (c.set_xdg) setup.extra_env.push_back("XDG_DATA_HOME=" + home + "/data");
    setup.drop_env = {"XDG_DATA_HOME"};
    setup.stderr_file = err.path("err.txt");
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(wait_program(start_program(folder, setup), 120), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string text = read_text(setup.stderr_file);
    EXPECT_EQ(count_of(text, "saves go to " + save.string() + "\n"), 1) << text;
    if (c.locked_save_folder) {
      for (const char* f : {"play_data.dat", "config.dat", "equip.dat"})
        EXPECT_NE(text.find("cannot save " + (save / f).string() + ": Permission denied"), std::string::npos)
            << f << "\n" << text;
    } else {
      EXPECT_EQ(text.find("cannot save"), std::string::npos) << text;
      for (const char* f : {"play_data.dat", "config.dat", "result.dat", "input.dat", "equip.dat"})
        EXPECT_TRUE(fs::is_regular_file(save / f)) << f << "\n" << text;
      // No save notice held up the start: they are kept for failures alone.
      EXPECT_LT(seconds, 60.0);
    }
    EXPECT_EQ(changes(program_before, snapshot(folder.dir, false)), std::vector<std::string>{})
        << "the program folder changed";
    std::error_code ec;
    fs::remove_all(home, ec);  // root's to remove, whatever the modes
  }
  ::chmod(folder.dir.c_str(), 0755);
}

// Two copies on one save folder: the second says so in its message box (on standard error
// under the test seam) and ends at once without writing; the first goes on, its saves whole.
TEST(PlayersMachine, SecondCopyOnASaveFolderEndsWithoutWriting) {
  const program_folder folder;
  const err_file err;
  {
    // A player who has started before: the first copy counts its launch at once.
    pf::set_program_dir(folder.dir);
    save_data save;
    save.reset_play_data(make_player_key(pf::login_name(), pf::volume_serial(), 0));
    save.launch_count = 1;
    ASSERT_TRUE(save.write_play_data());
  }
  // The first copy runs until it is asked to close, as a player's window is closed.
  run_setup first;
  first.stderr_file = err.path("first.txt");
  const pid_t a = start_program(folder, first);
  ASSERT_GT(a, 0);
  // A check that fails before the end must not leave the first copy running and holding
  // the folder: it is ended when the test leaves, unless it was waited for.
  struct end_on_leave {
    pid_t pid;
    ~end_on_leave() {
      if (waitpid(pid, nullptr, WNOHANG) != 0) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } first_copy{a};
  for (int i = 0; i < 600 && saved_launch_count(folder.dir) != 2; ++i) usleep(100 * 1000);
  ASSERT_EQ(saved_launch_count(folder.dir), 2) << read_text(first.stderr_file);
  const auto saves_before = snapshot(folder.path("save"));

  run_setup second;
  second.extra_env = {"TALIVERNE_TEST_FRAMES=300"};
  second.stderr_file = err.path("second.txt");
  const int second_status = wait_program(start_program(folder, second), 120);
  const std::string text = read_text(second.stderr_file);
  EXPECT_GT(second_status, 0) << text;
  EXPECT_NE(text.find("Taliverne is already running with this save folder."), std::string::npos) << text;
  EXPECT_NE(text.find(folder.path("save").string()), std::string::npos) << text;
  EXPECT_EQ(changes(saves_before, snapshot(folder.path("save"))), std::vector<std::string>{})
      << "the second copy wrote into the save folder";

  kill(a, SIGTERM);
  EXPECT_EQ(wait_program(a, 60), 0) << read_text(first.stderr_file);
  EXPECT_EQ(saved_launch_count(folder.dir), 2);
  for (const auto& [name, bytes] : snapshot(folder.path("save")))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}
