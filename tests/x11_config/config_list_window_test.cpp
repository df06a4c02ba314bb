// The configuration list window in a real window: the frame after the music volume and the
// window size were stepped is kept as an artefact, and the window is left through BACK.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/config_fixture.h"
#include "../support/program_run.h"
#include "menus/menu_window.h"
#include "menus/window_config.h"
#include "platform/graphics.h"

namespace {

class X11ConfigList : public config_fixture {
 protected:
  X11ConfigList() { pictures_shown = true; }
};

TEST_F(X11ConfigList, StepsAndShowsItsValues) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  install_window_behaviour();
  install_config_window();
  menu_window host;
  host.context = &loop();
  host.host_kind = WINDOW_CONFIG_LIST;
  ASSERT_EQ(host.add_window(0), 0);

  key_script s;
  s.wait(30).press(ck::RIGHT).press(ck::DOWN).press(ck::DOWN).press(ck::DOWN).press(ck::LEFT);
  const size_t shot_frame = 30 + 5 * 3 + 1;
  s.press(ck::BACK);
  const std::filesystem::path shot = std::filesystem::path(dir_) / "config_list.bmp";
  s.on_frame = [&](size_t n) {
    if (n == shot_frame) pf::save_draw_screen_bmp("config_list.bmp");  // in the program folder
  };
  run_scripted(s, [&] { host.run(); });
  EXPECT_EQ(host.close_flag, 1);
  EXPECT_EQ(loop().save_data.config[CONFIG_VOL_BGM], 8);
  EXPECT_EQ(loop().save_data.config[CONFIG_WINDOW_SIZE], 6);
  const program_run::screen_image img = program_run::load_screen(shot);
  ASSERT_FALSE(img.empty());
  EXPECT_GT(program_run::distinct_colours(img), 16);
  program_run::keep_artefact(shot, "config_list_window.bmp");
}

}  // namespace
