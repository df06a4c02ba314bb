// Name entry: the player picks up to 15 characters from a grid of flying glyphs; the name
// is stored in the play data and saved when the end mark is chosen.
#pragma once
#include <array>
#include <string>

#include "core/game_menu.h"

constexpr int NAME_GLYPHS = 46;
constexpr int NAME_MAX_LENGTH = 15;
constexpr int NAME_DELETE_INDEX = 44;
constexpr int NAME_END_INDEX = 45;
constexpr int NAME_DELETE_MARK = 128;
constexpr int NAME_END_MARK = 129;
constexpr float NAME_REST_DEPTH = 1108.5125f;  // 640 x cot 30 degrees: draw scale 1

struct name_glyph {
  float x, target_x, xv;
  float y, target_y, yv;
  float z, rest_z, zv;
  float heading, speed;
  int counter;
  int mode;  // 0 homing, 1 scattering
  int code;
  float scale, target_scale;
  float alpha, target_alpha;
  float bright, target_bright;
};

// Advances one glyph by one frame.
void name_glyph_step(name_glyph& g);
// The name as stored: empty and rejected names become "ID_" and the date and time digits.
std::string checked_player_name(const std::string& name, int year, int mon, int day, int hour,
                                int min, int sec);

class name_input : public game_menu {
 public:
  name_input() = default;
  // The whole screen; returns 0 after the name has been stored and saved.
  int run() override;

  // The steps of run (tests drive them frame by frame).
  void set_up();
  // One frame; false once the end mark has been chosen.
  bool step_frame();
  void finish();

  int index() const { return cursor * 12 + column; }

  std::string name;
  int first_press = 0;
  std::array<int, 256> table{};
  std::array<name_glyph, NAME_GLYPHS> glyphs{};

 private:
  void draw_screen() const;
};
