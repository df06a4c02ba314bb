// Stage 5 in a real window: the scripted player flies the first maps (turrets, wall guns,
// drones, mid and big craft) into the first mid-boss fight, and frames along the way are
// saved to build-asan/artefacts/stage5/ to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../play/play_scene_fixture.h"
#include "../support/scripted_play.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "platform/graphics.h"
#include "platform/input.h"

namespace {

constexpr int FRAME_LIMIT = 13000;
// Frames after the walker appears that are looked at too (it comes at frame 6842 of this
// scripted play).
const int AFTER_WALKER[] = {60, 300, 420, 700, 1000, 1400};
// The frames the program's own seam saves (shot_<n>.bmp in shots/ of the program folder):
// the first maps every 350 frames, then the walker's fight.
constexpr const char* SHOT_FRAMES =
    "600,950,1300,1650,2000,2350,2700,3050,3400,3750,4100,4450,4800,6902,7142,7262,7542,7842,"
    "8242";

class X11Stage5 : public play_scene_fixture {
 protected:
  void SetUp() override {
    // Read once, at the first shown frame.
    setenv("TALIVERNE_SHOT_DIR", "shots", 1);
    setenv("TALIVERNE_SHOT_FRAMES", SHOT_FRAMES, 1);
    play_scene_fixture::SetUp();
    std::filesystem::create_directories(std::filesystem::path(dir_) / "shots");
  }
};

TEST_F(X11Stage5, TheFirstMapsAndTheFirstMidbossFightShowInARealWindow) {
  const std::filesystem::path out = std::filesystem::path(TEST_BINARY_DIR) / "artefacts" / "stage5";
  std::filesystem::create_directories(out);
  game_loop& g = loop();
  g.sel_stage = 5;
  g.sel_section = 0;
  next_scene = SCENE_GAME_MAIN;
  rnd::reset_draw_count();
  auto p = std::make_unique<game_main>();
  p->context = &g;
  p->set_up();
  int walker = 0;
  int saved = 0;
  for (int f = 0; f < FRAME_LIMIT && p->close_flag == 0; ++f) {
    pf::clear_injected();
    scripted_play::script_keys(f);
    scripted_play::keep_alive(*p);
    if (walker == 0) {
      for (object_main& e : p->enemy_pool)
        if (e.STATE != EMPTY && e.SPC == TK_ST_05_MIDBOSS_01) walker = f;
    }
    p->draw_skip = 0;
    p->run_frame();
    if (walker != 0 && f > walker + AFTER_WALKER[5]) break;
  }
  std::printf("[ stage 5 ] walker at %d, closed %d, stage %d\n", walker, p->close_flag, p->stage);
  pf::clear_injected();
  p->tear_down();
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir_) / "shots")) {
    std::error_code ec;
    std::filesystem::copy_file(entry.path(), out / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    saved += ec ? 0 : 1;
  }
  EXPECT_GT(walker, 0);
  EXPECT_GE(saved, 19);
}

}  // namespace
