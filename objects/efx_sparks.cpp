// Sparks, the glows that ride on bullets and shots, the quads of laser beams and the
// flickering booster flames.
#include <cstddef>

#include "core/math.h"
#include "core/random.h"
#include "objects/efx.h"
#include "objects/efx_families.h"
#include "play_state/game_main.h"

namespace {

using id = efx_sheet_id;
constexpr float SPARK_KEEP_F = -1.0f;

// ---- EFX_SPARK (8) and EFX_SPARK_ABSOLUTE (177) ----

constexpr int STAR_ROW = 22;
constexpr int STREAK_ROW = 24;

constexpr efx_look spark_efx_looks[] = {
    {EFX_SPARK, "EFX_SPARK", id::efx_01, STAR_ROW, 1, EFX_KEEP, SPARK_KEEP_F, SPARK_KEEP_F, 0, 0},
    {EFX_SPARK_ABSOLUTE, "EFX_SPARK_ABSOLUTE", id::efx_01, STAR_ROW, 0, EFX_KEEP, SPARK_KEEP_F,
     SPARK_KEEP_F, 0, 1},
};

// Set-up chooses one of two forms. A streak uses row 24 with a 2-frame loop, a random heading,
// scale 0.35 and speed 14 to 21. A star uses row 22 with a 4-frame loop. A nonzero FF2 forces the
// streak form and keeps the creator's SPEED.
void spark_efx(object_main& o) {
  if (efx_set_up(o)) {
    const int r = rnd::rand() % 2;
    if (r == 1 || o.FF2 != 0) {
      o.FF1 = 2;
      o.sheet_row = STREAK_ROW;
      o.ANGLE = efx_random_angle(1024);
      o.SCALE = 0.35f;
      if (o.FF2 == 0) o.SPEED = static_cast<float>(rnd::rand() % 8 + 14);
    } else {
      o.FF1 = 4;
      o.sheet_row = STAR_ROW;
    }
    const int b = rnd::rand() % 8;
    // Every streak gets blend_kind 1, as does one star in eight.
    o.blend_kind = (b == 0 || o.sheet_row == STREAK_ROW) ? 1 : 0;
    const int t = rnd::rand() % 16 - 8;
    // t runs from −8 to 7, so stars spin by −0.4 to 0.35 radians per frame in steps of 0.05.
    o.turn = static_cast<float>(t) * 0.05f;
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    efx_move(o);
    if (o.sheet_row != STAR_ROW) {
      o.rot = o.ANGLE;
      // A streak grows from 0.35 to the 1.5 cap in 12 frames.
      if (o.CNT < 20) {
        o.SCALE = clamp_f(0.0f, o.SCALE + 0.1f, 1.5f);
        o.SPEED = clamp_f(0.0f, o.SPEED * 0.995f, 128.0f);
      }
    } else {
      o.rot = wrap_angle(o.rot + o.turn);
      o.SPEED = clamp_f(0.0f, o.SPEED * 0.99f, 128.0f);
    }
    efx_heading_velocity(o);
    o.anim_loop(0, 0, o.FF1 - 1);
    // From frame 21 the scale shrinks each frame. From 1.5 it falls under 0.3 after 32 frames at
    // 0.95, or after 8 frames at 0.8.
    if (o.CNT >= 21) {
      o.SCALE = clamp_f(0.0f, o.SCALE * (o.FF2 != 0 ? 0.8f : 0.95f), 64.0f);
      if (o.SCALE < 0.3f) o.set_object_state(DEATH);
    }
    // Among the two spark kinds, only EFX_SPARK is cut at the edge of the play area.
    if (o.SPC == EFX_SPARK) o.grave_if_outside_area(64.0f);
  }
  // DEATH goes straight to EMPTY and skips GRAVE.
  if (o.STATE == DEATH) o.STATE = EMPTY;
}

// ---- EFX_058 (58): a smoke puff behind rockets and missiles ----

constexpr efx_look puff_look{EFX_058, nullptr, id::alpha, 1, 0, 0, SPARK_KEEP_F, 1.0f, 0, 0};

void puff(object_main& o) {
  if (efx_set_up(o)) {
    o.ANGLE = wrap_angle(efx_random_angle(1024) + pi_f);
    // FF1 defaults to 3 when the creator left it 0. It is the wait passed to anim_step_wait, and
    // the puff ends when animation frame 13 comes up.
    if (o.FF1 == 0) o.FF1 = 3;
  }
  if (o.STATE == LIVE) {
    o.rot = o.ANGLE;
    o.SCALE += 0.01f;
    o.anim_step_wait(o.FF1);
    if (o.anim_frame == 13) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_063 (63): the glow of a rocket's blast ----

constexpr efx_look blast_glow_look{EFX_063, nullptr,      id::shot_1,   15, 0,
                                   1,       SPARK_KEEP_F, SPARK_KEEP_F, 0,  0};

// FT1 climbs by 0.03 per frame and wraps back to 0 once past 0.3. That gives the glow a scale
// pulse of about ten frames on top of its rocket's scale. After the rocket goes, the glow fades by
// 0.04 and swells by 0.05 per frame, which from 0.7 is 18 frames.
void spark_blast_glow(object_main& o) {
  if (efx_set_up(o)) {
    o.anim_frame = 0;
    o.FT1 = 0.0f;
  }
  if (o.STATE == LIVE) {
    if (const object_chr* l = o.link.get()) {
      o.X = l->X;
      o.Y = l->Y;
      o.ANGLE = l->ANGLE;
      o.SCALE = l->SCALE + o.FT1;
    }
    o.alpha = clamp_f(0.0f, o.alpha + 0.1f, 0.7f);
    o.FT1 += 0.03f;
    if (o.FT1 > 0.3f) o.FT1 = 0.0f;
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.alpha -= 0.04f;
    o.SCALE += 0.05f;
    if (o.alpha < 0.0f) o.set_object_state(GRAVE);
  }
}

// ---- Beam quads: EFX_098 (enemy beam body), EFX_099 (its tip), EFX_101 (player beam) ----

float side(const object_chr& o, float h) { return wrap_angle(o.ANGLE + h * pi_f / 2.0f); }

// Slot i must already exist in draw_x and draw_y. Every caller here runs efx_size_corners before
// any put_corner.
void put_corner(object_main& o, int i, float x, float y, float w, float a) {
  o.draw_x[static_cast<size_t>(i)] = x + w * fcos(a);
  o.draw_y[static_cast<size_t>(i)] = y + w * fsin(a);
}

// From the start (X, Y) to the end (ofs_x, ofs_y), half width w; `swap` exchanges the ends.
void beam_corners(object_main& o, float w, bool swap) {
  efx_size_corners(o);
  // am and ap are the two perpendiculars to ANGLE. Corners 0 and 1 lie on the am side and 2 and 3
  // on the ap side; even slots take the first end and odd slots the second.
  const float am = side(o, -1.0f);
  const float ap = side(o, 1.0f);
  const float x0 = swap ? o.ofs_x : o.X;
  const float y0 = swap ? o.ofs_y : o.Y;
  const float x1 = swap ? o.X : o.ofs_x;
  const float y1 = swap ? o.Y : o.ofs_y;
  put_corner(o, 0, x0, y0, w, am);
  put_corner(o, 1, x1, y1, w, am);
  put_corner(o, 2, x0, y0, w, ap);
  put_corner(o, 3, x1, y1, w, ap);
}

constexpr efx_look beam_body_look{EFX_098, nullptr, id::bullet, 22, 1, 1, 1.0f, SPARK_KEEP_F, 1, 0};
constexpr efx_look beam_tip_look{EFX_099, nullptr, id::bullet, 22, 0, 1, 1.0f, 1.5f, 1, 0};
constexpr efx_look player_beam_look{EFX_101, nullptr, id::shot_2,   4, 0,
                                    0,       1.0f,    SPARK_KEEP_F, 1, 0};

// While live, the body copies its link's two ends and heading, and FT1 holds 52. In DEATH it keeps
// its last ends and loses 8 from FT1 per frame. 52 goes 44, 36 … 4, −4, so GRAVE comes on the 7th
// frame.
void beam_body(object_main& o) {
  if (efx_set_up(o)) {
    o.anim_frame = 0;
    o.FT1 = 52.0f;
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    if (const object_chr* l = o.link.get()) {
      o.X = l->X;
      o.Y = l->Y;
      o.ofs_x = l->ofs_x;
      o.ofs_y = l->ofs_y;
      o.ANGLE = l->ANGLE;
      o.Z = l->Z - 0.1f;
    }
    beam_corners(o, o.FT1 * o.FT3, false);
    o.anim_loop(1, 0, 3);
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    beam_corners(o, o.FT1 * o.FT3, true);
    o.anim_loop(1, 0, 3);
    o.alpha = clamp_f(0.0f, o.alpha - 0.02f, 1.0f);
    o.FT1 -= 8.0f;
    if (o.FT1 < 1.0f) o.set_object_state(GRAVE);
  }
}

// A rectangle 2 FT2 long and 2 FT1 wide centred on (X, Y); its ends kept in ofs and aux.
void tip_corners(object_main& o) {
  efx_size_corners(o);
  // p lies FT2 ahead along ANGLE and q lies FT2 behind. This overwrites ofs_x and ofs_y, so the
  // tip's own ofs no longer holds anything from its link.
  const float px = o.X + o.FT2 * fcos(o.ANGLE);
  const float py = o.Y + o.FT2 * fsin(o.ANGLE);
  const float qx = o.X + o.FT2 * fcos(o.ANGLE + pi_f);
  const float qy = o.Y + o.FT2 * fsin(o.ANGLE + pi_f);
  o.ofs_x = px;
  o.ofs_y = py;
  o.aux1 = qx;
  o.aux2 = qy;
  const float am = side(o, -1.0f);
  const float ap = side(o, 1.0f);
  put_corner(o, 1, px, py, o.FT1, am);
  put_corner(o, 0, qx, qy, o.FT1, am);
  put_corner(o, 3, px, py, o.FT1, ap);
  put_corner(o, 2, qx, qy, o.FT1, ap);
}

// The tip centres on its link's end point, not on the link's X and Y. In DEATH only the heading
// follows the link. FT1, the half width, loses 1.5 per frame while the length stays 96, so 96
// reaches below 1.5 on the 64th frame.
void beam_tip(object_main& o) {
  if (efx_set_up(o)) {
    o.anim_frame = 0;
    o.FT1 = 96.0f;
    o.FT2 = 96.0f;
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    if (const object_chr* l = o.link.get()) {
      o.X = l->ofs_x;
      o.Y = l->ofs_y;
      o.ANGLE = l->ANGLE;
    }
    tip_corners(o);
    o.anim_loop(1, 0, 7);
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    if (const object_chr* l = o.link.get()) o.ANGLE = l->ANGLE;
    tip_corners(o);
    o.alpha = clamp_f(0.0f, o.alpha - 0.02f, 1.0f);
    o.FT1 -= 1.5f;
    if (o.FT1 < 1.5f) o.set_object_state(GRAVE);
  }
}

void player_beam(object_main& o) {
  if (efx_set_up(o)) o.anim_frame = 0;
  if (o.STATE == LIVE) {
    o.CNT += 1;
    if (const object_chr* l = o.link.get()) {
      // The start sits 64 units ahead of the link along its heading. The end is the link's ofs
      // point.
      o.X = l->X + 64.0f * fcos(l->ANGLE);
      o.Y = l->Y + 64.0f * fsin(l->ANGLE);
      o.ofs_x = l->ofs_x;
      o.ofs_y = l->ofs_y;
      o.ANGLE = l->ANGLE;
    }
    efx_size_corners(o);
    const float am = side(o, -1.0f);
    const float ap = side(o, 1.0f);
    // Odd corners sit at the start here and even corners at the end, the opposite of beam_body
    // while it is live.
    put_corner(o, 1, o.X, o.Y, o.FT2, am);
    put_corner(o, 0, o.ofs_x, o.ofs_y, o.FT2, am);
    put_corner(o, 3, o.X, o.Y, o.FT2, ap);
    put_corner(o, 2, o.ofs_x, o.ofs_y, o.FT2, ap);
    o.anim_loop(2, 0, 3);
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_102, EFX_103: laser sparks that slow down and fade ----

constexpr efx_look laser_spark_looks[] = {
    {EFX_102, nullptr, id::shot_2, 9, 1, 1, SPARK_KEEP_F, SPARK_KEEP_F, 0, 0},
    {EFX_103, nullptr, id::bullet, 25, 1, 1, SPARK_KEEP_F, SPARK_KEEP_F, 0, 0},
};

// Speed falls by 5% per frame. Alpha drops from 1 below 0.05 after 32 frames for EFX_102 (0.03 per
// frame) or 48 frames for EFX_103 (0.02 per frame).
void spark_laser_spark(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    efx_move(o);
    o.SPEED = clamp_f(0.0f, o.SPEED * 0.95f, 64.0f);
    efx_heading_velocity(o);
    o.alpha -= o.SPC == EFX_102 ? 0.03f : 0.02f;
    if (o.alpha < 0.05f) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// ---- EFX_BULLET_GLOW (153) ----

constexpr efx_look glow_look{EFX_BULLET_GLOW, nullptr, id::bullet, 9, 0, 1, 0.0f,
                             SPARK_KEEP_F,    0,       0};

void bullet_glow(object_main& o) {
  if (efx_set_up(o)) o.rot = o.ANGLE;
  if (o.STATE == LIVE) {
    const object_chr* l = o.link.get();
    if (l == nullptr) {
      o.set_object_state(GRAVE);
    } else {
      o.CNT += 1;
      o.SCALE = l->SCALE * 1.5f;
      // The alpha cap falls as the bullet grows. A bullet SCALE of 1 gives 0.5, and 1.4 or more
      // hits the 0.3 floor.
      const float cap = clamp_f(0.3f, 1.0f - l->SCALE * 0.5f, 1.0f);
      o.alpha = clamp_f(0.0f, o.alpha + 0.1f, cap);
      o.X = l->X;
      o.Y = l->Y;
      o.Z = l->Z + 8.0f;
      o.color_r = l->color_r;
      o.color_g = l->color_g;
      o.color_b = l->color_b;
      // A bullet in DEATH starts the glow's fade. A bullet in GRAVE ends the glow within this
      // update.
      if (l->STATE == DEATH) o.set_object_state(DEATH);
      if (l->STATE == GRAVE) o.set_object_state(GRAVE);
    }
  }
  if (o.STATE == DEATH) {
    o.alpha -= 0.1f;
    const object_chr* l = o.link.get();
    // The fading glow also ends at once if its bullet is gone or already in GRAVE.
    if (o.alpha < 0.1f || l == nullptr || l->STATE == GRAVE) o.set_object_state(GRAVE);
  }
}

// ---- Boosters: EFX_BOOSTER_01 (161), EFX_BOOSTER_02 (168) ----

struct booster_rule {
  int spc;
  float shrink;    // FT1 step once the part is done
  float distance;  // flame root behind the part (negative: aux2)
  float length;
  int lengthen;    // 1: the flame lengthens as it narrows
};

// Rows are picked by SPC in booster. Any kind other than EFX_BOOSTER_02 uses the first row.
constexpr booster_rule booster_rules[] = {
    {EFX_BOOSTER_01, 0.02f, 180.0f, 512.0f, 0},
    {EFX_BOOSTER_02, 0.1f, -1.0f, 480.0f, 1},
};

constexpr efx_look booster_looks[] = {
    {EFX_BOOSTER_01, nullptr, id::keep, 9, 1, 0, 1.0f, SPARK_KEEP_F, 1, 0},
    {EFX_BOOSTER_02, nullptr, id::keep, 7, 1, 0, 1.0f, SPARK_KEEP_F, 1, 0},
};

// The booster draws a flame quad reaching back from its part, rooted at distance d behind it.
// While the part runs, FT1 flickers between 0 and 0.4, and FT2 = 0.3 − FT1 makes the flame longer
// as it narrows. Once the part is done, FT1 falls by the rule's shrink each frame until it passes
// −0.7. From 0.4 that is about 55 frames for EFX_BOOSTER_01 and 11 for EFX_BOOSTER_02.
void booster(object_main& o) {
  const booster_rule& r = o.SPC == EFX_BOOSTER_02 ? booster_rules[1] : booster_rules[0];
  if (efx_set_up(o)) {
    const object_chr* t = o.target.get();
    // The picture comes from the fourth entry of the target's plist3 when one exists; otherwise
    // sheet is left null.
    o.sheet = (t != nullptr && t->plist3.size() > 3) ? t->plist3[3].as_sheet() : nullptr;
    o.sheet_row = o.SPC == EFX_BOOSTER_02 ? 7 : 9;
    const int s = rnd::rand() % 16 - 8;
    o.turn = static_cast<float>(s) * 0.004f;
    o.rot = efx_random_angle(1024);
    o.FT1 = 64.0f;
  }
  if (o.STATE == LIVE) {
    const object_chr* l = o.link.get();
    if (l == nullptr || l->STATE == GRAVE) {
      o.set_object_state(GRAVE);
      return;
    }
    o.ANGLE = l->ANGLE;
    if (o.MODE == 0) {
      o.CNT += 1;
      o.FT1 += 0.05f;
      // The 64 set at set-up passes 0.4 on the first step, so the flicker starts from 0 right
      // away.
      if (o.FT1 > 0.4f) o.FT1 = 0.0f;
      o.FT2 = 0.3f - o.FT1;
      // For the lengthening kind, the part also counts as done once its MODE reaches 91.
      const bool done = r.lengthen != 0 ? (l->STATE == DEATH || l->MODE >= 91)
                                        : l->STATE == DEATH;
      if (done) {
        o.MODE = 1;
        o.CNT = 0;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      o.FT1 -= r.shrink;
      if (r.lengthen != 0) o.FT2 = clamp_f(0.1f, 0.3f - o.FT1, 100.0f);
      if (o.FT1 < -0.7f) o.set_object_state(DEATH);
    }
    o.Z = l->Z - 0.1f;
    const float back = o.ANGLE + pi_f;
    const float c = fcos(back);
    const float s = fsin(back);
    const float d = r.distance < 0.0f ? o.aux2 : r.distance;
    o.X = l->X + d * c;
    o.Y = l->Y + d * s;
    // For example, with length 512 the flame runs from 358.4 units at FT2 −0.3 up to 665.6 at FT2
    // 0.3. Width w is 64 · (FT1 + 0.8), which is 6.4 at the −0.7 cut-off.
    const float len = r.length * (o.FT2 + 1.0f);
    o.ofs_x = o.X + len * c;
    o.ofs_y = o.Y + len * s;
    const float w = 64.0f * (o.FT1 + 0.8f);
    efx_size_corners(o);
    const float am = side(o, -1.0f);
    const float ap = side(o, 1.0f);
    // Corners 0 and 1 sit at the root and 2 and 3 at the far end, an order unlike the beam quads.
    put_corner(o, 0, o.X, o.Y, w, am);
    put_corner(o, 1, o.X, o.Y, w, ap);
    put_corner(o, 2, o.ofs_x, o.ofs_y, w, am);
    put_corner(o, 3, o.ofs_x, o.ofs_y, w, ap);
  }
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

}  // namespace

void register_efx_sparks() {
  for (const efx_look& l : spark_efx_looks) register_efx(l, spark_efx);
  register_efx(puff_look, puff);
  register_efx(blast_glow_look, spark_blast_glow);
  register_efx(beam_body_look, beam_body);
  register_efx(beam_tip_look, beam_tip);
  register_efx(player_beam_look, player_beam);
  for (const efx_look& l : laser_spark_looks) register_efx(l, spark_laser_spark);
  register_efx(glow_look, bullet_glow);
  for (const efx_look& l : booster_looks) register_efx(l, booster);
}
