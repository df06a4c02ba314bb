// Effects around the player and the items it takes: flashes, the pick-up ring and sparks,
// rank marks, the medal marker, and the recovery and extend bursts with the extend ring.
#include <cstddef>

#include "core/depth_bands.h"
#include "core/math.h"
#include "core/random.h"
#include "objects/efx.h"
#include "objects/efx2.h"
#include "play_state/game_main.h"

using namespace efx2;

namespace {

using id = efx_sheet_id;
constexpr float PLAYER_EFX_KEEP_F = -1.0f;

// alpha -= step; below 0.1 the effect moves on to GRAVE.
void fade_step(object_main& o, float step) {
  // alpha is not clamped and may end below zero. From 1, a step of 0.1 reaches GRAVE in about ten
  // calls, and 0.02 in about 45.
  o.alpha -= step;
  if (o.alpha < 0.1f) o.set_object_state(GRAVE);
}

// Used by effects whose own DEATH test already waits for a fade or a last frame.
void player_efx_grave_if_dead(object_main& o) {
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

const object_main* efx_player_of(const object_main& o) {
  // Null with no play state. The player it gives may itself be null, and every caller tests for
  // that.
  return o.parent != nullptr ? o.parent->player : nullptr;
}

// Copies the RGB and the whole flist3 list, so an orb carries its parent's colours.
void copy_colour(object_main& c, const object_main& from) {
  c.color_r = from.color_r;
  c.color_g = from.color_g;
  c.color_b = from.color_b;
  c.flist3 = from.flist3;
}

// ---- EFX_018 (item ring) and EFX_019 (its bars) ----

constexpr efx_look ring_look{EFX_018, nullptr, id::efx_01, 12, 0, 1, 0.0f, 8.0f, 0, 0};
constexpr efx_look bar_look{EFX_019, nullptr, id::efx_01, 11, 0, 1, 0.0f, 0.0f, 0, 0};

// alpha rises 1.4/30 per update and is full after 22 updates; SCALE falls 8/30 per update.
// Starting at SCALE 8, it passes below 0.5 on the 29th update and throws two EFX_019 bars numbered
// 0 and 1 in FF1.
void item_ring(object_main& o) {
  if (efx_set_up(o)) {
    o.FT1 = 30.0f;
    o.FT2 = 8.0f;
    if (const object_main* p = efx_player_of(o)) o.Z = p->Z - 0.001f;
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.rot = wrap_angle(o.rot + 0.02f);
    if (const object_main* p = efx_player_of(o)) {
      o.X = p->X;
      o.Y = p->Y;
    }
    o.alpha = clamp_f(0.0f, o.alpha + 1.4f / o.FT1, 1.0f);
    o.SCALE -= o.FT2 / o.FT1;
    if (o.SCALE < 0.5f) {
      o.set_object_state(DEATH);
      for (int k = 0; k < 2; ++k) {
        if (object_main* c = create_efx(o.parent, EFX_019)) c->FF1 = k;
      }
    }
  }
  player_efx_grave_if_dead(o);
}

void item_ring_bar(object_main& o) {
  if (efx_set_up(o)) {
    // Bar 0 lies at rotation 0 and bar 1 at a quarter turn. MODE 0 holds bar 0 for 1 update and
    // bar 1 for 7, so they appear one after the other.
    o.rot = pi_f * static_cast<float>(o.FF1) * 0.5f;
    if (const object_main* p = efx_player_of(o)) o.Z = p->Z - 0.001f;
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) {
      o.CNT += 1;
      if (o.CNT > 6 * o.FF1) {
        o.MODE = 1;
        o.CNT = 0;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      o.rot = wrap_angle(o.rot + 0.1f);
      o.alpha = clamp_f(0.0f, o.alpha + 0.2f, 1.0f);
      o.SCALE = clamp_f(0.0f, o.SCALE + 0.1f, 1.0f);
      // MODE 1 grows and fades in for 17 counts, reaching full size after 10; MODE 2 then shrinks
      // and fades by 0.1 until alpha is under 0.05.
      if (o.CNT == 17) {
        o.MODE = 2;
        o.CNT = 0;
      }
    }
    if (o.MODE == 2) {
      o.CNT += 1;
      o.rot = wrap_angle(o.rot + 0.1f);
      o.alpha = clamp_f(0.0f, o.alpha - 0.1f, 1.0f);
      o.SCALE = clamp_f(0.0f, o.SCALE - 0.1f, 1.0f);
      if (o.alpha < 0.05f) o.set_object_state(DEATH);
    }
    if (const object_main* p = efx_player_of(o)) {
      o.X = p->X;
      o.Y = p->Y;
    }
  }
  if (o.STATE == DEATH) o.STATE = EMPTY;  // vanishes without the grave wait
}

// ---- Flashes that follow their link ----

constexpr efx_look jiki_flash_look{EFX_JIKI_FLASH, "EFX_JIKI_FLASH", id::player_2, 2, 1, 1,
                                   PLAYER_EFX_KEEP_F, 1.5f, 0, 0};
constexpr efx_look rank_up_item_look{EFX_RANK_UP_ITEM,  nullptr, id::item, 16, 0, 1,
                                     PLAYER_EFX_KEEP_F, 0.1f,    0,        0};
constexpr efx_look rank_down_item_look{EFX_RANK_DOWN_ITEM, nullptr, id::item, 17, 0, 1, 0.7f,
                                       1.0f, 0, 0};
constexpr efx_look medal_get_look{EFX_MEDAL_GET,     nullptr, id::efx_01, 9, 0, 1,
                                  PLAYER_EFX_KEEP_F, 0.75f,   0,          0};

void jiki_flash(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    // The flash shrinks by a tenth of its link's SCALE per update and jumps back to 1.7 times it
    // once below 1.4 times, a pulse every three or four updates.
    if (const object_chr* l = efx_ride_link(o, 0.1f)) {
      o.SCALE -= 0.1f * l->SCALE;
      if (o.SCALE < 1.4f * l->SCALE) o.SCALE = 1.7f * l->SCALE;
    }
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) fade_step(o, 0.02f);
}

void rank_up_item(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    efx_ride_link(o, -0.1f);
    // From 2.8 the steps give 2.2, 1.6 and 1.0, then 0.4 resets to 2.8: a four-update cycle.
    o.SCALE -= 0.6f;
    if (o.SCALE < 0.8f) o.SCALE = 2.8f;
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) fade_step(o, 0.06f);
}

