// The pictures of the ending roll: objects kept by value in the roll's own list (never in a
// play pool), stepped and drawn by the roll every frame. SPC picks the motion: 2 drifts
// left and fades, 4 fades in and out where it stands, 5 slides in from the right, pauses
// and slides out, 6 waits and then glides onto its target point (the roll's picture).
#pragma once
#include "core/object.h"

class game_menu;

constexpr int ENDING_DRIFT = 2;
constexpr int ENDING_FADE = 4;
constexpr int ENDING_SLIDE = 5;
constexpr int ENDING_GLIDE = 6;

class object_ending : public object_chr {
 public:
  object_ending() = default;
  object_ending(const object_ending& o) = default;
  object_ending& operator=(const object_ending& o) = default;

  // One step of its motion (work fields: FF1 the drift's delay, FF2 the delay of the other
  // motions, FF3 the second delay of the fade and the slide; ofs_x, ofs_y the glide's
  // target).
  void update() override;
  // Cell [sheet_row][anim_frame] of its sheet at (X, Y), at full brightness, while LIVE or
  // in DEATH; nothing with sheet_row -1.
  void draw() override;
  const char* debug_text(char* buffer) override { return main_debug_text(buffer); }

  game_menu* menu = nullptr;  // the roll that owns it; nothing here reads it
};
