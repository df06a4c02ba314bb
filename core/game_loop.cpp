#include "core/game_loop.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/bitmap_font.h"
#include "core/cell_tables.h"
#include "core/config_files.h"
#include "core/frame.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "core/rank_list.h"
#include "core/save_folder_words.h"
#include "core/sprite_sheet.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"

int next_scene = 0;
int return_scene = 0;

const char* const DEFAULT_SERVER_BASE = "http://127.0.0.1:8080/";

namespace {

std::map<int, scene_factory>& scene_table() {
  static std::map<int, scene_factory> table;
  return table;
}
std::map<modal_screen, modal_factory>& modal_table() {
  static std::map<modal_screen, modal_factory> table;
  return table;
}

// Achievement goals, by achievement index.
constexpr int ACHIEVEMENT_GOALS[40] = {
    1,      1,      1,       1,       1,        1,      1,     1,     1,      1,
    1,      2000000, 4000000, 8000000, 16000000, 100000, 400000, 1600000, 6400000, 60,
    120,    240,    480,     8,       16,       32,     64,    1,     1,      1,
    1,      1,      216000,  12800,   256,      128,    100000, 5000, 1000,   1000};
constexpr int RSD_EXTRA_01 = 9;

constexpr const char* SERVER_FILE_PATH = "save\\url.dat";


}  // namespace

double window_scale_for(int setting, bool& known) {
  static constexpr double scales[] = {1.0, 1.5, 2.0, 3.0, 4.0, 0.5, 0.75};
  known = setting >= 0 && setting < 7;
  return known ? scales[setting] : 1.0;
}

bool apply_window_size_setting(int setting) {
  bool known = false;
  const double scale = window_scale_for(setting, known);
  if (known) pf::set_window_scale(scale);
  return known;
}

void register_scene(int id, scene_factory factory) { scene_table()[id] = std::move(factory); }
bool scene_registered(int id) { return scene_table().count(id) != 0; }
std::unique_ptr<game_frame> build_scene(int id, game_loop& loop) {
  auto it = scene_table().find(id);
  return it != scene_table().end() ? it->second(loop) : nullptr;
}
void register_modal(modal_screen which, modal_factory factory) {
  modal_table()[which] = std::move(factory);
}

bool run_modal(game_loop& loop, modal_screen which) {
  auto it = modal_table().find(which);
  if (it == modal_table().end()) return false;
  std::unique_ptr<game_frame> screen = it->second(loop);
  screen->context = &loop;
  screen->run();
  return true;
}

std::string make_player_key(const std::string& user_name, uint32_t serial1, uint32_t serial2) {
  // One work buffer throughout: each text is written over its start and the bytes behind
  // its terminating zero keep what they held, as the identifiers already issued rely on.
  char buf[256] = {};
  std::string text = "q" + user_name;
  std::memset(buf, 0, 255);
  const size_t n = std::min<size_t>(text.size(), 32);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  int32_t h = 173;
  for (int i = 0; i < 32; ++i) h = (h + static_cast<signed char>(buf[i])) % 123456789;
  auto sum255 = [&] {
    int32_t s = 0;
    for (int i = 0; i < 255; ++i) s += static_cast<signed char>(buf[i]);
    return s;
  };
  std::snprintf(buf, 16, "%x", serial1);
  const int32_t a = 13 + sum255();
  std::snprintf(buf, 16, "%x", serial2);
  const int32_t b = 17 + sum255();
  const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b),
                 uh = static_cast<uint32_t>(h);
  const uint32_t m = (ua * uh + 1u) * ub + ua + uh;
  char out[16];
  std::snprintf(out, sizeof out, "%x", m);
  return out;
}

std::string parse_server_base(const uint8_t* bytes, size_t size) {
  std::string first;
  for (size_t i = 0; i < size && bytes[i] != '\n'; ++i) first += static_cast<char>(bytes[i]);
  while (!first.empty() && (first.back() == ' ' || first.back() == '\r')) first.pop_back();
  // An address longer than the line the base is read into would be cut, and scores would
  // go to a path the player never wrote.
  if (first.size() > SERVER_BASE_MAX) return "";
  // A packed or edited file must not be able to point uploads at anything but a web server.
  if (first.rfind("http://", 0) != 0 && first.rfind("https://", 0) != 0) return "";
  // Blanks and control bytes inside would end the address early or change the request.
  for (char c : first)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return "";
  return first;
}

std::string read_server_base() {
  std::vector<uint8_t> bytes;
  const pf::plain_read got = save_io::read_save_file(SERVER_FILE_PATH, bytes);
  if (got == pf::plain_read::unreadable) {
    // The player's address may be in it: left alone, and nothing is sent meanwhile.
    save_io::report_unreadable(SERVER_FILE_PATH);
    return "";
  }
  if (got == pf::plain_read::missing) {
    const std::string line = std::string(DEFAULT_SERVER_BASE) + "\n";
    // Held like every save file (a save folder the run has again gets it), without the notice of
    // a failed save: a default address lost costs the player nothing.
    const bool ok = pf::write_file_atomic(SERVER_FILE_PATH, line.data(), line.size());
    pf::hold_run_file(SERVER_FILE_PATH, std::vector<uint8_t>(line.begin(), line.end()), ok);
    return DEFAULT_SERVER_BASE;
  }
  return parse_server_base(bytes.data(), bytes.size());
}

