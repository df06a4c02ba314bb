#include "core/frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/read_ahead.h"
#include "platform/input.h"
#include "platform/system.h"

frame_timing g_frame_timing;

namespace {
constexpr int MIN_FRAME_MS = 17;

int env_int(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : 0;
}

// Test seams for the real-window checks: TALIVERNE_TEST_FRAMES=N ends the program with
// status 0 after N frames; TALIVERNE_SHOT_FRAMES="a,b,..." with TALIVERNE_SHOT_DIR saves
// the frames with those numbers as shot_<n>.bmp before they are shown: a relative folder is
// one of the program folder, an absolute one is taken as it is (the person running the
// program names it, as with the files of the seams below). TALIVERNE_SHOW_EVERY=N draws and
// shows only every N-th frame and the saved ones: a scripted run needs the play and the menus
// on every frame, but looks only at the frames it saves (and, with TALIVERNE_SHOW_SCENE=N, at
// every frame of scene N).
// TALIVERNE_PIXEL_HASH_OUT=file writes a hash of every shown frame's pixels, a line each, to
// compare two ways of drawing or two runs over a whole run.
struct frame_seams {
  int end_after = env_int("TALIVERNE_TEST_FRAMES");
  int show_every = env_int("TALIVERNE_SHOW_EVERY");
  std::vector<int> shots;
  std::string shot_dir;
  int frames = 0;
  FILE* pixel_hashes = nullptr;
  FILE* scene_log = nullptr;
  // TALIVERNE_SHOW_SCENE=N: every frame of scene N is drawn and shown besides every N-th.
  int show_scene = -1;
  bool in_shown_scene = false;
  // Frames are compared pixel for pixel: nothing drawn may depend on the wall clock.
  bool pixels_compared() const { return pixel_hashes != nullptr || (!shot_dir.empty() && !shots.empty()); }
  frame_seams() {
    if (const char* d = std::getenv("TALIVERNE_SHOT_DIR")) shot_dir = d;
    if (const char* h = std::getenv("TALIVERNE_PIXEL_HASH_OUT"); h && *h) pixel_hashes = std::fopen(h, "w");
    if (const char* l = std::getenv("TALIVERNE_SCENE_LOG"); l && *l) scene_log = std::fopen(l, "w");
    if (const char* v = std::getenv("TALIVERNE_SHOW_SCENE"); v && *v) show_scene = std::atoi(v);
    if (const char* f = std::getenv("TALIVERNE_SHOT_FRAMES")) {
      std::string s = f;
      size_t i = 0;
      while (i < s.size()) {
        size_t j = s.find(',', i);
        if (j == std::string::npos) j = s.size();
        shots.push_back(std::atoi(s.substr(i, j - i).c_str()));
        i = j + 1;
      }
    }
  }
};

frame_seams& seams() {
  static frame_seams s;
  return s;
}

std::function<void()>& frame_hook() {
  static std::function<void()> hook;
  return hook;
}

// The file layer takes only paths inside the program folder, so a shot into an absolute
// folder is written plainly, by this seam alone.
void save_shot(const std::string& dir, int frame) {
  const std::string path = dir + "/shot_" + std::to_string(frame) + ".bmp";
  if (dir[0] != '/') {
    pf::save_draw_screen_bmp(path);
    return;
  }
  const std::vector<uint8_t> bmp = pf::draw_screen_bmp();
  if (bmp.empty()) {
    std::fprintf(stderr, "taliverne: cannot save %s: the screen could not be read\n", path.c_str());
    return;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  bool saved = f && std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
  if (f) saved = std::fclose(f) == 0 && saved;
  if (!saved) std::fprintf(stderr, "taliverne: cannot save %s: %s\n", path.c_str(), std::strerror(errno));
}

void run_frame_seams() {
  frame_seams& s = seams();
  s.frames += 1;
  if (!s.shot_dir.empty() && std::find(s.shots.begin(), s.shots.end(), s.frames) != s.shots.end())
    save_shot(s.shot_dir, s.frames);
  if (s.pixel_hashes && pf::back_buffer_shown()) {
    const uint64_t h = frame_pixel_hash();
    std::fprintf(s.pixel_hashes, "%d %016llx\n", s.frames, static_cast<unsigned long long>(h));
    std::fflush(s.pixel_hashes);
  }
  if (s.end_after > 0 && s.frames > s.end_after) pf::exit_program(0);
}

// After the flip: whether the frame now starting is drawn.
void choose_next_frame_shown() {
  const frame_seams& s = seams();
  if (s.show_every <= 1) return;
  const int next = s.frames + 1;
  const bool saved = std::find(s.shots.begin(), s.shots.end(), next) != s.shots.end();
  pf::set_back_buffer_shown(saved || s.in_shown_scene || next % s.show_every == 0);
}

const frame_clock PLATFORM_CLOCK = {&pf::now_ms, &pf::sleep_ms};
frame_clock test_clock = {nullptr, nullptr};

bool clock_faked() { return test_clock.now_ms != nullptr; }
const frame_clock& pacing_clock() { return clock_faked() ? test_clock : PLATFORM_CLOCK; }

// Sleeps until close to the deadline and spins only the last millisecond, so a frame
// never ends early yet the main thread does not burn a whole core.
void wait_until_frame_end() {
  if (!clock_faked() && pf::no_wait()) return;
  const frame_clock& c = pacing_clock();
  for (;;) {
    const int left = MIN_FRAME_MS - (c.now_ms() - g_frame_timing.last_frame_time);
    if (left <= 0) return;
    if (left > 1) c.sleep_ms(left - 1);
  }
}
}  // namespace

uint64_t frame_pixel_hash() {
  // FNV-1a over every pixel of the frame as it is about to be shown.
  const std::vector<uint32_t> px = pf::read_pixels(0, 0, 1280, 720);
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : px) h = (h ^ p) * 1099511628211ull;
  return h;
}

