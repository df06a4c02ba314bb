// The whole game in one play, in each mode that gets that far: the scripted player (kept
// alive, and its bosses brought down on cue when its sweeping shot is too slow) flies from
// stage 1's first frame through every stage, the last boss and the ending; the roll is run
// until it hands over, or, in Extra Genocide, the next round starts at stage 1 with the loop
// raised and is flown for a while. On the way the player pauses twice, reads the manual in
// one pause and changes a setting in the other, as a player would with the keys.
// The input log of that play (in the mode that goes on into the next round) then replays
// it: a cheap digest of every frame and the full fingerprint of every FULL_EVERY-th frame
// and of every stage hand-over must match.
// Each mode's recording is pinned: its digests and fingerprints, folded in order up to each
// stage's first frame and up to its end, must give the numbers of its table below, so that a
// change to what an enemy or a rule does fails naming the stage it plays in.
// With WHOLEGAME_TRACE set, both runs print where the play is every 2,000 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../support/key_script.h"
#include "../support/state_hash.h"
#include "../support/stderr_lines.h"
#include "../support/play_scene_fixture.h"
#include "../support/stage6_run.h"
#include "../support/boss_cues.h"
#include "../support/replayed_play.h"
#include "../support/scripted_play.h"
#include "core/frame.h"
#include "core/random.h"
#include "enemies/enemy_kinds.h"
#include "objects/hud.h"
#include "platform/input.h"
#include "play/stage.h"

namespace {

namespace key = pf::key;

// The whole game takes this play about 95,000 frames.
constexpr int FRAME_LIMIT = 220000;
// The full fingerprint costs more than a frame of play under the sanitizers.
constexpr int FULL_EVERY = 512;
// The replay draws one frame in so many: a drawn frame costs a tenth of a second to seconds
// under the sanitizers, and the whole game is 85,000 frames.
constexpr int DRAW_EVERY = 1024;
// A boss the sweeping shot has not brought down by then is shot down.
constexpr int FIGHT_FRAMES = 900;
// Frames left on the shutter section's clock when its last slab is shot down.
constexpr int SHUTTER_CLOCK_LEFT = 300;
// Frames of the second round flown.
constexpr int SECOND_ROUND_FRAMES = 400;
// The roll is drawn every frame; BACK (held from this frame on) ends it early.
constexpr int ROLL_BACK_FROM = 240;

// The pauses of the recording: in stage `stage`, `after` frames into it.
struct pause_visit {
  int stage;
  int after;
  bool config;  // the Config screen; otherwise the Manual
};
constexpr pause_visit PAUSES[] = {{1, 600, false}, {3, 900, true}};

// Menu BACK: the play loop's fast-forward key stands in for the default one (see
// replayed_play::arm_fast_forward).
constexpr int BACK = replayed_play::FAST_KEY;

// Through the pause menu (cursor on "Back to Game") into the manual's topics: one topic
// read, back out, and back to the game.
void manual_visit(key_script& s) {
  s.open_then(ck::DOWN).press(ck::OK);                     // Manual
  s.open_then(ck::DOWN).press(ck::OK).press(BACK);     // a topic read, leave
  s.open_then(ck::UP).press(ck::OK);                       // Back to Game
}
// Into Config: the Sound group, the music one step louder, out of both lists, back to the game.
void config_visit(key_script& s) {
  s.open_then(ck::DOWN).press(ck::DOWN).press(ck::OK);     // Config
  s.open_then(ck::DOWN).press(ck::DOWN).press(ck::OK);     // Sound
  s.open_then(ck::RIGHT).press(BACK);                  // music volume up, leave the group
  s.open_then(BACK).wait(12);                          // leave the group list
  s.open_then(ck::UP).press(ck::UP).press(ck::OK);         // Back to Game
}

using scripted_play::shoot_down;

object_scene* stage_scene(game_main& p) {
  for (object_scene& s : p.scene_pool)
    if (s.STATE == LIVE && s.SPC == p.stage) return &s;
  return nullptr;
}

// The hand on the bosses, from the play state alone, so that the replay repeats it: the
// stage-3 heads worn down once they can be hit, the last boss's parts and body shot down on
// its cues, every other boss shot down after FIGHT_FRAMES.
struct boss_hand {
  int boss_id = -1;
  int since = 0;

