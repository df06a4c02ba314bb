// The last boss in a real window. Until the stage-6 script brings it on, the test brings it
// on itself the way that script does: early in a stage-5 play (long before the stage's own
// mid-boss would take the boss sheet's entry), the last-boss sheet goes into entry 3 of the
// stage's sheet list and the boss is created in the ENEMY pool with the stage as its owner,
// sheet source and stage link. The stage's own enemies are taken away so that the screen
// shows the fight. The player flies low and shoots; the hover unit and the wing are
// shot down in the nose-gun phase (after the laser gun's first laser) and the body while it
// hunts, so that the run reaches the wreck, its rams and its end. Frames along the way are saved to
// build-asan/artefacts/lastboss/ to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/play_scene_fixture.h"
#include "../support/boss_cues.h"
#include "../support/hud_frames.h"
#include "../support/scripted_play.h"
#include "../support/window_play.h"
#include "../support/window_shots.h"
#include "core/cell_tables.h"
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "objects/bullet_enemy.h"
#include "platform/input.h"
#include "play/stage.h"

namespace {

constexpr int BRING_ON = 120;
constexpr int FRAME_LIMIT = 7000;
// Frames the program's own seam saves: the boss circling in from the distance, hovering
// while its parts fire, its nose guns and laser, the hunt, the wreck's drift and rams, and
// its end.
constexpr const char* SHOT_FRAMES =
    "780,900,1150,1500,2000,2150,2480,2560,2620,2700,2900,3050,3100,3300,3700,4100,4500,4700,"
    "4800";

class X11LastBoss : public window_play_fixture {
 protected:
  void SetUp() override {
    window_shots::request(SHOT_FRAMES);
    window_play_fixture::SetUp();
    window_shots::make_shot_folder(dir_);
  }
};

object_scene* stage_scene(game_main& p) {
  for (object_scene& s : p.scene_pool)
    if (s.STATE == LIVE && s.SPC == SCENE_STAGE_05) return &s;
  return nullptr;
}

// What the stage-6 script does 480 frames into its last-boss phase.
object_main* bring_on_last_boss(game_main& p, object_scene& s) {
  load_scene_sheet(s, 3, cells::teki_st_06_lastboss_sheet);
  object_main* boss = p.create_object_in_pool(p.enemy_pool.data(), p.enemy_pool.count, ENEMY, TK_ST_06_TAP);
  if (boss == nullptr) return nullptr;
  boss->hp_max = boss->hp = BOSS_PRESET_HP;
  boss->link0 = obj_link(&s);
  boss->link = obj_link(&s);
  boss->target = obj_link(&s);
  boss->X = 0.0f;
  boss->Y = 184320.0f;
  boss->Z = screen_depth + 16.0f;
  return boss;
}

// The player keeps low under the fight, sweeping side to side with its shot held, so that
// the boss is not hidden behind the player's own hits.
void keys_low(int frame) {
  const int phase = frame % 360;
  pf::inject_key(pf::key::Z, true);
  pf::inject_key(pf::key::DOWN, true);
  pf::inject_key(pf::key::LEFT, phase < 120);
  pf::inject_key(pf::key::RIGHT, phase >= 180 && phase < 300);
}

bool of_the_last_boss(int spc) {
  return spc == TK_ST_05_151 || (spc >= TK_ST_06_TAP && spc <= TK_ST_06_TAP_GUN);
}

using scripted_play::shoot_down;

TEST_F(X11LastBoss, TheLastBossFightItsWreckAndItsEndShowInARealWindow) {
  const std::filesystem::path out = window_shots::artefact_folder("lastboss");
  auto p = start_play(5);
  object_main* boss = nullptr;
  object_scene* scene = nullptr;
  sprite_sheet* sheet = nullptr;
  int mode_at[6] = {};
  int wreck_at = 0;
  int told_at = 0;
  int wreck_gone_at = 0;
  int hover_shot = 0;
  int body_shot = 0;
  std::vector<hud_frames::saved_frame> hud;
  // Every frame is drawn: the n-th drawn frame is play frame n.
  const std::vector<int> list = window_shots::frame_numbers(SHOT_FRAMES);
  const std::set<int> shot_frames(list.begin(), list.end());
  for (int f = 0; f < FRAME_LIMIT && p->close_flag == 0; ++f) {
    pf::clear_injected();
    if (f < BRING_ON) {
      scripted_play::script_keys(f);
    } else {
      keys_low(f);
    }
    scripted_play::keep_alive(*p);
    if (f == BRING_ON) {
      scene = stage_scene(*p);
      ASSERT_NE(scene, nullptr);
      boss = bring_on_last_boss(*p, *scene);
      ASSERT_NE(boss, nullptr);
      sheet = scene_sheet(*scene, 3);
    }
    // The stage's own bosses must not have taken the sheet's entry meanwhile.
    if (scene != nullptr && wreck_gone_at == 0) {
      ASSERT_EQ(scene_sheet(*scene, 3), sheet) << f;
    }
    if (boss != nullptr) {
      for (object_main& e : p->enemy_pool)
        if (e.STATE != EMPTY && !of_the_last_boss(e.SPC)) e.STATE = EMPTY;
    }
    p->draw_skip = 0;
    p->run_frame();
    if (shot_frames.count(f + 1) != 0) {
      const bool at_rest = p->cam().ofs_x == 0.0f && p->cam().ofs_y == 0.0f;
      hud.push_back({window_shots::shot_path(dir_, f + 1), "frame " + std::to_string(f + 1), at_rest});
    }
    if (boss != nullptr && boss->STATE == LIVE && boss->SPC == TK_ST_06_TAP) {
      if (mode_at[boss->MODE] == 0) mode_at[boss->MODE] = f;
      // Shot down on cue: the side parts 420 frames into the nose guns (later than the long
      // runs shoot them, so that the laser gun's first laser is seen), the body on the long
      // runs' cue, 400 frames into its hunt.
      if (boss->MODE == 4 && boss->CNT == 420 && hover_shot == 0) {
        hover_shot = f;
        boss_cues::shoot_down_parts(*p, *boss);
      }
      if (boss_cues::at_body_cue(*boss) && body_shot == 0) {
        body_shot = f;
        shoot_down(*p, boss);
      }
    }
    if (f == 2500) {
      int bars = 0;
      int links = 0;
      for (const object_main& b : p->bullet_enemy_pool) {
        bars += b.STATE == LIVE && b.SPC == EB_LASER_BAR_3 ? 1 : 0;
        links += b.STATE == LIVE && b.SPC == EB_LASER_BAR_3_CHILD ? 1 : 0;
      }
      std::printf("[ last boss ] at %d: %d laser, %d laser links\n", f, bars, links);
      EXPECT_EQ(bars, 1);
      EXPECT_GT(links, 10);  // the bar has grown
    }
    bool wreck = false;
    for (const object_main& e : p->enemy_pool) wreck |= e.STATE != EMPTY && e.SPC == TK_ST_06_TAP_DEATH;
    if (wreck && wreck_at == 0) wreck_at = f;
    if (scene != nullptr && told_at == 0 && wreck_at != 0 && scene->FF6 != 0) told_at = f;
    if (wreck_at != 0 && !wreck && wreck_gone_at == 0) wreck_gone_at = f;
    if (wreck_gone_at != 0 && f > wreck_gone_at + 60) break;
  }
  std::printf("[ last boss ] modes at %d %d %d %d %d %d, parts shot %d, body shot %d, wreck %d, "
              "told %d, gone %d\n",
              mode_at[0], mode_at[1], mode_at[2], mode_at[3], mode_at[4], mode_at[5], hover_shot,
              body_shot, wreck_at, told_at, wreck_gone_at);
  pf::clear_injected();
  p->tear_down();
  const int saved = window_shots::keep_all_shots(dir_, out);
  EXPECT_GT(mode_at[5], 0);
  EXPECT_GT(wreck_at, 0);
  EXPECT_GT(told_at, wreck_at);
  EXPECT_GT(wreck_gone_at, told_at);
  EXPECT_GE(saved, 10);
  hud_frames::expect_fixed_parts(hud, dir_);
}

}  // namespace
