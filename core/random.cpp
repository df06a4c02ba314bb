/*
 * Holds the generator's seed and draw count; rand advances the seed and counts each draw, while
 * srand replaces only the seed.
 */
#include "core/random.h"

namespace rnd {
namespace {
uint32_t g_seed = 1;
uint64_t g_draws = 0;
}  // namespace

int rand() {
  g_seed = g_seed * 214013u + 2531011u;
  ++g_draws;
  return static_cast<int>((g_seed >> 16) & 0x7fffu);
}

void srand(uint32_t s) { g_seed = s; }
uint32_t seed() { return g_seed; }
uint64_t draw_count() { return g_draws; }
void reset_draw_count() { g_draws = 0; }

}  // namespace rnd
