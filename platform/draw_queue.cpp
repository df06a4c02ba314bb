// The queue of draws into the current target, and the choice of those that reach a pixel.
#include "platform/draw_queue.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/soft_raster.h"

namespace pf::detail {
namespace {

// A rectangle of target pixels, [x0, x1) x [y0, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  Box cut(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  double area() const { return empty() ? 0.0 : double(x1 - x0) * double(y1 - y0); }
};

// A test's stand-in for the linked SDL's version.
std::optional<SDL_version> faked_version;

}  // namespace

bool cpu_drawing_wanted() {
  return cpu_drawing_chosen(linked_sdl_version(), std::getenv("TALIVERNE_CPU_DRAW"));
}

namespace {

enum class Kind : uint8_t { copy, geometry, fill, outline, line, clear };

struct Command {
  Kind kind = Kind::copy;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_Color mod{255, 255, 255, 255};
  bool has_clip = false;
  SDL_Rect clip{};
  SDL_Texture* tex = nullptr;
  // copy
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0.0;
  bool has_pivot = false;
  SDL_FPoint pivot{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  // geometry: ranges of the queue's vertices and indices
  int v0 = 0, nv = 0, i0 = 0, ni = 0;
  // shapes
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Queue {
  std::vector<Command> cmds;
  std::vector<std::shared_ptr<Texture>> keep;
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  bool has_clip = false;
  SDL_Rect clip{};
  bool shortcuts = true;
  bool unseen = false;
  long left_out = 0;
  // Scratch of the flush.
  std::vector<char> hidden;
  std::vector<Box> covers;
  // Drawing on the CPU: a run of draws the CPU can make, with the pixels each covers; the
  // plans of those drawn so far and the draws they stand for; the software renderer's
  // target pixels while they are drawn.
  bool cpu = cpu_drawing_wanted();
  std::vector<size_t> run_cmds;
  std::vector<double> run_pixels_of;
  std::vector<std::unique_ptr<soft::Plan>> plans;
  std::vector<size_t> planned_cmds;
  double planned_pixels = 0;
  std::vector<uint32_t> canvas;
  // Drawing targets read back for the planned draws that copy from them: the first
  // `target_reads` of `read_buffers` (kept from run to run: a frame may read a whole
  // screen, and fresh memory costs more than the copy).
  std::vector<std::pair<SDL_Texture*, std::vector<uint32_t>>> read_buffers;
  size_t target_reads = 0;
  bool refuse_reads = false;
  long on_cpu = 0;
};

Queue& q() {
  static Queue s;
  return s;
}

Command& add(Kind kind, SDL_BlendMode mode, SDL_Color mod) {
  Queue& s = q();
  s.cmds.emplace_back();
  Command& c = s.cmds.back();
  c.kind = kind;
  c.mode = mode;
  c.mod = mod;
  c.has_clip = s.has_clip;
  c.clip = s.clip;
  return c;
}

// Rounding and the software renderer's truncation of float rectangles move an edge by less
// than this many pixels.
constexpr int EDGE_SLACK = 2;
// A turned copy's rotated intermediate picture on the software renderer is a little larger.
constexpr int TURNED_SLACK = 4;

bool integral(float v) { return std::floor(v) == v; }

// The pixels a draw may touch, before the target and the clip.
Box reach(const Command& c, const Queue& s) {
  double lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
  int slack = EDGE_SLACK;
  auto take = [&](double x, double y, bool first) {
    if (first) {
      lo_x = hi_x = x;
      lo_y = hi_y = y;
      return;
    }
    lo_x = std::min(lo_x, x);
    hi_x = std::max(hi_x, x);
    lo_y = std::min(lo_y, y);
    hi_y = std::max(hi_y, y);
  };
  switch (c.kind) {
    case Kind::copy: {
      const double x = c.dst.x, y = c.dst.y, w = c.dst.w, h = c.dst.h;
      if (c.angle == 0.0) {
        take(x, y, true);
        take(x + w, y + h, false);
      } else {
        slack = TURNED_SLACK;
        const double px = x + (c.has_pivot ? c.pivot.x : w * 0.5);
        const double py = y + (c.has_pivot ? c.pivot.y : h * 0.5);
        const double rad = c.angle * (3.14159265358979323846 / 180.0);
        const double cs = std::cos(rad), sn = std::sin(rad);
        for (int k = 0; k < 4; ++k) {
          const double cx = (k & 1 ? x + w : x) - px, cy = (k & 2 ? y + h : y) - py;
          take(px + cx * cs - cy * sn, py + cx * sn + cy * cs, k == 0);
        }
      }
      break;
    }
    case Kind::geometry: {
      if (c.nv <= 0) return {};
      for (int k = 0; k < c.nv; ++k) {
        const SDL_FPoint p = s.verts[static_cast<size_t>(c.v0 + k)].position;
        take(p.x, p.y, k == 0);
      }
      break;
    }
    case Kind::fill:
    case Kind::outline:
    case Kind::line:
      take(c.x1, c.y1, true);
      take(c.x2, c.y2, false);
      slack = 1;
      break;
    case Kind::clear:
      return {-1 << 30, -1 << 30, 1 << 30, 1 << 30};
  }
  if (!std::isfinite(lo_x) || !std::isfinite(lo_y) || !std::isfinite(hi_x) || !std::isfinite(hi_y))
    return {-1 << 30, -1 << 30, 1 << 30, 1 << 30};
  auto lo = [&](double v) { return static_cast<int>(std::max(-1e9, std::floor(v))) - slack; };
  auto hi = [&](double v) { return static_cast<int>(std::min(1e9, std::ceil(v))) + slack; };
  return {lo(lo_x), lo(lo_y), hi(hi_x), hi(hi_y)};
}

// The pixels a draw surely replaces whatever was under them, before the target and the
// clip; empty when it blends or is turned.
Box replaced(const Command& c) {
  if (c.kind == Kind::clear) return {-1 << 30, -1 << 30, 1 << 30, 1 << 30};
  if (c.mode != SDL_BLENDMODE_NONE) return {};
  if (c.kind == Kind::fill) {
    return {std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2),
            std::max(c.y1, c.y2)};
  }
  if (c.kind != Kind::copy || c.angle != 0.0) return {};
  // The software renderer makes a mirrored copy without blending through a mask.
  if (c.flip != SDL_FLIP_NONE && renderer_is_software()) return {};
  const float x0 = std::min(c.dst.x, c.dst.x + c.dst.w), x1 = std::max(c.dst.x, c.dst.x + c.dst.w);
  const float y0 = std::min(c.dst.y, c.dst.y + c.dst.h), y1 = std::max(c.dst.y, c.dst.y + c.dst.h);
  if (!(std::fabs(x0) < 1e9f && std::fabs(x1) < 1e9f && std::fabs(y0) < 1e9f && std::fabs(y1) < 1e9f))
    return {};
  if (integral(x0) && integral(x1) && integral(y0) && integral(y1))
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
  return {static_cast<int>(std::ceil(x0)) + EDGE_SLACK, static_cast<int>(std::ceil(y0)) + EDGE_SLACK,
          static_cast<int>(std::floor(x1)) - EDGE_SLACK, static_cast<int>(std::floor(y1)) - EDGE_SLACK};
}

// Marks the draws no pixel of the target will show: outside the target or their clip, or
// wholly under a later draw that replaces its pixels.
void find_hidden(Queue& s, SDL_Renderer* r) {
  const size_t n = s.cmds.size();
  s.hidden.assign(n, 0);
  if (!s.shortcuts) return;
  int tw = 0, th = 0;
  if (SDL_Texture* t = SDL_GetRenderTarget(r)) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  else SDL_GetRendererOutputSize(r, &tw, &th);
  const Box target{0, 0, tw, th};
  constexpr size_t MAX_COVERS = 16;
  s.covers.clear();
  for (size_t i = n; i-- > 0;) {
    const Command& c = s.cmds[i];
    const Box area = c.has_clip ? target.cut({c.clip.x, c.clip.y, c.clip.x + c.clip.w, c.clip.y + c.clip.h})
                                : target;
    const Box seen = c.kind == Kind::clear ? target : reach(c, s).cut(area);
    bool hide = seen.empty();
    for (size_t k = 0; !hide && k < s.covers.size(); ++k) hide = seen.inside(s.covers[k]);
    s.hidden[i] = hide;
    s.left_out += hide;
    if (hide) continue;
    const Box cover = replaced(c).cut(area);
    if (cover.empty()) continue;
    bool known = false;
    for (const Box& b : s.covers) known = known || cover.inside(b);
    if (known) continue;
    if (s.covers.size() < MAX_COVERS) {
      s.covers.push_back(cover);
    } else {
      auto smallest = std::min_element(s.covers.begin(), s.covers.end(),
                                       [](const Box& a, const Box& b) { return a.area() < b.area(); });
      if (smallest->area() < cover.area()) *smallest = cover;
    }
  }
}

}  // namespace

void queue_copy(std::shared_ptr<Texture> keep, SDL_Texture* tex, const SDL_Rect& src,
                const SDL_FRect& dst, double angle_deg, const SDL_FPoint* pivot,
                SDL_RendererFlip flip, SDL_BlendMode mode, SDL_Color mod) {
  if (!tex || q().unseen) return;
  Command& c = add(Kind::copy, mode, mod);
  c.tex = tex;
  c.src = src;
  c.dst = dst;
  c.angle = angle_deg;
  c.has_pivot = pivot != nullptr;
  if (pivot) c.pivot = *pivot;
  c.flip = flip;
  q().keep.push_back(std::move(keep));
}

void queue_geometry(std::shared_ptr<Texture> keep, SDL_Texture* tex, SDL_BlendMode mode,
                    const SDL_Vertex* v, int nv, const int* idx, int ni) {
  if (!v || nv <= 0 || q().unseen) return;
  Queue& s = q();
  Command& c = add(Kind::geometry, mode, {255, 255, 255, 255});
  c.tex = tex;
  c.v0 = static_cast<int>(s.verts.size());
  c.nv = nv;
  c.i0 = static_cast<int>(s.indices.size());
  c.ni = idx ? ni : 0;
  s.verts.insert(s.verts.end(), v, v + nv);
  if (idx && ni > 0) s.indices.insert(s.indices.end(), idx, idx + ni);
  s.keep.push_back(std::move(keep));
}

void queue_shape(Shape shape, int x1, int y1, int x2, int y2, SDL_BlendMode mode, SDL_Color c) {
  if (q().unseen) return;
  const Kind k = shape == Shape::fill ? Kind::fill : shape == Shape::outline ? Kind::outline : Kind::line;
  Command& cmd = add(k, mode, c);
  cmd.x1 = x1;
  cmd.y1 = y1;
  cmd.x2 = x2;
  cmd.y2 = y2;
}

void queue_clear(SDL_Color c) {
  if (!q().unseen) add(Kind::clear, SDL_BLENDMODE_NONE, c);
}

void set_draws_unseen(bool on) {
  flush_draws();
  q().unseen = on;
}

void queue_clip(const SDL_Rect* area) {
  Queue& s = q();
  s.has_clip = area != nullptr;
  if (area) s.clip = *area;
}

namespace {

// SDL's clip rectangle as the draws sent to SDL last set it.
struct SdlClip {
  bool known = false, on = false;
  SDL_Rect rect{};
  void set(SDL_Renderer* r, bool want, const SDL_Rect& want_rect) {
    if (known && want == on && (!want || SDL_RectEquals(&want_rect, &rect))) return;
    SDL_RenderSetClipRect(r, want ? &want_rect : nullptr);
    known = true;
    on = want;
    rect = want_rect;
  }
};

void send_to_sdl(const Command& c, const Queue& s, SDL_Renderer* r, SdlClip& clip) {
  clip.set(r, c.has_clip, c.clip);
  switch (c.kind) {
    case Kind::copy:
      SDL_SetTextureBlendMode(c.tex, c.mode);
      SDL_SetTextureColorMod(c.tex, c.mod.r, c.mod.g, c.mod.b);
      SDL_SetTextureAlphaMod(c.tex, c.mod.a);
      SDL_RenderCopyExF(r, c.tex, &c.src, &c.dst, c.angle, c.has_pivot ? &c.pivot : nullptr, c.flip);
      break;
    case Kind::geometry:
      if (c.tex) {
        SDL_SetTextureBlendMode(c.tex, c.mode);
        SDL_SetTextureColorMod(c.tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.tex, 255);
      }
      SDL_RenderGeometry(r, c.tex, &s.verts[static_cast<size_t>(c.v0)], c.nv,
                         c.ni > 0 ? &s.indices[static_cast<size_t>(c.i0)] : nullptr, c.ni);
      break;
    case Kind::fill:
    case Kind::outline:
    case Kind::line: {
      SDL_SetRenderDrawBlendMode(r, c.mode);
      SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
      if (c.kind == Kind::line) {
        SDL_RenderDrawLine(r, c.x1, c.y1, c.x2, c.y2);
      } else {
        SDL_Rect rect{c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1};
        if (c.kind == Kind::fill) SDL_RenderFillRect(r, &rect);
        else SDL_RenderDrawRect(r, &rect);
      }
      break;
    }
    case Kind::clear:
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
      SDL_RenderClear(r);
      break;
  }
}

// The target of drawing on the CPU: the software renderer's current target texture.
struct CpuTarget {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  double area() const { return double(w) * double(h); }
};

CpuTarget cpu_target(const Queue& s, SDL_Renderer* r) {
  CpuTarget t;
  if (!s.cpu || !renderer_is_software()) return t;
  SDL_Texture* tex = SDL_GetRenderTarget(r);
  Uint32 format = 0;
  if (!tex || SDL_QueryTexture(tex, &format, nullptr, &t.w, &t.h) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888 || t.w <= 0 || t.h <= 0)
    return {};
  t.tex = tex;
  return t;
}

// Whether a draw on the CPU can read the pixels of `tex`: a picture's own (noted when it
// was made) or an off-screen target's other than the one drawn into.
bool readable_source(SDL_Texture* tex, const CpuTarget& t) {
  Uint32 format = 0;
  int access = 0;
  if (tex == t.tex || SDL_QueryTexture(tex, &format, &access, nullptr, nullptr) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  return access == SDL_TEXTUREACCESS_TARGET || SDL_GetTextureUserData(tex) != nullptr;
}

// Whether the CPU can draw `c`, and a rough count of the pixels it covers. Nothing is read
// or planned yet: a run too small for the CPU goes to SDL without that cost.
bool cpu_candidate(const Queue& s, const Command& c, const CpuTarget& t, double& pixels) {
  switch (c.kind) {
    case Kind::copy:
      pixels = std::min(std::fabs(double(c.dst.w) * double(c.dst.h)), t.area());
      return readable_source(c.tex, t);
    case Kind::geometry: {
      // Without a texture the vertices' colours alone are drawn.
      if (c.tex && !readable_source(c.tex, t)) return false;
      pixels = 0;
      float lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
      for (int k = 0; k < c.nv; ++k) {
        const SDL_FPoint p = s.verts[static_cast<size_t>(c.v0 + k)].position;
        lo_x = k ? std::min(lo_x, p.x) : p.x;
        hi_x = k ? std::max(hi_x, p.x) : p.x;
        lo_y = k ? std::min(lo_y, p.y) : p.y;
        hi_y = k ? std::max(hi_y, p.y) : p.y;
      }
      const double area = (double(hi_x) - lo_x) * (double(hi_y) - lo_y);
      if (area > 0) pixels = std::min(area, t.area());
      return true;
    }
    case Kind::fill:
      pixels = std::min(std::fabs(double(c.x2 - c.x1) * double(c.y2 - c.y1)), t.area());
      return true;
    case Kind::clear:
      pixels = t.area();
      return true;
    default:
      return false;
  }
}

// The pixels of a picture as a draw on the CPU reads them. A picture's are read where they
// are: the software renderer keeps them in one place while the texture lives, and the queue
// keeps it alive. An off-screen target's get a buffer of the run, filled when the run is
// drawn (read_sources), as they are before the run: nothing in a run draws into another
// target.
void source_pixels(Queue& s, SDL_Texture* tex, soft::Pixels& out) {
  int access = 0;
  SDL_QueryTexture(tex, nullptr, &access, &out.w, &out.h);
  out.pitch = out.w * 4;
  if (access != SDL_TEXTUREACCESS_TARGET) {
    out.pixels = static_cast<uint32_t*>(SDL_GetTextureUserData(tex));
    return;
  }
  for (size_t i = 0; i < s.target_reads; ++i)
    if (s.read_buffers[i].first == tex) {
      out.pixels = s.read_buffers[i].second.data();
      return;
    }
  if (s.target_reads == s.read_buffers.size()) s.read_buffers.emplace_back();
  // Moving the outer vector keeps each buffer's pixels where they are.
  auto& [read_tex, px] = s.read_buffers[s.target_reads++];
  read_tex = tex;
  px.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h));
  out.pixels = px.data();
}

// Reads back the off-screen targets the planned draws copy from; false when SDL refuses.
bool read_sources(Queue& s, SDL_Renderer* r, const CpuTarget& t, SdlClip& clip) {
  if (s.target_reads == 0) return true;
  // Changing targets loses SDL's clip rectangle: the next draw sent to SDL sets it again.
  clip.known = false;
  bool ok = !s.refuse_reads;
  for (size_t i = 0; ok && i < s.target_reads; ++i) {
    auto& [tex, px] = s.read_buffers[i];
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    const SDL_Rect all{0, 0, w, h};
    ok = SDL_SetRenderTarget(r, tex) == 0 &&
         SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
  }
  return SDL_SetRenderTarget(r, t.tex) == 0 && ok;
}

// The plan of a draw on the CPU, or null when SDL draws it (what the plans leave to SDL).
std::unique_ptr<soft::Plan> cpu_plan(Queue& s, const Command& c, const CpuTarget& t) {
  switch (c.kind) {
    case Kind::copy: {
      soft::CopyDraw d;
      source_pixels(s, c.tex, d.src);
      d.srcrect = c.src;
      d.dst = c.dst;
      d.angle = c.angle;
      d.has_center = c.has_pivot;
      d.center = c.pivot;
      d.flip = c.flip;
      d.mode = c.mode;
      d.mod = c.mod;
      d.has_clip = c.has_clip;
      d.clip = c.clip;
      d.target_w = t.w;
      d.target_h = t.h;
      return soft::plan_copy(d);
    }
    case Kind::geometry: {
      soft::Pixels src;
      if (c.tex) source_pixels(s, c.tex, src);
      return soft::plan_geometry(c.tex ? &src : nullptr, c.mode, &s.verts[static_cast<size_t>(c.v0)], c.nv,
                                 c.ni > 0 ? &s.indices[static_cast<size_t>(c.i0)] : nullptr, c.ni,
                                 c.has_clip, c.clip, t.w, t.h);
    }
    case Kind::fill:
      return soft::plan_fill({c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1}, c.mode, c.mod, c.has_clip,
                             c.clip, t.w, t.h);
    case Kind::clear:
      return soft::plan_clear(c.mod);
    default:
      return nullptr;
  }
}

// Below this many pixels planned draws are drawn on the calling thread: waking the others
// costs more. Only small off-screen targets get there: a run on a larger one has a quarter
// of its pixels.
constexpr double SPLIT_PIXELS = 32768;

// Draws the planned draws on the CPU: the target's pixels are read, drawn over and written
// back. When SDL refuses to hand pixels over, SDL draws them and the drawing on the CPU
// stops.
void draw_planned(Queue& s, SDL_Renderer* r, const CpuTarget& t, SdlClip& clip) {
  if (s.plans.empty()) return;
  s.canvas.resize(static_cast<size_t>(t.w) * static_cast<size_t>(t.h));
  const SDL_Rect all{0, 0, t.w, t.h};
  // SDL's own draws waiting in its queue go first either way.
  const bool fresh = s.plans.front()->covers_target() && SDL_RenderFlush(r) == 0;
  const bool ok = read_sources(s, r, t, clip) && !s.refuse_reads &&
                  (fresh || SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ARGB8888, s.canvas.data(), t.w * 4) == 0);
  if (ok) {
    soft::draw_plans(s.plans, {s.canvas.data(), t.w, t.h, t.w * 4}, s.planned_pixels >= SPLIT_PIXELS);
    SDL_UpdateTexture(t.tex, nullptr, s.canvas.data(), t.w * 4);
    s.on_cpu += static_cast<long>(s.plans.size());
  } else {
    s.cpu = false;
    for (size_t i : s.planned_cmds) send_to_sdl(s.cmds[i], s, r, clip);
  }
  s.plans.clear();
  s.planned_cmds.clear();
  s.planned_pixels = 0;
  s.target_reads = 0;
}

