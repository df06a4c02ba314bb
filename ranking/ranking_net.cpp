/*
 * Runs the world ranking scene: a table of downloaded rows that the cursor scrolls through, with
 * left and right switching among ten server boards. BOARDS maps each shown position to the
 * server's board code and skips codes 3 and 5. init fetches the first board before anything is
 * drawn. update moves the cursor, eases the scroll, refetches when the board changes and starts
 * the fade to the title, and draw renders board_records through rank_table. Every fetch blocks the
 * frame it is made in.
 */
#include "ranking/ranking_net.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/bitmap_font.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "core/sprite_sheet.h"
#include "platform/graphics.h"
#include "ranking/rank_table.h"

namespace {

struct board_place {
  const char* title;
  int code;
};

// Position 3 holds code 4, and positions 4 to 9 hold codes 6 to 11, so board_code(4) is 6.
constexpr board_place BOARDS[NET_BOARD_COUNT] = {
    {"Very Hard", 0},
    {"Genocide Hard", 1},
    {"MHN Hard", 2},
    {"Extra Genocide", 4},
    {"SCORE ATTACK Stage 1", 6},
    {"SCORE ATTACK Stage 2", 7},
    {"SCORE ATTACK Stage 3", 8},
    {"SCORE ATTACK Stage 4", 9},
    {"SCORE ATTACK Stage 5", 10},
    {"SCORE ATTACK Stage 6", 11},
};


}  // namespace

int ranking_net::board_code(int position) {
  // A position out of range gives -1, which board_suffix rejects, so the download resets the rows
  // and shows its notice.
  return position >= 0 && position < NET_BOARD_COUNT ? BOARDS[position].code : -1;
}

const char* ranking_net::board_title(int position) {
  return position >= 0 && position < NET_BOARD_COUNT ? BOARDS[position].title : "";
}

net_rank::outcome ranking_net::download_board(int code) {
  return net_rank::download_board(loop(), board_records, code);
}

void ranking_net::init() {
  set_list_layout(list_x, list_y, 40);
  board_count = NET_BOARD_COUNT;
  // No fade-in: the boards show at full strength from the first frame.
  alpha = 1.0f;
  scroll_pos = 0.0f;
  scroll_speed = 0.0f;
  comment = load_lang_text(loop().language, "comment_ranking_web.txt");
  // The first board is in place before the first frame is drawn.
  download_board(board_code(0));
  column_headings = {"No", "Name", "Score", "Type", "Stage", "Ver", "Date", ""};
  for (int i = 0; i < NET_BOARD_COUNT; ++i) board_titles[static_cast<size_t>(i)] = BOARDS[i].title;
}

void ranking_net::update() {
  input_word = loop().read_input_word();
  // Releasing the masked keys clears the latch; while it is set, the return below skips the whole
  // update for this frame.
  if ((input_word & LATCH_MASK_12) == 0) input_latch = 0;
  auto_repeat(10);
  // Returning here also skips the scroll easing, so the table only moves on frames without a
  // latch.
  if (input_latch != 0) return;

  if (input_word & IN_DOWN) {
    // The cursor stops at row 99 instead of wrapping.
    cursor = std::min(cursor + 1, net_rank::BOARD_ROWS - 1);
    play_menu_se(SE_CLIC);
    input_latch = 1;
  }
  if (input_word & IN_UP) {
    cursor = std::max(cursor - 1, 0);
    play_menu_se(SE_CLIC);
    input_latch = 1;
  }

  // The target is the top of the cursor's row in pixels; cursor 10, for example, targets 10 x
  // row_height.
  rank_table::ease_scroll(static_cast<float>(row_height * cursor), scroll_pos, scroll_speed);

  bool switched = false;
  if (input_word & IN_RIGHT) {
    // Adding board_count before the modulo keeps the index non-negative: right from 9 gives (9 +
    // 10 + 1) % 10 = 0.
    column = (column + board_count + 1) % board_count;
    input_latch = 1;
    play_menu_se(SE_CURSOR);
    switched = true;
  }
  if (input_word & IN_LEFT) {
    // Left from 0 gives (0 + 10 - 1) % 10 = 9, the last board.
    column = (column + board_count - 1) % board_count;
    input_latch = 1;
    play_menu_se(SE_CURSOR);
    switched = true;
  }
  // A switch downloads in the same frame and restarts the scroll from the top, while the cursor
  // keeps its row.
  if (switched) {
    download_board(board_code(column));
    scroll_pos = 0.0f;
    scroll_speed = 0.0f;
  }

  if (input_word & (PLAY_ATTACK | PLAY_VOBURN | PLAY_2 | PLAY_3)) {
    play_menu_se(SE_CURSOR);
    next_scene = SCENE_TITLE;
    fade_state += 1;
    frame_counter = 0;
  }
}

void ranking_net::draw() {
  const int rh = row_height;
  pf::set_draw_bright(255, 255, 255);
  draw_common_background();
  draw_frame(24, 152, 1224, 8 * rh + 8);
  draw_frame(24, 9 * rh + 152, 1224, 4 * rh + 8);

  // With 100 rows and 8 visible, capping the offset at 93 rows puts row 99 at 100 - 93 = 7 row
  // heights, the last slot of the image.
  rank_table::draw_rows(net_rank::BOARD_ROWS, cursor, scroll_pos, rh, rh, 93, alpha, [&](int i) {
    const net_rank_record& r = board_records[static_cast<size_t>(i)];
    return rank_table::line(i, std::string_view(r.name, strnlen(r.name, sizeof r.name)), r.score,
                            r.character, r.start_stage, r.end_stage,
                            std::string_view(r.version, strnlen(r.version, sizeof r.version)),
                            std::string_view(r.date, strnlen(r.date, sizeof r.date)));
  });

  draw_help(32, 9 * rh + 160, 1024, comment);
  set_alpha_blend();
  // The range check keeps the index inside board_titles.
  if (column >= 0 && column < NET_BOARD_COUNT)
    draw_glyphs(board_titles[static_cast<size_t>(column)], 5, 40, 160 - 3 * rh + 16, 16);
  draw_glyphs(rank_table::heading(), 5, 40, 2 * (88 - rh) + 16, 16);
}

void register_ranking_net_scene() {
  // Each entry into the scene builds a new ranking_net, whose init downloads the first board
  // again.
  register_scene(SCENE_RANKING_NET, [](game_loop&) { return std::make_unique<ranking_net>(); });
}
