// Whole-program runs driven by a key script: a private program folder with its own copy of
// the executable, the run itself with the frame seams, and what the tests read back from
// the saved frames.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "generated_data.h"
#include "core/save_data.h"
#include "platform/system.h"

extern char** environ;

namespace program_run {

namespace fs = std::filesystem;

// Kit scan codes of the keys the road uses.
enum key_code : int {
  KEY_Z = 0x2C,
  KEY_UP = 0xC8,
  KEY_LEFT = 0xCB,
  KEY_RIGHT = 0xCD,
  KEY_DOWN = 0xD0,
};

// Key presses from `first_frame` on, one every `gap` frames, each held for three frames so
// that every screen sees the release its latch waits for.
struct key_run {
  int first_frame;
  std::vector<int> keys;
};

inline std::string key_script(const std::vector<key_run>& runs, int gap = 8) {
  std::ostringstream out;
  for (const key_run& r : runs) {
    int frame = r.first_frame;
    for (int k : r.keys) {
      out << frame << " down " << k << "\n" << frame + 3 << " up " << k << "\n";
      frame += gap;
    }
  }
  return out.str();
}

// A fresh program folder over the generated data with an empty save folder, a copy of the
// executable (it finds its data through its own path) and a folder for saved frames.
struct program_folder : gen_test::program_copy {
  program_folder() {
    fs::create_directories(path("shots"));
    // The sanitizer program, or its optimised twin for the folders whose long window runs
    // need no ASan (tests/CMakeLists.txt).
    fs::copy_file(TEST_PROGRAM_EXE, path("taliverne"));
  }
  fs::path shot(int frame) const { return path("shots/shot_" + std::to_string(frame) + ".bmp"); }
};

// Makes `folder` the program folder and saves there the play data of a player who has
// started before, so that the program opens on the title, not on the first-start screens.
inline void save_returning_player(const program_folder& folder) {
  pf::set_program_dir(folder.dir);
  save_data save;
  save.reset_play_data("0123456789abcdef");
  save.launch_count = 1;
  ASSERT_TRUE(save.write_play_data());
}

// How a run is started: variables added to or taken out of the environment, and a command
// the program runs under (another user, for example).
struct run_setup {
  std::vector<std::string> extra_env;
  std::vector<std::string> drop_env;  // names (a variable of extra_env replaces its namesake)
  std::vector<std::string> prefix;    // argv before the program's own
  std::string stderr_file;            // where its standard error goes ("" inherits ours)
  bool boxes_wait = false;            // message boxes wait for a click (frames keep time too)
};

// Starts the program of `folder` in a window with the no-wait seam; 0 when it could not be
// started.
inline pid_t start_program(const program_folder& folder, const run_setup& setup) {
  std::vector<std::string> env_store;
  // A variable the run sets replaces the one it would inherit.
  std::vector<std::string> drop = setup.drop_env;
  for (const std::string& v : setup.extra_env) drop.push_back(v.substr(0, v.find('=')));
  for (char** e = environ; *e; ++e) {
    bool dropped = false;
    for (const std::string& name : drop)
      dropped = dropped || (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=');
    if (!dropped && std::strncmp(*e, "TALIVERNE_", 10) != 0 &&
        (std::strncmp(*e, "SDL_", 4) != 0 || std::strncmp(*e, "SDL_RENDER_DRIVER=", 18) == 0 ||
         std::strncmp(*e, "SDL_FRAMEBUFFER_ACCELERATION=", 29) == 0) &&
        std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      env_store.emplace_back(*e);
  }
  env_store.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  if (!setup.boxes_wait) env_store.emplace_back("TALIVERNE_NOWAIT=1");
  // The runs look only at the frames they save: the others need not be drawn and shown
  // (unless the run asks for another share, for a pixel hash of every frame).
  bool show_every_given = false;
  for (const std::string& v : setup.extra_env) show_every_given |= v.rfind("TALIVERNE_SHOW_EVERY=", 0) == 0;
  if (!show_every_given) env_store.emplace_back("TALIVERNE_SHOW_EVERY=4");
  // A real window, but the sound mixer runs without a sound card.
  env_store.emplace_back("SDL_AUDIODRIVER=dummy");
  for (const std::string& v : setup.extra_env) env_store.push_back(v);
  std::vector<char*> envp;
  for (std::string& s : env_store) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = setup.prefix;
  args.push_back(folder.path("taliverne").string());
  args.emplace_back("window");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!setup.stderr_file.empty())
    posix_spawn_file_actions_addopen(&actions, 2, setup.stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The signals that end a game as its window's close does have their default actions, as in a
  // player's terminal, even where the tests run with them ignored (under nohup, in the background).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// Waits for a started program; its exit status, or -1 when it crashed or outlived
// `limit_seconds` (it is ended then).
inline int wait_program(pid_t pid, int limit_seconds = 180) {
  if (pid <= 0) return -1;
  int status = 0;
  for (int i = 0; i < limit_seconds * 10 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    usleep(100 * 1000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program of `folder` in a window with the no-wait seam and `extra_env`; returns
// its exit status, or -1 when it crashed, could not start or outlived `limit_seconds`.
inline int run_program(const program_folder& folder, const std::vector<std::string>& extra_env,
                       int limit_seconds = 180) {
  return wait_program(start_program(folder, run_setup{extra_env, {}, {}, {}}), limit_seconds);
}

// Runs as run_program does, keeping the program's standard error: handed back in `err`, and
// shown on ours as well, for the test's log.
inline int run_program_keeping_err(const program_folder& folder, const std::vector<std::string>& extra_env,
                                   std::string& err, int limit_seconds = 180) {
  run_setup setup{extra_env, {}, {}, folder.path("stderr.txt").string()};
  const int status = wait_program(start_program(folder, setup), limit_seconds);
  const std::vector<uint8_t> bytes = gen_test::read_all(setup.stderr_file);
  err.assign(bytes.begin(), bytes.end());
  std::fputs(err.c_str(), stderr);
  return status;
}

// A saved frame as 0xRRGGBB pixels; empty when the file is missing or unreadable.
struct screen_image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool empty() const { return pixels.empty(); }
};

inline screen_image load_screen(const fs::path& bmp) {
  screen_image img;
  SDL_Surface* raw = SDL_LoadBMP(bmp.c_str());
  if (!raw) return img;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return img;
  img.width = s->w;
  img.height = s->h;
  img.pixels.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) img.pixels[static_cast<size_t>(y) * s->w + x] = row[x] & 0xFFFFFF;
  }
  SDL_FreeSurface(s);
  return img;
}

// A bit for each 0xRRGGBB colour: a std::set of a frame's million pixels took seconds of
// CPU a frame in this unoptimised, sanitized test code, a fifth of a window program's CPU.
inline int distinct_colours(const screen_image& img) {
  std::vector<uint64_t> seen(size_t{1} << 18);
  int count = 0;
  for (const uint32_t pixel : img.pixels) {
    const uint32_t c = pixel & 0xFFFFFFu;  // a screen_image holds 0xRRGGBB
    uint64_t& word = seen[c >> 6];
    const uint64_t bit = uint64_t{1} << (c & 63);
    count += (word & bit) == 0;
    word |= bit;
  }
  return count;
}

// Share of pixels that differ between two frames of the same size (1 when they cannot be
// compared).
inline double changed_share(const screen_image& a, const screen_image& b) {
  if (a.width != b.width || a.height != b.height || a.empty()) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) changed += a.pixels[i] != b.pixels[i];
  return static_cast<double>(changed) / static_cast<double>(a.pixels.size());
}

// Keeps a file of the run where the test's artefacts are collected.
inline void keep_artefact(const fs::path& from, const std::string& name) {
  const fs::path keep = fs::path(TEST_BINARY_DIR) / "artefacts";
  std::error_code ec;
  fs::create_directories(keep, ec);
  fs::copy_file(from, keep / name, fs::copy_options::overwrite_existing, ec);
}

}  // namespace program_run
