#include "core/depth_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void depth_sort_exchange(const float* z, int n, int* order) {
  for (int i = 0; i < n; ++i) order[i] = i;
  for (int p = 0; p < n - 1; ++p) {
    for (int k = p + 1; k < n; ++k) {
      if (z[order[k]] > z[order[p]]) std::swap(order[k], order[p]);
    }
  }
}

// Why the fast form is exact. Take one depth M held by two or more entries (group G) and
// the entries deeper than M (B), in gathered order. Every step of the exchange sort
// until the last B is placed picks a B; the chain of swaps it makes touches at most one
// G: the first G, and only when no B comes before it; that G then takes the slot of the
// first B after it. So each B either vanishes unseen (no G before it) or rotates the
// leading run of G entries by one and lets the run reach the next G. Entries shallower
// than M never change the G order. Once the Bs are gone the G entries come out in the
// order they then have.
void depth_sorter::sort(const float* z, int n, int* order) {
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) {
    if (std::isnan(z[i])) {  // no total order; keep the old sort's own answer
      depth_sort_exchange(z, n, order);
      return;
    }
  }
  // One integer key per entry: ascending keys are descending depths, ties by gathered
  // index, so a plain integer sort does the work.
  keys_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float v = z[i];
    if (v == 0.0f) v = 0.0f;  // -0 and +0 are one depth
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const uint32_t ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    keys_[static_cast<size_t>(i)] = (static_cast<uint64_t>(~ascending) << 32) | static_cast<uint32_t>(i);
  }
  std::sort(keys_.begin(), keys_.end());
  by_depth_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    by_depth_[static_cast<size_t>(i)] = static_cast<int>(keys_[static_cast<size_t>(i)] & 0xffffffffu);
  }

  tree_.assign(static_cast<size_t>(n) + 1, 0);
  auto tree_add = [this, n](int index) {
    for (int i = index + 1; i <= n; i += i & -i) tree_[static_cast<size_t>(i)] += 1;
  };
  auto deeper_before = [this](int index) {  // deeper entries gathered before `index`
    int s = 0;
    for (int i = index; i > 0; i -= i & -i) s += tree_[static_cast<size_t>(i)];
    return s;
  };

  ring_.resize(static_cast<size_t>(n));
  int deeper_total = 0;
  int out = 0;
  int a = 0;
  while (a < n) {
    const float depth = z[by_depth_[static_cast<size_t>(a)]];
    int b = a + 1;
    while (b < n && z[by_depth_[static_cast<size_t>(b)]] == depth) ++b;
    const int count = b - a;
    if (count == 1 || deeper_total == 0) {
      for (int i = a; i < b; ++i) order[out++] = by_depth_[static_cast<size_t>(i)];
    } else {
      // The run lives in ring_[head .. head+len) modulo count (it never exceeds count).
      int head = 0;
      int len = 0;
      int prev_deeper = 0;
      auto rotate = [&](int steps) {
        if (len <= 1) return;
        steps %= len;
        for (int s = 0; s < steps; ++s) {
          ring_[static_cast<size_t>((head + len) % count)] = ring_[static_cast<size_t>(head)];
          head = (head + 1) % count;
        }
      };
      for (int i = a; i < b; ++i) {
        const int entry = by_depth_[static_cast<size_t>(i)];
        const int before = deeper_before(entry);
        if (len > 0) rotate(before - prev_deeper);
        prev_deeper = before;
        ring_[static_cast<size_t>((head + len) % count)] = entry;
        ++len;
      }
      rotate(deeper_total - prev_deeper);
      for (int i = 0; i < len; ++i) order[out++] = ring_[static_cast<size_t>((head + i) % count)];
    }
    for (int i = a; i < b; ++i) tree_add(by_depth_[static_cast<size_t>(i)]);
    deeper_total += count;
    a = b;
  }
}
