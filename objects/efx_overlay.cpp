// Effects that cover or frame the whole view: fades and white-outs, the boss caution
// banner with its stripes, text pieces, wipe bar and sparks, the stage result backdrop,
// the staff roll lines and the tutorial markers.
#include <cstddef>

#include "core/cell_tables.h"
#include "core/depth_bands.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "core/sprite_sheet.h"
#include "objects/efx.h"
#include "objects/efx2.h"
#include "play_state/game_main.h"

using namespace efx2;

namespace {

using id = efx_sheet_id;
constexpr float OVERLAY_KEEP_F = -1.0f;

// Sends a dying effect straight to GRAVE with no fade. The effects that call it set DEATH only
// once their own fade or last animation frame has finished.
void overlay_grave_if_dead(object_main& o) {
  if (o.STATE == DEATH) o.set_object_state(GRAVE);
}

// alpha := clamp(alpha - step); below 0.1 the effect moves on to GRAVE.
void fade_clamped(object_main& o, float step) {
  o.alpha = clamp_f(0.0f, o.alpha - step, 1.0f);
  // The test comes after the clamp, so at full opacity a step of 0.1 reaches GRAVE after about ten
  // calls and a step of 0.02 after about 45.
  if (o.alpha < 0.1f) o.set_object_state(GRAVE);
}

// The first picture an object owns (caution banner, tutorial target), or null.
sprite_sheet* own_picture(const object_chr* holder) {
  // A null holder and an empty plist3 both give null, so every caller has to accept a null
  // picture. The stripes are simply handed whatever this returns.
  if (holder == nullptr || holder->plist3.empty()) return nullptr;
  return holder->plist3[0].as_sheet();
}

object_main* create_in_efx_pool(game_main* play, int spc) {
  // Gives null when there is no play state or its efx_pool is not built. Every caller then skips
  // that child and goes on with the rest.
  if (play == nullptr || !play->efx_pool.built()) return nullptr;
  return play->create_object_in_pool(play->efx_pool.data(), play->efx_pool.count, EFX, spc);
}

// Counts a phase up to its end; moves on (CNT 0) when the delay FF1 has passed.
bool delay_done(object_main& o) {
  o.CNT += 1;
  // With FF1 = 40, the first 40 calls return false and the 41st switches to MODE 1. Callers test
  // MODE == 1 right after this, so the next phase takes its first step in the same update.
  if (o.CNT <= o.FF1) return false;
  o.MODE = 1;
  o.CNT = 0;
  return true;
}

// ---- EFX_FADE (53) and WHITE_OUT (157) ----

constexpr efx_look overlay_looks[] = {
    {EFX_FADE, nullptr, id::efx_01, 27, 0, 0, OVERLAY_KEEP_F, 12.0f, 0, 1},
    {WHITE_OUT, "WHITE_OUT", id::efx_01, 37, 0, 0, OVERLAY_KEEP_F, 12.0f, 0, 1},
};

// Opacity moves by FT1 a frame until it reaches its bound, holds there, then goes.
void overlay(object_main& o) {
  // Whatever position the fade was created at, it is pinned to the view origin in the HUD fade
  // band.
  if (efx_set_up(o)) {
    o.X = 0.0f;
    o.Y = 0.0f;
    o.Z = depth::HUD_FADE;
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    // FT1 is both rate and direction. FT1 = 0.05 from alpha 0 reaches 1.0 on the 20th update and
    // ends the change. A negative FT1 fades out and ends once alpha is under 0.01.
    o.alpha = clamp_f(0.0f, o.alpha + o.FT1, 1.0f);
    const float s = sign_f(o.FT1);
    if ((s < 0.0f && o.alpha < 0.01f) || (s > 0.0f && o.alpha > 0.99f)) {
      o.set_object_state(DEATH);
    }
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    // EFX_FADE holds until its count reaches 61, while WHITE_OUT holds until its count passes its
    // own FF1.
    const bool done = o.SPC == EFX_FADE ? o.CNT >= 61 : o.CNT > o.FF1;
    if (done) o.set_object_state(GRAVE);
  }
}

// ---- EFX_CAUTION (110) ----

constexpr efx_look caution_look{EFX_CAUTION, nullptr, id::none, 0, EFX_KEEP, EFX_KEEP, 0.0f,
                                OVERLAY_KEEP_F, 0, 0};

// Four text pieces: (X, Y, delay) by variant.
struct text_piece {
  float x;
  float y;
  int delay;
};
constexpr text_piece text_pieces[4] = {
    {0.0f, 32.0f, 40}, {0.0f, 192.0f, 60}, {-192.0f, -208.0f, 0}, {-192.0f, -160.0f, 20}};

// Two bands of hazard stripes, each of two staggered rows of 24 tiles.
void caution_stripes(object_main& o) {
  // All 96 tiles (2 bands, 2 rows, 24 tiles) draw row 4 of the banner's own picture, which may be
  // null.
  sprite_sheet* pic = own_picture(&o);
  // s picks the band: Y +300 or -300, with X mirrored. m picks the row within the band, 16 above
  // or below its centre line.
  for (int s = -1; s <= 1; s += 2) {
    for (int m = -1; m <= 1; m += 2) {
      // The second row's flash counter starts 8 higher, so the two rows of a band flash one after
      // the other.
      const int e = m == -1 ? 0 : 8;
      for (int i = 0; i < 24; ++i) {
        object_main* c = create_in_efx_pool(o.parent, EFX_115);
        if (c == nullptr) continue;
        c->link = &o;
        c->sheet = pic;
        c->sheet_row = 4;
        // FF1 delays the fade-in and also shortens the life in stripe. Tile 0 shows from the first
        // update until CNT 481, while tile 23 waits 184 updates and leaves at 297. Tiles therefore
        // come in along the band and go out in reverse order.
        c->FF1 = 8 * i;
        c->FF2 = 8 * i + e;
        // Tiles step 48 apart, from 360 down to -744 at i = 23, mirrored for the other band.
        c->X = static_cast<float>(s * (360 - 48 * i));
        // Even tiles sit 8 below the row line and odd tiles 8 above, so each row zigzags.
        c->Y = static_cast<float>(s * 300 + m * 16 + ((i % 2) * 2 - 1) * 8);
        c->Z = o.Z - 64.0f;
        // Tiles are dimmed in pairs. In the first row tiles 0 and 1 are dimmed and 2 and 3 are
        // not; the second row is shifted by one pair, giving a checker between the rows.
        if ((((m + 1) + i) / 2) % 2 == 0) c->bright = 0.7f;
      }
    }
  }
}

// Each piece links to the banner as both link and link0. overlay_text takes its picture from link0
// and dies when link is gone.
void caution_text(object_main& o) {
  for (int v = 0; v < 4; ++v) {
    object_main* c = create_in_efx_pool(o.parent, EFX_112);
    if (c == nullptr) continue;
    c->FF9 = v;
    c->link = &o;
    c->link0 = &o;
    c->X = text_pieces[v].x;
    c->Y = text_pieces[v].y;
    c->FF1 = text_pieces[v].delay;
  }
}

void caution_sparks(object_main& o) {
  // One wave of 32 sparks. For a non-negative rnd::rand, both coordinates fall in -1224 to -505,
  // so every spark starts far off the view on the same side. Each flies on heading 0.7 at 10 to 19
  // a frame, with ZV 0.9 to 1.17 and SCALE 0.50 to 0.59.
  for (int k = 0; k < 32; ++k) {
    object_main* c = create_in_efx_pool(o.parent, EFX_174);
    if (c == nullptr) continue;
    c->link = &o;
    c->X = static_cast<float>(rnd::rand() % 720 - 1224);
    c->Y = static_cast<float>(rnd::rand() % 720 - 1224);
    c->Z = screen_depth + 64.0f;
    c->ZV = static_cast<float>(rnd::rand() % 10 + 30) * 0.03f;
    c->ANGLE = 0.7f;
    c->SPEED = static_cast<float>(rnd::rand() % 10 + 10);
    c->SCALE = static_cast<float>(rnd::rand() % 10 + 50) * 0.01f;
  }
}

// FF1 picks the variant at set-up. FF1 == 1 starts in MODE 1 (spark waves and the wipe bar) and
// later falls back to MODE 0. Any other value starts in MODE 0, which lays the stripes, adds the
// text at 60 and dies at 361.
void caution(object_main& o) {
  if (efx_set_up(o)) {
    o.X = 0.0f;
    o.Y = 0.0f;
    o.Z = depth::OVERLAY;
    o.ANGLE = static_cast<float>(rnd::rand() % 31 - 15) * 0.02f;
    // Cells are derived before any child exists, since the stripes, text pieces and wipe bar all
    // draw from this one picture.
    if (sprite_sheet* pic = own_picture(&o)) pic->derive_cells(cells::caution_cells);
    if (o.FF1 == 1) o.MODE = 1;
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) {
      o.CNT += 1;
      if (o.CNT == 1) caution_stripes(o);
      if (o.CNT == 60) caution_text(o);
      if (o.CNT == 361) o.set_object_state(DEATH);
    } else if (o.MODE == 1) {  // back to phase 0 takes effect next update
      o.CNT += 1;
      // Waves start at CNT 1, 7, 13 and so on up to 61: eleven waves, 352 sparks in all.
      if (o.CNT % 6 == 1 && o.CNT < 64) caution_sparks(o);
      if (o.CNT == 60) {
        if (object_main* c = create_in_efx_pool(o.parent, EFX_172)) {
          c->link = &o;
          c->link0 = &o;
          c->Z = o.Z;
        }
      }
      // After 240 counts the MODE 0 sequence reruns from CNT 0, so the FF1 == 1 variant shows
      // sparks and the wipe first, then the full stripes-and-text banner.
      if (o.CNT > 240) {
        o.MODE = 0;
        o.CNT = 0;
      }
    }
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    o.alpha = clamp_f(0.0f, o.alpha - 0.1f, 1.0f);
    if (o.CNT >= 181) o.set_object_state(GRAVE);
  }
}

