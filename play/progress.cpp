/*
 * Records stage progress in two places: reached_grid and clear_grid cells and achievement entries
 * go into the game loop's save data, and section marks go into the play's own section_grid. Each
 * function reaches the play through the scene's parent and returns at once when there is none.
 * Save data is never written during replay playback, and indexes out of range write nothing.
 */
#include "play/progress.h"

#include "core/game_loop.h"
#include "core/object_classes.h"
#include "play_state/game_main.h"
#include "play/stage.h"

namespace {

bool in_range(int v, int size) { return v >= 0 && v < size; }

// An entry already at state 2 is kept; any other state, 0 included, becomes 1 with progress 1.
void mark_result(save_data& save, int entry) {
  if (!in_range(entry, save::RESULT_COUNT)) return;
  result_entry& r = save.results[static_cast<size_t>(entry)];
  if (r.state != 2) {
    r.state = 1;
    r.progress = 1;
  }
}

}  // namespace

// Mode 6 uses row loop+9 (loop 2 gives row 11) and gives -1 for a negative loop or a row past
// GRID_ROWS; modes 0..8 otherwise use their own number as the row.
int reached_row(int game_mode, int loop_number) {
  if (game_mode == 6) {
    const int row = loop_number + 9;
    return in_range(row, save::GRID_ROWS) && loop_number >= 0 ? row : -1;
  }
  if (game_mode >= 0 && game_mode <= 8) return game_mode;
  return -1;
}

void mark_mode_reached(object_scene& scene) {
  game_main* play = scene.parent;
  if (play == nullptr || play->context == nullptr) return;
  game_loop& loop = *play->context;
  if (loop.replay_playing != 0) return;
  const int row = reached_row(loop.game_mode, loop.loop_number);
  if (row < 0 || !in_range(play->stage, save::GRID_STAGES) ||
      !in_range(play->section, save::GRID_SECTIONS))
    return;
  int& cell = loop.save_data.reached_grid[size_t(row)][size_t(play->stage)][size_t(play->section)];
  // Only a cell holding 0 becomes 1; any other stored value stays.
  if (cell == 0) cell = 1;
}

void mark_section_reached(object_scene& scene) {
  game_main* play = scene.parent;
  if (play == nullptr) return;
  if (play->context != nullptr && play->context->replay_playing != 0) return;
  if (!in_range(play->stage, 8) || !in_range(play->section, 8)) return;
  play->section_grid[size_t(play->stage)][size_t(play->section)] = 1;
}

void record_section_clear(object_scene& scene) {
  game_main* play = scene.parent;
  if (play == nullptr) return;
  // A playback marks nothing: the marks are the player's own plays.
  if (play->context != nullptr && play->context->replay_playing == 0) {
    game_loop& loop = *play->context;
    if (in_range(loop.game_mode, save::GRID_ROWS) && in_range(play->stage, save::GRID_STAGES) &&
        in_range(play->section, save::GRID_SECTIONS)) {
      int& cell = loop.save_data.clear_grid[size_t(loop.game_mode)][size_t(play->stage)]
                                           [size_t(play->section)];
      // Bits are only ever added: a no-bomb clear with misses turns a 0 cell into 1|2 = 3, and a
      // later perfect clear raises it to 15.
      int bits = cell | CLEAR_BIT_CLEARED;
      if (play->section_bombs == 0) bits |= CLEAR_BIT_NO_BOMB;
      if (play->section_misses == 0) {
        bits |= CLEAR_BIT_NO_MISS;
        if (play->section_bombs == 0) bits |= CLEAR_BIT_PERFECT;
      }
      if (bits != cell) cell = bits;
    }
  }
  // Reset even during playback or with bad indexes, so the next section counts from zero.
  play->section_misses = 0;
  play->section_bombs = 0;
}

int stage_clear(object_scene& scene) {
  game_main* play = scene.parent;
  if (play == nullptr) return 0;
  game_loop* loop = play->context;
  // Only game mode 8 returns 1 and takes the PHASE_GAME_END path.
  const int s = (loop != nullptr && loop->game_mode == 8) ? 1 : 0;
  play->stages_cleared += 1;
  play->clear_level += 1;
  if (loop != nullptr && loop->replay_playing == 0) {
    save_data& save = loop->save_data;
    const int stage = play->stage;
    // Stages 1..5 mark entries RSD_ST_01 to RSD_ST_01+4; stage 3 marks entry 2.
    if (stage >= 1 && stage <= 5) mark_result(save, RSD_ST_01 + stage - 1);
    if (stage == 6) {
      const int mode = loop->game_mode;
      if (mode == 2) mark_result(save, RSD_EASY);
      if (mode == 3) mark_result(save, RSD_NORMAL);
      if (mode == 4) mark_result(save, RSD_HARD_01);
      if (mode == 6 && loop->loop_number >= 4) mark_result(save, RSD_EXTRA_01);
      if (loop->continues_used == 0 && mode != 8) mark_result(save, RSD_NO_CONTINUE);
      // With no continue in mode 3 or 4, character 3 marks entry 27+2 = 29.
      if (loop->continues_used == 0 && (mode == 3 || mode == 4) && loop->character >= 1 &&
          loop->character <= 5)
        mark_result(save, RSD_FIGHTER_01 + loop->character - 1);
      mark_result(save, RSD_ST_06);
    }
  }
  scene.CNT = 0;
  if (s == 1) {
    scene.MODE = PHASE_GAME_END;
    object_main* fade = play->create_main(EFX, EFX_FADE);
    if (fade != nullptr) {
      fade->STATE = SET;
      fade->alpha = 0.0f;
      fade->FT1 = 1.0f / 360.0f;
    }
  } else {
    scene.MODE = PHASE_NEXT_STAGE;
  }
  return s;
}
