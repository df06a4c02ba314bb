/*
 * Runs both windows of the local ranking scene from one class, chosen by window_kind. The board
 * window reads one rank list file per board code and shows it in a scrolling table. The entry
 * window it opens shows one entry's stage results with UPLOAD and BACK. Each update steps a state
 * machine through SET, MAKE, LIVE, DEATH and GRAVE, and draw paints only in MAKE, LIVE and DEATH.
 * The board reuses an EMPTY window of its host as the entry, hands it focus and gets focus back
 * when the entry closes. The entry reads the board's list through link_window, and a delete's
 * confirmation answer reaches the board in confirmed.
 */
#include "menus/ranking_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/bitmap_font.h"
#include "core/game_loop.h"
#include "core/game_menu.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "core/sprite_sheet.h"
#include "menus/menu_window.h"
#include "menus/stage_result_table.h"
#include "platform/graphics.h"
#include "ranking/net_rank.h"
#include "ranking/rank_table.h"

namespace {

// One local board: its heading, its list file name, and whether the board window gives it a column
// the player can page to.
struct local_board {
  const char* title;
  const char* file;
  bool offered;
};

// The notice of a delete not done: the list is held for the run, or its file was not written.
constexpr const char* NOT_DELETED = "Not deleted";

// Indexed by board code, so a board's code is its position here. Entries with offered false still
// get a row label but no column.
constexpr local_board LOCAL_BOARDS[LOCAL_BOARD_TOTAL] = {
    {"Very Hard", "rank_list_easy.dat", true},
    {"Genocide Hard", "rank_list_normal.dat", true},
    {"MHN Hard", "rank_list_hard_01.dat", true},
    {"MHN Hard2", "rank_list_hard_02.dat", false},
    {"Extra Genocide", "rank_list_extra_01.dat", true},
    {"Extra Genocide2", "rank_list_extra_02.dat", false},
    {"SCORE ATTACK Stage 1", "rank_list_sc01.dat", true},
    {"SCORE ATTACK Stage 2", "rank_list_sc02.dat", true},
    {"SCORE ATTACK Stage 3", "rank_list_sc03.dat", true},
    {"SCORE ATTACK Stage 4", "rank_list_sc04.dat", true},
    {"SCORE ATTACK Stage 5", "rank_list_sc05.dat", true},
    {"SCORE ATTACK Stage 6", "rank_list_sc06.dat", true},
};



// Text in the 16 x 32 font with its first glyph centred at (x, y), at the window's alpha.
void draw_centred(const object_window& w, std::string_view text, int x, int y) {
  // The offsets are half a 16 x 32 glyph, moving the given centre of the first glyph to its
  // top-left corner.
  draw_window_text(w, std::string(text), 5, x - 8, y - 16);
}

// Views a fixed-size char array up to its first NUL, or all N chars when there is none, so an
// unterminated field is never read past its end.
template <size_t N>
std::string_view field(const char (&f)[N]) {
  return std::string_view(f, strnlen(f, N));
}

}  // namespace

// Sizes the heading, board and row vectors to 16 so that indexing by column or board code stays in
// range before update_board first runs in SET.
object_window_ranking::object_window_ranking()
    : column_headings(16), enabled_boards(16, 0), board_rows(16) {}

// A bounds-checked lookup: codes outside 0 to LOCAL_BOARD_TOTAL-1, including the -1 that
// shown_board can return, get an empty name.
const char* object_window_ranking::board_file(int code) {
  return code >= 0 && code < LOCAL_BOARD_TOTAL ? LOCAL_BOARDS[code].file : "";
}

const char* object_window_ranking::board_title(int code) {
  return code >= 0 && code < LOCAL_BOARD_TOTAL ? LOCAL_BOARDS[code].title : "";
}

// Maps the current column to a board code through enabled_boards. Gives -1 when the column is
// outside the filled columns or the vector, for example while grid_columns is still 0.
int object_window_ranking::shown_board() const {
  if (column < 0 || column >= grid_columns || column >= static_cast<int>(enabled_boards.size()))
    return -1;
  return enabled_boards[static_cast<size_t>(column)];
}

