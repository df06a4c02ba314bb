/*
 * Fills the play's sheet pointers by walking play_sheet_order and writing each loaded sheet into
 * the member its entry names.
 */
#include "play_state/play_sheets.h"

#include "play_state/game_main.h"

// The reference lets the caller assign straight into the member; indexed slots use at(), so a bad
// index throws std::out_of_range, and caution or any unlisted slot value falls to caution_sheet.
sprite_sheet*& play_sheet_member(game_main& play, const play_sheet_entry& e) {
  const size_t i = static_cast<size_t>(e.index);
  switch (e.slot) {
    case play_sheet_slot::player: return play.player_sheets.at(i);
    case play_sheet_slot::efx: return play.efx_sheets.at(i);
    case play_sheet_slot::ui: return play.ui_sheets.at(i);
    case play_sheet_slot::enemy: return play.enemy_sheet;
    case play_sheet_slot::alpha: return play.alpha_sheet;
    case play_sheet_slot::shot_1: return play.shot_sheet_1;
    case play_sheet_slot::shot_2: return play.shot_sheet_2;
    case play_sheet_slot::bullet: return play.bullet_sheet;
    case play_sheet_slot::tama: return play.tama_sheet;
    case play_sheet_slot::item: return play.item_sheet;
    case play_sheet_slot::gauge: return play.gauge_sheet;
    case play_sheet_slot::caution: break;
  }
  return play.caution_sheet;
}

// Loads every play sheet in order and cuts its cells.
void game_main::load_play_sheets() {
  // Entries are loaded in table order, so a later entry naming the same member would replace the
  // earlier sheet.
  for (const play_sheet_entry& e : play_sheet_order)
    play_sheet_member(*this, e) = load_sheet_cells(*e.layout);
}
