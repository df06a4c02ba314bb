// The configuration list window (window kind 6, the first window of scene 19): every
// configuration row in one list, changed with left and right at once, saved when the
// window has faded out; then the title follows.
#include "menus/window_config.h"

#include "core/game_loop.h"
#include "core/lang_text.h"
#include "core/sprite_sheet.h"
#include "menus/config_values.h"
#include "menus/menu_keyconfig.h"
#include "menus/menu_window.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

// The rows the window shows, by catalogue index; DAMAGE VOICE, HP GAUGE and TUTORIAL keep
// their rules but are not listed.
constexpr int SHOWN_ROWS[] = {CONFIG_VOL_BGM,     CONFIG_VOL_WAV,    CONFIG_SCREEN_SHOT,
                              CONFIG_WINDOW_SIZE, CONFIG_NET_RANKING, CONFIG_KEY_CONFIG,
                              CONFIG_PAD_TYPE,    CONFIG_RESET,       CONFIG_BACK};
// Nine rows. item_count and the cursor range follow this count, not the catalogue size.
constexpr int SHOWN_COUNT = static_cast<int>(sizeof SHOWN_ROWS / sizeof SHOWN_ROWS[0]);

// Added to or taken from both alphas each frame, so a fade takes about ten frames.
constexpr float ALPHA_STEP = 0.1f;

void set_up(object_window& w) {
  game_loop& g = *w.owner;
  // Starts latched, so no row acts until every key in LATCH_MASK_8 has been released once.
  w.input_latch = 1;
  w.STATE = MAKE;
  w.X = w.Y = 0.0f;
  w.column = 0;
  w.cursor = 0;
  w.row_height = 40;
  w.font_size = g.font_size;
  w.line_height = w.font_size * 12 / 10;
  // Both are sized 16. rows is indexed by catalogue id, while row_ids is indexed by list position
  // and maps each position to an id.
  w.row_ids.assign(16, 0);
  w.rows.assign(16, window_row{});
  w.load_window_list("list_config.txt");
  for (int i = 0; i < CONFIG_ROW_COUNT; ++i) w.rows[static_cast<size_t>(i)].label = config_label(i);
  for (int i = 0; i < SHOWN_COUNT; ++i) w.row_ids[static_cast<size_t>(i)] = SHOWN_ROWS[i];
  w.item_count = SHOWN_COUNT;
  // The order the window size cycles through, by position.
  w.value_orders.assign(1, {0, 1, 2, 3, 4, 5, 6, 0});
  int& tutorial = g.save_data.config[CONFIG_TUTORIAL];
  // Any tutorial value other than 1 or 2 is forced to 2 before the list is shown.
  if (tutorial != 1 && tutorial != 2) tutorial = 2;
  pf::set_font_size(g.font_size);
}

void live_step(object_window& w) {
  game_loop& g = *w.owner;
  auto& config = g.save_data.config;
  w.CNT += 1;
  // Only the window holding focus reads input, but CNT still advances.
  if (w.focus != 1) return;
  w.input = g.read_input_word();
  const bool ok = (w.input & g.keys.menu_action_bits[0]) != 0;
  const bool back = (w.input & g.keys.menu_action_bits[1]) != 0;
  // Input is ignored for the first ten frames of LIVE and while the latch is set.
  if (w.input_latch == 0 && w.CNT > 10) {
    window_move_cursor_wrapping(w);
    const int id = w.row_ids[static_cast<size_t>(w.cursor)];
    int v = config[static_cast<size_t>(id)];
    bool stepped = false;
    // Right is tried before left. Each pressed direction steps the value, plays the cursor sound
    // and sets the latch.
    for (const bool right : {true, false}) {
      if ((w.input & (right ? IN_RIGHT : IN_LEFT)) == 0 || !config_has_value(id)) continue;
      v = config_step(id, v, right);
      if (id == CONFIG_WINDOW_SIZE) {
        const std::vector<int>& order = w.value_orders[0];
        // The stepped value is used as a position in value_orders[0] and replaced by the size
        // found there.
        if (v >= 0 && v < static_cast<int>(order.size())) v = order[static_cast<size_t>(v)];
      }
      stepped = true;
      window_se(w, SE_CURSOR);
      w.input_latch = 1;
    }
    // When store_config_step reports that it did not store the value, these five ids are written
    // straight into the configuration. Other ids are left as they were.
    if (!store_config_step(g, id, v, stepped, w.input_latch == 1)) {
      switch (id) {
        case CONFIG_DAMAGE_VOICE:
        case CONFIG_SCREEN_SHOT:
        case CONFIG_HP_GAUGE:
        case CONFIG_NET_RANKING:
        case CONFIG_TUTORIAL:
          config[static_cast<size_t>(id)] = v;
          break;
        default: break;
      }
    }
    if (ok) {
      if (id == CONFIG_KEY_CONFIG) {
        window_se(w, SE_SELECT_OK);
        run_keyconfig(g);
        w.input_latch = 1;
      } else if (id == CONFIG_RESET) {
        window_se(w, SE_SELECT_OK);
        // The restored window size is applied at once.
        g.save_data.default_config();
        apply_window_size(g);
        w.input_latch = 1;
      } else if (id == CONFIG_BACK) {
        window_se(w, SE_SELECT_CANCEL);
        w.set_object_state(DEATH);
      }
    }
  }
  // Checked outside the latch block, but it still needs the latch clear and STATE LIVE. A row that
  // just started DEATH therefore does not play the cancel sound a second time.
  if (w.input_latch == 0 && w.STATE == LIVE && back) {
    window_se(w, SE_SELECT_CANCEL);
    w.set_object_state(DEATH);
  }
  // The latch clears only once no key in LATCH_MASK_8 is held.
  if ((w.input & LATCH_MASK_8) == 0) w.input_latch = 0;
  if (w.confirmed == 1) w.confirmed = 0;
}