// Draws the waiting run. A run that covers less than a quarter of its target goes to SDL:
// reading and writing the whole target would cost more than SDL's drawing of so few
// pixels. Otherwise its draws are planned, and those the plans leave to SDL split it.
void draw_run(Queue& s, SDL_Renderer* r, const CpuTarget& t, SdlClip& clip) {
  if (s.run_cmds.empty()) return;
  double run_pixels = 0;
  for (double p : s.run_pixels_of) run_pixels += p;
  const bool on_cpu = run_pixels >= 0.25 * t.area();
  for (size_t k = 0; k < s.run_cmds.size(); ++k) {
    const Command& c = s.cmds[s.run_cmds[k]];
    if (on_cpu && s.cpu) {
      if (std::unique_ptr<soft::Plan> p = cpu_plan(s, c, t)) {
        s.plans.push_back(std::move(p));
        s.planned_cmds.push_back(s.run_cmds[k]);
        s.planned_pixels += s.run_pixels_of[k];
        continue;
      }
      draw_planned(s, r, t, clip);
    }
    send_to_sdl(c, s, r, clip);
  }
  draw_planned(s, r, t, clip);
  s.run_cmds.clear();
  s.run_pixels_of.clear();
}

}  // namespace

void flush_draws() {
  Queue& s = q();
  if (s.cmds.empty()) return;
  SDL_Renderer* r = renderer();
  if (!r) {
    drop_draws();
    return;
  }
  find_hidden(s, r);
  SdlClip clip;
  const CpuTarget target = cpu_target(s, r);
  for (size_t i = 0; i < s.cmds.size(); ++i) {
    if (s.hidden[i]) continue;
    const Command& c = s.cmds[i];
    if (target.tex) {
      double pixels = 0;
      if (cpu_candidate(s, c, target, pixels)) {
        s.run_cmds.push_back(i);
        s.run_pixels_of.push_back(pixels);
        continue;
      }
      draw_run(s, r, target, clip);
    }
    send_to_sdl(c, s, r, clip);
  }
  draw_run(s, r, target, clip);
  // Back to the draw area of the draws to come.
  SDL_RenderSetClipRect(r, s.has_clip ? &s.clip : nullptr);
  drop_draws();
}

