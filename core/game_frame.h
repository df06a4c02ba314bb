// Base of every top-level and modal screen: the game loop, the play and every menu.
#pragma once
#include <string>
#include <vector>

#include "core/sound.h"

class game_loop;
struct sprite_sheet;

class game_frame {
 public:
  game_frame() = default;
  virtual ~game_frame() = default;
  virtual void init() {}
  virtual int run() { return 0; }
  virtual void draw() {}
  virtual void update() {}

  game_loop* context = nullptr;
  int close_flag = 0;
  int frame_counter = 0;
  int fade_state = 0;  // 0 fading in, 1 active, 2 fading out
  int input_word = 0;
  int ints[8] = {};
  sound_clip music;
  std::vector<std::string> texts;
};
