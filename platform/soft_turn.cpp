// Turned and mirrored copies, pixel for pixel as SDL 2.26's software renderer draws them.
//
// SDL draws such a copy through two intermediate pictures: the source part stretched to the
// destination's size (nearest, 16.16 stepping), then that picture turned into a new one that
// holds the turned bounding box (multiples of 90 degrees by plain index stepping, any other
// angle by 16.16 stepping along each row), then one unscaled blit of the turned picture onto
// the target with the texture's modulation and blend mode. Here both mappings are composed
// into tables of source indices worked out once per draw, and each target row blends
// straight from the texture.
//
// What the turned picture holds outside the turned source: SDL creates it zeroed. For BLEND
// and ADD a zero pixel leaves the target as it is, so only covered pixels are drawn. For MOD
// and MUL SDL fills it with white of alpha 0 and makes that its colour key; the final blit
// then goes through SDL's slow blitter, which skips every pixel whose colour (any alpha) is
// the key: for MOD that is a no-op anyway, for MUL covered white pixels are skipped too.
// Blend mode NONE goes through three passes: a turned empty mask clears the covered pixels to
// 0, a blend with colour modulation 0 puts the source's alpha there, an add of the source's
// colours without alpha puts its colours there: in all, each covered pixel becomes the
// (modulated) source pixel, uncovered ones stay, which is what is drawn here.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/soft_blend.h"
#include "platform/soft_draw.h"

namespace pf::detail::soft {
namespace turn_impl {

// Pixels of the turned picture SDL's colour key drops: colour pure white, any alpha.
inline bool keyed_white(uint32_t p) { return (p & 0xFFFFFFu) == 0xFFFFFFu; }

// Blends n source pixels src[xmap[i]] onto dst[i]; with `skip_white`, pixels whose colour is
// pure white are left out, as the colour-keyed blit of SDL's turned MUL picture does.
inline void blend_span(const Blend& b, bool skip_white, uint32_t* dst, const uint32_t* src,
                       const int32_t* xmap, int n) {
  if (!skip_white) {
    blend_row(b, dst, src, xmap, n);
    return;
  }
  int i = 0;
  while (i < n) {
    while (i < n && keyed_white(src[xmap[i]])) ++i;
    int j = i;
    while (j < n && !keyed_white(src[xmap[j]])) ++j;
    if (j > i) blend_row(b, dst + i, src, xmap + i, j - i);
    i = j;
  }
}

int64_t floor_div(int64_t a, int64_t d) {  // d > 0
  int64_t q = a / d;
  if ((a % d) != 0 && a < 0) --q;
  return q;
}
int64_t ceil_div(int64_t a, int64_t d) { return -floor_div(-a, d); }

// Narrows [lo, hi) to the x for which 0 <= a + b * x < len.
void keep_inside(int64_t a, int64_t b, int64_t len, int64_t& lo, int64_t& hi) {
  if (b == 0) {
    if (a < 0 || a >= len) hi = lo;
    return;
  }
  int64_t first, last;
  if (b > 0) {
    first = ceil_div(-a, b);
    last = floor_div(len - 1 - a, b);
  } else {
    first = ceil_div(a - (len - 1), -b);
    last = floor_div(a, -b);
  }
  lo = std::max(lo, first);
  hi = std::min(hi, last + 1);
}

// What the draw of the turned picture onto the target shares, whatever the angle.
struct Placement {
  const uint32_t* tex = nullptr;  // the texture's pixel (0, 0)
  Blend blend;
  bool skip_white = false;
  int ox = 0, oy = 0;  // target position of the turned picture's pixel (0, 0)
  SDL_Rect area{};     // target pixels the blit may change: picture box within the clip
};

// Multiples of 90 degrees: along a row of the turned picture either the stretched picture's
// column steps and its row stays (0 and 180 degrees), or the other way round. Either way the
// source index of turned pixel (x, y) is base[y] + line[x].
class QuarterPlan final : public Plan {
 public:
  QuarterPlan(const Placement& p, std::vector<int32_t> base, std::vector<int32_t> line)
      : p_(p), base_(std::move(base)), line_(std::move(line)) {
    // Unscaled and unmirrored along the row: the source pixels lie side by side.
    const int32_t* l = line_.data() + (p_.area.x - p_.ox);
    side_by_side_ = !p_.skip_white;
    for (int i = 1; i < p_.area.w && side_by_side_; ++i) side_by_side_ = l[i] == l[0] + i;
  }

