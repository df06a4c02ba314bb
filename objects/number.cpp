/*
 * Steps and draws number objects. update_number routes by kind; each step turns SET into LIVE with
 * its text, position and timing, and popups, result lines and level-up notices then pass through
 * MODE 0 (wait FF1 frames), 1 (appear) and 2 (leave) before DEATH, while banners slide across the
 * screen. update_number ages DEATH into GRAVE and GRAVE into EMPTY by CNT. draw_number places the
 * text relative to the area centre plus camera shake, subtracting the camera position unless
 * screen_fixed is set. The create_ functions fill in the inputs each step reads on its first
 * frame.
 */
#include "objects/number.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/bitmap_font.h"
#include "core/depth_bands.h"
#include "core/math.h"
#include "play_state/game_main.h"
#include "platform/graphics.h"

namespace {

// Decimal digits of v, after a minus sign when it is negative.
std::string signed_digits(int v) {
  // Widens to 64 bits before negating, so INT_MIN keeps its digits; e.g. -42 gives "-42".
  const int64_t w = v;
  return (w < 0 ? "-" : "") + std::to_string(w < 0 ? -w : w);
}

void number_move(object_number& o) {
  if (o.STATE != LIVE) return;
  o.X += o.XV;
  o.Y += o.YV;
}

void popup_step(object_number& o) {
  if (o.STATE == SET) {
    o.STATE = LIVE;
    o.number_text = signed_digits(o.number_value);
    o.FT2 = o.SCALE;
    o.blend_kind = 0;
    o.MODE = 0;
    o.CNT = 0;
    o.alpha = 0.0f;
    o.FT1 = 2.0f;
  }
  if (o.STATE != LIVE) return;
  // The mode checks are separate ifs, so a new mode runs in the same frame it starts.
  if (o.MODE == 0) {
    o.CNT += 1;
    if (o.CNT > o.FF1) start_mode(o, 1);
  }
  if (o.MODE == 1) {
    o.CNT += 1;
    o.FT1 = clamp_f(1.0f, o.FT1 - 0.05f, 2.0f);
    o.SCALE = o.FT2 * o.FT1;
    o.alpha = std::min(o.alpha + 0.1f, 1.0f);
    if (o.CNT > o.FF2) start_mode(o, 2);
  }
  if (o.MODE == 2) {
    o.CNT += 1;
    o.alpha -= 0.01f;
    o.YV -= 0.08f;
    if (o.alpha < 0.0f) o.set_object_state(DEATH);
  }
  number_move(o);
}

// Stores the stage total in tally slot 7 before copying; FF3 0..4 picks a line and any other value
// shows TOTAL. Lines sit 48 apart, e.g. FF3 2 at Y -152. Without a valid stage every value is 0.
void result_line_step(object_number& o) {
  if (o.STATE == SET) {
    o.screen_fixed = 1;
    o.STATE = LIVE;
    int values[12] = {};
    if (game_main* play = o.parent; play != nullptr && play->stage >= 0 &&
                                    play->stage < STAGE_TALLY_COUNT) {
      score_tally& t = play->stage_tallies[play->stage];
      t.v[7] = t.total();
      std::copy(std::begin(t.v), std::end(t.v), values);
    }
    static constexpr const char* formats[6] = {"ENEMY:%8d", "HIT  :%8d", "CHIP :%8d",
                                               "MEDAL:%8d", "BONUS:%8d", "TOTAL:%8d"};
    static constexpr int counters[6] = {6, 0, 3, 4, 1, 7};
    const int line = (o.FF3 >= 0 && o.FF3 < 5) ? o.FF3 : 5;
    char text[32];
    std::snprintf(text, sizeof text, formats[line], values[counters[line]]);
    o.number_text = text;
    o.MODE = 0;
    o.CNT = 0;
    o.alpha = 0.0f;
    o.SCALE = 1.0f;
    o.number_font = 5;
    o.X = o.ofs_x = -322.0f;
    o.Y = o.ofs_y = 48.0f * static_cast<float>(o.FF3) - 248.0f;
  }
  if (o.STATE != LIVE) return;
  if (o.MODE == 0) {
    o.CNT += 1;
    if (o.CNT > o.FF1) {
      o.CNT = 0;
      o.MODE = 1;
      o.FT1 = 1.0f;
    }
  }
  if (o.MODE == 1) {
    o.CNT += 1;
    o.alpha = std::min(o.alpha + 1.0f / 15.0f, 1.0f);
    // Holds fully visible for 180 frames after a 15-frame fade-in.
    if (o.CNT > 180) {
      o.CNT = 0;
      o.MODE = 2;
    }
  }
  if (o.MODE == 2) {
    o.CNT += 1;
    o.alpha -= 1.0f / 15.0f;
    if (o.alpha < 0.0f) o.set_object_state(DEATH);
  }
  number_move(o);
}

// Starts past the side opposite its direction, further out per lane FF1 and text length; e.g. 13
// characters, lane 1, direction 1 starts at X -1032. It moves 8 a frame, toggling blend every 4
// frames, until past 720 on the far side.
void banner_step(object_number& o) {
  const int n = static_cast<int>(o.number_text.size());
  if (o.STATE == SET) {
    o.screen_fixed = 1;
    o.STATE = LIVE;
    o.number_font = 10;
    o.FF4 = n;
    o.MODE = 0;
    o.CNT = 0;
    o.alpha = 1.0f;
    o.Y = 344.0f * o.FT2 - 16.0f;
    o.Z = depth::BANNER;
    o.X = -((static_cast<float>((n + 2) * 32 * o.FF1) + 360.0f) * o.FT1) -
          static_cast<float>((n / 2) * 32);
  }
  if (o.STATE != LIVE) return;
  o.CNT += 1;
  if (o.CNT % 4 == 0) o.blend_kind = o.blend_kind == 0 ? 1 : 0;
  o.X += 8.0f * o.FT1;
  const bool gone = o.FT1 > 0.0f ? o.X > 720.0f : o.X < -720.0f - 32.0f * static_cast<float>(n);
  if (gone) o.set_object_state(DEATH);
}

// Text is the category name, " LV" and the level; X moves left by the text width (16 per character
// for font 5, else 32), so x marks its right edge.
void level_up_step(object_number& o) {
  if (o.STATE == SET) {
    o.screen_fixed = 1;
    o.STATE = LIVE;
    o.Z = depth::BANNER;
    static constexpr const char* names[4] = {"WEP MAIN", "WEP SUB", "WIGGLER", "VoBurn"};
    o.number_text = (o.FF3 >= 0 && o.FF3 < 4) ? names[o.FF3] : "***";
    o.number_text += " LV" + signed_digits(o.number_value);
    const int w = o.number_font == 5 ? 16 : 32;
    o.SCALE = 1.0f;
    o.MODE = 0;
    o.CNT = 0;
    o.alpha = 0.0f;
    o.X -= static_cast<float>(static_cast<int>(o.number_text.size()) * w);
  }
  if (o.STATE != LIVE) return;
  if (o.MODE == 0) {
    o.CNT += 1;
    if (o.CNT > o.FF1) o.MODE = 1;
  }
  if (o.MODE == 1) {
    o.alpha = std::min(o.alpha + 0.1f, 1.0f);
    o.CNT += 1;
    if (o.parent != nullptr && o.parent->found_notice_timer < 6) start_mode(o, 2);
  }
  if (o.MODE == 2) {
    o.CNT += 1;
    o.YV -= 0.2f;
    o.Z -= 0.001f;
    if (o.Y < -392.0f) o.set_object_state(DEATH);
  }
  number_move(o);
}

// Clamps a channel to 0..cap and scales it to 0..255, truncated; e.g. cap 1 and 0.75 give 191.
int bright_byte(float cap, float c) { return trunc_int(std::min(std::max(c, 0.0f), cap) * 255.0f); }

}  // namespace

