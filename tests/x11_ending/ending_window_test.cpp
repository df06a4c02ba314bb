// The real program in a real window, started at the second ending's scene: the roll with
// its picture and rising text, BACK, the fade-out and the hand-over to the title.
#include <gtest/gtest.h>

#include <set>

#include "../support/program_run.h"
#include "core/save_data.h"
#include "platform/system.h"

namespace {

using namespace program_run;

TEST(X11Ending, TheSecondEndingRollsInAWindowAndHandsOverToTheTitle) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  ASSERT_NO_FATAL_FAILURE(save_returning_player(folder));
  // BACK (X) from frame 800: the roll is past its 61st update by then.
  folder.replace_file("keys.txt", "800 down 0x2D\n806 up 0x2D\n");
  EXPECT_EQ(run_program(folder, {"TALIVERNE_START_SCENE=25", "TALIVERNE_TEST_FRAMES=1010",
                                 "TALIVERNE_SHOT_DIR=shots", "TALIVERNE_SHOT_FRAMES=700,1000",
                                 "TALIVERNE_INPUT_SCRIPT=" + folder.path("keys.txt").string()}),
            0);
  const fs::path roll = folder.path("shots/shot_700.bmp");
  const fs::path title = folder.path("shots/shot_1000.bmp");
  const screen_image a = load_screen(roll);
  const screen_image b = load_screen(title);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_GT(distinct_colours(a), 50) << "the roll looks blank";
  // The picture has come to rest in the upper half (y 200 to 392): down its middle the
  // night sky's gradient and the ridges give many shades.
  int picture_colours = 0;
  {
    std::set<uint32_t> seen;
    for (int y = 204; y < 388; ++y) seen.insert(a.pixels[static_cast<size_t>(y * a.width + 640)]);
    picture_colours = static_cast<int>(seen.size());
  }
  EXPECT_GT(picture_colours, 10);
  EXPECT_GT(changed_share(a, b), 0.3) << "the title did not follow the roll";
  keep_artefact(roll, "ending_roll_2.bmp");
  keep_artefact(title, "ending_roll_2_then_title.bmp");
}

}  // namespace