// ---- The banner's children ----

constexpr efx_look stripe_look{EFX_115, nullptr, id::keep, 0, EFX_KEEP, 0, 0.0f, 1.0f, 0, 1};
constexpr efx_look text_look{EFX_112, nullptr, id::keep, 0, EFX_KEEP, 0, 1.0f, 1.0f, 0, 1};
constexpr efx_look after_image_look{EFX_113, nullptr, id::keep, 0, EFX_KEEP, 0, 1.0f, 1.0f, 0,
                                    1};
constexpr efx_look wipe_look{EFX_172, nullptr, id::keep, 0, 0, 0, 1.0f, 1.0f, 0, 1};
constexpr efx_look overlay_spark_looks[] = {
    {EFX_173, nullptr, id::efx_01, 8, 0, 0, OVERLAY_KEEP_F, 1.0f, 0, 1},
    {EFX_174, nullptr, id::efx_01, 8, 1, 0, OVERLAY_KEEP_F, 0.5f, 0, 1},
};

// Fades in after its delay; its colour strip runs down and flashes added every 32 frames.
void stripe(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.FF2 = (o.FF2 + 511) % 512;
    if (o.CNT > o.FF1) o.alpha = clamp_f(0.0f, o.alpha + 0.1f, 1.0f);
    // Blending is on while (FF2 / 4) mod 8 is 1, which is 4 updates in every 32. Each tile's FF2
    // starts 8 above its neighbour's, so the flash reaches tile i + 1 eight updates after tile i
    // and runs along the band.
    o.blend_kind = (o.FF2 / 4) % 8 == 1 ? 1 : 0;
    if (o.CNT + o.FF1 >= 481) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    fade_clamped(o, 0.1f);
  }
}