void frame_flip() {
  frame_timing& t = g_frame_timing;
  t.frame_count += 1;
  const int now = pacing_clock().now_ms();
  const int since = now - t.last_second_time;
  if (since > 1000 || since < -1000) {
    t.last_second_time = now;
    t.fps_count = t.frame_count;
    t.frame_count = 0;
  }
  // The quit test comes before the flip: the frame being ended is not shown on the way out.
  if (pf::key_down(pf::key::ESCAPE) && pf::key_down(pf::key::LSHIFT)) pf::exit_program(0);
  if (!pf::process_messages()) pf::exit_program(0);
  pf::set_draw_screen(pf::SCREEN_BACK);
  run_frame_seams();
  pf::screen_flip();  // also clears the back buffer for the next frame
  // A strip of the next large picture read ahead goes into its texture in the frame's spare
  // time, so that the frame that loads it only takes the texture.
  pf::upload_ahead();
  choose_next_frame_shown();
  wait_until_frame_end();
  t.last_frame_time = pacing_clock().now_ms();
  if (frame_hook()) frame_hook()();
}

void set_frame_hook(std::function<void()> hook) { frame_hook() = std::move(hook); }

void reread_frame_seams_for_tests() {
  frame_seams& s = seams();
  if (s.pixel_hashes) std::fclose(s.pixel_hashes);
  if (s.scene_log) std::fclose(s.scene_log);
  s = frame_seams{};
}

void set_frame_clock(const frame_clock* c) {
  const bool whole = c != nullptr && c->now_ms != nullptr && c->sleep_ms != nullptr;
  test_clock = whole ? *c : frame_clock{nullptr, nullptr};
}

namespace {
void note_scene(const char* what, int scene) {
  frame_seams& s = seams();
  if (s.scene_log == nullptr) return;
  std::fprintf(s.scene_log, "%d %s %d\n", s.frames + 1, what, scene);
  std::fflush(s.scene_log);
}
}  // namespace

void note_scene_start(int scene) {
  note_scene("start", scene);
  frame_seams& s = seams();
  s.in_shown_scene = s.show_scene >= 0 && scene == s.show_scene;
  // The flip before chose for the previous scene: its first frame is shown too.
  if (s.in_shown_scene) pf::set_back_buffer_shown(true);
}

void note_scene_frames_end(int scene) {
  note_scene("end", scene);
  frame_seams& s = seams();
  if (scene == s.show_scene) s.in_shown_scene = false;
}

int frame_rate_figure() {
  constexpr int COMPARED_FIGURE = 60;
  return seams().pixels_compared() ? COMPARED_FIGURE : g_frame_timing.fps_count + 1;
}

void read_debug_keys(debug_switches& sw) {
  if (sw.key_guard > 0) {
    sw.key_guard -= 1;
    if (sw.key_guard > 0) return;
  } else if (sw.key_guard < 0) {
    return;
  }
  auto pressed = [&](int code) {
    if (!pf::key_down(code)) return false;
    sw.key_guard = 30;
    return true;
  };
  if (pressed(pf::key::K1)) sw.page = sw.page == 1 ? 0 : 1;
  // Keys 2..9, 0, minus and circumflex choose pages 2..12.
  static constexpr int page_keys[] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                      0x09, 0x0A, 0x0B, 0x0C, 0x90};
  for (int i = 0; i < 11; ++i) {
    const int page = i + 2;
    if (pressed(page_keys[i])) sw.page = sw.page == page ? 0 : page;
  }
  if (pressed(pf::key::F1)) sw.zombie = 1 - sw.zombie;
  if (pressed(pf::key::F2)) sw.ghost = 1 - sw.ghost;
  if (pressed(pf::key::F6)) sw.f6 = 1 - sw.f6;
  if (pressed(pf::key::F11)) sw.f11 = 1 - sw.f11;
}