  void draw_rows(const Pixels& target, int y0, int y1) const override {
    const int top = std::max(y0, p_.area.y), bottom = std::min(y1, p_.area.y + p_.area.h);
    const int32_t* line = line_.data() + (p_.area.x - p_.ox);
    for (int y = top; y < bottom; ++y) {
      uint32_t* dst = target.row(y) + p_.area.x;
      const uint32_t* src = p_.tex + base_[static_cast<size_t>(y - p_.oy)];
      if (side_by_side_)
        blend_row(p_.blend, dst, src + line[0], nullptr, p_.area.w);
      else
        blend_span(p_.blend, p_.skip_white, dst, src, line, p_.area.w);
    }
  }

 private:
  Placement p_;
  std::vector<int32_t> base_, line_;
  bool side_by_side_ = false;
};

// Any other angle: SDL steps through the stretched picture in 16.16 fixed point from a start
// worked out per row in double; pixels stepping outside it stay empty.
class AnglePlan final : public Plan {
 public:
  struct Steps {
    int rect_x = 0, rect_y = 0;  // the turned box's offset from the destination's corner
    int icos = 0, isin = 0;      // per-pixel steps
    int cx = 0, cy = 0;          // the centre in 16.16
    double center_x = 0, center_y = 0;
    int w = 0, h = 0;  // the stretched picture's size
  };
  // col[dx]: texture column of stretched column dx (mirroring done); row[dy]: index of the
  // texture row of stretched row dy.
  AnglePlan(const Placement& p, const Steps& s, std::vector<int32_t> col, std::vector<int32_t> row)
      : p_(p), s_(s), col_(std::move(col)), row_(std::move(row)) {}

  void draw_rows(const Pixels& target, int y0, int y1) const override {
    constexpr int chunk = 512;
    int32_t xmap[chunk];
    const int top = std::max(y0, p_.area.y), bottom = std::min(y1, p_.area.y + p_.area.h);
    const int64_t wlen = static_cast<int64_t>(s_.w) << 16, hlen = static_cast<int64_t>(s_.h) << 16;
    const int32_t* col = col_.data();
    const int32_t* row = row_.data();
    const int icos = s_.icos, isin = s_.isin;
    for (int ty = top; ty < bottom; ++ty) {
      const int y = ty - p_.oy;
      // Exactly SDL's start of turned row y, in the same types and order.
      const double src_x = (s_.rect_x + 0 + 0.5 - s_.center_x);
      const double src_y = (s_.rect_y + y + 0.5 - s_.center_y);
      const int sdx0 = static_cast<int>((icos * src_x - isin * src_y) + s_.cx - (1 << 15));
      const int sdy0 = static_cast<int>((isin * src_x + icos * src_y) + s_.cy - (1 << 15));
      int64_t lo = p_.area.x - p_.ox, hi = lo + p_.area.w;
      keep_inside(sdx0, icos, wlen, lo, hi);
      keep_inside(sdy0, isin, hlen, lo, hi);
      if (lo >= hi) continue;
      uint32_t* dst = target.row(ty) + p_.ox;
      int x = static_cast<int>(lo);
      const int end = static_cast<int>(hi);
      // The plan checked that no value on the picture's box leaves int's range.
      int sdx = sdx0 + x * icos, sdy = sdy0 + x * isin;
      while (x < end) {
        const int n = std::min(chunk, end - x);
        for (int i = 0; i < n; ++i) {
          xmap[i] = row[sdy >> 16] + col[sdx >> 16];
          sdx += icos;
          sdy += isin;
        }
        blend_span(p_.blend, p_.skip_white, dst + x, p_.tex, xmap, n);
        x += n;
      }
    }
  }

