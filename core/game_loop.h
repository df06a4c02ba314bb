// The one program-wide object: start-up after the kit is up, then the scene switcher.
// Every scene and object reaches the program-wide data through it.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_frame.h"
#include "core/input.h"
#include "core/input_log.h"
#include "core/rank_list.h"
#include "core/replay_start.h"
#include "core/save_data.h"
#include "core/sound.h"
#include "core/tables.h"

// Scene ids handed over through next_scene.
enum scene_id : int {
  SCENE_TITLE = 0,
  SCENE_GAME_MAIN = 1,
  SCENE_STAGE_SELECT = 3,
  SCENE_MODE_SELECT = 5,
  SCENE_SELECT_TUTORIAL = 6,
  SCENE_GAME_OVER = 8,
  SCENE_REPLAY_LOAD = 10,
  SCENE_REPLAY_SAVE = 11,
  SCENE_CONTINUE = 12,
  SCENE_SHOP_SELECT = 14,
  SCENE_SHOP_WEAPON = 15,
  SCENE_RANKING_LOCAL = 17,
  SCENE_RANKING_NET = 18,
  SCENE_CONFIG_WINDOW = 19,
  SCENE_CONFIG_SELECT = 20,
  SCENE_DATA_WINDOW = 21,
  SCENE_LOG = 22,
  SCENE_WINDOW_9 = 23,
  SCENE_ENDING = 24,
  SCENE_ENDING_2 = 25,
  SCENE_MANUAL = 26,
  SCENE_PREPARE = 30,
  SCENE_SELECT_CHARACTER = 31,
  SCENE_MAIN_SELECT = 32,
};

// Hand-over between scenes.
extern int next_scene;
extern int return_scene;

// Builds the scene object for one id; the switcher fills in the context and runs it.
using scene_factory = std::function<std::unique_ptr<game_frame>(game_loop& loop)>;
// Scenes register themselves here (explicitly, from the program's registration, which
// program_main is given).
void register_scene(int id, scene_factory factory);
bool scene_registered(int id);
// The screen the switcher builds for an id: null when none is registered or its factory
// declines (a window host whose window no module provides).
std::unique_ptr<game_frame> build_scene(int id, game_loop& loop);
// Modal screens built by a parent: the first-start screens (input device, name entry).
enum class modal_screen { input_device, name_input };
using modal_factory = std::function<std::unique_ptr<game_frame>(game_loop& loop)>;
void register_modal(modal_screen which, modal_factory factory);
// Builds, runs and destroys a modal screen; false when none is registered.
bool run_modal(game_loop& loop, modal_screen which);

class game_loop : public game_frame {
 public:
  game_loop();
  ~game_loop() override;

  // Start-up steps, then the switcher. Returns 0 only when the loop's own close flag is set.
  int run() override;
  // Only the start-up steps (tests use this to stop before the switcher).
  void start_up();
  // The save files start-up reads, in its order (the save folder must be there); the notices
  // of those that were damaged, missing or unreadable wait in save_data.notices.
  void read_save_files();
  // One pass of the switcher: builds, runs and destroys the scene in next_scene.
  void run_one_scene();

  // This frame's input word through the configured keys and pad.
  input_flags read_input_word() const;

  key_config keys;  // play/menu action bits and key tables
  int area_left = 0;
  int area_center_x = 360;
  int sel_stage = 0, sel_section = 0;
  int sel_rank = 0;
  int sel_loop = 0;
  int continue_stage = 0, continue_section = 0;
  int replay_playing = 0;
  int input_pos = 0;
  int continues_used = 0;
  int ending_reached = 0;
  // The start values of the last play recorded (the replay-save screen writes them after the
  // record).
  play_start_values recorded_start;
  // What the play running now reads of the player's level, support items, weapons and
  // inventory, fixed at its start (begin_play_setup): the player's own in a play, the recorded
  // run's in a playback (restore_replay prepares it in `playback_setup`). The play never reads
  // them from save_data, and a playback never writes there, so whatever saves the player's
  // data during a playback saves the player's own.
  ::play_setup play_setup = player_setup(::save_data{});
  std::optional<::play_setup> playback_setup;
  int debug_mode = 0;
  int play_start_ms = 0, play_time_ms = 0, play_frames = 0, play_fps = 0, last_materials = 0;
  int title_state = 0;
  sprite_sheet* window_sheet = nullptr;
  sprite_sheet* bg_game_sheet = nullptr;
  std::vector<sprite_sheet*> bg_common_sheets;
  sprite_sheet* button_sheet = nullptr;
  std::vector<int> result_labels;
  int result_label_count = 0;
  std::string game_version = "v1034";
  std::string server_version = "v0100";
  std::string server_base;
  std::string rank_path = "game/orbelline_01/rank/";
  std::string upload_prefix;
  std::string player_key = "----------------";
  int game_mode = 0;
  int sc_stage = 0;
  ::input_log input_log;
  sound_table menu_sounds;
  weapon_table_t weapon_table;
  friend_table_t friend_table;
  shop_table_t shop_table;
  rank_entry current_result;
  ::save_data save_data;
  int character = 9;
  character_table_t character_table;
  int equip_slots[3] = {-1, -1, -1};
  int loop_number = 0;
  int mode_flag = 0;
  int found_count = 0;
  int found_new = 0;
  int font_size = 24;
  std::string language = "jpn";
};

// The player identifier from the user name and the two volume serials (wrapping 32-bit).
std::string make_player_key(const std::string& user_name, uint32_t serial1, uint32_t serial2);
// The built-in score-server base used when save\url.dat is missing.
extern const char* const DEFAULT_SERVER_BASE;
// Reads save\url.dat (plain file only): trailing spaces and CR stripped; "" for a base that
// is not http:// or https:// (nothing is then sent). Writes the default when missing; a file
// that is there but unreadable gives "" and is left alone.
std::string read_server_base();
// The longest base url.dat's first line may give (the line is read into 255 bytes).
constexpr size_t SERVER_BASE_MAX = 254;
// The server base from url.dat's bytes: its first line as read_server_base takes it, "" when
// it is no usable web address (another scheme, blanks or control bytes inside, or longer
// than SERVER_BASE_MAX).
std::string parse_server_base(const uint8_t* bytes, size_t size);
// The window scale of a WINDOW SIZE value (0 to 6); `known` is false for any other value.
double window_scale_for(int setting, bool& known);
// Resizes the window to the scale of a WINDOW SIZE value; any other value changes nothing
// (and gives false).
bool apply_window_size_setting(int setting);
// Shows the save files' pending notices, each for up to 120 frames (Z hurries it).
void show_save_notices(save_data& save);
