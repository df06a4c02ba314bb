// Number objects: score pop-ups, stage result lines, extend banners and found-weapon lines
// drawn in the bitmap fonts over the play.
#pragma once
#include "play_state/hits.h"   // NUMBER_POPUP
#include "play_state/score.h"  // NUMBER_RESULT_LINE, NUMBER_BANNER
#include "core/object_classes.h"

class game_main;

// Number kinds (SPC), besides NUMBER_RESULT_LINE (1) and NUMBER_BANNER (2) of
// play_state/score.h.
constexpr int NUMBER_LINE = 3;
constexpr int NUMBER_LEVEL_UP = 4;

// One frame of a number object (installed as object_number's update hook).
void update_number(object_number& o);
// Draws it (installed as the draw hook).
void draw_number(object_number& o);

// A pop-up of `value` at the screen point (x, y), in front of the play; it fades in after
// `delay` frames, holds `hold` frames, then rises and fades. Null when the pool is full.
object_number* create_number_popup(game_main& play, float x, float y, int value, int font,
                                   int delay, int hold, float scale = 1.0f);
// The six extend banners (three lanes along the top running left, three along the bottom
// running right) with the text and colour given.
void create_extend_banners(game_main& play, const char* text, float r, float g, float b);
// A found-weapon line "<category> LV<level>" ending at x, at height y (screen relative).
object_number* create_level_up_line(game_main& play, int category, int level, float x, float y);
