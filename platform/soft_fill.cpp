// Filled rectangles as SDL 2.26's software renderer draws them: SDL_FillRect for no
// blending, SDL_BlendFillRect's ARGB8888 formulas otherwise.
//
// Every blended fill changes each channel of a target pixel as a function of that channel
// alone (the fill's colour is the same everywhere), so a fill is worked out once as four
// 256-entry tables, one per channel, and each pixel is four look-ups.
#include <cmath>
#include <cstdint>

#include "platform/soft_draw.h"

namespace pf::detail::soft {

namespace {

class NoFillPlan final : public Plan {
 public:
  void draw_rows(const Pixels&, int, int) const override {}
};

class SolidFillPlan final : public Plan {
 public:
  SDL_Rect r{};
  uint32_t colour = 0;
  void draw_rows(const Pixels& target, int y0, int y1) const override {
    const int a = y0 > r.y ? y0 : r.y, b = y1 < r.y + r.h ? y1 : r.y + r.h;
    for (int y = a; y < b; ++y) {
      uint32_t* d = target.row(y) + r.x;
      for (int x = 0; x < r.w; ++x) d[x] = colour;
    }
  }
};

class TableFillPlan final : public Plan {
 public:
  SDL_Rect r{};
  uint8_t ta[256], tr[256], tg[256], tb[256];
  void draw_rows(const Pixels& target, int y0, int y1) const override {
    const int a = y0 > r.y ? y0 : r.y, b = y1 < r.y + r.h ? y1 : r.y + r.h;
    for (int y = a; y < b; ++y) {
      uint32_t* d = target.row(y) + r.x;
      for (int x = 0; x < r.w; ++x) {
        const uint32_t p = d[x];
        d[x] = (static_cast<uint32_t>(ta[p >> 24]) << 24) | (static_cast<uint32_t>(tr[(p >> 16) & 0xFF]) << 16) |
               (static_cast<uint32_t>(tg[(p >> 8) & 0xFF]) << 8) | tb[p & 0xFF];
      }
    }
  }
};

// SDL_IntersectRect's answer (only whether and where they meet matters here).
bool fill_intersect(const SDL_Rect a, const SDL_Rect b, SDL_Rect& out) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
  const int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
  const int y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
  out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

unsigned fill_mul(unsigned a, unsigned b) { return a * b / 255; }  // SDL's DRAW_MUL

}  // namespace

std::unique_ptr<Plan> plan_fill(const SDL_Rect& rect, SDL_BlendMode mode, SDL_Color c, bool has_clip,
                                const SDL_Rect& clip, int target_w, int target_h) {
  switch (mode) {
    case SDL_BLENDMODE_NONE:
    case SDL_BLENDMODE_BLEND:
    case SDL_BLENDMODE_ADD:
    case SDL_BLENDMODE_MOD:
    case SDL_BLENDMODE_MUL: break;
    default: return nullptr;
  }
  if (target_w <= 0 || target_h <= 0) return nullptr;
  // The int rectangle goes through floats (SDL_RenderFillRect) and back to ints, at least
  // one pixel wide and high (SW_QueueFillRects); past 2^30 the sums would overflow.
  const auto through_float = [](int v) { return static_cast<int>(static_cast<float>(v)); };
  if (std::abs(static_cast<int64_t>(rect.x)) > (1 << 30) || std::abs(static_cast<int64_t>(rect.y)) > (1 << 30) ||
      std::abs(static_cast<int64_t>(rect.w)) > (1 << 30) || std::abs(static_cast<int64_t>(rect.h)) > (1 << 30))
    return nullptr;
  SDL_Rect r{through_float(rect.x), through_float(rect.y), through_float(rect.w), through_float(rect.h)};
  if (r.w < 1) r.w = 1;
  if (r.h < 1) r.h = 1;
  // The surface's clip: the clip rectangle within the target, or the whole target.
  const SDL_Rect full{0, 0, target_w, target_h};
  SDL_Rect surface_clip = full;
  if (has_clip && !fill_intersect(full, clip, surface_clip)) return std::make_unique<NoFillPlan>();
  SDL_Rect clipped;
  if (!fill_intersect(r, surface_clip, clipped)) return std::make_unique<NoFillPlan>();

  if (mode == SDL_BLENDMODE_NONE) {
    auto plan = std::make_unique<SolidFillPlan>();
    plan->r = clipped;
    plan->colour = (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                   (static_cast<uint32_t>(c.g) << 8) | c.b;
    return plan;
  }
  unsigned cr = c.r, cg = c.g, cb = c.b;
  const unsigned ca = c.a, inva = 0xFF - ca;
  if (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD) {
    cr = fill_mul(cr, ca);
    cg = fill_mul(cg, ca);
    cb = fill_mul(cb, ca);
  }
  auto plan = std::make_unique<TableFillPlan>();
  plan->r = clipped;
  for (unsigned v = 0; v < 256; ++v) {
    unsigned a = v, rr = v, gg = v, bb = v;
    switch (mode) {
      case SDL_BLENDMODE_BLEND:
        rr = fill_mul(inva, v) + cr;
        gg = fill_mul(inva, v) + cg;
        bb = fill_mul(inva, v) + cb;
        a = fill_mul(inva, v) + ca;
        break;
      case SDL_BLENDMODE_ADD:
        rr = v + cr > 0xFF ? 0xFF : v + cr;
        gg = v + cg > 0xFF ? 0xFF : v + cg;
        bb = v + cb > 0xFF ? 0xFF : v + cb;
        break;
      case SDL_BLENDMODE_MOD:
        rr = fill_mul(v, cr);
        gg = fill_mul(v, cg);
        bb = fill_mul(v, cb);
        break;
      default:  // mul
        rr = fill_mul(v, cr) + fill_mul(inva, v);
        gg = fill_mul(v, cg) + fill_mul(inva, v);
        bb = fill_mul(v, cb) + fill_mul(inva, v);
        a = fill_mul(v, ca) + fill_mul(inva, v);
        if (rr > 0xFF) rr = 0xFF;
        if (gg > 0xFF) gg = 0xFF;
        if (bb > 0xFF) bb = 0xFF;
        if (a > 0xFF) a = 0xFF;
        break;
    }
    plan->ta[v] = static_cast<uint8_t>(a);
    plan->tr[v] = static_cast<uint8_t>(rr);
    plan->tg[v] = static_cast<uint8_t>(gg);
    plan->tb[v] = static_cast<uint8_t>(bb);
  }
  return plan;
}

}  // namespace pf::detail::soft