// Keeps list_file in step with list, since the delete path checks rank_list_held on list_file and
// writes back to it. Call after every change of column.
void object_window_ranking::read_shown_list() {
  list_file = board_file(shown_board());
  list.read(list_file);
}

// Dispatches on window_kind, so one object type serves both windows of the host.
void object_window_ranking::update() {
  if (window_kind == WINDOW_RANKING) update_board();
  else if (window_kind == WINDOW_RANKING_ENTRY) update_entry();
}

void object_window_ranking::draw() {
  // SET and GRAVE frames draw nothing, so a window just set up or already closed leaves the screen
  // untouched.
  if (STATE != MAKE && STATE != LIVE && STATE != DEATH) return;
  if (window_kind == WINDOW_RANKING) draw_board();
  else if (window_kind == WINDOW_RANKING_ENTRY) draw_entry();
}

// ---- board window (kind 4) ----

void object_window_ranking::update_board() {
  // First frame: resets the cursor, column and scroll, fills the labels, columns and headings, and
  // reads the first offered board's list. input_latch starts at 1 so the press that opened the
  // scene is not taken as a press here.
  if (STATE == SET) {
    input_latch = 1;
    STATE = MAKE;
    item_count = 2;
    column = 0;
    cursor = 0;
    table_row_height = 40;
    content_alpha = 0.0f;
    scroll_pos = 0.0f;
    repeat_count = 0;
    row_height = 40;
    font_size = owner ? owner->font_size : 24;
    scroll_speed = 0.0f;
    delete_asked = false;
    // Line spacing is 1.2 times the font size in integer arithmetic; 24 gives 288 / 10 = 28.
    line_height = font_size * 12 / 10;
    board_rows.assign(16, window_row{});
    for (int c = 0; c < LOCAL_BOARD_TOTAL; ++c)
      board_rows[static_cast<size_t>(c)].label = strip_tabs_cr(LOCAL_BOARDS[c].title);
    enabled_boards.assign(16, 0);
    grid_columns = 0;
    for (int c = 0; c < LOCAL_BOARD_TOTAL; ++c)
      if (LOCAL_BOARDS[c].offered) enabled_boards[static_cast<size_t>(grid_columns++)] = c;
    read_shown_list();
    column_headings.assign(16, std::string());
    const char* const headings[7] = {"No", "Name", "Score", "Type", "Stage", "Ver", "Date"};
    for (int i = 0; i < 7; ++i) column_headings[static_cast<size_t>(i)] = headings[i];
    // Falls back to the jpn text set when there is no owner; only comment_texts[0] is drawn.
    comment_texts.assign(1, load_lang_text(owner ? owner->language : std::string("jpn"),
                                           "comment_ranking_local.txt"));
  }
  if (STATE == MAKE) {
    // Fades in by 0.1 a frame. After about ten frames content_alpha passes 1, is clamped, and the
    // window goes LIVE with CNT at 0, which the CNT > 10 guard below uses to ignore input for the
    // first frames.
    content_alpha += 0.1f;
    frame_alpha += 0.1f;
    CNT += 1;
    if (content_alpha > 1.0f) {
      content_alpha = 1.0f;
      CNT = 0;
      STATE = LIVE;
      scroll_pos = 0.0f;
    }
  } else if (STATE == LIVE) {
    CNT += 1;
    if (focus == 1) {
      input = read_window_input(*this);
      // The latch clears only once no button under LATCH_MASK_12 is down, or once a direction has
      // been held for more than 10 frames. After that a held direction moves one step every frame.
      if ((input & LATCH_MASK_12) == 0) input_latch = 0;
      if (input & IN_DIRECTIONS) {
        repeat_count += 1;
        if (repeat_count > 10) input_latch = 0;
      } else {
        repeat_count = 0;
      }
      if (input_latch == 0 && CNT > 10) {
        if (input & IN_DOWN) {
          // Clamped to 0 to LOCAL_TABLE_ROWS-1 rather than to the list's size; shown_entry gives
          // null for a page beyond the list.
          cursor = std::min(cursor + 1, LOCAL_TABLE_ROWS - 1);
          window_se(*this, SE_CLIC);
          input_latch = 1;
        }
        if (input & IN_UP) {
          cursor = std::max(cursor - 1, 0);
          window_se(*this, SE_CLIC);
          input_latch = 1;
        }
        // Eases scroll_pos toward the cursor row's top, which is cursor times table_row_height;
        // row 5 at 40 gives 200.
        rank_table::ease_scroll(static_cast<float>(table_row_height * cursor), scroll_pos,
                              scroll_speed);
        bool switched = false;
        if (grid_columns > 0 && (input & IN_RIGHT)) {
          // Right from the last column wraps: with 10 columns, (9 + 10 + 1) % 10 = 0. The
          // grid_columns > 0 guard avoids a modulo by zero.
          column = (column + grid_columns + 1) % grid_columns;
          input_latch = 1;
          window_se(*this, SE_CURSOR);
          switched = true;
        }
        if (grid_columns > 0 && (input & IN_LEFT)) {
          // Adding grid_columns first keeps the result non-negative: from column 0 with 10
          // columns, (0 + 10 - 1) % 10 = 9.
          column = (column + grid_columns - 1) % grid_columns;
          input_latch = 1;
          window_se(*this, SE_CURSOR);
          switched = true;
        }
        // A new column means a new board, so its list file is reread and the table scrolls back to
        // the top; the cursor row is kept.
        if (switched) {
          read_shown_list();
          scroll_pos = 0.0f;
        }
        if (window_action(*this, 0)) {
          window_se(*this, SE_SELECT_OK);
          object_window_ranking* entry = nullptr;
          if (host) {
            // Searches only the first min(size, capacity) host windows, with a negative capacity
            // counting as 0, for an EMPTY one to reuse as the entry window. When none is free, OK
            // only plays its sound.
            const size_t n = std::min(host->ranking_windows.size(),
                                      static_cast<size_t>(std::max(host->capacity, 0)));
            for (size_t i = 0; i < n && !entry; ++i) {
              object_window* w = host->ranking_windows[i].get();
              if (w && w->STATE == EMPTY) entry = dynamic_cast<object_window_ranking*>(w);
            }
          }
          if (entry) {
            // Reset first, then started at SET so that its own update_entry builds it. page
            // carries the cursor row to show, and link_window is how it reaches this board's list
            // and hands focus back.
            entry->reset();
            entry->STATE = SET;
            entry->window_kind = WINDOW_RANKING_ENTRY;
            entry->focus = 1;
            entry->host = host;
            entry->owner = owner;
            entry->parent_window = this;
            entry->link_window = this;
            entry->X = 32.0f;
            entry->Y = 128.0f;
            entry->Z = Z - 0.1f;
            entry->page = cursor;
            // The board stops reading input until close_entry sets its focus back to 1 and its CNT
            // to 0.
            focus = 0;
            input_latch = 1;
          }
        }
        if (focus == 1 && window_action(*this, 1)) {
          window_se(*this, SE_SELECT_CANCEL);
          // CANCEL fades the board out; at the end of DEATH it closes the host and names the title
          // scene.
          set_object_state(DEATH);
        }
        if (focus == 1 && STATE == LIVE && window_action(*this, 2)) {
          if (rank_list_held(list_file)) {
            // No write of this run reaches a held list: the delete is not offered, and the
            // notice says it was not done.
            window_se(*this, SE_BUZZER);
            open_child_window(*this, WINDOW_NOTICE, X + 64.0f, Y + 64.0f, NOT_DELETED);
          } else {
            window_se(*this, SE_SELECT_OK);
            // parent_reports_result has the child's answer arrive in this window's confirmed,
            // which the block below reads once focus is back.
            if (object_window* confirm = open_child_window(*this, WINDOW_CONFIRM, X + 64.0f,
                                                           Y + 64.0f, "Ranking Delete")) {
              confirm->parent_reports_result = true;
              delete_asked = true;
            }
          }
        }
      }
      if (focus == 1 && STATE == LIVE) {
        // Focus is back: the confirmation answered (OK leaves 1, CANCEL 0) or a notice closed.
        const bool delete_confirmed = delete_asked && confirmed == 1;
        // Both flags are cleared on every focused LIVE frame, so an answer is acted on at most
        // once.
        delete_asked = false;
        confirmed = 0;
        if (delete_confirmed) {
          // The list shown is the file's: emptied only once the file is, and the notice says
          // which it was (a save that fails also says so on the title screen).
          rank_list cleared = list;
          cleared.clear();
          if (!rank_list_held(list_file) && cleared.write(list_file)) {
            list = std::move(cleared);
            open_child_window(*this, WINDOW_NOTICE, X + 64.0f, Y + 64.0f, "Completed");
          } else {
            window_se(*this, SE_BUZZER);
            open_child_window(*this, WINDOW_NOTICE, X + 64.0f, Y + 64.0f, NOT_DELETED);
          }
        }
      }
    }
  } else if (STATE == DEATH) {
    // Fades out at 0.1 a frame. Once content_alpha is below 0, the window goes to GRAVE, asks the
    // host to close and names the title as the next scene.
    content_alpha -= 0.1f;
    CNT += 1;
    if (content_alpha < 0.0f) {
      CNT = 0;
      MODE = 0;
      STATE = GRAVE;
      if (host) host->close_flag = 1;
      next_scene = SCENE_TITLE;
    }
  }
  // Checked after the branches so that the frame that enters GRAVE also takes its first grave
  // step.
  if (STATE == GRAVE) window_grave_step(*this);
}