void rank_down_item(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    // Follows no link. From alpha 0.7, fading 0.01 per update, it reaches DEATH after about 60
    // updates.
    o.SCALE += 0.005f;
    o.alpha -= 0.01f;
    if (o.alpha < 0.1f) o.set_object_state(DEATH);
    o.Z -= 0.001f;
  }
  if (o.STATE == DEATH) fade_step(o, 0.1f);
}

// The marker stays on the bottom edge of the view, under its item, but never strays more
// than 344 pixels from the camera.
void medal_get(object_main& o) {
  if (efx_set_up(o)) o.Z = screen_depth - 2.0f;
  if (o.STATE == LIVE) {
    o.CNT += 1;
    const object_chr* l = o.link.get();
    if (l != nullptr && o.parent != nullptr && o.parent->camera.built()) {
      float sx = 0.0f;
      float sy = 0.0f;
      // Example: with the camera at X 100 and the link projected to X 600, X is held at 444; a
      // projected Y of 40 gives Y 364. With no link or no camera, X and Y stay as they were.
      project_to_screen(o, l->X, sx, sy, l->Y, l->Z);
      const float cx = o.parent->cam().X;
      o.X = clamp_f(cx - 344.0f, sx, cx + 344.0f);
      o.Y = sy * 0.1f + 360.0f;
    }
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) fade_step(o, 0.1f);
}

// ---- Item pick-up sparks ----

constexpr efx_look get_01_look{EFX_ITEM_GET_01,   nullptr, id::item, 18, 1, 1,
                               PLAYER_EFX_KEEP_F, 1.0f,    0,        0};
constexpr efx_look get_02_look{EFX_ITEM_GET_02, nullptr, id::item, 16, 1, 1, 0.0f, 0.0f, 0, 0};
constexpr efx_look get_03_look{EFX_ITEM_GET_03,   nullptr, id::efx_01, 38, 1, 1,
                               PLAYER_EFX_KEEP_F, 2.0f,    0,          0};

void item_get_01(object_main& o) {
  if (efx_set_up(o)) {
    o.anim_frame = 0;
    efx_random_spin(o, 14);
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.rot += o.turn;
    // After its random spin, the spark keeps 90% of its speed each update, grows 0.02 and starts
    // its 8-period animation at CNT 9, dying on frame 7.
    o.SPEED = clamp_f(0.0f, o.SPEED * 0.9f, 64.0f);
    o.SCALE += 0.02f;
    if (o.CNT >= 9) o.anim_period_loop(8, o.FF2);
    if (o.anim_frame == 7 || o.alpha < 0.0f || o.SCALE < 0.0f) o.set_object_state(DEATH);
    efx_heading_velocity(o);
    efx_move(o);
  }
  player_efx_grave_if_dead(o);
}

