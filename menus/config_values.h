// The configuration rows shared by the configuration screens and the configuration list
// window: labels, value texts, the right and left steps, and what takes effect at once.
#pragma once
#include <string>

#include "core/config_files.h"

class game_loop;

// Rows of the catalogue (one per config_index 0 to 11).
constexpr int CONFIG_ROW_COUNT = 12;

// The label of a catalogue row ("VOL BGM"); "" outside the catalogue.
const char* config_label(int index);

// Whether a catalogue row has a value that right and left change.
bool config_has_value(int index);

// One step of a row's value: right (`right` true) or left. Steps wrap over the row's
// range; out-of-range values follow the same remainder rule without overflowing.
// Rows without a value keep it.
int config_step(int index, int value, bool right);

// The value text of a row ("%3d%%" of value x 10 for the volumes, " x 1.5" for the window
// size, ...); "" for rows without a value. A value outside the row's range, only possible
// through an altered save\config.dat, is shown as " ---".
std::string config_value_text(int index, int value);

// The two pad-type texts, drawn side by side with the current one lit.
inline constexpr const char* PAD_TYPE_TEXTS[2] = {" DIRECT INPUT", " X INPUT"};

// What takes effect at once: the music master volume (the loop's music clip follows), the
// sound-effect master volume, the window scale.
void apply_bgm_volume(game_loop& g);
void apply_se_volume(game_loop& g);
void apply_window_size(const game_loop& g);

// A row's value `v` after a frame of the screen's keys, for the rows whose change takes effect
// at once: the volumes and the pad type are stored and applied whenever the keys are latched
// (a step or a cursor move latches them), the window size only on a right or left step
// (`stepped`). False for every other row, which the screen stores its own way.
bool store_config_step(game_loop& g, int id, int v, bool stepped, bool latched);
