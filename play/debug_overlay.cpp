// The debug pages and overlay of a play, the screenshot and the per-frame screen copy.
#include <cstdio>
#include <string_view>

#include "core/bitmap_font.h"
#include "core/config_files.h"
#include "core/game_loop.h"
#include "core/stage_count.h"
#include "play_state/game_main.h"
#include "platform/graphics.h"
#include "platform/system.h"

namespace {

// Row of font_glyphs used for page lines, and the font index given to draw_bitmap_text for most
// overlay text.
constexpr int FONT_06X08 = 3;
// Font index used only for the reached-stage grid numbers.
constexpr int FONT_08X16 = 0;
// Size of the buffer each pool object's debug_text writes into.
constexpr int DEBUG_TEXT_BYTES = 256;

// One page line: glyph i of the small font centred at (6 i + 3, y), the closing zero's
// glyph included.
void draw_page_line(int y, std::string_view text) {
  // Runs to text.size() inclusive, so the glyph of byte 0 is drawn after the last character.
  // Glyphs sit 6 pixels apart: "AB" puts glyphs at x = 3, 9 and 15.
  for (size_t i = 0; i <= text.size(); ++i) {
    // The unsigned cast makes bytes above 127 index glyphs 128 to 255 rather than a negative row.
    const unsigned char b = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    pf::draw_rota_graph(static_cast<float>(6 * static_cast<int>(i) + 3), static_cast<float>(y),
                        1.0, 0.0, font_glyphs[FONT_06X08][b], true);
  }
}

// Draws the title at y = 4, then one line per non-empty slot from y = 20, 8 pixels apart. Empty
// slots take no line. T must have STATE and debug_text(char*). The buffer is cleared before each
// call, so a debug_text that writes nothing shows an empty line.
template <class T>
void draw_page(T* pool, int count, const char* title) {
  draw_page_line(4, title);
  if (pool == nullptr) return;
  char buffer[DEBUG_TEXT_BYTES];
  int y = 20;
  for (int i = 0; i < count; ++i) {
    if (pool[i].STATE == EMPTY) continue;
    buffer[0] = '\0';
    const char* line = pool[i].debug_text(buffer);
    draw_page_line(y, line != nullptr ? line : "");
    y += 8;
  }
}

// Counts slots whose STATE is not EMPTY. The overlay's bars are drawn from these counts.
template <class T>
int live_count(object_pool<T>& pool) {
  int n = 0;
  for (int i = 0; i < pool.count; ++i) n += pool[i].STATE != EMPTY;
  return n;
}

}  // namespace

// The kind argument is not used. Every object_main pool goes through the same template.
void game_main::draw_debug_object_list(object_main* pool, int count, int /*kind*/,
                                       const char* title) {
  draw_page(pool, count, title);
}

// Pages 1 to 12 each list one pool, and any other page draws nothing. The tab bytes in the titles
// are drawn like any other byte, as their own glyphs.
void game_main::draw_debug_pool_list() {
  // Opaque alpha blending for the page text.
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  switch (debug.page) {
    case 1: draw_debug_object_list(friend_pool.data(), friend_pool.count, 0, "FRIEND\t\t"); break;
    case 2: draw_debug_object_list(enemy_pool.data(), enemy_pool.count, 1, "ENEMY\t\t\t"); break;
    case 3: draw_debug_object_list(efx_pool.data(), efx_pool.count, 5, "EFX\t\t\t"); break;
    case 4:
      draw_debug_object_list(bullet_friend_pool.data(), bullet_friend_pool.count, 2,
                             "BULLETFRIEND\t");
      break;
    case 5:
      draw_debug_object_list(bullet_enemy_pool.data(), bullet_enemy_pool.count, 3,
                             "BULLETENEMY\t");
      break;
    case 6: draw_debug_object_list(item_pool.data(), item_pool.count, 4, "ITEM\t\t\t"); break;
    // Pages 7 to 12 call the template directly with their own element types instead of
    // object_main.
    case 7: draw_page(map_pool.data(), map_pool.count, "MAP\t\t\t"); break;
    case 8: draw_page(camera.data(), camera.count, "CAMERA\t\t"); break;
    case 9: draw_page(scene_pool.data(), scene_pool.count, "SCENE\t\t\t"); break;
    case 10: draw_page(hud_pool.data(), hud_pool.count, "HUD\t\t\t"); break;
    case 11: draw_page(number_pool.data(), number_pool.count, "NUMBER\t\t"); break;
    case 12: draw_page(card_pool.data(), card_pool.count, "OBJ_CARD\t\t"); break;
    default: break;
  }
}

