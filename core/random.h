// The one random generator of the program. Replays repeat a play only when every draw
// happens in the same order, so nothing else may produce random numbers.
#pragma once
#include <cstdint>

namespace rnd {

constexpr int RAND_MAX_VALUE = 0x7fff;

// seed = seed * 214013 + 2531011; returns (seed >> 16) & 0x7fff.
int rand();
void srand(uint32_t seed);
uint32_t seed();

// Test seam: counts every draw since the last reset.
uint64_t draw_count();
void reset_draw_count();

}  // namespace rnd
