// Stage 2 played whole on the dummy drivers: a scripted pilot (kept alive) flies from the
// first frame through the mid-boss and the boss to the stage result and the start of
// stage 3; the input log it leaves replays to the same fingerprint in every frame, and the
// recording's frames fold to the number pinned below. With STAGE2_TRACE set, both runs print
// where the stage and its bosses are every 500 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../support/state_hash.h"
#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "../support/scripted_play.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "objects/efx2.h"
#include "platform/input.h"
#include "play/stage.h"

namespace {

namespace key = pf::key;

// The recording's frames folded in order (det::fold): a change to what the stage's enemies,
// bullets or items do moves it.
constexpr uint64_t STAGE2_PIN = 0xa08cfad80f09ab03ull;

constexpr int FRAME_LIMIT = 24000;
// As the replay's drawn-frame interval, it draws none: no run gets that far.
constexpr int NO_DRAWN_FRAME = FRAME_LIMIT + 1;

// Shot held; the ship keeps to the lower screen, under the nearest big enemy, and steps
// aside from close bullets.
std::vector<int> pilot_keys(int f, game_main& play) {
  std::vector<int> k;
  if (play.player == nullptr || play.player->STATE != LIVE) return k;
  if (f % 300 < 290) k.push_back(key::Z);
  const object_main& p = *play.player;
  float aim_x = 0.0f;
  for (const object_main& e : play.enemy_pool) {
    if (e.STATE == LIVE && (e.SPC == TK_ST_02_MIDBOSS || e.SPC == TK_ST_02_BOSS)) {
      aim_x = e.X * 0.5f;
      break;
    }
  }
  if (const object_main* b = scripted_play::nearest_bullet(play, 64.0f)) {
    k.push_back(b->X < p.X ? key::RIGHT : key::LEFT);
  } else if (p.X < aim_x - 24.0f) {
    k.push_back(key::RIGHT);
  } else if (p.X > aim_x + 24.0f) {
    k.push_back(key::LEFT);
  }
  if (p.Y < 150.0f) k.push_back(key::DOWN);
  if (p.Y > 250.0f) k.push_back(key::UP);
  if (f % 900 >= 600 && f % 900 < 603) k.push_back(key::X);  // bomb now and then
  return k;
}

struct stage_trace {
  std::vector<det::frame_hash> frames;
  int midboss_seen = 0, midboss_death = 0, midboss_gone = 0;
  int boss_seen = 0, boss_death = 0, boss_gone = 0;
  int result_shown = 0, stage3_started = 0;
  int end_frame = 0;
  int most_enemies = 0;
  uint64_t draws = 0;
  std::vector<int> kinds_seen = std::vector<int>(ENEMY_KIND_COUNT, 0);
};

class Stage2Run : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    replayed_play::arm_fast_forward(loop());
  }

  // Records with the pilot, or replays the log; the ship's shields are topped up each
  // frame either way, so the play never ends early.
  stage_trace run(bool replay, int limit) {
    stage_trace t;
    auto p = replayed_play::start(loop(), 2, 0, replay);
    t.frames.push_back(replayed_play::hash_without_progress(*p));
    for (int f = 1; f <= limit && p->close_flag == 0; ++f) {
      replayed_play::frame(
          *p, replay, f,
          [&](int n) {
            for (int k : pilot_keys(n, *p)) pf::inject_key(k, true);
          },
          NO_DRAWN_FRAME);
      t.frames.push_back(replayed_play::hash_without_progress(*p));
      int enemies = 0;
      for (const object_main& e : p->enemy_pool) {
        if (e.STATE == EMPTY) continue;
        enemies += 1;
        if (e.SPC >= 0 && e.SPC < ENEMY_KIND_COUNT && e.STATE == LIVE) t.kinds_seen[size_t(e.SPC)] = 1;
        if (e.SPC == TK_ST_02_MIDBOSS) {
          if (t.midboss_seen == 0) t.midboss_seen = f;
          if (e.STATE == DEATH && t.midboss_death == 0) t.midboss_death = f;
          if (e.STATE == GRAVE && t.midboss_gone == 0) t.midboss_gone = f;
        }
        if (e.SPC == TK_ST_02_BOSS) {
          if (t.boss_seen == 0) t.boss_seen = f;
          if (e.STATE == DEATH && t.boss_death == 0) t.boss_death = f;
          if (e.STATE == GRAVE && t.boss_gone == 0) t.boss_gone = f;
        }
      }
      t.most_enemies = std::max(t.most_enemies, enemies);
      if (t.result_shown == 0)
        for (const object_main& o : p->efx_pool)
          if (o.STATE != EMPTY && o.SPC == efx2::EFX_STAGE_RESULT) t.result_shown = f;
      if (t.stage3_started == 0 && p->stage == 3) t.stage3_started = f;
      t.end_frame = f;
      if (std::getenv("STAGE2_TRACE") != nullptr && f % 500 == 0) {
        int mode = -1, boss_hp = -1, boss_mode = -1;
        for (const object_scene& sc : p->scene_pool)
          if (sc.STATE == LIVE && sc.SPC == p->stage) mode = sc.MODE;
        for (const object_main& e : p->enemy_pool)
          if (e.STATE != EMPTY && (e.SPC == TK_ST_02_MIDBOSS || e.SPC == TK_ST_02_BOSS)) {
            boss_hp = e.hp;
            boss_mode = e.MODE * 10 + e.STATE;
          }
        std::printf("f %d stage %d phase %d enemies %d boss hp %d mode/state %d player %.0f,%.0f\n", f,
                    p->stage, mode, enemies, boss_hp, boss_mode, p->player ? p->player->X : 0.0f,
                    p->player ? p->player->Y : 0.0f);
        std::fflush(stdout);
      }
      if (t.stage3_started != 0 && f > t.stage3_started + 120) break;
    }
    pf::clear_injected();
    t.draws = rnd::draw_count();
    p->tear_down();
    return t;
  }
};

