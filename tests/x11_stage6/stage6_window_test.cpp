// Stage 6 in a real window: the scripted player flies the first map (walkers, carriers,
// turrets and hatches), the first boss's arena, the shutter section with its escort and
// staff roll, the low ground and the sky of the second boss; frames along the way are saved
// to <build>/artefacts/stage6/ to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/play_scene_fixture.h"
#include "../support/stage6_run.h"
#include "../support/scripted_play.h"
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
// One play frame in this many is drawn (draws only read the play, so the play is the same).
constexpr int DRAW_EVERY = 4;
// The play frames to keep; the program's own seam numbers drawn frames, so play frame f is
// saved as shot_<f / DRAW_EVERY>.bmp (in shots/ of the program folder).
constexpr int KEPT_FRAMES[] = {300,  900,  1500, 2100, 2700, 3300, 3900, 4500, 5100,
                               5400, 5700, 6000, 6300, 6600, 6900, 7200, 7500, 7800,
                               8100, 8400, 8700, 9000, 9300, 9600, 9900, 10200, 10500,
                               10800, 11100, 11400, 11700, 12000, 12300};

std::string shot_frames() {
  std::string out;
  for (const int f : KEPT_FRAMES) out += (out.empty() ? "" : ",") + std::to_string(f / DRAW_EVERY);
  return out;
}

class X11Stage6 : public play_scene_fixture {
 protected:
  void SetUp() override {
    window_shots::request(shot_frames());
    play_scene_fixture::SetUp();
    window_shots::make_shot_folder(dir_);
  }
};

TEST_F(X11Stage6, TheStageShowsInARealWindowUpToTheSecondBoss) {
  const std::filesystem::path out = window_shots::artefact_folder("stage6");
  auto p = start_play(6);
  int boss_frames = 0;
  int second_boss = 0;
  int last_phase = 0;
  for (int f = 0; f < FRAME_LIMIT && p->close_flag == 0; ++f) {
    pf::clear_injected();
    scripted_play::script_keys(f);
    scripted_play::keep_alive(*p);
    p->draw_skip = (f + 1) % DRAW_EVERY == 0 ? 0 : 1;
    p->run_frame();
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
}

}  // namespace