// Slides in from the side, decelerating, lands with a clank and throws three after-images.
void overlay_text(object_main& o) {
  // Even variants (0 and 2) come in from the negative side, odd ones (1 and 3) from the positive
  // side.
  const float side = static_cast<float>(2 * (o.FF9 % 2) - 1);
  if (efx_set_up(o)) {
    o.sheet = own_picture(o.link0.get());
    o.sheet_row = o.FF9;
    o.FT1 = 32.0f;
    o.ofs_x = o.X;
    o.X = o.ofs_x + 32.0f * 32.0f * side;
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) delay_done(o);
    if (o.MODE == 1) {
      o.CNT += 1;
      o.alpha = clamp_f(0.0f, o.alpha + 0.03f, 1.0f);
      // FT1 drops 0.8 a frame and the offset is its square, so the slide slows near the end. From
      // 32, FT1 is 0.8 after 39 updates, which is under 1, and the piece lands.
      o.FT1 = clamp_f(0.0f, o.FT1 - 0.8f, 512.0f);
      o.X = o.ofs_x + o.FT1 * o.FT1 * side;
      if (o.FT1 < 1.0f) {
        o.X = o.ofs_x;
        o.MODE = 2;
        o.CNT = 0;
        efx_play_sound(o, SOUND_METAL_01, 0.7f);
      }
    }
    if (o.MODE == 2) {
      o.CNT += 1;
      o.bright = 1.0f;
      o.blend_kind = (o.CNT / 2) % 3 == 0 ? 1 : 0;
      // After-images are thrown at CNT 1, 5 and 9, three in all. Each takes the current FT2 as its
      // depth offset, then FT2 falls by 0.2, so each later one is placed 0.2 higher in Z.
      if (o.CNT % 4 == 1 && o.CNT < 12) {
        if (object_main* c = create_in_efx_pool(o.parent, EFX_113)) {
          c->FT1 = o.FT2;
          c->rot = o.rot;
          c->link = &o;
          c->link0 = &o;
          c->Z = o.Z - 0.1f - o.FT2;
        }
        o.FT2 -= 0.2f;
      }
    }
    // The pieces end with the banner: once the link is gone they fade out over about 45 updates.
    if (efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    fade_clamped(o, 0.02f);
  }
}