void object_window_ranking::draw_board() {
  const int rh = row_height;
  const int trh = table_row_height;
  pf::set_draw_bright(255, 255, 255);
  // The menu background, as behind the world ranking.
  if (owner && !owner->bg_common_sheets.empty() && owner->bg_common_sheets[0])
    blend_draw_rotated(owner->bg_common_sheets[0]->cell(0, 0), false, 640.0f, 360.0f, 1.0f, 0.0f,
                       content_alpha, BLEND_ALPHA);
  // Draws two frames, the table and the comment box below it. With rh 40 they span y 152 to 480
  // and y 512 to 680.
  draw_frame_at(24, 152, 1224, 8 * rh + 8);
  draw_frame_at(24, 9 * rh + 152, 1224, 4 * rh + 8);

  // Never more rows than the list holds, so the callback indexes only existing entries.
  const int rows = std::min(LOCAL_TABLE_ROWS, static_cast<int>(list.entries.size()));
  rank_table::draw_rows(rows, cursor, scroll_pos, trh, rh, 248, content_alpha, [&](int i) {
    const rank_entry& e = list.entries[static_cast<size_t>(i)];
    // Name, version and date go through field, so an unterminated fixed-size field stops at the
    // end of its array.
    return rank_table::line(i, field(e.name), e.total(), e.character, e.start_stage, e.end_stage,
                            field(e.version), field(e.date));
  });

  if (owner && !comment_texts.empty()) {
    set_blend_kind(BLEND_ALPHA, content_alpha);
    button_text_context ctx;
    ctx.keys = &owner->keys;
    ctx.pad_type = owner->save_data.config[CONFIG_PAD_TYPE];
    ctx.button_sheet = owner->button_sheet;
    draw_button_text(ctx, 32, 9 * rh + 160, 1216, line_height, comment_texts[0]);
  }
  // The title is looked up in board_rows by board code, not by column; a code such as -1 gives an
  // empty title.
  const int code = shown_board();
  const std::string title =
      code >= 0 && code < static_cast<int>(board_rows.size()) ? board_rows[static_cast<size_t>(code)].label
                                                              : std::string();
  // With rh 40 the title is centred at y 56 and the heading at y 112, both above the table frame
  // that starts at 152.
  draw_centred(*this, title, 40, 160 - 3 * rh + 16);
  draw_centred(*this, rank_table::heading(), 40, 176 - 2 * rh + 16);
}

