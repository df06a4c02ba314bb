// The ending roll: after a run that reached an ending (and from the title's hidden ids),
// the ending text rises slowly over the dimmed menu background while the ending picture
// glides down into the upper half of the screen. The text is rendered once, with a soft
// dark glow, into an off-screen image that scrolls up half a pixel a frame. The roll ends by
// itself after 3600 frames, or earlier by BACK, and then fades out.
#pragma once
#include <vector>

#include "core/game_menu.h"
#include "objects/ending.h"

class menu_ending : public game_menu {
 public:
  static constexpr int PICTURE_COUNT = 64;
  static constexpr int ROLL_FRAMES = 3600;
  static constexpr int TEXT_SIZE = 1024;
  // Updates of the roll before BACK may end it.
  static constexpr int BACK_GUARD = 60;
  static constexpr float FADE_STEP = 0.02f;

  menu_ending();
  ~menu_ending() override;

  // Reads the texts, loads the pictures, makes the picture object and renders the text of
  // ending `mode` (0 or 1); stops the game loop's music. Needs `context`.
  void setup(int mode);
  // The roll's own loop; returns 0.
  int run() override;
  // One pass of the loop; false once the fade-out is over (that pass is neither stepped,
  // drawn nor shown).
  bool roll_frame();
  void update() override;
  void draw() override;

  std::vector<object_ending> ending_pictures;
  int picture_count = PICTURE_COUNT;
  int ending_mode = 0;
  int text_screen = -1;  // the rendered text
  int text_width = 0;
  int text_height = 0;
  float text_y = 0.0f;   // screen y of the text image's centre

 private:
  void render_text();
};

// Builds, sets up, runs and destroys the roll of ending 0 or 1 (the play after a run that
// reached an ending, the title's ending ids).
void run_ending(game_loop& loop, int ending_number);
// Scenes 24 and 25: the roll of ending 0 and 1 as scenes of their own.
void register_ending_scenes();
