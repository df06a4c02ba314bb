// Stage 6 with the scripted player (shot held, sweeping, bombing, kept alive), in two runs
// that together cover every stage-6 kind of this build: from its first frame through the
// first map's walkers, carriers, turrets and hatches; and from its second section through
// the shutters with the escort of allied fighters into the low ground. Each run's input
// log replays to the same state in every hashed frame, and each recording's hashed frames
// fold to the number pinned below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "../support/state_hash.h"
#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "../support/scripted_play.h"
#include "core/input.h"
#include "core/input_log.h"
#include "core/random.h"
#include "enemies/enemy_frame.h"
#include "enemies/enemy_kinds.h"
#include "objects/player.h"
#include "platform/input.h"
#include "play/stage_06.h"
#include "../support/stage6_run.h"

namespace {

// The first map's kinds have all come and fired by then.
constexpr int FIRST_MAP_FRAMES = 2500;
// The shutter section takes about 1,800 frames of this play; the run ends 100 frames into
// the low ground, or at this limit.
constexpr int SHUTTER_LIMIT = 4000;
constexpr int LOW_GROUND_FRAMES = 100;
constexpr int FIGHT_FRAMES = 1500;
constexpr int HASH_EVERY = 4;

// Each recording's hashed frames folded in order (det::fold): a change to what the stage's
// enemies, bullets, allies or items do moves them.
constexpr uint64_t STAGE6_FIRST_MAP_PIN = 0x89b1875a1a131b4cull;
constexpr uint64_t STAGE6_SHUTTERS_PIN = 0x219b80d9a7ea455bull;

struct stage6_trace {
  std::vector<det::frame_hash> frames;
  std::set<int> kinds;
  int phase_frame[100] = {};  // the first frame of each phase reached
  int escorts = 0;             // allied fighters seen at once, at most
  int end_frame = 0;
};

class Stage6Play : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    replayed_play::arm_fast_forward(loop());
  }

  // The replay compares every hashed frame with the recording's as it goes and stops at the
  // first that differs (its index in `first_diff`). `out`, when asked for, gets every frame's
  // fingerprint.
  stage6_trace run(int area, bool replay, const stage6_trace* against = nullptr,
                   int* first_diff = nullptr, det::frame_file* out = nullptr) {
    stage6_trace t;
    auto p = replayed_play::start(loop(), 6, area, replay);
    t.frames.push_back(det::hash_frame(*p));
    if (out != nullptr) out->write(0, t.frames.back());
    int boss_frames = 0;
    const int limit = area == 0 ? FIRST_MAP_FRAMES : SHUTTER_LIMIT;
    for (int f = 1; f <= limit && p->close_flag == 0; ++f) {
      replayed_play::frame(*p, replay, f, [](int n) { scripted_play::script_keys(n - 1); });
      if (out != nullptr && out->on()) out->write(f, det::hash_frame(*p));
      if ((f - 1) % HASH_EVERY == 0) {
        t.frames.push_back(det::hash_frame(*p));
        const size_t k = t.frames.size() - 1;
        if (against != nullptr && (k >= against->frames.size() || t.frames[k] != against->frames[k])) {
          *first_diff = static_cast<int>(k);
          break;
        }
      }
      for (const object_main& e : p->enemy_pool)
        if (e.STATE != EMPTY) t.kinds.insert(e.SPC);
      int allies = 0;
      for (const object_main& o : p->friend_pool) allies += o.STATE == LIVE && o.SPC == FR_ANOP_02;
      t.escorts = std::max(t.escorts, allies);
      object_scene* s = stage6_run::stage_scene(*p);
      if (s == nullptr) break;
      if (s->MODE >= 0 && s->MODE < 100 && t.phase_frame[s->MODE] == 0) t.phase_frame[s->MODE] = f;
      const object_main* b = current_boss(*s);
      boss_frames = (b != nullptr && b->STATE != GRAVE) ? boss_frames + 1 : 0;
      stage6_run::handle_boss(*s, boss_frames, FIGHT_FRAMES);
      const int low_ground = t.phase_frame[PHASE_TO_BOSS];
      if (low_ground != 0 && f - low_ground >= LOW_GROUND_FRAMES) break;
    }
    t.end_frame = static_cast<int>(t.frames.size());
    pf::clear_injected();
    p->tear_down();
    return t;
  }
};

// The replay of `rec`; fails at the first hashed frame that differs.
void expect_same_replay(const stage6_trace& rec, const stage6_trace& rep, int first_diff) {
  if (first_diff >= 0) {
    const size_t k = static_cast<size_t>(first_diff);
    for (int part = 0; part < det::P_COUNT && k < rec.frames.size() && k < rep.frames.size(); ++part) {
      EXPECT_EQ(rec.frames[k][size_t(part)], rep.frames[k][size_t(part)])
          << "frame " << (k == 0 ? 0 : (k - 1) * HASH_EVERY) << ", " << det::part_name(part);
    }
    FAIL() << "the replay left the recording at hashed frame " << first_diff;
  }
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (int m = 0; m < 100; ++m) EXPECT_EQ(rep.phase_frame[m], rec.phase_frame[m]) << m;
}

TEST_F(Stage6Play, TheFirstMapFromTheFirstFrameReplaysFrameForFrame) {
  det::frame_file out("stage6_first_map");
  const stage6_trace rec = run(0, false, nullptr, nullptr, &out);
  const int kinds[] = {TK_ST_06_153, TK_ST_06_154, TK_ST_06_155, TK_ST_06_156,
                       TK_ST_06_157, TK_ST_06_158, TK_ST_06_159, TK_ST_06_160,
                       TK_ST_06_161, TK_ST_06_FLOOR_TURRET_S, TK_ST_06_FLOOR_TURRET_H};
  for (const int k : kinds) EXPECT_EQ(rec.kinds.count(k), 1u) << "kind " << k;
  EXPECT_EQ(rec.phase_frame[PHASE_TO_MIDBOSS], 0);  // still on the first map
  EXPECT_EQ(det::fold(rec.frames), STAGE6_FIRST_MAP_PIN)
      << det::pin_moved("The scripted stage-6 play of the first map", "stage6_first_map",
                        det::fold(rec.frames));
  int first_diff = -1;
  const stage6_trace rep = run(0, true, &rec, &first_diff);
  expect_same_replay(rec, rep, first_diff);
}

TEST_F(Stage6Play, TheShutterSectionWithItsEscortReplaysFrameForFrame) {
  det::frame_file out("stage6_shutters");
  const stage6_trace rec = run(2, false, nullptr, nullptr, &out);
  EXPECT_GT(rec.phase_frame[PHASE_SECOND_MAP], 0);
  EXPECT_GT(rec.phase_frame[PHASE_TO_BOSS], 0);  // the variant shutter was broken
  EXPECT_EQ(rec.kinds.count(TK_ST_06_SHUTTER_01), 1u);
  EXPECT_EQ(rec.escorts, 16);
  std::printf("[ stage 6 ] shutters broken, low ground from frame %d\n", rec.phase_frame[PHASE_TO_BOSS]);
  EXPECT_EQ(det::fold(rec.frames), STAGE6_SHUTTERS_PIN)
      << det::pin_moved("The scripted stage-6 play of the shutter section", "stage6_shutters",
                        det::fold(rec.frames));
  int first_diff = -1;
  const stage6_trace rep = run(2, true, &rec, &first_diff);
  expect_same_replay(rec, rep, first_diff);
}

}  // namespace