void item_get_02(object_main& o) {
  // rot turns by 0.05 every update, even during the FF1 wait.
  if (efx_set_up(o)) o.rot = o.ANGLE;
  if (o.STATE == LIVE) {
    o.rot += 0.05f;
    if (o.MODE == 0) {
      o.CNT += 1;
      if (o.CNT > o.FF1) {
        o.MODE = 1;
        o.CNT = 0;
        o.alpha = 1.0f;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      // SCALE grows 0.4 for CNT 1 to 9, 3.6 in all, then falls 0.1 per update; from 0 it goes
      // below zero about 36 updates after the peak.
      if (o.CNT < 10) {
        o.SCALE += 0.4f;
      } else {
        o.SCALE -= 0.1f;
      }
      if (o.alpha < 0.0f || o.SCALE < 0.0f) o.set_object_state(DEATH);
    }
    efx_ride_link(o, -0.1f);
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  player_efx_grave_if_dead(o);
}

void item_get_03(object_main& o) {
  if (efx_set_up(o)) o.anim_frame = 0;
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.rot = o.ANGLE;
    // The animation advances every second update and stops at frame 6. Fading starts at CNT 9;
    // from full opacity alpha goes below zero at about CNT 29.
    o.anim_step_wait(2);
    if (o.anim_frame > 6) o.anim_frame = 6;
    o.SPEED = clamp_f(0.0f, o.SPEED * 0.95f, 64.0f);
    o.SCALE += 0.02f;
    if (o.CNT >= 9) o.alpha -= 0.05f;
    if (o.alpha < 0.0f || o.SCALE < 0.0f) o.set_object_state(DEATH);
    efx_heading_velocity(o);
    efx_move(o);
  }
  player_efx_grave_if_dead(o);
}

// ---- Character change flashes ----

constexpr efx_look change_looks[] = {
    {EFX_CHANGE_CHR_01, "EFX_CHANGE_CHR_01", id::efx_01, 14, 1, 1, 1.0f, 3.0f, 0, 0},
    {EFX_CHANGE_CHR_02, "EFX_CHANGE_CHR_01", id::efx_01, 1, 1, 1, 0.5f, 1.0f, 0, 0},
};

void change_chr_01(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    // Holds four updates, then shrinks 10% and fades 0.05 per update, reaching DEATH after about
    // 18 fading steps from full opacity.
    if (o.CNT >= 5) {
      o.SCALE = clamp_f(0.0f, o.SCALE * 0.9f, 256.0f);
      o.alpha = clamp_f(0.0f, o.alpha - 0.05f, 1.0f);
    }
    if (o.alpha <= 0.1f) o.set_object_state(DEATH);
  }
  player_efx_grave_if_dead(o);
}

void change_chr_02(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.SCALE = clamp_f(0.0f, o.SCALE + 0.2f, 256.0f);
    // From full opacity, fading 1/30 per update, it reaches DEATH after about 27 updates.
    o.alpha = clamp_f(0.0f, o.alpha - 1.0f / 30.0f, 1.0f);
    if (o.alpha <= 0.1f) o.set_object_state(DEATH);
  }
  player_efx_grave_if_dead(o);
}

// ---- Recovery and extend ----

constexpr efx_look recover_parent_looks[] = {
    {EFX_RECOVER_PARENT, "EFX_RECOVER_PARENT", id::efx_01, 14, 1, 1, PLAYER_EFX_KEEP_F,
     PLAYER_EFX_KEEP_F, 0, 0},
    {EFX_RECOVER_PARENT_02, "EFX_RECOVER_PARENT", id::efx_01, 14, 1, 1, PLAYER_EFX_KEEP_F,
     PLAYER_EFX_KEEP_F, 0, 0},
};
constexpr efx_look recover_looks[] = {
    {EFX_RECOVER, "EFX_RECOVER", id::efx_01, 38, 1, 1, 0.0f, PLAYER_EFX_KEEP_F, 0, 0},
    {EFX_RECOVER_02, "EFX_RECOVER", id::efx_01, 38, 1, 1, 0.0f, 2.0f, 0, 0},
};

