/*
 * The pre-game menu: three choices that cycle. Start remembers the scene to return to and heads
 * for stage select. Weapon and support open nested editors over this menu. init reads the
 * equipment from the save before anything is drawn. draw summarizes the loadout: equipped weapons
 * and their summed recoveries, support levels as pips, the score rate, rank and experience, and a
 * pulsing marker when something new was found.
 */
#include "menus/menu_prepare.h"

#include <cstdio>

#include "core/game_loop.h"
#include "core/lang_text.h"
#include "core/math.h"
#include "menus/menu_equip.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

constexpr float PREPARE_TWO_PI_F = 6.28318531f;
// The number of weapon slots counted for recoveries and the score rate.
constexpr int EQUIPPED = 3;

// The inventory item in weapon slot s, or null when the slot names none.
const equip_item* slot_item(const game_loop& g, int s) {
  // A slot index outside the inventory counts as an empty slot.
  const int i = g.save_data.weapon_slots[static_cast<size_t>(s)];
  if (i < 0 || i >= static_cast<int>(g.save_data.inventory.size())) return nullptr;
  return &g.save_data.inventory[static_cast<size_t>(i)];
}

// A support slot without a shop entry adds no load.
int support_load(const game_loop& g, int k) {
  if (k < 0 || k >= static_cast<int>(g.shop_table.size())) return 0;
  return g.shop_table[static_cast<size_t>(k)].load;
}

}  // namespace

// Start at 100, then add each equipped LV and each support level times its shop load. Example: LV
// total 20 and support load 30 give 150, so 10000/150 = 66. The long long sum keeps large save
// values from overflowing.
int prepare_score_rate(const game_loop& g) {
  long long load = 100;
  for (int s = 0; s < EQUIPPED; ++s)
    if (const equip_item* it = slot_item(g, s)) load += it->LV;
  for (int k = 0; k < save::SUPPORT_SLOTS; ++k)
    load += static_cast<long long>(g.save_data.support_levels[static_cast<size_t>(k)]) * support_load(g, k);
  // A damaged save could bring the sum to zero or below; show 0 rather than divide by it.
  if (load <= 0) return 0;
  return static_cast<int>(10000 / load);
}

void menu_prepare::init() {
  game_loop& g = loop();
  g.save_data.read_equip();
  set_list_layout(64, 48, 48);
  input_word = 0;
  cursor = ITEM_START;
  item_count = 3;
  blink_angle = 0.0f;
  rows.assign(6, list_item{});
  load_list_text("list_prepare.txt");
  rows[0].label = "Start";
  rows[1].label = "Weapon";
  rows[2].label = "Support Item";
  // Finds the longest of the three recovery labels by byte count. Its pixel width places the
  // percentages after the labels in draw.
  size_t longest = 0;
  const std::string* widest = nullptr;
  for (size_t r = 3; r <= 5; ++r)
    if (rows[r].text.size() > longest) {
      longest = rows[r].text.size();
      widest = &rows[r].text;
    }
  label_width = widest ? text_pixel_width(*widest) : 0;
  // Sheet 0 holds the weapon icons, sheet 1 the support icons and pips, and sheet 2 the new-item
  // marker.
  loadout_sheets[0] = load_sheet_cells(cells::menu_weapon_sheet);
  loadout_sheets[1] = load_sheet_cells(cells::menu_equip_sheet);
  loadout_sheets[2] = load_sheet_cells(cells::menu_new_sheet);
  pf::set_font_size(g.font_size);
}

