// The real program started as players start it: without a display, installed where it may
// not write, and twice on one save folder.
#include <fcntl.h>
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

// No display at all, or one that is named but does not answer (a DISPLAY left over from a
// remote login, a WAYLAND_DISPLAY whose compositor has gone): where SDL would fall back to a
// driver that draws nowhere, the program ends at once, before it counts a launch or holds the
// save folder.
TEST(PlayersMachine, NoDisplayEndsAtOnceWritingNothing) {
  // A display number no server answers on.
  int dead = 150;
  while (dead < 200 && (fs::exists("/tmp/.X11-unix/X" + std::to_string(dead)) ||
                        fs::exists("/tmp/.X" + std::to_string(dead) + "-lock")))
    ++dead;
  const err_file runtime;
  struct run_case {
    const char* name;
    std::vector<std::string> env;
  };
  const run_case cases[] = {
      {"none", {}},
      {"a dead DISPLAY", {"DISPLAY=:" + std::to_string(dead)}},
      {"a dead WAYLAND_DISPLAY", {"WAYLAND_DISPLAY=wayland-gone", "XDG_RUNTIME_DIR=" + runtime.dir}},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.name);
    const program_folder folder;
    const err_file err;
    run_setup setup;
    setup.drop_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    setup.extra_env = c.env;
    // Bounded, should it play unseen after all.
    setup.extra_env.push_back("TALIVERNE_TEST_FRAMES=30");
    setup.stderr_file = err.path("err.txt");
    const auto t0 = std::chrono::steady_clock::now();
    const int status = wait_program(start_program(folder, setup), 60);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string text = read_text(setup.stderr_file);
    EXPECT_GT(status, 0) << "ended with " << status << " after " << seconds << " s\n" << text;
    EXPECT_EQ(count_of(text, "no display found"), 1) << text;
    EXPECT_TRUE(fs::is_empty(folder.path("save"))) << "the save folder was written";
    EXPECT_LT(seconds, 30.0);
  }
}

