/*
 * Runs the name-entry screen. set_up fills a 46-cell table of character codes and scatters one 3D
 * glyph per cell; step_frame reads the input each frame, moves the grid cursor and edits the name;
 * finish stores the checked name in the play data and writes that file. Each frame,
 * name_glyph_step steers every glyph toward its grid slot at a fixed rest depth, and draw_screen
 * projects the glyphs with perspective, farthest first. Glyphs and table are tied by index: glyph
 * k shows table[k], and index() = cursor * 12 + column selects both.
 */
#include "menus/name_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/bitmap_font.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "platform/graphics.h"
#include "platform/system.h"

namespace {

constexpr float PI_F = 3.14159265f;
constexpr float NAME_INPUT_TWO_PI_F = 6.28318531f;

// Moves v by at most step toward target and never past it: v 0.97, target 1, step 0.05 gives 1,
// not 1.02.
float toward(float v, float target, float step) {
  if (v < target) return std::min(v + step, target);
  if (v > target) return std::max(v - step, target);
  return v;
}

// Cotangent of 30 degrees, about 1.732. A glyph at NAME_REST_DEPTH gets 1.732 * 640 / 1108.5,
// which is 1, as its draw scale.
float projection_factor() { return 1.0f / ftan(PI_F / 6.0f); }

float random_heading() {
  // A random angle in [0, 2π), in 1024 even steps.
  return static_cast<float>(rnd::rand() % 1024) * NAME_INPUT_TWO_PI_F / 1024.0f;
}

}  // namespace

void name_glyph_step(name_glyph& g) {
  if (g.mode == 0) {
    // The heading turns toward the slot by at most 0.3 rad per frame, and the difference is first
    // brought into [-π, π] so the turn takes the short way. Example: bearing 0.1, heading 6.2
    // gives d = -6.1, plus 2π is about 0.18, so the heading becomes about 6.38 and wraps to about
    // 0.1.
    float d = angle_to(g.x, g.y, g.target_x, g.target_y) - g.heading;
    if (d > PI_F) d -= NAME_INPUT_TWO_PI_F;
    if (d < -PI_F) d += NAME_INPUT_TWO_PI_F;
    d = clamp_f(-0.3f, d, 0.3f);
    g.heading += d;
    while (g.heading < 0.0f) g.heading += NAME_INPUT_TWO_PI_F;
    while (g.heading > NAME_INPUT_TWO_PI_F) g.heading -= NAME_INPUT_TWO_PI_F;
    const float dy = g.y - g.target_y;
    const float dx = g.x - g.target_x;
    const float dist = fsqrt(dy * dy + dx * dx);
    // At 64 units or more from the slot the factor is 1, so speed rises by 0.1 a frame up to 16.
    // Closer in it shrinks: at distance 0 the factor is 0.8, so speed 8 becomes 6.48. The clamp
    // keeps speed at 1 or more.
    g.speed = clamp_f(1.0f, (std::min(dist, 64.0f) + 256.0f) / 320.0f * (g.speed + 0.1f), 16.0f);
    // Within 4 units the glyph snaps onto its slot and stops, so it does not circle the slot; each
    // later frame snaps it back in the same way.
    if (dist < 4.0f) {
      g.x = g.target_x;
      g.y = g.target_y;
      g.speed = 0.0f;
    }
    // zv falls by 2 each frame, and a glyph found nearer than rest_z is put back there. A glyph
    // that scattered farther away therefore drifts back to its rest depth.
    g.zv -= 2.0f;
    if (g.rest_z > g.z) {
      g.z = g.rest_z;
      g.zv = 0.0f;
    }
  } else {
    // Scattering lasts four updates: speed decays by 1% each, counter runs from 1 to 4, and homing
    // then resumes.
    g.speed *= 0.99f;
    g.counter += 1;
    if (g.counter > 3) {
      g.counter = 0;
      g.mode = 0;
    }
  }
  g.xv = fcos(g.heading) * g.speed;
  g.yv = fsin(g.heading) * g.speed;
  g.x += g.xv;
  g.y += g.yv;
  g.z += g.zv;
  g.alpha = toward(g.alpha, g.target_alpha, 0.05f);
  g.bright = toward(g.bright, g.target_bright, 0.05f);
  g.scale = toward(g.scale, g.target_scale, 0.05f);
}

std::string checked_player_name(const std::string& name, int year, int mon, int day, int hour,
                                int min, int sec) {
  static const char* const REJECTED[] = {"SEX", "MANKO", "AHO", "BAKA", "CHINKO", "TINKO"};
  // Only exact matches are replaced, so a rejected word with other letters around it is kept.
  bool marked = name.empty();
  for (const char* r : REJECTED)
    if (name == r) marked = true;
  if (name == "0") marked = true;
  if (!marked) return name;
  char buf[32];
  // ((year % 100) + 100) % 100 keeps two digits even for a negative year: -1 becomes 99. "ID_"
  // plus twelve digits is exactly 15 characters, so the cut only bites when a field has more than
  // two digits.
  std::snprintf(buf, sizeof buf, "ID_%02d%02d%02d%02d%02d%02d", ((year % 100) + 100) % 100, mon, day,
                hour, min, sec);
  return std::string(buf).substr(0, NAME_MAX_LENGTH);
}

