// The whole of a scripted stage-1 play (the benchmarks' player, kept alive so that the
// mid-boss and boss are fought) reduced to one number: the frames' fingerprints folded in
// order. Any change to what an enemy, bullet, item or effect does in stage 1 changes
// it. When the change is meant, run with TALIVERNE_HASH_OUT=prefix to get every frame's
// parts in prefix.stage1, compare with the same file from before, and put the new number here.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <set>

#include "../support/play_scene_fixture.h"
#include "../support/scripted_play.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "platform/input.h"
#include "../support/state_hash.h"

namespace {

constexpr uint64_t STAGE1_FINGERPRINT = 0x85b8d89f5fb1245bull;
// A little past the stage's end (about 12,900 frames) in case a change makes it longer.
constexpr int FRAME_LIMIT = 14000;

class StageFingerprint : public play_scene_fixture {};

TEST_F(StageFingerprint, TheScriptedStageOnePlayRepeatsItsKnownFrames) {
  rnd::reset_draw_count();
  next_scene = SCENE_GAME_MAIN;
  game_main& p = new_play();
  p.set_up();
  det::frame_file out("stage1");
  det::fnv whole;
  std::set<int> kinds;
  int frames = 0;
  // The number folds every fourth frame (a change to the play nearly always stays in the
  // state it leaves; hashing under the sanitizers costs more than the play); the file, when
  // asked for, has every frame.
  auto record = [&](int f) {
    if (!out.on() && f % 4 != 0) return;
    const det::frame_hash h = det::hash_frame(p);
    if (f % 4 == 0) det::fold_into(whole, h);
    out.write(f, h);
  };
  record(0);
  for (int f = 0; f < FRAME_LIMIT && scripted_play::in_stage1(p); ++f) {
    pf::clear_injected();
    scripted_play::script_keys(f);
    scripted_play::keep_alive(p);
    p.draw_skip = 1;
    p.run_frame();
    frames = f + 1;
    record(frames);
    for (const object_main& e : p.enemy_pool)
      if (e.STATE != EMPTY) kinds.insert(e.SPC);
  }
  pf::clear_injected();
  p.tear_down();

  // The play went the whole way: both of the stage's big enemies were met.
  EXPECT_EQ(kinds.count(TK_ST_01_MIDBOSS), 1u);
  EXPECT_EQ(kinds.count(TK_ST_01_BOSS), 1u);
  EXPECT_LT(frames, FRAME_LIMIT);
  std::printf("[ stage 1 ] %d frames, %zu enemy kinds, fingerprint 0x%016" PRIx64 "\n", frames,
              kinds.size(), whole.h);
  EXPECT_EQ(whole.h, STAGE1_FINGERPRINT) << det::pin_moved("The scripted stage-1 play", "stage1", whole.h);
}

}  // namespace
