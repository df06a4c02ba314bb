/*
 * Runs the FRIEND objects that belong to a ship: its two options, the two shields, and the bomb
 * with its sonic wave and blast children. Each update function is a per-frame state machine from
 * SET through LIVE and DEATH to GRAVE, and register_option_behaviours installs them by SPC.
 * Options and shields find their ship through `link` and die or vanish once it is gone or down.
 * Trace options steer along the ship's trail ring (draw_x/draw_y and its write index sel). The
 * bomb makes the sonic wave on its first live frame and a ring of five blasts every 6 frames,
 * lowering live enemies' score values every frame while it grows.
 */
#include "objects/option.h"

#include <algorithm>

#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "core/steering.h"
#include "objects/player.h"
#include "objects/player_support.h"
#include "objects/weapon.h"
#include "play_state/game_main.h"

using namespace player_detail;

namespace {

// The linked object; fighter_options links each option to its ship.
object_main* option_player_of(const object_main& o) { return o.link.main(); }

bool player_down(const object_main* p) {
  // A missing ship counts as down, so an option or shield whose ship has gone is ended like one
  // whose ship died.
  return p == nullptr || p->STATE == DEATH || p->STATE == GRAVE;
}

sprite_sheet* player_sheet(game_main& play, int i) {
  // Index 0, 1 or 2 at the call sites here.
  return play.player_sheets[static_cast<size_t>(i)];
}

void to_grave(object_main& o) {
  // Leaves an object already in GRAVE untouched, so calling this on every frame does not re-enter
  // the state.
  if (o.STATE != GRAVE) o.set_object_state(GRAVE);
}

// --- options ---

// Velocity along the course (turn) at SPEED, and one step of it.
void fly_along_turn(object_main& o) {
  o.XV = fcos(o.turn) * o.SPEED;
  o.YV = fsin(o.turn) * o.SPEED;
  o.X += o.XV;
  o.Y += o.YV;
}

// What both shields set up alike: their hit flags and power, the player's second sheet at
// `row`, full size, faded out, additive.
void shield_setup(object_main& o, game_main& play, int row) {
  o.STATE = LIVE;
  o.hit_flags = 5;
  o.power = 0;
  o.sheet = player_sheet(play, 1);
  o.sheet_row = row;
  o.SCALE = 1.0f;
  // The size at setup only; update_shield and update_shield_bc recompute hit_r from their own
  // timers from the first LIVE frame on.
  o.hit_r = 128.0f;
  o.alpha = 0.0f;
  o.blend_kind = 1;
}

void option_setup(object_main& o, const object_main& p) {
  // k is the option index, 0 or 1; s maps it to -1 or +1 so the two options mirror each other.
  const int k = o.FF8;
  const float s = static_cast<float>(2 * k - 1);
  o.sheet = player_sheet(*o.parent, 2);
  o.sheet_row = 1;
  o.SCALE = 1.0f;
  o.hit_r = 64.0f;
  // Replaces the position fighter_options gave: the option starts at (s*800, -760) and flies in
  // toward the ship along `turn`.
  o.X = s * 800.0f;
  o.Y = -760.0f;
  o.Z = p.Z + 1.075f;
  o.ilist2.assign(4, 0);
  // Fire delay: option_fire does not shoot until this has counted down to 0.
  o.FF1 = 8;
  o.turn = angle_to(o.X, o.Y, p.X, p.Y);
  o.FT1 = 0.001f;
  o.SPEED = 4.0f;
  // ANOP options cannot be hit and alternate frames 0 and 1; trace options face UP and animate
  // from frame k.
  if (o.SPC == FR_OPTION_ANOP) {
    o.hit_flags = 0;
    o.anim_frame = k % 2;
  } else {
    o.ANGLE = UP;
    o.anim_frame = k;
    o.anim_step = 1;
  }
  o.STATE = LIVE;
}

void option_hover(object_main& o, const object_main& p) {
  const float s = static_cast<float>(2 * o.FF8 - 1);
  o.ANGLE = UP;
  // The target is 96 units from the ship, a quarter turn from UP to one side or the other
  // depending on s.
  const float side = UP + s * pi_f / 2.0f;
  steer_params sp = steer_params_of(o);
  sp.target_x = p.X + 96.0f * fcos(side);
  sp.target_y = p.Y + 96.0f * fsin(side);
  sp.turn_limit = 3.5f;
  sp.min_speed = 0.0f;
  sp.max_speed = 16.0f;
  sp.accel = 1.0f;
  sp.decel = 1.2f;
  sp.brake_range = 16.0f;
  sp.brake_factor = 0.5f;
  steer_toward(sp);
  // Moves with the turn and SPEED that steer_toward left in the object.
  fly_along_turn(o);
}

void option_trace(object_main& o, const object_main& p) {
  // With no trail points the option keeps its last course and speed.
  const int n = static_cast<int>(std::min(p.draw_x.size(), p.draw_y.size()));
  if (n > 0) {
    // How many trail entries behind the newest one to read: with FF7 16 from fighter_options,
    // option 0 reads 16 back and option 1 reads 32.
    const int64_t back = static_cast<int64_t>(o.FF8 + 1) * o.FF7;
    // The double modulo keeps the index in 0..n-1 when sel is smaller than back: sel 5, back 16, n
    // 160 gives (-11 % 160 + 160) % 160 = 149.
    const int i = static_cast<int>(((static_cast<int64_t>(p.sel) - back) % n + n) % n);
    const float tx = p.draw_x[static_cast<size_t>(i)];
    const float ty = p.draw_y[static_cast<size_t>(i)];
    const float a = angle_to(o.X, o.Y, tx, ty);
    const float d = distance(o.X, o.Y, tx, ty);
    o.ANGLE = p.ANGLE;
    o.rot = wrap_angle(pi_f / 2.0f + o.ANGLE);
    o.turn = turn_toward_angle(o.turn, a, 3.0f);
    // Speed is capped at the remaining distance so the option stops on the trail point instead of
    // overshooting it; FT2 is the top speed.
    o.SPEED = std::min(d, o.FT2);
  }
  fly_along_turn(o);
}

void option_fire(object_main& o, const object_main& p) {
  // Once FF1 reaches 0 it stays there, so after the start delay the option may fire on every
  // frame.
  if (o.FF1 > 0) o.FF1 -= 1;
  if (o.FF1 != 0) return;
  const int hold = counter(p, PC_FIRE_HOLD);
  const int held = counter(p, PC_ATTACK_HELD);
  // PC_FIRE_HOLD stays above 0 for 12 frames after the last press, and PC_ATTACK_HELD resets on
  // release, so a tap fires the first weapon; at a held count of exactly 20 neither branch fires.
  if (hold > 0 && held < 20) {
    // fire_weapon reads the weapon to fire from FF6, as it does for the ship in fighter_control.
    o.FF6 = FB_ANOP_OPTION;
    fire_weapon(o);
  }
  if (hold > 0 && held > 20) {
    o.FF6 = FB_ANOP_OPTION_2;
    fire_weapon(o);
  }
}

void option_death(object_main& o) {
  game_main& play = *o.parent;
  const int k = o.FF8;
  if (o.MODE == 0) {
    o.CNT += 1;
    if (o.CNT % 20 == 0) {
      // Random base angle in [0, pi); the eight effects then span a half-turn from it in steps of
      // pi/8.
      const float a0 = static_cast<float>(rnd::rand() % 1024) * pi_f / 1024.0f;
      const int kind = o.SPC == FR_OPTION_ANOP ? EFX_EXP_FIRE : EFX_EXP_BLOOD;
      for (int i = 0; i < 8; ++i) {
        object_main* e = play.create_main(EFX, kind);
        if (e == nullptr) continue;
        e->ANGLE = wrap_angle(static_cast<float>(i) * pi_f / 8.0f + a0);
        e->SPEED = static_cast<float>(rnd::rand() % 7 + 2);
        e->XV = fcos(e->ANGLE) * e->SPEED;
        e->YV = fsin(e->ANGLE) * e->SPEED;
        e->X = o.X;
        e->Y = o.Y;
        e->Z = o.Z - 0.1f;
      }
    }
    // Option 0 bursts for 60 frames and option 1 for 90, so the pair does not end together; then a
    // blood ring and a fade of 0.05 per frame to GRAVE.
    if (o.CNT > (k + 2) * 30) {
      o.CNT = 0;
      o.MODE = 1;
      blood_ring(play, o);
    }
  }
  if (o.MODE == 1) {
    o.alpha -= 0.05f;
    if (o.alpha < 0.0f) o.set_object_state(GRAVE);
  }
}

// --- bomb ---

void decay_enemy_scores(game_main& play) {
  if (!play.enemy_pool.built()) return;
  for (object_main& e : play.enemy_pool) {
    // Only live enemies with either of the two low hit flags are reduced.
    if (e.STATE != LIVE || (e.hit_flags & 3) == 0) continue;
    // Each call keeps 99% of the value, truncated and held within 1 to 1000000: 500 becomes 495,
    // 50 becomes 49, and 1 stays 1.
    e.score_value = clamp_int(1, trunc_int(static_cast<float>(e.score_value) * 0.99f), 1000000);
  }
}

void bomb_spiral(object_main& o) {
  game_main& play = *o.parent;
  // FT1 turns the spiral by 0.25 per call; FT2, the radius, grows by 48 from 16 until it reaches
  // 256 on the fifth call.
  o.FT1 = wrap_angle(o.FT1 + 0.25f);
  if (o.FT2 < 256.0f) o.FT2 += 48.0f;
  for (int i = 0; i < 5; ++i) {
    object_main* b = play.create_object_in_pool(play.friend_pool.data(), play.friend_pool.count,
                                                FRIEND, FR_BOMB_EXP_CHILD);
    if (b == nullptr) continue;
    // Five blasts spaced a fifth of a turn apart around the bomb.
    const float a = o.FT1 + two_pi_f * static_cast<float>(i) / 5.0f;
    b->X = o.X + fcos(wrap_angle(a)) * o.FT2;
    b->Y = o.Y + fsin(wrap_angle(a)) * o.FT2;
    // The ID-based offset gives each blast its own depth just behind the bomb.
    b->Z = o.Z - 0.1f - static_cast<float>(b->ID % 128) * 0.01f;
    b->link = &o;
    b->ANGLE = a;
  }
}

}  // namespace

