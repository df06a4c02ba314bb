// The player's records and the readers: the game data hub (scene 22) with its achievement
// list, medal grid, manual topics and story reader; the two manual pages (scene 26); and
// the game-data and medal windows of the window host (scene 21).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/game_menu.h"
#include "core/lang_text.h"

// ---- Game data hub ----

class menu_log : public game_menu {
 public:
  static constexpr int ROWS = 6;
  enum row : int { ROW_MANUAL, ROW_STORY, ROW_RESULT, ROW_MEDAL, ROW_SCORE_NAME, ROW_BACK };

  void init() override;
  void draw() override;
  void update() override;

  // The seven statistic lines as shown, from the player record of this moment.
  std::vector<std::string> statistic_lines() const;
};

// ---- Achievement list ----

// Identifier of result entry i ("RSD_ST_01" ...), "" outside 0..39.
const char* result_identifier(int i);
constexpr int RESULT_IDENTIFIERS = 40;

class menu_result : public game_menu {
 public:
  void init() override;
  void draw() override;
  void update() override;

  // "Bouken Medal %2d/%2d  %5.2f%%" of the counts.
  static std::string header_text(int achieved, int count);
  // Width of the gauge fill for a progress and goal (a goal of 0 counts as 1), 0..128.
  static int gauge_width(int progress, int goal);

  int achieved_count = 0;
  float scroll_speed = 0.0f;
  sprite_sheet* picture = nullptr;
};

// ---- Medal grid ----

class menu_medal : public game_menu {
 public:
  void init() override;
  void draw() override;
  void update() override;

  // Game mode id of the selected tab.
  int mode() const;

  sprite_sheet* picture = nullptr;
};

// ---- Manual topics ----

constexpr int MANUAL_TOPICS = 64;
constexpr int MANUAL_VISIBLE_LINES = 8;

class menu_hint : public game_menu {
 public:
  void init() override;
  void draw() override;
  void update() override;

  // Topic shown in the first of the eight list lines for a cursor and topic count.
  static int first_row_for(int cursor, int count);
  // The read mark of topic t: 1 unread, 2 read, anything else no mark.
  int read_mark(int t) const;
  // One line of the topic file: the title up to the first "|", the page text up to the
  // next (a line without "|" is both), tabs and CRs removed.
  static void parse_topic(const std::string& line, list_item& topic);

  int first_row = 0;
};

// Runs the manual topics modally over whatever screen is running (the hub, the pause).
void run_manual_topics(game_loop& loop);

// ---- Story reader ----

class novel_mode : public game_menu {
 public:
  static constexpr int PAGE_SIZE = 12;

  novel_mode();
  // Needs `context`: the font size, the help line and the story.
  void setup();
  // Own loop; returns 0.
  int run() override;
  void draw() override;
  void update() override;
  // Fills page_lines from page_top.
  void build_page();
  // MENU_OK and MENU_BACK: the page after this one, and the page that ends where this one
  // began (twelve lines before its end).
  void next_page();
  void previous_page();
  void load_story();
  // The text lines of a story file (comments and everything after "EOF" left out, at most
  // `limit`); false when it cannot be opened.
  static bool read_story_lines(const std::string& game_path, int limit,
                               std::vector<std::string>& out);
  // story_lines from the text lines, wrapped to wrap_width (`measure` gives pixel widths,
  // the kit's font when empty).
  void wrap_story(const std::vector<std::string>& text_lines, const text_width_fn& measure = {});
  // One pass of the loop; false once the loop has ended (that pass is not drawn).
  bool story_frame();

  std::vector<std::string> story_lines;
  std::array<std::string, PAGE_SIZE> page_lines;
  int page_top = 0;
  int next_line = 0;
  int page_latch = 1;
  int page_size = PAGE_SIZE;
  int wrap_width = 1088;
  int line_limit = 512;
  int line_gap = 16;
  int story_font_size = 20;
};

// ---- Manual pages (scene 26) ----

class menu_manual : public game_menu {
 public:
  static constexpr float FADE_STEP = 0.1f;

  void init() override;
  int run() override;
  void draw() override;
  void update() override;
  // One pass of the loop (tests drive it).
  void manual_frame();

  float page_alpha[2] = {0.0f, 0.0f};
  float page_target[2] = {0.0f, 0.0f};
};

// ---- Window kinds 0 (game data) and 8 (medal) ----

void install_game_data_windows();
// The five statistic lines of the game-data window.
std::vector<std::string> game_data_window_lines(const game_loop& loop);
// Medal bits shown for a board (mode 2 + board) and stage row 0..STAGE_COUNT of the medal
// window: stage rows 1..STAGE_COUNT join the bits of sections 0..3; row 0 (TOTAL) keeps the
// bits that every stage has.
int medal_window_bits(const game_loop& loop, int board, int stage_row);
