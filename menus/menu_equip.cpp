/*
 * Runs two modal equipment screens over the game loop's save data. The weapon inventory
 * (menu_select_magic) shows one of three tab lists of inventory indexes, eases a row panel toward
 * the cursor, and lets the player equip the item at the cursor into the tab's weapon slot, toggle
 * its lock, re-sort every list, or dismantle an unlocked item; leaving writes the equip file first
 * and the play data only after locks or dismantles. The support screen (menu_equip) lists owned
 * support items, changes how many owned levels each uses, redraws its rows into an off-screen
 * image every frame, and writes the equip file on Back. Each screen is started by a run_* helper
 * that lends it the parent's context and latches the parent's input once it returns.
 */
#include "menus/menu_equip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/bitmap_font.h"
#include "core/game_loop.h"
#include "core/lang_text.h"
#include "core/math.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/text.h"

namespace {

// Tab count; also the number of equip lists and weapon slots that init, sorting and the totals
// walk.
constexpr int TABS = 3;
// Frames a direction or the delete action must stay held before the latch is freed every frame; at
// 30, a held key starts repeating on the 31st frame.
constexpr int INVENTORY_REPEAT_LIMIT = 30;
constexpr int SUPPORT_REPEAT_LIMIT = 30;
constexpr int ICON_CELLS = 20;
// Wiggler icon cells are picked by weapon id in inventory_icon, never from the weapon table.
constexpr int WIGGLER_ICON_A = 16, WIGGLER_ICON_B = 17, WIGGLER_ICON_OTHER = 18;
// Number of rows loaded from list_weapon_select.txt; select_text indexes into them.
constexpr int INVENTORY_ROWS = 13;
// Support stock entries scanned by init; also the size of the effect arrays indexed by item
// number.
constexpr int SUPPORT_SHOWN = 6;
// At most this many level pips are drawn per support row; beyond it a used/owned count is drawn as
// well.
constexpr int PIP_MAX = 8;

// Texts of list_weapon_select.txt by role.
enum select_text : int {
  TEXT_SHOWN = 0,     // label of the item at the cursor; head of its column
  TEXT_EQUIPPED = 1,  // label of the equipped item; head of its column
  TEXT_TOTAL = 2,     // head of the totals column
  TEXT_POW = 3,       // row labels of the comparison
};

// Missing entries and entries not in the owned state both read as no item, so every caller treats
// them as empty.
const equip_item* inventory_item(const game_loop& g, int index) {
  const equip_item* it = g.save_data.item(index);
  return it && it->item_state == equip::ITEM_OWNED ? it : nullptr;
}

// Both strings stay empty when the friend or weapon row lookup fails.
void item_texts(const game_loop& g, const equip_item& it, std::string& name, std::string& text) {
  name.clear();
  text.clear();
  if (it.category == equip::CAT_WIGGLER) {
    if (const friend_record* f = tables::friend_row(g.friend_table, it.weapon_id)) {
      name = f->name;
      text = f->description;
    }
  } else if (const weapon_record* w = tables::weapon_row(g.weapon_table, it.weapon_id)) {
    name = w->name;
    text = w->description;
  }
}

void fill_box(int x1, int y1, int x2, int y2, int r, int g, int b) {
  pf::draw_box(x1, y1, x2, y2, pf::get_color(r, g, b), true);
}

}  // namespace

// Wigglers 23 and 24 have their own cells and all other wigglers share one; a weapon's table icon
// is used only in 0..19, otherwise -1 tells callers to skip drawing.
int inventory_icon(const game_loop& g, const equip_item& it) {
  if (it.category == equip::CAT_WIGGLER) {
    if (it.weapon_id == 23) return WIGGLER_ICON_A;
    if (it.weapon_id == 24) return WIGGLER_ICON_B;
    return WIGGLER_ICON_OTHER;
  }
  const weapon_record* w = tables::weapon_row(g.weapon_table, it.weapon_id);
  return w && w->icon >= 0 && w->icon < ICON_CELLS ? w->icon : -1;
}