// An orb of the recovery (187) or extend (188) burst, placed on the parent.
object_main* make_orb(object_main& o, int spc, float angle) {
  object_main* c = create_efx(o.parent, spc);
  // A failed creation gives null, and every caller skips that orb.
  if (c == nullptr) return nullptr;
  c->link = &o;
  c->ANGLE = angle;
  c->X = o.X;
  c->Y = o.Y;
  c->Z = o.Z - 0.1f;
  copy_colour(*c, o);
  return c;
}

void extend_wave(object_main& o) {
  // Eight orbs 45 degrees apart, all turned by one random base angle. Each starts 480 to 543 away
  // with FF1 0, so it begins to converge after one update.
  const float b = efx_random_angle(1024);
  for (int j = 0; j < 8; ++j) {
    const float a = static_cast<float>(j) * 2.0f * pi_f / 8.0f + b;
    if (object_main* c = make_orb(o, EFX_RECOVER_02, a)) {
      c->FT1 = static_cast<float>(rnd::rand() % 64 + 480);
      c->SPEED = 0.0f;
      c->FF1 = 0;
    }
  }
}

// 186 and 188 share one shape; the extend (188) counts one per update in every phase,
// the recovery twice in its hold phase, and they differ in their orbs.
void recover_parent(object_main& o) {
  const bool extend = o.SPC == EFX_RECOVER_PARENT_02;
  if (efx_set_up(o)) {
    // The colour comes from flist3 only when the list holds at least three values.
    if (o.flist3.size() >= 3) {
      o.color_r = o.flist3[0];
      o.color_g = o.flist3[1];
      o.color_b = o.flist3[2];
    }
  }
  if (o.STATE == LIVE) {
    // The recovery counts here and in each MODE block, so its MODE 1 limit of 180 passes after
    // about 90 updates; the extend holds for 361 counts.
    if (!extend) o.CNT += 1;
    if (o.MODE == 0) {
      if (extend) {
        // 48 orbs 7.5 degrees apart start 320 to 639 out. FF1 staggers their waits: i = 0, 1, 2, 3
        // and 4 give 7, 12, 19, 28 and 7.
        for (int i = 0; i < 48; ++i) {
          const float a = static_cast<float>(i) * 2.0f * pi_f / 48.0f;
          if (object_main* c = make_orb(o, EFX_RECOVER_02, a)) {
            c->FT1 = static_cast<float>(rnd::rand() % 320 + 320);
            c->SPEED = 0.0f;
            c->FF1 = (i * (i + 4) + 7) % 32;
          }
        }
      } else {
        for (int i = 0; i < 13; ++i) {
          const float a = static_cast<float>(i) * 2.0f * pi_f / 13.0f;
          if (object_main* c = make_orb(o, EFX_RECOVER, a)) c->SPEED = 30.0f;
        }
      }
      // MODE 0 lasts one update: it throws the orbs and moves on at once.
      o.CNT = 0;
      o.MODE = 1;
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      o.alpha = clamp_f(0.0f, o.alpha + 0.1f, 1.0f);
      o.SCALE += 0.1f;
      if (o.SCALE > 1.6f) o.SCALE = 1.4f;
      // The extend adds a wave of eight orbs at CNT 16, 32 and so on up to 112: seven waves.
      if (extend && o.CNT < 120 && o.CNT % 16 == 0) extend_wave(o);
      if (o.CNT > (extend ? 360 : 180)) {
        o.MODE = 2;
        o.CNT = 0;
      }
    }
    if (o.MODE == 2) {
      o.CNT += 1;
      o.alpha = clamp_f(0.0f, o.alpha - 0.05f, 1.0f);
      if (o.alpha < 0.1f) {
        o.SCALE = 0.9f;
        o.set_object_state(DEATH);
      }
    }
    // FT1 grows 0.001 per live update and is added to the depth, so the effect drifts slowly in Z
    // relative to its link.
    o.FT1 += 0.001f;
    if (const object_chr* l = o.link.get()) {
      o.X = l->X;
      o.Y = l->Y;
      o.Z = l->Z + 1.0f + o.FT1;
    }
    // The LIVE test stops a parent that just faded into DEATH from being set to DEATH again.
    if (o.STATE == LIVE && efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    if (o.CNT > 6) {
      o.SCALE = 0.9f;
      o.set_object_state(GRAVE);
    }
  }
}

// Places an orb at FT1 from its parent along its heading.
void orb_place(object_main& o) {
  // With no link the position is kept; the check below still ends the orb when its parent goes.
  if (const object_chr* l = o.link.get()) {
    o.X = l->X + o.FT1 * fcos(o.ANGLE);
    o.Y = l->Y + o.FT1 * fsin(o.ANGLE);
  }
  if (efx_link_gone(o.link)) o.set_object_state(DEATH);
}

// Ends both orb kinds: the animation advances to frame 6, and the orb dies once within 8 of its
// parent.
void orb_fall_in(object_main& o) {
  o.anim_step_wait(1);
  if (o.anim_frame > 6) o.anim_frame = 6;
  if (o.FT1 < 8.0f) o.set_object_state(DEATH);
}

// Flies out, hovers, falls back into the player.
void recover_orb(object_main& o) {
  // FT1, the distance from the parent, grows by SPEED each update. Starting at SPEED 30 and losing
  // 1.75 per update, MODE 0 ends after 17 updates, about 242 further out. MODE 2 then falls inward
  // with 1.7 more speed per update.
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.rot = o.ANGLE;
    if (o.MODE == 0) {
      o.CNT += 1;
      o.SPEED -= 1.75f;
      o.alpha = clamp_f(0.0f, o.alpha + 0.025f, 1.0f);
      o.SCALE += 0.02f;
      if (o.SPEED < 2.0f) {
        o.MODE = 1;
        o.CNT = 0;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      o.SPEED -= 0.1f;
      o.alpha = clamp_f(0.0f, o.alpha + 0.05f, 1.0f);
      o.SCALE += 0.02f;
      if (o.CNT == 17) {
        o.MODE = 2;
        o.CNT = 0;
      }
    }
    if (o.MODE == 2) {
      o.CNT += 1;
      o.SPEED -= 1.7f;
      o.SCALE += 0.1f;
      orb_fall_in(o);
    }
    o.FT1 += o.SPEED;
    orb_place(o);
  }
  player_efx_grave_if_dead(o);
}

// One converging phase: the speed added and the alpha step per update, and the count that ends it.
struct orb_phase {
  float accel;
  float fade_in;
  int frames;
};
// MODE 1 reaches SPEED 4.2 after 21 counts; MODE 2 adds 3.3 more over 11; MODE 3 then adds 1 per
// update.
constexpr orb_phase ORB_CONVERGE[2] = {{0.2f, 0.02f, 21}, {0.3f, 0.05f, 11}};

// Waits its turn, then converges on the player with growing speed.
void recover_orb_02(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.rot = o.ANGLE;
    if (o.MODE == 0) {
      o.CNT += 1;
      o.SPEED = 0.0f;
      if (o.CNT > o.FF1) {
        o.MODE = 1;
        o.CNT = 0;
      }
    }
    // MODE 1 and 2: speeding up and fading in, each for its count of frames.
    for (int k = 0; k < 2; ++k) {
      const orb_phase& p = ORB_CONVERGE[k];
      // A phase that ends raises MODE inside the loop, so the next phase, and MODE 3 below, take
      // their first step in the same update.
      if (o.MODE != 1 + k) continue;
      o.CNT += 1;
      o.SPEED += p.accel;
      o.alpha = clamp_f(0.0f, o.alpha + p.fade_in, 1.0f);
      if (o.CNT == p.frames) {
        o.MODE += 1;
        o.CNT = 0;
      }
    }
    if (o.MODE == 3) {
      o.CNT += 1;
      o.SPEED += 1.0f;
      o.SCALE += 0.02f;
      orb_fall_in(o);
    }
    o.FT1 -= o.SPEED;
    orb_place(o);
  }
  player_efx_grave_if_dead(o);
}

