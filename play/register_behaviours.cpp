#include "play/register_behaviours.h"

// Each family's registration function; one line per family below.
void register_bullet_behaviours();
void register_beam_behaviours();
void register_card_behaviour();
void register_efx_behaviours();
void register_efx2_behaviours();
void register_enemy_behaviours();
void register_hud_behaviours();
void register_player_behaviours();
void register_play_input();
void register_select_preview_behaviour();
void register_ally_fighter_behaviour();
void register_stage_behaviours();
void register_stage_enemies();

// Every line only fills table entries, so a second call (after clear_behaviours) installs
// the same behaviours again.
void register_play_behaviours() {
  register_bullet_behaviours();
  register_beam_behaviours();
  register_card_behaviour();
  register_efx_behaviours();
  register_efx2_behaviours();
  register_enemy_behaviours();
  register_hud_behaviours();
  register_player_behaviours();
  register_play_input();
  register_select_preview_behaviour();
  register_ally_fighter_behaviour();
  register_stage_behaviours();
  register_stage_enemies();
}