void config_window_update(object_window& w) {
  if (!w.owner) return;
  switch (w.STATE) {
    case SET: set_up(w); break;
    case MAKE:
      w.CNT += 1;
      w.content_alpha += ALPHA_STEP;
      w.frame_alpha += ALPHA_STEP;
      if (w.content_alpha > 1.0f) {
        w.content_alpha = 1.0f;
        w.CNT = 0;
        w.STATE = LIVE;
      }
      break;
    case LIVE: live_step(w); break;
    case DEATH:
      w.CNT += 1;
      w.frame_alpha -= ALPHA_STEP;
      w.content_alpha -= ALPHA_STEP;
      // Saving waits until the fade-out has finished, so the configuration is written once, as the
      // window closes, and then the title follows.
      if (w.content_alpha < 0.0f) {
        w.set_object_state(GRAVE);
        if (w.host) w.host->close_flag = 1;
        w.owner->save_data.write_config();
        next_scene = SCENE_TITLE;
      }
      break;
    default: break;
  }
  // A window that reached GRAVE above is stepped in the same frame.
  if (w.STATE == GRAVE) window_grave_step(w);
}

void config_window_draw(object_window& w) {
  if (!w.owner) return;
  game_loop& g = *w.owner;
  const int x0 = static_cast<int>(w.X) + 64, y0 = static_cast<int>(w.Y) + 64;
  const int rh = w.row_height, n = w.item_count;
  set_blend_kind(BLEND_ALPHA, w.content_alpha);
  if (!g.bg_common_sheets.empty() && g.bg_common_sheets[0])
    blend_draw_rotated(g.bg_common_sheets[0]->cell(0, 0), false, 640.0f, 360.0f, 1.0f, 0.0f,
                       w.content_alpha, BLEND_ALPHA);
  w.draw_frame_at(x0, y0 - 16, 800, rh * n + 16);
  w.draw_frame_at(x0, y0 + (n + 2) * rh - 8, 800, 2 * rh + 8);
  for (int i = 0; i < n; ++i) {
    const int id = w.row_ids[static_cast<size_t>(i)];
    const int b = i == w.cursor ? 255 : 100;
    pf::set_draw_bright(b, b, b);
    // Labels are looked up in rows by catalogue id, while i is the list position.
    draw_window_text(w, w.rows[static_cast<size_t>(id)].label, 5, x0 + 32, y0 + i * rh);
    if (config_has_value(id))
      draw_window_text(w, config_value_text(id, g.save_data.config[static_cast<size_t>(id)]), 5,
                       x0 + 320, y0 + i * rh);
  }
  pf::set_draw_bright(255, 255, 192);
  draw_window_text(w, ">", 5, x0 + 16, y0 + w.cursor * rh);
  // The help for the selected row goes in the lower frame. draw_button_text receives the key
  // bindings, the configured pad type and the button sheet.
  if (w.cursor >= 0 && w.cursor < n) {
    button_text_context ctx;
    ctx.keys = &g.keys;
    ctx.pad_type = g.save_data.config[CONFIG_PAD_TYPE];
    ctx.button_sheet = g.button_sheet;
    draw_button_text(ctx, x0 + 32, y0 + (n + 2) * rh, 800, w.line_height,
                     w.rows[static_cast<size_t>(w.row_ids[static_cast<size_t>(w.cursor)])].text);
  }
  pf::set_draw_bright(255, 255, 255);
}

}  // namespace

void install_config_window() {
  register_window_kind(WINDOW_CONFIG_LIST, &config_window_update, &config_window_draw);
}
