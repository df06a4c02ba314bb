#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/internal.h"

namespace pf::detail {

void blur_pass(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int w, int h,
               const std::vector<float>& k, bool horizontal) {
  const int r = static_cast<int>(k.size() / 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i) {
        int sx = horizontal ? std::clamp(x + i, 0, w - 1) : x;
        int sy = horizontal ? y : std::clamp(y + i, 0, h - 1);
        uint32_t v = in[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
        float wt = k[static_cast<size_t>(i + r)];
        acc[0] += wt * static_cast<float>(v >> 24);
        acc[1] += wt * static_cast<float>((v >> 16) & 255);
        acc[2] += wt * static_cast<float>((v >> 8) & 255);
        acc[3] += wt * static_cast<float>(v & 255);
      }
      uint32_t c[4];
      for (int j = 0; j < 4; ++j)
        c[j] = static_cast<uint32_t>(std::clamp(static_cast<int>(acc[j] + 0.5f), 0, 255));
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
    }
  }
}
}  // namespace pf::detail
