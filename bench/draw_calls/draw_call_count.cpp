// Counts the draw calls a program makes to SDL's renderer, frame by frame, without touching
// the program: preloaded (LD_PRELOAD) in front of SDL, it passes every call on and counts
// it; a frame ends at each SDL_RenderPresent. With TALIVERNE_DRAW_CALLS_OUT=file it writes,
// at the process's exit, one line of figures per frame (frames that drew nothing left out):
//
//   frames F median M mean A max X pixels P blended B large L large_pixels LP opaque_blended O
//
// M, A, X: draw calls a frame (median, mean, largest); P: pixels filled a frame (median), the
// area each draw covers on its target inside the clip rectangle; B: of them blended (any
// blend mode but none); L and LP: draws of at least LARGE_DRAW pixels and the pixels they
// cover; O: blended pixels of pictures with no transparent pixel, drawn at full alpha in
// alpha blending (they could go without blending). All but M, A and X are medians.
//
// With TALIVERNE_DRAW_LOG=file and TALIVERNE_DRAW_LOG_FRAMES=n1,n2,... it also writes every
// draw of those frames (counted from 0 at the first presented frame), one line each: what
// was called, the texture (address, size, whether every pixel is opaque), blend mode,
// modulation, source and destination, and the pixels it covers.
// The same library counts any build, so the figures of two builds compare even when one of
// them knows nothing of it.
#include <dlfcn.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr double LARGE_DRAW = 65536.0;

struct frame_figures {
  long calls = 0;
  double pixels = 0, blended = 0, large = 0, large_pixels = 0, opaque_blended = 0;
};

struct counts {
  frame_figures current;
  std::vector<frame_figures> frames;
  long presented = 0;
  std::vector<long> log_frames;
  FILE* log = nullptr;
  // Textures uploaded whole with no transparent pixel (static pictures only).
  std::unordered_map<SDL_Texture*, bool> opaque;

  counts() {
    const char* path = std::getenv("TALIVERNE_DRAW_LOG");
    const char* which = std::getenv("TALIVERNE_DRAW_LOG_FRAMES");
    if (path && which) {
      for (const char* p = which; *p;) {
        char* end = nullptr;
        long n = std::strtol(p, &end, 10);
        if (end == p) break;
        log_frames.push_back(n);
        p = *end ? end + 1 : end;
      }
      log = std::fopen(path, "w");
    }
  }
  bool logging() const {
    return log && std::find(log_frames.begin(), log_frames.end(), presented) != log_frames.end();
  }
  ~counts() {
    if (log) std::fclose(log);
    const char* path = std::getenv("TALIVERNE_DRAW_CALLS_OUT");
    if (path == nullptr || frames.empty()) return;
    auto med = [&](auto key) {
      std::vector<double> v;
      for (const frame_figures& f : frames) v.push_back(key(f));
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::vector<long> v;
    for (const frame_figures& f : frames) v.push_back(f.calls);
    std::sort(v.begin(), v.end());
    double sum = 0.0;
    for (long n : v) sum += static_cast<double>(n);
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f,
                   "frames %zu median %ld mean %.1f max %ld pixels %.0f blended %.0f large %.0f "
                   "large_pixels %.0f opaque_blended %.0f\n",
                   v.size(), v[v.size() / 2], sum / static_cast<double>(v.size()), v.back(),
                   med([](const frame_figures& k) { return k.pixels; }),
                   med([](const frame_figures& k) { return k.blended; }),
                   med([](const frame_figures& k) { return k.large; }),
                   med([](const frame_figures& k) { return k.large_pixels; }),
                   med([](const frame_figures& k) { return k.opaque_blended; }));
      std::fclose(f);
    }
  }
};