 private:
  Placement p_;
  Steps s_;
  std::vector<int32_t> col_, row_;
};

// Nearest stretch of n source pixels onto len: SDL_SoftStretch's and the scaling blitters'
// stepping (identical for nearest). The stretched picture's pixel i is source pixel
// first + result[i].
std::vector<int32_t> stretch_steps(int first, int n, int len) {
  std::vector<int32_t> out(static_cast<size_t>(len));
  const uint32_t inc = static_cast<uint32_t>((n << 16) / len);
  uint32_t pos = inc / 2;
  for (int i = 0; i < len; ++i, pos += inc) out[static_cast<size_t>(i)] = first + static_cast<int32_t>(pos >> 16);
  return out;
}

}  // namespace turn_impl

std::unique_ptr<Plan> plan_turned_copy(const CopyDraw& c) {
  using namespace turn_impl;
  if (c.mode != SDL_BLENDMODE_NONE && c.mode != SDL_BLENDMODE_BLEND && c.mode != SDL_BLENDMODE_ADD &&
      c.mode != SDL_BLENDMODE_MOD && c.mode != SDL_BLENDMODE_MUL)
    return nullptr;  // custom modes
  if (!std::isfinite(c.angle) || std::fabs(c.angle) > 1e8) return nullptr;
  // Neither turned nor mirrored: SDL_RenderCopyF's way (plan_unturned_copy), not this one.
  if (c.flip == SDL_FLIP_NONE && static_cast<int>(c.angle / 360) == c.angle / 360) return nullptr;
  if (!c.src.pixels || c.src.w <= 0 || c.src.h <= 0 || c.src.w > 32767 || c.src.h > 32767 ||
      c.src.pitch % 4 != 0)
    return nullptr;

  // The source part, cut to the texture.
  SDL_Rect part;
  const SDL_Rect whole{0, 0, c.src.w, c.src.h};
  if (!SDL_IntersectRect(&c.srcrect, &whole, &part)) return plan_nothing();

  for (float v : {c.dst.x, c.dst.y, c.dst.w, c.dst.h})
    if (!(std::fabs(v) < 1e9f)) return nullptr;  // beyond int, or not a number
  // What the queue stores: the destination truncated to int, the centre as float.
  const int fx = static_cast<int>(c.dst.x), fy = static_cast<int>(c.dst.y);
  const int W = static_cast<int>(c.dst.w), H = static_cast<int>(c.dst.h);
  SDL_FPoint center = c.has_center ? c.center : SDL_FPoint{c.dst.w / 2.0f, c.dst.h / 2.0f};
  // An empty stretched picture turns into an empty (or all colour-keyed) one.
  if (W <= 0 || H <= 0) return plan_nothing();
  // SDL would allocate pictures of gigabytes here, or refuse to scale.
  if (W > 65535 || H > 65535 || static_cast<int64_t>(W) * H > (int64_t{1} << 26)) return nullptr;
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || std::fabs(center.x) > 16383.0f ||
      std::fabs(center.y) > 16383.0f)
    return nullptr;

  // The turned box: SDLgfx_rotozoomSurfaceSizeTrig.
  const double radangle = c.angle * (M_PI / 180.0);
  const double sinangle = std::sin(radangle), cosangle = std::cos(radangle);
  double xs[4], ys[4];
  const double corner_x[4] = {0.5, W - 0.5, 0.5, W - 0.5};
  const double corner_y[4] = {0.5, 0.5, H - 0.5, H - 0.5};
  for (int i = 0; i < 4; ++i) {
    double sx = corner_x[i], sy = corner_y[i];
    sx -= center.x;
    sy -= center.y;
    xs[i] = cosangle * sx - sinangle * sy;
    ys[i] = sinangle * sx + cosangle * sy;
    xs[i] += center.x;
    ys[i] += center.y;
  }
  auto lesser = [](double a, double b) { return a < b ? a : b; };
  auto greater = [](double a, double b) { return a > b ? a : b; };
  const int minx = static_cast<int>(std::floor(lesser(lesser(xs[0], xs[1]), lesser(xs[2], xs[3]))));
  const int maxx = static_cast<int>(std::ceil(greater(greater(xs[0], xs[1]), greater(xs[2], xs[3]))));
  const int miny = static_cast<int>(std::floor(lesser(lesser(ys[0], ys[1]), lesser(ys[2], ys[3]))));
  const int maxy = static_cast<int>(std::ceil(greater(greater(ys[0], ys[1]), greater(ys[2], ys[3]))));
  int rw = maxx - minx, rh = maxy - miny;
  double sangle = -sinangle, cangle = cosangle;
  int angle90 = static_cast<int>(c.angle / 90);
  const bool quarter = angle90 == c.angle / 90;
  if (quarter) {
    angle90 %= 4;
    if (angle90 < 0) angle90 += 4;
    if (angle90 & 1) {
      rw = H;
      rh = W;
    } else {
      rw = W;
      rh = H;
    }
  }