  void after_frame(game_main& p, int f) {
    boss_cues::wear_down_heads(p);
    stage6_run::break_last_slab(p, SHUTTER_CLOCK_LEFT);
    object_scene* s = stage_scene(p);
    object_main* b = s != nullptr ? current_boss(*s) : nullptr;
    if (b == nullptr || b->STATE != LIVE) return;
    if (b->ID != boss_id) {
      boss_id = b->ID;
      since = f;
    }
    const int alive = f - since;
    if (b->SPC == TK_ST_06_TAP) {
      if (boss_cues::at_parts_cue(*b)) boss_cues::shoot_down_parts(p, *b);
      if (boss_cues::at_body_cue(*b)) shoot_down(p, b);
      return;
    }
    if (alive == FIGHT_FRAMES) shoot_down(p, b);
    if (alive >= FIGHT_FRAMES + 60) b->set_object_state(DEATH);
  }
};

// What changes in nearly every frame, cheap enough to fold every frame under the sanitizers.
uint64_t digest(game_main& p) {
  det::fnv h;
  const uint64_t draws = rnd::draw_count();
  h.bytes(&draws, sizeof draws);
  h.u(rnd::seed());
  h.ints({object_serial, p.frame_counter, p.stage, p.close_flag, p.context->input_pos,
          p.context->loop_number, p.context->ending_reached});
  for (int i = 0; i < 12; ++i)
    if (i != 7) h.i(p.run_tally.v[i]);
  if (p.player != nullptr) {
    h.ints({p.player->STATE, p.player->hp});
    h.floats({p.player->X, p.player->Y});
  }
  auto live = [&h](auto& pool) {
    int n = 0;
    for (const auto& o : pool) n += o.STATE != EMPTY ? 1 : 0;
    h.i(n);
  };
  live(p.enemy_pool);
  live(p.bullet_enemy_pool);
  live(p.bullet_friend_pool);
  live(p.item_pool);
  live(p.efx_pool);
  if (const object_scene* s = stage_scene(p)) h.ints({s->MODE, s->CNT});
  return h.h;
}

struct hand_over {
  int frame;
  int stage;
  int loop_number;
  bool operator==(const hand_over&) const = default;
};

struct whole_trace {
  std::vector<uint64_t> digests;                          // [f - 1] after frame f
  std::vector<std::pair<int, det::frame_hash>> full;      // (frame, fingerprint)
  std::vector<hand_over> stages;                          // each stage's first frame
  int pauses = 0;
  bool pause_scripts_done = true;
  int ending_frame = 0;  // the frame ending_reached rose in
  int end_frame = 0;
  int roll_frames = 0;   // frames the roll showed
  int end_scene = -1;    // next_scene once the run was recorded
  int end_stage = -1;    // the recorded run's end stage
  uint64_t draws = 0;
};

// A mark of a recording: at a stage's first frame, or at the play's last one (stage 0), its
// digests and full fingerprints up to that frame folded in order.
struct pin_mark {
  int stage;
  int loop_number;
  int frame;
  uint64_t fold;
  bool operator==(const pin_mark&) const = default;
};

// The recording's marks: its digests and full fingerprints folded frame by frame, read off at
// each hand-over and at the end.
std::vector<pin_mark> marks_of(const whole_trace& t) {
  std::vector<pin_mark> marks;
  det::fnv whole;
  size_t next_full = 0;
  size_t next_stage = 0;
  for (int f = 1; f <= static_cast<int>(t.digests.size()); ++f) {
    det::fold_into(whole, t.digests[size_t(f - 1)]);
    for (; next_full < t.full.size() && t.full[next_full].first == f; ++next_full)
      det::fold_into(whole, t.full[next_full].second);
    for (; next_stage < t.stages.size() && t.stages[next_stage].frame == f; ++next_stage)
      marks.push_back({t.stages[next_stage].stage, t.stages[next_stage].loop_number, f, whole.h});
  }
  marks.push_back({0, 0, t.end_frame, whole.h});
  return marks;
}

// Where a recording first leaves its pinned marks, in words, with the marks it has now to pin
// if the change is meant; "" when it keeps them all.
std::string off_pin(const char* mode, const std::vector<pin_mark>& now, std::span<const pin_mark> pinned) {
  auto stage = [](const pin_mark& m) {
    return "stage " + std::to_string(m.stage) + (m.loop_number > 0 ? " of the second round" : "");
  };
  auto where = [&stage](const pin_mark& m) {
    return m.stage == 0 ? std::string("the play's end") : "the start of " + stage(m);
  };
  std::string text;
  for (size_t i = 0; i < now.size() || i < pinned.size(); ++i) {
    if (i < now.size() && i < pinned.size() && now[i] == pinned[i]) continue;
    text = std::string(mode) + ": ";
    if (i == 0) {
      text += "the play is not as pinned from its first frame on";
    } else if (i >= now.size() || i >= pinned.size()) {
      text += "the play keeps its pin up to " + where(now[i - 1]) + ", then has " +
              std::to_string(now.size()) + " marks where its pin has " + std::to_string(pinned.size()) +
              ": " + stage(now[i - 1]) + " plays differently";
    } else {
      text += "the play keeps its pin up to " + where(now[i - 1]) + " (frame " +
              std::to_string(now[i - 1].frame) + ") and leaves it by " + where(pinned[i]) +
              " (pinned at frame " + std::to_string(pinned[i].frame) + ", now at frame " +
              std::to_string(now[i].frame) + "): " + stage(now[i - 1]) + " plays differently";
    }
    break;
  }
  if (text.empty()) return text;
  text += ".\nIf the change is meant to alter the play, compare every frame's fingerprint before "
          "and after it (TALIVERNE_HASH_OUT=prefix writes prefix.whole_game_" + std::string(mode) +
          "; tests/README.md, \"Pinned plays\"), then pin the marks it has now:\n";
  for (const pin_mark& m : now)
    text += "    {" + std::to_string(m.stage) + ", " + std::to_string(m.loop_number) + ", " +
            std::to_string(m.frame) + ", " + det::hex(m.fold) + "ull},\n";
  return text;
}

struct mode_case {
  const char* name;
  int game_mode;
  int mode_flag;
  bool next_round;  // loops into the second round instead of the ending
  bool replayed;    // the recording is replayed too (it doubles the test's time)
  std::span<const pin_mark> pins;  // the recording's marks, as pinned
};
void PrintTo(const mode_case& c, std::ostream* os) { *os << c.name; }

class WholeGame : public play_scene_fixture, public ::testing::WithParamInterface<mode_case> {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    replayed_play::arm_fast_forward(loop());
  }
  void TearDown() override {
    key_script::remove();
    set_frame_hook(nullptr);
    play_scene_fixture::TearDown();
  }

