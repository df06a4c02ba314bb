// Dialog windows: the shared lifecycle, the open and close steps, the frame, the kind
// dispatcher, and the two small kinds every other window opens over itself: the notice
// ("Completed") and the confirmation ("OK" / "CANCEL").
#include <algorithm>
#include <map>

#include "core/bitmap_font.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "menus/menu_window.h"
#include "platform/graphics.h"

namespace {

struct kind_behaviour {
  window_fn update = nullptr;
  window_fn draw = nullptr;
};

std::map<int, kind_behaviour>& kind_table() {
  // The table is created on first use, so kinds can be registered from anywhere before or after
  // install. Registering a kind again replaces its functions.
  static std::map<int, kind_behaviour> table;
  return table;
}

void dispatch_update(object_window& w) {
  auto it = kind_table().find(w.window_kind);
  // A kind with no entry or a null function does nothing.
  if (it != kind_table().end() && it->second.update) it->second.update(w);
}

void dispatch_draw(object_window& w) {
  // Only MAKE, LIVE and DEATH are drawn; a window in SET has not set up its size yet, and GRAVE
  // and EMPTY are not shown.
  if (w.STATE != MAKE && w.STATE != LIVE && w.STATE != DEATH) return;
  auto it = kind_table().find(w.window_kind);
  if (it != kind_table().end() && it->second.draw) it->second.draw(w);
}

bool window_ok(const object_window& w) { return window_action(w, 0); }
bool window_back(const object_window& w) { return window_action(w, 1); }

// The layout values both small kinds set every frame they draw.
void set_text_metrics(object_window& w) {
  w.row_height = 40;
  // Without an owner the font size is 20, which gives a line height of 24.
  w.font_size = w.owner ? w.owner->font_size : 20;
  w.line_height = w.font_size * 12 / 10;
}

// ---- confirmation (kind 2) ----

void confirm_cancel(object_window& w) {
  window_se(w, SE_SELECT_CANCEL);
  // The window closes through DEATH and window_close_step. The parent gets the focus back with CNT
  // 0 and confirmed 0, which marks the question as cancelled.
  w.set_object_state(DEATH);
  w.focus = 0;
  if (w.parent_window) {
    w.parent_window->focus = 1;
    w.parent_window->CNT = 0;
    w.parent_window->confirmed = 0;
  }
}

void confirm_update(object_window& w) {
  if (w.STATE == SET) {
    w.STATE = MAKE;
    w.item_count = 2;
    w.column = 0;
    // Cursor 1 preselects CANCEL, so a stray OK does not confirm.
    w.cursor = 1;
    w.input_latch = 1;
    w.confirmed = 0;
    w.target_width = 640;
    w.target_height = 160;
    w.rows.resize(2);
    w.rows[0].label = "OK";
    w.rows[1].label = "CANCEL";
  } else if (w.STATE == MAKE) {
    w.window_open_step();
  } else if (w.STATE == LIVE) {
    w.CNT += 1;
    if (w.focus == 1) {
      w.input = read_window_input(w);
      // Choices are ignored for the first ten live frames and while the latch is set.
      if (w.input_latch == 0 && w.CNT > 10) {
        window_move_cursor_wrapping(w);
        if (window_ok(w)) {
          if (w.cursor == 0) {
            window_se(w, SE_SELECT_OK);
            // With parent_reports_result the window marks itself confirmed and closes at once.
            // Otherwise it opens a "Completed" notice over itself. When that notice ends, it sets
            // this window's confirmed to 1, and the check below then closes this window and passes
            // the 1 on to its parent.
            if (w.parent_reports_result) {
              // The parent knows only once it has acted whether it was done; it says so then.
              w.focus = 0;
              w.confirmed = 1;
            } else {
              open_child_window(w, WINDOW_NOTICE, w.X + 64.0f, w.Y + 64.0f, "Completed");
            }
          } else {
            confirm_cancel(w);
          }
        }
      }
      // Back works at once, even during the first frames and with the latch set; not once
      // the window has handed its focus to the notice, answered OK or been cancelled.
      if (w.focus == 1 && w.STATE == LIVE && window_back(w)) confirm_cancel(w);
      if ((w.input & LATCH_MASK_8) == 0) w.input_latch = 0;
    }
    // confirmed is copied to the parent before the close starts, so the parent sees the result
    // even though window_close_step does not touch it.
    if (w.STATE == LIVE && w.confirmed != 0) {
      w.set_object_state(DEATH);
      if (w.parent_window) w.parent_window->confirmed = w.confirmed;
    }
  } else if (w.STATE == DEATH) {
    w.window_close_step();
  }
  // Checked after the state step, so a window that reached GRAVE this frame starts its countdown
  // in the same frame.
  if (w.STATE == GRAVE) window_grave_step(w);
}

void confirm_draw(object_window& w) {
  set_text_metrics(w);
  w.draw_frame();
  set_blend_kind(BLEND_ALPHA, w.content_alpha);
  const int x = static_cast<int>(w.X), y = static_cast<int>(w.Y);
  draw_window_text(w, w.title, 2, x + 16, y + 16);
  for (size_t i = 0; i < w.rows.size(); ++i) {
    const int b = static_cast<int>(i) == w.cursor ? 255 : 100;
    pf::set_draw_bright(b, b, b);
    // Rows sit 40 px apart below the title: OK at y + 72, CANCEL at y + 112, and ">" is drawn at x
    // + 32 on the row of the cursor. Unselected rows use brightness 100.
    draw_window_text(w, w.rows[i].label, 2, x + 64, y + 32 + (static_cast<int>(i) + 1) * 40);
  }
  pf::set_draw_bright(255, 255, 255);
  draw_window_text(w, ">", 2, x + 32, y + 32 + (w.cursor + 1) * 40);
}

// ---- notice (kind 1) ----

void notice_update(object_window& w) {
  if (w.STATE == SET) {
    w.STATE = MAKE;
    w.item_count = 1;
    w.cursor = 1;
    w.input_latch = 1;
    w.column = 0;
    w.target_width = 480;
    w.target_height = 64;
  } else if (w.STATE == MAKE) {
    w.window_open_step();
  } else if (w.STATE == LIVE) {
    w.CNT += 1;
    // The notice needs no input: it stays for 120 live frames and then fades out.
    if (w.CNT > 120) w.set_object_state(DEATH);
  } else if (w.STATE == DEATH) {
    w.CNT += 1;
    // The notice fades itself at 0.1 a frame rather than using window_close_step, because it must
    // also set the parent's confirmed to 1, which window_close_step does not.
    w.frame_alpha = std::clamp(w.frame_alpha - 0.1f, 0.0f, 1.0f);
    w.content_alpha = std::clamp(w.content_alpha - 0.1f, 0.0f, 1.0f);
    if (w.content_alpha < 0.1f) {
      w.focus = 0;
      if (w.parent_window) {
        w.parent_window->focus = 1;
        w.parent_window->confirmed = 1;
        w.parent_window->CNT = 0;
      }
      w.set_object_state(GRAVE);
    }
  }
  if (w.STATE == GRAVE) window_grave_step(w);
}

void notice_draw(object_window& w) {
  set_text_metrics(w);
  w.draw_frame();
  set_blend_kind(BLEND_ALPHA, w.content_alpha);
  draw_window_text(w, w.title, 2, static_cast<int>(w.X) + 16, static_cast<int>(w.Y) + 16);
}

}  // namespace

