// Base of every top-level and modal screen: the game loop, the play and every menu.
// It owns the screen's sprite sheets, so everything a screen loads goes with it.
#pragma once
#include <string>
#include <vector>

#include "core/cell_tables.h"
#include "core/sound.h"
#include "core/sprite_sheet.h"

class game_loop;

constexpr int FRAME_MAX_SHEETS = 127;
constexpr int FRAME_SHEET_ROOM = 128;

class game_frame {
 public:
  game_frame();
  virtual ~game_frame();
  game_frame(const game_frame&) = delete;
  game_frame& operator=(const game_frame&) = delete;

  virtual void init() {}
  virtual int run() { return 0; }
  virtual void draw() {}
  virtual void update() {}

  // Loads a picture into the first free sheet. Null when the screen already holds 127
  // sheets; a picture that cannot be loaded ends the program.
  sprite_sheet* load_sheet(const std::string& path);
  // Loads a sheet and cuts every cell of its layout.
  sprite_sheet* load_sheet_cells(const cells::sheet_layout& layout);

  game_loop* context = nullptr;
  int close_flag = 0;
  int frame_counter = 0;
  int fade_state = 0;  // 0 fading in, 1 active, 2 fading out
  int input_word = 0;
  int ints[8] = {};
  sound_clip music;
  // Room for 128 is reserved and at most 127 are held, so the sheets never move and
  // screens may keep pointers to them.
  std::vector<sprite_sheet> sheets;
  std::vector<std::string> texts;
};