// Takes its link's picture and row at set-up, then tracks the link's position and rotation. It
// grows 0.08 and loses 0.05 alpha per update, so from full opacity it reaches DEATH after about 20
// updates and goes straight to GRAVE.
void after_image(object_main& o) {
  if (efx_set_up(o)) {
    if (const object_chr* l = o.link.get()) {
      o.sheet = l->sheet;
      o.sheet_row = l->sheet_row;
    }
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) {
      o.CNT += 1;
      o.SCALE += 0.08f;
      o.alpha -= 0.05f;
      if (o.alpha < 0.05f) o.set_object_state(DEATH);
    }
    if (const object_chr* l = o.link.get()) {
      o.rot = l->rot;
      o.X = l->X;
      o.Y = l->Y;
      o.Z = l->Z - o.FT1;
    }
    // The LIVE test keeps an after-image that just faded into DEATH from being set to DEATH a
    // second time.
    if (o.STATE == LIVE && efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  overlay_grave_if_dead(o);
}

// Opens to full width, holds a second, then wipes away to the right, shedding sparks.
constexpr float WIPE_STEP = 4.266667f;

// MODE 0 moves draw_x[2] from 0 to 512 in 120 steps of WIPE_STEP. MODE 1 holds for 61 counts. MODE
// 2 moves draw_x[0] and draw_x[1] together from -256 and 0, ending when draw_x[1] passes 512,
// again after 120 steps.
void wipe_bar(object_main& o) {
  if (efx_set_up(o)) {
    o.sheet = own_picture(o.link0.get());
    o.sheet_row = 5;
    o.draw_kind = 2;
    o.draw_x.assign({-256.0f, 0.0f, 0.0f, 0.0f});
    o.draw_y.assign({0.0f, 0.0f, 64.0f, 0.0f});
    o.X = 0.0f;
    o.Y = 0.0f;
    o.Z = screen_depth - 1.0f;
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) {
      o.CNT += 1;
      o.draw_x[2] += WIPE_STEP;
      if (o.draw_x[2] > 512.0f) {
        o.draw_x[2] = 512.0f;
        o.MODE = 1;
        o.CNT = 0;
      }
    }
    if (o.MODE == 1) {
      o.CNT += 1;
      if (o.CNT == 61) {
        o.MODE = 2;
        o.CNT = 0;
      }
    }
    if (o.MODE == 2) {
      o.CNT += 1;
      o.draw_x[1] += WIPE_STEP;
      o.draw_x[0] += WIPE_STEP;
      // Two sparks are thrown at draw_x[0] on CNT 1, 5 and so on up to 117, 60 in all. Their Y is
      // 17 to 47, around the middle of the 0-to-64 draw_y span, and ZV 0 keeps their depth and
      // size fixed.
      if (o.CNT % 4 == 1) {
        for (int k = 0; k < 2; ++k) {
          object_main* c = create_in_efx_pool(o.parent, EFX_173);
          if (c == nullptr) continue;
          c->link = &o;
          c->X = o.draw_x[0];
          c->Y = o.draw_y[0] + static_cast<float>(rnd::rand() % 31 - 15 + 32);
          c->Z = o.Z - 1.0f;
          c->ZV = 0.0f;
          c->ANGLE = 0.3f;
          c->SPEED = static_cast<float>(rnd::rand() % 8 + 14);
          c->SCALE = static_cast<float>(rnd::rand() % 50 + 50) * 0.01f;
        }
      }
      if (o.draw_x[1] > 512.0f) o.set_object_state(DEATH);
    }
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    if (o.CNT >= 4) o.set_object_state(GRAVE);
  }
}

