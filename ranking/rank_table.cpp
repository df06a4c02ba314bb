#include "ranking/rank_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/bitmap_font.h"
#include "core/lang_text.h"
#include "core/sprite_sheet.h"
#include "platform/graphics.h"

namespace rank_table {

std::string line(int index, std::string_view name, int score, int character, int start_stage,
                 int end_stage, std::string_view version, std::string_view date) {
  // Wide enough for two full ints: a server's numbers are not bounded.
  char stage[32];
  if (end_stage == 99)
    std::snprintf(stage, sizeof stage, "  %2d -ALL", start_stage);
  else
    std::snprintf(stage, sizeof stage, "  %2d - %2d", start_stage, end_stage);
  const std::string n(name), v(version), d(date);
  char text[256];
  std::snprintf(text, sizeof text, "%3d %-16s %10d %11s %9s %7s %12s", index + 1, n.c_str(), score,
                character_type_name(character).c_str(), stage, v.c_str(), d.c_str());
  return text;
}

std::string heading() {
  char text[128];
  std::snprintf(text, sizeof text, "%3s %-16s %10s %11s %9s %7s %12s", "No", "Name", "Score", "Type",
                "Stage", "Ver", "Date");
  return text;
}

void ease_scroll(float target, float& pos, float& speed) {
  pos += std::clamp(target - pos, -speed, speed);
  const float gap = target - pos;
  if (gap > 1.0f || gap < -1.0f)
    speed += 3.0f;
  else
    speed -= 4.0f;
  speed = std::clamp(speed, 0.0f, 128.0f);
}

void draw_rows(int count, int cursor, float scroll_pos, int row_height, int frame_row_height,
               int last_offset_row, float alpha, const std::function<std::string(int)>& line_of) {
  // The rows go through an image of their own so that rows scrolling past the table's edges
  // are cut off there; it is made and deleted every frame.
  const int image = pf::make_screen(WIDTH, VISIBLE_ROWS * frame_row_height, true);
  pf::set_draw_screen(image);
  const float offset =
      std::clamp(scroll_pos - 3.0f * static_cast<float>(row_height), static_cast<float>(row_height),
                 static_cast<float>(last_offset_row * row_height));
  const int shift = static_cast<int>(std::trunc(offset));
  for (int i = 0; i < count; ++i) {
    const int away = std::abs(cursor - i);
    const int b = i == cursor ? 255 : 180 - std::min(180, 17 * away);
    pf::set_draw_bright(b, b, b);
    if (away >= DRAWN_AROUND) continue;
    // Glyph k centred at (8 + 16 k, the row's centre).
    draw_bitmap_text_scaled(0, row_height * (i + 1) - shift, 1.0f, line_of(i), alpha, 5, BLEND_ALPHA);
  }
  pf::set_draw_bright(255, 255, 255);
  pf::set_draw_screen(pf::SCREEN_BACK);
  blend_draw_rotated(image, false, 640.0f, static_cast<float>(4 * frame_row_height + 160), 1.0f, 0.0f,
                     alpha, BLEND_ALPHA);
  pf::delete_graph(image);
}

}  // namespace rank_table
