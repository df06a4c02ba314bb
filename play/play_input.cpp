// The play's input object: once per frame it records the input word into the game loop's
// log, or plays the log back, and leaves the decoded directions and actions where the
// player reads them.
#include "core/game_loop.h"
#include "core/input_log.h"
#include "core/object_classes.h"
#include "play_state/game_main.h"

namespace {

void play_input_update(object_input& o) {
  if (o.STATE == SET) o.STATE = LIVE;
  if (o.STATE != LIVE) return;
  for (int i = 1; i < 8; ++i) o.ints[i] = 0;
  if (o.parent == nullptr || o.parent->context == nullptr) return;
  game_main& play = *o.parent;
  game_loop& loop = *play.context;

  const bool player_live = play.player != nullptr && play.player->STATE == LIVE;
  play_input_context c{loop.input_log, loop.input_pos,   next_scene,      loop.continues_used,
                       loop.replay_playing, loop.debug_mode, loop.keys,  play.close_flag,
                       play.draw_skip,  play.hud_hold,    play.debug.key_guard, play.rank,
                       player_live};
  const play_input_frame f = update_play_input(c, loop.read_input_word());

  o.ints[0] = f.input.input_byte;
  o.ints[1] = f.input.x_dir;
  o.ints[2] = f.input.y_dir;
  for (int k = 0; k < LOG_RECORDED_ACTIONS; ++k) o.ints[3 + k] = f.input.action[static_cast<size_t>(k)];
  if (f.kill_player && play.player != nullptr) {
    play.player->STATE = DEATH;
    play.player->CNT = 60;
  }
}

}  // namespace

void register_play_input() { object_hooks<object_input>::update = &play_input_update; }