int name_input::run() {
  set_up();
  // Whether the end mark was chosen or close_flag was set, finish runs, so the name is always
  // stored and saved.
  while (close_flag == 0 && step_frame()) {
  }
  finish();
  return 0;
}

void name_input::set_up() {
  // Row 3, column 9 is index 45: the cursor starts on the end mark.
  column = 9;
  cursor = 3;
  input_latch = 1;
  frame_counter = 0;
  alpha = 1.0f;
  table.fill(0);
  // Cells 0 to 42 get the consecutive codes 48 to 90 and cell 43 gets 95. Entries from 46 up stay
  // 0 and belong to no glyph.
  for (int k = 0; k <= 42; ++k) table[static_cast<size_t>(k)] = 48 + k;
  table[43] = 95;
  table[NAME_DELETE_INDEX] = NAME_DELETE_MARK;
  table[NAME_END_INDEX] = NAME_END_MARK;
  for (int k = 0; k < NAME_GLYPHS; ++k) {
    name_glyph& g = glyphs[static_cast<size_t>(k)];
    g = name_glyph{};
    // Glyphs start up to 640 units either side horizontally and 480 vertically (even values), at
    // depth 160 to 959, with headings fanned π/23 apart from π. Slots form a grid 48 apart: x from
    // -288 to 240, y from -96 to 48.
    g.speed = static_cast<float>(rnd::rand() % 4 + 4);
    g.x = static_cast<float>((rnd::rand() % 640 - 320) * 2);
    g.y = static_cast<float>((rnd::rand() % 480 - 240) * 2);
    g.z = static_cast<float>(rnd::rand() % 800 + 160);
    g.heading = wrap_angle(PI_F + static_cast<float>(k) * PI_F / 23.0f);
    g.target_x = static_cast<float>((k % 12 - 6) * 48);
    g.target_y = static_cast<float>((k / 12 - 2) * 48);
    g.rest_z = NAME_REST_DEPTH;
    g.code = table[static_cast<size_t>(k)];
    g.scale = g.target_scale = 1.0f;
    g.alpha = 0.0f;
    g.target_alpha = 1.0f;
    g.bright = 0.0f;
    g.target_bright = 1.0f;
  }
  const game_loop& gl = loop();
  // strnlen stops at the field's size even when no terminating zero is present, and the result is
  // then cut to 15 characters.
  name.assign(gl.save_data.player_name, strnlen(gl.save_data.player_name, sizeof gl.save_data.player_name));
  if (name.size() > NAME_MAX_LENGTH) name.resize(NAME_MAX_LENGTH);
  // While launch_count is 0, the first OK only clears the name; with any other count OK types at
  // once.
  first_press = gl.save_data.launch_count;
}

bool name_input::step_frame() {
  game_loop& gl = loop();
  frame_counter += 1;
  draw_screen();
  const int here = index();
  for (int k = 0; k < NAME_GLYPHS; ++k) {
    name_glyph& g = glyphs[static_cast<size_t>(k)];
    // Unselected glyphs are set to 0.5 here and then eased by 0.05 toward their target of 1 in the
    // step, so they are drawn at 0.55. Only the selected glyph eases up to full brightness.
    if (k == here) {
      g.target_bright = 1.0f;
    } else {
      g.bright = 0.5f;
    }
    g.target_scale = 1.0f;
  }
  for (name_glyph& g : glyphs) name_glyph_step(g);
  const size_t len = name.size();
  bool leave = false;
  input_word = gl.read_input_word();
  if (input_latch == 0) {
    // Each row gives an input bit, a column step and a row step. Adding 11 mod 12 moves one column
    // left and 13 mod 12 one right; adding 5 mod 4 moves one row down and 3 mod 4 one up. Column 0
    // going left becomes 11. Several directions held in one frame all apply.
    const int moves[4][3] = {{IN_DOWN, 0, 5}, {IN_LEFT, 11, 0}, {IN_RIGHT, 13, 0}, {IN_UP, 0, 3}};
    for (const auto& m : moves) {
      if ((input_word & m[0]) == 0) continue;
      if (m[1] != 0) column = (column + m[1]) % 12;
      if (m[2] != 0) cursor = (cursor + m[2]) % 4;
      play_menu_se(SE_CURSOR);
      input_latch = 1;
    }
    // Read after the moves, so an OK pressed in the same frame as a move acts on the new cell.
    const int i = index();
    if (menu_ok()) {
      // On the first press an OK on the end mark also only clears the name; it does not leave.
      if (first_press == 0) {
        // The generated default name goes with the first press.
        name.clear();
        first_press = 1;
        input_latch = 1;
      } else if (len < NAME_MAX_LENGTH && i < NAME_DELETE_INDEX) {
        play_menu_se(SE_CURSOR);
        name.push_back(static_cast<char>(table[static_cast<size_t>(i)]));
        input_latch = 1;
        // On typing, the chosen glyph flies farther away (zv 16) while the others scatter in
        // random directions at speed 1.5 with zv from 1 to 3.34.
        for (int k = 0; k < NAME_GLYPHS; ++k) {
          name_glyph& g = glyphs[static_cast<size_t>(k)];
          g.mode = 1;
          g.counter = 0;
          if (k == i) {
            g.zv = 16.0f;
          } else {
            g.speed = 1.5f;
            g.heading = random_heading();
            g.zv = static_cast<float>(rnd::rand() % 40) * 0.06f + 1.0f;
          }
        }
      } else if (len >= 1 && i == NAME_DELETE_INDEX) {
        play_menu_se(SE_CURSOR);
        name.erase(len - 1);
        input_latch = 1;
        // On delete, every glyph except the delete mark scatters faster: speed 4, zv from 2 to 33.
        for (int k = 0; k < NAME_GLYPHS; ++k) {
          if (k == NAME_DELETE_INDEX) continue;
          name_glyph& g = glyphs[static_cast<size_t>(k)];
          g.mode = 1;
          g.counter = 0;
          g.speed = 4.0f;
          g.heading = random_heading();
          g.zv = static_cast<float>(rnd::rand() % 32 + 2);
        }
      } else if (i == NAME_END_INDEX) {
        play_menu_se(SE_CURSOR);
        leave = true;
      }
    }
  }
  if (!leave) release_latch(LATCH_MASK_8);
  // Row 3 also has columns 10 and 11 (indices 46 and 47), which hold no glyph. Landing there
  // returns the cursor to the end mark, so pressing right on the end mark leaves it in place.
  if (index() > NAME_END_INDEX) {
    column = 9;
    cursor = 3;
  }
  // The leaving frame is not flipped; run goes on to finish.
  if (leave) return false;
  frame_flip();
  return true;
}

