// The game's random generator's recurrence, written out again so that a test predicts the
// values a play draws without asking the generator itself.
#pragma once

#include <cstdint>

struct rand_replica {
  uint32_t s;  // the seed, as rnd::seed() gives it
  int next() {
    s = s * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0x7fff);
  }
};
