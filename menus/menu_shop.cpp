#include "menus/menu_shop.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/bitmap_font.h"
#include "core/config_files.h"
#include "core/game_loop.h"
#include "core/lang_text.h"
#include "core/math.h"
#include "menus/menu_equip.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/text.h"

namespace {

constexpr int SHOP_ROWS_SHOWN = 16;
constexpr int WEAPON_ROWS_SHOWN = 48;
constexpr int WEAPON_ROW_IDS = 64;
constexpr int DEBUG_MATERIALS = 10000;
constexpr int SHOP_COUNTER_MAX = 65535;
// Directions and play actions hold the shops' latch; menu actions alone do not.
constexpr int SHOP_REPEAT_LIMIT = 10;
constexpr int ICON_CELLS_EQUIP = 16;
constexpr int ICON_CELLS_WEAPON = 20;

bool listed_state(int state) { return state == STOCK_ON_SALE || state == STOCK_SOLD_OUT; }

// Glyph k of a bitmap font centred at (x + step k, y), closing zero byte included.
void glyphs(const game_menu& m, const char* text, int font, int x, int y, int step) {
  m.draw_glyphs(text, font, x, y, step);
}

// The list eases toward 64 pixels a row, at most 8 a frame, and jumps when far behind.
void ease_shop_scroll(int& scroll, int cursor) {
  const int target = 64 * cursor;
  scroll += clamp_int(-8, target - scroll, 8);
  if (std::abs(target - scroll) > 64) scroll = target;
}

// The shops' debug keys: G adds materials, R restocks the shop and writes the play data.
void shop_debug_keys(game_menu& m, save_failure_notice& notice) {
  game_loop& g = m.loop();
  if (g.debug_mode != 1) return;
  if (pf::key_down(pf::key::G)) {
    add_materials(g, DEBUG_MATERIALS);
    m.play_menu_se(SE_SELECT_OK);
  }
  if (pf::key_down(pf::key::R)) {
    g.save_data.reset_shop_stock();
    if (!g.save_data.write_play_data()) notice.show(g.save_data, "PlayData", save::PLAY_DATA_PATH);
    m.play_menu_se(SE_SELECT_OK);
  }
}

// The latch and auto-repeat of both shops. False when the latch holds this frame.
bool shop_input_free(game_menu& m) {
  if ((m.input_word & LATCH_MASK_12) == 0) m.input_latch = 0;
  if (m.input_word & IN_DIRECTIONS) {
    m.repeat_count += 1;
    if (m.repeat_count > SHOP_REPEAT_LIMIT) {
      m.input_latch = 0;
    } else if (m.input_latch) {
      return false;
    }
  } else {
    m.repeat_count = 0;
    if (m.input_latch) return false;
  }
  return true;
}

// Leaving a shop counts the visit and writes the play data. A visit is counted only once it
// is saved: on a failed write the count is taken back and the shop stays open with the
// notice, so nothing is lost and a second Back tries again, or leaves where no write can work
// in this run.
bool leave_shop(game_menu& m, save_failure_notice& notice) {
  save_data& sd = m.loop().save_data;
  const int before = sd.shop_counter;
  sd.shop_counter = clamp_int(0, sd.shop_counter + 1, SHOP_COUNTER_MAX);
  const leave_save saved =
      save_on_leaving(m, notice, "PlayData", save::PLAY_DATA_PATH, &save_data::write_play_data);
  if (saved != leave_save::saved) sd.shop_counter = before;
  if (saved == leave_save::stay) return false;
  notice.clear();
  m.frame_counter = 0;
  m.fade_state = 2;
  return true;
}

// A shop's frame starts: the debug keys, the list's scroll, the input word. False while the
// latch holds this frame.
bool shop_input(game_menu& m, save_failure_notice& notice, int& scroll, int cursor) {
  shop_debug_keys(m, notice);
  ease_shop_scroll(scroll, cursor);
  m.input_word = m.loop().read_input_word();
  return shop_input_free(m);
}

// Back leaves the shop (leave_shop): true when it left.
bool shop_back(game_menu& m, save_failure_notice& notice) {
  if (!m.menu_back()) return false;
  m.input_latch = 1;
  m.play_menu_se(SE_SELECT_CANCEL);
  return leave_shop(m, notice);
}

// A purchase: the price spent, the sound, one level more.
void buy_level(save_data& sd, stock_record& s, int price, const game_menu& m) {
  sd.play_counters[0] -= price;
  m.play_menu_se(SE_SELECT_OK);
  s.level += 1;
}

// The screen behind a shop: its background and the frames of the list (w wide), the money
// above it (at money_x), the description beside it (desc_w wide) and the comment below
// (comment_h high).
void draw_shop_frames(game_menu& m, int x, int y, int w, int money_x, int desc_w,
                      int comment_h) {
  pf::set_draw_bright(255, 255, 255);
  m.draw_common_background();
  m.draw_frame(x - 8, y - 8, w, 392);
  m.draw_frame(x + money_x - 16, y - 88, 264, 48);
  m.draw_frame(x + w + 48, y - 8, desc_w, 392);
  m.draw_frame(x - 8, y + 424, 1096, comment_h);
}

// A row's name: white, `short_colour` while the materials do not reach its price, yellow
// once sold out.
uint32_t shop_row_colour(bool short_of_money, bool sold_out, uint32_t short_colour) {
  uint32_t colour = pf::get_color(255, 255, 255);
  if (short_of_money) colour = short_colour;
  if (sold_out) colour = pf::get_color(200, 200, 50);
  return colour;
}

// One row of a shop list at r (rows h high): bright under the cursor, its icon and its name.
void draw_shop_row(bool current, int r, int h, int icon, const std::string* name,
                   uint32_t colour) {
  const int b = current ? 255 : 128;
  pf::set_draw_bright(b, b, b);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  if (icon >= 0) pf::draw_rota_graph(32.0f, static_cast<float>(r + 32), 1.0, 0.0, icon, true);
  if (name) pf::draw_string(96, r - h / 2 + 32, *name, colour);
}

// The materials on hand above the list (at money_x) and the shop's comment below it.
void draw_shop_money_and_comment(const game_menu& m, int x, int y, int money_x,
                                 const std::string& comment) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%14d", m.loop().save_data.play_counters[0]);
  glyphs(m, buf, 5, x + money_x, y - 64, 16);
  m.draw_help(x, y + 432, 1088, comment);
}