// A spark drifting on a wavering heading, twinkling now and then.
void overlay_spark(object_main& o) {
  // turn is the heading the spark steers toward, and FT1 is its spin of -0.3 to 0.3. One spark in
  // four stays blended (FF2 = 1); the rest twinkle when (CNT / 3) mod 10 equals their FF1, which
  // is 3 updates in every 30.
  if (efx_set_up(o)) {
    o.turn = o.ANGLE;
    o.FT1 = static_cast<float>(rnd::rand() % 31 - 15) * 0.02f;
    o.anim_frame = rnd::rand() % 16;
    o.FF2 = 0;
    if (rnd::rand() % 4 == 0) {
      o.blend_kind = 1;
      o.FF2 = 1;
    }
    o.FF1 = rnd::rand() % 10;
  }
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.rot += o.FT1;
    o.anim_loop(2, 0, 15);
    o.FT2 += 0.1f;
    // FT2 grows 0.1 per update, so the cosine wobbles the speed by up to 0.04 a frame, with a
    // period of about 63 updates.
    o.FT3 = fcos(o.FT2) * 0.04f;
    o.SPEED += o.FT3;
    // Every 8 updates a new target is picked up to 0.35 either side of the current heading, so the
    // course drifts rather than swinging about a fixed line.
    if (o.CNT % 8 == 0) o.turn = o.ANGLE + static_cast<float>(rnd::rand() % 15 - 7) * 0.05f;
    if (o.FF2 == 0) o.blend_kind = (o.CNT / 3) % 10 == o.FF1 ? 1 : 0;
    o.ANGLE = turn_toward_angle(o.ANGLE, o.turn, 0.02f);
    o.X += o.SPEED * fcos(o.ANGLE);
    o.Y += o.SPEED * fsin(o.ANGLE);
    // The banner's sparks (ZV 0.9 to 1.17) move down in Z and grow; the wipe bar's sparks (ZV 0)
    // stay as they are.
    o.Z -= o.ZV;
    o.SCALE += o.ZV * 0.004f;
    if (o.CNT == 361) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.alpha -= 0.1f;
    if (o.alpha < 0.1f) o.set_object_state(GRAVE);
  }
}

// ---- EFX_STAGE_RESULT (176) ----

constexpr efx_look result_look{EFX_STAGE_RESULT, nullptr, id::keep, 0, EFX_KEEP, 0, 1.0f, 1.0f,
                               0, 1};

void result_rise(object_main& o, float step) {
  o.FT1 = clamp_f(0.0f, o.FT1 + step, 512.0f);
  // At FT1 = 32 with ofs_y -128, Y is 896.
  o.Y = o.FT1 * o.FT1 + o.ofs_y;
}

// Rises from below the view, lands with a thud and a shake, stays four seconds, drops.
void stage_result(object_main& o) {
  if (efx_set_up(o)) {
    // The picture is the owner's bg_game_sheet, or null when there is no owner.
    o.sheet = o.owner != nullptr ? o.owner->bg_game_sheet : nullptr;
    o.sheet_row = 1;
    o.FT1 = 32.0f;
    o.X = -210.0f;
    o.ofs_y = -128.0f;
    o.Y = o.FT1 * o.FT1 + o.ofs_y;
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) delay_done(o);
    if (o.MODE == 1) {
      o.CNT += 1;
      // As with the text pieces, FT1 falls from 32 by 0.8 and lands on the 39th update; Y is then
      // set to ofs_y exactly.
      result_rise(o, -0.8f);
      if (o.FT1 < 1.0f) {
        o.Y = o.ofs_y;
        o.MODE = 2;
        o.CNT = 0;
        efx_play_sound(o, SOUND_METAL_01, 1.0f);
        object_chr* cam = nullptr;
        // With no built camera, camera_shake gets a null camera.
        if (o.parent != nullptr && o.parent->camera.built()) cam = &o.parent->cam();
        camera_shake(cam, 3.0f, 16.0f, 8);
      }
    }
    if (o.MODE == 2) {
      o.CNT += 1;
      if (o.CNT == 241) {
        o.MODE = 3;
        o.CNT = 0;
      }
    }
    if (o.MODE == 3) {
      o.CNT += 1;
      result_rise(o, 0.8f);
      // Going back, FT1 climbs from 0.8 by 0.8 and passes 30 after 37 updates, with Y at about
      // 796, where the backdrop starts to fade.
      if (o.FT1 > 30.0f) o.set_object_state(DEATH);
    }
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    fade_clamped(o, 0.1f);
  }
}

