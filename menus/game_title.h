// The title screen (scene 0): background, logo, the player's rank, the main menu, the
// attract demo after eight idle seconds, and the developer switch for debug mode.
#pragma once
#include <array>
#include <string>

#include "core/game_menu.h"

// Title ids: each has a label, a comment text (list_title.txt row of the same number) and
// an action. The menu shows ids 0 to 6 and 9.
enum title_id : int {
  TITLE_START = 0,
  TITLE_UPGRADE = 1,
  TITLE_REPLAY = 2,
  TITLE_RANKING = 3,
  TITLE_WORLD_RANKING = 4,
  TITLE_CONFIG = 5,
  TITLE_GAME_DATA = 6,
  TITLE_MANUAL = 7,
  TITLE_CREDIT = 8,
  TITLE_EXIT = 9,
  TITLE_ENDING_0 = 10,
  TITLE_ENDING_1 = 11,
  TITLE_ID_COUNT = 12,
};

// Idle frames after which the attract demo starts.
constexpr int TITLE_DEMO_IDLE = 480;
constexpr int DEMO_COUNT = 6;
// Frames within which the debug key sequence must be completed.
constexpr int DEBUG_SEQUENCE_FRAMES = 120;
// The seven letter keys typed with left Shift and left Ctrl held, then Enter.
extern const std::array<int, 7> DEBUG_SEQUENCE_KEYS;

class game_title : public game_menu {
 public:
  game_title() = default;
  void init() override;
  void draw() override;
  void update() override;

  // The demo file of a demo number ("data_02\demo_01.dat" for 0).
  static std::string demo_file_name(int demo_index);

  // The action of a title id on MENU_OK (tests reach the ids the row list does not offer).
  void decide(int id);

  int debug_seq_step = 0;   // keys of the debug sequence matched so far
  int debug_seq_timer = 0;  // frames left to finish it

 private:
  void hand_over(int scene);
  void start_demo();
  void debug_keys();
  void debug_switch();
};

const char* title_label(int id);
