// What saved play frames show of the HUD's fixed parts. The labels and frame tops of the
// gauges look the same on every frame the screen does not shake, over the side panels'
// picture, and the side panels show their picture where nothing covers them. A part drawn on
// some frames only (a flicker) or not at all, or a play without its panels, fails here.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace hud_frames {

namespace fs = std::filesystem;
using program_run::screen_image;

struct patch {
  const char* what;
  int x, y, w, h;
};

// Parts of the HUD drawn every frame at a fixed place (at rest): the shield label and the
// tops of the gauge frames above their slots, clear of the slots, the bars, the changing
// figures and the rank's flash (which the rank label lies under).
constexpr patch FIXED_PARTS[] = {
    {"the shield gauge's label", 194, 134, 44, 10},
    {"the top of the rank gauge's frame", 26, 192, 60, 14},
    {"the top of the VoBurn gauge's frame", 106, 192, 60, 14},
    {"the top of the shield gauge's frame", 186, 192, 60, 14},
};

// Strips of the side panels that no HUD element covers, and where the panel picture
// (data\menu\bg_game.bmp, cell 0 left and cell 1 right, 384 x 768 each) puts them: the left
// panel is centred at (88, 352), the right at (1192, 352).
struct panel_strip {
  const char* what;
  patch on_screen;
  int picture_x, picture_y;  // the strip's top-left corner in the panel picture
};
constexpr panel_strip PANEL_STRIPS[] = {
    {"the left panel", {"", 4, 360, 16, 64}, 4 + 104, 360 + 32},
    {"the right panel", {"", 1260, 360, 16, 64}, 1260 - 1000 + 384, 360 + 32},
};

inline std::vector<uint32_t> crop(const screen_image& img, int x, int y, int w, int h) {
  std::vector<uint32_t> out;
  if (x < 0 || y < 0 || x + w > img.width || y + h > img.height) return out;
  out.reserve(static_cast<size_t>(w * h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.push_back(img.pixels[static_cast<size_t>((y + j) * img.width + x + i)]);
  return out;
}

struct saved_frame {
  fs::path file;
  std::string name;
  bool still = true;  // the screen did not shake (the HUD shakes with it)
};

// On every frame at rest: the side panels' picture, and every fixed part as on the first
// such frame and not the bare panel there.
inline void expect_fixed_parts(const std::vector<saved_frame>& frames, const std::string& program_dir) {
  const screen_image panels = program_run::load_screen(fs::path(program_dir) / "data" / "menu" / "bg_game.bmp");
  ASSERT_FALSE(panels.empty()) << "the panel picture";
  std::vector<std::vector<uint32_t>> first;
  std::string first_name;
  int still = 0, looked_at = 0;
  for (const saved_frame& f : frames) {
    const screen_image img = program_run::load_screen(f.file);
    if (img.empty()) continue;
    looked_at += 1;
    if (!f.still) continue;
    still += 1;
    for (const panel_strip& s : PANEL_STRIPS) {
      EXPECT_EQ(crop(img, s.on_screen.x, s.on_screen.y, s.on_screen.w, s.on_screen.h),
                crop(panels, s.picture_x, s.picture_y, s.on_screen.w, s.on_screen.h))
          << f.name << ": " << s.what << " does not show its picture";
    }
    for (size_t i = 0; i < std::size(FIXED_PARTS); ++i) {
      const patch& p = FIXED_PARTS[i];
      const std::vector<uint32_t> seen = crop(img, p.x, p.y, p.w, p.h);
      if (first.size() <= i) {
        // Panel picture under the part: the part must cover some of it.
        const int px = p.x < 640 ? p.x + 104 : p.x - 1000 + 384;
        EXPECT_NE(seen, crop(panels, px, p.y + 32, p.w, p.h)) << f.name << ": " << p.what << " is not drawn";
        first.push_back(seen);
        first_name = f.name;
        continue;
      }
      EXPECT_EQ(seen, first[i]) << f.name << ": " << p.what << " differs from " << first_name;
    }
  }
  EXPECT_GT(looked_at, 0);
  EXPECT_GT(still, 1) << "too few frames at rest to compare";
}

}  // namespace hud_frames
