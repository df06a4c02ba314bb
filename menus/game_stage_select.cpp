/*
 * Lets the player pick the stage and section a play starts from, and only sections that
 * section_open finds open in the save data's reached grid can be chosen. init sets how many
 * sections and rows the current game mode offers and opens every score-attack start point. update
 * moves the cursor, the column, the score-attack rank or, in Extra Genocide, the loop. On OK it
 * writes the chosen stage, section and continue count into the game loop before fading to the main
 * game. draw picks one of two layouts by mode, and both colour each entry by section_open.
 */
#include "menus/game_stage_select.h"

#include <algorithm>
#include <cstdio>

#include "core/game_loop.h"
#include "core/stage_count.h"
#include "platform/graphics.h"
#include "play_state/game_main.h"

namespace {

constexpr int MODE_VERY_HARD = 2;
constexpr int MODE_GENOCIDE_HARD = 3;
constexpr int STAGE_SELECT_MODE_MHN_HARD = 4;
constexpr int MODE_EXTRA_GENOCIDE = 6;
constexpr int MODE_SCORE_ATTACK = 8;
// Rows 1 to STAGE_COUNT are the stages; the score attack's rank row is below them.
constexpr int RANK_ROW = STAGE_COUNT + 1;
// Grid row read in score attack; init fills it on every entry.
constexpr int SCORE_ATTACK_GRID_ROW = 8;
// Extra Genocide rows start here, one per loop, up to 9 + LOOP_MAX.
constexpr int EXTRA_GENOCIDE_GRID_ROW = 9;
constexpr int LOOP_MAX = 4;
// Frames that left or right must be held on the rank row before the rank repeats every frame.
constexpr int RANK_HOLD_FRAMES = 30;
constexpr int ROW_HEIGHT = 48;
// The help frame, from list_y: under the list's frame, which is tallest in the score attack,
// where it runs from a margin above the first row to the rank row's bottom (RANK_ROW rows
// down). A margin below that, no row lies under the help frame (drawn after the rows)
// whatever the number of stages.
constexpr int HELP_FRAME_Y = RANK_ROW * ROW_HEIGHT + MENU_FRAME_MARGIN;
// Six stages leave it where that screen was laid out.
static_assert(STAGE_COUNT != 6 || HELP_FRAME_Y == 344);

void bright(int r, int g, int b) { pf::set_draw_bright(r, g, b); }

}  // namespace

int game_stage_select::grid_row(int loop) const {
  const int mode = context ? context->game_mode : 0;
  // For example, Extra Genocide on loop 2 reads row 11, while every other mode reads the row
  // numbered by its game mode, whatever the loop.
  return mode == MODE_EXTRA_GENOCIDE ? EXTRA_GENOCIDE_GRID_ROW + loop : mode;
}

bool game_stage_select::section_open(int loop, int stage, int section) const {
  if (!context) return false;
  const int row = grid_row(loop);
  // Extra Genocide keeps one section per stage, so any column reads section 0.
  if (context->game_mode == MODE_EXTRA_GENOCIDE) section = 0;
  // Out-of-range indices count as closed rather than being read from the grid.
  if (row < 0 || row >= save::GRID_ROWS || stage < 0 || stage >= save::GRID_STAGES ||
      section < 0 || section >= save::GRID_SECTIONS)
    return false;
  return context->save_data.reached_grid[static_cast<size_t>(row)][static_cast<size_t>(stage)]
                                        [static_cast<size_t>(section)] == 1;
}

void game_stage_select::init() {
  game_loop& g = loop();
  set_list_layout(64, 64, ROW_HEIGHT);
  hold_count = 0;
  pick_mode = 0;
  cursor = 1;
  rows.assign(12, list_item{});
  load_list_text("list_select_stage.txt");
  menu_sheets.clear();
  menu_sheets.push_back(load_sheet_cells(cells::teki_tutorial_sheet));

  switch (g.game_mode) {
    case MODE_VERY_HARD:
    case MODE_GENOCIDE_HARD: section_count = 4; row_count = RANK_ROW; break;
    // One row more makes the rank row reachable by the cursor.
    case MODE_SCORE_ATTACK: section_count = 4; row_count = RANK_ROW + 1; break;
    case MODE_EXTRA_GENOCIDE: section_count = 1; row_count = RANK_ROW; break;
    default: section_count = 0; row_count = RANK_ROW; break;
  }
  // Score attack offers every start point.
  for (int stage = 0; stage <= STAGE_COUNT; ++stage)
    for (int section = 0; section < 4; ++section)
      g.save_data.reached_grid[SCORE_ATTACK_GRID_ROW][static_cast<size_t>(stage)]
                             [static_cast<size_t>(section)] = 1;
}

