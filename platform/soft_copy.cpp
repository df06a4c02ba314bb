// Copies that neither turn nor mirror, as SDL 2.26's software renderer draws them.
//
// SDL_RenderCopyF trims the source to the texture and drops a copy that misses the
// target; the software renderer truncates the float destination to ints and then takes
// one of three ways:
//  - same size: SDL_BlitSurface, clipped to the clip rectangle, pixel for pixel;
//  - scaled, wholly inside the target: SDL_PrivateUpperBlitScaled clips both rectangles in
//    double arithmetic, rounds them, and steps over what is left in 16.16 fixed point
//    (SDL_SoftStretch without flags, the generated *_Scale blitters with them);
//  - scaled, crossing an edge of the target: the source is stretched whole into a
//    temporary picture of the destination's size (nearest, 16.16), which is then blitted
//    unscaled with the texture's modulation and blend mode, clipped.
// Each way comes down to: a rectangle of target pixels, the source row of each target row
// and the source column of each target column, and the blitter of the final blit.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/soft_blend.h"
#include "platform/soft_draw.h"

namespace pf::detail::soft {

namespace {

// Target pixels [x0, x1) x [y0, y1); target row y takes source row rows[y - y0] (or
// src_y0 + y - y0 when rows is empty), target column x takes source column
// cols[x - x0] (or src_x0 + x - x0 when cols is empty).
class RectCopyPlan final : public Plan {
 public:
  Pixels src;
  Blend blend;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  int src_x0 = 0, src_y0 = 0;
  std::vector<int32_t> cols, rows;

  void draw_rows(const Pixels& target, int ry0, int ry1) const override {
    const int a = ry0 > y0 ? ry0 : y0;
    const int b = ry1 < y1 ? ry1 : y1;
    const int n = x1 - x0;
    const bool plain = blend.way == Blend::Way::copy;
    for (int y = a; y < b; ++y) {
      const int sy = rows.empty() ? src_y0 + (y - y0) : rows[static_cast<size_t>(y - y0)];
      uint32_t* d = target.row(y) + x0;
      if (plain && y > a && !rows.empty() && rows[static_cast<size_t>(y - y0 - 1)] == sy) {
        // A plain stretch repeats the row it just drew from the same source row.
        std::memcpy(d, target.row(y - 1) + x0, static_cast<size_t>(n) * sizeof(uint32_t));
        continue;
      }
      if (cols.empty())
        blend_row(blend, d, src.row(sy) + src_x0, nullptr, n);
      else
        blend_row(blend, d, src.row(sy), cols.data(), n);
    }
  }
};

// SDL_IntersectRect, including what it leaves in `out` when it finds nothing.
bool copy_intersect(const SDL_Rect a, const SDL_Rect b, SDL_Rect& out) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) {
    out.w = 0;
    out.h = 0;
    return false;
  }
  int lo = a.x, hi = a.x + a.w;
  if (b.x > lo) lo = b.x;
  out.x = lo;
  if (b.x + b.w < hi) hi = b.x + b.w;
  out.w = hi - lo;
  lo = a.y;
  hi = a.y + a.h;
  if (b.y > lo) lo = b.y;
  out.y = lo;
  if (b.y + b.h < hi) hi = b.y + b.h;
  out.h = hi - lo;
  return out.w > 0 && out.h > 0;
}

// SDL_HasIntersectionF, in floats as SDL computes it.
bool copy_has_intersection_f(const SDL_FRect& a, const SDL_FRect& b) {
  if (a.w <= 0.0f || a.h <= 0.0f || b.w <= 0.0f || b.h <= 0.0f) return false;
  float lo = a.x, hi = a.x + a.w;
  const float blo = b.x, bhi = b.x + b.w;
  if (blo > lo) lo = blo;
  if (bhi < hi) hi = bhi;
  if (hi <= lo) return false;
  lo = a.y;
  hi = a.y + a.h;
  const float clo = b.y, chi = b.y + b.h;
  if (clo > lo) lo = clo;
  if (chi < hi) hi = chi;
  return !(hi <= lo);
}

// The source indices of a 16.16 nearest stretch of `src_n` pixels over `dst_n`, as
// SDL_SoftStretch and the *_Scale blitters step (from the half step), for the
// destination indices [from, to), offset by `base`.
std::vector<int32_t> copy_stretch_map(int src_n, int dst_n, int from, int to, int base) {
  std::vector<int32_t> map;
  map.reserve(static_cast<size_t>(to - from));
  const uint32_t inc = static_cast<uint32_t>((src_n << 16) / dst_n);
  uint32_t pos = inc / 2 + static_cast<uint32_t>(from) * inc;
  for (int i = from; i < to; ++i, pos += inc) map.push_back(base + static_cast<int32_t>(pos >> 16));
  return map;
}

