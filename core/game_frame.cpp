/*
 * Keeps a screen's sprite sheets in one vector that is reserved for 128 and never holds more than
 * 127, so its elements never move. load_sheet reuses the first free slot, appending a new one only
 * when every slot is in use, and the destructor releases each sheet.
 */
#include "core/game_frame.h"

#include <cstdio>

#include "platform/graphics.h"
#include "platform/sound.h"
#include "platform/system.h"

game_frame::game_frame() {
  sheets.reserve(FRAME_SHEET_ROOM);
  sheets.emplace_back();
}

game_frame::~game_frame() {
  // The music handle is the screen's to stop; only the pictures go here.
  for (sprite_sheet& s : sheets) s.release();
}

sprite_sheet* game_frame::load_sheet(const std::string& path) {
  const int n = static_cast<int>(sheets.size());
  // The check is on the count of slots, so at 127 slots nothing is loaded even when one of them is
  // free.
  if (n >= FRAME_MAX_SHEETS) {
    char caption[64];
    std::snprintf(caption, sizeof caption, "グラフィックハンドル数オーバー %4d", n);
    pf::message_box("", caption);
    return nullptr;
  }
  bool all_used = true;
  for (const sprite_sheet& s : sheets) {
    if (!s.in_use) {
      all_used = false;
      break;
    }
  }
  // With three sheets all in use a fourth is appended, and the loop below then picks it.
  if (all_used) sheets.emplace_back();
  sprite_sheet* sheet = nullptr;
  for (sprite_sheet& s : sheets) {
    if (!s.in_use) {
      sheet = &s;
      break;
    }
  }
  // A reused slot may still hold its old picture, so it is cleared before it is filled.
  sheet->release();
  sheet->in_use = 1;
  sheet->source = pf::load_graph(path);
  sheet->path = path;
  int w = 0, h = 0;
  pf::graph_size(sheet->source, &w, &h);
  // Four bytes per pixel over 1000: a 256 x 256 picture gives 262144 / 1000 = 262.
  sheet->size_kb = static_cast<int>(static_cast<long long>(w) * h * 4 / 1000);
  // A handle of 0 or below counts as a failed load: after the notice, graphics and sounds are
  // reset and the program is shut down and ended.
  if (sheet->source <= 0) {
    sheet->source = NO_GRAPH;
    pf::message_box("ファイル読み込みエラー", path, path);
    pf::init_graph();
    pf::init_sound_mem();
    pf::shutdown();
    pf::exit_program(0);
  }
  return sheet;
}

sprite_sheet* game_frame::load_sheet_cells(const cells::sheet_layout& layout) {
  sprite_sheet* sheet = load_sheet(layout.path);
  if (sheet) sheet->derive_cells(layout);
  return sheet;
}