int icon_cell(const sprite_sheet* sheet, int icon, int cells) {
  if (!sheet || icon < 0 || icon >= cells) return -1;
  return sheet->cell(0, icon);
}

// A fresh off-screen picture for the rows, cleared to transparent, as the draw target.
void begin_row_image(int& image, int w, int h) {
  if (image < 0 || !pf::graph_valid(image)) image = pf::make_screen(w, h, true);
  pf::set_draw_screen(image);
  pf::clear_draw_screen();
}

void end_row_image(const game_menu& m, int image, int x, int y) {
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::set_draw_bright(255, 255, 255);
  m.set_alpha_blend();
  pf::draw_graph(x, y, image, true);
}

void release_row_image(int& image) {
  if (image >= 0) pf::delete_graph(image);
  image = -1;
}

}  // namespace

// ---- shared pieces ----

void save_failure_notice::show(save_data& save, const std::string& file_title, const std::string& path) {
  title = file_title;
  // Saving stays off, and a file kept as it is stays kept, until the program ends.
  leaves = !pf::saving() || pf::kept_unwritten(path);
  const std::string queued = save_io::save_error_text(2, file_title);
  text = leaves ? file_title + " file was not saved" : queued;
  std::vector<std::string> pending = save_io::take_save_notices();
  for (std::string& t : pending)
    if (t != queued) save.notices.push_back(std::move(t));
}

void save_failure_notice::clear() {
  text.clear();
  title.clear();
  leaves = false;
}

void save_failure_notice::draw(game_menu& m) const {
  if (!shown()) return;
  draw_box(m, leaves ? "Back: leave" : "Back: try again");
}