// Per-level factor by item: v 0 gives 1, v 1 gives 25, any other v gives 10; v 1 with 3 levels in
// use gives 75.
int support_effect(int v, int in_use) {
  const int per_level = v == 0 ? 1 : v == 1 ? 25 : 10;
  return in_use * per_level;
}

// ---- weapon inventory ----

void menu_select_magic::init() {
  game_loop& g = loop();
  // Starts latched so the key that opened the screen does nothing here until it is released.
  input_latch = 1;
  input_word = 0;
  tab = 0;
  cursor = 0;
  tab_count = TABS;
  repeat_count = 0;
  repeat_count_2 = 0;
  change_count = 0;
  line_height = g.font_size * 12 / 10;
  g.found_new = 0;
  // Equip data is reread before the lists are sorted and shown.
  g.save_data.read_equip();
  comment = load_lang_text(g.language, "comment_equip_weapon.txt");
  rows.assign(INVENTORY_ROWS, list_item{});
  load_list_text("list_weapon_select.txt");
  list_scroll = 0.0f;
  icons = load_sheet_cells(cells::menu_weapon_sheet);
  menu_sheets.assign(1, load_sheet_cells(cells::menu_wep_select_sheet));
  pf::set_font_size(g.font_size);
  // The key is kept so that a later dismantle re-sorts the lists the same way.
  sort_key = equip::SORT_BY_MATERIAL;
  for (int c = 0; c < TABS; ++c)
    sort_equip_list(g.save_data.equip_lists[static_cast<size_t>(c)], g.save_data.inventory, sort_key);
}

// Any failed check (tab, position, list length, ownership) gives -1, so callers need no bounds
// checks of their own.
int menu_select_magic::item_at(int pos) const {
  const save_data& sd = loop().save_data;
  if (tab < 0 || tab >= TABS || pos < 0 || pos >= equip::LIST_SIZE) return -1;
  const equip_list& list = sd.equip_lists[static_cast<size_t>(tab)];
  if (pos >= static_cast<int>(list.size())) return -1;
  const int index = list[static_cast<size_t>(pos)];
  return inventory_item(loop(), index) ? index : -1;
}

// The latch is set even when dismantling fails; change_count grows only on success, which decides
// whether leave writes the play data.
void menu_select_magic::dismantle(int index) {
  play_menu_se(SE_METAL_02);
  input_latch = 1;
  // Materials, the empty slot, the list and its sort, and the re-equip of empty slots.
  if (loop().save_data.dismantle_equip_item(index, sort_key) >= 0) change_count += 1;
}

// The slots go first: a written equip.dat names only weapons that the play data on disk
// holds, whichever of the two writes fails. An equip.dat left unsaved keeps the play data
// back too.
void menu_select_magic::leave() {
  // A result of stay keeps the screen open with the notice shown.
  const leave_save slots =
      save_on_leaving(*this, notice, "Equip", save_io::EQUIP_PATH, &save_data::write_equip);
  if (slots == leave_save::stay) return;
  // Play data is written only when the equip write reported saved and a lock or dismantle
  // happened; a plain equip change needs only the equip file.
  if (slots == leave_save::saved && change_count > 0 &&
      save_on_leaving(*this, notice, "PlayData", save::PLAY_DATA_PATH, &save_data::write_play_data) ==
          leave_save::stay)
    return;
  notice.clear();
  fade_state = 2;
  frame_counter = 0;
}

