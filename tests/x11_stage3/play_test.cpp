// Stage 3 in a real window: the scripted player (kept alive; the necks' heads worn down
// once they can be hit) flies from the first frame through the mid-boss and the arena to
// the stage result and the start of stage 4; frames along the way are saved as pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/play_scene_fixture.h"
#include "../support/boss_cues.h"
#include "../support/hud_frames.h"
#include "../support/scripted_play.h"
#include "../support/window_play.h"
#include "../support/window_shots.h"
#include "core/random.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "play/stage.h"

namespace {

class Stage3Window : public window_play_fixture {
 protected:
  // The seam reads its settings at the first shown frame, which the start-up may show.
  void SetUp() override {
    window_shots::request(window_shots::first_frames(200));
    window_play_fixture::SetUp();
  }
};

TEST_F(Stage3Window, FliesStageThreeToTheResultInARealWindow) {
  const std::filesystem::path out = window_shots::artefact_folder("stage3");
  // The program's own screenshot seam saves every drawn frame (only the chosen frames are
  // drawn) before it is shown.
  window_shots::make_shot_folder(dir_);
  rnd::reset_draw_count();
  next_scene = SCENE_GAME_MAIN;
  loop().sel_stage = 3;
  game_main& p = new_play();
  p.set_up();
  int shots = 0;
  int stage4_at = -1;
  int last_mode = -1;
  int mode_frames = 0;
  bool result_seen = false;
  std::vector<hud_frames::saved_frame> saved;
  for (int f = 0; f < 16000 && p.close_flag == 0; ++f) {
    pf::clear_injected();
    scripted_play::script_keys(f);
    scripted_play::keep_alive(p);
    boss_cues::wear_down_heads(p);
    const object_scene* s3 = nullptr;
    const object_scene* s4 = nullptr;
    for (const object_scene& s : p.scene_pool) {
      if (s.STATE != EMPTY && s.SPC == SCENE_STAGE_03) s3 = &s;
      if (s.STATE != EMPTY && s.SPC == SCENE_STAGE_04) s4 = &s;
    }
    const int mode = s3 != nullptr ? s3->MODE : -1;
    if (mode != last_mode) {
      last_mode = mode;
      mode_frames = 0;
    }
    mode_frames += 1;
    // A picture some way into every phase, and more of the fights.
    const bool shoot = (f % 600 == 300) || (mode_frames == 240) ||
                       (mode == PHASE_BOSS && mode_frames % 300 == 0) ||
                       (mode == PHASE_MIDBOSS && mode_frames % 400 == 0);
    p.draw_skip = shoot ? 0 : 1;
    p.run_frame();
    if (shoot) {
      // Kept beside the other tests' screenshots under the play's frame and phase.
      const std::string name = "frame_" + std::to_string(f) + "_mode_" + std::to_string(mode) + ".bmp";
      const bool still = p.cam().ofs_x == 0.0f && p.cam().ofs_y == 0.0f && mode < PHASE_GAME_END;
      saved.push_back({window_shots::shot_path(dir_, shots + 1), name, still});
      if (window_shots::keep_shot(dir_, shots + 1, out, name)) shots += 1;
    }
    if (mode >= PHASE_GAME_END) result_seen = true;
    if (s4 != nullptr && stage4_at < 0) stage4_at = f;
    if (stage4_at >= 0 && f > stage4_at + 240) break;
  }
  pf::clear_injected();
  p.tear_down();
  EXPECT_TRUE(result_seen);
  EXPECT_GE(stage4_at, 0);
  EXPECT_GT(shots, 10);
  hud_frames::expect_fixed_parts(saved, dir_);
}

}  // namespace