void save_failure_notice::draw_box(game_menu& m, const std::string& key_line) const {
  const int w = 640, h = 112, x = 640 - w / 2, y = 360 - h / 2;
  pf::set_draw_bright(255, 255, 255);
  m.draw_frame(x, y, w, h);
  pf::set_draw_bright(255, 96, 96);
  m.draw_glyphs(text, 5, x + 24, y + 32, 16);
  pf::set_draw_bright(255, 255, 255);
  m.draw_glyphs(key_line, 5, x + 24, y + 80, 16);
}

leave_save save_on_leaving(game_menu& m, save_failure_notice& notice, const std::string& title,
                           const std::string& path, bool (save_data::*write)() const) {
  save_data& sd = m.loop().save_data;
  // Tried once already, and no write of it can work before the program ends.
  if (notice.gave_up_on(title)) return leave_save::not_saved;
  if ((sd.*write)()) return leave_save::saved;
  notice.show(sd, title, path);
  m.play_menu_se(SE_BUZZER);
  return leave_save::stay;
}

std::string bounded_description(const std::string& text) {
  constexpr size_t LIMIT = 255;
  if (text.size() <= LIMIT) return text;
  size_t n = LIMIT;
  // Step back over continuation bytes so that no character is cut in two.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

int next_level_price(const game_loop& g, int row) {
  const shop_record* rec = tables::shop_row(g.shop_table, row);
  if (!rec || row < 0 || row >= save::SUPPORT_ITEMS) return -1;
  return tables::support_price(*rec, g.save_data.support_stock[static_cast<size_t>(row)].level);
}

void add_materials(game_loop& g, int amount) {
  for (int k = 0; k < 2; ++k) {
    int& v = g.save_data.play_counters[static_cast<size_t>(k)];
    v = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(v) + amount, INT32_MIN, INT32_MAX));
  }
}

// ---- support-item shop ----

menu_shop::~menu_shop() { release_row_image(row_image); }

void menu_shop::init() {
  game_loop& g = loop();
  icons = load_sheet_cells(cells::menu_equip_sheet);
  std::fill(item_rows.begin(), item_rows.end(), -1);
  item_count = 0;
  for (int r = 0; r < SHOP_ROWS_SHOWN && r < save::SUPPORT_ITEMS; ++r)
    if (listed_state(g.save_data.support_stock[static_cast<size_t>(r)].state))
      item_rows[static_cast<size_t>(item_count++)] = r;
  comment = load_lang_text(g.language, "comment_shop_item.txt");
  alpha = 0.0f;
  cursor = 0;
  repeat_count = 0;
  shop_scroll = 0;
  list_x = 96;
  list_y = 112;
  const int f = g.font_size;
  row_height = (f * 5 / 6) * 12 / 10;
  line_height = f * 12 / 10;
  pf::set_font_size(f);
}

void menu_shop::update() {
  game_loop& g = loop();
  save_data& sd = g.save_data;
  if (!shop_input(*this, notice, shop_scroll, cursor)) return;
  if ((input_word & IN_DOWN) && cursor < item_count - 1) {
    play_menu_se(SE_CURSOR);
    cursor += 1;
    input_latch = 1;
  }
  if ((input_word & IN_UP) && cursor > 0) {
    play_menu_se(SE_CURSOR);
    cursor -= 1;
    input_latch = 1;
  }
  if (menu_ok()) {
    if (cursor >= 0 && cursor < item_count) {
      const int row = item_rows[static_cast<size_t>(cursor)];
      const int price = next_level_price(g, row);
      const shop_record* rec = tables::shop_row(g.shop_table, row);
      // A row that cannot be priced (a damaged table) is refused like an unaffordable one.
      if (price < 0 || !rec || price > sd.play_counters[0]) {
        play_menu_se(SE_BUZZER);
      } else {
        stock_record& s = sd.support_stock[static_cast<size_t>(row)];
        if (s.state == STOCK_ON_SALE) {
          buy_level(sd, s, price, *this);
          if (s.level >= rec->max_level) s.state = STOCK_SOLD_OUT;
        }
      }
    }
    input_latch = 1;
  }
  shop_back(*this, notice);
}