  // The loop as the mode select leaves it for a fresh run in this mode.
  void choose_mode(const mode_case& c) {
    game_loop& g = loop();
    g.game_mode = c.game_mode;
    g.mode_flag = c.mode_flag;
    g.sel_rank = 16;
    g.sel_loop = 0;
    g.loop_number = 0;
    g.ending_reached = 0;
    g.continues_used = 0;
  }

  // The pause of frame f in the recording: the menu opened with Return and driven by a key
  // script through its nested screens.
  void paused_frame(game_main& p, int f, const pause_visit& v, whole_trace& t) {
    key_script s;
    if (v.config) {
      config_visit(s);
    } else {
      manual_visit(s);
    }
    s.install();
    try {
      replayed_play::frame(p, false, f, [](int n) {
        scripted_play::script_keys(n - 1);
        pf::inject_key(key::RETURN, true);
      });
    } catch (const script_overrun&) {
      t.pause_scripts_done = false;
    }
    key_script::remove();
    if (!s.finished()) t.pause_scripts_done = false;
    if (p.pause_guard == 29) t.pauses += 1;  // the menu ran in this frame
  }

  // `out`, when asked for, gets every frame's fingerprint.
  whole_trace run(const mode_case& c, bool replay, int limit, det::frame_file* out = nullptr) {
    const bool trace = std::getenv("WHOLEGAME_TRACE") != nullptr;
    const auto started = std::chrono::steady_clock::now();
    game_loop& g = loop();
    whole_trace t;
    auto p = replayed_play::start(g, 1, 0, replay);
    boss_hand bosses;
    int stage_at = 0;
    int second_round_from = 0;
    size_t next_pause = 0;
    for (int f = 1; f <= limit && p->close_flag == 0; ++f) {
      const pause_visit* visit = nullptr;
      if (!replay && next_pause < std::size(PAUSES) && !t.stages.empty()) {
        const pause_visit& v = PAUSES[next_pause];
        const hand_over& last = t.stages.back();
        if (last.stage == v.stage && last.loop_number == 0 && f == last.frame + v.after) visit = &v;
      }
      if (visit != nullptr) {
        paused_frame(*p, f, *visit, t);
        next_pause += 1;
      } else {
        replayed_play::frame(*p, replay, f, [](int n) { scripted_play::script_keys(n - 1); }, DRAW_EVERY);
      }
      bosses.after_frame(*p, f);
      t.end_frame = f;
      t.digests.push_back(digest(*p));
      const bool handed_over = p->stage != stage_at;
      if (handed_over) {
        stage_at = p->stage;
        t.stages.push_back({f, stage_at, g.loop_number});
        if (g.loop_number == 1 && stage_at == 1) second_round_from = f;
      }
      if (handed_over || f % FULL_EVERY == 0) t.full.emplace_back(f, replayed_play::hash_without_progress(*p));
      if (out != nullptr && out->on()) out->write(f, replayed_play::hash_without_progress(*p));
      if (t.ending_frame == 0 && g.ending_reached != 0) t.ending_frame = f;
      if (trace && f % 2000 == 0) {
        const object_scene* s = stage_scene(*p);
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%s f %d stage %d loop %d phase %d, %.0f s\n", replay ? "rep" : "rec", f, p->stage,
                    g.loop_number, s != nullptr ? s->MODE : -1, secs);
        std::fflush(stdout);
      }
      if (second_round_from != 0 && f >= second_round_from + SECOND_ROUND_FRAMES) break;
    }
    pf::clear_injected();
    t.full.emplace_back(t.end_frame, replayed_play::hash_without_progress(*p));
    t.draws = rnd::draw_count();
    // The end of the play: the roll, if an ending was reached, then the run recorded.
    auto shown = std::make_shared<int>(0);
    set_frame_hook([shown] {
      *shown += 1;
      pf::clear_injected();
      if (*shown >= ROLL_BACK_FROM) pf::inject_key(BACK, true);
    });
    p->tear_down();
    set_frame_hook(nullptr);
    pf::clear_injected();
    t.roll_frames = *shown;
    if (p->close_flag != 0) {
      p->record_run();
      t.end_scene = next_scene;
      t.end_stage = g.current_result.end_stage;
    }
    std::printf("[ %s %s ] %d frames in %.0f s\n", c.name, replay ? "replay" : "recording", t.end_frame,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return t;
  }
};