void menu_select_magic::update() {
  game_loop& g = loop();
  save_data& sd = g.save_data;
  input_word = g.read_input_word();
  // Both counters count consecutive held frames and reset to 0 on release.
  repeat_count = (input_word & IN_DIRECTIONS) ? repeat_count + 1 : 0;
  // Action bit 3 dismantles; action bit 2 toggles the lock further down.
  const int delete_bits = g.keys.menu_action_bits[3];
  repeat_count_2 = (input_word & delete_bits) ? repeat_count_2 + 1 : 0;
  if (repeat_count > INVENTORY_REPEAT_LIMIT) input_latch = 0;
  if (repeat_count_2 > INVENTORY_REPEAT_LIMIT) input_latch = 0;
  // Every action sets the latch, and each later one checks it, so a cursor move blocks OK, Back,
  // lock and delete in the same frame and only one of those four can fire.
  if (input_latch == 0) {
    bool moved = false;
    auto move = [&]() {
      input_latch = 1;
      play_menu_se(SE_CURSOR);
      moved = true;
    };
    if (input_word & IN_DOWN) {
      // The cursor clamps to the list capacity, not the owned count; the step-back at the end
      // pulls it onto the last item.
      cursor = clamp_int(0, cursor + 1, equip::LIST_SIZE - 1);
      move();
    }
    if (input_word & IN_UP) {
      cursor = clamp_int(0, cursor - 1, equip::LIST_SIZE - 1);
      move();
    }
    if (input_word & IN_LEFT) {
      // Adding 2 modulo 3 steps left with wrap: tab 0 goes to 2.
      tab = (tab + 2) % TABS;
      cursor = 0;
      move();
    }
    if (input_word & IN_RIGHT) {
      tab = (tab + 1) % TABS;
      cursor = 0;
      move();
    }
    // Keys 1 and 2 sort; they are not part of the input word, so a held key sorts again
    // on every frame.
    if (!moved) {
      const bool by_lv = pf::key_down(pf::key::K1), by_material = pf::key_down(pf::key::K2);
      // With both keys held, material wins because it is assigned last.
      if (by_lv || by_material) {
        if (by_lv) sort_key = equip::SORT_BY_LV;
        if (by_material) sort_key = equip::SORT_BY_MATERIAL;
        play_menu_se(SE_SELECT_OK);
        input_latch = 1;
        for (int c = 0; c < TABS; ++c)
          sort_equip_list(sd.equip_lists[static_cast<size_t>(c)], sd.inventory, sort_key);
      }
    }
    const int here = item_at(cursor);
    if (input_latch == 0 && menu_ok()) {
      play_menu_se(SE_SELECT_OK);
      input_latch = 1;
      // OK on an empty row only plays the sound; equipping is saved by the equip write that leave
      // always makes.
      if (here >= 0) sd.weapon_slots[static_cast<size_t>(tab)] = here;
    }
    if (input_latch == 0 && menu_back()) {
      play_menu_se(SE_SELECT_OK);
      input_latch = 1;
      leave();
    }
    if (input_latch == 0 && (input_word & g.keys.menu_action_bits[2]) && here >= 0) {
      const int lock = sd.inventory[static_cast<size_t>(here)].lock_bits & 3;
      // Starter items cannot be toggled; a free item gets locked and a locked one freed.
      if (lock != equip::LOCK_STARTER) {
        play_menu_se(SE_SELECT_OK);
        input_latch = 1;
        sd.set_equip_lock(here, lock == equip::LOCK_FREE);
        change_count += 1;
      }
    }
    // Only free items can be dismantled, so locked and starter items are kept.
    if (input_latch == 0 && (input_word & delete_bits) && here >= 0 &&
        (sd.inventory[static_cast<size_t>(here)].lock_bits & 3) == equip::LOCK_FREE)
      dismantle(here);
    // Past the last weapon (or after dismantling it) the cursor steps back onto it.
    if (item_at(cursor) < 0) cursor = std::max(cursor - 1, 0);
  }
  release_latch(LATCH_MASK_16);
}

