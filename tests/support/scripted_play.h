// The scripted stage-1 player the benchmarks and the stage fingerprint share: the shot always
// held, sweeps left and right while drifting up and down, a bomb every ten seconds, and a
// ship healed back to three so that it flies the whole stage (mid-boss and boss included).
// The same keys on every run, so every run plays the same frames.
#pragma once
#include "platform/input.h"
#include "play_state/game_main.h"

namespace scripted_play {

inline void script_keys(int frame) {
  const int phase = frame % 240;
  pf::inject_key(pf::key::Z, true);
  pf::inject_key(pf::key::LEFT, phase < 100);
  pf::inject_key(pf::key::RIGHT, phase >= 120 && phase < 220);
  const int lift = frame % 400;
  pf::inject_key(pf::key::UP, lift < 60);
  pf::inject_key(pf::key::DOWN, lift >= 200 && lift < 260);
  pf::inject_key(pf::key::X, frame % 600 == 300);
}

// Hits still land; only the last one is taken back.
inline void keep_alive(game_main& p) {
  if (p.player != nullptr && p.player->hp < 3) p.player->hp = 3;
}

// A shot strong enough for anything, landed on `e` at once the way a player's shot lands:
// for the cues that bring a fight down when the scripted player would take too long.
inline void shoot_down(game_main& p, object_main* e) {
  if (e == nullptr || e->STATE != LIVE) return;
  object_main* s = p.create_main(FRIEND, 0);
  if (s == nullptr) return;
  s->power = 1000000000;
  e->damage_enemy(s);
  s->STATE = EMPTY;
}

// The play is still open and has not yet handed over past `stage`.
inline bool in_stage(const game_main& p, int stage) { return p.close_flag == 0 && p.stage <= stage; }
inline bool in_stage1(const game_main& p) { return in_stage(p, 1); }

// The enemy bullet nearest the player within `range`, if any (none without a live player).
inline const object_main* nearest_bullet(game_main& play, float range) {
  if (play.player == nullptr || play.player->STATE != LIVE) return nullptr;
  const object_main* best = nullptr;
  float best_d = range * range;
  for (const object_main& b : play.bullet_enemy_pool) {
    if (b.STATE != LIVE) continue;
    const float dx = b.X - play.player->X;
    const float dy = b.Y - play.player->Y;
    if (dx * dx + dy * dy < best_d) {
      best_d = dx * dx + dy * dy;
      best = &b;
    }
  }
  return best;
}

}  // namespace scripted_play
