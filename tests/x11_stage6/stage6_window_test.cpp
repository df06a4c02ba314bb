// Stage 6 in a real window: the scripted player flies the first map (walkers, carriers,
// turrets and hatches), the first boss's arena, the shutter section with its escort and
// staff roll, the low ground and the sky of the second boss; frames along the way are saved
// to <build>/artefacts/stage6/ to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/hud_frames.h"
#include "../support/stage6_run.h"
#include "../support/play_scene_fixture.h"
#include "../support/scripted_play.h"
#include "../support/window_play.h"
#include "../support/window_shots.h"
#include "core/random.h"
#include "platform/input.h"
#include "play/stage_06.h"

namespace {

constexpr int FRAME_LIMIT = 16000;
constexpr int AFTER_SECOND_BOSS = 400;
// The shutter section's last slab is shot down when its clock shows this many frames, as in
// the whole-game run: the sweeping shot does not always break it in time.
constexpr int SHUTTER_CLOCK_LEFT = 300;
// One play frame in this many is drawn (draws only read the play, so the play is the same);
// the drawn frame moves on by one every 3000 frames, so that the saved frames fall on every
// residue of 4 (a HUD part drawn on some frames only shows among them).
constexpr int DRAW_EVERY = 4;
bool drawn(int frame) { return (frame + frame / 3000) % DRAW_EVERY == 0; }
// The play frames to keep (each the first drawn frame from there); the program's own seam
// numbers drawn frames (shot_<n>.bmp in shots/ of the program folder).
constexpr int KEPT_FRAMES[] = {300,  900,  1500, 2100, 2700, 3300, 3900, 4500, 5100,
                               5400, 5700, 6000, 6300, 6600, 6900, 7200, 7500, 7800,
                               8100, 8400, 8700, 9000, 9300, 9600, 9900, 10200, 10500,
                               10800, 11100, 11400, 11700, 12000, 12300};

struct kept_frame {
  int frame;  // the play frame
  int shot;   // its number among the drawn frames
};
std::vector<kept_frame> kept_frames() {
  std::vector<kept_frame> out;
  int shots = 0;
  size_t k = 0;
  for (int frame = 1; k < std::size(KEPT_FRAMES); ++frame) {
    if (!drawn(frame)) continue;
    shots += 1;
    if (frame >= KEPT_FRAMES[k]) {
      out.push_back({frame, shots});
      k += 1;
    }
  }
  return out;
}

std::string shot_frames() {
  std::string out;
  for (const kept_frame& k : kept_frames()) out += (out.empty() ? "" : ",") + std::to_string(k.shot);
  return out;
}

class X11Stage6 : public window_play_fixture {
 protected:
  void SetUp() override {
    window_shots::request(shot_frames());
    window_play_fixture::SetUp();
    window_shots::make_shot_folder(dir_);
  }
};

TEST_F(X11Stage6, TheStageShowsInARealWindowUpToTheSecondBoss) {
  const std::filesystem::path out = window_shots::artefact_folder("stage6");
  auto p = start_play(6);
  int boss_frames = 0;
  int second_boss = 0;
  int last_phase = 0;
  const std::vector<kept_frame> kept = kept_frames();
  std::vector<hud_frames::saved_frame> hud;
  for (int f = 0; f < FRAME_LIMIT && p->close_flag == 0; ++f) {
    pf::clear_injected();
    scripted_play::script_keys(f);
    scripted_play::keep_alive(*p);
    p->draw_skip = drawn(f + 1) ? 0 : 1;
    p->run_frame();
    for (const kept_frame& k : kept) {
      if (k.frame != f + 1) continue;
      const bool at_rest = p->cam().ofs_x == 0.0f && p->cam().ofs_y == 0.0f;
      hud.push_back({window_shots::shot_path(dir_, k.shot), "play frame " + std::to_string(f + 1), at_rest});
    }
    stage6_run::break_last_slab(*p, SHUTTER_CLOCK_LEFT);
    object_scene* s = stage6_run::stage_scene(*p);
    if (s == nullptr) break;
    if (s->MODE != last_phase) {
      std::printf("[ stage 6 ] phase %d at frame %d\n", s->MODE, f + 1);
      last_phase = s->MODE;
    }
    const object_main* b = current_boss(*s);
    boss_frames = (b != nullptr && b->STATE != GRAVE) ? boss_frames + 1 : 0;
    stage6_run::handle_boss(*s, boss_frames, 1500);
    if (b != nullptr && b->SPC == TK_STAGE6_BOSS_02 && second_boss == 0) second_boss = f + 1;
    if (second_boss != 0 && f + 1 - second_boss >= AFTER_SECOND_BOSS) break;
  }
  pf::clear_injected();
  p->tear_down();
  const int saved = window_shots::keep_all_shots(dir_, out);
  EXPECT_GT(second_boss, 0);
  EXPECT_GE(saved, 20);
  hud_frames::expect_fixed_parts(hud, dir_);
}

}  // namespace