// The equipped row gets a light border box under a dark fill; other rows get one dark box; all
// text sits at fixed offsets from y.
void menu_select_magic::draw_item_row(const equip_item& it, int index, int y) const {
  const game_loop& g = loop();
  char buf[32];
  set_alpha_blend();
  if (g.save_data.weapon_slots[static_cast<size_t>(tab)] == index) {
    fill_box(72, y - 56, 560, y + 36, 220, 180, 160);
    fill_box(76, y - 52, 556, y + 32, 80, 40, 20);
  } else {
    fill_box(72, y - 56, 560, y + 36, 40, 20, 10);
  }
  const int icon = inventory_icon(g, it);
  if (icons && icon >= 0)
    blend_draw_rotated(icons->cell(0, icon), false, 112.0f, static_cast<float>(y - 16), 1.0f, 0.0f, alpha,
                       BLEND_ALPHA);
  set_alpha_blend();
  if ((it.lock_bits & 3) != 0) draw_bitmap_text(80, y + 16, "LOCK", 1);
  // Rarity picks the text colour; any other value uses the default colour.
  switch (it.rarity) {
    case 0: pf::set_draw_bright(0, 200, 0); break;
    case 1: pf::set_draw_bright(200, 250, 0); break;
    case 2: pf::set_draw_bright(250, 40, 200); break;
    default: pf::set_draw_bright(20, 200, 0); break;
  }
  std::snprintf(buf, sizeof buf, "Level%5d", it.LV);
  draw_bitmap_text(368, y - 48, buf, 1);
  std::snprintf(buf, sizeof buf, "Mat %6d", it.Material);
  draw_bitmap_text(368, y - 28, buf, 1);
  std::snprintf(buf, sizeof buf, "   Power%3d%%", it.Pow);
  draw_bitmap_text(152, y - 48, buf, 1);
  std::snprintf(buf, sizeof buf, "Auto Rcv%3d%%", it.RecAuto);
  draw_bitmap_text(152, y - 28, buf, 1);
  std::snprintf(buf, sizeof buf, "Chip Rcv%3d%%", it.RecChip);
  draw_bitmap_text(152, y - 8, buf, 1);
  std::snprintf(buf, sizeof buf, " Vo Burn%3d%%", it.RecBurn);
  draw_bitmap_text(152, y + 12, buf, 1);
  pf::set_draw_bright(255, 255, 255);
}

void menu_select_magic::draw_comparison(const equip_item* shown, const equip_item* equipped) const {
  const game_loop& g = loop();
  const save_data& sd = g.save_data;
  char buf[48];
  pf::set_draw_bright(0, 254, 192);
  draw_help(832, 238, 512, rows[TEXT_SHOWN].text);
  draw_help(976, 238, 512, rows[TEXT_EQUIPPED].text);
  draw_help(1120, 238, 512, rows[TEXT_TOTAL].text);
  const int ys[4] = {276, 314, 352, 390};
  for (int k = 0; k < 4; ++k) draw_help(640, ys[k], 512, rows[static_cast<size_t>(TEXT_POW + k)].text);
  auto stat = [](const equip_item& it, int k) {
    switch (k) {
      case 0: return it.Pow;
      case 1: return it.RecAuto;
      case 2: return it.RecChip;
      default: return it.RecBurn;
    }
  };
  // Totals add RecAuto, RecChip and RecBurn of the items in all three slots; index 0 stays 0
  // because k starts at 1.
  int totals[4] = {0, 0, 0, 0};
  for (int s = 0; s < TABS; ++s)
    if (const equip_item* it = inventory_item(g, sd.weapon_slots[static_cast<size_t>(s)]))
      for (int k = 1; k < 4; ++k) totals[k] += stat(*it, k);
  set_alpha_blend();
  for (int k = 0; k < 4; ++k) {
    const int mine = equipped ? stat(*equipped, k) : 0;
    if (shown) {
      const int v = stat(*shown, k);
      // Red, cyan or green as the cursor item's stat is below, above or equal to the equipped
      // one's.
      if (v < mine) pf::set_draw_bright(150, 0, 0);
      else if (v > mine) pf::set_draw_bright(0, 255, 250);
      else pf::set_draw_bright(0, 150, 0);
      std::snprintf(buf, sizeof buf, "%7d%%", v);
      draw_bitmap_text(832, ys[k], buf, 6);
    }
    pf::set_draw_bright(0, 254, 192);
    // Power has no total: the equipped value stands in both places.
    std::snprintf(buf, sizeof buf, "%7d%% %6d%%", mine, k == 0 ? mine : totals[k]);
    draw_bitmap_text(976, ys[k], buf, 6);
  }
  pf::set_draw_bright(255, 255, 255);
}