// ---- The extend ring, its echoes and the rank-up flash ----

constexpr efx_look extend_ring_look{EFX_EXTEND_RING, nullptr, id::keep, 0, EFX_KEEP, EFX_KEEP,
                                    0.0f, 1.0f, 0, 0};
constexpr efx_look echo_look{EFX_184, nullptr, id::keep, 0, EFX_KEEP, 1, 0.75f, 1.0f, 0, 0};
constexpr efx_look rank_flash_look{EFX_RANK_UP_FLASH, "EFX_RANK_UP_FLASH", id::message, 0,
                                   EFX_KEEP, 1, 0.75f, 1.0f, 0, 1};

// Rises to 128 pixels below the player and drops an echo every half second.
void extend_ring(object_main& o) {
  if (efx_set_up(o)) {
    o.sheet = efx_sheet(o, id::message);
    o.SPEED = 1.0f;
    o.turn = 0.0f;
    o.FF1 = 360;
  }
  // The LIVE block reads the link without a null test, so it depends on this check having already
  // set DEATH when the link is gone.
  if (o.STATE == LIVE && efx_link_gone(o.link)) o.set_object_state(DEATH);
  if (o.STATE == LIVE) {
    const object_chr& l = *o.link.get();
    o.CNT += 1;
    const float tx = l.X + o.ofs_x;
    const float ty = l.Y + o.ofs_y;
    if (o.CNT < o.FF1) {
      o.alpha = clamp_f(0.0f, o.alpha + 0.05f, 1.0f);
    } else {
      o.alpha = clamp_f(0.0f, o.alpha - 1.0f / 60.0f, 1.0f);
    }
    o.ANGLE = angle_to(o.X, o.Y, tx, ty);
    // Speed rises by 2 up to 24 and is cut to the remaining distance, so the ring stops on the
    // target; at distance 5 it moves exactly 5.
    o.SPEED = clamp_f(0.0f, o.SPEED + 2.0f, 24.0f);
    const float d = distance(o.X, o.Y, tx, ty);
    if (o.SPEED > d) o.SPEED = d;
    // Echoes drop at CNT 30, 60 and so on up to 330, eleven in all. After FF1 the ring fades over
    // 60 updates and dies at CNT 421.
    if (o.CNT % 30 == 0 && o.CNT < o.FF1) {
      if (object_main* c = create_efx_at(o.parent, EFX_184, o.X, o.Y, o.Z - 0.1f)) {
        c->link = &o;
        c->sheet_row = o.sheet_row;
      }
    }
    efx_heading_velocity(o);
    efx_move(o);
    if (o.CNT > o.FF1 + 60) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    fade_step(o, 0.02f);
  }
}

