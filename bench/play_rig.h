// What the play benchmarks share: a program folder of their own over the build's generated
// data, the kit up on whichever video driver the environment names, and a game loop set up
// for a play with the default keys.
#pragma once
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bitmap_font.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/tables.h"
#include "menus/register_menus.h"
#include "play_state/game_main.h"
#include "play/register_behaviours.h"
#include "platform/graphics.h"
// The renderer's name for the report; nothing else reaches below the layer.
#include "platform/internal.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "tests/support/play_loop.h"
#include "tests/support/scripted_play.h"
#include "tests/support/program_links.h"

namespace bench_rig {

// The build's program folder: TALIVERNE_BENCH_PROGRAM_DIR, else game/ beside bench/.
inline std::string built_program_dir() {
  if (const char* d = std::getenv("TALIVERNE_BENCH_PROGRAM_DIR"); d && *d) return d;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "game";
  return (exe.parent_path().parent_path() / "game").string();
}

// A fresh program folder: real folders, data files linked, an empty save folder. The
// executable is copied when asked (it finds its folder through its own path, so a link
// would lead it back to the build). Removed on destruction.
struct program_copy {
  std::string dir;
  explicit program_copy(bool with_executable = false) {
    namespace fs = std::filesystem;
    const fs::path src(built_program_dir());
    if (!fs::is_directory(src / "data")) throw std::runtime_error("no generated data in " + src.string());
    dir = program_links::make_temp_dir("taliverne_bench_");
    if (dir.empty()) throw std::runtime_error("no temporary folder");
    program_links::link_program_data(src, dir);
    if (with_executable) fs::copy_file(src / "taliverne", fs::path(dir) / "taliverne");
  }
  ~program_copy() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  program_copy(const program_copy&) = delete;
  program_copy& operator=(const program_copy&) = delete;
};

// Peak resident set of this process so far, in MiB (VmHWM; ru_maxrss when unreadable).
inline double peak_rss_mib() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct rig_exit : std::runtime_error {
  explicit rig_exit(int) : std::runtime_error("the program tried to end") {}
};

// The kit up over a program copy and a game loop as a play in the default mode finds it. The video driver is the environment's: dummy (software renderer) or a display
// (OpenGL). Frames never wait.
class play_rig {
 public:
  play_rig() {
    setenv("TALIVERNE_NOWAIT", "1", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    folder_ = std::make_unique<program_copy>();
    pf::set_program_dir(folder_->dir);
    pf::set_exit_hook([](int s) { throw rig_exit(s); });
    pf::ScreenSetup setup;
    setup.title = "bench";
    if (!pf::init(setup)) throw std::runtime_error("the kit could not start");
    load_bitmap_fonts();
    pf::clear_injected();
    clear_behaviours();
    register_play_behaviours();
    install_play_hooks();

    loop_ = std::make_unique<game_loop>();
    game_loop& g = *loop_;
    g.context = &g;
    prepare_play_loop(g);
  }
  ~play_rig() {
    pf::clear_injected();
    play_.reset();
    if (loop_) stop_sound_clip(loop_->music);
    loop_.reset();
    clear_behaviours();
    pf::init_sound_mem();
    pf::shutdown();
    pf::set_exit_hook(nullptr);
    folder_.reset();
  }
  play_rig(const play_rig&) = delete;
  play_rig& operator=(const play_rig&) = delete;

  // A new play from the start of `section` of `stage`, set up (sheets, sounds, first
  // objects); the previous one torn down.
  game_main& new_play(int stage = 1, int section = 0) {
    end_play();
    loop_->sel_stage = stage;
    loop_->sel_section = section;
    play_ = std::make_unique<game_main>();
    play_->context = loop_.get();
    play_->set_up();
    return *play_;
  }
  void end_play() {
    if (play_) play_->tear_down();
    play_.reset();
  }

  game_loop& loop() { return *loop_; }
  game_main& play() { return *play_; }
  // "software", "opengl", ... and the video driver ("dummy", "x11").
  static std::string renderer_name() {
    SDL_RendererInfo info{};
    if (!pf::detail::renderer() || SDL_GetRendererInfo(pf::detail::renderer(), &info) != 0 || !info.name)
      return "?";
    const char* video = SDL_GetCurrentVideoDriver();
    return std::string(info.name) + " (" + (video ? video : "?") + ")";
  }
  const std::string& dir() const { return folder_->dir; }

 private:
  std::unique_ptr<program_copy> folder_;
  std::unique_ptr<game_loop> loop_;
  std::unique_ptr<game_main> play_;
};

using scripted_play::script_keys;

// One rig for the whole program, taken down by main before the program's exit: left to the
// exit's destructors it would shut the kit down after statics the kit made during the
// plays were already gone.
inline std::unique_ptr<play_rig>& rig_slot() {
  static std::unique_ptr<play_rig> r;
  return r;
}

// The program's rig, made on first use.
inline play_rig& rig() {
  std::unique_ptr<play_rig>& r = rig_slot();
  if (!r) r = std::make_unique<play_rig>();
  return *r;
}

// The benchmark program's main: a failure of the rig ends it with a message and status 1.
inline int run_benchmarks(int argc, char** argv, const char* program) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_rig