void game_stage_select::update() {
  game_loop& g = loop();
  input_word = g.read_input_word();
  // Up wins over down, and left over right, when both are held.
  const int v = (input_word & IN_UP) ? -1 : (input_word & IN_DOWN) ? 1 : 0;
  const int h = (input_word & IN_LEFT) ? -1 : (input_word & IN_RIGHT) ? 1 : 0;

  if (pick_mode == 0) {
    if (input_latch == 0 && (v != 0 || h != 0)) {
      play_menu_se(SE_CURSOR);
      if (cursor == RANK_ROW) {
        g.sel_rank = std::clamp(g.sel_rank + h, 0, RANK_MAX);
      } else if (section_count > 0) {
        column += h;
        if (column < 0) {
          // A column of -1 wraps to section_count - 1, which is 3 with four sections.
          column = (section_count + column) % section_count;
        } else if (column >= section_count) {
          column = (section_count + column) % section_count;
          // With Extra Genocide's single section, moving right wraps to 0 and hands the input to
          // the loop column.
          if (g.game_mode == MODE_EXTRA_GENOCIDE) pick_mode = 2;
        }
      } else {
        column = 0;  // no sections: nothing to move across
      }
      // Wraps over rows 1 to row_count - 1. With row_count 7, up from row 1 gives (1 - 2 + 7 - 1)
      // % 6 + 1 = 6, and down from row 6 gives 12 % 6 + 1 = 1.
      cursor = (cursor - 2 + row_count + v) % (row_count - 1) + 1;
      input_latch = 1;
    }
    // Holding left or right on the rank row past RANK_HOLD_FRAMES clears the latch every frame, so
    // the rank keeps changing until the key is let go.
    if (cursor == RANK_ROW && h != 0) {
      hold_count += 1;
      if (hold_count > RANK_HOLD_FRAMES) input_latch = 0;
    } else {
      hold_count = 0;
    }
  }
  bool skip = false;
  if (pick_mode == 2) {
    if (input_latch != 0) {
      // While the latch is set in the loop column, OK and back are ignored as well.
      skip = true;
    } else if (v != 0 || h != 0) {
      // Up and down move the loop, and loop_number is kept equal to sel_loop. draw_extra_genocide
      // uses the first to colour the stages and the second to place the marker.
      g.sel_loop = std::clamp(g.sel_loop + v, 0, LOOP_MAX);
      g.loop_number = g.sel_loop;
      if (h == -1) pick_mode = 0;
      play_menu_se(SE_CURSOR);
      input_latch = 1;
    }
  }
  if (!skip && input_latch == 0) {
    // The rank row cannot be chosen; only stage rows start a play.
    if (menu_ok() && cursor < RANK_ROW) {
      if (section_open(g.sel_loop, cursor, column) || g.debug_mode == 1) {
        play_menu_se(SE_SELECT_OK);
        g.sel_stage = cursor;
        g.sel_section = column;
        // Only a start from stage 1, section 1 counts as a run with no continues used.
        g.continues_used = (cursor == 1 && column == 0) ? 0 : 1;
        next_scene = SCENE_GAME_MAIN;
        // sc_stage is zero-based, while the cursor's stages start at 1.
        g.sc_stage = cursor - 1;
        fade_state = 2;
      }
    }
    if (menu_back()) {
      fade_state = 2;
      return_scene = next_scene;
      // Back returns to the scene before this one for the mode: the preparation for Very Hard and
      // MHN Hard, the character select for Genocide Hard and score attack, and the title
      // otherwise.
      if (g.game_mode == MODE_VERY_HARD || g.game_mode == STAGE_SELECT_MODE_MHN_HARD) {
        next_scene = SCENE_PREPARE;
      } else if (g.game_mode == MODE_GENOCIDE_HARD || g.game_mode == MODE_SCORE_ATTACK) {
        next_scene = SCENE_SELECT_CHARACTER;
      } else {
        next_scene = SCENE_TITLE;
      }
      play_menu_se(SE_SELECT_CANCEL);
    }
  }
  release_latch(LATCH_MASK_8);
}