void update_number(object_number& o) {
  switch (o.SPC) {
    case NUMBER_POPUP: popup_step(o); break;
    case NUMBER_RESULT_LINE: result_line_step(o); break;
    case NUMBER_BANNER: banner_step(o); break;
    case NUMBER_LINE: break;  // nothing creates it
    case NUMBER_LEVEL_UP: level_up_step(o); break;
    default:
      // Unknown kinds go from SET straight to GRAVE and are never drawn.
      if (o.STATE == SET) o.set_object_state(GRAVE);
      break;
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    if (o.CNT > 6) o.set_object_state(GRAVE);
  } else if (o.STATE == GRAVE) {
    o.CNT += 1;
    if (o.CNT > 6) o.set_object_state(EMPTY);
  }
}

void draw_number(object_number& o) {
  // DEATH objects are still drawn, so a finished number stays on screen until GRAVE.
  if (o.STATE != LIVE && o.STATE != DEATH) return;
  float shake_x = 0.0f;
  float shake_y = 0.0f;
  float cam_x = 0.0f;
  float cam_y = 0.0f;
  float center_x = 640.0f;
  if (o.parent != nullptr) {
    center_x = o.parent->area_center_x();
    if (o.parent->camera.built()) {
      const object_camera& cam = o.parent->cam();
      shake_x = cam.ofs_x;
      shake_y = cam.ofs_y;
      cam_x = cam.X;
      cam_y = cam.Y;
    }
  }
  float x = center_x + shake_x + o.X;
  float y = 360.0f + shake_y + o.Y;
  if (o.screen_fixed == 0) {
    x -= cam_x;
    y -= cam_y;
  }
  pf::set_draw_bright(bright_byte(o.bright, o.color_r), bright_byte(o.bright, o.color_g),
                      bright_byte(o.bright, o.color_b));
  draw_bitmap_text_scaled(trunc_int(x), trunc_int(y), o.SCALE, o.number_text, o.alpha,
                          o.number_font, o.blend_kind);
}