// The program run by a user without root's powers, on installs of other kinds: read-only
// (every folder mode 555), where the saves go to the user's data folder, which the game names
// once; shared by a group (mode 2775), whose save folder may be unusable ("save" a file, a
// folder mode 555: the saves move to the user's data folder, named with the reason) or locked
// by another member's copy through a lock file this user may not write. Where no folder can
// take the saves, the game says so once and plays on without a word per file.
TEST(PlayersMachine, AnotherUserSavesWhereTheFoldersAllow) {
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
  const fs::path beside = folder.path("save");
  // Every folder of the install read-only, or the top folder shared by the user's group.
  const auto set_install = [&](bool read_only) {
    for (const auto& e : fs::recursive_directory_iterator(folder.dir))
      if (e.is_directory() && !e.is_symlink()) ::chmod(e.path().c_str(), read_only ? 0555 : 0755);
    ASSERT_EQ(::chown(folder.dir.c_str(), 0, NOBODY), 0);
    ::chmod(folder.dir.c_str(), read_only ? 0555 : 02775);
  };

  enum class save_kind { folder, file, read_only_folder, shared_locked };
  enum class goes { user, nowhere, refused };
  struct run_case {
    const char* name;
    bool read_only;             // the whole install, else shared by a group
    save_kind beside;           // what "save" beside the program is
    bool set_xdg;               // XDG_DATA_HOME=<home>/data, else unset
    bool user_folder_locked;    // the user's save folder exists, owned by root, mode 555
    goes saves;
    const char* said;           // what is said of the save folder beside the program
  };
  const run_case cases[] = {
      {"read-only, XDG_DATA_HOME set", true, save_kind::folder, true, false, goes::user,
       "the program folder cannot be written"},
      {"read-only, XDG_DATA_HOME unset", true, save_kind::folder, false, false, goes::user,
       "the program folder cannot be written"},
      {"save is a file", false, save_kind::file, true, false, goes::user, "(Not a directory)"},
      {"save folder mode 555", false, save_kind::read_only_folder, false, false, goes::user,
       "(Permission denied)"},
      {"both folders read-only", true, save_kind::folder, true, true, goes::nowhere, ""},
      {"another member's copy holds the lock", false, save_kind::shared_locked, true, false,
       goes::refused, ""},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.name);
    set_install(false);
    fs::remove_all(beside);
    int held_lock = -1;
    if (c.beside == save_kind::file) {
      std::ofstream(beside) << "not a folder";
    } else {
      fs::create_directory(beside);
      if (c.beside == save_kind::read_only_folder) ::chmod(beside.c_str(), 0555);
      if (c.beside == save_kind::shared_locked) {
        // Another member's copy runs: its lock file, 0644, is not this user's to write.
        ASSERT_EQ(::chown(beside.c_str(), 0, NOBODY), 0);
        ::chmod(beside.c_str(), 02775);
        held_lock = ::open(folder.path("save/taliverne.lock").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(held_lock, 0);
        ::fchmod(held_lock, 0644);
        ASSERT_EQ(::flock(held_lock, LOCK_EX | LOCK_NB), 0);
      }
    }
    if (c.read_only) set_install(true);
    const auto program_before = snapshot(folder.dir, false);
    const auto saves_before = snapshot(beside);
    const err_file err;
    const std::string home = gen_test::make_temp_dir();
    ASSERT_EQ(::chown(home.c_str(), NOBODY, NOBODY), 0);
    const fs::path save = fs::path(home) / (c.set_xdg ? "data/taliverne/save" : ".local/share/taliverne/save");
    if (c.user_folder_locked) {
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
    const int status = wait_program(start_program(folder, setup), 120);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string text = read_text(setup.stderr_file);
    if (held_lock >= 0) ::close(held_lock);
    // No save failed, and none was tried file by file where none could succeed.
    EXPECT_EQ(text.find("cannot save"), std::string::npos) << text;
    EXPECT_EQ(text.find("cannot lock"), std::string::npos) << text;
    if (c.saves == goes::refused) {
      EXPECT_GT(status, 0) << text;
      EXPECT_NE(text.find("Taliverne is already running with this save folder."), std::string::npos) << text;
    } else {
      EXPECT_EQ(status, 0) << text;
    }
    if (c.saves == goes::user) {
      EXPECT_EQ(count_of(text, "saves go to " + save.string() + "\n"), 1) << text;
      EXPECT_NE(text.find(c.said), std::string::npos) << text;
      for (const char* f : {"play_data.dat", "config.dat", "result.dat", "input.dat", "equip.dat"})
        EXPECT_TRUE(fs::is_regular_file(save / f)) << f << "\n" << text;
    } else {
      EXPECT_EQ(text.find("saves go to"), std::string::npos) << text;
    }
    if (c.saves == goes::nowhere) {
      // Once, naming each folder and the system's reason; the first screen comes at once.
      EXPECT_EQ(count_of(text, "No folder can take the saves; the game plays on without saving."), 1) << text;
      EXPECT_EQ(count_of(text, "\n" + folder.dir + ": Permission denied\n"), 1) << text;
      EXPECT_EQ(count_of(text, "\n" + save.string() + ": Permission denied\n"), 1) << text;
      EXPECT_EQ(snapshot(save, false), (std::map<std::string, std::vector<uint8_t>>{}));
    }
    // No save notice held up the start: they are kept for failures alone.
    EXPECT_LT(seconds, 60.0);
    EXPECT_EQ(changes(program_before, snapshot(folder.dir, false)), std::vector<std::string>{})
        << "the program folder changed";
    EXPECT_EQ(changes(saves_before, snapshot(beside)), std::vector<std::string>{}) << "the saves beside changed";
    std::error_code ec;
    fs::remove_all(home, ec);  // root's to remove, whatever the modes
  }
  set_install(false);
}

// Two copies on one save folder: the second says so in its message box (also on standard
// error) and ends without writing; the first goes on, its saves whole.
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

  // Its box waits for a click, as a player's does; the player ends it with SIGTERM instead,
  // once the box is up: its text is out, and the copy of the program that draws it has been
  // started (a helper the system starts, such as a session bus, is one only until it runs).
  run_setup second;
  second.extra_env = {"TALIVERNE_TEST_FRAMES=300"};
  second.boxes_wait = true;
  second.stderr_file = err.path("second.txt");
  const pid_t b = start_program(folder, second);
  ASSERT_GT(b, 0);
  const std::string children = "/proc/" + std::to_string(b) + "/task/" + std::to_string(b) + "/children";
  const auto is_program = [&](pid_t pid) {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == folder.path("taliverne");
  };
  pid_t box = 0;
  for (int i = 0; i < 300 && box == 0 && waitpid(b, nullptr, WNOHANG) == 0; ++i) {
    const bool text_out = read_text(second.stderr_file).find("already running") != std::string::npos;
    std::ifstream list(children);
    for (pid_t child; text_out && box == 0 && list >> child;)
      if (is_program(child)) box = child;
    if (box == 0) usleep(100 * 1000);
  }
  EXPECT_GT(box, 0) << read_text(second.stderr_file);
  kill(b, SIGTERM);
  const int second_status = wait_program(b, 20);
  // A box left behind is not left on the display for the tests that follow.
  if (box > 0 && is_program(box)) kill(box, SIGKILL);
  const std::string text = read_text(second.stderr_file);
  EXPECT_GT(second_status, 0) << "the box did not end on SIGTERM\n" << text;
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