// Draws nothing unless debug mode is 1. The panel is drawn only while f6 is set, but the mode
// labels at the end are drawn in any case.
void game_main::draw_debug_overlay() {
  if (context == nullptr || context->debug_mode != 1) return;
  const int left = context->area_left;
  char text[128];
  if (debug.f6 != 0) {
    const int x0 = left + 742;
    // The backing box is drawn half transparent; the blend is then raised for the rows drawn over
    // it.
    pf::set_draw_blend_mode(pf::Blend::alpha, 128);
    pf::draw_box(x0 - 4, 476, x0 + 244, 672, pf::get_color(20, 20, 25), true);
    pf::set_draw_blend_mode(pf::Blend::alpha, 256);
    struct pool_row {
      const char* name;
      int live;
      int count;
    };
    const pool_row rows[] = {
        {"FRIEND", live_count(friend_pool), FRIEND_POOL_SIZE},
        {"ENEMY", live_count(enemy_pool), ENEMY_POOL_SIZE},
        {"B.FR", live_count(bullet_friend_pool), BULLETFRIEND_POOL_SIZE},
        {"B.EN", live_count(bullet_enemy_pool), BULLETENEMY_POOL_SIZE},
        {"ITEM", live_count(item_pool), ITEM_POOL_SIZE},
        {"EFX", live_count(efx_pool), EFX_POOL_SIZE},
        {"SCENE", live_count(scene_pool), SCENE_POOL_SIZE},
        {"MAP", live_count(map_pool), MAP_POOL_SIZE},
        {"CAMERA", live_count(camera), CAMERA_POOL_SIZE},
        {"HUD", live_count(hud_pool), HUD_POOL_SIZE},
        {"INPUT", live_count(input_pool), INPUT_POOL_SIZE},
        {"NUMBER", live_count(number_pool), NUMBER_POOL_SIZE},
        {"CARD", live_count(card_pool), CARD_POOL_SIZE},
    };
    // Each pool takes 14 pixels: its text at 480 + 14 k and a 2-pixel bar 8 pixels lower. The red
    // bar is the full 128 pixels, and the yellow part is live * 128 / count. For example, 300 live
    // of 1200 gives 32 pixels.
    int k = 0;
    for (const pool_row& r : rows) {
      std::snprintf(text, sizeof text, "%-6s %4d/%4d", r.name, r.live, r.count);
      draw_bitmap_text(x0, 480 + 14 * k, text, FONT_06X08);
      pf::draw_box(x0, 488 + 14 * k, x0 + 128, 490 + 14 * k, pf::get_color(255, 0, 0), true);
      pf::draw_box(x0, 488 + 14 * k, x0 + r.live * 128 / r.count, 490 + 14 * k,
                   pf::get_color(255, 255, 0), true);
      ++k;
    }
    // Five key hints drawn 144 pixels right of the pool rows, beside the first five.
    const char* hints[] = {"F1=ZOMBIE", "F2=GHOST", "F3=SHOT x10", "T =SLOW", "Y =FF"};
    for (int i = 0; i < 5; ++i) draw_bitmap_text(x0 + 144, 480 + 14 * i, hints[i], FONT_06X08);
    const int mode = context->game_mode;
    // game_mode is range-checked before it indexes reached_grid. Rows for stages 1 to STAGE_COUNT
    // are 16 pixels apart from y = 224, with four section columns 16 pixels apart from x = 16.
    if (mode >= 0 && mode < save::GRID_ROWS) {
      const auto& grid = context->save_data.reached_grid[static_cast<size_t>(mode)];
      for (int st = 1; st <= STAGE_COUNT; ++st)
        for (int sec = 0; sec < 4; ++sec) {
          std::snprintf(text, sizeof text, "%2d",
                        grid[static_cast<size_t>(st)][static_cast<size_t>(sec)]);
          draw_bitmap_text(16 + 16 * sec, 224 + 16 * (st - 1), text, FONT_08X16);
        }
    }
    // Each value is paired with the format at the same index and drawn at x = 24, 8 pixels apart
    // from y = 16.
    const int values[] = {context->play_setup.sc_rate, context->continues_used, chips_taken,
                          rank_items_taken, medals_taken};
    const char* formats[] = {"SC RATE  %3d", "Continue %3d", "Chip     %3d", "RankItem %3d",
                             "Medal    %3d"};
    for (int i = 0; i < 5; ++i) {
      std::snprintf(text, sizeof text, formats[i], values[i]);
      draw_bitmap_text(24, 16 + 8 * i, text, FONT_06X08);
    }
    // With f11 set as well, lists only the found weapons whose state is owned, 8 pixels apart from
    // (256, 32).
    if (debug.f11 != 0) {
      int y = 32;
      for (const equip_item& it : found_weapons) {
        if (it.item_state != equip::ITEM_OWNED) continue;
        draw_bitmap_text(256, y, it.debug_text(), FONT_06X08);
        y += 8;
      }
    }
  }
  // Puts the blend back to opaque, so the mode labels look the same whether or not the panel was
  // drawn.
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  if (debug.zombie != 0) draw_bitmap_text(left + 32, 8, "ZOMBIE MODE", FONT_06X08);
  if (debug.ghost != 0) draw_bitmap_text(left + 128, 8, "GHOST MODE", FONT_06X08);
  if (shot_boost != 0) draw_bitmap_text(left + 224, 8, "SHOT x10 MODE", FONT_06X08);
}

