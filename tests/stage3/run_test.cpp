// Stage 3 played from its first frame by the scripted player: the squad, the gunships and
// the big craft of the first map, the mid-boss, the second map, the boss arena with both
// necks' heads brought down, the stage result and the hand-over to stage 4. The same play
// twice leaves the same fingerprint in every frame, and its frames fold to the number pinned
// below.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "../support/state_hash.h"
#include "../support/play_scene_fixture.h"
#include "../support/boss_cues.h"
#include "../support/scripted_play.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "platform/input.h"
#include "play/stage.h"

namespace {

// The play's frames folded in order (det::fold): a change to what the stage's enemies,
// bullets or items do moves it.
constexpr uint64_t STAGE3_PIN = 0x351bb82b7a577a13ull;

constexpr int FRAME_LIMIT = 30000;

struct stage3_run {
  std::vector<det::frame_hash> hashes;  // after each frame
  std::set<int> kinds;                  // every enemy kind met
  int frames = 0;
  int heads_counted = 0;                // the arena's kill count at its highest
  int stage4_frame = -1;                // the frame stage 4's scene first ran
  int result_frame = -1;                // the frame the stage result was shown
  int midboss_gone_frame = -1;
};

class Stage3Run : public play_scene_fixture {
 protected:
  const object_scene* scene_of(game_main& p, int spc) {
    for (const object_scene& s : p.scene_pool)
      if (s.STATE != EMPTY && s.SPC == spc) return &s;
    return nullptr;
  }

  // The player is kept alive and the necks' heads are worn down once they can be hit, so
  // that the run reaches the arena's end whatever the aim of the scripted player.
  stage3_run play_stage3() {
    stage3_run r;
    rnd::reset_draw_count();
    next_scene = SCENE_GAME_MAIN;
    loop().sel_stage = 3;
    game_main& p = new_play();
    p.set_up();
    bool midboss_seen = false;
    for (int f = 0; f < FRAME_LIMIT && p.close_flag == 0; ++f) {
      pf::clear_injected();
      scripted_play::script_keys(f);
      scripted_play::keep_alive(p);
      boss_cues::wear_down_heads(p);
      p.draw_skip = 1;
      p.run_frame();
      r.frames = f + 1;
      r.hashes.push_back(det::hash_frame(p));
      for (const object_main& e : p.enemy_pool)
        if (e.STATE != EMPTY) r.kinds.insert(e.SPC);
      if (r.kinds.count(TK_ST_03_MIDBOSS) != 0) {
        bool live = false;
        for (const object_main& e : p.enemy_pool)
          live = live || (e.STATE != EMPTY && e.SPC == TK_ST_03_MIDBOSS);
        if (live) midboss_seen = true;
        if (midboss_seen && !live && r.midboss_gone_frame < 0) r.midboss_gone_frame = r.frames;
      }
      if (const object_scene* s3 = scene_of(p, SCENE_STAGE_03)) {
        if (s3->MODE == PHASE_BOSS && s3->FF3 > r.heads_counted) r.heads_counted = s3->FF3;
        if (s3->MODE >= 97 && r.result_frame < 0) r.result_frame = r.frames;
      }
      if (scene_of(p, SCENE_STAGE_04) != nullptr && r.stage4_frame < 0) r.stage4_frame = r.frames;
      if (r.stage4_frame >= 0 && r.frames > r.stage4_frame + 60) break;
    }
    pf::clear_injected();
    p.tear_down();
    return r;
  }
};

TEST_F(Stage3Run, FliesStageThreeThroughTheMidBossAndTheArenaToStageFour) {
  const stage3_run a = play_stage3();
  std::printf("[ stage 3 ] %d frames, mid-boss gone at %d, result at %d, stage 4 at %d\n",
              a.frames, a.midboss_gone_frame, a.result_frame, a.stage4_frame);
  for (int k : {TK_ST_03_HELI_S_ROOT, TK_ST_03_HELI_S, TK_ST_03_ROTER, TK_ST_03_HELI_M,
                TK_ST_03_HELI_M_TAIL, TK_ST_03_HELI_L, TK_ST_03_HELI_L_SHOULDER,
                TK_ST_03_HELI_L_TAIL, TK_ST_03_HOVER, TK_ST_03_BIG, TK_ST_03_BIG_WING,
                TK_ST_03_BIG_GUN, TK_ST_03_THIN, TK_ST_03_THIN_ARM, TK_ST_03_MIDBOSS,
                TK_ST_03_MIDBOSS_ROPE, TK_ST_03_MIDBOSS_TANK, TK_ST_03_MIDBOSS_BOOSTER,
                TK_ST_03_MIDBOSS_WING, TK_ST_03_MIDBOSS_CRYSTAL, TK_ST_03_MIDBOSS_GUN,
                TK_ST_04_099, TK_ST_04_100, TK_ST_04_BOSS_WATCH, TK_ST_04_103,
                TK_ST_04_TURRET_FLOOR})
    EXPECT_EQ(a.kinds.count(k), 1u) << "kind " << k << " never met";
  EXPECT_GT(a.midboss_gone_frame, 0);
  EXPECT_EQ(a.heads_counted, 2);
  EXPECT_GT(a.result_frame, a.midboss_gone_frame);
  EXPECT_GT(a.stage4_frame, a.result_frame);
  det::frame_file out("stage3");
  for (size_t i = 0; i < a.hashes.size(); ++i) out.write(static_cast<int>(i) + 1, a.hashes[i]);
  EXPECT_EQ(det::fold(a.hashes), STAGE3_PIN)
      << det::pin_moved("The scripted stage-3 play", "stage3", det::fold(a.hashes));

  // The same play again: every frame's state the same.
  const stage3_run b = play_stage3();
  ASSERT_EQ(a.hashes.size(), b.hashes.size());
  for (size_t i = 0; i < a.hashes.size(); ++i) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(a.hashes[i][size_t(part)], b.hashes[i][size_t(part)])
          << "first differing frame " << i + 1 << ", " << det::part_name(part);
    }
  }
}

}  // namespace