void menu_prepare::update() {
  game_loop& g = loop();
  // The input is read in every frame: were it read only while the latch is free, a held
  // key would keep the latch set for ever.
  input_word = g.read_input_word();
  if (input_latch == 0) {
    if (input_word & IN_DOWN) {
      cursor = (cursor + 1) % 3;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (input_word & IN_UP) {
      // Adding 2 moves up without going negative: from 0 it wraps to 2.
      cursor = (cursor + 2) % 3;
      input_latch = 1;
      play_menu_se(SE_CURSOR);
    }
    if (menu_ok()) {
      input_latch = 1;
      play_menu_se(SE_SELECT_OK);
      if (cursor == ITEM_START) {
        // The scene that was going to follow is kept as the one to come back to.
        return_scene = next_scene;
        next_scene = SCENE_STAGE_SELECT;
        fade_state = 2;
      }
      // The editors run to their end inside this call, over this menu.
      if (cursor == ITEM_WEAPON) run_weapon_inventory(*this, 1);
      if (cursor == ITEM_SUPPORT) run_support_items(*this);
    }
    if (menu_back()) {
      play_menu_se(SE_SELECT_CANCEL);
      next_scene = SCENE_MODE_SELECT;
      fade_state = 2;
    }
  }
  release_latch(LATCH_MASK_16);
}

void menu_prepare::draw() {
  const game_loop& g = loop();
  const int x = list_x, y = list_y, h = row_height;
  char buf[64];
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_frame(x - 8, y - 8, 520, 3 * h + 8);
  draw_frame(x - 8, y + 4 * h - 8, 520, h + 8);
  draw_frame(x - 8, y + 6 * h - 8, 520, 7 * h + 8);
  draw_frame(712, y - 8, 520, 13 * h + 8);
  for (int i = 0; i < item_count; ++i) {
    const int b = i == cursor ? 255 : 100;
    pf::set_draw_bright(b, b, b);
    draw_glyphs(rows[static_cast<size_t>(i)].label, 2, x + 16, y + i * h + 24, 32);
  }
  pf::set_draw_bright(255, 255, 255);

  // Totals of the three recovery kinds over the equipped slots, shown after rows 3..5.
  int rec[3] = {0, 0, 0};
  for (int s = 0; s < EQUIPPED; ++s) {
    const equip_item* it = slot_item(g, s);
    if (!it) continue;
    rec[0] += it->RecAuto;
    rec[1] += it->RecChip;
    rec[2] += it->RecBurn;
    const int icon = inventory_icon(g, *it);  // the inventory's cells, checked against the sheet
    if (loadout_sheets[0] && icon >= 0)
      blend_draw_rotated(loadout_sheets[0]->cell(0, icon), false, static_cast<float>(784 + 160 * s),
                         static_cast<float>(y + 48), 1.0f, 0.0f, alpha, BLEND_ALPHA);
    pf::set_draw_bright(0, 255, 200);
    std::snprintf(buf, sizeof buf, "%4d%%", it->Pow);
    draw_glyphs(buf, 1, 808 + 160 * s, y + 72, 16);
    pf::set_draw_bright(255, 255, 255);
  }

  for (int v = 0; v < save::SUPPORT_SLOTS; ++v) {
    const int vy = y + 256 + 64 * v;
    // With no shop entry, the slot's own index picks the icon; icons outside 0..15 are not drawn.
    const int icon = v < static_cast<int>(g.shop_table.size()) ? g.shop_table[static_cast<size_t>(v)].icon : v;
    if (loadout_sheets[1] && icon >= 0 && icon < 16)
      blend_draw_rotated(loadout_sheets[1]->cell(0, icon), false, 784.0f, static_cast<float>(vy), 1.0f,
                         0.0f, alpha, BLEND_ALPHA);
    // At most eight pips: filled for levels in use, hollow for the rest owned. A level in use
    // above 8 is also printed as +N, so 11 shows +3.
    const int owned = clamp_int(0, g.save_data.support_stock[static_cast<size_t>(v)].level, 8);
    const int used = g.save_data.support_levels[static_cast<size_t>(v)];
    for (int j = 0; j < owned && loadout_sheets[1]; ++j)
      blend_draw_rotated(loadout_sheets[1]->cell(1, j < used ? 0 : 1), false,
                         static_cast<float>(848 + 32 * j), static_cast<float>(vy), 1.0f, 0.0f, alpha,
                         BLEND_ALPHA);
    if (used > 8) {
      std::snprintf(buf, sizeof buf, "%+3d", used - 8);
      draw_glyphs(buf, 5, 1128, y + 272 + 64 * v, 16);
    }
  }

  pf::set_draw_bright(0, 250, 200);
  for (int r = 0; r < 3; ++r) {
    draw_help(752, 160 + 32 * r, 512, rows[static_cast<size_t>(3 + r)].text);
    std::snprintf(buf, sizeof buf, "%4d%%", rec[r]);
    draw_glyphs(buf, 6, 760 + label_width, 172 + 32 * r, 16);
  }
  pf::set_draw_bright(0, 255, 192);
  if (cursor >= 0 && cursor < item_count) draw_help(x, y + 6 * h, 640, rows[static_cast<size_t>(cursor)].text);
  pf::set_draw_bright(255, 255, 255);

  if (g.found_new != 0 && loadout_sheets[2]) {
    // The angle advances only while the marker is drawn and wraps at 2π, about 63 frames per
    // cycle. b runs from 0.5 to 1.5 and is clamped to 1, so the marker is solid for half of each
    // cycle and dims to half for the rest.
    blink_angle += 0.1f;
    while (blink_angle >= PREPARE_TWO_PI_F) blink_angle -= PREPARE_TWO_PI_F;
    const float b = (fcos(blink_angle) + 1.0f) * 0.5f + 0.5f;
    blend_draw_rotated(loadout_sheets[2]->cell(0, 0), false, static_cast<float>(x + 256),
                       static_cast<float>(y + 24 + h), 1.0f, 0.0f, clamp_f(0.5f, b, 1.0f) * alpha,
                       BLEND_ALPHA);
    set_alpha_blend();
  }

  // prepare_score_rate shows 0 when the load sum is zero or below.
  std::snprintf(buf, sizeof buf, "Score Rate %3d%%", prepare_score_rate(g));
  draw_glyphs(buf, 5, x + 8, y + 4 * h + 16, 16);
  std::snprintf(buf, sizeof buf, "Player Rank %3d", g.save_data.player_level);
  draw_glyphs(buf, 5, x + 8, y + 4 * h + 368, 16);
  // next_rank_exp computes level*5000+10000 wide and clamps it to int; level 2 gives 20000.
  std::snprintf(buf, sizeof buf, "EXP %7d/%7d", g.save_data.player_exp,
                next_rank_exp(g.save_data.player_level));
  draw_glyphs(buf, 5, x + 8, y + 4 * h + 408, 16);
}