void name_input::finish() {
  game_loop& gl = loop();
  const pf::DateTime t = pf::date_time();
  // The clock is read when the name is stored, so a replacement ID carries that moment's digits.
  const std::string stored = checked_player_name(name, t.year, t.mon, t.day, t.hour, t.min, t.sec);
  rank_entry::set_text(gl.save_data.player_name, sizeof gl.save_data.player_name, stored);
  gl.save_data.write_play_data();
}

void name_input::draw_screen() const {
  const game_loop& gl = loop();
  set_blend_kind(BLEND_ALPHA, 1.0f);
  if (!gl.bg_common_sheets.empty() && gl.bg_common_sheets[0])
    blend_draw_rotated(gl.bg_common_sheets[0]->cell(0, 0), false, 640.0f, 360.0f, 1.0f, 0.0f, 1.0f,
                       BLEND_ALPHA);
  draw_bitmap_text(512, 64, "NAME ENTRY", 2);
  draw_bitmap_text(512, 512, name, 2);
  // The cursor blinks every 16 frames, 32 px per character after the name. It is held at 14
  // characters, so with 15 it sits over the last one.
  if ((frame_counter / 16) % 2 == 0)
    draw_bitmap_text(512 + 32 * std::min(static_cast<int>(name.size()), 14), 520, "_", 2);
  draw_help(1024, 520, 256, "<BT=P00>");
  int order[NAME_GLYPHS];
  float depth[NAME_GLYPHS];
  for (int k = 0; k < NAME_GLYPHS; ++k) {
    order[k] = k;
    depth[k] = glyphs[static_cast<size_t>(k)].z;
  }
  // Exchange sort by depth, largest first, so far glyphs are drawn first and near ones over them.
  for (int i = 0; i < NAME_GLYPHS - 1; ++i)
    for (int j = i + 1; j < NAME_GLYPHS; ++j)
      if (depth[j] > depth[i]) {
        std::swap(depth[i], depth[j]);
        std::swap(order[i], order[j]);
      }
  const float c = projection_factor();
  for (int n = 0; n < NAME_GLYPHS; ++n) {
    const name_glyph& g = glyphs[static_cast<size_t>(order[n])];
    if (g.z <= 0.0f) continue;  // never divide by a depth at or behind the eye
    const int b = trunc_int(g.bright * 255.0f);
    pf::set_draw_bright(b, b, b);
    // Codes outside 0 to 255 draw glyph 0.
    const int code = g.code >= 0 && g.code <= 255 ? g.code : 0;
    // Perspective divide around the centre (640, 384). At rest depth c * 640 / z is 1, so a glyph
    // at x 48 lands at screen x 688 (plus 16), and slots stay 48 px apart.
    const float sx = c * (g.x / g.z) * 640.0f + 640.0f;
    const float sy = c * (g.y / g.z) * 640.0f + 384.0f;
    blend_draw_rotated(font_glyphs[cells::FONT_LARGE][code], false,
                       static_cast<float>(trunc_int(sx) + 16), static_cast<float>(trunc_int(sy) + 16),
                       c * 640.0f / g.z * g.scale, 0.0f, g.alpha, BLEND_ALPHA);
    pf::set_draw_bright(255, 255, 255);
  }
}