// ---- EFX_STAFF (158) ----

constexpr efx_look staff_look{EFX_STAFF, "EFX_STAFF", id::keep, 0, EFX_KEEP, 0, 1.0f, 1.0f, 0,
                              1};

// After its FF1 delay, a staff line scrolls 1.3 a frame toward negative Y. From Y 0 it passes -488
// after 376 updates; it ends earlier if its link goes.
void staff(object_main& o) {
  efx_set_up(o);
  if (o.STATE == LIVE) {
    if (o.MODE == 0) delay_done(o);
    if (o.MODE == 1) {
      o.CNT += 1;
      o.Y -= 1.3f;
      if (o.Y < -488.0f) o.set_object_state(DEATH);
    }
    if (o.STATE == LIVE && efx_link_gone(o.link)) o.set_object_state(DEATH);
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    fade_clamped(o, 0.02f);
  }
}

// ---- Tutorial markers ----

constexpr efx_look mark_01_look{EFX_TUTORIAL_MARK_01, nullptr, id::tutorial, 6, 0, 0, 1.0f,
                                1.0f, 1, 1};
constexpr efx_look mark_02_look{EFX_TUTORIAL_MARK_02, nullptr, id::keep, 0, 0, 0, 0.0f, 1.0f, 0,
                                0};
constexpr efx_look mark_03_look{EFX_TUTORIAL_MARK_03, nullptr, id::item, 18, 1, 1,
                                OVERLAY_KEEP_F,       1.0f,    0,        0};

// A frame round a place on the screen that pulses by FT2.
void mark_frame(object_main& o) {
  // FT1 is a sawtooth from 0 to 1 in steps of 0.05, back to 0 once past 1, about 21 updates per
  // cycle. FT3 ramps to 1 over 20 updates, so the dimming pulse fades in. The frame lives FF1
  // updates.
  efx_set_up(o);
  if (o.STATE == LIVE) {
    o.CNT += 1;
    o.FT1 += 0.05f;
    if (o.FT1 > 1.0f) o.FT1 = 0.0f;
    o.FT3 = clamp_f(0.0f, o.FT3 + 0.05f, 1.0f);
    o.alpha = 1.0f - o.FT3 * o.FT1;
    if (o.CNT > o.FF1) o.set_object_state(DEATH);
    // s scales the half-sizes ofs_x and ofs_y. With FT2 = 0.5, the frame grows to 1.5 times its
    // rest size over each cycle as it dims.
    const float s = o.FT2 * o.FT1 + 1.0f;
    const float l = o.X - s * o.ofs_x;
    const float r = o.X + s * o.ofs_x;
    const float t = o.Y - s * o.ofs_y;
    const float b = o.Y + s * o.ofs_y;
    efx_size_corners(o);
    o.draw_x[0] = l;
    o.draw_x[1] = r;
    o.draw_x[2] = l;
    o.draw_x[3] = r;
    o.draw_y[0] = t;
    o.draw_y[1] = t;
    o.draw_y[2] = b;
    o.draw_y[3] = b;
    o.alpha = clamp_f(0.0f, o.alpha, 1.0f);
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    // A step of 0.5 ends the frame two updates after DEATH.
    fade_clamped(o, 0.5f);
  }
}