// The first frame in which two traces part, or -1.
int first_difference(const whole_trace& a, const whole_trace& b) {
  const size_t n = std::min(a.digests.size(), b.digests.size());
  for (size_t i = 0; i < n; ++i)
    if (a.digests[i] != b.digests[i]) return static_cast<int>(i) + 1;
  return a.digests.size() == b.digests.size() ? -1 : static_cast<int>(n) + 1;
}

TEST_P(WholeGame, EveryStageTheLastBossAndTheEndingReplayFrameForFrame) {
  const mode_case& c = GetParam();
  choose_mode(c);
  // The replay starts from the save data and the loop the recording started from.
  const save_data before = loop().save_data;
  const int music_before = before.config[CONFIG_VOL_BGM];
  // Every stage's pictures, sounds and maps are read on the way: on the untouched data none
  // of them is reported on standard error.
  stderr_lines::tap err;
  det::frame_file out(("whole_game_" + std::string(c.name)).c_str());
  const whole_trace rec = run(c, false, FRAME_LIMIT, &out);
  err.stop();
  EXPECT_EQ(stderr_lines::joined(stderr_lines::stray(err.text())), "");
  std::printf("[ %s ] hand-overs:", c.name);
  for (const hand_over& h : rec.stages) std::printf(" %d:%d/%d", h.frame, h.stage, h.loop_number);
  std::printf("; ending %d, roll %d frames\n", rec.ending_frame, rec.roll_frames);

  // Stages 1 to 6 in order, each from a hand-over in the same play.
  ASSERT_GE(rec.stages.size(), 6u);
  for (int s = 1; s <= 6; ++s) {
    EXPECT_EQ(rec.stages[size_t(s - 1)].stage, s);
    EXPECT_EQ(rec.stages[size_t(s - 1)].loop_number, 0);
  }
  // Both pauses ran their screens through and came back to the play.
  EXPECT_EQ(rec.pauses, 2);
  EXPECT_TRUE(rec.pause_scripts_done);
  EXPECT_EQ(loop().save_data.config[CONFIG_VOL_BGM], music_before + 1);
  if (c.next_round) {
    // The second round: stage 1 again with the loop raised, flown without an ending.
    ASSERT_EQ(rec.stages.size(), 7u);
    EXPECT_EQ(rec.stages[6].stage, 1);
    EXPECT_EQ(rec.stages[6].loop_number, 1);
    EXPECT_EQ(rec.ending_frame, 0);
    EXPECT_EQ(rec.end_frame, rec.stages[6].frame + SECOND_ROUND_FRAMES);
    EXPECT_EQ(rec.roll_frames, 0);
  } else {
    // The last boss's fall closes the play with the ending; its roll runs and hands over.
    EXPECT_EQ(rec.stages.size(), 6u);
    EXPECT_GT(rec.ending_frame, rec.stages[5].frame);
    EXPECT_EQ(rec.end_frame, rec.ending_frame);
    EXPECT_GE(rec.roll_frames, ROLL_BACK_FROM);
    EXPECT_EQ(rec.end_scene, SCENE_GAME_OVER);
    EXPECT_EQ(rec.end_stage, 99);
  }
  if (const std::string off = off_pin(c.name, marks_of(rec), c.pins); !off.empty()) ADD_FAILURE() << off;

  if (!c.replayed) return;
  choose_mode(c);
  loop().save_data = before;
  const whole_trace rep = run(c, true, rec.end_frame);
  const int diff = first_difference(rec, rep);
  if (diff >= 0) {
    // Name the parts of the first full fingerprint past the difference that differ.
    for (size_t k = 0; k < rec.full.size() && k < rep.full.size(); ++k) {
      if (rec.full[k].first < diff) continue;
      for (int part = 0; part < det::P_COUNT; ++part)
        EXPECT_EQ(rec.full[k].second[size_t(part)], rep.full[k].second[size_t(part)])
            << "frame " << rec.full[k].first << ", " << det::part_name(part);
      break;
    }
    FAIL() << "the replay left the recording in frame " << diff;
  }
  ASSERT_EQ(rep.full.size(), rec.full.size());
  for (size_t k = 0; k < rec.full.size(); ++k) {
    ASSERT_EQ(rep.full[k].first, rec.full[k].first);
    for (int part = 0; part < det::P_COUNT; ++part)
      ASSERT_EQ(rec.full[k].second[size_t(part)], rep.full[k].second[size_t(part)])
          << "frame " << rec.full[k].first << ", " << det::part_name(part);
  }
  EXPECT_EQ(rep.stages, rec.stages);
  EXPECT_EQ(rep.draws, rec.draws);
  EXPECT_EQ(rep.ending_frame, rec.ending_frame);
  EXPECT_EQ(rep.roll_frames > 0, rec.roll_frames > 0);
}