void update_option(object_main& o) {
  if (o.parent == nullptr) return;
  object_main* p = option_player_of(o);
  if (o.FF8 < 0 || o.FF8 > 1) o.FF8 = 0;  // only the player makes options, as 0 and 1
  // A SET option whose ship has gone goes straight to GRAVE without set-up.
  if (o.STATE == SET) {
    if (p == nullptr) {
      to_grave(o);
      return;
    }
    option_setup(o, *p);
  }
  if (o.STATE == LIVE) {
    if (p != nullptr) {
      o.link2 = p->link2;
      if (o.SPC == FR_OPTION_ANOP) o.rot = wrap_angle(o.ANGLE + pi_f / 2.0f);
      // A short wait (7 frames for ANOP, 9 for trace) before the option moves, fires and is added
      // to the shadow list.
      if (o.MODE == 0) {
        o.CNT += 1;
        if (o.CNT > (o.SPC == FR_OPTION_ANOP ? 6 : 8)) {
          o.CNT = 0;
          o.MODE = 1;
          o.FF9 = 0;
          o.register_shadow();
        }
      }
      if (o.MODE == 1) {
        if (o.SPC == FR_OPTION_ANOP) {
          option_hover(o, *p);
        } else {
          option_trace(o, *p);
        }
        option_fire(o, *p);
      }
    }
    // Checked even when p is null, so a LIVE option whose ship has gone also enters DEATH.
    if (player_down(p)) o.set_object_state(DEATH);
    return;
  }
  if (o.STATE == DEATH) option_death(o);
}