object_number* create_number_popup(game_main& play, float x, float y, int value, int font,
                                   int delay, int hold, float scale) {
  auto* o = static_cast<object_number*>(play.create_object(NUMBER, NUMBER_POPUP));
  if (o == nullptr) return nullptr;
  o->X = x;
  o->Y = y;
  // Spreads overlapping popups in depth by their IDs.
  o->Z = depth::POPUP - static_cast<float>(o->ID % 128) * 0.01f;
  o->number_font = font;
  o->number_value = value;
  o->FF1 = delay;
  o->FF2 = hold;
  o->SCALE = scale;
  return o;
}

void create_extend_banners(game_main& play, const char* text, float r, float g, float b) {
  // Three lanes from each side make six banners; any the pool can't hold are skipped.
  for (float direction : {-1.0f, 1.0f}) {
    for (int lane = 0; lane < 3; ++lane) {
      auto* o = static_cast<object_number*>(play.create_object(NUMBER, NUMBER_BANNER));
      if (o == nullptr) continue;
      o->number_text = text;
      o->FF1 = lane;
      o->FT1 = direction;
      o->FT2 = direction;
      o->color_r = r;
      o->color_g = g;
      o->color_b = b;
    }
  }
}

// FF3 holds the category that picks the name in level_up_step.
object_number* create_level_up_line(game_main& play, int category, int level, float x, float y) {
  auto* o = static_cast<object_number*>(play.create_object(NUMBER, NUMBER_LEVEL_UP));
  if (o == nullptr) return nullptr;
  o->number_value = level;
  o->FF3 = category;
  o->number_font = 5;
  o->FF1 = 0;
  o->FF2 = 120;
  o->X = x;
  o->Y = y;
  return o;
}