// The echo (184) follows its ring; the rank-up flash (190) keeps its place.
void echo(object_main& o) {
  // EFX_184 takes the message picture and follows its link. The rank-up flash stays at (-512,
  // -296) in the HUD rank flash band.
  const bool follows = o.SPC == EFX_184;
  if (efx_set_up(o)) {
    if (follows) {
      o.sheet = efx_sheet(o, id::message);
    } else {
      o.X = -512.0f;
      o.Y = -296.0f;
      o.Z = depth::HUD_RANK_FLASH;
    }
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) {
      o.CNT += 1;
      o.Z -= 0.001f;
      // From alpha 0.75, fading 0.02 per update, it reaches DEATH after 38 updates.
      o.SCALE += 1.0f / 60.0f;
      o.alpha -= 0.02f;
      if (o.alpha < 0.01f) o.set_object_state(DEATH);
    }
    if (follows) {
      if (const object_chr* l = o.link.get()) {
        o.X = l->X;
        o.Y = l->Y;
      }
      // ofs_z is added to Z every update, on top of the 0.001 drift.
      o.Z += o.ofs_z;
      if (o.STATE == LIVE && efx_link_gone(o.link)) o.set_object_state(DEATH);
    }
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    if (o.CNT >= 3) o.set_object_state(GRAVE);
  }
}

}  // namespace

// recover_parent and echo are each bound to two looks and tell them apart by SPC.
void register_efx2_player() {
  register_efx(ring_look, item_ring);
  register_efx(bar_look, item_ring_bar);
  register_efx(jiki_flash_look, jiki_flash);
  register_efx(rank_up_item_look, rank_up_item);
  register_efx(rank_down_item_look, rank_down_item);
  register_efx(medal_get_look, medal_get);
  register_efx(get_01_look, item_get_01);
  register_efx(get_02_look, item_get_02);
  register_efx(get_03_look, item_get_03);
  register_efx(change_looks[0], change_chr_01);
  register_efx(change_looks[1], change_chr_02);
  for (const efx_look& l : recover_parent_looks) register_efx(l, recover_parent);
  register_efx(recover_looks[0], recover_orb);
  register_efx(recover_looks[1], recover_orb_02);
  register_efx(extend_ring_look, extend_ring);
  register_efx(echo_look, echo);
  register_efx(rank_flash_look, echo);
}

void register_efx2_behaviours() {
  register_efx2_player();
  register_efx2_overlay();
  register_efx2_scenery();
}
