// A stage-1 play driven by scripted keys is recorded, then played back from its input log:
// every frame of the replay must leave exactly the state the recorded frame left, whether
// the recording was paused or drawn or not, and the replay must end in the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "core/bitmap_font.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/random.h"
#include "core/tables.h"
#include "objects/hud.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "play_state/game_main.h"
#include "play/register_behaviours.h"
#include "../support/state_hash.h"

namespace {

namespace key = pf::key;

// Longest play the tests run; stage 1 usually ends sooner with the player's death.
constexpr int PLAY_FRAME_LIMIT = 6000;
// The replay's fast-forward key (menu BACK), also what closes the pause menu: it is no play key,
// so the menu's latch frees while it is held.
using replayed_play::FAST_KEY;

struct pause_at {
  int frame;
  int key;  // what opens it: Return, Esc or the pause action's key
};

// The keys of frame f (1-based): shot held with short breaks, a weaving course that gives way
// to side-stepping near bullets, a bomb and the other actions now and then, and both horizontal
// keys at once from time to time.
std::vector<int> script_keys(int f, game_main& play) {
  std::vector<int> k;
  if (f % 400 < 370) k.push_back(key::Z);
  static constexpr int course[8][2] = {{key::LEFT, 0},      {0, 0},
                                       {key::RIGHT, 0},     {key::RIGHT, key::UP},
                                       {0, 0},              {key::LEFT, key::DOWN},
                                       {key::UP, 0},        {key::DOWN, 0}};
  if (const object_main* b = scripted_play::nearest_bullet(play, 96.0f)) {
    // Side-step the closest bullet; the keys are recorded like any others.
    k.push_back(b->X < play.player->X ? key::RIGHT : key::LEFT);
    k.push_back(b->Y < play.player->Y ? key::DOWN : key::UP);
  } else {
    for (int c : course[(f / 75) % 8])
      if (c != 0) k.push_back(c);
  }
  if (f % 250 < 6) {
    k.push_back(key::LEFT);
    k.push_back(key::RIGHT);
  }
  if (f % 600 >= 300 && f % 600 < 303) k.push_back(key::X);  // bomb
  if (f % 900 >= 450 && f % 900 < 470) k.push_back(key::C);
  if (f % 1000 >= 100 && f % 1000 < 103) k.push_back(key::A);
  return k;
}

struct play_trace {
  std::vector<det::frame_hash> frames;  // [0] after set-up, [n] after frame n
  int end_frame = 0;                    // frame in which the close flag rose, 0 if none
  int next_scene_at_end = -1;
  int pauses = 0;
  int max_enemies = 0, max_bullets = 0, max_items = 0, max_shots = 0, max_efx = 0;
  int player_states_seen = 0;
  int medal_notices = 0;  // bit per STATE the player went through
  int score = 0;
  uint64_t random_draws = 0;
};

template <class T>
int live(object_pool<T>& pool) {
  int n = 0;
  for (T& o : pool) n += o.STATE != EMPTY ? 1 : 0;
  return n;
}

int count_spc(object_pool<object_hud>& pool, int spc) {
  int n = 0;
  for (object_hud& o : pool) n += (o.STATE != EMPTY && o.SPC == spc) ? 1 : 0;
  return n;
}

class Determinism : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    replayed_play::arm_fast_forward(*loop_);
    loop_->sel_section = 0;
  }

  static void hold(const std::vector<int>& keys) {
    pf::clear_injected();
    for (int k : keys) pf::inject_key(k, true);
  }

  // One play from set-up to its end or the frame limit. A live play follows the script
  // (undrawn unless `draw_every` says otherwise: frames with f % draw_every == 0 are drawn);
  // a replay reads its log, with the fast-forward key held when `fast` is set.
  play_trace run_play(bool replay, const std::vector<pause_at>& pauses, int limit,
                      int draw_every = 0, bool fast = true) {
    game_loop& g = *loop_;
    g.replay_playing = replay ? 1 : 0;
    if (replay) g.input_pos = 0;
    next_scene = SCENE_GAME_MAIN;
    rnd::reset_draw_count();
    play_trace t;
    auto p = std::make_unique<game_main>();
    p->context = &g;
    p->set_up();
    t.frames.push_back(det::hash_frame(*p));
    for (int f = 1; f <= limit && p->close_flag == 0; ++f) {
      if (replay) {
        hold(fast ? std::vector<int>{FAST_KEY} : std::vector<int>{});
      } else {
        const auto pause = std::find_if(pauses.begin(), pauses.end(),
                                        [f](const pause_at& a) { return a.frame == f; });
        hold(pause != pauses.end() ? std::vector<int>{pause->key, FAST_KEY} : script_keys(f, *p));
        p->draw_skip = (draw_every > 0 && f % draw_every == 0) ? 0 : 1;
      }
      p->run_frame();
      if (p->pause_guard == 29) t.pauses += 1;  // the frame in which the menu was run
      t.frames.push_back(det::hash_frame(*p));
      t.max_enemies = std::max(t.max_enemies, live(p->enemy_pool));
      t.max_bullets = std::max(t.max_bullets, live(p->bullet_enemy_pool));
      t.max_items = std::max(t.max_items, live(p->item_pool));
      t.max_shots = std::max(t.max_shots, live(p->bullet_friend_pool));
      t.max_efx = std::max(t.max_efx, live(p->efx_pool));
      if (p->player != nullptr && p->player->STATE >= 0 && p->player->STATE < 8)
        t.player_states_seen |= 1 << p->player->STATE;
      if (p->close_flag != 0) t.end_frame = f;
      t.medal_notices = std::max(t.medal_notices, count_spc(p->hud_pool, HUD_RESULT));
    }
    pf::clear_injected();
    t.score = p->run_tally.total();
    t.random_draws = rnd::draw_count();
    t.next_scene_at_end = next_scene;
    p->tear_down();
    return t;
  }

  // Names the first frame and part in which two traces part ways.
  static ::testing::AssertionResult same_frames(const play_trace& a, const play_trace& b,
                                                size_t frames) {
    if (a.frames.size() < frames || b.frames.size() < frames)
      return ::testing::AssertionFailure()
             << "traces too short: " << a.frames.size() << " and " << b.frames.size();
    for (size_t f = 0; f < frames; ++f) {
      for (int part = 0; part < det::P_COUNT; ++part) {
        if (a.frames[f][static_cast<size_t>(part)] != b.frames[f][static_cast<size_t>(part)])
          return ::testing::AssertionFailure()
                 << "first difference in frame " << f << ", part " << det::part_name(part);
      }
    }
    return ::testing::AssertionSuccess();
  }
};

