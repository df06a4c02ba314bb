// The whole tutorial played in-process as a pupil would: from the first lesson through every
// step of every lesson (the bomb, the far and the close shooting, the armor and the bombs
// won back, the gunships, the last wave) to the play's close, with two pauses on the way, one
// visiting Config and one the Manual. The recording reads only the screen's state to choose
// its keys; the play's input log then replays to the same state frame for frame, drawing a
// frame now and then with the fast-forward key held. The recording's digests and fingerprints
// fold to the number pinned below. With TUTORIAL_TRACE set, both runs print where the tutorial
// is every 500 frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../support/key_script.h"
#include "../support/state_hash.h"
#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "core/dispatch.h"
#include "core/random.h"
#include "objects/player.h"
#include "platform/input.h"
#include "platform/system.h"
#include "play/stage.h"
#include "play/stage_tutorial.h"

namespace {

namespace key = pf::key;

// The stage the lesson select starts.
constexpr int TUTORIAL_STAGE = 0;

// The pupil needs about 31,000 frames.
constexpr int FRAME_LIMIT = 40000;
// The full fingerprint every HASH_EVERY-th frame (it costs more than the play under the
// sanitizers); a cheap digest every frame.
constexpr int HASH_EVERY = 16;

// The recording's fingerprints, then its digests, folded in order (`pinned_fold`): a change to
// what a lesson's enemies, bullets, items or rules do moves it.
constexpr uint64_t TUTORIAL_PIN = 0x4674c0284ba4dad1ull;

// Menu keys as this fixture sets them: BACK is the replay's fast-forward key.
constexpr int MENU_OK = key::Z;
constexpr int MENU_BACK = replayed_play::FAST_KEY;

// Where the pupil stops to visit a screen of the pause menu: the lesson, its step and the
// frame of the step.
struct pause_visit {
  int lesson, step, step_frame;
};
constexpr pause_visit CONFIG_VISIT = {1, 1, 100};
constexpr pause_visit MANUAL_VISIT = {5, 1, 100};

// Pause -> Config -> Sound: the music volume one lower -> back to the pause -> Back to Game.
key_script config_visit() {
  key_script s;
  s.open_then(ck::DOWN).press(ck::DOWN).press(MENU_OK);  // the pause's Config
  s.open_then(ck::DOWN).press(ck::DOWN).press(MENU_OK);  // Sound
  s.open_then(ck::LEFT).press(MENU_BACK);                // VOL BGM one lower
  s.open_then(MENU_BACK);                                // leaves the group list
  s.open_then(ck::UP).press(ck::UP).press(MENU_OK);      // Back to Game
  return s;
}

// Pause -> Manual: the second topic read -> back to the pause -> Back to Game.
key_script manual_visit() {
  key_script s;
  s.open_then(ck::DOWN).press(MENU_OK);    // the pause's Manual
  s.open_then(ck::DOWN).press(MENU_OK);    // the second topic
  s.press(MENU_BACK);                      // leaves the topics
  s.open_then(ck::UP).press(MENU_OK);      // Back to Game
  return s;
}

object_scene* tutorial_scene(game_main& p) {
  if (!p.scene_pool.built()) return nullptr;
  for (object_scene& s : p.scene_pool)
    if (s.STATE == LIVE && s.SPC == SCENE_TUTORIAL) return &s;
  return nullptr;
}

// The pupil: looks at the screen and holds the keys a player would for the step at hand.
class pupil {
 public:
  std::vector<int> keys(game_main& p, int frame) {
    std::vector<int> k;
    object_scene* s = tutorial_scene(p);
    object_main* me = p.player;
    if (s == nullptr || me == nullptr || me->STATE != LIVE) return k;
    tutorial_work w(*s);
    const bool task_open = w.task_done == 0;
    // The bomb lesson: a bomb as soon as one is in stock.
    if (w.lesson == 0 && w.step == 1 && task_open && me->FF2 == 0 && frame % 8 == 0 &&
        me->ilist2[PC_VOBURN] > 0)
      k.push_back(key::X);
    // Taps of the attack key (a long hold would change the weapon and slow the ship).
    if (frame % 20 < 17) k.push_back(key::Z);

    float tx = 0.0f;
    float ty = 240.0f;
    // The quick kills are shot from afar, where a shot has lost most of its score; every
    // other target from close by.
    const float gap = w.lesson == 1 && w.step == 1 ? FAR_GAP : CLOSE_GAP;
    float ex = 0.0f, ey = 0.0f;
    const bool found = target(p, me->X, ex, ey);
    // The bombs lesson: fly to the chips the practice enemies leave.
    float ix = 0.0f, iy = 0.0f;
    const bool item = w.lesson == 2 && w.step == 3 && nearest_item(p, me->X, me->Y, ix, iy);
    if (item) {
      tx = ix;
      ty = iy;
    } else if (found) {
      tx = ex;
      ty = ey + gap;
    }
    const float dx = tx - me->X, dy = ty - me->Y;
    if (dx < -6.0f) k.push_back(key::LEFT);
    if (dx > 6.0f) k.push_back(key::RIGHT);
    if (dy < -6.0f) k.push_back(key::UP);
    if (dy > 6.0f) k.push_back(key::DOWN);
    return k;
  }