// ---- entry window (kind 5) ----

const rank_entry* object_window_ranking::shown_entry() const {
  // link_window is cast back to the board. A missing board, or a page outside the board's current
  // list, gives null, and the entry then draws no result table.
  const auto* board = dynamic_cast<const object_window_ranking*>(link_window);
  if (!board || page < 0 || page >= static_cast<int>(board->list.entries.size())) return nullptr;
  return &board->list.entries[static_cast<size_t>(page)];
}

void object_window_ranking::upload_shown_entry() {
  const rank_entry* e = shown_entry();
  const auto* board = dynamic_cast<const object_window_ranking*>(link_window);
  // Nothing is sent and no sound plays for a missing entry or board, a missing owner, or a total
  // of 0 or less.
  if (!e || !board || !owner || e->total() <= 0) return;
  window_se(*this, SE_SELECT_OK);
  net_rank_record record;
  record.fill(*e);
  // The record takes the code of the board's current column, not the column number.
  record.board = board->shown_board();
  record.build_query();
  net_rank::upload_score(*owner, record);
  // The notice says "Uploaded" whatever the server made of it.
  input_latch = 1;
  // The cursor moves to BACK only when the notice has opened.
  if (open_child_window(*this, WINDOW_NOTICE, X + 64.0f, Y + 64.0f, "Uploaded")) cursor = 1;
}

