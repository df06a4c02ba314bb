// Stand-ins for screens and services the play calls that other modules provide. Each is
// weak, so the module's own definition replaces it when that module is linked.
#include "core/game_loop.h"
#include "core/rank_list.h"
#include "play/game_main.h"

__attribute__((weak)) void run_pause_menu(game_main&) {}
__attribute__((weak)) void run_ending(game_loop&, int) {}
__attribute__((weak)) void upload_play_result(game_loop&, const rank_entry&, int) {}
