// Every test program runs with the no-wait seam; logic tests also on SDL's dummy drivers.
// Set here rather than through ctest so that a test program run by hand behaves the same.
#include <cstdlib>

namespace {
struct test_environment {
  test_environment() {
#ifdef TEST_DUMMY_DRIVERS
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
    setenv("TALIVERNE_NOWAIT", "1", 1);
  }
} const environment_set_up;
}  // namespace