void show_save_notices(save_data& save) {
  for (const std::string& text : save.notices) {
    for (int t = 0; t < 120;) {
      pf::clear_draw_screen();
      // A screen that has just faded out leaves its blend and brightness behind: the notice
      // must not inherit a darkened draw.
      set_blend_kind(BLEND_ALPHA, 1.0f);
      pf::set_draw_bright(255, 255, 255);
      draw_bitmap_text(16, 32, text, 5);
      frame_flip();
      t += pf::key_down(pf::key::Z) ? 61 : 1;
    }
  }
  save.notices.clear();
}

game_loop::game_loop() : menu_sounds(make_sound_table()) {}

game_loop::~game_loop() = default;

input_flags game_loop::read_input_word() const {
  return ::read_input_word(keys, save_data.config[CONFIG_PAD_TYPE]);
}

void game_loop::start_up() {
  // A copied program folder or a player may have lost the save folder: without it every
  // save of the run would fail.
  pf::make_dir("save");
  font_size = g_lang.font_size;
  language = g_lang.code;
  read_save_files();
  show_save_notices(save_data);

  tables::load_shop_table(shop_table, language);
  tables::load_weapon_table(weapon_table, language);
  tables::load_friend_table(friend_table, language);
  tables::load_character_table(character_table);

  bgm_volume = static_cast<float>(save_data.config[CONFIG_VOL_BGM] / 10.0);
  se_volume = static_cast<float>(save_data.config[CONFIG_VOL_WAV] / 10.0);
  apply_window_size_setting(save_data.config[CONFIG_WINDOW_SIZE]);

  load_menu_sounds(menu_sounds);

  window_sheet = load_sheet_cells(cells::window_sheet);
  bg_common_sheets.assign(4, nullptr);
  bg_common_sheets[0] = load_sheet_cells(cells::bg_common_sheet);
  bg_game_sheet = load_sheet_cells(cells::bg_game_sheet);
  button_sheet = load_sheet_cells(cells::button_sheet);

  result_label_count = load_result_labels(language, font_size, window_sheet, result_labels);

  for (int i = 0; i < 40; ++i) save_data.results[static_cast<size_t>(i)].goal = ACHIEVEMENT_GOALS[i];
  debug_mode = 0;

  if (save_data.launch_count == 0) {
    run_modal(*this, modal_screen::input_device);
    run_modal(*this, modal_screen::name_input);
  }

  server_base = read_server_base();
  upload_prefix = server_base + rank_path + "save_" + server_version + ".cgi?";

  // The count stops at the int limit rather than turning negative (0 would mean a first start).
  if (save_data.launch_count < INT32_MAX) save_data.launch_count += 1;
  save_data.write_play_data();

  result_entry& extra = save_data.results[RSD_EXTRA_01];
  if (extra.state == 2 && save_data.reached_grid[13][6][3] != 1) {
    extra.state = 0;
    extra.progress = 0;
    save_data.write_result();
  }
  next_scene = SCENE_TITLE;
  // Test seam for the real-window checks: TALIVERNE_START_SCENE=N starts the switcher with
  // scene N instead of the title (screens nothing in a short scripted run reaches).
  if (const char* v = std::getenv("TALIVERNE_START_SCENE")) {
    char* end = nullptr;
    const long id = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && id >= 0 && id < 64 && scene_registered(static_cast<int>(id)))
      next_scene = static_cast<int>(id);
  }
}

void game_loop::read_save_files() {
  // What happens to the save folder mid-run is told in the player's terms: whose play data a folder
  // left alone holds, what quitting costs.
  tell_save_folder_in_players_words();
  // The achievements come first. One that cannot be read may yet be moved out of the way of the
  // play data's new player: its line on standard error waits until the play data has decided.
  save_io::line_waits(save_io::RESULT_PATH);
  save_data.read_result();
  std::string user = pf::login_name();
  if (user.empty()) user = "********";
  player_key = make_player_key(user, pf::volume_serial(), 0);
  read_key_config(keys);
  save_data.owner = this;
  save_data.read_play_data(player_key);
  save_io::say_waiting_lines();
  save_data.read_config();
  save_data.read_equip();
  for (std::string& text : save_io::take_save_notices()) save_data.notices.push_back(std::move(text));
}

void game_loop::run_one_scene() {
  for (std::string& text : save_io::take_save_notices()) save_data.notices.push_back(std::move(text));
  if (!save_data.notices.empty()) show_save_notices(save_data);
  const int id = next_scene;
  std::unique_ptr<game_frame> scene = build_scene(id, *this);
  if (!scene) {
    // Only a fault hands over to an id without a screen: say so and go on at the title. A
    // program without a title has no screen to go on at.
    std::fprintf(stderr, "no screen for scene %d\n", id);
    if (id == SCENE_TITLE) pf::exit_program(1);
    next_scene = SCENE_TITLE;
    return;
  }
  scene->context = this;
  note_scene_start(id);
  scene->run();
}

int game_loop::run() {
  start_up();
  for (;;) {
    if (close_flag) return 0;
    run_one_scene();
  }
}
