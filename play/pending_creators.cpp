// Stand-ins for screens and services the play calls that no module provides yet. Each is
// weak, so a module's own definition replaces it; once one exists, its stand-in must go,
// or a program that reaches the module only through this call keeps the empty stand-in.
#include "core/game_loop.h"
#include "core/rank_list.h"
#include "play/game_main.h"

__attribute__((weak)) void run_ending(game_loop&, int) {}