void update_shield(object_main& o) {
  if (o.parent == nullptr) return;
  game_main& play = *o.parent;
  object_main* p = option_player_of(o);
  switch (o.STATE) {
    case SET: {
      shield_setup(o, play, 1);
      // The shield lasts as long as the play's guard time, plus 30 frames per level of support 1
      // in hard mode, narrowed to int through sat.
      int64_t t = play.guard_timer;
      if (o.owner != nullptr && hard_mode(*o.owner)) t += static_cast<int64_t>(support_level(*o.owner, 1)) * 30;
      o.FF1 = sat(t);
      break;
    }
    case LIVE:
      if (p != nullptr) {
        o.X = p->X;
        o.Y = p->Y;
        o.Z = p->Z - 0.1f;
      }
      // The play counts the same guard_timer down in friend_move_clamp, while this shield counts
      // its own copy in FF1.
      o.anim_loop(2, 0, 7);
      if (o.alpha < 1.0f) o.alpha += 0.1f;
      o.FF1 -= 1;
      // The radius follows the remaining frames: 160 while FF1 is 40 or more, 80 at FF1 20, and 64
      // from FF1 16 down; SCALE goes from 2.5 to 1 with it.
      o.hit_r = clamp_f(64.0f, static_cast<float>(o.FF1) * 4.0f, 160.0f);
      o.SCALE = o.hit_r / 64.0f;
      if (o.FF1 < 0) o.set_object_state(DEATH);
      break;
    case DEATH:
      o.alpha -= 0.1f;
      if (o.alpha < 0.0f) o.set_object_state(GRAVE);
      break;
    default:
      break;
  }
}