void window_se(const object_window& w, int id) {
  // Ids outside the owner's sound list, or a window without an owner, play nothing.
  if (!w.owner || id < 0 || id >= static_cast<int>(w.owner->menu_sounds.size())) return;
  play_se(w.owner->menu_sounds[static_cast<size_t>(id)], 1.0f);
}

int read_window_input(const object_window& w) { return w.owner ? w.owner->read_input_word() : 0; }

bool window_action(const object_window& w, int action) {
  return w.owner && (w.input & w.owner->keys.menu_action_bits[static_cast<size_t>(action)]) != 0;
}

void window_move_cursor_wrapping(object_window& w) {
  if (w.input & IN_DOWN) {
    // Adding item_count before the modulo keeps the result nonnegative: with 2 items, up from 0
    // gives (0 + 2 - 1) % 2 = 1. item_count must be positive. Down and up held together cancel
    // out.
    w.cursor = (w.cursor + w.item_count + 1) % w.item_count;
    w.input_latch = 1;
    window_se(w, SE_CURSOR);
  }
  if (w.input & IN_UP) {
    w.cursor = (w.cursor + w.item_count - 1) % w.item_count;
    w.input_latch = 1;
    window_se(w, SE_CURSOR);
  }
}

void register_window_kind(int kind, window_fn update, window_fn draw) {
  kind_table()[kind] = kind_behaviour{update, draw};
}

bool window_kind_registered(int kind) { return kind_table().count(kind) != 0; }

void install_window_behaviour() {
  // Every object_window update and draw now goes through the kind table.
  object_hooks<object_window>::update = &dispatch_update;
  object_hooks<object_window>::draw = &dispatch_draw;
  register_window_kind(WINDOW_NOTICE, &notice_update, &notice_draw);
  register_window_kind(WINDOW_CONFIRM, &confirm_update, &confirm_draw);
}

