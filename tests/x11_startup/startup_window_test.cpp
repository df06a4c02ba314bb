// The real program in a real window: from a freshly generated folder through the splash
// into the scene loop, and through the selects into a play. On the untouched data neither
// prints anything on standard error but the drawing path it chose.
#include <gtest/gtest.h>

#include "../support/program_run.h"
#include "../support/stderr_lines.h"
#include "core/save_data.h"
#include "platform/system.h"

namespace {

using namespace program_run;

int colours_of(const fs::path& bmp) {
  const screen_image img = load_screen(bmp);
  return img.empty() ? -1 : distinct_colours(img);
}

}  // namespace

TEST(X11StartUp, SplashThenSceneLoopFromAFreshFolder) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  // Frame 45 lies in the splash; by frame 270 the new player's notice is over and the
  // scene loop shows its first scene.
  std::string err;
  EXPECT_EQ(run_program_keeping_err(folder, {"TALIVERNE_TEST_FRAMES=280", "TALIVERNE_SHOT_DIR=shots",
                                             "TALIVERNE_SHOT_FRAMES=45,270"},
                                    err),
            0);
  EXPECT_EQ(stderr_lines::joined(stderr_lines::stray(err)), "");
  const fs::path splash = folder.path("shots/shot_45.bmp");
  const fs::path scene = folder.path("shots/shot_270.bmp");
  EXPECT_GT(colours_of(splash), 8) << "splash looks blank";
  EXPECT_GT(colours_of(scene), 1) << "first scene looks blank";
  EXPECT_NE(gen_test::read_all(splash), gen_test::read_all(scene));
  EXPECT_TRUE(folder.exists("save/play_data.dat"));
  keep_artefact(splash, "startup_splash.bmp");
  keep_artefact(scene, "startup_scene0.bmp");
}

TEST(X11StartUp, TitleThroughTheSelectsIntoAPlay) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  ASSERT_NO_FATAL_FAILURE(save_returning_player(folder));
  // Z on the title, down to Very Hard and Z, Z on the pre-game menu, Z on stage 1.
  folder.replace_file("road.txt",
                      "300 down 0x2C\n304 up 0x2C\n380 down 0xD0\n384 up 0xD0\n"
                      "400 down 0x2C\n404 up 0x2C\n480 down 0x2C\n484 up 0x2C\n"
                      "560 down 0x2C\n564 up 0x2C\n");
  const std::vector<int> frames = {290, 370, 470, 550, 890};
  const char* names[] = {"title", "mode_select", "prepare", "stage_select", "play"};
  std::string err;
  EXPECT_EQ(run_program_keeping_err(folder,
                                    {"TALIVERNE_TEST_FRAMES=900", "TALIVERNE_SHOT_DIR=shots",
                                     "TALIVERNE_SHOT_FRAMES=290,370,470,550,890",
                                     "TALIVERNE_INPUT_SCRIPT=" + folder.path("road.txt").string()},
                                    err),
            0);
  EXPECT_EQ(stderr_lines::joined(stderr_lines::stray(err)), "");
  std::vector<uint8_t> previous;
  for (size_t i = 0; i < frames.size(); ++i) {
    const fs::path shot = folder.path("shots/shot_" + std::to_string(frames[i]) + ".bmp");
    EXPECT_GT(colours_of(shot), 8) << names[i] << " looks blank";
    const std::vector<uint8_t> bytes = gen_test::read_all(shot);
    EXPECT_NE(bytes, previous) << names[i] << " did not change from the screen before";
    previous = bytes;
    keep_artefact(shot, std::string("road_") + std::to_string(i) + "_" + names[i] + ".bmp");
  }
}