 private:
  // How far below its target the ship flies.
  static constexpr float FAR_GAP = 600.0f;
  static constexpr float CLOSE_GAP = 110.0f;

  // The hittable enemy nearest to the ship's column, where it is on the screen.
  static bool target(game_main& p, float x, float& ex, float& ey) {
    bool found = false;
    float best = 0.0f;
    for (object_main& e : p.enemy_pool) {
      if (e.STATE != LIVE || (e.hit_flags & 3) == 0 || (e.hit_flags & 4) != 0) continue;
      float sx = e.X, sy = e.Y;
      if (e.proj_mode == 1 || e.proj_mode == 2) project_to_screen(e, e.X, sx, sy, e.Y, e.Z);
      if (sx < -360.0f || sx > 360.0f || sy < -440.0f || sy > 300.0f) continue;
      const float d = sx > x ? sx - x : x - sx;
      if (!found || d < best) {
        found = true;
        best = d;
        ex = sx;
        ey = sy;
      }
    }
    return found;
  }
  static bool nearest_item(game_main& p, float x, float y, float& ix, float& iy) {
    bool found = false;
    float best = 0.0f;
    for (object_main& it : p.item_pool) {
      if (it.STATE != LIVE) continue;
      float sx = it.X, sy = it.Y;
      if (it.proj_mode == 1 || it.proj_mode == 2) project_to_screen(it, it.X, sx, sy, it.Y, it.Z);
      if (sx < -360.0f || sx > 360.0f || sy < -400.0f || sy > 360.0f) continue;
      const float d = (sx - x) * (sx - x) + (sy - y) * (sy - y);
      if (!found || d < best) {
        found = true;
        best = d;
        ix = sx;
        iy = sy;
      }
    }
    return found;
  }
};

// A per-frame digest cheap enough for every frame: the clock, the random generator and the
// numbering, the ship, the lesson and the score.
uint64_t cheap_digest(game_main& p) {
  det::fnv h;
  h.i(p.frame_counter);
  h.u(rnd::seed());
  h.i(object_serial);
  if (p.player != nullptr) {
    h.floats({p.player->X, p.player->Y});
    h.ints({p.player->hp, p.player->STATE, p.player->ilist2[PC_VOBURN]});
  }
  if (object_scene* s = tutorial_scene(p)) h.ints({s->MODE, s->FF1, s->CNT, s->FF2, s->FF3});
  h.ints({p.rank_gauge, p.section_misses, p.run_tally.v[0]});
  return h.h;
}

struct step_start {
  int lesson, step, frame;
  bool operator==(const step_start&) const = default;
};

struct tutorial_trace {
  std::vector<uint64_t> digests;         // every frame
  std::vector<det::frame_hash> frames;   // every HASH_EVERY-th frame, then the last
  std::vector<step_start> steps;         // each (lesson, step) the play came to
  int pauses = 0;
  int end_frame = 0;
  int close_flag = 0;
  int next_scene_after = 0;
  uint64_t draws = 0;
};

uint64_t pinned_fold(const tutorial_trace& t) {
  det::fnv whole;
  for (const det::frame_hash& h : t.frames) det::fold_into(whole, h);
  for (uint64_t d : t.digests) det::fold_into(whole, d);
  return whole.h;
}

class TutorialRun : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    game_loop& g = loop();
    replayed_play::arm_fast_forward(g);
    g.save_data.default_config();
    // What the lesson select leaves (the run sets the stage and the section).
    g.game_mode = 0;
    g.character = 1;
    g.continues_used = 0;
    g.loop_number = 0;
  }
  void TearDown() override {
    key_script::remove();
    pf::clear_injected();
    play_scene_fixture::TearDown();
  }

  // `out`, when asked for, gets every frame's fingerprint.
  tutorial_trace run(bool replay, int limit, det::frame_file* out = nullptr) {
    tutorial_trace t;
    pupil me;
    key_script config = config_visit();
    key_script manual = manual_visit();
    auto p = replayed_play::start(loop(), TUTORIAL_STAGE, 0, replay);
    t.frames.push_back(det::hash_frame(*p));
    if (out != nullptr) out->write(0, t.frames.back());
    const bool trace = std::getenv("TUTORIAL_TRACE") != nullptr;
    for (int f = 1; f <= limit && p->close_flag == 0; ++f) {
      key_script* visit = nullptr;
      // The pupil's shields are left alone: the armor lesson takes a point away for it to win
      // back, and the tutorial keeps the ship alive itself.
      replayed_play::frame(
          *p, replay, f,
          [&](int n) {
            for (int k : me.keys(*p, n)) pf::inject_key(k, true);
            if (object_scene* s = tutorial_scene(*p)) {
              for (auto [at, script] : {std::pair{CONFIG_VISIT, &config}, std::pair{MANUAL_VISIT, &manual}})
                if (s->MODE == at.lesson && s->FF1 == at.step && s->CNT == at.step_frame) visit = script;
            }
            if (visit != nullptr) {
              pf::inject_key(key::RETURN, true);
              visit->install();
            }
          },
          replayed_play::DRAW_EVERY, replayed_play::shields::as_hit);
      if (visit != nullptr) {
        key_script::remove();
        EXPECT_TRUE(visit->finished()) << "a pause visit ended early in frame " << f;
      }
      if (p->pause_guard == 29) t.pauses += 1;  // the frame in which the menu was run
      t.end_frame = f;
      t.digests.push_back(cheap_digest(*p));
      if (f % HASH_EVERY == 0) t.frames.push_back(det::hash_frame(*p));
      if (out != nullptr && out->on()) out->write(f, det::hash_frame(*p));
      if (object_scene* s = tutorial_scene(*p)) {
        if (t.steps.empty() || t.steps.back().lesson != s->MODE || t.steps.back().step != s->FF1)
          t.steps.push_back({s->MODE, s->FF1, f});
        if (trace && f % 500 == 0) {
          std::printf("%s f %d lesson %d step %d cnt %d result %d reps %d done %d hp %d/%d "
                      "bombs %d/%d misses %d\n",
                      replay ? "rep" : "rec", f, s->MODE, s->FF1, s->CNT, s->FF2, s->FF3, s->FF6,
                      p->player ? p->player->hp : -1, p->player ? p->player->hp_max : -1,
                      p->player ? p->player->ilist2[PC_VOBURN] : -1,
                      p->player ? p->player->ilist2[PC_VOBURN_LIMIT] : -1, p->section_misses);
          std::fflush(stdout);
        }
      }
    }
    t.frames.push_back(det::hash_frame(*p));
    t.close_flag = p->close_flag;
    pf::clear_injected();
    t.draws = rnd::draw_count();
    p->tear_down();
    p->record_run();
    t.next_scene_after = next_scene;
    return t;
  }
};

