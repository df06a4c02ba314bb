// The world ranking (scene 18): one board of the score server at a time in a scrolling
// table of 100 rows; left and right fetch another of the ten boards, the play buttons go
// back to the title.
#pragma once
#include <array>
#include <string>

#include "core/game_menu.h"
#include "ranking/net_rank.h"

constexpr int NET_BOARD_COUNT = 10;

class ranking_net : public game_menu {
 public:
  ranking_net() = default;
  void init() override;
  void draw() override;
  void update() override;

  // Fetches the board of `code` into board_records (every row replaced).
  net_rank::outcome download_board(int code);
  // The board code shown at a board position (0 to 9).
  static int board_code(int position);
  static const char* board_title(int position);

  std::array<std::string, 8> column_headings;
  std::array<std::string, NET_BOARD_COUNT> board_titles;
  net_rank::board board_records;
  float scroll_pos = 0.0f;
  float scroll_speed = 0.0f;
  int board_count = NET_BOARD_COUNT;
  std::string comment;
};

// Registers scene 18.
void register_ranking_net_scene();