// Two rings of particles, (sheet_row + 1) x 32 each, thrown out when the burst begins.
void mark_burst_particles(object_main& o) {
  const int n = (o.sheet_row + 1) * 32;
  // A sheet_row of -1 or lower throws nothing; sheet_row 0 throws 64 particles.
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) {
    for (int j = -1; j <= 1; j += 2) {
      object_main* c = create_efx(o.parent, EFX_TUTORIAL_MARK_03);
      if (c == nullptr) continue;
      const float fj = static_cast<float>(j);
      c->proj_mode = 1;
      // The j = -1 ring takes the negated angles, a mirror image of the other ring.
      c->ANGLE = pi_f * static_cast<float>(2 * i) / static_cast<float>(n) * fj;
      // Speeds cycle in eight steps around the ring, 4, 6 and so on up to 18 for sheet_row 0; each
      // higher row adds 4.
      c->SPEED = static_cast<float>((i % 8) * 2 + o.sheet_row * 4 + 4);
      const float a = 0.9f * pi_f * fj + c->ANGLE;
      c->X = o.X + 64.0f * fcos(a);
      c->Y = o.Y + 64.0f * fsin(a);
      // The depth lies just past screen_depth, offset by the burst's ID, so bursts with different
      // IDs put their particles at slightly different depths.
      c->Z = static_cast<float>(o.ID % 128) * 0.001f + screen_depth;
    }
  }
}

void mark_burst(object_main& o) {
  if (efx_set_up(o)) {
    o.sheet = own_picture(o.target.get());
    o.rot = o.ANGLE;
    // X copies the camera only at set-up, and is 0 with no camera.
    o.X = o.parent != nullptr && o.parent->camera.built() ? o.parent->cam().X : 0.0f;
    o.Y = -128.0f;
    o.Z = depth::MARK_BURST;
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) delay_done(o);
    if (o.MODE == 1) {
      o.CNT += 1;
      // MODE 1 lasts 51 counts: alpha is full after four steps of 0.3, and the particles are
      // thrown on the first count.
      o.SCALE = clamp_f(0.0f, o.SCALE + 0.005f, 4.0f);
      o.alpha = clamp_f(0.0f, o.alpha + 0.3f, 1.0f);
      if (o.CNT == 1) mark_burst_particles(o);
      if (o.CNT == 51) {
        o.MODE = 2;
        o.CNT = 0;
      }
    }
    if (o.MODE == 2) {
      o.CNT += 1;
      o.SCALE = clamp_f(0.0f, o.SCALE + 0.12f, 16.0f);
      o.alpha = clamp_f(0.0f, o.alpha - 0.08f, 1.0f);
      // Growing 0.12 and fading 0.08 per update, the burst drops under 0.1 alpha after 12 updates.
      if (o.alpha < 0.1f) o.set_object_state(DEATH);
    }
    o.Z += 0.001f;
  }
  overlay_grave_if_dead(o);
}

// After its delay, the particle spins by turn, keeps 98% of its speed each update and starts its
// 8-period animation at CNT 21. It dies on frame 7 or on a negative alpha or SCALE.
void mark_particle(object_main& o) {
  if (efx_set_up(o)) {
    o.anim_frame = 0;
    efx_random_spin(o, 32);
  }
  if (o.STATE == LIVE) {
    if (o.MODE == 0) delay_done(o);
    if (o.MODE == 1) {
      o.CNT += 1;
      o.rot += o.turn;
      o.SPEED = clamp_f(0.0f, o.SPEED * 0.98f, 64.0f);
      if (o.CNT >= 21) o.anim_period_loop(8, o.FF2);
      if (o.anim_frame == 7 || o.alpha < 0.0f || o.SCALE < 0.0f) o.set_object_state(DEATH);
      efx_heading_velocity(o);
      efx_move(o);
    }
  }
  overlay_grave_if_dead(o);
}

}  // namespace

void register_efx2_overlay() {
  // EFX_FADE and WHITE_OUT share overlay, and both spark looks share overlay_spark.
  for (const efx_look& l : overlay_looks) register_efx(l, overlay);
  register_efx(caution_look, caution);
  register_efx(stripe_look, stripe);
  register_efx(text_look, overlay_text);
  register_efx(after_image_look, after_image);
  register_efx(wipe_look, wipe_bar);
  for (const efx_look& l : overlay_spark_looks) register_efx(l, overlay_spark);
  register_efx(result_look, stage_result);
  register_efx(staff_look, staff);
  register_efx(mark_01_look, mark_frame);
  register_efx(mark_02_look, mark_burst);
  register_efx(mark_03_look, mark_particle);
}
