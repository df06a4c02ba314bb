// Rotating bars in depth, the snake, the aura and hit zone on an enemy, and the charge
// glow with its shrinking copies.
#include <cstddef>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/object.h"
#include "core/steering.h"
#include "objects/bullet_beams.h"
#include "objects/bullet_enemy.h"
#include "play_state/game_main.h"

namespace {

// EB_085 sends one EB_086 carrier every 8 frames, so 41 carriers take 328 frames before the sender
// dies.
constexpr int BAR_CARRIERS = 41;
// The number of frames an EB_087 bar bullet lives after its wait, and also the most frames an
// EB_088 aura lasts.
constexpr int BAR_LIFE = 721;
// Each frame the snake head writes its position into a ring of this many slots. Segment n reads
// the slot 2n back, so 18 segments need 36 slots and stay inside the ring.
constexpr int SNAKE_RING = 64;
constexpr int SNAKE_RING_BASE = 4;  // draw_x/draw_y entries before the ring
constexpr int SNAKE_LENGTH = 18;

// Gives null when the bullet has no parent.
sprite_sheet* bar_sheet_of(const object_main& b) {
  return b.parent != nullptr ? b.parent->bullet_sheet : nullptr;
}

// Gives 0 for a negative or too large index, so a segment can read points from a predecessor whose
// lists are shorter.
float list_value(const std::vector<float>& v, int i) {
  return (i >= 0 && static_cast<size_t>(i) < v.size()) ? v[static_cast<size_t>(i)] : 0.0f;
}

// ---- EB_085: climbs, then sends out the bar carriers ----

// The set-up both carriers share: harmless, their size kept in tail1, no turn yet.
void carrier_setup(object_main& b, int row, int blend) {
  b.STATE = LIVE;
  b.sheet = bar_sheet_of(b);
  b.sheet_row = row;
  b.blend_kind = blend;
  b.hit_r = b.SCALE * 8.0f;
  // tail1 keeps the starting hit radius.
  b.tail1 = b.hit_r;
  b.hit_flags = 0;
  // FT3 is the spin angle that EB_086 accumulates and its bar bullets read; it starts at zero.
  b.FT3 = 0.0f;
}

void eb_085(object_main& b) {
  if (b.STATE == SET) {
    carrier_setup(b, 18, 1);
    b.turn = b.ANGLE;
    b.FT1 = 0.0f;
  }
  if (b.STATE == LIVE) {
    // MODE 0 counts down the launch delay. On the frame the delay ends, MODE becomes 1 and the
    // climb below runs in that same frame.
    if (b.MODE == 0) bullet_enemy_wait_keep_row(b);
    if (b.MODE == 1) {
      b.CNT += 1;
      // FT1 drops by 0.01 each frame and is added to Y, so the climb speeds up: after 100 frames
      // it adds -1 per frame on top of the heading speed.
      b.FT1 -= 0.01f;
      b.XV = b.SPEED * fcos(b.turn);
      b.YV = b.SPEED * fsin(b.turn);
      b.X += b.XV;
      b.Y += b.YV + b.FT1;
      // The heading turns at most 0.05 per frame toward (0, -340). Passing Y -300 ends the climb.
      b.turn = turn_toward_angle(b.turn, angle_to(b.X, b.Y, 0.0f, -340.0f), 0.05f);
      if (b.Y < -300.0f) {
        b.MODE = 2;
        b.CNT = 0;
        float px = 0.0f;
        float py = 0.0f;
        // The aim at the player is taken once, when the climb ends. Every carrier is sent along
        // that one angle.
        bullet_enemy_player_point(b, px, py);
        b.ANGLE = angle_to(b.X, b.Y, px, py);
      }
    } else if (b.MODE == 2) {
      b.CNT += 1;
      if (b.CNT % 8 == 0) {
        if (object_main* c = beam_fire(b, EB_086, b.X, b.Y, b.ANGLE, 4.0f, 0, 0)) {
          // FT1 is the spin per frame of this carrier's bar. FF1 is the carrier's index, which
          // picks the bar's animation frame.
          c->FT1 = 0.03f;
          c->FF1 = b.FF1;
        }
        b.FF1 += 1;  // a bar without a slot counts as sent
        if (b.FF1 >= BAR_CARRIERS) b.set_object_state(DEATH);
      }
    }
    // If DEATH was set just above, the animation and the area check are skipped; the fade starts
    // on the next frame.
    if (b.STATE == LIVE) {
      b.anim_loop(1, 0, 3);
      b.grave_if_outside_area(1024.0f);
    }
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// ---- EB_086: invisible carrier of one bar ----

void make_bar(object_main& c) {
  // Builds six EB_087 bullets per bar, three on each side of the carrier (s picks the side), at
  // local offsets 256, 304 and 352 along the bar.
  for (int s = -1; s <= 1; s += 2) {
    for (int k = 0; k < 3; ++k) {
      object_main* p = beam_fire(c, EB_087, 0.0f, 0.0f, wrap_angle(c.ANGLE), 1.5f, 0, 1);
      if (p == nullptr) continue;
      // The link lets place_bar_bullet turn the bullet about this carrier, and lets the bullet end
      // when the carrier ends.
      p->link = &c;
      // FT2 caps the distance the bullet's own offset slides along its launch heading.
      p->FT2 = 256.0f;
      p->X = 0.0f;
      p->SPEED = 0.0f;
      // FT4 of pi/2 tilts the starting bar a quarter turn out of the screen plane; see
      // place_bar_bullet.
      p->FT4 = pi_f / 2.0f;
      p->Y = static_cast<float>((256 + 48 * k) * s);
      // Uses the carrier index modulo 8, kept non-negative, so neighbouring bars show different
      // animation frames.
      p->anim_frame = ((c.FF1 % 8) + 8) % 8;
    }
  }
}

void eb_086(object_main& b) {
  if (b.STATE == SET) carrier_setup(b, -1, 0);
  if (b.STATE == LIVE) {
    // While MODE is 0, the wait helper returns false only on the frame the wait ends, so each
    // carrier builds its bar once.
    if (b.MODE == 0 && !bullet_enemy_wait_keep_row(b)) make_bar(b);
    if (b.MODE == 1) {
      b.CNT += 1;
      // FT3 adds the spin FT1 each frame, wrapped. At 0.03 per frame a bar turns once in about 209
      // frames.
      b.FT3 = wrap_angle(b.FT1 + b.FT3);
      b.XV = fcos(b.ANGLE) * b.SPEED;
      b.YV = fsin(b.ANGLE) * b.SPEED;
      b.tail2 -= 1;
      b.X += b.XV;
      b.Y += b.YV;
      // tail2 is counted down as the carrier's life. When the carrier dies, its bar bullets follow
      // through beam_link_ended.
      if (b.tail2 < 0) b.set_object_state(DEATH);
    }
    if (b.STATE == LIVE) b.grave_if_outside_area(1720.0f);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// ---- EB_087: one bullet of a bar, turned about the carrier's course, in perspective ----

void place_bar_bullet(object_main& b, const object_chr& k) {
  // The bullet's angle about the bar axis is its own base FT4 plus the carrier's accumulated spin.
  b.FT1 = b.FT4 + k.FT3;
  float a = 0.0f;
  float d = 0.0f;
  // Turns the (ofs_y, ofs_z) offset in the plane across the carrier's course: draw_y[0] becomes
  // the sideways offset and flist1[0] the depth. With ofs_y 256, ofs_z 0, FT4 pi/2 and no spin, a
  // is 0 and d is 256, giving draw_y[0] 0 and depth 256.
  vector_to_polar(a, d, b.ofs_y, b.ofs_z);
  b.draw_x[0] = b.ofs_x;
  b.draw_y[0] = d * fcos(a + b.FT1);
  b.flist1[0] = d * fsin(a + b.FT1);
  float a2 = 0.0f;
  float d2 = 0.0f;
  // Turns the local offset by the carrier's heading and moves it to the carrier's position.
  vector_to_polar(a2, d2, b.draw_x[0], b.draw_y[0]);
  b.draw_x[1] = k.X + d2 * fcos(k.ANGLE + a2);
  b.draw_y[1] = k.Y + d2 * fsin(k.ANGLE + a2);
  b.flist1[1] = b.flist1[0];

  const float z = b.flist1[1];
  float e = z * 0.4f - 1000.0f + screen_depth;
  // Replaces a divisor this close to zero so the divisions below stay finite.
  if (e > -0.01f && e < 0.01f) e = 0.0001f;
  const float f = view_focal * 360.0f;
  // SCALE and the screen position are both scaled by f/e, so the bullet shrinks and draws nearer
  // the centre as e grows.
  b.SCALE = f / e;
  b.X = b.draw_x[1] / e * f;
  b.Y = b.draw_y[1] / e * f;
  b.Z = screen_depth + z;
  // The shade darkens with depth. A depth of 256 gives 1 - 320/1500 = 0.787; the shade is 1 at -64
  // or less, and never falls below 0.01.
  const float shade = clamp_f(0.01f, 1.0f - (b.Z - screen_depth + 64.0f) / 1500.0f, 1.0f);
  b.color_r = shade;
  b.color_g = shade;
  b.color_b = shade;
  // Points the sprite outward from the carrier along the bar.
  b.ANGLE = angle_to(k.X, k.Y, b.X, b.Y);
  b.rot = b.ANGLE;
}

void eb_087(object_main& b) {
  if (b.STATE == SET) {
    b.STATE = LIVE;
    b.sheet = bar_sheet_of(b);
    b.sheet_row = 31;
    b.blend_kind = 1;
    b.hit_r = 8.0f;
    // FF1 holds the row that is shown once the wait ends.
    b.FF1 = b.aux13;
    b.draw_x.assign(2, 0.0f);
    b.draw_y.assign(2, 0.0f);
    b.flist1.assign(2, 0.0f);
    // ofs_x and ofs_y start from the local bar offset that make_bar put in X and Y. From here on,
    // X and Y hold the projected screen position.
    b.ofs_x = b.X;
    b.ofs_y = b.Y;
    b.ofs_z = 0.0f;
    // turn keeps the launch heading, used for the offset's slide.
    b.turn = b.ANGLE;
    bullet_enemy_glow(b);
  }
  if (b.STATE == LIVE) {
    if (!bullet_enemy_wait(b)) {
      b.CNT += 1;
      b.anim_loop(2, 0, 7);
      // The offset slides along turn by SPEED per frame until FT3, the distance covered, reaches
      // FT2.
      if (b.FT3 < b.FT2) {
        b.FT3 += b.SPEED;
        b.XV = b.SPEED * fcos(b.turn);
        b.YV = b.SPEED * fsin(b.turn);
        b.ofs_x += b.XV;
        b.ofs_y += b.YV;
      }
      if (b.CNT >= BAR_LIFE) b.set_object_state(DEATH);
    }
    // Placement also runs during the wait, so a waiting bullet already rides its bar.
    if (b.STATE != LIVE) return;
    const object_chr* k = b.link.get();
    if (k == nullptr) {  // the carrier is no longer there
      b.set_object_state(DEATH);
      return;
    }
    place_bar_bullet(b, *k);
    // The margin of 512/SCALE grows for bullets that are drawn small.
    if (b.parent != nullptr && b.parent->is_out_of_view(b.X, b.Y, 512.0f / b.SCALE) != 0) {
      b.set_object_state(GRAVE);
      return;
    }
    // Hit tests run in update_bullet_enemy after this behaviour, so they always see the projected
    // position set just above.
    b.hit_flags = 1;
    // Fades in over 10 frames.
    b.alpha = b.alpha + 0.1f < 1.0f ? b.alpha + 0.1f : 1.0f;
    if (beam_link_ended(k)) b.set_object_state(DEATH);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// ---- EB_088: growing aura on an enemy ----

void eb_088(object_main& b) {
  if (b.STATE == SET) {
    b.STATE = LIVE;
    b.sheet_row = 14;
    b.blend_kind = 1;
    b.hit_r = 128.0f;
    b.SCALE = 0.5f;
    b.alpha = 0.0f;
    b.hp_max = 10000;
    b.hp = 10000;
  }
  const object_chr* e = b.link.get();
  if (b.STATE == LIVE) {
    b.CNT += 1;
    b.alpha = clamp_f(0.0f, b.alpha + 0.1f, 1.0f);
    // Starting at 0.5 and growing 0.2 per frame, the scale reaches 3.1 after 13 frames, making
    // hit_r about 198.
    if (b.SCALE < 3.0f) b.SCALE += 0.2f;
    b.hit_r = b.SCALE * 64.0f;
    if (e != nullptr) {
      b.ANGLE = e->ANGLE;
      b.X = e->X;
      b.Y = e->Y;
      // Placed one unit above the enemy's Z.
      b.Z = e->Z + 1.0f;
    }
    // The aura ends when the enemy's FF4 stops matching its own FF4, or after BAR_LIFE frames.
    if ((e != nullptr && e->FF4 != b.FF4) || b.CNT >= BAR_LIFE) b.set_object_state(DEATH);
    if (b.STATE == LIVE && beam_link_ended(e)) b.set_object_state(DEATH);
  } else if (b.STATE == DEATH) {
    if (e != nullptr) {
      b.ANGLE = e->ANGLE;
      b.X = e->X;
      b.Y = e->Y;
      b.Z = e->Z + 1.0f;
    }
    // While dying it still follows the enemy, shrinking 0.05 and fading 0.02 per frame. From full
    // alpha the fade ends it after about 45 frames, before a scale of 3.1 could shrink below 0.1.
    b.SCALE -= 0.05f;
    b.alpha -= 0.02f;
    if (b.alpha < 0.1f || b.SCALE < 0.1f) bullet_enemy_to_grave(b);
  }
}

// ---- EB_089: hit zone glued to an enemy ----

void eb_089(object_main& b) {
  if (b.STATE == SET) {
    b.proj_mode = 1;
    b.STATE = LIVE;
    b.sheet = bar_sheet_of(b);
    b.sheet_row = 9;
    b.blend_kind = 1;
    b.hit_r = b.SCALE * 8.0f;
    b.tail1 = b.hit_r;
    b.FF1 = b.aux13;
    b.alpha = 1.0f;
  }
  if (b.STATE == LIVE) {
    const object_chr* e = b.link.get();
    if (e == nullptr) {  // the enemy's slot was freed or reused
      b.set_object_state(DEATH);
      return;
    }
    // Copies the enemy's scale and position each frame. Its radius is 24 per unit of scale,
    // against the 8 used at set-up.
    b.SCALE = e->SCALE;
    b.hit_r = b.SCALE * 24.0f;
    b.X = e->X;
    b.Y = e->Y;
    b.Z = e->Z + 0.01f;
    b.grave_if_outside_area(256.0f);
    // If the area check has just sent it to GRAVE, the enemy's state is not copied.
    if (b.STATE != LIVE) return;
    if (e->STATE == DEATH) b.set_object_state(DEATH);
    if (e->STATE == GRAVE) b.set_object_state(GRAVE);
  } else if (b.STATE == DEATH) {
    // Fades 0.1 per frame and reaches its grave after about 9 frames.
    b.alpha -= 0.1f;
    if (b.alpha < 0.1f) bullet_enemy_to_grave(b);
  }
}

// ---- the snake: EB_092 head, EB_093 segments ----

void snake_dimming(object_main& b) {
  // The snake's target holds the scene depth: the fade runs from depth -100 to four times the
  // target's tail5.
  const object_chr* scene = b.target.get();
  if (scene == nullptr) return;
  const float far_depth = 4.0f * scene->tail5;
  if (far_depth + 100.0f == 0.0f) return;  // no depth range to fade over
  depth_fade_alpha(b, -100.0f, far_depth);
}

void side_points(object_main& b, int left, int right, float half_width) {
  // Puts the points a quarter turn to each side of the heading into the given draw slots,
  // half_width away from the centre.
  const float am = wrap_angle(b.ANGLE - pi_f / 2.0f);
  const float ap = wrap_angle(b.ANGLE + pi_f / 2.0f);
  b.draw_x[static_cast<size_t>(left)] = b.X + half_width * fcos(am);
  b.draw_y[static_cast<size_t>(left)] = b.Y + half_width * fsin(am);
  b.draw_x[static_cast<size_t>(right)] = b.X + half_width * fcos(ap);
  b.draw_y[static_cast<size_t>(right)] = b.Y + half_width * fsin(ap);
}

void add_segment(object_main& from, object_main* head, int index, float width) {
  // Chains one EB_093 behind from. It links back to from, shares FF7 (the segment count) and
  // target, takes its index in FF8 and its width in FT4, and keeps the head in plist2[0] so it can
  // read the position ring.
  object_main* s = beam_fire(from, EB_093, from.X, from.Y, 0.0f, 0.0f, 0, 0);
  if (s == nullptr) return;  // the snake ends here
  s->link = &from;
  s->FF7 = from.FF7;
  s->FF8 = index;
  s->target = from.target;
  s->FT4 = width;
  s->plist2.assign(1, work_value(head));
  // Only the first segment is offset, 0.1 below the head's Z.
  if (index == 1) s->Z = from.Z - 0.1f;
}

void eb_092(object_main& b) {
  if (b.STATE == SET) {
    b.proj_mode = 1;
    b.STATE = LIVE;
    b.sheet = bar_sheet_of(b);
    b.sheet_row = 31;
    b.blend_kind = 1;
    // FF1 of 24 is the row shown when the wait ends, the same row the segments use.
    b.FF1 = 24;
    b.hit_r = b.SCALE * 16.0f;
    b.tail1 = b.hit_r;
    b.anim_frame = 0;
    // Fills the ring with the start position so that segments read a real point before the head
    // has moved.
    b.draw_x.assign(SNAKE_RING_BASE + SNAKE_RING, b.X);
    b.draw_y.assign(SNAKE_RING_BASE + SNAKE_RING, b.Y);
    b.sel = 0;
    b.FT4 = 1.0f;
    b.FF7 = SNAKE_LENGTH;
    b.FF8 = 0;
    // The head has index 0; the first segment gets index 1 and width 1.
    add_segment(b, &b, 1, 1.0f);
  }
  if (b.STATE == LIVE) {
    snake_dimming(b);
    if (!bullet_enemy_wait(b)) {
      b.CNT += 1;
      b.rot = b.ANGLE;
      // The slot advances before the write, so sel always points at the newest position.
      b.sel = (b.sel + 1) % SNAKE_RING;
      b.draw_x[static_cast<size_t>(b.sel + SNAKE_RING_BASE)] = b.X;
      b.draw_y[static_cast<size_t>(b.sel + SNAKE_RING_BASE)] = b.Y;
      // For the first FF2 frames the heading spins by turn each frame. While CNT is strictly
      // between FF2 and FF3, the head homes on the player at up to FT1 per frame. At CNT equal to
      // FF2, and from FF3 on, the heading is kept.
      if (b.CNT < b.FF2) {
        b.ANGLE = wrap_angle(b.turn + b.ANGLE);
      } else if (b.CNT > b.FF2 && b.CNT < b.FF3) {
        float px = 0.0f;
        float py = 0.0f;
        bullet_enemy_player_point(b, px, py);
        b.ANGLE = turn_toward_angle(b.ANGLE, angle_to(b.X, b.Y, px, py), b.FT1);
      }
      // SPEED changes by FT2 each frame and stays within plus or minus FT3.
      b.SPEED = clamp_f(-b.FT3, b.SPEED + b.FT2, b.FT3);
      bullet_enemy_move(b);
      side_points(b, 1, 3, 16.0f);
      // Z drops 16 per frame until it reaches screen_depth.
      b.Z = clamp_f(screen_depth, b.Z - 16.0f, screen_depth + 10000.0f);
      bullet_enemy_life(b);
    }
    if (b.STATE == LIVE) b.grave_if_outside_area(2000.0f);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

void eb_093(object_main& b) {
  if (b.STATE == SET) {
    b.proj_mode = 1;
    b.draw_kind = 1;
    b.STATE = LIVE;
    b.sheet = bar_sheet_of(b);
    b.sheet_row = 24;
    b.blend_kind = 0;
    b.anim_frame = 1;
    b.hit_r = b.SCALE * 16.0f;
    b.tail1 = b.hit_r;
    b.alpha = 1.0f;
    b.draw_x.assign(20, b.X);
    b.draw_y.assign(20, b.Y);
    b.sel = 0;
    // Each segment spawns the next one on its set-up frame, 0.95 times as wide, until FF8 reaches
    // FF7. With FF7 at 18 there are 18 segments, and the last has width 0.95^17, about 0.42.
    if (b.FF8 < b.FF7) {
      object_main* head = b.plist2.empty() ? nullptr : b.plist2[0].main();
      add_segment(b, head, b.FF8 + 1, b.FT4 * 0.95f);
    }
  }
  if (b.STATE == LIVE) {
    snake_dimming(b);
    b.CNT += 1;
    // Colour fades along the snake: segment 1 has g 1, and segment 18 of 18 has 1 - 17/18, about
    // 0.056. Red is 0.9 times green.
    const float g = b.FF7 > 0 ? 1.0f - static_cast<float>(b.FF8 - 1) / static_cast<float>(b.FF7)
                              : 1.0f;
    b.color_g = g;
    b.color_r = 0.9f * g;
    const object_main* head = b.plist2.empty() ? nullptr : b.plist2[0].main();
    const object_chr* l = b.link.get();
    if (head != nullptr && head->draw_x.size() >= SNAKE_RING_BASE + SNAKE_RING &&
        head->draw_y.size() >= SNAKE_RING_BASE + SNAKE_RING) {
      // Segment n takes the head's position from 2n frames back. For example, sel 5 and n 3 give
      // (5 - 6) mod 64 = 63, which is ring entry 67.
      const int i = ((head->sel - 2 * b.FF8) % SNAKE_RING + SNAKE_RING) % SNAKE_RING;
      b.X = head->draw_x[static_cast<size_t>(i + SNAKE_RING_BASE)];
      b.Y = head->draw_y[static_cast<size_t>(i + SNAKE_RING_BASE)];
    }
    if (l != nullptr) {
      // Segment 1 sits 0.002 below the head's Z; each later segment sits 0.01 above its
      // predecessor's Z.
      b.Z = b.FF8 == 1 ? l->Z - 0.002f : l->Z + 0.01f;
      b.ofs_x = l->X;
      b.ofs_y = l->Y;
      b.ANGLE = angle_to(b.X, b.Y, l->X, l->Y);
      b.FT1 = b.FT4 * 16.0f;
      // Points 0 and 2 come from the predecessor's side points and 1 and 3 are this segment's own,
      // giving one quad per segment.
      b.draw_x[0] = list_value(l->draw_x, 1);
      b.draw_y[0] = list_value(l->draw_y, 1);
      b.draw_x[2] = list_value(l->draw_x, 3);
      b.draw_y[2] = list_value(l->draw_y, 3);
      side_points(b, 1, 3, b.FT1);
      if (l->STATE == GRAVE) b.set_object_state(GRAVE);
    }
    // A segment dies when its predecessor is gone or dying, so the snake comes apart along the
    // chain.
    if (b.STATE == LIVE && (l == nullptr || l->STATE == DEATH)) b.set_object_state(DEATH);
  } else if (b.STATE == DEATH) {
    bullet_enemy_fade(b);
  }
}

// ---- EB_095 charge glow, EB_096 its shrinking copies ----

sprite_sheet* holder_sheet(const object_chr* holder) {
  // The sheet sits in the holder's fourth plist3 entry. The result is null when the holder is
  // missing or has fewer than four entries.
  if (holder == nullptr || holder->plist3.size() < 4) return nullptr;
  return holder->plist3[3].as_sheet();
}

void eb_095(object_main& b) {
  const object_chr* e = b.link.get();
  if (b.STATE == SET) {
    b.proj_mode = 1;
    b.STATE = LIVE;
    // link0 is copied from the enemy; it names the holder whose sheet is used.
    if (e != nullptr) b.link0 = e->link0;
    b.sheet = holder_sheet(b.link0.get());
    b.sheet_row = 11;
    b.blend_kind = 1;
    b.hit_r = 0.0f;
    b.SCALE = 0.0f;
  }
  if (b.STATE == LIVE) {
    if (e == nullptr) {  // the enemy's slot was freed or reused
      b.set_object_state(DEATH);
      return;
    }
    // s is +1 for flip_x 1 and -1 for flip_x 0, which puts the glow on the other side of the
    // enemy.
    const float s = static_cast<float>(2 * b.flip_x - 1);
    b.hit_r = b.SCALE * 128.0f;
    if (b.MODE == 0) {
      // Grows by 1/120 per frame, reaching full size after 120 frames, until the enemy's FF3
      // reaches 1.
      b.SCALE = clamp_f(0.0f, b.SCALE + 1.0f / 120.0f, 1.0f);
      if (e->FF3 >= 1) {
        b.MODE = 1;
        b.CNT = 0;
      }
    }
    if (b.MODE == 1) {
      b.CNT += 1;
      b.SCALE = 1.0f;
      // From the fifth frame of MODE 1 on, a shrinking copy is left every frame.
      if (b.CNT >= 5) {
        if (object_main* c = beam_fire(b, EB_096, b.X, b.Y, 0.0f, 0.0f, 0, 0)) {
          c->link = &b;
          c->Z = b.Z + 0.1f;
        }
      }
      if (e->FF3 >= 2) b.set_object_state(DEATH);
    }
    float a = 0.0f;
    float r = 0.0f;
    // The offset (60, 94) lies about 111.5 from the enemy at about 1.003 radians. After taking off
    // a quarter turn (-0.568), that angle is applied against the enemy's heading and mirrored by
    // s.
    vector_to_polar(a, r, 60.0f, 94.0f);
    a -= pi_f / 2.0f;
    b.X = e->X + r * fcos(e->ANGLE - a * s);
    b.Y = e->Y + r * fsin(e->ANGLE - a * s);
    b.Z = e->Z - 8.0f;
    // Ends when the enemy leaves MODE 2 or dies, and goes to its grave with the enemy.
    if (e->MODE != 2 || e->STATE == DEATH) b.set_object_state(DEATH);
    if (e->STATE == GRAVE) b.set_object_state(GRAVE);
  } else if (b.STATE == DEATH) {
    b.alpha -= 0.1f;
    if (b.alpha < 0.1f) bullet_enemy_to_grave(b);
  }
}

void eb_096(object_main& b) {
  if (b.STATE == SET) {
    b.proj_mode = 1;
    b.STATE = LIVE;
    // The copy reaches the holder's sheet through the glow's link0.
    if (const object_chr* glow = b.link.get()) b.link0 = glow->link0;
    b.sheet = holder_sheet(b.link0.get());
    b.sheet_row = 11;
    b.blend_kind = 1;
    b.hit_r = 0.0f;
    b.SCALE = 1.0f;
  }
  if (b.STATE == LIVE) {
    b.hit_r = b.SCALE * 128.0f;
    // hit_r uses the scale from before this frame's shrink. Starting from 1, the scale passes zero
    // after about 120 frames, and the copy dies.
    b.SCALE -= 1.0f / 120.0f;
    if (b.SCALE < 0.0f) {
      b.SCALE = 0.0f;
      b.set_object_state(DEATH);
    }
  } else if (b.STATE == DEATH) {
    b.alpha -= 0.1f;
    if (b.alpha < 0.1f) bullet_enemy_to_grave(b);
  }
}

}  // namespace

void register_bar_behaviours() {
  register_behaviour(BULLETENEMY, EB_085, eb_085);
  register_behaviour(BULLETENEMY, EB_086, eb_086);
  register_behaviour(BULLETENEMY, EB_087, eb_087);
  register_behaviour(BULLETENEMY, EB_088, eb_088);
  register_behaviour(BULLETENEMY, EB_089, eb_089);
  register_behaviour(BULLETENEMY, EB_092, eb_092);
  register_behaviour(BULLETENEMY, EB_093, eb_093);
  register_behaviour(BULLETENEMY, EB_095, eb_095);
  register_behaviour(BULLETENEMY, EB_096, eb_096);
}