void menu_shop::draw() {
  const game_loop& g = loop();
  const save_data& sd = g.save_data;
  const int x = list_x, y = list_y, h = row_height;
  char buf[32];
  draw_shop_frames(*this, x, y, 648, 392, 392, 152);

  begin_row_image(row_image, 640, 384);
  for (int i = 0; i < item_count; ++i) {
    const int row = item_rows[static_cast<size_t>(i)];
    if (row < 0 || row >= save::SUPPORT_ITEMS) continue;
    const stock_record& s = sd.support_stock[static_cast<size_t>(row)];
    if (!listed_state(s.state)) continue;
    const shop_record* rec = tables::shop_row(g.shop_table, row);
    const int price = next_level_price(g, row);
    const int r = 64 * i - shop_scroll;
    const uint32_t colour = shop_row_colour(price < 0 || price > sd.play_counters[0],
                                            s.state == STOCK_SOLD_OUT, pf::get_color(128, 64, 64));
    draw_shop_row(i == cursor, r, h, icon_cell(icons, rec ? rec->icon : -1, ICON_CELLS_EQUIP),
                  rec ? &rec->name : nullptr, colour);
    std::snprintf(buf, sizeof buf, "%8d", price);
    game_menu::draw_glyphs_plain(buf, 5, 392, r - h / 2 + 48, 16);
    std::snprintf(buf, sizeof buf, "%4d", s.level);
    game_menu::draw_glyphs_plain(buf, 5, 552, r - h / 2 + 48, 16);
  }
  end_row_image(*this, row_image, x, y);

  pf::set_draw_bright(0, 255, 192);
  if (cursor >= 0 && cursor < item_count) {
    if (const shop_record* rec = tables::shop_row(g.shop_table, item_rows[static_cast<size_t>(cursor)])) {
      text_buffer = bounded_description(rec->text);
      draw_help(x + 704, y, 384, text_buffer);
    }
  }
  draw_shop_money_and_comment(*this, x, y, 392, comment);
  pf::set_draw_bright(255, 255, 255);
  notice.draw(*this);
}

// ---- weapon shop ----

menu_shop_weapon::~menu_shop_weapon() { release_row_image(row_image); }

void menu_shop_weapon::init() {
  game_loop& g = loop();
  row_ids.assign(WEAPON_ROW_IDS, -1);
  item_count = 0;
  for (int r = 0; r < WEAPON_ROWS_SHOWN && r < save::WEAPON_ITEMS; ++r)
    if (listed_state(g.save_data.weapon_stock[static_cast<size_t>(r)].state))
      row_ids[static_cast<size_t>(item_count++)] = r;
  icons = load_sheet_cells(cells::menu_weapon_sheet);
  comment = load_lang_text(g.language, "comment_shop_weapon.txt");
  const int f = g.font_size;
  pf::set_font_size(f);
  alpha = 0.0f;
  cursor = 0;
  repeat_count = 0;
  shop_scroll = 0;
  row_height = 24;
  list_x = 96;
  list_y = 128;
  line_height = f * 14 / 10;
}

void menu_shop_weapon::update() {
  game_loop& g = loop();
  save_data& sd = g.save_data;
  if (!shop_input(*this, notice, shop_scroll, cursor)) return;
  const int last = std::max(item_count - 1, 0);
  if (input_word & IN_DOWN) {
    play_menu_se(SE_CURSOR);
    cursor = clamp_int(0, cursor + 1, last);
    input_latch = 1;
  }
  if (input_word & IN_UP) {
    play_menu_se(SE_CURSOR);
    cursor = clamp_int(0, cursor - 1, last);
    input_latch = 1;
  }
  if (menu_ok()) {
    if (cursor >= 0 && cursor < item_count) {
      const int row = row_ids[static_cast<size_t>(cursor)];
      const weapon_record* rec = tables::weapon_row(g.weapon_table, row);
      if (rec && row < save::WEAPON_ITEMS) {
        if (rec->price > sd.play_counters[0]) {
          play_menu_se(SE_BUZZER);
        } else {
          stock_record& s = sd.weapon_stock[static_cast<size_t>(row)];
          if (s.state == STOCK_ON_SALE) {
            buy_level(sd, s, rec->price, *this);
            s.state = STOCK_SOLD_OUT;
          }
        }
      }
    }
    input_latch = 1;
  }
  if (shop_back(*this, notice)) next_scene = SCENE_SHOP_SELECT;
}