TEST_F(TutorialRun, ThePupilTakesEveryLessonInTurnAndTheInputLogReplaysFrameForFrame) {
  const int bgm_before = loop().save_data.config[CONFIG_VOL_BGM];
  loop().save_data.hint_flags[1] = 1;  // the second topic unread
  const save_data before = loop().save_data;
  det::frame_file out("tutorial");
  const tutorial_trace rec = run(false, FRAME_LIMIT, &out);
  std::printf("[ tutorial ] %d frames:", rec.end_frame);
  for (const step_start& s : rec.steps) std::printf(" %d.%d@%d", s.lesson, s.step, s.frame);
  std::printf("\n");

  // Every step of every lesson, in order, each one reached because the last was met.
  const std::vector<std::pair<int, int>> order = {
      {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2},
      {2, 3}, {3, 0}, {4, 0}, {5, 0}, {5, 1}, {6, 0}, {6, 1}, {6, 2}, {7, 0}};
  ASSERT_EQ(rec.steps.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(rec.steps[i].lesson, order[i].first) << i;
    EXPECT_EQ(rec.steps[i].step, order[i].second) << i;
  }
  // The last lesson closes the play, which hands back to the title.
  EXPECT_EQ(rec.close_flag, 1);
  EXPECT_EQ(rec.next_scene_after, SCENE_TITLE);
  // Both pauses ran their menus: Config lowered the music, the Manual marked its topic read.
  EXPECT_EQ(rec.pauses, 2);
  EXPECT_EQ(loop().save_data.config[CONFIG_VOL_BGM], bgm_before - 1);
  EXPECT_EQ(loop().save_data.hint_flags[1], 2);
  EXPECT_EQ(pinned_fold(rec), TUTORIAL_PIN)
      << det::pin_moved("The scripted tutorial play", "tutorial", pinned_fold(rec));

  loop().save_data = before;
  next_scene = SCENE_GAME_MAIN;
  const tutorial_trace rep = run(true, rec.end_frame);
  EXPECT_EQ(rep.pauses, 0);
  ASSERT_EQ(rep.digests.size(), rec.digests.size());
  for (size_t f = 0; f < rec.digests.size(); ++f)
    ASSERT_EQ(rep.digests[f], rec.digests[f]) << "frame " << f + 1;
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec.frames[f][size_t(part)], rep.frames[f][size_t(part)])
          << "frame " << f * HASH_EVERY << ", " << det::part_name(part);
    }
  }
  EXPECT_EQ(rep.steps, rec.steps);
  EXPECT_EQ(rep.close_flag, 1);
  EXPECT_EQ(rep.draws, rec.draws);
}

}  // namespace