void game_stage_select::draw_extra_genocide() {
  const int loop_n = context->loop_number;
  // The stages are drawn at half brightness while the loop column has the input.
  const int halve = pick_mode != 0 ? 2 : 1;
  char text[32];
  for (int i = 1; i < row_count; ++i) {
    const bool open = section_open(loop_n, i, 0);
    int r, g, b;
    if (i == cursor) {
      r = open ? 0 : 256, g = open ? 255 : 64, b = open ? 192 : 64;
    } else {
      r = open ? 0 : 128, g = open ? 128 : 32, b = open ? 64 : 32;
    }
    bright(r / halve, g / halve, b / halve);
    std::snprintf(text, sizeof text, "Stage%2d", i);
    draw_glyphs(text, 6, list_x + 40, list_y + (i - 1) * row_height + 16, 16);
  }
  if (pick_mode != 0) {
    bright(0, 128, 64);
  } else {
    bright(0, 256, 128);
  }
  draw_glyphs(">", 6, list_x + 24, list_y + (cursor - 1) * row_height + 16, 16);
  // The loop list is dimmed to half brightness unless it has the input.
  const int dim = pick_mode != 2 ? 2 : 1;
  for (int t = 0; t <= LOOP_MAX; ++t) {
    if (t == context->sel_loop) {
      bright(0, 255 / dim, 128 / dim);
    } else {
      bright(0, 128 / dim, 64 / dim);
    }
    // Loops are shown counting from 1, so sel_loop 0 reads "Loop 1".
    std::snprintf(text, sizeof text, "Loop%2d", t + 1);
    draw_glyphs(text, 6, list_x + 200, list_y + t * row_height + 16, 16);
  }
  draw_glyphs(">", 6, list_x + 184, list_y + context->sel_loop * row_height + 16, 16);
}

void game_stage_select::draw_sections() {
  char text[32];
  for (int i = 1; i <= STAGE_COUNT; ++i) {
    const int v = i == cursor ? 255 : 100;
    bright(v, v, v);
    std::snprintf(text, sizeof text, "Stage%2d", i);
    draw_glyphs(text, 5, list_x + 40, list_y + (i - 1) * row_height + 16, 16);
  }
  bright(0, 256, 192);
  draw_glyphs(">", 6, list_x + 24, list_y + (cursor - 1) * row_height + 16, 16);
  for (int i = 1; i <= STAGE_COUNT; ++i) {
    for (int j = 0; j < section_count; ++j) {
      // Outside Extra Genocide the loop argument does not change the grid row, so 0 is passed.
      const bool open = section_open(0, i, j);
      const bool here = i == cursor && j == column;
      if (here) {
        open ? bright(0, 255, 192) : bright(256, 64, 54);
      } else {
        open ? bright(0, 128, 64) : bright(128, 32, 32);
      }
      const char digit[2] = {static_cast<char>('1' + j), 0};
      draw_glyphs(digit, 6, list_x + 184 + 32 * j, list_y + (i - 1) * row_height + 16, 16);
    }
  }
  if (context->game_mode == MODE_SCORE_ATTACK) {
    const int v = cursor == RANK_ROW ? 255 : 100;
    bright(v, v, v);
    std::snprintf(text, sizeof text, "Rank%3d", context->sel_rank);
    draw_glyphs(text, 5, list_x + 40, list_y + (RANK_ROW - 1) * row_height + 16, 16);
  }
}

void game_stage_select::draw() {
  set_alpha_blend();
  bright(55, 55, 55);
  draw_common_background();
  bright(255, 255, 255);
  // The frame covers the selectable rows 1 to row_count - 1, so it grows by the rank row in score
  // attack.
  draw_frame(list_x, list_y - 8, 320, (row_count - 1) * row_height + 8);
  if (context->game_mode == MODE_EXTRA_GENOCIDE) {
    draw_extra_genocide();
  } else {
    draw_sections();
  }
  static constexpr int LEGEND[8][2] = {{640, 0},   {648, 64},  {656, 128}, {640, 256},
                                       {648, 320}, {656, 384}, {664, 448}, {672, 512}};
  bright(0, 256, 192);
  // The first eight list texts are legends placed beside the list; text 8 goes in the help frame.
  for (int k = 0; k < 8; ++k)
    draw_help(list_x + LEGEND[k][0], list_y + LEGEND[k][1], 512, rows[static_cast<size_t>(k)].text);
  bright(255, 255, 255);
  draw_frame(list_x, list_y + HELP_FRAME_Y, 520, 4 * row_height + 8);
  bright(0, 256, 192);
  draw_help(list_x + MENU_FRAME_MARGIN, list_y + HELP_FRAME_Y + MENU_FRAME_MARGIN, 512, rows[8].text);
  bright(255, 255, 255);
  if (!menu_sheets.empty() && menu_sheets[0]) {
    struct picture {
      int row, dx, dy;
      float scale;
    };
    static constexpr picture PICTURES[5] = {{4, 608, 272, 1.0f},
                                            {3, 616, 336, 1.0f},
                                            {5, 624, 400, 0.75f},
                                            {0, 632, 464, 0.5f},
                                            {1, 640, 528, 0.5f}};
    for (const picture& p : PICTURES)
      blend_draw_rotated(menu_sheets[0]->cell(p.row, 0), false, static_cast<float>(list_x + p.dx),
                         static_cast<float>(list_y + p.dy), p.scale, 0.0f, alpha, BLEND_ALPHA);
  }
}