struct replay_case {
  const char* name;
  std::vector<pause_at> pauses;
  int score_medal_goal = 0;  // when set, the first score medal is earned during the recording
  int draw_every = 0;        // the recording draws frames f % draw_every == 0 (0: none)
  friend void PrintTo(const replay_case& c, std::ostream* os) { *os << c.name; }
};

class DeterminismReplay : public Determinism, public ::testing::WithParamInterface<replay_case> {};

TEST_P(DeterminismReplay, TheReplayRepeatsEveryFrameAndEndsWithTheRecording) {
  const replay_case& c = GetParam();
  if (c.score_medal_goal > 0) loop_->save_data.results[11].goal = c.score_medal_goal;
  const int medals_before = loop_->save_data.results[11].state;
  const play_trace rec = run_play(false, c.pauses, PLAY_FRAME_LIMIT, c.draw_every);
  const input_log recorded = loop_->input_log;

  // The recording was a real play: things were shot at, fired and dropped.
  EXPECT_EQ(rec.pauses, static_cast<int>(c.pauses.size()));
  EXPECT_GT(rec.max_enemies, 3);
  EXPECT_GT(rec.max_bullets, 3);
  EXPECT_GT(rec.max_shots, 3);
  EXPECT_GT(rec.max_items, 0);
  EXPECT_GT(rec.score, 0);
  EXPECT_GT(rec.random_draws, 1000u);
  EXPECT_GT(rec.end_frame, 0);  // played to its end (the player's death), not cut off
  if (c.score_medal_goal > 0) {
    EXPECT_NE(loop_->save_data.results[11].state, medals_before);
    EXPECT_GT(rec.medal_notices, 0);
  }

  const play_trace rep = run_play(true, {}, PLAY_FRAME_LIMIT);
  EXPECT_EQ(loop_->input_log, recorded);  // a replay reads the log, never writes it
  EXPECT_EQ(rep.frames.size(), rec.frames.size());
  EXPECT_EQ(rep.end_frame, rec.end_frame);
  EXPECT_EQ(rep.next_scene_at_end, rec.next_scene_at_end);
  EXPECT_EQ(rep.score, rec.score);
  EXPECT_EQ(rep.random_draws, rec.random_draws);
  EXPECT_TRUE(same_frames(rec, rep, std::min(rec.frames.size(), rep.frames.size())));
  RecordProperty("frames", static_cast<int>(rec.frames.size()) - 1);
  std::printf("[ %s ] %zu frames, end frame %d, enemies %d, bullets %d, shots %d, items %d, efx %d, "
              "score %d, player states 0x%x\n",
              c.name, rec.frames.size() - 1, rec.end_frame, rec.max_enemies, rec.max_bullets,
              rec.max_shots, rec.max_items, rec.max_efx, rec.score, rec.player_states_seen);
}