counts& c() {
  static counts k;
  return k;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct pt {
  double x, y;
};

// Area of the polygon clipped to the rectangle [x0, x1) x [y0, y1).
double clipped_area(std::vector<pt> poly, double x0, double y0, double x1, double y1) {
  auto clip = [&](auto inside, auto cross) {
    std::vector<pt> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const pt a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
    poly = out;
  };
  auto at_x = [](double x) {
    return [x](pt a, pt b) { return pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto at_y = [](double y) {
    return [y](pt a, pt b) { return pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  clip([&](pt p) { return p.x >= x0; }, at_x(x0));
  clip([&](pt p) { return p.x <= x1; }, at_x(x1));
  clip([&](pt p) { return p.y >= y0; }, at_y(y0));
  clip([&](pt p) { return p.y <= y1; }, at_y(y1));
  double a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const pt p = poly[i], q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) * 0.5;
}

void target_bounds(SDL_Renderer* r, double b[4]) {
  int w = 0, h = 0;
  if (SDL_Texture* t = SDL_GetRenderTarget(r)) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  else SDL_GetRendererOutputSize(r, &w, &h);
  b[0] = 0;
  b[1] = 0;
  b[2] = w;
  b[3] = h;
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect cr;
    SDL_RenderGetClipRect(r, &cr);
    b[0] = std::max(b[0], static_cast<double>(cr.x));
    b[1] = std::max(b[1], static_cast<double>(cr.y));
    b[2] = std::min(b[2], static_cast<double>(cr.x + cr.w));
    b[3] = std::min(b[3], static_cast<double>(cr.y + cr.h));
  }
}

double area_on_target(SDL_Renderer* r, const std::vector<pt>& poly) {
  double b[4];
  target_bounds(r, b);
  if (b[2] <= b[0] || b[3] <= b[1]) return 0;
  return clipped_area(poly, b[0], b[1], b[2], b[3]);
}

// Adds one draw of `pixels` with `texture` (null: a plain fill) in the current state.
void add(SDL_Renderer* r, const char* what, SDL_Texture* t, double pixels, const char* detail) {
  counts& k = c();
  k.current.calls += 1;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 am = 255, cr = 255, cg = 255, cb = 255;
  if (t) {
    SDL_GetTextureBlendMode(t, &mode);
    SDL_GetTextureAlphaMod(t, &am);
    SDL_GetTextureColorMod(t, &cr, &cg, &cb);
  } else if (r) {
    SDL_GetRenderDrawBlendMode(r, &mode);
    SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &am);
  }
  k.current.pixels += pixels;
  const bool blended = mode != SDL_BLENDMODE_NONE;
  if (blended) k.current.blended += pixels;
  if (pixels >= LARGE_DRAW) {
    k.current.large += 1;
    k.current.large_pixels += pixels;
  }
  bool opaque = false;
  if (t) {
    auto it = k.opaque.find(t);
    opaque = it != k.opaque.end() && it->second;
  }
  const SDL_BlendMode alpha_premul = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  if (opaque && am == 255 && (mode == SDL_BLENDMODE_BLEND || mode == alpha_premul))
    k.current.opaque_blended += pixels;
  if (k.logging()) {
    int w = 0, h = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    std::fprintf(k.log, "frame %ld %s tex %p %dx%d%s target %p mode %08x mod %d,%d,%d,%d %s px %.0f\n",
                 k.presented, what, static_cast<void*>(t), w, h, opaque ? " opaque" : "",
                 r ? static_cast<void*>(SDL_GetRenderTarget(r)) : nullptr, static_cast<unsigned>(mode),
                 cr, cg, cb, am, detail, pixels);
  }
}

std::vector<pt> rect_poly(double x, double y, double w, double h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// The destination rectangle turned by `angle` degrees about `pivot` (null: its centre).
std::vector<pt> turned(const SDL_FRect& d, double angle, const SDL_FPoint* pivot) {
  std::vector<pt> p = rect_poly(d.x, d.y, d.w, d.h);
  if (angle == 0.0) return p;
  const double px = d.x + (pivot ? pivot->x : d.w * 0.5), py = d.y + (pivot ? pivot->y : d.h * 0.5);
  const double rad = angle * M_PI / 180.0, cs = std::cos(rad), sn = std::sin(rad);
  for (pt& q : p) {
    const double x = q.x - px, y = q.y - py;
    q = {px + x * cs - y * sn, py + x * sn + y * cs};
  }
  return p;
}

SDL_FRect whole_target(SDL_Renderer* r) {
  double b[4];
  target_bounds(r, b);
  return {0, 0, static_cast<float>(b[2]), static_cast<float>(b[3])};
}

std::string rects(const SDL_Rect* s, const SDL_FRect& d) {
  char buf[160];
  if (s)
    std::snprintf(buf, sizeof buf, "src %d,%d %dx%d dst %.1f,%.1f %.1fx%.1f", s->x, s->y, s->w, s->h,
                  d.x, d.y, d.w, d.h);
  else
    std::snprintf(buf, sizeof buf, "src all dst %.1f,%.1f %.1fx%.1f", d.x, d.y, d.w, d.h);
  return buf;
}

}  // namespace

extern "C" {

int SDL_UpdateTexture(SDL_Texture* t, const SDL_Rect* rect, const void* pixels, int pitch) {
  static auto real = next<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>("SDL_UpdateTexture");
  int access = 0, w = 0, h = 0;
  Uint32 format = 0;
  SDL_QueryTexture(t, &format, &access, &w, &h);
  if (rect == nullptr && pixels && format == SDL_PIXELFORMAT_ARGB8888) {
    bool all = true;
    for (int y = 0; y < h && all; ++y) {
      const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + y * pitch);
      for (int x = 0; x < w; ++x)
        if ((row[x] >> 24) != 255) {
          all = false;
          break;
        }
    }
    c().opaque[t] = all;
  } else {
    c().opaque[t] = false;
  }
  return real(t, rect, pixels, pitch);
}

void SDL_DestroyTexture(SDL_Texture* t) {
  static auto real = next<void (*)(SDL_Texture*)>("SDL_DestroyTexture");
  c().opaque.erase(t);
  real(t);
}

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
  static auto real = next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>("SDL_RenderCopy");
  SDL_FRect f = d ? SDL_FRect{float(d->x), float(d->y), float(d->w), float(d->h)} : whole_target(r);
  add(r, "copy", t, area_on_target(r, turned(f, 0, nullptr)), rects(s, f).c_str());
  return real(r, t, s, d);
}

int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d) {
  static auto real = next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>("SDL_RenderCopyF");
  SDL_FRect f = d ? *d : whole_target(r);
  add(r, "copyf", t, area_on_target(r, turned(f, 0, nullptr)), rects(s, f).c_str());
  return real(r, t, s, d);
}

int SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d, const double a,
                     const SDL_Point* p, const SDL_RendererFlip fl) {
  static auto real = next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, double,
                                  const SDL_Point*, SDL_RendererFlip)>("SDL_RenderCopyEx");
  SDL_FRect f = d ? SDL_FRect{float(d->x), float(d->y), float(d->w), float(d->h)} : whole_target(r);
  SDL_FPoint fp{p ? float(p->x) : 0.f, p ? float(p->y) : 0.f};
  add(r, "copyex", t, area_on_target(r, turned(f, a, p ? &fp : nullptr)), rects(s, f).c_str());
  return real(r, t, s, d, a, p, fl);
}

int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d, const double a,
                      const SDL_FPoint* p, const SDL_RendererFlip fl) {
  static auto real = next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                                  const SDL_FPoint*, SDL_RendererFlip)>("SDL_RenderCopyExF");
  SDL_FRect f = d ? *d : whole_target(r);
  char ang[32];
  std::snprintf(ang, sizeof ang, " angle %.2f flip %d", a, static_cast<int>(fl));
  add(r, "copyexf", t, area_on_target(r, turned(f, a, p)), (rects(s, f) + ang).c_str());
  return real(r, t, s, d, a, p, fl);
}

int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  static auto real = next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>(
      "SDL_RenderGeometry");
  double px = 0;
  const int n = idx ? ni : nv;
  for (int i = 0; i + 2 < n; i += 3) {
    std::vector<pt> tri;
    for (int k = 0; k < 3; ++k) {
      const int at = idx ? idx[i + k] : i + k;
      if (at < 0 || at >= nv) break;
      tri.push_back({v[at].position.x, v[at].position.y});
    }
    if (tri.size() == 3) px += area_on_target(r, tri);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "triangles %d", n / 3);
  add(r, "geometry", t, px, buf);
  return real(r, t, v, nv, idx, ni);
}

int SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* d) {
  static auto real = next<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderFillRect");
  SDL_FRect f = d ? SDL_FRect{float(d->x), float(d->y), float(d->w), float(d->h)} : whole_target(r);
  add(r, "fill", nullptr, area_on_target(r, turned(f, 0, nullptr)), rects(nullptr, f).c_str());
  return real(r, d);
}

int SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* d) {
  static auto real = next<int (*)(SDL_Renderer*, const SDL_FRect*)>("SDL_RenderFillRectF");
  SDL_FRect f = d ? *d : whole_target(r);
  add(r, "fillf", nullptr, area_on_target(r, turned(f, 0, nullptr)), rects(nullptr, f).c_str());
  return real(r, d);
}

int SDL_RenderDrawRect(SDL_Renderer* r, const SDL_Rect* d) {
  static auto real = next<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderDrawRect");
  add(r, "rect", nullptr, d ? 2.0 * (d->w + d->h) : 0.0, "");
  return real(r, d);
}

int SDL_RenderDrawLine(SDL_Renderer* r, int x1, int y1, int x2, int y2) {
  static auto real = next<int (*)(SDL_Renderer*, int, int, int, int)>("SDL_RenderDrawLine");
  add(r, "line", nullptr, std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1.0, "");
  return real(r, x1, y1, x2, y2);
}

int SDL_RenderClear(SDL_Renderer* r) {
  static auto real = next<int (*)(SDL_Renderer*)>("SDL_RenderClear");
  double b[4];
  target_bounds(r, b);
  // A clear ignores blending; count it as unblended.
  counts& k = c();
  k.current.calls += 1;
  k.current.pixels += (b[2] - b[0]) * (b[3] - b[1]);
  if (k.logging())
    std::fprintf(k.log, "frame %ld clear target %p px %.0f\n", k.presented,
                 static_cast<void*>(SDL_GetRenderTarget(r)), (b[2] - b[0]) * (b[3] - b[1]));
  return real(r);
}

void SDL_RenderPresent(SDL_Renderer* r) {
  static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  counts& k = c();
  if (k.current.calls > 0) k.frames.push_back(k.current);
  k.current = frame_figures{};
  k.presented += 1;
  real(r);
}

}  // extern "C"
