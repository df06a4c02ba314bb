// The free-flying enemy bullets and the registration of this file's behaviours.
#include <utility>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/object.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "objects/bullet_enemy.h"
#include "objects/bullet_launch.h"
#include "objects/guided.h"
#include "play_state/game_main.h"

namespace {

// Row 31 of the bullet sheet, the launch-flash row that bullet_enemy_standard_setup also uses; the
// kinds here that set themselves up by hand start on it too.
constexpr int KINDS_BURST_ROW = 31;
// A chip code below this is solid.
constexpr int SOLID_CHIP_LIMIT = 192;

// The owning play's scroll speed, or 0 when the bullet has no parent, so a scroll-following bullet
// then gets no drift.
float scroll_of(const object_main& b) { return b.parent != nullptr ? b.parent->scroll_speed : 0.0f; }

sprite_sheet* enemy_bullet_sheet_of(const object_main& b) {
  return b.parent != nullptr ? b.parent->bullet_sheet : nullptr;
}

// Plays entry `entry` of the play's sound table at `factor`; without a parent, or with a negative
// or too-large index, it does nothing.
void enemy_bullet_sound(const object_main& b, int entry, float factor) {
  if (b.parent == nullptr) return;
  ::sound_table& t = b.parent->sound_table;
  if (entry >= 0 && static_cast<size_t>(entry) < t.size()) play_se(t[static_cast<size_t>(entry)], factor);
}

// A new bullet of this SPC launched from the record; null when the pool is full.
object_main* fire(const object_main& from, int spc, float x, float y, float angle, float speed,
                  int delay, int look) {
  return fire_bullet_enemy(from, spc, x, y, angle, speed, delay, look);
}

// Waits out the delay; true once flying. At the go, a bullet without its glow (FF2 set)
// keeps the additive look.
bool wait_then_go(object_main& b) {
  // MODE must be read before bullet_enemy_wait, which switches it to 1 on the frame the bullet
  // goes; waiting before and flying now marks exactly that launch frame.
  const bool was_waiting = b.MODE == 0;
  if (bullet_enemy_wait(b)) return false;
  // The wait sets alpha blend on the go; a bullet with FF2 set got no glow at setup and gets the
  // additive blend back here, on that one frame only.
  if (was_waiting && b.FF2 != 0) b.blend_kind = 1;
  return true;
}

void spin_row_3_or_point(object_main& b) {
  // Row 3 pictures turn by -0.2 rad each frame; any other row faces its ANGLE.
  b.rot = b.sheet_row == 3 ? wrap_angle(b.rot - 0.2f) : b.ANGLE;
}

// ---- EB_NORMAL, EB_097 ----

void setup_plain(object_main& b) {
  bullet_enemy_standard_setup(b);
  if (b.FF2 == 0) bullet_enemy_glow(b);
}

void eb_normal(object_main& b) {
  if (b.STATE == SET) {
    setup_plain(b);
    // FT9 is the margin handed to grave_if_outside_area; a value below 1 (such as an unset one)
    // becomes 128.
    if (b.FT9 < 1.0f) b.FT9 = 128.0f;
  }
  if (b.STATE == LIVE) {
    // With FF3 set the bullet drifts with the scroll every LIVE frame, even while it still waits.
    if (b.FF3 != 0) b.Y += scroll_of(b);
    if (wait_then_go(b)) {
      bullet_enemy_flight(b);
      b.anim_loop(2, 0, 7);
      spin_row_3_or_point(b);
      bullet_enemy_life(b);
    }
    b.grave_if_outside_area(b.FT9);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

void eb_097(object_main& b) {
  if (b.STATE == SET) {
    setup_plain(b);
    // Velocity is taken once here; the flight then adds 0.2 to YV each frame, bending the course
    // into a falling arc, while ANGLE stays the launch course, so the picture keeps facing that
    // course.
    b.XV = fcos(b.ANGLE) * b.SPEED;
    b.YV = fsin(b.ANGLE) * b.SPEED;
  }
  if (b.STATE == LIVE) {
    if (b.FF3 != 0) b.Y += scroll_of(b);
    if (wait_then_go(b)) {
      b.CNT += 1;
      b.X += b.XV;
      b.Y += b.YV;
      b.YV += 0.2f;
      b.anim_loop(2, 0, 7);
      spin_row_3_or_point(b);
      bullet_enemy_life(b);
    }
    b.grave_if_outside_area(128.0f);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// ---- EB_001, EB_002 ----

struct looping_kind {
  // Hit radius of the kind.
  float hit_r;
  int row_offset;  // FF1 := look + this
};
// EB_001 uses radius 16 and looks 8 rows above the launch look; EB_002 uses radius 4 and the look
// itself.
constexpr looping_kind looping_001{16.0f, 8};
constexpr looping_kind looping_002{4.0f, 0};

void setup_looping(object_main& b, const looping_kind& k) {
  b.STATE = LIVE;
  b.sheet = enemy_bullet_sheet_of(b);
  b.sheet_row = KINDS_BURST_ROW;
  b.blend_kind = 1;
  b.hit_r = k.hit_r;
  b.FF1 = b.aux13 + k.row_offset;
  // FF3 is the last frame of the animation loop: look 2 loops frames 0 to 3, every other look 0 to
  // 7.
  b.FF3 = b.aux13 == 2 ? 3 : 7;
}

void death_looping(object_main& b) {
  // Advances one frame every third update; the bullet graves once the frame passes 15.
  b.anim_step_wait(3);
  if (b.anim_frame > 15) bullet_enemy_to_grave(b);
}

void eb_001(object_main& b) {
  if (b.STATE == SET) setup_looping(b, looping_001);
  if (b.STATE == LIVE) {
    if (!bullet_enemy_wait(b)) {
      bullet_enemy_flight(b);
      b.anim_loop(1, 0, b.FF3);
      // FF1 9 (look 1 plus the offset 8) spins; every other row faces its course.
      b.rot = b.FF1 == 9 ? wrap_angle(b.rot + 0.2f) : b.ANGLE;
    }
    b.grave_if_outside_area(256.0f);
  } else if (b.STATE == DEATH) {
    death_looping(b);
  }
}

void eb_002(object_main& b) {
  if (b.STATE == SET) {
    setup_looping(b, looping_002);
    // CNT is cleared, so the launch delay is dropped: this kind never waits and moves on its first
    // LIVE update with the XV and YV the launch set.
    b.CNT = 0;
  }
  if (b.STATE == LIVE) {
    // The picture spins by `turn` each frame, a rate given by whoever fires it; the course in XV
    // and YV never changes.
    b.rot = wrap_angle(b.turn + b.rot);
    b.CNT += 1;
    b.X += b.XV;
    b.Y += b.YV;
    b.anim_loop(0, 0, 7);
    b.grave_if_outside_area(256.0f);
  } else if (b.STATE == DEATH) {
    death_looping(b);
  }
}

// ---- EB_003 ----

void eb_003(object_main& b) {
  if (b.STATE == SET) {
    b.STATE = LIVE;
    b.sheet = enemy_bullet_sheet_of(b);
    b.sheet_row = 18;
    b.blend_kind = 1;
    b.hit_r = 4.0f;
    // A random start rotation, in 1024 steps over the full turn.
    b.rot = two_pi_f * static_cast<float>(rnd::rand() % 1024) / 1024.0f;
    b.SCALE = 0.6f;
  }
  if (b.STATE == LIVE) {
    // MODE 0 counts CNT down from the launch delay and goes once it drops below -2. Delay 0 gives
    // CNT -1, -2, -3, so the bullet goes on its third frame, with SCALE 0.9, 1.2, 1.5 before being
    // reset to 1.
    if (b.MODE == 0) {
      b.CNT -= 1;
      b.rot = wrap_angle(b.rot + 1.0f);
      b.SCALE = clamp_f(0.0f, b.SCALE + 0.3f, 1.5f);
      if (b.CNT < -2) {
        b.MODE = 1;
        b.CNT = 0;
        b.sheet_row = 10;
        b.SCALE = 1.0f;
        // Look 1 keeps the additive blend; every other look switches to alpha.
        b.blend_kind = b.aux13 == 1 ? 1 : 0;
        b.alpha = 1.0f;
      }
    } else {
      b.rot = b.ANGLE;
      b.X += b.XV;
      b.Y += b.YV;
      // CNT is 0 on the first flying frame, so the animation starts on the second.
      if (b.CNT >= 1) b.anim_loop(1, 0, 3);
      b.CNT += 1;
      b.grave_if_outside_area(128.0f);
    }
  } else if (b.STATE == DEATH) {
    // Death always draws additively and graves once the frame passes 8.
    b.blend_kind = 1;
    b.anim_step_wait(3);
    if (b.anim_frame > 8) bullet_enemy_to_grave(b);
  }
}

// ---- homing bullets EB_076, EB_094, EB_080 ----

void home_on_player(object_main& b, float max_turn) {
  float px = 0.0f;
  float py = 0.0f;
  bullet_enemy_player_point(b, px, py);
  // ANGLE turns toward the player by at most max_turn per call; with no player the target is the
  // point (0, 0).
  b.ANGLE = turn_toward_angle(b.ANGLE, angle_to(b.X, b.Y, px, py), max_turn);
}

void setup_glowing(object_main& b) {
  bullet_enemy_standard_setup(b);
  bullet_enemy_glow(b);
}

void fly_and_look(object_main& b) {
  // Moves without touching CNT, so each caller counts CNT itself.
  bullet_enemy_move(b);
  b.anim_loop(2, 0, 7);
  bullet_enemy_turn_by_row(b);
  bullet_enemy_life(b);
}

// Three phases by CNT: before FF2 (speed change), between FF2 and FF3 (homing with turn
// limit FT1), then straight with the speed held within 0..FT2. EB_094 changes the speed
// by FT3 in every phase, and twice in the first.
template <bool variant>
void eb_three_phase(object_main& b) {
  if (b.STATE == SET) setup_glowing(b);
  if (b.STATE == LIVE) {
    if (!bullet_enemy_wait(b)) {
      b.CNT += 1;
      const int c = b.CNT;
      // The speed step of the homing and final phases: FT3 for EB_094, FT4 for EB_076.
      const float late = variant ? b.FT3 : b.FT4;
      if (c < b.FF2) {
        // For EB_094 the second, clamped step follows the first: SPEED 2, FT3 1 and FT2 3 give 3,
        // then min(4, 3) = 3.
        b.SPEED += b.FT3;
        if (variant) b.SPEED = clamp_f(0.0f, b.SPEED + b.FT3, b.FT2);
      } else if (c > b.FF2 && c < b.FF3) {
        b.SPEED += late;
        home_on_player(b, b.FT1);
      } else {
        b.SPEED = clamp_f(0.0f, b.SPEED + late, b.FT2);
      }
      fly_and_look(b);
    }
    b.grave_if_outside_area(720.0f);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

void eb_080(object_main& b) {
  if (b.STATE == SET) setup_glowing(b);
  if (b.STATE == LIVE) {
    if (!bullet_enemy_wait(b)) {
      // `before` is CNT before the increment, so the 0.3 slowdown runs on 49 flying frames; with
      // the +0.1 below, each of them changes SPEED by -0.2 in all.
      const int before = b.CNT;
      b.CNT += 1;
      if (before < 49) b.SPEED -= 0.3f;
      // Homing runs while CNT is 51 to 119, with at most 0.05 rad of turn per frame.
      if (b.CNT >= 51 && b.CNT <= 119) home_on_player(b, 0.05f);
      b.SPEED = clamp_f(-10.0f, b.SPEED + 0.1f, 10.0f);
      fly_and_look(b);
    }
    b.grave_if_outside_area(720.0f);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// ---- EB_009: flies in the turning frame of its anchor (link2) ----

bool anchor_gone(const object_main& b) {
  const object_chr* a = b.link2.get();
  return a == nullptr || a->STATE == DEATH || a->STATE == GRAVE;
}

void eb_009(object_main& b) {
  if (b.STATE == SET) {
    bullet_enemy_standard_setup(b);
    if (const object_chr* a = b.link2.get()) {
      // Stores the bullet in the anchor's own frame: the offset turned back by the anchor's ANGLE,
      // and in FT1 the course relative to that ANGLE.
      const float ang = wrap_angle(angle_to(a->X, a->Y, b.X, b.Y) - a->ANGLE);
      const float d = distance(a->X, a->Y, b.X, b.Y);
      b.ofs_x = d * fcos(ang);
      b.ofs_y = d * fsin(ang);
      b.FT1 = wrap_angle(b.ANGLE - a->ANGLE);
    }
  }
  if (b.STATE == LIVE) {
    const object_chr* a = b.link2.get();
    // Without an anchor the bullet neither waits nor moves; anchor_gone graves it below in the
    // same frame.
    if (a != nullptr && !bullet_enemy_wait(b)) {
      b.CNT += 1;
      // The bullet steps along FT1 in the anchor's frame; the offset is then turned by the
      // anchor's current ANGLE and added to its position, so the bullet turns and moves with the
      // anchor. With anchor ANGLE 0, X is just a->X + ofs_x.
      b.XV = b.SPEED * fcos(b.FT1);
      b.YV = b.SPEED * fsin(b.FT1);
      b.ofs_x += b.XV;
      b.ofs_y += b.YV;
      const float ang = angle_to(0.0f, 0.0f, b.ofs_x, b.ofs_y);
      const float d = distance(0.0f, 0.0f, b.ofs_x, b.ofs_y);
      b.X = a->X + d * fcos(ang + a->ANGLE);
      b.Y = a->Y + d * fsin(ang + a->ANGLE);
      b.ANGLE = wrap_angle(a->ANGLE + b.FT1);
      b.anim_loop(2, 0, 7);
      switch (b.sheet_row) {
        case 3: b.rot = wrap_angle(b.rot - 0.1f); break;
        case 5: case 6: b.rot = wrap_angle(b.rot - 0.05f); break;
        default: b.rot = b.ANGLE; break;
      }
      bullet_enemy_life(b);
    }
    b.grave_if_outside_area(720.0f);
    // A vanished anchor counts as a dead one.
    if (anchor_gone(b)) bullet_enemy_to_grave(b);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// ---- EB_WALL_HIT: bounces inside the tile map in link2 ----

bool solid_at(object_map& m, float x, float y) {
  // Chip code of layer 0 at the point; codes below 192 count as solid.
  return m.query_cell(x, y, 0).code < SOLID_CHIP_LIMIT;
}

void eb_wall_hit(object_main& b) {
  if (b.STATE == SET) {
    bullet_enemy_standard_setup(b);
    // With hit_flags 0 the bullet cannot hit anything; it is switched on from the third flying
    // frame (CNT 3).
    b.hit_flags = 0;
    // This overrides the look the standard setup stored, so the bullet goes with row 10, and it
    // has 12 hp.
    b.FF1 = 10;
    b.hp_max = 12;
    b.hp = 12;
    if (b.FF2 == 0) bullet_enemy_glow(b);
  }
  if (b.STATE == LIVE) {
    object_map* m = b.link2.map();
    const bool was_waiting = b.MODE == 0;
    if (!bullet_enemy_wait(b)) {
      if (was_waiting) {
        // On the launch frame the animation jumps to frame 2, and a bullet without glow (FF2 set)
        // goes back to additive blend.
        b.anim_frame = 2;
        if (b.FF2 != 0) b.blend_kind = 1;
      }
      b.CNT += 1;
      if (b.CNT > 2 && b.hit_flags == 0) b.hit_flags = 1;
      const float map_xv = m != nullptr ? m->XV : 0.0f;
      const float map_yv = m != nullptr ? m->YV : 0.0f;
      b.X += b.XV;
      // The map's YV is added every frame. Both map speeds are added once more when the point they
      // lead to is solid.
      b.Y += b.YV + map_yv;
      b.rot = wrap_angle(b.rot + 0.4f);
      if (m != nullptr) {
        if (solid_at(*m, b.X + map_xv, b.Y + map_yv)) {
          b.X += map_xv;
          b.Y += map_yv;
        }
        const float x0 = b.X;
        const float y0 = b.Y;
        bool bounced = false;
        // Each axis is tested one step ahead on its own. A solid cell flips that component and
        // moves the bullet two steps back: at X 100 with XV 3 and a wall at 103, XV becomes -3 and
        // X becomes 94.
        if (solid_at(*m, b.X + b.XV, b.Y)) {
          b.XV = -b.XV;
          b.X += 2.0f * b.XV;
          bounced = true;
        }
        if (solid_at(*m, b.X, b.Y + b.YV)) {
          b.YV = -b.YV;
          b.Y += 2.0f * b.YV;
          bounced = true;
        }
        // ANGLE becomes the direction from the point before the push-outs to the point after them;
        // when only X bounced, that direction is horizontal.
        if (bounced) b.ANGLE = angle_to(x0, y0, b.X, b.Y);
      }
    }
    b.grave_if_outside_area(256.0f);
    // Without its map (or with the map dying) the bullet has nothing to bounce in.
    if (b.STATE == LIVE && (m == nullptr || m->STATE == DEATH)) b.set_object_state(DEATH);
    // Life is counted only while the bullet is still LIVE, so a bullet that died or graved this
    // frame is not counted.
    if (b.STATE == LIVE) bullet_enemy_life(b);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// ---- EB_SPLIT and its rings ----

void eb_split(object_main& b) {
  if (b.STATE == SET) {
    bullet_enemy_standard_setup(b);
    b.SCALE = 2.0f;
    bullet_enemy_glow(b);
  }
  if (b.STATE == LIVE) {
    if (!bullet_enemy_wait(b)) {
      bullet_enemy_flight(b);
      b.anim_loop(2, 0, 7);
      b.rot = b.ANGLE;
      // The flight raises CNT first, so on CNT 4, 8, and so on a ring goes backwards at speed 3
      // with no delay; when the pool is full no ring is made.
      if (b.CNT % 4 == 0) {
        if (object_main* ring = fire(b, EB_SPLIT_CHILD, b.X, b.Y, b.ANGLE + pi_f, 3.0f, 0, 0)) {
          ring->FF2 = 20;
        }
      }
      bullet_enemy_life(b);
    }
    b.grave_if_outside_area(128.0f);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

void eb_split_child(object_main& b) {
  if (b.STATE == SET) {
    b.STATE = LIVE;
    b.sheet = enemy_bullet_sheet_of(b);
    b.sheet_row = KINDS_BURST_ROW;
    b.blend_kind = 1;
    // The hit radius comes from the launch SCALE before SCALE drops to 0.1; from the next update
    // on it follows the growing SCALE.
    b.hit_r = b.SCALE * 60.0f;
    b.tail1 = b.hit_r;
    b.FF1 = 14;
    bullet_enemy_glow(b);
    b.SCALE = 0.1f;
    b.CNT = 0;
    return;  // the ring waits one update
  }
  if (b.STATE == LIVE) {
    b.CNT += 1;
    // Fades by 0.01 a frame but never below 0.6.
    b.alpha = clamp_f(0.6f, b.alpha - 0.01f, 1.0f);
    // SCALE grows from 0.1 by 0.03 a frame (capped at 4); at CNT 61, when the ring dies, SCALE is
    // 1.93 and hit_r about 116.
    b.SCALE = clamp_f(0.0f, b.SCALE + 0.03f, 4.0f);
    b.hit_r = b.SCALE * 60.0f;
    bullet_enemy_flight(b);
    b.rot = wrap_angle(b.rot - 0.1f);
    if (b.CNT >= 61) b.set_object_state(DEATH);
    b.grave_if_outside_area(128.0f);
  } else if (b.STATE == DEATH) {
    b.blend_kind = 1;
    b.anim_frame = 1;
    b.X += b.XV;
    b.Y += b.YV;
    // In death the ring keeps drifting, grows by 0.05 and fades by 0.05 a frame; starting from
    // alpha 0.6 it graves after about 11 frames.
    b.SCALE = clamp_f(0.0f, b.SCALE + 0.05f, 8.0f);
    b.alpha = clamp_f(0.0f, b.alpha - 0.05f, 1.0f);
    if (b.alpha < 0.1f) bullet_enemy_to_grave(b);
  }
}

// ---- missiles EB_040, EB_041 and their puffs EB_042 ----

struct missile_kind {
  int row;
  // FF2 frames between two puffs.
  int puff_every;
};
constexpr missile_kind missile_040{7, 4};
constexpr missile_kind missile_041{15, 3};

// +1 or -1, one draw.
int random_sign() { return 2 * (rnd::rand() % 2) - 1; }

void setup_enemy_missile(object_main& b, const missile_kind& k) {
  b.STATE = LIVE;
  b.sheet = enemy_bullet_sheet_of(b);
  b.sheet_row = k.row;
  b.blend_kind = 1;
  b.hit_r = 28.0f;
  // 30 hp; FF1 starts at 0 and drives the alternation below.
  b.hp_max = 30;
  b.hp = 30;
  b.rot = b.ANGLE;
  b.FF1 = 0;
}

void missile_common_step(object_main& b) {
  // FF2 counts every LIVE frame, aiming included, and paces the puffs.
  b.FF2 += 1;
  b.anim_loop(4, 0, 3);
  b.rot = b.ANGLE;
  bullet_enemy_move(b);
}

void missile_tail(object_main& b, const missile_kind& k) {
  // A puff (EB_042) is dropped at the missile's place and course; the puff sets its own SPEED to
  // 0.
  if (b.FF2 % k.puff_every == 0) fire(b, EB_042, b.X, b.Y, wrap_angle(b.ANGLE), b.SPEED, 0, 0);
  b.grave_if_outside_area(256.0f);
}

void missile_death(object_main& b) {
  b.anim_step_wait(3);
  if (b.anim_frame >= 16) bullet_enemy_to_grave(b);
}

void eb_040(object_main& b) {
  if (b.STATE == SET) setup_enemy_missile(b, missile_040);
  if (b.STATE == LIVE) {
    missile_common_step(b);
    float px = 0.0f;
    float py = 0.0f;
    bullet_enemy_player_point(b, px, py);
    if (b.MODE == 0) {
      // CNT starts at the launch delay, because the setup does not clear it.
      const int before = b.CNT;
      b.CNT += 1;
      // `before` at least 4 means CNT is at least 5, so course changes come on CNT 7, 10, 13 and
      // so on. They alternate: with FF1 0 the missile turns toward the player by up to 0.1 rad,
      // with FF1 1 it swings randomly by ±0.040 to 0.119 rad.
      if (before >= 4 && b.CNT % 3 == 1) {
        if (b.FF1 != 0) {
          const int s = random_sign();
          b.ANGLE = wrap_angle(b.ANGLE + static_cast<float>(s * (rnd::rand() % 80 + 40)) * 0.001f);
        } else {
          b.ANGLE = turn_toward_point(b.ANGLE, b.X, b.Y, px, py, 0.1f);
        }
        b.FF1 = 1 - b.FF1;
      }
      // At CNT 31 one last aimed turn is made, and the missile then flies straight.
      if (b.CNT == 31) {
        b.MODE = 1;
        b.CNT = 0;
        b.ANGLE = turn_toward_point(b.ANGLE, b.X, b.Y, px, py, 0.1f);
      }
    } else {
      b.CNT += 1;
      // Only the straight phase graves outside the area.
      b.grave_if_outside_area(128.0f);
    }
    if (b.STATE == LIVE) missile_tail(b, missile_040);
  } else if (b.STATE == DEATH) {
    missile_death(b);
  }
}

void eb_041(object_main& b) {
  if (b.STATE == SET) {
    setup_enemy_missile(b, missile_041);
    b.SPEED = 4.0f;
    // Aim point: FT1 × 320 to the side of the start and 320 lower, with Y held within ±320. FT1 -1
    // from (100, 50) gives (-220, 320).
    b.ofs_x = b.FT1 * 320.0f + b.X;
    b.ofs_y = clamp_f(-320.0f, b.Y + 320.0f, 320.0f);
  }
  if (b.STATE == LIVE) {
    missile_common_step(b);
    if (b.MODE == 0) {
      b.CNT += 1;
      // Turns toward the aim point by up to 0.3 rad a frame until CNT, which starts at the launch
      // delay, reaches 9.
      b.ANGLE = turn_toward_angle(b.ANGLE, angle_to(b.X, b.Y, b.ofs_x, b.ofs_y), 0.3f);
      if (b.CNT == 9) {
        b.MODE = 1;
        b.CNT = 0;
        float px = 0.0f;
        float py = 0.0f;
        bullet_enemy_player_point(b, px, py);
        // `turn` keeps the bearing to the player taken at this switch; it is never updated
        // afterwards.
        b.turn = angle_to(b.X, b.Y, px, py);
      }
    } else {
      b.CNT += 1;
      // Every fourth frame FF1 cycles through 0, 1 and 2. FF1 0 swings the course randomly by
      // ±0.84 to 1.106 rad; FF1 1 and 2 snap it back to the stored bearing, so one swing comes in
      // every three steps.
      if (b.CNT % 4 == 0) {
        if (b.FF1 != 0) {
          b.ANGLE = b.turn;
        } else {
          const int s = random_sign();
          b.ANGLE = wrap_angle(b.ANGLE + static_cast<float>(s * (rnd::rand() % 20 + 60)) * 0.014f);
        }
        b.FF1 = (b.FF1 + 1) % 3;
      }
      // From 4, the speed rises by 0.2 a frame up to 16, which it reaches after 60 frames.
      b.SPEED = clamp_f(0.0f, b.SPEED + 0.2f, 16.0f);
      b.grave_if_outside_area(128.0f);
    }
    if (b.STATE == LIVE) missile_tail(b, missile_041);
  } else if (b.STATE == DEATH) {
    missile_death(b);
  }
}

void eb_042(object_main& b) {
  if (b.STATE == SET) {
    b.STATE = LIVE;
    b.sheet = enemy_bullet_sheet_of(b);
    b.sheet_row = 16;
    b.blend_kind = 1;
    b.hit_r = 16.0f;
    b.hp_max = 30;
    b.hp = 30;
    b.rot = b.ANGLE;
    b.SPEED = 0.0f;
    // A random start frame and tick put neighbouring puffs out of step with each other.
    b.anim_frame = rnd::rand() % 4;
    b.anim_tick = rnd::rand() % 3;
  }
  if (b.STATE == LIVE) {
    b.anim_loop(4, 0, 7);
    b.rot = b.ANGLE;
    const int before = b.CNT;
    b.CNT += 1;
    // The puff dies on the update where CNT was already 30; fired with delay 0, it lives 31
    // frames.
    if (before >= 30) b.set_object_state(DEATH);
    b.grave_if_outside_area(128.0f);
  } else if (b.STATE == DEATH) {
    b.CNT += 1;
    if (b.CNT == 1) b.sheet_row = 16;
    b.anim_loop(4, 0, 3);
    // Shrinks by 0.02 and fades by 0.05 a frame, and graves below alpha 0.1.
    b.SCALE -= 0.02f;
    b.alpha -= 0.05f;
    if (b.alpha < 0.1f) bullet_enemy_to_grave(b);
  }
}

// ---- EB_084: a turret that aims for a second, then fires 15 shots ----

void eb_084(object_main& b) {
  if (b.STATE == SET) {
    bullet_enemy_standard_setup(b);
    b.SCALE = 2.0f;
  }
  if (b.STATE == LIVE) {
    if (!bullet_enemy_wait(b)) {
      // MODE 1 aims: it turns toward the player by up to 0.01 rad a frame, and at CNT 61 it
      // switches to firing, with alpha blend and the row stored in FF1.
      if (b.MODE == 1) {
        b.CNT += 1;
        b.anim_loop(2, 0, 7);
        home_on_player(b, 0.01f);
        b.rot = b.ANGLE;
        if (b.CNT == 61) {
          b.MODE = 2;
          b.CNT = 0;
          b.blend_kind = 0;
          b.sheet_row = b.FF1;
        }
      } else {
        b.CNT += 1;
        b.anim_loop(2, 0, 7);
        // Fires on CNT 4, 8, up to 60 (15 shots) at speed 16, then dies at CNT 61.
        if (b.CNT % 4 == 0) {
          enemy_bullet_sound(b, EB_SOUND_SHOT_GUN, 1.0f);
          if (object_main* shot = fire(b, EB_NORMAL, b.X, b.Y, b.ANGLE, 16.0f, 0, 1)) {
            // A shot lives 480 frames instead of the launch default of 960.
            shot->tail2 = 480;
          }
        }
        if (b.CNT == 61) b.set_object_state(DEATH);
      }
    }
    b.grave_if_outside_area(720.0f);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// SPC-to-behaviour pairs; EB_076 and EB_094 share one template and differ only in its flag.
constexpr std::pair<int, behaviour_fn> enemy_bullet_behaviours[] = {
    {EB_NORMAL, eb_normal},   {EB_001, eb_001},   {EB_002, eb_002},
    {EB_003, eb_003},         {EB_009, eb_009},   {EB_WALL_HIT, eb_wall_hit},
    {EB_SPLIT, eb_split},     {EB_SPLIT_CHILD, eb_split_child},
    {EB_040, eb_040},         {EB_041, eb_041},   {EB_042, eb_042},
    {EB_076, eb_three_phase<false>},              {EB_080, eb_080},
    {EB_084, eb_084},         {EB_094, eb_three_phase<true>},
    {EB_097, eb_097},
};

}  // namespace

void register_bullet_behaviours() {
  // The kind behaviour runs the common tail and dispatches to the per-SPC functions registered
  // next.
  register_kind_behaviour(BULLETENEMY, update_bullet_enemy);
  for (const auto& [spc, fn] : enemy_bullet_behaviours) register_behaviour(BULLETENEMY, spc, fn);
  register_guided_behaviours();  // the player's guided shots, blasts and lasers
}
