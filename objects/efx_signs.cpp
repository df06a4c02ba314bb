// Effects that announce or accompany an enemy's action: the sign before a shot, the big
// charge with its streaks, the magic circle that wipes out bullets when its enemy is
// killed, the boss destruction set and the stage-6 last-boss flashes.
#include <cstddef>
#include <cstdint>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/random.h"
#include "objects/efx.h"
#include "objects/efx_families.h"
#include "play_state/game_main.h"

namespace {

using id = efx_sheet_id;
constexpr float SIGN_KEEP_F = -1.0f;

// a - b as the 32-bit machine does it (the enemy's counters may wrap).
int wrapping_sub(int a, int b) {
  // Going through uint32_t makes the subtraction wrap modulo 2^32 instead of overflowing a signed
  // int, which C++ leaves undefined. On a two's-complement target, for example, INT_MIN minus 100
  // comes back as a large positive value.
  return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int wrapping_add(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// ---- EFX_SHOT_SIGN (9) ----

constexpr efx_look sign_look{EFX_SHOT_SIGN, "EFX_SHOT_SIGN", id::efx_01, 28, 1, 1,
                             0.0f,          SIGN_KEEP_F,     0,          0};

// The sign sits SPEED away from its enemy along its own heading, which follows the enemy's.
void sign_follow(object_main& o, const object_chr& l, bool with_depth) {
  // With FF8 equal to 1, the distance is re-read from the enemy's FT8 every frame. Otherwise SPEED
  // keeps whatever the creator set.
  if (o.FF8 == 1) o.SPEED = l.FT8;
  // The position uses the heading from the previous update, because ANGLE is refreshed only at the
  // end. The sign therefore trails the enemy's turn by one frame.
  o.X = l.X + o.SPEED * fcos(o.ANGLE);
  o.Y = l.Y + o.SPEED * fsin(o.ANGLE);
  // Only mode 0 passes with_depth. In mode 1 the sign keeps the last depth it had, 0.1 in front of
  // the enemy's Z.
  if (with_depth) o.Z = l.Z - 0.1f;
  o.ANGLE = l.ANGLE + o.turn;
}

// The sign has two phases. In mode 0 it grows in for FF1 frames while it fades up and shrinks
// toward 0.1. In mode 1 it restarts at scale 0.5 and bursts outward, with a fade that speeds up
// each frame. Any DEATH then fades at 0.1 per frame before GRAVE.
void shot_sign(object_main& o) {
  if (efx_set_up(o)) {
    // FT1 sets the size; for example, FT1 = 1 gives SCALE 1.1. FT2 keeps this starting scale, so
    // mode 0 can take it off in equal FT2 / FF1 steps.
    o.SCALE = (o.FT1 * 1.2f + 1.0f) * 0.5f;
    o.FT2 = o.SCALE;
  }
  // Checked before the link is dereferenced on the next line. The dereference therefore runs only
  // while efx_link_gone reports false.
  if (o.STATE == LIVE && efx_link_gone(o.link)) o.set_object_state(DEATH);
  if (o.STATE == LIVE) {
    const object_chr& l = *o.link.get();
    if (o.MODE == 0) {
      o.CNT += 1;
      sign_follow(o, l, true);
      if (o.FF1 != 0) {
        // Worked example with FF1 = 10 and FT2 = 1.1. Alpha gains 0.25 per frame and is full after
        // 4 frames. SCALE loses 0.11 per frame and reaches the 0.1 floor by frame 10. The switch
        // to mode 1 comes on frame 11, when CNT first exceeds FF1.
        const float k = 1.0f / static_cast<float>(o.FF1);
        o.alpha = clamp_f(0.0f, o.alpha + 2.5f * k, 1.0f);
        o.SCALE = clamp_f(0.1f, o.SCALE - o.FT2 * k, 256.0f);
      } else {  // no growth time: full at once
        o.alpha = 1.0f;
        o.SCALE = 0.1f;
      }
      if (o.CNT > o.FF1) {
        o.MODE = 1;
        o.CNT = 0;
        // FF1 is cleared because mode 1 reuses it as its own frame count, which drives the
        // accelerating fade.
        o.FF1 = 0;
        o.SCALE = 0.5f;
        o.alpha = 1.0f;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      sign_follow(o, l, false);
      o.FF1 += 1;
      const float f = static_cast<float>(o.FF1);
      // After n frames alpha has lost 0.01 · n(n+1)/2. From 1.0 that leaves 0.09 after 13 frames
      // and reaches 0 on the 14th, which is when DEATH is set.
      o.alpha = clamp_f(0.0f, o.alpha - f * 0.01f, 1.0f);
      o.SCALE = clamp_f(0.0f, o.SCALE + f * 0.01f * 0.75f * o.FT1, 256.0f);
      if (o.alpha < 0.01f) o.set_object_state(DEATH);
    }
  }
  // Every route into DEATH ends here. From full alpha this takes about ten updates to reach GRAVE.
  if (o.STATE == DEATH) {
    o.alpha = clamp_f(0.0f, o.alpha - 0.1f, 1.0f);
    if (o.alpha < 0.01f) o.set_object_state(GRAVE);
  }
}

// ---- EFX_BOSS_CHARGE (21) and its streaks EFX_BOSS_CHARGE_LIGHT (22) ----

constexpr efx_look charge_look{EFX_BOSS_CHARGE, "EFX_BOSS_CHARGE", id::efx_01, 14, 1, 1, 0.0f,
                               3.0f, 0, 0};
constexpr efx_look streak_look{EFX_BOSS_CHARGE_LIGHT, "EFX_BOSS_CHARGE_LIGHT", id::efx_01, 15,
                               1, 1, 0.0f, 1.5f, 0, 0};

void charge_follow(object_main& o, const object_chr& l) {
  o.X = l.X + o.SPEED * fcos(o.ANGLE);
  o.Y = l.Y + o.SPEED * fsin(o.ANGLE);
}

// Mode 0 lasts 181 frames. During it the charge fades in by 0.02 per frame, shrinks toward 0.5,
// plays its sound at frame 30 and sends in rings of streaks. Mode 1 then switches to sheet row 1
// and expands by 0.15 per frame up to 16, while alpha drops by 0.03 per frame. From 1.0 that is
// about 34 frames until DEATH.
void boss_charge(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE && efx_link_gone(o.link)) o.set_object_state(DEATH);
  if (o.STATE == LIVE) {
    const object_chr& l = *o.link.get();
    if (o.MODE == 0) {
      o.CNT += 1;
      charge_follow(o, l);
      // Depth is set only in mode 0. Mode 1 keeps the last value, half a unit in front of the
      // enemy.
      o.Z = l.Z - 0.5f;
      o.ANGLE = l.ANGLE + o.turn;
      o.alpha = clamp_f(0.0f, o.alpha + 0.02f, 1.0f);
      o.SCALE = clamp_f(0.5f, o.SCALE - 0.014f, 256.0f);
      if (o.CNT == 30) efx_play_sound(o, EFX_SOUND_SIGN_03, 1.0f);
      // Rings are sent at CNT 20, 40, 60, 80 and 100. That makes five rings of 14 streaks each.
      if (o.CNT < 120 && o.CNT % 20 == 0) {
        // Each ring has one random base angle. Its 14 streaks sit 2π/14 apart, each shifted by a
        // jitter of 0 to 0.09 radians.
        const float b = efx_random_angle(1024);
        for (int i = 0; i < 14; ++i) {
          object_main* c = create_efx(o.parent, EFX_BOSS_CHARGE_LIGHT);
          // A failed creation only skips that streak, so the ring comes out short.
          if (c == nullptr) continue;
          c->X = o.X;
          c->Y = o.Y;
          c->Z = o.Z - 0.001f;
          const int r = rnd::rand() % 10;
          c->ANGLE = wrap_angle(static_cast<float>(r) * 0.01f + b +
                                static_cast<float>(i) * 2.0f * pi_f / 14.0f);
          // Streaks link to the charge, not to the enemy. They converge on the charge and end if
          // it goes.
          c->link = &o;
        }
      }
      if (o.CNT == 181) {
        o.MODE = 1;
        o.CNT = 0;
        o.sheet_row = 1;
        o.SCALE = 0.1f;
        o.alpha = 1.0f;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      charge_follow(o, l);
      o.ANGLE = l.ANGLE + o.turn;
      o.alpha = clamp_f(0.0f, o.alpha - 0.03f, 1.0f);
      o.SCALE = clamp_f(0.0f, o.SCALE + 0.15f, 16.0f);
      if (o.alpha < 0.01f) o.set_object_state(DEATH);
    }
  }
  if (o.STATE == DEATH) {
    o.alpha = clamp_f(0.0f, o.alpha - 0.1f, 1.0f);
    if (o.alpha < 0.01f) o.set_object_state(GRAVE);
  }
}

// A streak starts 256 to 383 units out along its ANGLE. Its radius shrinks by SPEED, which grows
// by 0.25 per frame, so after n frames it has closed 0.125 · n(n−1). A streak starting at 256 is
// about 45 frames from the 16-unit box that ends it.
void charge_streak(object_main& o) {
  if (efx_set_up(o)) {
    o.SPEED = 0.0f;
    o.FT1 = static_cast<float>(rnd::rand() % 128 + 256);
    // The creator placed the streak at the charge's centre. Set-up moves it out onto its ring
    // straight away.
    if (const object_chr* l = o.link.get()) {
      o.X = l->X + o.FT1 * fcos(o.ANGLE);
      o.Y = l->Y + o.FT1 * fsin(o.ANGLE);
    }
  }
  if (o.STATE == LIVE && efx_link_gone(o.link)) o.set_object_state(DEATH);
  if (o.STATE == LIVE) {
    const object_chr& l = *o.link.get();
    o.CNT += 1;
    o.rot = o.ANGLE;
    o.FT1 = clamp_f(0.0f, o.FT1 - o.SPEED, 1024.0f);
    o.X = l.X + o.FT1 * fcos(o.ANGLE);
    o.Y = l.Y + o.FT1 * fsin(o.ANGLE);
    o.SPEED += 0.25f;
    o.alpha = clamp_f(0.0f, o.alpha + 0.03f, 1.0f);
    o.SCALE = clamp_f(0.2f, o.SCALE - 0.01f, 256.0f);
    // The test is a square box, 32 units wide, around the charge, not a circle.
    if (fabs_f(o.X - l.X) < 16.0f && fabs_f(o.Y - l.Y) < 16.0f) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_ALCHEMY_CIRCLE (12): the magic circle ----

constexpr efx_look circle_look{EFX_ALCHEMY_CIRCLE, "EFX_ALCHEMY_CIRCLE", id::magic, 0, 1, 1,
                               0.0f, 1.0f, 0, 0};
constexpr int FF3_LIMIT = 524280;

// Every removable enemy bullet whose centre lies within the circle's radius (plus twice
// its own) loses 100 hit points; ordinary bullets go at once.
void circle_burst(object_main& o) {
  // The circle is tested at its projected point (sx, sy), against each bullet's own X and Y.
  game_main* play = o.parent;
  if (play == nullptr || !play->bullet_enemy_pool.built()) return;
  float sx = 0.0f;
  float sy = 0.0f;
  project_to_screen(o, o.X, sx, sy, o.Y, o.Z);
  // The count is capped at BULLETENEMY_POOL_SIZE, so a count above capacity never indexes past the
  // pool.
  const int n = play->bullet_enemy_pool.count < BULLETENEMY_POOL_SIZE
                    ? play->bullet_enemy_pool.count
                    : BULLETENEMY_POOL_SIZE;
  for (int i = 0; i < n; ++i) {
    object_main& b = play->bullet_enemy_pool[i];
    if (b.STATE != LIVE || (b.hit_flags & 4) != 0) continue;
    // The hit radius is the circle's current FT2 against twice the bullet's tail1.
    if (circles_touch(sx, sy, 0.0f, o.FT2, b.X, b.Y, 0.0f, 2.0f * b.tail1) == 0) continue;
    if ((b.hit_flags & 1) == 0) continue;
    // A bullet with hp 50, for example, drops to −50. It then enters its death animation in MODE 3
    // with power 50.
    b.hp = wrapping_sub(b.hp, 100);
    if (b.hp < 0) {
      b.enter_death_anim(DEATH);
      b.MODE = 3;
      b.power = 50;
    }
  }
}

// At set-up, FF1 records the enemy's drop_base. Each live frame, FF2 takes the change since the
// last frame and FF3 sums those changes. The radius FT2 is then FT1 + 0.002 · FF3, clamped to
// hit_r · FT4 … hit_r · (FT4 + 0.1). Example: hit_r 100, FT4 1 and FF3 2500 give FT2 105, SCALE
// about 0.31 and alpha 105/110 · 0.75 ≈ 0.72.
void alchemy_circle(object_main& o) {
  if (efx_set_up(o)) {
    const object_chr* l = o.link.get();
    o.FF1 = l != nullptr ? l->drop_base : 0;
    o.FF2 = 0;
    o.FF3 = 0;
    o.FT1 = l != nullptr ? l->hit_r * o.FT4 : 0.0f;
    o.FT2 = 0.0f;
  }
  if (o.STATE == LIVE) {
    const object_chr* l = o.link.get();
    o.rot = wrap_angle(o.rot + 0.005f);
    if (l != nullptr) {
      const float lo = l->hit_r * o.FT4;
      const float hi = l->hit_r * (o.FT4 + 0.1f);
      o.FT2 = clamp_f(lo, static_cast<float>(o.FF3) * 0.002f + o.FT1, hi);
      o.SCALE = o.FT2 / 340.0f;
      // Alpha stays 0 until the radius is more than 0.1 above its floor. While FT1 equals the
      // floor, that needs FF3 above 50.
      o.alpha = o.FT2 > lo + 0.1f ? clamp_f(0.1f, o.FT2 / hi * 0.75f, 1.0f) : 0.0f;
    }
    if (o.MODE == 0) {
      if (l == nullptr) {
        o.set_object_state(DEATH);  // its enemy's slot is gone: it was never killed here
      } else {
        o.FF2 = wrapping_sub(l->drop_base, o.FF1);
        o.FF1 = l->drop_base;
        o.FF3 = wrapping_add(o.FF3, o.FF2);
        o.X = l->X;
        o.Y = l->Y;
        o.Z = l->Z + 0.01f;
        // The branch opens once the enemy has left SET and LIVE. A kill moves the circle to its
        // burst in mode 1; any other exit fades it out.
        if (l->STATE != SET && l->STATE != LIVE) {
          const object_main* enemy = o.link.main();
          if (enemy != nullptr && enemy->killed != 0) {
            o.MODE = 1;
            o.CNT = 0;
          } else {
            o.set_object_state(DEATH);
          }
        }
      }
    }
    // Mode 1 lasts five updates. Each update bursts nearby bullets once and takes 16 off FF3,
    // which shrinks the radius by 0.032 down to its floor.
    if (o.STATE == LIVE && o.MODE == 1) {
      o.CNT += 1;
      o.FF3 = clamp_int(0, o.FF3 < 16 ? 0 : o.FF3 - 16, FF3_LIMIT);
      circle_burst(o);
      if (o.CNT > 4) o.set_object_state(DEATH);
    }
  }
  if (o.STATE == DEATH) {
    o.alpha = clamp_f(0.0f, o.alpha - 0.05f, 1.0f);
    // The circle ends in EMPTY, not GRAVE. It fades by 0.05 per frame to get there.
    if (o.alpha < 0.01f) o.set_object_state(EMPTY);
  }
}

// ---- The boss destruction set: EFX_BOSS_EXP_MAIN (33), _SONIC (34), _SUB (35) ----

constexpr int BOSS_FINAL_PHASE = 4;

constexpr efx_look boss_main_look{EFX_BOSS_EXP_MAIN, "EFX_BOSS_EXP_MAIN", id::efx_01, 14, 2, 1,
                                  0.0f, SIGN_KEEP_F, 0, 0};
constexpr efx_look boss_sonic_look{EFX_BOSS_EXP_SONIC, "EFX_BOSS_EXP_SONIC", id::efx_01, 1, 2,
                                   1, 0.0f, 10.0f, 0, 0};
constexpr efx_look boss_sub_look{EFX_BOSS_EXP_SUB, nullptr, id::efx_01, 18, 1, 1, 0.0f, 0.0f, 0,
                                 0};

// A missing link counts the same as one in GRAVE.
bool link_in_grave(const object_main& o) {
  const object_chr* l = o.link.get();
  return l == nullptr || l->STATE == GRAVE;
}

// A drawn fade that only waits: GRAVE after 7 updates in DEATH.
void wait_seven(object_main& o) {
  o.CNT += 1;
  if (o.CNT >= 7) o.set_object_state(GRAVE);
}

// Mode 0 grows SCALE by a quarter of its starting size every 40 frames, with no cap. For example,
// FT1 = 128 starts at 1 and reaches 4 after 120 frames. When the enemy reaches BOSS_FINAL_PHASE,
// the piece jumps to scale 8 and alpha 1 and moves behind it. It then fades over 119 frames and
// goes straight to GRAVE at frame 361.
void boss_exp_main(object_main& o) {
  if (efx_set_up(o)) o.SCALE = o.FT1 / 128.0f;
  if (o.STATE == LIVE) {
    // Without a link nothing here moves. The check below then sends the piece to DEATH.
    if (const object_chr* l = o.link.get()) {
      o.rot = wrap_angle(o.ANGLE + pi_f / 2.0f);
      o.X = l->X;
      o.Y = l->Y;
      if (o.MODE == 0) {
        o.CNT += 1;
        o.Z = l->Z + 0.1f;
        o.SCALE += (o.FT1 / 128.0f * 3.0f) / 120.0f;
        o.alpha = clamp_f(0.0f, o.alpha + 0.1f, 0.75f);
        if (l->MODE == BOSS_FINAL_PHASE) {
          o.MODE = 1;
          o.CNT = 0;
          o.SCALE = 8.0f;
          o.alpha = 1.0f;
          o.Z = l->Z - 1.0f;
        }
      }
      if (o.MODE == 1) {
        o.CNT += 1;
        if (o.CNT < 120) o.alpha = clamp_f(0.0f, o.alpha - 1.0f / 120.0f, 1.0f);
        if (o.CNT == 361) o.set_object_state(GRAVE);
      }
    }
    if (o.STATE == LIVE && link_in_grave(o)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) wait_seven(o);
}

// Mode 0 contracts for 226 frames, taking about 9.84 off SCALE in total while alpha rises to at
// most 0.5. It then snaps to 0.1, plays the flash sound and expands by 0.4 per frame. Alpha falls
// from 0.9 by 0.02 per frame, so DEATH comes after about 41 frames.
void boss_exp_sonic(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    if (o.MODE == 0) {
      o.CNT += 1;
      o.alpha = clamp_f(0.0f, o.alpha + 0.005f, 0.5f);
      o.SCALE -= 0.043555558f;
      o.rot = wrap_angle(o.rot + 0.001f);
      if (o.CNT == 226) {
        o.MODE = 1;
        o.CNT = 0;
        o.alpha = 0.9f;
        o.SCALE = 0.1f;
        efx_play_sound(o, EFX_SOUND_FLASH_02, 1.0f);
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      o.alpha = clamp_f(0.0f, o.alpha - 0.02f, 1.0f);
      o.SCALE = clamp_f(0.0f, o.SCALE + 0.4f, 8.0f);
      if (o.alpha < 0.1f) o.set_object_state(DEATH);
    }
    efx_ride_link(o, -0.12f);
    if (link_in_grave(o)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.alpha -= 0.05f;
    if (o.alpha < 0.0f) o.set_object_state(GRAVE);
  }
}

// Set-up adds 30 to CNT, and mode 0 counts it down. A creator value c therefore delays mode 1 by c
// + 31 frames. In mode 1, FT1 ramps from 0 to 1 over 120 frames, and it drives both the scale and
// the outward push, 256 · FT1 · k beyond the SPEED radius.
void boss_exp_sub(object_main& o) {
  if (efx_set_up(o)) o.CNT += 30;
  if (o.STATE == LIVE) {
    const object_chr* l = o.link.get();
    // k is built from the Z of the previous update, because Z is only refreshed further down.
    const float k = (o.Z - 1000.0f) / (view_focal * 360.0f);
    if (o.MODE == 0) {
      o.CNT -= 1;
      if (o.CNT < 0) {
        o.MODE = 1;
        o.CNT = 0;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      o.FT1 = clamp_f(0.0f, o.FT1 + 1.0f / 120.0f, 1.0f);
      o.alpha = clamp_f(0.0f, o.alpha + 0.05f, 0.8f);
      if (l != nullptr && l->MODE == BOSS_FINAL_PHASE) o.set_object_state(DEATH);
    }
    o.SCALE = k * o.FT1;
    if (l != nullptr) {
      const float c = fcos(o.ANGLE);
      const float s = fsin(o.ANGLE);
      const float out = 256.0f * o.FT1 * k;
      o.X = l->X + o.SPEED * c + out * c;
      o.Y = l->Y + o.SPEED * s + out * s;
      // The ID term gives pieces on the same enemy depths up to 0.127 apart.
      o.Z = l->Z - 0.5f - static_cast<float>(o.ID % 128) * 0.001f;
    }
    o.rot = o.ANGLE;
    if (l == nullptr || l->STATE == GRAVE) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.alpha -= 0.1f;
    if (o.alpha < 0.0f) o.set_object_state(GRAVE);
  }
}

// ---- Stage-6 last boss: EFX_ST_06_SONIC (178), _LIGHT (179), _DEATH_01/02 (180, 181) ----

constexpr efx_look st06_sonic_look{EFX_ST_06_SONIC, "EFX_ST_06_SONIC", id::efx_01, 1, 2, 1, 1.0f,
                                   4.0f, 0, 0};
constexpr efx_look st06_light_look{EFX_ST_06_LIGHT, "EFX_ST_06_LIGHT", id::efx_01, 14, 2, 1, 1.0f,
                                   1.0f, 0, 0};
constexpr efx_look st06_death_looks[] = {
    {EFX_ST_06_DEATH_01, nullptr, id::player_2, 2, 1, 1, SIGN_KEEP_F, 1.5f, 0, 0},
    {EFX_ST_06_DEATH_02, nullptr, id::player_2, 2, 1, 1, 0.8f, 1.5f, 0, 0},
};

// Mode 0 only hands over to mode 1 within the same update. In mode 1, SCALE grows by 0.4 per frame
// up to 16. Alpha holds for 60 frames and then loses 1/60 per frame, so from 1.0 it drops under
// 0.1 about 115 frames in.
void st06_sonic(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    if (o.MODE == 0) {
      o.CNT += 1;
      o.MODE = 1;
      o.CNT = 0;
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      if (o.CNT >= 61) o.alpha = clamp_f(0.0f, o.alpha - 1.0f / 60.0f, 1.0f);
      o.SCALE = clamp_f(0.0f, o.SCALE + 0.4f, 16.0f);
      if (o.alpha < 0.1f) o.set_object_state(DEATH);
    }
  }
  if (o.STATE == DEATH) {
    o.alpha -= 0.05f;
    if (o.alpha < 0.0f) o.set_object_state(GRAVE);
  }
}

// SCALE grows by 0.6 per frame up to 12. At frame 41 alpha is set to 1, and it then loses 1/180
// per frame, which is about 162 frames until DEATH.
void st06_light(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.rot = wrap_angle(o.ANGLE + pi_f / 2.0f);
    if (o.MODE == 0) {
      o.CNT += 1;
      o.SCALE = clamp_f(0.0f, o.SCALE + 0.6f, 12.0f);
      if (o.CNT == 41) {
        o.MODE = 1;
        o.CNT = 0;
        o.alpha = 1.0f;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      o.alpha = clamp_f(0.0f, o.alpha - 1.0f / 180.0f, 1.0f);
      if (o.alpha < 0.1f) o.set_object_state(DEATH);
    }
  }
  if (o.STATE == DEATH) wait_seven(o);
}

// The fade takes 0.02 per frame and stops at 0.1, not at 0.
void st06_death_fade(object_main& o) {
  o.alpha -= 0.02f;
  if (o.alpha < 0.1f) o.set_object_state(GRAVE);
}

void st06_death_01(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    if (const object_chr* l = efx_ride_link(o, 0.1f)) {
      o.ANGLE = l->ANGLE;
      o.rot = o.ANGLE - pi_f / 2.0f;
      o.SCALE -= 0.1f * l->SCALE;
      // With an enemy SCALE of 1, the piece steps down from 2.0 by 0.1 per frame and springs back
      // to 2.0 once it falls under 1.6. The result is a repeating pulse a few frames long.
      if (o.SCALE < 1.6f * l->SCALE) o.SCALE = 2.0f * l->SCALE;
    }
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) st06_death_fade(o);
}

void st06_death_02(object_main& o) {
  if (efx_set_up(o)) {
    if (const object_chr* l = efx_ride_link(o, -0.11f)) {
      o.ANGLE = l->ANGLE;
    }
    o.rot = o.ANGLE - pi_f / 2.0f;
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.Z += 0.1f;
    o.alpha -= 0.02f;
    if (o.alpha < 0.1f) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) st06_death_fade(o);
}

}  // namespace

// Each look is paired with the update function that drives every object created with that kind.
void register_efx_signs() {
  register_efx(sign_look, shot_sign);
  register_efx(charge_look, boss_charge);
  register_efx(streak_look, charge_streak);
  register_efx(circle_look, alchemy_circle);
  register_efx(boss_main_look, boss_exp_main);
  register_efx(boss_sonic_look, boss_exp_sonic);
  register_efx(boss_sub_look, boss_exp_sub);
  register_efx(st06_sonic_look, st06_sonic);
  register_efx(st06_light_look, st06_light);
  register_efx(st06_death_looks[0], st06_death_01);
  register_efx(st06_death_looks[1], st06_death_02);
}