TEST_F(Stage2Run, ThePilotFliesThroughBothBossesToStage3AndTheLogReplaysIt) {
  // The replay starts from the save data the recording started from: clearing the stage
  // marks it in the save, and a save that has it already shows no notice for it.
  const save_data before = loop().save_data;
  const stage_trace rec = run(false, FRAME_LIMIT);
  std::printf("mid-boss %d..%d (death %d), boss %d..%d (death %d), result %d, stage 3 %d, "
              "end %d, most enemies %d\n",
              rec.midboss_seen, rec.midboss_gone, rec.midboss_death, rec.boss_seen, rec.boss_gone,
              rec.boss_death, rec.result_shown, rec.stage3_started, rec.end_frame, rec.most_enemies);
  ASSERT_GT(rec.midboss_seen, 0);
  EXPECT_GT(rec.midboss_gone, rec.midboss_seen);
  ASSERT_GT(rec.boss_seen, rec.midboss_gone);
  EXPECT_GT(rec.boss_gone, rec.boss_seen);
  EXPECT_GT(rec.result_shown, rec.boss_gone - 1);
  EXPECT_GT(rec.stage3_started, rec.result_shown);
  // Every stage-2 kind took part.
  for (int spc = TK_ST_02_039; spc <= TK_ST_02_050; ++spc) EXPECT_EQ(rec.kinds_seen[size_t(spc)], 1) << spc;
  det::frame_file out("stage2");
  for (size_t f = 0; f < rec.frames.size(); ++f) out.write(static_cast<int>(f), rec.frames[f]);
  EXPECT_EQ(det::fold(rec.frames), STAGE2_PIN)
      << det::pin_moved("The scripted stage-2 play", "stage2", det::fold(rec.frames));

  loop().save_data = before;
  const stage_trace rep = run(true, rec.end_frame);
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec.frames[f][size_t(part)], rep.frames[f][size_t(part)])
          << "frame " << f << ", " << det::part_name(part);
    }
  }
  EXPECT_EQ(rep.draws, rec.draws);
  EXPECT_EQ(rep.boss_death, rec.boss_death);
}

}  // namespace
