// Far-to-near ordering of the draw list. The order among equal depths is the one the
// game's exchange sort has always produced (neither stable nor reversed); the fast form
// gives exactly that order at the cost of an ordinary sort.
#pragma once
#include <cstdint>
#include <vector>

// The exchange sort itself, quadratic: for each position p, every later entry k that is
// strictly deeper than the entry now at p is swapped into p. `order` receives entry
// indexes (0..n-1) in draw order.
void depth_sort_exchange(const float* z, int n, int* order);

class depth_sorter {
 public:
  // Same result as depth_sort_exchange.
  void sort(const float* z, int n, int* order);

 private:
  std::vector<uint64_t> keys_;  // depth key (deepest first) above, gathered index below
  std::vector<int> by_depth_;
  std::vector<int> tree_;   // counts of deeper entries by gathered index
  std::vector<int> ring_;
};
