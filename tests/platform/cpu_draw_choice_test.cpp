// The start-up's choice between drawing on the CPU and leaving every draw to SDL: the CPU
// path copies one SDL release's software renderer pixel for pixel, so with any other SDL
// linked the draws go to SDL, whatever its speed. And the choice of the software renderer
// over OpenGL where OpenGL itself runs on the CPU.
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

// OpenGL that runs on the CPU is left for the software renderer, where the game's own CPU
// drawing is faster; a GPU keeps OpenGL, and SDL_RENDER_DRIVER forces either way.
TEST(CpuDrawChoice, ARasteriserOnTheCpuGivesWayToTheSoftwareRenderer) {
  struct row {
    const char* render_driver;  // SDL_RENDER_DRIVER (null: unset)
    const char* gl_renderer;    // GL_RENDERER (null: OpenGL did not open or say)
    bool cpu_drawing;           // the CPU drawing would be on
    bool software;
  };
  const char* llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const std::vector<row> rows = {
      {nullptr, llvmpipe, true, true},
      {"", llvmpipe, true, true},
      {nullptr, "softpipe", true, true},
      {nullptr, "Software Rasterizer", true, true},
      {nullptr, "Mesa DRI swrast", true, true},
      {nullptr, "zink (lavapipe)", true, true},
      {nullptr, "LLVMPIPE (LLVM 17.0.6, 128 bits)", true, true},
      {"opengl", llvmpipe, true, false},      // forced OpenGL
      {"software", llvmpipe, true, false},    // already the software renderer: nothing to leave
      {"opengles2", llvmpipe, true, false},   // another driver named: as asked
      {nullptr, llvmpipe, false, false},      // SDL's own software drawing is slower than Mesa's
      {nullptr, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, false},
      {nullptr, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", true, false},
      {nullptr, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true, false},
      {nullptr, "", true, false},
      {nullptr, nullptr, true, false},
  };
  for (const row& r : rows)
    EXPECT_EQ(pf::detail::software_rather_than_opengl(r.render_driver, r.gl_renderer, r.cpu_drawing),
              r.software)
        << "SDL_RENDER_DRIVER=" << (r.render_driver ? r.render_driver : "(unset)") << " GL_RENDERER="
        << (r.gl_renderer ? r.gl_renderer : "(none)") << " cpu drawing " << r.cpu_drawing;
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