void menu_select_magic::draw() {
  const game_loop& g = loop();
  const save_data& sd = g.save_data;
  const sprite_sheet* panel = menu_sheets.empty() ? nullptr : menu_sheets[0];
  char buf[32];
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();

  // d is the distance to the target 128 - 96 × cursor; the step is a quarter of it clamped to
  // 16..128. d = -192 gives a step of -48, while d = 10 moves the full 10 and lands.
  const float d = static_cast<float>(128 - 96 * cursor) - list_scroll;
  const float s = clamp_f(16.0f, std::fabs(d) * 0.25f, 128.0f);
  list_scroll += clamp_f(-s, d, s);

  if (panel)
    blend_draw_rotated(panel->cell(0, 1), false, 304.0f, 360.0f, 1.0f, 0.0f, alpha, BLEND_ALPHA);
  draw_frame(632, 40, 616, 40);
  draw_frame(632, 104, 616, 104);
  draw_frame(632, 232, 616, 216);
  draw_frame(632, 472, 616, 232);
  set_alpha_blend();
  fill_box(28, 68, 566, 168, 120, 80, 10);

  // Row r sits at 96 × r + scroll, so at rest the cursor row settles at y 128.
  const int scroll = static_cast<int>(list_scroll);
  for (int r = 0; r < equip::LIST_SIZE; ++r) {
    const int y = 96 * r + scroll;
    if (y < -64 || y > 720 + 64) continue;  // outside the panel's window
    const int index = item_at(r);
    if (index >= 0) draw_item_row(sd.inventory[static_cast<size_t>(index)], index, y);
  }
  set_alpha_blend();
  // The marker stays fixed; the list scrolls under it.
  draw_bitmap_text(40, 96, ">", 2);

  std::string name, text;
  // Null when the tab's slot names an unowned or missing item.
  const equip_item* equipped = inventory_item(g, sd.weapon_slots[static_cast<size_t>(tab)]);
  if (equipped) {
    pf::set_draw_bright(0, 254, 192);
    item_texts(g, *equipped, name, text);
    draw_help(640, 48, 512, rows[TEXT_EQUIPPED].text);
    draw_help(800, 48, 512, name);
    pf::set_draw_bright(255, 255, 255);
    const int icon = inventory_icon(g, *equipped);
    if (icons && icon >= 0)
      blend_draw_rotated(icons->cell(0, icon), false, 768.0f, 60.0f, 0.5f, 0.0f, alpha, BLEND_ALPHA);
  }
  const int here = item_at(cursor);
  const equip_item* shown = here >= 0 ? &sd.inventory[static_cast<size_t>(here)] : nullptr;
  if (shown) {
    // When the cursor item is the equipped one, the panel is highlighted and labelled as equipped.
    const bool is_equipped = here == sd.weapon_slots[static_cast<size_t>(tab)];
    set_alpha_blend();
    if (is_equipped) {
      fill_box(634, 106, 1246, 206, 220, 180, 160);
      fill_box(636, 108, 1244, 204, 80, 40, 20);
    }
    pf::set_draw_bright(0, 254, 192);
    item_texts(g, *shown, name, text);
    draw_help(640, 112, 512, rows[is_equipped ? TEXT_EQUIPPED : TEXT_SHOWN].text);
    draw_help(800, 112, 512, name);
    draw_help(640, 150, 512, text);
    pf::set_draw_bright(255, 255, 255);
    const int icon = inventory_icon(g, *shown);
    if (icons && icon >= 0)
      blend_draw_rotated(icons->cell(0, icon), false, 768.0f, 124.0f, 0.5f, 0.0f, alpha, BLEND_ALPHA);
  }
  // Drawn even with null pointers: no shown item drops the cursor column, and no equipped item
  // shows zeros.
  draw_comparison(shown, equipped);

  pf::set_draw_bright(0, 254, 192);
  set_alpha_blend();
  std::snprintf(buf, sizeof buf, "Material%10d", sd.play_counters[0]);
  draw_bitmap_text(958, 668, buf, 5);
  pf::set_draw_bright(0, 255, 192);
  draw_help(640, 480, 608, comment);
  pf::set_draw_bright(255, 255, 255);
  // Panel cell 1 lies under the list and cell 0 over it; only the notice is drawn later.
  if (panel)
    blend_draw_rotated(panel->cell(0, 0), false, 304.0f, 360.0f, 1.0f, 0.0f, alpha, BLEND_ALPHA);
  notice.draw(*this);
}