// save\<date and time>.bmp of the whole screen (setting 1) or of the 512-pixel game area
// (setting 2); any other setting takes none. Failures are not reported.
void game_main::save_screenshot() {
  // The file name is the local date and time: a four-digit year, then two digits each for month,
  // day, hour, minute and second, run together.
  if (context == nullptr) return;
  const int mode = context->save_data.config[CONFIG_SCREEN_SHOT];
  if (mode != 1 && mode != 2) return;
  const pf::DateTime t = pf::date_time();
  char name[256];
  std::snprintf(name, sizeof name, "save\\%04d%02d%02d%02d%02d%02d.bmp", t.year, t.mon, t.day,
                t.hour, t.min, t.sec);
  if (mode == 1) {
    pf::save_draw_screen_bmp(name);
    return;
  }
  const int left = context->area_left;
  // An off-screen 512 by 720 surface. A handle of 0 or less means it could not be made, and no
  // screenshot is taken.
  const int area = pf::make_screen(512, 720, false);
  if (area <= 0) return;
  // The previous draw target is kept so that later drawing goes back to it once the area is saved.
  // If the copy fails, only the surface is deleted.
  const int previous = pf::draw_screen();
  if (pf::get_draw_screen_graph(left, 0, left + 512, 720, area)) {
    pf::set_draw_screen(area);
    pf::save_draw_screen_bmp(name);
    pf::set_draw_screen(previous);
  }
  pf::delete_graph(area);
}

void game_main::capture_screen() {
  // Every drawn frame is kept for the screen distortion, which may start on any frame and
  // reads the frame before; keeping it costs no copy in the usual frame.
  screen_capture = pf::keep_back_frame();
}