// Each mode's recording as pinned (marks_of): {stage, round, frame, fold} at each stage's first
// frame, then {0, 0, last frame, fold}.
constexpr pin_mark EXTRA_GENOCIDE_PINS[] = {
    {1, 0, 1, 0x9952576afb210e5bull},
    {2, 0, 11082, 0x7449b75d07706abdull},
    {3, 0, 23692, 0xc73be5d710f41085ull},
    {4, 0, 36929, 0x666465e06df8f7ebull},
    {5, 0, 48566, 0xa64e1bda25837427ull},
    {6, 0, 66860, 0xe3bd2de1f916e294ull},
    {1, 1, 84460, 0x71f820e966523b5cull},
    {0, 0, 84860, 0xe3c916f3750ac6e9ull},
};
constexpr pin_mark VERY_HARD_PINS[] = {
    {1, 0, 1, 0x9952576afb210e5bull},
    {2, 0, 11082, 0x7449b75d07706abdull},
    {3, 0, 23692, 0xc73be5d710f41085ull},
    {4, 0, 36929, 0x666465e06df8f7ebull},
    {5, 0, 48566, 0xa64e1bda25837427ull},
    {6, 0, 66860, 0xe3bd2de1f916e294ull},
    {0, 0, 84339, 0xe179860dc2a4ec5full},
};
constexpr pin_mark GENOCIDE_HARD_PINS[] = {
    {1, 0, 1, 0xa235be0325667aaaull},
    {2, 0, 11082, 0x0767d36cb006d5d5ull},
    {3, 0, 23692, 0xa79b326729e362e3ull},
    {4, 0, 36941, 0xa578e5b0f7f1f5efull},
    {5, 0, 48578, 0x9604d039b385df7aull},
    {6, 0, 66502, 0x2d17dcce239edf4cull},
    {0, 0, 84078, 0x3967731d0892927full},
};
constexpr pin_mark MHN_HARD_PINS[] = {
    {1, 0, 1, 0xa7dab40df4986164ull},
    {2, 0, 11082, 0xc83e10c5a0619585ull},
    {3, 0, 23692, 0x8c4287e5fe45c8d3ull},
    {4, 0, 36935, 0x60cb66c571966a20ull},
    {5, 0, 48572, 0x639e497deab02219ull},
    {6, 0, 66552, 0x1fbda298e3c5c182ull},
    {0, 0, 84012, 0xd2a4fa460d9dbba8ull},
};
constexpr pin_mark EXTRA_CARNAGE_PINS[] = {
    {1, 0, 1, 0xa235be0325667aaaull},
    {2, 0, 11082, 0xad89f62ceeb8a46eull},
    {3, 0, 23692, 0xc8b48bf13413758bull},
    {4, 0, 36941, 0x06592a7577dd3523ull},
    {5, 0, 48578, 0xf84c9f1f334bffadull},
    {6, 0, 66502, 0xc554454a38c452daull},
    {0, 0, 84078, 0x323bc7b0f23ddc73ull},
};

INSTANTIATE_TEST_SUITE_P(
    Modes, WholeGame,
    // A whole recording and its replay take minutes under the sanitizers: the mode that
    // goes on into the next round is replayed, the others are flown once.
    ::testing::Values(mode_case{"ExtraGenocide", 6, 0, true, true, EXTRA_GENOCIDE_PINS},
                      mode_case{"VeryHard", 2, 0, false, false, VERY_HARD_PINS},
                      mode_case{"GenocideHard", 3, 0, false, false, GENOCIDE_HARD_PINS},
                      mode_case{"MhnHard", 4, 1, false, false, MHN_HARD_PINS},
                      mode_case{"ExtraCarnage", 7, 0, false, false, EXTRA_CARNAGE_PINS}),
    [](const ::testing::TestParamInfo<mode_case>& i) { return std::string(i.param.name); });

}  // namespace