void run_weapon_inventory(game_menu& parent, int /*from*/) {
  menu_select_magic screen;
  screen.context = parent.context;
  screen.run();
  // Latches the parent so the key that closed this screen does not act there too.
  parent.input_latch = 1;
}

// ---- support items in use ----

menu_equip::~menu_equip() {
  // The image exists only after the first draw.
  if (row_image >= 0) pf::delete_graph(row_image);
}

void menu_equip::init() {
  game_loop& g = loop();
  icons = load_sheet_cells(cells::menu_equip_sheet);
  g.save_data.read_equip();
  comment = load_lang_text(g.language, "comment_equip_item.txt");
  visible_rows = 5;
  centre_row = 2;
  set_list_layout(64, 128, 32);
  moved = 0;
  repeat_count = 0;
  pf::set_font_size(g.font_size);
  // Rows are packed in stock order with the indexes of items whose level is above 0, so item_count
  // is at most 6.
  std::fill(item_rows.begin(), item_rows.begin() + SUPPORT_SHOWN, -1);
  item_count = 0;
  for (int v = 0; v < SUPPORT_SHOWN; ++v)
    if (g.save_data.support_stock[static_cast<size_t>(v)].level > 0)
      item_rows[static_cast<size_t>(item_count++)] = v;
  // Nothing owned: the screen closes before its first frame and writes nothing.
  if (item_count == 0) close_flag = 1;
}

void menu_equip::update() {
  game_loop& g = loop();
  save_data& sd = g.save_data;
  input_word = g.read_input_word();
  if (input_latch == 0) {
    // Recomputed on each unlatched frame: with opposite keys held, up wins over down and right
    // over left.
    step_x = 0;
    step_y = 0;
    if (input_word & IN_DOWN) step_y = 1;
    if (input_word & IN_UP) step_y = -1;
    if (input_word & IN_LEFT) step_x = -1;
    if (input_word & IN_RIGHT) step_x = 1;
    moved = (input_word & IN_DIRECTIONS) ? 1 : 0;
    if (moved) {
      // Left and right change the cursor item's levels in use with wrap: owning 3, stepping up
      // from 3 gives 0 and stepping down from 0 gives 3.
      if (step_x != 0 && cursor >= 0 && cursor < item_count) {
        const int v = item_rows[static_cast<size_t>(cursor)];
        // Negative stock levels count as 0, leaving only 0 levels to choose.
        const int owned = std::max(sd.support_stock[static_cast<size_t>(v)].level, 0);
        int& used = sd.support_levels[static_cast<size_t>(v)];
        used += step_x;
        if (used < 0) used = owned;
        else if (used > owned) used = 0;
      }
      const int next = cursor + step_y;
      // Up and down do not wrap; the cursor stays within 0..item_count-1.
      if (next >= 0 && next <= item_count - 1) cursor = next;
      play_menu_se(SE_CURSOR);
      input_latch = 1;
      moved = 0;
    }
    // Back is read before OK, so both can act in one frame; OK is not gated by the latch Back
    // sets.
    const bool leaving = menu_back();
    if (leaving) {
      play_menu_se(SE_SELECT_OK);
      input_latch = 1;
    }
    if (menu_ok()) {
      // OK puts every listed item at all of its owned levels.
      for (int i = 0; i < item_count; ++i) {
        const int v = item_rows[static_cast<size_t>(i)];
        sd.support_levels[static_cast<size_t>(v)] = std::max(sd.support_stock[static_cast<size_t>(v)].level, 0);
      }
      input_latch = 1;
      play_menu_se(SE_SELECT_OK);
    }
    // Written after every change of this frame, so that a change made together with Back
    // is saved too.
    if (leaving &&
        save_on_leaving(*this, notice, "Equip", save_io::EQUIP_PATH, &save_data::write_equip) !=
            leave_save::stay) {
      notice.clear();
      fade_state = 2;
    }
  }
  // The latch frees once none of the LATCH_MASK_12 bits are held.
  if ((input_word & LATCH_MASK_12) == 0) input_latch = 0;
  if (input_word & IN_DIRECTIONS) {
    repeat_count += 1;
    if (repeat_count > SUPPORT_REPEAT_LIMIT) input_latch = 0;
  } else {
    repeat_count = 0;
  }
}

