#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/internal.h"
#include "platform/soft_raster.h"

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
  auto line = [&](int y) { return &in[static_cast<size_t>(y) * stride]; };
  // Every output row is worked out alone, so bands of rows go to the drawing threads at once.
  if (horizontal) {
    soft::run_in_bands(h, [&](int y0, int y1) {
      // Non-zero pixels of the row before each pixel, to find empty windows.
      std::vector<int> count(stride + 1, 0);
      for (int y = y0; y < y1; ++y) {
        const uint32_t* row = line(y);
        uint32_t* dst = &out[static_cast<size_t>(y) * stride];
        for (int x = 0; x < w; ++x)
          count[static_cast<size_t>(x) + 1] = count[static_cast<size_t>(x)] + (row[x] != 0);
        for (int x = 0; x < w; ++x) {
          if (count[static_cast<size_t>(std::min(w - 1, x + r)) + 1] ==
              count[static_cast<size_t>(std::max(0, x - r))]) {
            dst[x] = 0;
            continue;
          }
          __m128 acc = _mm_setzero_ps();
          for (int i = -r; i <= r; ++i) {
            const uint32_t v = row[std::clamp(x + i, 0, w - 1)];
            if (v != 0)
              acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(k[static_cast<size_t>(i + r)]), channels(v)));
          }
          dst[x] = pack(acc);
        }
      }
    });
    return;
  }
  // Down the columns a whole row of sums is built at once, tap row by tap row (each pixel's
  // taps still in the kernel's order), skipping rows with nothing in them.
  std::vector<char> filled(static_cast<size_t>(h));
  soft::run_in_bands(h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      filled[static_cast<size_t>(y)] = std::any_of(line(y), line(y) + w, [](uint32_t v) { return v != 0; });
  });
  soft::run_in_bands(h, [&](int y0, int y1) {
    std::vector<float> acc(stride * 4);
    for (int y = y0; y < y1; ++y) {
      uint32_t* dst = &out[static_cast<size_t>(y) * stride];
      bool any = false;
      for (int i = -r; i <= r; ++i) {
        const int sy = std::clamp(y + i, 0, h - 1);
        if (!filled[static_cast<size_t>(sy)]) continue;
        if (!any) std::fill(acc.begin(), acc.end(), 0.0f);
        any = true;
        const __m128 wt = _mm_set1_ps(k[static_cast<size_t>(i + r)]);
        const uint32_t* row = line(sy);
        for (size_t x = 0; x < stride; ++x)
          if (row[x] != 0)
            _mm_storeu_ps(&acc[4 * x], _mm_add_ps(_mm_loadu_ps(&acc[4 * x]), _mm_mul_ps(wt, channels(row[x]))));
      }
      if (!any) {
        std::fill(dst, dst + w, 0u);
        continue;
      }
      for (size_t x = 0; x < stride; ++x) dst[x] = pack(_mm_loadu_ps(&acc[4 * x]));
    }
  });
}

}  // namespace pf::detail
