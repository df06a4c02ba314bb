// Time from program start to the title's first frame: the real executable, run in a copy of
// the program folder whose save folder says it is not the first start (so no device and
// name screens and no save notices), with the no-wait seam, and the frame-count seam ending
// the process in the flip of the title's first frame: the title has set itself up and drawn
// that frame; the figure also holds the process's exit.
//
// The splash takes TITLE_FRAME - 1 flips (30 blank, 60 animated). Before timing, one run
// saves frames TITLE_FRAME - 2 .. TITLE_FRAME and checks that the last two splash frames
// are alike and the next one is not, so a change in the splash shows up as an error here
// rather than as a wrong figure.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/game_loop.h"
#include "core/input.h"
#include "core/save_data.h"
#include "play_rig.h"

extern char** environ;

namespace {

constexpr int TITLE_FRAME = 91;

struct spawn_result {
  bool ok = false;
  double ms = 0.0;
  double peak_rss_mib = 0.0;
};

// Runs the program of the folder with extra environment entries; ok when it ended with 0.
spawn_result run_program(const std::string& dir, const std::vector<std::string>& extra_env) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra_env) replaced = replaced || x.substr(0, x.find('=')) == name;
    if (!replaced) env_text.push_back(entry);
  }
  env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string exe = dir + "/taliverne";
  std::string arg = "window";
  char* argv[] = {exe.data(), arg.data(), nullptr};

  spawn_result r;
  pid_t pid = 0;
  const auto t0 = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return r;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid) return r;
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.peak_rss_mib = static_cast<double>(use.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// Save files of a player who has started the game before, so that start-up goes straight
// from the splash to the title with no notices.
void write_returning_player(const std::string& dir) {
  const std::string old_dir = pf::program_dir();
  pf::set_program_dir(dir);
  game_loop loop;
  std::string user = pf::login_name();
  if (user.empty()) user = "********";
  loop.player_key = make_player_key(user, pf::volume_serial(), 0);
  save_data& s = loop.save_data;
  s.owner = &loop;
  s.reset_play_data(loop.player_key);
  s.launch_count = 1;
  s.write_play_data();
  s.write_config();
  s.write_result();
  s.write_equip();
  reset_key_config(loop.keys);
  write_key_config(loop.keys);
  pf::set_program_dir(old_dir);
}

std::vector<std::string> seam_env(int end_after) {
  return {"TALIVERNE_NOWAIT=1", "TALIVERNE_TEST_FRAMES=" + std::to_string(end_after)};
}

// "" when frame TITLE_FRAME is the title's first frame, else what is wrong.
std::string check_title_frame(const std::string& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(dir) / "shots");
  std::vector<std::string> env = seam_env(TITLE_FRAME - 1);
  env.push_back("TALIVERNE_SHOT_DIR=shots");
  env.push_back("TALIVERNE_SHOT_FRAMES=" + std::to_string(TITLE_FRAME - 2) + "," +
                std::to_string(TITLE_FRAME - 1) + "," + std::to_string(TITLE_FRAME));
  if (!run_program(dir, env).ok) return "the program did not end with status 0";
  auto shot = [&](int n) {
    std::ifstream f(fs::path(dir) / "shots" / ("shot_" + std::to_string(n) + ".bmp"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  const std::string a = shot(TITLE_FRAME - 2), b = shot(TITLE_FRAME - 1), c = shot(TITLE_FRAME);
  if (a.empty() || b.empty() || c.empty()) return "the frames were not saved";
  if (a != b) return "the splash is still moving at frame " + std::to_string(TITLE_FRAME - 1);
  if (b == c) return "frame " + std::to_string(TITLE_FRAME) + " still shows the splash";
  return "";
}

// Turns a program folder over the plain data into one that holds the build's archives
// (game_packed/ beside game/) and no plain data folders; "" or what is missing.
std::string use_packed_data(const std::string& dir) {
  namespace fs = std::filesystem;
  const fs::path packed = fs::path(bench_rig::built_program_dir()).parent_path() / "game_packed";
  if (!fs::is_regular_file(packed / "data.dat")) return "no packed data in " + packed.string();
  for (const char* top : {"data", "data_02", "sound", "lang"}) fs::remove_all(fs::path(dir) / top);
  for (const auto& e : fs::directory_iterator(packed))
    if (e.path().extension() == ".dat") fs::create_symlink(e.path(), fs::path(dir) / e.path().filename());
  return "";
}

// From plain folders (archives on, none present) or from archives alone.
void BM_start_to_title(benchmark::State& state) {
  const bool from_archives = state.range(0) != 0;
  std::unique_ptr<bench_rig::program_copy> folder;
  try {
    folder = std::make_unique<bench_rig::program_copy>(true);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const std::string& dir = folder->dir;
  if (from_archives) {
    if (const std::string bad = use_packed_data(dir); !bad.empty()) {
      state.SkipWithError(bad.c_str());
      return;
    }
  }
  write_returning_player(dir);
  if (const std::string bad = check_title_frame(dir); !bad.empty()) {
    state.SkipWithError(bad.c_str());
    return;
  }
  std::vector<double> times;
  double rss = 0.0;
  for (auto _ : state) {
    const spawn_result r = run_program(dir, seam_env(TITLE_FRAME - 1));
    if (!r.ok) {
      state.SkipWithError("the program did not end with status 0");
      return;
    }
    state.SetIterationTime(r.ms / 1000.0);
    times.push_back(r.ms);
    rss = std::max(rss, r.peak_rss_mib);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["min_ms"] = times.front();
  state.counters["max_ms"] = times.back();
  state.counters["peak_rss_mib"] = rss;
  const char* video = std::getenv("SDL_VIDEODRIVER");
  state.SetLabel(std::string(video != nullptr && std::strcmp(video, "dummy") == 0 ? "dummy video" : "display") +
                 (from_archives ? ", archives" : ", plain folders"));
}
BENCHMARK(BM_start_to_title)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
