// The start-up's choice between drawing on the CPU and leaving every draw to SDL: the CPU
// path copies one SDL release's software renderer pixel for pixel, so with any other SDL
// linked the draws go to SDL, whatever its speed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/draw_queue.h"
#include "platform/graphics.h"
#include "platform/soft_draw.h"
#include "platform/system.h"

namespace {

using pf::detail::cpu_drawing_chosen;

TEST(CpuDrawChoice, OnlyAMatchedSdlDrawsOnTheCpuAndTheSwitchStillTurnsItOff) {
  struct row {
    SDL_version linked;
    const char* env;
    bool cpu;
  };
  const std::vector<row> rows = {
      {{2, 26, 5}, nullptr, true}, {{2, 26, 5}, "1", true},   {{2, 26, 5}, "", true},
      {{2, 26, 5}, "0", false},    {{2, 26, 4}, nullptr, false}, {{2, 26, 6}, nullptr, false},
      {{2, 28, 5}, nullptr, false}, {{2, 30, 0}, "1", false}, {{3, 2, 0}, nullptr, false},
  };
  for (const row& r : rows)
    EXPECT_EQ(cpu_drawing_chosen(r.linked, r.env), r.cpu)
        << int(r.linked.major) << "." << int(r.linked.minor) << "." << int(r.linked.patch)
        << " TALIVERNE_CPU_DRAW=" << (r.env ? r.env : "(unset)");
}

// A square drawn and shown on the software renderer; the draws the CPU made for it.
long cpu_draws_of_a_frame() {
  const long before = pf::detail::draws_on_cpu();
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::set_draw_blend_mode(pf::Blend::alpha, 128);
  for (int i = 0; i < 8; ++i)
    pf::draw_box(100 * i, 50, 100 * i + 400, 650, pf::get_color(200, 40 * i, 10), true);
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  (void)pf::read_pixels(0, 0, 16, 16);
  return pf::detail::draws_on_cpu() - before;
}

TEST(CpuDrawChoice, TheStartUpHandsTheDrawsToAnSdlThePathWasNotMadeFor) {
  struct row {
    const SDL_version* faked;  // null: the SDL the build links
    bool cpu;
  };
  static constexpr SDL_version NEWER{2, 30, 9};
  SDL_version real{};
  SDL_GetVersion(&real);
  const bool real_matched = pf::detail::soft::matches_sdl(real);
  for (const row& r : {row{&NEWER, false}, row{&pf::detail::soft::MATCHED_SDL[0], true},
                       row{nullptr, real_matched}}) {
    pf::detail::fake_linked_sdl_version(r.faked);
    pf::ScreenSetup setup;
    setup.title = "test";
    ASSERT_TRUE(pf::init(setup));
    const bool software = pf::detail::renderer_is_software();
    EXPECT_EQ(pf::detail::cpu_drawing(), r.cpu);
    const long cpu_draws = cpu_draws_of_a_frame();
    if (!r.cpu) EXPECT_EQ(cpu_draws, 0);
    else if (software) EXPECT_GT(cpu_draws, 0);
    pf::shutdown();
  }
  pf::detail::fake_linked_sdl_version(nullptr);
}

}  // namespace