bool cpu_drawing_chosen(const SDL_version& linked, const char* cpu_draw_env) {
  if (cpu_draw_env != nullptr && std::strcmp(cpu_draw_env, "0") == 0) return false;
  return soft::matches_sdl(linked);
}

SDL_version linked_sdl_version() {
  if (faked_version) return *faked_version;
  SDL_version v{};
  SDL_GetVersion(&v);
  return v;
}

void fake_linked_sdl_version(const SDL_version* v) {
  faked_version = v != nullptr ? std::optional<SDL_version>(*v) : std::nullopt;
}

void choose_cpu_drawing() {
  const SDL_version v = linked_sdl_version();
  const bool on = cpu_drawing_chosen(v, std::getenv("TALIVERNE_CPU_DRAW"));
  if (!on && !soft::matches_sdl(v)) {
    const SDL_version& m = soft::MATCHED_SDL[0];
    std::fprintf(stderr,
                 "SDL %d.%d.%d is not the SDL the drawing on the CPU matches (%d.%d.%d): "
                 "SDL draws\n",
                 v.major, v.minor, v.patch, m.major, m.minor, m.patch);
  }
  set_cpu_drawing(on);
}

bool is_software_rasteriser(const char* gl_renderer) {
  if (gl_renderer == nullptr) return false;
  std::string name(gl_renderer);
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
    if (name.find(cpu) != std::string::npos) return true;
  return false;
}

bool software_rather_than_opengl(const char* render_driver_env, const char* gl_renderer,
                                 bool cpu_drawing_on) {
  if (render_driver_env != nullptr && *render_driver_env != '\0') return false;
  return cpu_drawing_on && is_software_rasteriser(gl_renderer);
}

void set_cpu_drawing(bool on) {
  flush_draws();
  q().cpu = on;
}

bool cpu_drawing() { return q().cpu; }

long draws_on_cpu() { return q().on_cpu; }

void refuse_read_backs(bool on) {
  flush_draws();
  q().refuse_reads = on;
}

void drop_draws() {
  Queue& s = q();
  s.run_cmds.clear();
  s.run_pixels_of.clear();
  s.plans.clear();
  s.planned_cmds.clear();
  s.planned_pixels = 0;
  s.target_reads = 0;
  s.cmds.clear();
  s.keep.clear();
  s.verts.clear();
  s.indices.clear();
}

void set_draw_shortcuts(bool on) {
  flush_draws();
  q().shortcuts = on;
}

bool draw_shortcuts() { return q().shortcuts; }

long draws_left_out() { return q().left_out; }

}  // namespace pf::detail