// The surface clip rectangle SDL's software renderer sets for the draw.
SDL_Rect copy_surface_clip(bool has_clip, const SDL_Rect& clip, int target_w, int target_h) {
  const SDL_Rect full{0, 0, target_w, target_h};
  if (!has_clip) return full;
  // SetDrawState intersects the clip with the viewport, then SDL_SetClipRect with the
  // surface; an empty result leaves w = h = 0.
  SDL_Rect r = clip;
  copy_intersect(full, r, r);
  SDL_Rect out{r.x, r.y, 0, 0};
  copy_intersect(r, full, out);
  return out;
}

// SDL_UpperBlit's clipping of a w x h blit from source (sx, sy) to target (dx, dy) against
// the surface clip; false when nothing is left.
struct CopyBlitRect {
  int sx, sy, w, h, dx, dy;
};
// One axis of it: the target start `d`, the length `n` and the source start `s` against the
// clip's [lo, lo + span).
void copy_clip_axis(int& d, int& n, int& s, int lo, int span) {
  int k = lo - d;
  if (k > 0) {
    n -= k;
    d += k;
    s += k;
  }
  k = d + n - lo - span;
  if (k > 0) n -= k;
}
bool copy_upper_blit_clip(CopyBlitRect& b, const SDL_Rect& clip) {
  copy_clip_axis(b.dx, b.w, b.sx, clip.x, clip.w);
  copy_clip_axis(b.dy, b.h, b.sy, clip.y, clip.h);
  return b.w > 0 && b.h > 0;
}

bool copy_finite_small(float v) { return std::isfinite(v) && std::fabs(v) < 1.0e9f; }

}  // namespace

