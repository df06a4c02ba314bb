// The run loop the long play tests share: a play started at a stage and section, either
// recorded (the caller's keys, nothing drawn) or replayed from the input log that recording
// left (the fast-forward key held, so that it draws one frame in many, and one frame in
// DRAW_EVERY drawn on purpose: a draw must leave the play alone). The scripted player is kept
// alive in both runs the same way, unless the run asks for its hits to stand.
#pragma once
#include <memory>

#include "state_hash.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/input_log.h"
#include "core/random.h"
#include "platform/input.h"
#include "play_state/game_main.h"
#include "scripted_play.h"

namespace replayed_play {

// The replay's fast-forward key: menu BACK's second key (see `arm_fast_forward`). It is no
// play key, so holding it changes nothing the log replays.
constexpr int FAST_KEY = pf::key::F12;
// The replay draws one frame in so many unless told otherwise.
constexpr int DRAW_EVERY = 128;

inline void arm_fast_forward(game_loop& g) { g.keys.menu_key_table[KEY_ROW_KEY][1] = FAST_KEY; }

// A play set up at `stage`/`section` that records, or replays the log from its start.
inline std::unique_ptr<game_main> start(game_loop& g, int stage, int section, bool replay) {
  g.sel_stage = stage;
  g.sel_section = section;
  g.replay_playing = replay ? 1 : 0;
  if (replay) g.input_pos = 0;
  next_scene = SCENE_GAME_MAIN;
  rnd::reset_draw_count();
  auto p = std::make_unique<game_main>();
  p->context = &g;
  p->set_up();
  return p;
}

// Whether the ship's shields are topped up before each frame (scripted_play::keep_alive), or
// the play takes its hits as they come.
enum class shields { topped_up, as_hit };

// One frame, `f` counted from 1. The recording holds what `keys(f)` injects; the replay holds
// the fast-forward key, whose count starts one short of its wrap on every `draw_every`-th
// frame so that the frame is drawn (a drawn frame, read back for the capture, costs as much
// as hundreds of undrawn ones under the sanitizers).
template <class Keys>
void frame(game_main& p, bool replay, int f, Keys&& keys, int draw_every = DRAW_EVERY,
           shields ship = shields::topped_up) {
  pf::clear_injected();
  if (replay) {
    pf::inject_key(FAST_KEY, true);
  } else {
    keys(f);
  }
  if (ship == shields::topped_up) scripted_play::keep_alive(p);
  p.draw_skip = replay && f % draw_every == 0 ? REPLAY_FAST_FORWARD - 1 : 1;
  p.run_frame();
}

// The frame's fingerprint without the reached-section grid: a replay leaves that grid alone
// by design (progress is the recording's), so after a section's end it differs.
inline det::frame_hash hash_without_progress(game_main& p) {
  const auto grid = p.section_grid;
  for (auto& row : p.section_grid) row.fill(0);
  const det::frame_hash h = det::hash_frame(p);
  p.section_grid = grid;
  return h;
}

}  // namespace replayed_play
