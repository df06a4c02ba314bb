// Geometry as SDL 2.26's software renderer draws it. It has no triangle rasteriser worth the
// name on the fast path: it walks the triangles in pairs, and each pair that makes an
// axis-aligned rectangle, one colour all over and texture coordinates that agree, it draws
// as a copy of the texture (mirrored where the coordinates run backwards) or, without a
// texture, as a blended fill. Here the same walk, in the same float and int arithmetic,
// turns such a call into a list of copy and fill plans drawn in order. A call with a
// triangle left over is SDL's to draw.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/soft_draw.h"

namespace pf::detail::soft {

namespace {

// The parts of one call, each drawn over the band in the call's order.
class PartsPlan final : public Plan {
 public:
  std::vector<std::unique_ptr<Plan>> parts;
  void draw_rows(const Pixels& target, int y0, int y1) const override {
    for (const auto& p : parts) p->draw_rows(target, y0, y1);
  }
};

// The colour as SDL compares it: all four bytes at once.
uint32_t colour_bits(const SDL_Color& c) {
  uint32_t bits;
  std::memcpy(&bits, &c, sizeof bits);
  return bits;
}

// Without indices SDL looks for vertex k among the previous triangle's, so that two
// triangles sharing a corner written twice still count as sharing it.
int same_vertex(const SDL_Vertex* v, bool textured, int prev, int k) {
  const SDL_Vertex &a = v[prev], &b = v[k];
  if (a.position.x != b.position.x || a.position.y != b.position.y) return k;
  if (textured && (a.tex_coord.x != b.tex_coord.x || a.tex_coord.y != b.tex_coord.y)) return k;
  if (colour_bits(a.color) != colour_bits(b.color)) return k;
  return prev;
}

int earlier_vertex(const int prev[3], const SDL_Vertex* v, bool textured, int k) {
  if (prev[0] == -1) return k;
  for (int i = 0; i < 3; ++i) {
    const int found = same_vertex(v, textured, prev[i], k);
    if (found != k) return found;
  }
  return k;
}

// Float to int as the C cast does, when that is defined and the result stays well inside
// int; false otherwise.
bool to_int(float f, int& out) {
  if (!(std::fabs(f) < 1073741824.0f)) return false;
  out = static_cast<int>(f);
  return true;
}

}  // namespace

std::unique_ptr<Plan> plan_geometry(const Pixels* src, SDL_BlendMode mode, const SDL_Vertex* v,
                                    int nv, const int* idx, int ni, bool has_clip,
                                    const SDL_Rect& clip, int target_w, int target_h) {
  // The calls SDL refuses or that draw nothing.
  const int count = idx ? ni : nv;
  if (!v || count < 0 || count % 3 != 0 || nv < 3) return plan_nothing();
  const bool textured = src != nullptr;
  if (textured) {
    for (int i = 0; i < nv; ++i) {
      const float s = v[i].tex_coord.x, t = v[i].tex_coord.y;
      if (s < 0.0f || t < 0.0f || s > 1.0f || t > 1.0f) return plan_nothing();
      // Not a number passes SDL's test, and SDL then truncates it to an int: left to SDL.
      if (std::isnan(s) || std::isnan(t)) return nullptr;
    }
  }
  if (idx) {
    for (int i = 0; i < ni; ++i)
      if (idx[i] < 0 || idx[i] >= nv) return plan_nothing();
  }
  const int texw = textured ? src->w : 0, texh = textured ? src->h : 0;

  auto plan = std::make_unique<PartsPlan>();
  int prev[3] = {-1, -1, -1};
  for (int i = 0; i < count; i += 3) {
    int k0, k1, k2;
    if (idx) {
      k0 = idx[i];
      k1 = idx[i + 1];
      k2 = idx[i + 2];
    } else {
      k0 = earlier_vertex(prev, v, textured, i);
      k1 = earlier_vertex(prev, v, textured, i + 1);
      k2 = earlier_vertex(prev, v, textured, i + 2);
    }
    if (prev[0] == -1) {
      prev[0] = k0;
      prev[1] = k1;
      prev[2] = k2;
      continue;
    }
    // This triangle and the one before must share exactly two corners.
    int shared = 0;
    for (int j = 0; j < 3; ++j) shared += prev[j] == k0 || prev[j] == k1 || prev[j] == k2;
    bool is_quad = shared == 2;
    int A = -1, B = -1, C = -1, C2 = -1;
    if (is_quad) {
      float x0 = v[k0].position.x, y0 = v[k0].position.y;
      float x1 = v[k1].position.x, y1 = v[k1].position.y;
      float x2 = v[k2].position.x, y2 = v[k2].position.y;
      // The top-left and bottom-right corners, as SDL picks them (not always truly so).
      if (x0 <= x1 && y0 <= y1) A = x0 <= x2 && y0 <= y2 ? k0 : k2;
      else A = x1 <= x2 && y1 <= y2 ? k1 : k2;
      if (x0 >= x1 && y0 >= y1) B = x0 >= x2 && y0 >= y2 ? k0 : k2;
      else B = x1 >= x2 && y1 >= y2 ? k1 : k2;
      C = k0 != A && k0 != B ? k0 : k1 != A && k1 != B ? k1 : k2;
      C2 = prev[0] != A && prev[0] != B ? prev[0] : prev[1] != A && prev[1] != B ? prev[1] : prev[2];
      x0 = v[A].position.x;
      y0 = v[A].position.y;
      x1 = v[B].position.x;
      y1 = v[B].position.y;
      for (const int c : {C, C2}) {
        x2 = v[c].position.x;
        y2 = v[c].position.y;
        if (!((x0 == x2 && y1 == y2) || (y0 == y2 && x1 == x2))) is_quad = false;
      }
    }
    if (is_quad) {
      const uint32_t c0 = colour_bits(v[A].color);
      is_quad = c0 == colour_bits(v[B].color) && c0 == colour_bits(v[C].color) && c0 == colour_bits(v[C2].color);
    }
    if (!is_quad) {
      // SDL draws the previous triangle by itself: not reproduced here.
      return nullptr;
    }

    const SDL_Color col = v[k0].color;
    SDL_Rect s{};
    if (textured) {
      s.x = static_cast<int>(v[A].tex_coord.x * texw);
      s.y = static_cast<int>(v[A].tex_coord.y * texh);
      s.w = static_cast<int>(v[B].tex_coord.x * texw - s.x);
      s.h = static_cast<int>(v[B].tex_coord.y * texh - s.y);
    }
    SDL_FRect d;
    d.x = v[A].position.x;
    d.y = v[A].position.y;
    d.w = v[B].position.x - d.x;
    d.h = v[B].position.y - d.y;

    std::unique_ptr<Plan> part;
    if (textured && s.w != 0 && s.h != 0) {
      CopyDraw c;
      c.src = *src;
      c.mode = mode;
      c.mod = col;
      c.has_clip = has_clip;
      c.clip = clip;
      c.target_w = target_w;
      c.target_h = target_h;
      c.dst = d;
      // Coordinates running backwards mirror the copy.
      int flip = SDL_FLIP_NONE;
      if (s.w < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        s.w = -s.w;
        s.x -= s.w;
      }
      if (s.h < 0) {
        flip |= SDL_FLIP_VERTICAL;
        s.h = -s.h;
        s.y -= s.h;
      }
      c.srcrect = s;
      c.flip = static_cast<SDL_RendererFlip>(flip);
      part = plan_copy(c);
    } else if (d.w != 0.0f && d.h != 0.0f) {
      // No texture (or no texture pixels): a fill in the vertices' colour, always blended;
      // SDL_RenderFillRectF truncates the rectangle to ints, at least one pixel each way.
      int x, y, w, h;
      if (!to_int(d.x, x) || !to_int(d.y, y) || !to_int(d.w, w) || !to_int(d.h, h)) return nullptr;
      part = plan_fill({x, y, w < 1 ? 1 : w, h < 1 ? 1 : h}, SDL_BLENDMODE_BLEND, col, has_clip, clip,
                       target_w, target_h);
    } else {
      prev[0] = -1;
      continue;
    }
    if (!part) return nullptr;
    plan->parts.push_back(std::move(part));
    prev[0] = -1;
  }
  // A last triangle not joined to another: SDL draws it by itself.
  if (prev[0] != -1) return nullptr;
  if (plan->parts.empty()) return plan_nothing();
  if (plan->parts.size() == 1) return std::move(plan->parts.front());
  return plan;
}

}  // namespace pf::detail::soft