void menu_equip::draw() {
  const game_loop& g = loop();
  const save_data& sd = g.save_data;
  const int x = list_x, y = list_y;
  char buf[32];
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_frame(x - 8, y - 8, 648, 392);
  draw_frame(x + 696, y - 8, 392, 392);
  draw_frame(x - 8, y + 424, 1096, 136);

  // Slot i shows item first_row - 2 + i. With 6 items and cursor 4, min(4, 3) = 3 and max(2, 3) =
  // 3, so items 1..5 show; with cursor 0 the result is 2, so items 0..4 show.
  first_row = std::max(centre_row, std::min(std::max(cursor, 0), item_count - 3));
  // Made again when missing or no longer valid.
  if (row_image < 0 || !pf::graph_valid(row_image)) row_image = pf::make_screen(640, 384, true);
  pf::set_draw_screen(row_image);
  // Cleared each frame so rows from an earlier scroll position do not remain.
  pf::clear_draw_screen();
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  for (int i = 0; i < visible_rows; ++i) {
    const int p = first_row - centre_row + i;
    if (p < 0 || p >= item_count) continue;
    const int v = item_rows[static_cast<size_t>(p)];
    if (v < 0 || v >= SUPPORT_SHOWN) continue;
    const int ry = i * (2 * row_height + 8);
    const int owned = sd.support_stock[static_cast<size_t>(v)].level;
    const int used = sd.support_levels[static_cast<size_t>(v)];
    // Effect values and texts are refreshed only for the rows drawn this frame.
    effect_values[v] = support_effect(v, used);
    std::snprintf(buf, sizeof buf, "%+7d %%", effect_values[v]);
    effect_text[v] = buf;
    const int b = p == cursor ? 255 : 96;
    pf::set_draw_bright(b, b, b);
    const shop_record* rec = tables::shop_row(g.shop_table, v);
    if (icons && rec && rec->icon >= 0 && rec->icon < 16)
      pf::draw_rota_graph(32.0f, static_cast<float>(ry + 32), 1.0, 0.0, icons->cell(0, rec->icon), true);
    // Pips are capped at 8; pip j uses the filled cell while j is below the levels in use.
    const int pips = clamp_int(0, owned, PIP_MAX);
    for (int j = 0; j < pips && icons; ++j)
      pf::draw_rota_graph(static_cast<float>(96 + 32 * j), static_cast<float>(ry + 32), 1.0, 0.0,
                          icons->cell(1, j < used ? 0 : 1), true);
    if (owned > PIP_MAX) {
      std::snprintf(buf, sizeof buf, "  %3d/%3d", clamp_int(0, used, 999), owned);
      game_menu::draw_glyphs_plain(buf, 5, 312, ry + 32, 16);
    }
    game_menu::draw_glyphs_plain(effect_text[v], 5, 472, ry + 32, 16);
  }
  // Drawing returns to the back buffer before the row image is placed on it.
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::set_draw_bright(255, 255, 255);
  set_alpha_blend();
  pf::draw_graph(x, y, row_image, true);

  pf::set_draw_bright(0, 255, 192);
  if (cursor >= 0 && cursor < item_count)
    if (const shop_record* rec = tables::shop_row(g.shop_table, item_rows[static_cast<size_t>(cursor)])) {
      text_buffer = bounded_description(rec->text);
      draw_help(x + 704, y, 384, text_buffer);
    }
  draw_help(x, y + 432, 1088, comment);
  pf::set_draw_bright(255, 255, 255);
  notice.draw(*this);
}

void run_support_items(game_menu& parent) {
  menu_equip screen;
  screen.context = parent.context;
  screen.run();
  parent.input_latch = 1;
}