INSTANTIATE_TEST_SUITE_P(
    Stage1, DeterminismReplay,
    ::testing::Values(
        // A fresh player earns the score medal early: its notice is made in the recording only.
        replay_case{"unpaused_medal_earned", {}, 20000, 100},
        replay_case{"paused", {{500, key::RETURN}, {1100, key::D}, {1700, key::ESCAPE}}}),
    [](const ::testing::TestParamInfo<replay_case>& i) { return std::string(i.param.name); });

// Drawing must leave the logic exactly as skipping the draws does. The replays above already
// draw one frame in 17 against an undrawn recording; here every frame is drawn for a while.
TEST_F(Determinism, DrawnFramesLeaveTheSameStateAsSkippedOnes) {
  constexpr int frames = 240;
  const play_trace undrawn = run_play(false, {}, frames);
  const play_trace drawn = run_play(false, {}, frames, 1);
  EXPECT_GT(drawn.max_enemies, 0);
  EXPECT_TRUE(same_frames(undrawn, drawn, frames + 1));
}

// The fingerprint sees a change of one object field, of the generator, of the numbering and
// of a found weapon's values.
TEST_F(Determinism, TheFingerprintSeesSmallChanges) {
  game_main p;
  p.context = loop_.get();
  p.set_up();
  struct change {
    const char* name;
    int part;
    void (*apply)(game_main&);
    void (*undo)(game_main&);
  };
  const change changes[] = {
      {"player X by one ulp", det::P_FRIEND,
       [](game_main& g) { g.player->X = std::nextafter(g.player->X, 1e9f); },
       [](game_main& g) { g.player->X = std::nextafter(g.player->X, -1e9f); }},
      {"random draw", det::P_RANDOM, [](game_main&) { rnd::rand(); }, nullptr},
      {"object serial", det::P_RANDOM, [](game_main&) { object_serial += 1; },
       [](game_main&) { object_serial -= 1; }},
      {"camera shake", det::P_CAMERA, [](game_main& g) { g.cam().FF3 += 1; },
       [](game_main& g) { g.cam().FF3 -= 1; }},
      {"score", det::P_RULES, [](game_main& g) { g.run_tally.v[0] += 1; },
       [](game_main& g) { g.run_tally.v[0] -= 1; }},
      {"found weapon's power", det::P_RULES, [](game_main& g) { g.found_weapons[1].Pow += 1; },
       [](game_main& g) { g.found_weapons[1].Pow -= 1; }},
      {"found weapon's bonus", det::P_RULES, [](game_main& g) { g.found_weapons[2].RecBurn += 1; },
       [](game_main& g) { g.found_weapons[2].RecBurn -= 1; }},
      {"found weapon's worth", det::P_RULES, [](game_main& g) { g.found_weapons[0].Material += 1; },
       [](game_main& g) { g.found_weapons[0].Material -= 1; }},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.name);
    const det::frame_hash before = det::hash_frame(p);
    c.apply(p);
    const det::frame_hash after = det::hash_frame(p);
    for (int part = 0; part < det::P_COUNT; ++part) {
      if (part == c.part)
        EXPECT_NE(before[static_cast<size_t>(part)], after[static_cast<size_t>(part)]);
      else
        EXPECT_EQ(before[static_cast<size_t>(part)], after[static_cast<size_t>(part)]) << det::part_name(part);
    }
    if (c.undo) c.undo(p);
  }
  p.tear_down();
}

}  // namespace
