// The stages the play benchmarks measure, and the hand the scripted player gets to reach
// each stage's end: the same cues as the stage tests. Stage 3's necks' heads are worn down
// once they can be hit; stage 6's bosses are felled after a fight of FIGHT_FRAMES (one
// without a behaviour in this build after two seconds), the shutter section's last slab is
// shot down when the section's clock runs low, and the last boss's parts and body are shot
// down on their cue. Stages 1, 2, 4 and 5 need nothing beyond the held shot and
// the healed ship. The cues run outside the timed frames.
#pragma once
#include <string>

#include "core/object_classes.h"
#include "enemies/enemy_kinds.h"
#include "play_state/game_main.h"
#include "play/stage.h"
#include "play/stage_06.h"
#include "tests/support/stage6_run.h"
#include "tests/support/boss_cues.h"
#include "tests/support/scripted_play.h"

namespace stage_runs {

// A play from the start of `section` of `stage`, measured until the stage hands over to the
// next one or the play closes (the ending, after stage 6).
struct stage_case {
  int stage;
  int section;
};

// Every stage from its start, and stage 6 again from its last section (the flight to the last
// boss, the last boss and the ending).
inline constexpr stage_case ALL_STAGES[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 3}};
inline constexpr int LAST_BOSS_SECTION = 3;

inline std::string stage_name(const stage_case& c) {
  std::string n = "stage " + std::to_string(c.stage);
  if (c.section == LAST_BOSS_SECTION && c.stage == 6) n += ", last-boss section";
  else if (c.section != 0) n += ", section " + std::to_string(c.section);
  return n;
}

// A whole-stage run stops here if the stage has not ended (the longest stage takes about
// 28,000 frames of the scripted play); the `ended` counter tells.
constexpr int WHOLE_STAGE_LIMIT = 60000;

// A long stage-6 boss fight is cut here (the same as the stage-6 tests).
constexpr int FIGHT_FRAMES = 1500;

// Frames left on the shutter section's clock when its last slab is shot down (the same as the
// whole-game test).
constexpr int SHUTTER_CLOCK_LEFT = 300;

// The cues of one play; a new play needs a new one.
class cues {
 public:
  explicit cues(int stage) : stage_(stage) {}

  void before_frame(game_main& p) {
    if (stage_ == 3) boss_cues::wear_down_heads(p);
  }

  void after_frame(game_main& p) {
    if (stage_ != 6) return;
    stage6_run::break_last_slab(p, SHUTTER_CLOCK_LEFT);
    object_scene* s = stage6_run::stage_scene(p);
    if (s == nullptr) return;
    object_main* b = current_boss(*s);
    if (b != nullptr && b->SPC == TK_ST_06_TAP) {
      last_boss(p, *b);
      return;
    }
    boss_frames_ = (b != nullptr && b->STATE != GRAVE) ? boss_frames_ + 1 : 0;
    stage6_run::handle_boss(*s, boss_frames_, FIGHT_FRAMES);
  }

 private:
  void last_boss(game_main& p, object_main& boss) {
    if (boss_cues::at_parts_cue(boss) && !parts_shot_) {
      parts_shot_ = true;
      boss_cues::shoot_down_parts(p, boss);
    }
    if (boss_cues::at_body_cue(boss) && !body_shot_) {
      body_shot_ = true;
      scripted_play::shoot_down(p, &boss);
    }
  }

  int stage_;
  int boss_frames_ = 0;
  bool parts_shot_ = false;
  bool body_shot_ = false;
};

}  // namespace stage_runs
