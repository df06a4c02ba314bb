#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/internal.h"

namespace pf::detail {
namespace {

// One pixel's four channels as floats: lane 0 is the low byte.
inline __m128 channels(uint32_t v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(v));
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// Each channel rounded and held to 0..255, packed back into a pixel.
inline uint32_t pack(__m128 acc) {
  const __m128i n = _mm_cvttps_epi32(_mm_add_ps(acc, _mm_set1_ps(0.5f)));
  const __m128i b = _mm_packus_epi16(_mm_packs_epi32(n, n), _mm_setzero_si128());
  return static_cast<uint32_t>(_mm_cvtsi128_si32(b));
}

}  // namespace

// Every channel of every pixel is the weighted sum of its neighbours along one axis, the
// edge pixels repeated beyond the picture, added tap by tap in the kernel's order. A
// transparent black pixel adds exactly nothing (+0) to a sum that is never negative, so it
// is skipped, and where the whole window is such pixels the result is 0 at once: the
// glowing text of the ending is mostly empty around its lines.
void blur_pass(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int w, int h,
               const std::vector<float>& k, bool horizontal) {
  const int r = static_cast<int>(k.size() / 2);
  const size_t stride = static_cast<size_t>(w);
  // Non-zero pixels in the window of each pixel of the current line: for a row, counts
  // along it; for a column pass, a count per column over the window's rows.
  std::vector<int> count(horizontal ? stride + 1 : stride, 0);
  if (!horizontal)
    for (int y = 0; y <= std::min(r, h - 1); ++y)
      for (size_t x = 0; x < stride; ++x) count[x] += in[static_cast<size_t>(y) * stride + x] != 0;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = &in[static_cast<size_t>(y) * stride];
    uint32_t* dst = &out[static_cast<size_t>(y) * stride];
    if (horizontal) {
      for (int x = 0; x < w; ++x) count[static_cast<size_t>(x) + 1] = count[static_cast<size_t>(x)] + (row[x] != 0);
    } else if (y > 0) {
      // The window moves down a row: in comes row y + r, out goes row y - r - 1.
      if (y + r < h)
        for (size_t x = 0; x < stride; ++x) count[x] += in[static_cast<size_t>(y + r) * stride + x] != 0;
      if (y - r - 1 >= 0)
        for (size_t x = 0; x < stride; ++x) count[x] -= in[static_cast<size_t>(y - r - 1) * stride + x] != 0;
    }
    for (int x = 0; x < w; ++x) {
      const int filled = horizontal ? count[static_cast<size_t>(std::min(w - 1, x + r)) + 1] -
                                          count[static_cast<size_t>(std::max(0, x - r))]
                                    : count[static_cast<size_t>(x)];
      if (filled == 0) {
        dst[x] = 0;
        continue;
      }
      __m128 acc = _mm_setzero_ps();
      for (int i = -r; i <= r; ++i) {
        const uint32_t v = horizontal ? row[std::clamp(x + i, 0, w - 1)]
                                      : in[static_cast<size_t>(std::clamp(y + i, 0, h - 1)) * stride +
                                           static_cast<size_t>(x)];
        if (v == 0) continue;
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(k[static_cast<size_t>(i + r)]), channels(v)));
      }
      dst[x] = pack(acc);
    }
  }
}

}  // namespace pf::detail
