// The screenshot seam (TALIVERNE_SHOT_DIR with TALIVERNE_SHOT_FRAMES) saves the chosen frames as
// they were drawn, into a folder of the program folder when named relative to it and into the
// folder itself when named absolute: the person running the program may put the shots anywhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "core/frame.h"
#include "platform/graphics.h"
#include "../support/kit_suite.h"
#include "../support/temp_program_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int MARK_X = 300, MARK_Y = 500;
constexpr uint32_t MARK = 0x00FF8040u;

class FrameShots : public with_kit<TempProgramDir> {
 protected:
  void TearDown() override {
    unsetenv("TALIVERNE_SHOT_DIR");
    unsetenv("TALIVERNE_SHOT_FRAMES");
    reread_frame_seams_for_tests();
    with_kit<TempProgramDir>::TearDown();
  }

  // Three frames under the seam, the second with a mark drawn on it; only it is chosen.
  static void run_frames(const std::string& shot_dir) {
    setenv("TALIVERNE_SHOT_DIR", shot_dir.c_str(), 1);
    setenv("TALIVERNE_SHOT_FRAMES", "2", 1);
    reread_frame_seams_for_tests();
    for (int frame = 1; frame <= 3; ++frame) {
      pf::set_draw_screen(pf::SCREEN_BACK);
      pf::set_draw_blend_mode(pf::Blend::none, 255);
      pf::set_draw_bright(255, 255, 255);
      pf::clear_draw_screen();
      if (frame == 2) pf::draw_box(MARK_X, MARK_Y, MARK_X + 8, MARK_Y + 8, MARK, true);
      frame_flip();
    }
  }

  // The colour (0xRRGGBB) at x, y of a 24-bit bottom-up BMP; ~0 when the file is not one.
  static uint32_t bmp_pixel(const fs::path& file, int x, int y) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](size_t at) {
      return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return ~0u;
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    const size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    const size_t at = u32(10) + static_cast<size_t>(h - 1 - y) * row + static_cast<size_t>(x) * 3;
    if (x >= w || y >= h || at + 3 > b.size()) return ~0u;
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16);
  }
};

TEST_F(FrameShots, AnAbsoluteFolderTakesTheShotsItself) {
  char tmpl[] = "/tmp/taliverne_shots_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const fs::path shots = tmpl;
  run_frames(shots.string());
  std::error_code ec;
  const std::vector<fs::path> saved = {fs::directory_iterator(shots, ec), fs::directory_iterator()};
  EXPECT_EQ(saved, std::vector<fs::path>{shots / "shot_2.bmp"}) << "only the chosen frame is saved, by its number";
  EXPECT_EQ(bmp_pixel(shots / "shot_2.bmp", MARK_X + 2, MARK_Y + 2), MARK) << "the frame as drawn";
  EXPECT_EQ(bmp_pixel(shots / "shot_2.bmp", MARK_X - 2, MARK_Y), 0u);
  fs::remove_all(shots, ec);
}

TEST_F(FrameShots, ARelativeFolderIsOneOfTheProgramFolder) {
  fs::create_directories(path("shots"));
  run_frames("shots");
  EXPECT_EQ(bmp_pixel(path("shots/shot_2.bmp"), MARK_X + 2, MARK_Y + 2), MARK);
  EXPECT_FALSE(exists("shots/shot_1.bmp"));
  EXPECT_FALSE(exists("shots/shot_3.bmp"));
}

}  // namespace