void update_shield_bc(object_main& o) {
  if (o.parent == nullptr) return;
  object_main* p = option_player_of(o);
  // Ends the shield at once, in any state, when its ship is down or gone.
  if (player_down(p)) {
    to_grave(o);
    return;
  }
  switch (o.STATE) {
    case SET:
      shield_setup(o, *o.parent, 0);
      // FT1 divides every fade and growth step below.
      o.FT1 = 60.0f;
      break;
    case LIVE:
      o.hit_r = o.SCALE * 64.0f;
      o.CNT += 1;
      o.X = p->X;
      o.Y = p->Y;
      o.rot = wrap_angle(o.rot + 0.005f);
      o.anim_loop(2, 0, 7);
      // For 29 frames alpha rises by 1/6 and SCALE by 1/12 per frame (capped at 2); after that
      // both fall by 1/60 per frame, and alpha, starting from 1, drops below 0.1 after about 55
      // frames, which ends the shield.
      if (o.CNT < 30) {
        o.alpha = clamp_f(0.0f, o.alpha + 10.0f / o.FT1, 1.0f);
        o.SCALE += 5.0f / o.FT1;
      } else {
        o.alpha = clamp_f(0.0f, o.alpha - 1.0f / o.FT1, 1.0f);
        o.SCALE -= 1.0f / o.FT1;
      }
      o.SCALE = clamp_f(0.0f, o.SCALE, 2.0f);
      if (o.alpha < 0.1f || o.SCALE < 0.1f) o.set_object_state(DEATH);
      break;
    case DEATH:
      o.CNT += 1;
      if (o.CNT > 6) o.set_object_state(GRAVE);
      break;
    default:
      break;
  }
}

void update_bomb(object_main& o) {
  if (o.parent == nullptr) return;
  game_main& play = *o.parent;
  switch (o.STATE) {
    case SET:
      o.proj_mode = 1;
      o.STATE = LIVE;
      o.hit_flags = 7;
      o.sheet = player_sheet(play, 0);
      o.sheet_row = 0;
      o.SCALE = 0.1f;
      o.hit_r = 12.8f;
      o.alpha = 0.0f;
      o.blend_kind = 0;
      o.power = 2;
      o.FT1 = UP;
      o.FT2 = 16.0f;
      break;
    case LIVE:
      o.hit_r = o.SCALE * 128.0f;
      o.anim_loop(4, 0, 7);
      if (o.MODE == 0) {
        o.CNT += 1;
        // Alpha follows the scale of the frame before, so the bomb grows more opaque as it grows,
        // up to SCALE 2 after 38 frames.
        o.alpha = clamp_f(0.0f, o.SCALE + 0.1f, 1.0f);
        o.SCALE = clamp_f(0.0f, o.SCALE + 0.05f, 2.0f);
        // The first LIVE frame makes one sonic wave that follows the bomb through its link.
        if (o.CNT == 1) {
          play_sound(play, SE_BOMB_MAGIC, 1.0f);
          if (object_main* w = play.create_main(FRIEND, FR_SONICWAVE)) {
            w->X = o.X;
            w->Y = o.Y;
            w->Z = o.Z - 0.2f;
            w->link = &o;
          }
        }
        if (o.CNT % 30 == 0) play_sound(play, SE_BOMB_MAGIC, 1.0f);
        // Every 6 frames, 20 spirals of five blasts over the 121 frames of this mode.
        if (o.CNT % 6 == 0) bomb_spiral(o);
        decay_enemy_scores(play);
        camera_shake(camera_of(play), 4.0f, 4.0f, 10);
        // The bomb sinks with growing speed until it rests at screen_depth + 128.
        o.ZV += 0.1f;
        o.Z += o.ZV;
        if (o.Z >= screen_depth + 128.0f) {
          o.Z = screen_depth + 128.0f;
          o.ZV = 0.0f;
        }
        if (o.CNT > 120) {
          o.MODE = 1;
          o.CNT = 0;
        }
      }
      // Shrinks by 0.03 per frame; alpha follows SCALE minus 0.02, so from SCALE 2 the bomb ends
      // after about 66 frames.
      if (o.MODE == 1) {
        o.CNT += 1;
        o.alpha = clamp_f(0.0f, o.SCALE - 0.02f, 1.0f);
        o.SCALE = clamp_f(0.0f, o.SCALE - 0.03f, 8.0f);
        if (o.alpha < 0.01f) o.set_object_state(DEATH);
      }
      break;
    case DEATH:
      o.set_object_state(GRAVE);
      break;
    default:
      break;
  }
}