  Placement p;
  p.tex = c.src.pixels;
  p.blend = choose_blend(c.mode, c.mod, false);
  p.skip_white = c.mode == SDL_BLENDMODE_MUL && (c.mod.r & c.mod.g & c.mod.b) == 255;
  p.ox = fx + minx;
  p.oy = fy + miny;
  // The final blit: the turned picture at (ox, oy), cut to the clip rectangle (itself cut to
  // the target).
  SDL_Rect bounds{0, 0, c.target_w, c.target_h};
  SDL_Rect clip = bounds;
  if (c.has_clip && !SDL_IntersectRect(&c.clip, &bounds, &clip)) return plan_nothing();
  const SDL_Rect box{p.ox, p.oy, rw, rh};
  if (!SDL_IntersectRect(&box, &clip, &p.area)) return plan_nothing();

  const int pitch_px = c.src.pitch / 4;
  const bool flipx = (c.flip & SDL_FLIP_HORIZONTAL) != 0, flipy = (c.flip & SDL_FLIP_VERTICAL) != 0;
  // Stretched picture column -> texture column, row -> index of the texture row.
  std::vector<int32_t> col = stretch_steps(part.x, part.w, W);
  std::vector<int32_t> row = stretch_steps(part.y, part.h, H);
  for (int32_t& r : row) r *= pitch_px;

  if (quarter) {
    // transformSurfaceRGBA90: the stretched pixel of turned pixel (x, y) is
    // start + x * along + y * down.
    const int bx = flipx ? -1 : 1, py = flipy ? -1 : 1;
    int along_x, along_y, down_x, down_y, signx, signy;
    switch (angle90) {
      case 0: along_x = bx, along_y = 0, down_x = 0, down_y = py, signx = 1, signy = 1; break;
      case 1: along_x = 0, along_y = -py, down_x = bx, down_y = 0, signx = 1, signy = -1; break;
      case 2: along_x = -bx, along_y = 0, down_x = 0, down_y = -py, signx = -1, signy = -1; break;
      default: along_x = 0, along_y = py, down_x = -bx, down_y = 0, signx = -1, signy = 1; break;
    }
    if (flipx) signx = -signx;
    if (flipy) signy = -signy;
    const int start_x = signx < 0 ? W - 1 : 0, start_y = signy < 0 ? H - 1 : 0;
    std::vector<int32_t> base(static_cast<size_t>(rh)), line(static_cast<size_t>(rw));
    if (along_y == 0) {  // the stretched row stays along a turned row
      for (int x = 0; x < rw; ++x) line[static_cast<size_t>(x)] = col[static_cast<size_t>(start_x + x * along_x)];
      for (int y = 0; y < rh; ++y) base[static_cast<size_t>(y)] = row[static_cast<size_t>(start_y + y * down_y)];
    } else {  // the stretched column stays
      for (int x = 0; x < rw; ++x) line[static_cast<size_t>(x)] = row[static_cast<size_t>(start_y + x * along_y)];
      for (int y = 0; y < rh; ++y) base[static_cast<size_t>(y)] = col[static_cast<size_t>(start_x + y * down_x)];
    }
    return std::make_unique<QuarterPlan>(p, std::move(base), std::move(line));
  }

  // transformSurfaceRGBA without smoothing.
  AnglePlan::Steps s;
  s.rect_x = minx;
  s.rect_y = miny;
  const double sangleinv = sangle * 65536.0, cangleinv = cangle * 65536.0;
  s.isin = static_cast<int>(sangleinv);
  s.icos = static_cast<int>(cangleinv);
  s.cx = static_cast<int>(center.x * 65536.0);
  s.cy = static_cast<int>(center.y * 65536.0);
  s.center_x = center.x;
  s.center_y = center.y;
  s.w = W;
  s.h = H;
  // SDL steps in int: keep to boxes where no step overflows (the corners bound the values).
  for (int yc : {0, rh}) {
    for (int xc : {0, rw}) {
      const double src_x = minx + 0.5 - center.x, src_y = miny + yc + 0.5 - center.y;
      const double vx = s.icos * src_x - s.isin * src_y + s.cx + static_cast<double>(xc) * s.icos;
      const double vy = s.isin * src_x + s.icos * src_y + s.cy + static_cast<double>(xc) * s.isin;
      if (std::fabs(vx) > 1e9 || std::fabs(vy) > 1e9) return nullptr;
    }
  }
  // Mirroring picks the stretched pixel from the other end.
  if (flipx) std::reverse(col.begin(), col.end());
  if (flipy) std::reverse(row.begin(), row.end());
  return std::make_unique<AnglePlan>(p, s, std::move(col), std::move(row));
}

}  // namespace pf::detail::soft
