// Stage 5 in a real window: the scripted player flies the whole stage (the first maps, the
// three mid-bosses, the second map, the boss) to the stage result and stage 6's scene. Only
// the frames to be looked at are drawn (a drawn frame costs far more than the play); they
// are saved to build*/artefacts/stage5/ named after what they show.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/hud_frames.h"
#include "../support/play_scene_fixture.h"
#include "../support/scripted_play.h"
#include "../support/window_play.h"
#include "../support/window_shots.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "objects/efx2.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "play/stage.h"

namespace {

constexpr int FRAME_LIMIT = 34000;
// Every drawn frame is saved by the program's own seam (shot_<n>.bmp for the n-th drawn
// frame in shots/ of the program folder).
constexpr int MAX_SHOTS = 40;

struct look {
  const char* name;
  int kind;   // the big enemy whose arrival it counts from (0: the stage's start)
  int after;  // frames after that
};
// The first maps, each big enemy's fight, and the result.
constexpr look LOOKS[] = {
    {"maps_a", 0, 1300},           {"maps_b", 0, 3050},           {"maps_c", 0, 4800},
    {"walker_a", TK_ST_05_MIDBOSS_01, 300}, {"walker_b", TK_ST_05_MIDBOSS_01, 900},
    {"second_a", TK_ST_05_MIDBOSS_02, 300}, {"second_b", TK_ST_05_MIDBOSS_02, 1500},
    {"third_a", TK_ST_05_MIDBOSS_03, 300},  {"third_b", TK_ST_05_MIDBOSS_03, 1200},
    {"boss_a", TK_ST_05_BOSS, 300},         {"boss_b", TK_ST_05_BOSS, 2000},
    {"boss_c", TK_ST_05_BOSS, 5000},
};
constexpr int LOOK_COUNT = static_cast<int>(sizeof LOOKS / sizeof LOOKS[0]);
// Frames after the result began that are drawn too.
constexpr int AFTER_RESULT[] = {90, 300};

class X11Stage5 : public window_play_fixture {
 protected:
  void SetUp() override {
    window_shots::request(window_shots::first_frames(MAX_SHOTS));
    window_play_fixture::SetUp();
    window_shots::make_shot_folder(dir_);
  }
};

TEST_F(X11Stage5, TheWholeStageShowsInARealWindowToItsResult) {
  const std::filesystem::path out = window_shots::artefact_folder("stage5");
  auto p = start_play(5);
  int arrived[LOOK_COUNT] = {};
  int result = 0, stage6 = 0;
  std::vector<std::string> names;  // [n - 1]: what the n-th drawn frame shows
  std::vector<hud_frames::saved_frame> hud;
  for (int f = 1; f <= FRAME_LIMIT && p->close_flag == 0; ++f) {
    pf::clear_injected();
    scripted_play::script_keys(f - 1);
    scripted_play::keep_alive(*p);
    std::string name;
    for (int i = 0; i < LOOK_COUNT; ++i) {
      if (arrived[i] == 0 && LOOKS[i].kind == 0) arrived[i] = 1;
      if (arrived[i] == 0)
        for (const object_main& e : p->enemy_pool)
          if (e.STATE != EMPTY && e.SPC == LOOKS[i].kind) arrived[i] = f;
      if (arrived[i] != 0 && f == arrived[i] + LOOKS[i].after) name = LOOKS[i].name;
    }
    for (const object_main& o : p->efx_pool)
      if (result == 0 && o.STATE != EMPTY && o.SPC == efx2::EFX_STAGE_RESULT) result = f;
    for (int a : AFTER_RESULT)
      if (result != 0 && f == result + a) name = "result_" + std::to_string(a);
    const bool draw = !name.empty() && static_cast<int>(names.size()) < MAX_SHOTS;
    if (draw) names.push_back(name + "_" + std::to_string(f));
    p->draw_skip = draw ? 0 : 1;
    p->run_frame();
    if (draw) {
      const bool at_rest = p->cam().ofs_x == 0.0f && p->cam().ofs_y == 0.0f && result == 0;
      hud.push_back({window_shots::shot_path(dir_, static_cast<int>(names.size())), names.back(), at_rest});
    }
    if (stage6 == 0)
      for (const object_scene& sc : p->scene_pool)
        if (sc.STATE != EMPTY && sc.SPC == SCENE_STAGE_06) stage6 = f;
    if (stage6 != 0) break;
  }
  std::printf("[ stage 5 ] result at %d, stage 6 at %d, %zu frames drawn\n", result, stage6, names.size());
  pf::clear_injected();
  p->tear_down();
  int saved = 0;
  for (size_t n = 0; n < names.size(); ++n)
    saved += window_shots::keep_shot(dir_, static_cast<int>(n + 1), out, names[n] + ".bmp") ? 1 : 0;
  for (int i = 0; i < LOOK_COUNT; ++i) EXPECT_GT(arrived[i], 0) << LOOKS[i].name;
  EXPECT_GT(result, 0);
  EXPECT_GT(stage6, result);
  EXPECT_EQ(saved, LOOK_COUNT + 2);
  hud_frames::expect_fixed_parts(hud, dir_);
}

}  // namespace
