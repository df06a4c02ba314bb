// Counts the draw calls a program makes to SDL's renderer, frame by frame, without touching
// the program: preloaded (LD_PRELOAD) in front of SDL, it passes every call on and counts
// it; a frame ends at each SDL_RenderPresent. With TALIVERNE_DRAW_CALLS_OUT=file it writes,
// at the process's exit, one line "frames F median M mean A max X" of the calls per frame
// (frames that drew nothing left out). The same library counts any build, so the figures
// of two builds compare even when one of them knows nothing of it.
#include <dlfcn.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct counts {
  long current = 0;
  std::vector<long> frames;
  ~counts() {
    const char* path = std::getenv("TALIVERNE_DRAW_CALLS_OUT");
    if (path == nullptr || frames.empty()) return;
    std::vector<long> v = frames;
    std::sort(v.begin(), v.end());
    double sum = 0.0;
    for (long n : v) sum += static_cast<double>(n);
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "frames %zu median %ld mean %.1f max %ld\n", v.size(), v[v.size() / 2],
                   sum / static_cast<double>(v.size()), v.back());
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

}  // namespace

#define PASS_ON(ret, name, params, args)                          \
  extern "C" ret name params {                                    \
    static auto real = next<ret(*) params>(#name);                \
    c().current += 1;                                             \
    return real args;                                             \
  }

PASS_ON(int, SDL_RenderCopy, (SDL_Renderer * r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d),
        (r, t, s, d))
PASS_ON(int, SDL_RenderCopyF, (SDL_Renderer * r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d),
        (r, t, s, d))
PASS_ON(int, SDL_RenderCopyEx,
        (SDL_Renderer * r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d, const double a,
         const SDL_Point* p, const SDL_RendererFlip f),
        (r, t, s, d, a, p, f))
PASS_ON(int, SDL_RenderCopyExF,
        (SDL_Renderer * r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d, const double a,
         const SDL_FPoint* p, const SDL_RendererFlip f),
        (r, t, s, d, a, p, f))
PASS_ON(int, SDL_RenderGeometry,
        (SDL_Renderer * r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* i, int ni),
        (r, t, v, nv, i, ni))
PASS_ON(int, SDL_RenderFillRect, (SDL_Renderer * r, const SDL_Rect* d), (r, d))
PASS_ON(int, SDL_RenderFillRectF, (SDL_Renderer * r, const SDL_FRect* d), (r, d))
PASS_ON(int, SDL_RenderDrawRect, (SDL_Renderer * r, const SDL_Rect* d), (r, d))
PASS_ON(int, SDL_RenderDrawLine, (SDL_Renderer * r, int x1, int y1, int x2, int y2), (r, x1, y1, x2, y2))
PASS_ON(int, SDL_RenderClear, (SDL_Renderer * r), (r))

extern "C" void SDL_RenderPresent(SDL_Renderer* r) {
  static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  counts& k = c();
  if (k.current > 0) k.frames.push_back(k.current);
  k.current = 0;
  real(r);
}