void update_bomb_blast(object_main& o) {
  if (o.parent == nullptr) return;
  // No return after set-up, so the blast also runs its first LIVE frame on the frame it is set up.
  if (o.STATE == SET) {
    o.proj_mode = 1;
    o.STATE = LIVE;
    o.hit_flags = 7;
    o.sheet = o.parent->shot_sheet_1;
    o.sheet_row = 15;
    o.anim_frame = 1;
    o.SCALE = 1.0f;
    o.hit_r = 128.0f;
    o.alpha = 0.1f;
    o.blend_kind = 1;
    o.score_value = 50;
    o.power = 2;
  }
  if (o.STATE == LIVE) {
    o.rot = wrap_angle(o.rot + 0.02f);
    o.hit_r = o.SCALE * 64.0f;
    if (o.MODE == 0) {
      o.CNT += 1;
      o.alpha = clamp_f(0.0f, o.alpha + 0.2f, 1.0f);
      // SCALE starts at 1 and is capped at 1, so only alpha changes here: from 0.1 to 1 in five
      // frames, then held until frame 17.
      o.SCALE = clamp_f(0.0f, o.SCALE + 0.1f, 1.0f);
      if (o.CNT > 16) {
        o.MODE = 1;
        o.CNT = 0;
      }
    }
    if (o.MODE == 1) {
      o.alpha -= 0.01f;
      // SCALE drops below 0 after about 26 frames, before alpha, which has only fallen to about
      // 0.74 by then.
      o.SCALE -= 0.04f;
      o.CNT += 1;
      if (o.alpha < 0.1f || o.SCALE < 0.0f) o.set_object_state(DEATH);
    }
    return;
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

void update_sonic_wave(object_main& o) {
  if (o.parent == nullptr) return;
  switch (o.STATE) {
    case SET:
      o.power = 1;
      o.STATE = LIVE;
      o.hit_flags = 7;
      o.sheet = o.parent->efx_sheets[0];
      o.sheet_row = 1;
      o.SCALE = 0.4f;
      o.hit_r = 51.2f;
      o.alpha = 0.0f;
      o.blend_kind = 1;
      break;
    case LIVE:
      if (const object_main* bomb = o.link.main()) {
        o.X = bomb->X;
        o.Y = bomb->Y;
      }
      // Grows by 8% per frame: from 0.4 it passes 3 after about 27 frames, and then it fades by
      // 0.05 per frame to its end.
      o.SCALE *= 1.08f;
      o.hit_r = o.SCALE * 128.0f;
      if (o.SCALE < 3.0f) {
        if (o.alpha < 1.0f) o.alpha += 0.2f;
      } else {
        o.alpha -= 0.05f;
        if (o.alpha < 0.0f) o.set_object_state(DEATH);
      }
      break;
    case DEATH:
      o.set_object_state(GRAVE);
      break;
    default:
      break;
  }
}

// Both option kinds share update_option, which branches on SPC.
void register_option_behaviours() {
  register_behaviour(FRIEND, FR_SHIELD, update_shield);
  register_behaviour(FRIEND, FR_SHIELD_BC, update_shield_bc);
  register_behaviour(FRIEND, FR_SONICWAVE, update_sonic_wave);
  register_behaviour(FRIEND, FR_BOMB_EXP_PARENT, update_bomb);
  register_behaviour(FRIEND, FR_BOMB_EXP_CHILD, update_bomb_blast);
  register_behaviour(FRIEND, FR_OPTION_ANOP, update_option);
  register_behaviour(FRIEND, FR_OPTION_TRACE, update_option);
}
