// The blur's passes against the plain per-tap sums they replace: every pixel the same,
// for pictures smaller than the kernel, mostly empty ones and busy ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/internal.h"

namespace {

// Reference pass: each output channel is the weighted sum of 2r+1 taps along the row or column.
// Taps past the edge repeat the edge pixel. Each of the four 8-bit channels is summed on its own,
// rounded and clamped to 0..255.
void plain_blur_pass(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int w, int h,
                     const std::vector<float>& k, bool horizontal) {
  const int r = static_cast<int>(k.size() / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i) {
        // Because taps are clamped, pictures smaller than the kernel (3x7 with radius 32) still
        // read only pixels inside the picture.
        const int sx = horizontal ? std::clamp(x + i, 0, w - 1) : x;
        const int sy = horizontal ? y : std::clamp(y + i, 0, h - 1);
        const uint32_t v = in[static_cast<size_t>(sy * w + sx)];
        const float wt = k[static_cast<size_t>(i + r)];
        acc[0] += wt * static_cast<float>(v >> 24);
        acc[1] += wt * static_cast<float>((v >> 16) & 255);
        acc[2] += wt * static_cast<float>((v >> 8) & 255);
        acc[3] += wt * static_cast<float>(v & 255);
      }
      uint32_t c[4];
      // Adding 0.5 before truncating rounds non-negative sums half up, so 127.5 becomes 128.
      for (int j = 0; j < 4; ++j) c[j] = static_cast<uint32_t>(std::clamp(static_cast<int>(acc[j] + 0.5f), 0, 255));
      out[static_cast<size_t>(y * w + x)] = (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
    }
}

// Gaussian weights for offsets -radius..radius, scaled to sum to 1. For radius 1, sigma 1 the raw
// weights 0.607, 1, 0.607 sum to 2.213 and become 0.274, 0.452, 0.274.
std::vector<float> blur_kernel(int radius, float sigma) {
  std::vector<float> k(static_cast<size_t>(2 * radius + 1));
  float sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += k[static_cast<size_t>(i + radius)] = std::exp(-float(i * i) / (2 * sigma * sigma));
  for (float& v : k) v /= sum;
  return k;
}

TEST(Blur, PassesGiveThePlainSumsPixelForPixel) {
  struct Case {
    int w, h, radius;
    float sigma;
    int filled;  // in 256: how many pixels are not transparent black
  };
  const Case cases[] = {
      {1, 1, 1, 1.0f, 256},    {3, 7, 32, 3.0f, 128},  {64, 40, 4, 0.5f, 20},
      {200, 33, 32, 9.0f, 6},  {97, 61, 12, 2.5f, 256}, {50, 50, 3, 1.0f, 0},
      {128, 90, 20, 6.0f, 60}, {64, 40, 4, 50.0f, 10}, {90, 70, 16, 40.0f, 3},
  };
  // A fixed seed for this linear congruential step makes every run draw the same pictures.
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The shift keeps 24 bits, so the top byte is zero.
    return seed >> 8;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r" << c.radius);
    std::vector<uint32_t> in(static_cast<size_t>(c.w * c.h));
    // Clustered pixels: blocks of lines, as text lies, some with zero channels.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        if (static_cast<int>(next() % 256) < c.filled) {
          uint32_t v = next();
          // A quarter of the filled pixels lose their second and fourth bytes, giving zero
          // channels.
          if (next() % 4 == 0) v &= 0xFF00FF00u;
          // The top byte of `v` is zero, so alpha ends up either 0xFF or 0.
          in[static_cast<size_t>(y * c.w + x)] = v | (next() % 2 ? 0xFF000000u : 0u);
        }
    const std::vector<float> k = blur_kernel(c.radius, c.sigma);
    for (bool horizontal : {true, false}) {
      // Both outputs start at 1, not 0, so a pixel the pass under test fails to write does not
      // match a zero sum by chance.
      std::vector<uint32_t> want(in.size(), 1), got(in.size(), 1);
      plain_blur_pass(in, want, c.w, c.h, k, horizontal);
      pf::detail::blur_pass(in, got, c.w, c.h, k, horizontal);
      size_t differ = 0;
      for (size_t i = 0; i < in.size(); ++i) differ += want[i] != got[i];
      EXPECT_EQ(differ, 0u) << (horizontal ? "across" : "down");
    }
  }
}

}  // namespace