std::unique_ptr<Plan> plan_unturned_copy(const CopyDraw& c) {
  // SDL_RenderCopyExF takes this way only without mirroring and for whole turns.
  const double turns = c.angle / 360;
  if (c.flip != SDL_FLIP_NONE || !(std::fabs(turns) < 2147483647.0) || static_cast<int>(turns) != turns)
    return nullptr;
  if (!blits_blend_mode(c.mode)) return nullptr;
  if (c.src.w <= 0 || c.src.h <= 0 || c.target_w <= 0 || c.target_h <= 0) return nullptr;
  // SDL steps in 16.16 from int sizes shifted left: past 32767 that overflows.
  if (c.src.w > 32767 || c.src.h > 32767) return nullptr;

  // SDL_RenderCopyF: the source trimmed to the texture, the destination must meet the
  // viewport (the whole target).
  SDL_Rect srect;
  if (!copy_intersect(c.srcrect, SDL_Rect{0, 0, c.src.w, c.src.h}, srect))
    return plan_nothing();
  const SDL_FRect viewport{0.0f, 0.0f, static_cast<float>(c.target_w), static_cast<float>(c.target_h)};
  if (!copy_has_intersection_f(c.dst, viewport)) return plan_nothing();
  // Beyond this SDL's float-to-int conversions and int sums overflow.
  if (!copy_finite_small(c.dst.x) || !copy_finite_small(c.dst.y) || !copy_finite_small(c.dst.w) ||
      !copy_finite_small(c.dst.h))
    return nullptr;
  // SW_QueueCopy truncates each member.
  const SDL_Rect drect{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y),
                       static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
  const SDL_Rect clip = copy_surface_clip(c.has_clip, c.clip, c.target_w, c.target_h);

  auto plan = std::make_unique<RectCopyPlan>();
  plan->src = c.src;

  if (srect.w == drect.w && srect.h == drect.h) {
    // SDL_BlitSurface (the source already lies inside the texture).
    CopyBlitRect b{srect.x, srect.y, srect.w, srect.h, drect.x, drect.y};
    if (!copy_upper_blit_clip(b, clip)) return plan_nothing();
    plan->blend = choose_blend(c.mode, c.mod, false);
    plan->x0 = b.dx;
    plan->x1 = b.dx + b.w;
    plan->y0 = b.dy;
    plan->y1 = b.dy + b.h;
    plan->src_x0 = b.sx;
    plan->src_y0 = b.sy;
    return plan;
  }

  if (drect.w <= 0 || drect.h <= 0) return plan_nothing();

  if (drect.x < 0 || drect.y < 0 || drect.x + drect.w > c.target_w || drect.y + drect.h > c.target_h) {
    // Through a temporary picture of the destination's size. SDL fails to stretch into
    // one wider or higher than 65535 (it stays transparent black) and may fail to
    // allocate a huge one: left to SDL.
    if (drect.w > 65535 || drect.h > 65535 ||
        static_cast<int64_t>(drect.w) * drect.h > (int64_t{1} << 28))
      return nullptr;
    // The blit of the whole temporary picture, unscaled.
    CopyBlitRect b{0, 0, drect.w, drect.h, drect.x, drect.y};
    if (!copy_upper_blit_clip(b, clip)) return plan_nothing();
    plan->blend = choose_blend(c.mode, c.mod, false);
    plan->x0 = b.dx;
    plan->x1 = b.dx + b.w;
    plan->y0 = b.dy;
    plan->y1 = b.dy + b.h;
    // Temporary pixel (tx, ty) holds the stretch's source pixel of the whole srcrect.
    plan->cols = copy_stretch_map(srect.w, drect.w, b.sx, b.sx + b.w, srect.x);
    plan->rows = copy_stretch_map(srect.h, drect.h, b.sy, b.sy + b.h, srect.y);
    return plan;
  }

  // Wholly inside the target: SDL_PrivateUpperBlitScaled straight onto it.
  const double scaling_w = static_cast<double>(drect.w) / srect.w;
  const double scaling_h = static_cast<double>(drect.h) / srect.h;
  double dst_x0 = drect.x, dst_y0 = drect.y;
  double dst_x1 = dst_x0 + drect.w, dst_y1 = dst_y0 + drect.h;
  double src_x0 = srect.x, src_y0 = srect.y;
  double src_x1 = src_x0 + srect.w, src_y1 = src_y0 + srect.h;
  if (src_x0 < 0) {
    dst_x0 -= src_x0 * scaling_w;
    src_x0 = 0;
  }
  if (src_x1 > c.src.w) {
    dst_x1 -= (src_x1 - c.src.w) * scaling_w;
    src_x1 = c.src.w;
  }
  if (src_y0 < 0) {
    dst_y0 -= src_y0 * scaling_h;
    src_y0 = 0;
  }
  if (src_y1 > c.src.h) {
    dst_y1 -= (src_y1 - c.src.h) * scaling_h;
    src_y1 = c.src.h;
  }
  dst_x0 -= clip.x;
  dst_x1 -= clip.x;
  dst_y0 -= clip.y;
  dst_y1 -= clip.y;
  if (dst_x0 < 0) {
    src_x0 -= dst_x0 / scaling_w;
    dst_x0 = 0;
  }
  if (dst_x1 > clip.w) {
    src_x1 -= (dst_x1 - clip.w) / scaling_w;
    dst_x1 = clip.w;
  }
  if (dst_y0 < 0) {
    src_y0 -= dst_y0 / scaling_h;
    dst_y0 = 0;
  }
  if (dst_y1 > clip.h) {
    src_y1 -= (dst_y1 - clip.h) / scaling_h;
    dst_y1 = clip.h;
  }
  dst_x0 += clip.x;
  dst_x1 += clip.x;
  dst_y0 += clip.y;
  dst_y1 += clip.y;
  SDL_Rect fsrc{static_cast<int>(std::round(src_x0)), static_cast<int>(std::round(src_y0)),
                static_cast<int>(std::round(src_x1 - src_x0)), static_cast<int>(std::round(src_y1 - src_y0))};
  SDL_Rect fdst{static_cast<int>(std::round(dst_x0)), static_cast<int>(std::round(dst_y0)),
                static_cast<int>(std::round(dst_x1 - dst_x0)), static_cast<int>(std::round(dst_y1 - dst_y0))};
  copy_intersect(SDL_Rect{0, 0, c.src.w, c.src.h}, fsrc, fsrc);
  copy_intersect(clip, fdst, fdst);
  if (fdst.w == 0 || fdst.h == 0 || fsrc.w <= 0 || fsrc.h <= 0) return plan_nothing();
  // Past these SDL refuses the blit or its stepping breaks; the clip keeps the
  // destination inside the target, so neither happens on a real target.
  if (fdst.w < 0 || fdst.h < 0 || fdst.w > 65535 || fdst.h > 65535) return nullptr;
  plan->blend = choose_blend(c.mode, c.mod, true);
  plan->x0 = fdst.x;
  plan->x1 = fdst.x + fdst.w;
  plan->y0 = fdst.y;
  plan->y1 = fdst.y + fdst.h;
  plan->cols = copy_stretch_map(fsrc.w, fdst.w, 0, fdst.w, fsrc.x);
  plan->rows = copy_stretch_map(fsrc.h, fdst.h, 0, fdst.h, fsrc.y);
  return plan;
}

}  // namespace pf::detail::soft
