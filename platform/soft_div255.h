// Exact division by 255 of unsigned 16-bit lanes, for the CPU drawing kernels: SDL's
// blitters divide products of two bytes by 255 with integer division, and this gives the
// very same quotient for every 16-bit value (the test checks all 65536). Private to
// platform/.
#pragma once
#include <emmintrin.h>

namespace pf::detail::soft {

// x / 255 for each unsigned 16-bit lane: (x * 0x8081) >> 23.
inline __m128i div255_epu16(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7); }

}  // namespace pf::detail::soft
