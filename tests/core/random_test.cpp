/*
 * Pins the random generator to its recurrence: the outputs that follow seed 0, and the first draw
 * and state after seed 1.
 */
#include <gtest/gtest.h>

#include "core/random.h"

TEST(Random, FirstOutputsAfterSeedZero) {
  rnd::srand(0);
  // seed 0 -> 2531011 -> ... computed from the recurrence by hand.
  const int expected[] = {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285};
  for (int e : expected) EXPECT_EQ(rnd::rand(), e);
}

TEST(Random, SeedOneIsTheStartingState) {
  rnd::srand(1);
  EXPECT_EQ(rnd::rand(), 41);
  // A single draw from seed 1 advances the state once, to 1 * 214013 + 2531011.
  EXPECT_EQ(rnd::seed(), 1u * 214013u + 2531011u);
}
