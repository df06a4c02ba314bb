// Every test program runs with the no-wait seam; logic tests also on SDL's dummy drivers.
// Set here rather than through ctest so that a test program run by hand behaves the same.
// A play in a test opens its pause menu, ending and score upload and shows its extend's
// effect as in the program: a play that needs a hook never installed stops the test
// (core/hook_check.h), so every test program installs them here.
#include <cstdlib>
#include <cstring>

#include "menus/register_menus.h"
#include "objects/player.h"
#include "play_state/score.h"

namespace {
struct test_environment {
  test_environment() {
#ifdef TEST_DUMMY_DRIVERS
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
    setenv("TALIVERNE_NOWAIT", "1", 1);
    install_play_hooks();
    player_extend_effect = &spawn_extend_effect;
#ifdef TEST_SHOW_EVERY
    // The long window plays look only at the frames they save (see core/frame.cpp).
    setenv("TALIVERNE_SHOW_EVERY", TEST_SHOW_EVERY, 1);
#endif
#ifndef TEST_DUMMY_DRIVERS
    // Under Xvfb, OpenGL is Mesa's llvmpipe, which by default splits every frame over a
    // thread a core: with the suite's programs running side by side that only added the
    // threads' hand-overs, a fifth of a window program's CPU. One rasteriser thread draws
    // the same pixels. The programs these tests start inherit it.
    setenv("LP_NUM_THREADS", "1", 1);
#endif
#ifdef TEST_WINDOW_RENDERER
    // The long whole-program window runs draw on SDL's software renderer, where Mesa's
    // rasteriser spent up to twice the CPU on the same frames; the other window programs are
    // held on OpenGL, which the game would leave for the software renderer by itself on
    // Mesa's rasteriser, so that the OpenGL path stays under test. The variable forces
    // either; the programs these tests start inherit it.
    setenv("SDL_RENDER_DRIVER", TEST_WINDOW_RENDERER, 1);
    // SDL shows a software renderer's frames on X through an OpenGL texture of its own unless
    // told not to; on Mesa's rasteriser that upload was a fifth of these programs' CPU. Put
    // straight into the window, the frames are the same pixels.
    if (std::strcmp(TEST_WINDOW_RENDERER, "software") == 0)
      setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#endif
  }
} const environment_set_up;
}  // namespace

#ifndef TEST_DUMMY_DRIVERS
// Under the real display, LeakSanitizer's exit-time scan can crash inside the GL driver's
// threads; these programs test pixels and windows, the logic programs keep the leak checks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