// Gives focus back to the board and zeroes its CNT, so the board's CNT > 10 guard ignores input
// for its next frames and the closing press does not act there too.
void object_window_ranking::close_entry() {
  window_se(*this, SE_SELECT_CANCEL);
  set_object_state(DEATH);
  focus = 0;
  if (link_window) {
    link_window->focus = 1;
    link_window->CNT = 0;
  }
}

void object_window_ranking::update_entry() {
  // Unlike the board, the entry grows through window_open_step toward its target size, and it
  // starts with the cursor on BACK.
  if (STATE == SET) {
    STATE = MAKE;
    rows.assign(2, window_row{});
    rows[0].label = "UPLOAD";
    rows[1].label = "BACK";
    table_row_height = 32;
    content_alpha = 0.0f;
    item_count = 2;
    column = 0;
    cursor = 1;
    input_latch = 1;
    target_width = 1152;
    target_height = 576;
  } else if (STATE == MAKE) {
    window_open_step();
  } else if (STATE == LIVE) {
    CNT += 1;
    if (focus == 1) {
      input = read_window_input(*this);
      if (input_latch == 0 && CNT > 10) {
        window_move_cursor_wrapping(*this);
        if (window_action(*this, 0)) {
          if (cursor == 0) upload_shown_entry();
          else if (cursor == 1 && input_latch == 0) close_entry();
        }
      }
      // CANCEL closes from either row even while latched. The focus and STATE checks keep a window
      // already closed by OK on this frame from closing twice.
      if (focus == 1 && STATE == LIVE && window_action(*this, 1)) close_entry();
      // Released only when no button under LATCH_MASK_8 is down. The check comes after the
      // actions, so a press latched on this frame stays latched until it is let go.
      if ((input & LATCH_MASK_8) == 0) input_latch = 0;
    }
  } else if (STATE == DEATH) {
    window_close_step();
  }
  if (STATE == GRAVE) window_grave_step(*this);
}

void object_window_ranking::draw_entry() {
  // Row height, font size and line height are recomputed on each draw from the owner, since
  // update_entry never sets them.
  row_height = 40;
  font_size = owner ? owner->font_size : 24;
  line_height = font_size * 12 / 10;
  draw_frame();
  set_blend_kind(BLEND_ALPHA, content_alpha);
  const int x = static_cast<int>(X), y = static_cast<int>(Y);
  if (const rank_entry* e = shown_entry()) draw_stage_result_table(x + 32, y + 16, content_alpha, *e);
  for (size_t i = 0; i < rows.size(); ++i) {
    // The cursor row is drawn at full brightness and the other at 100. Rows start at row 12, so
    // UPLOAD is at y + 496 when row_height is 40.
    const int b = static_cast<int>(i) == cursor ? 255 : 100;
    pf::set_draw_bright(b, b, b);
    draw_centred(*this, rows[i].label, x + 72, (static_cast<int>(i) + 12) * row_height + y + 16);
  }
  pf::set_draw_bright(255, 255, 255);
  draw_centred(*this, ">", x + 40, (cursor + 12) * row_height + y + 16);
}

void install_ranking_windows() {
  // Installs the factory the host uses for ranking windows; make_window_host checks it before
  // building the local ranking scene.
  menu_window::ranking_window_factory = [] { return std::make_unique<object_window_ranking>(); };
}