void menu_shop_weapon::draw() {
  const game_loop& g = loop();
  const save_data& sd = g.save_data;
  const int x = list_x, y = list_y, h = row_height;
  char buf[32];
  draw_shop_frames(*this, x, y, 520, 264, 520, 136);

  begin_row_image(row_image, 512, 384);
  for (int i = 0; i < item_count; ++i) {
    const int row = row_ids[static_cast<size_t>(i)];
    const weapon_record* rec = tables::weapon_row(g.weapon_table, row);
    if (!rec || row >= save::WEAPON_ITEMS) continue;
    const stock_record& s = sd.weapon_stock[static_cast<size_t>(row)];
    if (!listed_state(s.state)) continue;
    const int r = 64 * i - shop_scroll;
    const uint32_t colour = shop_row_colour(rec->price > sd.play_counters[0],
                                            s.state == STOCK_SOLD_OUT, pf::get_color(128, 128, 128));
    // The weapon table's one icon column serves the shop too.
    draw_shop_row(i == cursor, r, h, icon_cell(icons, rec->icon, ICON_CELLS_WEAPON), &rec->name,
                  colour);
    std::snprintf(buf, sizeof buf, "%8d", rec->price);
    game_menu::draw_glyphs_plain(buf, 5, 360, r - h / 2 + 48, 16);
  }
  end_row_image(*this, row_image, x, y);

  if (cursor >= 0 && cursor < item_count) {
    if (const weapon_record* rec = tables::weapon_row(g.weapon_table, row_ids[static_cast<size_t>(cursor)])) {
      text_buffer = bounded_description(rec->description);
      draw_help(x + 576, y, 384, text_buffer);
    }
  }
  draw_shop_money_and_comment(*this, x, y, 264, comment);
  notice.draw(*this);
}

// ---- hub ----

namespace {
const char* const SHOP_HUB_LABELS[3] = {"Weapon", "Suport Item", "Back"};
enum hub_row : int { HUB_WEAPON = 0, HUB_SUPPORT = 1, HUB_BACK = 2 };
}  // namespace

void menu_shop_select::init() {
  game_loop& g = loop();
  back_scene = return_scene;
  set_list_layout(64, 128, 48);
  input_word = 0;
  item_count = 3;
  rows.assign(3, list_item{});
  for (int i = 0; i < 3; ++i) rows[static_cast<size_t>(i)].label = SHOP_HUB_LABELS[i];
  pf::set_font_size(g.font_size);
}

void menu_shop_select::update() {
  game_loop& g = loop();
  // Read in every frame: a held key must keep the latch until it is released.
  input_word = g.read_input_word();
  if (input_latch == 0) {
    if (input_word & IN_DOWN) {
      cursor = (cursor + 1) % 3;
      play_menu_se(SE_CURSOR);
      input_latch = 1;
    }
    if (input_word & IN_UP) {
      cursor = (cursor + 2) % 3;
      play_menu_se(SE_CURSOR);
      input_latch = 1;
    }
    if (menu_ok()) {
      input_latch = 1;
      play_menu_se(SE_SELECT_OK);
      switch (cursor) {
        case HUB_WEAPON: run_weapon_inventory(*this, 0); break;
        case HUB_SUPPORT: {
          menu_shop shop;
          shop.context = context;
          shop.run();
          break;
        }
        default:
          next_scene = return_scene;
          fade_state = 2;
          play_menu_se(SE_SELECT_CANCEL);
          break;
      }
      input_latch = 1;
    }
    if (menu_back()) {
      next_scene = back_scene;
      fade_state = 2;
      play_menu_se(SE_SELECT_CANCEL);
    }
  }
  release_latch(LATCH_MASK_16);
}

void menu_shop_select::draw() {
  const int x = list_x, y = list_y;
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_frame(x - 8, y - 8, 512, 3 * row_height + 8);
  for (int i = 0; i < 3; ++i) {
    const int b = i == cursor ? 255 : 100;
    pf::set_draw_bright(b, b, b);
    draw_glyphs(rows[static_cast<size_t>(i)].label, 2, x + 16, y + 48 * i + 24, 32);
  }
  pf::set_draw_bright(255, 255, 255);
}
