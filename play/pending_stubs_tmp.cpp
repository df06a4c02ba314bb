// Temporary: replaced by the play's own files.
#include "play/game_main.h"
// Gives game_main's run, set-up, result, effect, loading, message and debug methods empty bodies
// with fixed results: run and queue_conversation return 0, equipment_bonus returns 100 for any
// argument, material_rate returns 50 and make_message_table returns an empty table, so every
// caller that reads them sees these values.
int game_main::run() { return 0; }
void game_main::set_up() {}
void game_main::run_frame() {}
void game_main::tear_down() {}
void game_main::record_run() {}
void game_main::check_rank_up() {}
void game_main::check_medals() {}
void game_main::show_stage_result() {}
void game_main::spawn_screen_fade(float, float) {}
void game_main::spawn_screen_efx(float, float, int) {}
int game_main::equipment_bonus(int) const { return 100; }
int game_main::material_rate() const { return 50; }
void game_main::load_play_sheets() {}
void game_main::load_play_sounds() {}
void game_main::release_play_sounds() {}
void game_main::load_messages() {}
void game_main::load_card_messages() {}
int game_main::queue_conversation(int, int) { return 0; }
void game_main::queue_damage_voice(const int*) {}
void game_main::draw_debug_pool_list() {}
void game_main::draw_debug_overlay() {}
void game_main::draw_debug_object_list(object_main*, int, int, const char*) {}
void game_main::save_screenshot() {}
void game_main::capture_screen() {}
message_table_t make_message_table() { return {}; }