object_window* open_child_window(object_window& parent, int kind, float x, float y,
                                 const std::string& title) {
  // A child is taken from the host's dialog array, so a window without a host cannot open one.
  if (!parent.host) return nullptr;
  object_window* child = find_free_window(parent.host->windows, parent.host->capacity);
  if (!child) return nullptr;
  child->reset();
  child->STATE = SET;
  child->window_kind = kind;
  child->focus = 1;
  child->host = parent.host;
  child->owner = parent.owner;
  child->parent_window = &parent;
  child->X = x;
  child->Y = y;
  // The smaller Z puts the child after the parent in menu_window::draw, which draws the largest Z
  // first.
  child->Z = parent.Z - 0.1f;
  child->title = title;
  parent.focus = 0;
  // The parent is latched so that, when it gets the focus back, it does not reread the press that
  // opened the child.
  parent.input_latch = 1;
  return child;
}

void window_grave_step(object_window& w) {
  w.CNT += 1;
  // Surfaces are freed and marked NO_GRAPH only once CNT passes 6. EMPTY then lets
  // find_free_window hand the slot out again.
  if (w.CNT > 6) {
    for (int& g : w.surfaces) {
      pf::delete_graph(g);
      g = NO_GRAPH;
    }
    w.surfaces.clear();
    w.set_object_state(EMPTY);
  }
}

void draw_window_text(const object_window& w, const std::string& text, int font, int x, int y) {
  if (font < 0 || font >= cells::FONT_COUNT) return;
  const font_metrics m = bitmap_font_metrics(font);
  for (size_t k = 0; k <= text.size(); ++k) {
    const unsigned char byte = k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
    // Each glyph is centred in its cell, at x + k * cell width + half a cell.
    const float cx = static_cast<float>(x + static_cast<int>(k) * m.cell_w + m.cell_w / 2);
    const float cy = static_cast<float>(y + m.cell_h / 2);
    blend_draw_rotated(font_glyphs[font][byte], false, cx, cy, 1.0f, 0.0f, w.content_alpha,
                       BLEND_ALPHA);
  }
}

// ---- object_window operations shared by every kind ----

void object_window::reset() {
  X = Y = Z = 0.0f;
  CNT = 0;
  window_i13 = 13;
  window_kind = WINDOW_NONE;
  content_alpha = 0.0f;
  frame_alpha = 0.0f;
  host = nullptr;
  parent_window = nullptr;
  link_window = nullptr;
  window_i0 = 0;
  input = 0;
  column = 0;
  cursor = 0;
  grid_columns = 0;
  grid_rows = 0;
  width = 0;
  height = 0;
  // The default size a kind gets when its setup sets none.
  target_width = 128;
  target_height = 64;
  item_count = 0;
  input_latch = 0;
  row_height = 0;
  focus = 0;
  confirmed = 0;
  parent_reports_result = false;
  page = 0;
  page_timer = 0;
  title.clear();
}

void object_window::window_open_step() {
  CNT += 1;
  // Each step adds a sixteenth of the target: a 640-wide target grows by 40 and is full after 16
  // steps. A negative target clamps to 0.
  width = std::clamp(width + target_width / 16, 0, std::max(target_width, 0));
  height = std::clamp(height + target_height / 16, 0, std::max(target_height, 0));
  frame_alpha = std::clamp(frame_alpha + 0.1f, 0.0f, 1.0f);
  // Content fades in only once the frame is at full size. On reaching LIVE, CNT resets to 0, so
  // the live delays (ten frames for the confirmation, 120 for the notice) count from that point.
  if (height >= target_height && width >= target_width) content_alpha += 0.1f;
  if (content_alpha > 0.99f) {
    content_alpha = 1.0f;
    CNT = 0;
    STATE = LIVE;
  }
}

void object_window::window_close_step() {
  CNT += 1;
  frame_alpha = std::clamp(frame_alpha - 0.1f, 0.0f, 1.0f);
  content_alpha = std::clamp(content_alpha - 0.1f, 0.0f, 1.0f);
  if (content_alpha < 0.1f) {
    focus = 0;
    CNT = 0;
    MODE = 0;
    STATE = GRAVE;
    // The parent gets the focus back with CNT 0, but its confirmed is left untouched.
    if (parent_window) {
      parent_window->focus = 1;
      parent_window->CNT = 0;
    }
  }
}

void object_window::draw_frame() {
  draw_frame_at(static_cast<int>(X), static_cast<int>(Y), width, height);
}

void object_window::draw_frame_at(int x, int y, int w, int h) {
  draw_nine_piece_frame(owner ? owner->window_sheet : nullptr, x, y, w, h, frame_alpha);
}

void object_window::load_window_list(const std::string& file_name) {
  const std::vector<std::string> texts =
      read_list_file(owner ? owner->language : std::string("jpn"), file_name, rows.size());
  for (size_t i = 0; i < texts.size() && i < rows.size(); ++i) rows[i].text = texts[i];
}
