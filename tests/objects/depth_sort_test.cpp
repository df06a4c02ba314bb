#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/depth_sort.h"

namespace {

std::vector<int> exchange(const std::vector<float>& z) {
  std::vector<int> o(z.size());
  depth_sort_exchange(z.data(), static_cast<int>(z.size()), o.data());
  return o;
}
std::vector<int> fast(const std::vector<float>& z) {
  depth_sorter s;
  std::vector<int> o(z.size());
  s.sort(z.data(), static_cast<int>(z.size()), o.data());
  return o;
}

TEST(DepthSort, TiesAreNeitherStableNorReversed) {
  struct { std::vector<float> z; std::vector<int> want; } cases[] = {
      {{1, 1, 2}, {2, 1, 0}},        // P, Q, R -> R, Q, P
      {{1, 1, 1}, {0, 1, 2}},        // no deeper entry: gathered order
      {{2, 1, 1}, {0, 1, 2}},
      {{1, 2, 1}, {1, 0, 2}},
      {{1, 1, 2, 2}, {2, 3, 0, 1}},  // two rotations of a run of two
      {{1, 1, 1, 3}, {3, 1, 2, 0}},
      {{}, {}},
      {{5}, {0}},
      {{0.0f, -0.0f, 1}, {2, 1, 0}},  // signed zeros are one depth
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exchange(c.z), c.want);
    EXPECT_EQ(fast(c.z), c.want);
  }
}

// A small generator of its own, so this test leaves the game's sequence alone.
struct lcg {
  uint32_t s;
  uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
};

TEST(DepthSort, FastFormMatchesTheExchangeSortOnRandomTies) {
  lcg g{12345};
  depth_sorter sorter;  // reused, as the play reuses it
  int cases = 0;
  for (int round = 0; round < 4000; ++round) {
    const int n = static_cast<int>(g.next() % 64) + (round % 50 == 0 ? 400 : 0);
    const int values = static_cast<int>(g.next() % 8) + 1;  // few depths: many ties
    std::vector<float> z(static_cast<size_t>(n));
    for (float& v : z) v = static_cast<float>(static_cast<int>(g.next() % values)) * 0.5f - 1.0f;
    std::vector<int> got(z.size());
    sorter.sort(z.data(), n, got.data());
    ASSERT_EQ(got, exchange(z)) << "round " << round << " n " << n;
    ++cases;
  }
  EXPECT_EQ(cases, 4000);
}

TEST(DepthSort, NanDepthsFallBackToTheExchangeSort) {
  const std::vector<float> z = {1, NAN, 1, 2, NAN, 0};
  EXPECT_EQ(fast(z), exchange(z));
}

}  // namespace
