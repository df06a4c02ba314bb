// Geometry drawn by our plans against SDL's own software renderer: the same
// SDL_RenderGeometry call on the same random target, every pixel compared, our plan drawn
// in random row bands in random order and as one band. A call our plan leaves to SDL is
// counted: the axis-aligned quads the game draws must never be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/soft_draw.h"
#include "../support/soft_reference.h"

namespace {

namespace soft = pf::detail::soft;

using GeoNoise = soft_reference::Noise;
using GeoTarget = soft_reference::Target;
using GeoTexture = soft_reference::Texture;

// One SDL_RenderGeometry call.
struct GeoCall {
  GeoTexture* tex = nullptr;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  bool use_idx = false;
  bool has_clip = false;
  SDL_Rect clip{};
};

std::string describe_geometry(const GeoCall& c) {
  std::ostringstream o;
  o << "texture " << (c.tex ? std::to_string(c.tex->w) + "x" + std::to_string(c.tex->h) : "none") << " mode "
    << c.mode << " clip " << (c.has_clip ? "" : "off ") << c.clip.x << "," << c.clip.y << " " << c.clip.w << "x"
    << c.clip.h << "\n";
  o.precision(9);
  for (size_t i = 0; i < c.v.size(); ++i) {
    const SDL_Vertex& p = c.v[i];
    o << "  v" << i << " (" << p.position.x << ", " << p.position.y << ") uv (" << p.tex_coord.x << ", "
      << p.tex_coord.y << ") rgba " << int(p.color.r) << "," << int(p.color.g) << "," << int(p.color.b) << ","
      << int(p.color.a) << "\n";
  }
  if (c.use_idx) {
    o << "  indices";
    for (int k : c.idx) o << " " << k;
  } else {
    o << "  no indices";
  }
  return o.str();
}

// Draws `plan` in random bands over `before` and compares with what SDL drew into `t`.
std::string geo_bands_compare(const soft::Plan& plan, const GeoTarget& t, const std::vector<uint32_t>& before,
                              std::vector<uint32_t>& mine, std::mt19937& rng) {
  return soft_reference::draw_in_bands_and_compare(plan, t, before, mine, t.px(), rng);
}

float geo_coord(std::mt19937& rng, int lo, int hi) {
  const float v = static_cast<float>(lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)));
  switch (rng() % 4) {
    case 0: return v;
    case 1: return v + 0.5f;
    default: return v + static_cast<float>(static_cast<int>(rng() % 2000) - 1000) / 1000.0f;
  }
}

// A texture coordinate in [0, 1]: a pixel's edge (by plain division, as the game's free
// quads; or the smallest float that maps back to it, as its rows of whole pixels) or any.
float geo_tex_coord(std::mt19937& rng, int size) {
  const int p = static_cast<int>(rng() % static_cast<unsigned>(size + 1));
  const float fs = static_cast<float>(size);
  switch (rng() % 3) {
    case 0: return static_cast<float>(p) / fs;
    case 1: {
      float u = static_cast<float>(p) / fs;
      while (u * fs < static_cast<float>(p)) u = std::nextafter(u, 2.0f);
      return u;
    }
    default: return static_cast<float>(rng() % 100001) / 100000.0f;
  }
}

SDL_Color geo_colour(std::mt19937& rng) {
  SDL_Color c{255, 255, 255, 255};
  if (rng() % 3) c = SDL_Color{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255};
  if (rng() % 2) c.a = static_cast<uint8_t>(rng() % 3 == 0 ? (rng() % 2 ? 0 : 255) : rng());
  return c;
}

enum class GeoKind {
  quads,      // axis-aligned quads as two triangles sharing a diagonal, any vertex order
  loose,      // quads whose corners disagree: uneven colours, texture coordinates, the other diagonal
  triangles,  // random triangles, alone or after quads
  odd,        // calls SDL refuses or that draw nothing, rects of no size, huge quads
};

// Appends one axis-aligned quad: corners TL, TR, BR, BL with texture coordinates running
// either way, as two triangles in a random order of their own and of their vertices.
void add_quad(GeoCall& c, std::mt19937& rng, float x0, float y0, float x1, float y1, bool loose) {
  const int tw = c.tex ? c.tex->w : 16, th = c.tex ? c.tex->h : 16;
  const float u0 = geo_tex_coord(rng, tw), u1 = geo_tex_coord(rng, tw);
  const float v0 = geo_tex_coord(rng, th), v1 = geo_tex_coord(rng, th);
  const SDL_Color col = geo_colour(rng);
  SDL_Vertex corner[4] = {{{x0, y0}, col, {u0, v0}},
                          {{x1, y0}, col, {u1, v0}},
                          {{x1, y1}, col, {u1, v1}},
                          {{x0, y1}, col, {u0, v1}}};
  if (loose) {
    switch (rng() % 3) {
      case 0: corner[rng() % 4].color = geo_colour(rng); break;
      case 1: corner[rng() % 4].tex_coord = {geo_tex_coord(rng, tw), geo_tex_coord(rng, th)}; break;
      default: break;  // the other diagonal below
    }
  }
  // The diagonal TL-BR (SDL joins those) or, when loose, TR-BL.
  const bool other = loose && rng() % 2;
  int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
  if (other) {
    const int t2[2][3] = {{1, 2, 3}, {1, 3, 0}};
    std::memcpy(tri, t2, sizeof tri);
  }
  if (rng() % 2) std::swap(tri[0], tri[1]);
  for (auto& t : tri) {
    const int r = static_cast<int>(rng() % 3);
    std::rotate(t, t + r, t + 3);
    if (rng() % 2) std::swap(t[1], t[2]);
  }
  const int base = static_cast<int>(c.v.size());
  if (c.use_idx) {
    // Four shared vertices, or (loose) six: an index list is taken as it is, so two
    // triangles with no index in common are no quad to SDL even where their corners meet.
    if (!loose || rng() % 2) {
      for (const SDL_Vertex& p : corner) c.v.push_back(p);
      for (auto& t : tri)
        for (int k : t) c.idx.push_back(base + k);
      return;
    }
    for (auto& t : tri)
      for (int k : t) {
        c.idx.push_back(static_cast<int>(c.v.size()));
        c.v.push_back(corner[k]);
      }
    return;
  }
  for (auto& t : tri)
    for (int k : t) c.v.push_back(corner[k]);
}

void add_triangle(GeoCall& c, std::mt19937& rng, const GeoTarget& t) {
  const int tw = c.tex ? c.tex->w : 16, th = c.tex ? c.tex->h : 16;
  const int base = static_cast<int>(c.v.size());
  for (int k = 0; k < 3; ++k) {
    c.v.push_back({{geo_coord(rng, -20, t.w() + 20), geo_coord(rng, -20, t.h() + 20)}, geo_colour(rng),
                   {geo_tex_coord(rng, tw), geo_tex_coord(rng, th)}});
    if (c.use_idx) c.idx.push_back(base + k);
  }
}

// A rectangle of the target: inside, across edges, outside, tiny or huge.
void random_quad_rect(std::mt19937& rng, const GeoTarget& t, float r[4], bool allow_empty) {
  const int w = t.w(), h = t.h();
  float qw, qh;
  switch (rng() % 5) {
    case 0:  // a row of the wave: a few pixels high
      qw = geo_coord(rng, 1, w + 40);
      qh = geo_coord(rng, 0, 3);
      break;
    case 1:  // tiny, below a pixel
      qw = static_cast<float>(rng() % 100) / 100.0f;
      qh = static_cast<float>(rng() % 100) / 100.0f;
      break;
    case 2:  // larger than the target (a mirrored one is drawn by SDL through a picture its size)
      qw = geo_coord(rng, w, w + w / 2);
      qh = geo_coord(rng, h, h + h / 2);
      break;
    default:
      qw = geo_coord(rng, 1, w);
      qh = geo_coord(rng, 1, h);
  }
  // A quad of no size is no quad to SDL: its triangles are drawn as such.
  qw = std::max(qw, allow_empty ? 0.0f : 0.01f);
  qh = std::max(qh, allow_empty ? 0.0f : 0.01f);
  r[0] = geo_coord(rng, -static_cast<int>(qw) - 4, w + 4);
  r[1] = geo_coord(rng, -static_cast<int>(qh) - 4, h + 4);
  r[2] = r[0] + qw;
  r[3] = r[1] + qh;
}

GeoCall random_geometry(GeoKind kind, std::mt19937& rng, const GeoTarget& t,
                        std::vector<std::unique_ptr<GeoTexture>>& textures) {
  static const SDL_BlendMode modes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
                                        SDL_BLENDMODE_MOD, SDL_BLENDMODE_MUL};
  GeoCall c;
  if (rng() % 5) c.tex = textures[rng() % textures.size()].get();
  c.mode = modes[rng() % 5];
  c.use_idx = rng() % 2;
  if (rng() % 3 == 0) {
    c.has_clip = true;
    c.clip = SDL_Rect{static_cast<int>(rng() % (t.w() + 20)) - 10, static_cast<int>(rng() % (t.h() + 20)) - 10,
                      static_cast<int>(rng() % (t.w() + 10)), static_cast<int>(rng() % (t.h() + 10))};
  }
  float r[4];
  const int quads = 1 + static_cast<int>(rng() % 4);
  switch (kind) {
    case GeoKind::quads:
    case GeoKind::loose:
      for (int i = 0; i < quads; ++i) {
        random_quad_rect(rng, t, r, false);
        add_quad(c, rng, r[0], r[1], r[2], r[3], kind == GeoKind::loose && rng() % 2);
      }
      break;
    case GeoKind::triangles:
      for (int i = 0; i < quads; ++i) {
        if (rng() % 2) {
          add_triangle(c, rng, t);
        } else {
          random_quad_rect(rng, t, r, false);
          add_quad(c, rng, r[0], r[1], r[2], r[3], false);
        }
      }
      break;
    case GeoKind::odd:
      random_quad_rect(rng, t, r, true);
      switch (rng() % 6) {
        case 0: r[2] = r[0]; break;  // no width
        case 1: r[3] = r[1]; break;  // no height
        case 2: r[0] = -300.25f, r[2] = 900.5f; break;  // far across
        default: break;
      }
      add_quad(c, rng, r[0], r[1], r[2], r[3], false);
      switch (rng() % 5) {
        case 0:  // no texture pixels across (SDL fills)
          for (SDL_Vertex& p : c.v) p.tex_coord.x = c.v[0].tex_coord.x;
          break;
        case 1:  // a coordinate outside the texture: SDL refuses the call
          c.v[rng() % c.v.size()].tex_coord.y = 1.0625f;
          break;
        case 2:  // an index outside the vertices, or a count not in threes
          if (c.use_idx) c.idx[rng() % c.idx.size()] = static_cast<int>(c.v.size());
          else c.v.pop_back();
          break;
        default: break;
      }
      break;
  }
  return c;
}

void sdl_draw_geometry(const GeoTarget& t, const GeoCall& c) {
  SDL_RenderSetClipRect(t.renderer, c.has_clip ? &c.clip : nullptr);
  if (c.tex) {
    SDL_SetTextureBlendMode(c.tex->texture, c.mode);
    SDL_SetTextureColorMod(c.tex->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.tex->texture, 255);
  }
  SDL_RenderGeometry(t.renderer, c.tex ? c.tex->texture : nullptr, c.v.data(), static_cast<int>(c.v.size()),
                     c.use_idx ? c.idx.data() : nullptr, c.use_idx ? static_cast<int>(c.idx.size()) : 0);
  SDL_RenderFlush(t.renderer);
}

struct GeoKindCase {
  const char* name;
  GeoKind kind;
  int cases;
  bool all_planned;  // every call must get a plan
};

TEST(SoftGeometry, MatchesSdlSoftwareRenderer) {
  const GeoKindCase kinds[] = {
      {"quads", GeoKind::quads, 1200, true},
      {"loose quads", GeoKind::loose, 450, false},
      {"triangles", GeoKind::triangles, 300, false},
      {"odd", GeoKind::odd, 450, false},
  };
  const int sizes[][2] = {{97, 61}, {160, 120}, {640, 480}};
  std::mt19937 rng(5101);
  GeoNoise noise(5101);
  for (const auto& size : sizes) {
    GeoTarget t(size[0], size[1]);
    ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
    const int tex_sizes[][2] = {{1, 1}, {7, 5}, {64, 64}, {256, 256}, {300, 20}};
    std::vector<std::unique_ptr<GeoTexture>> textures;
    for (const auto& ts : tex_sizes) textures.push_back(std::make_unique<GeoTexture>(t.renderer, ts[0], ts[1], noise));
    const bool big = size[0] == 640;
    std::vector<uint32_t> before(t.size()), mine(t.size());
    for (const GeoKindCase& k : kinds) {
      int planned = 0, drawn = 0;
      const int n = big ? k.cases / 10 : k.cases / 3;
      for (int i = 0; i < n; ++i) {
        const GeoCall c = random_geometry(k.kind, rng, t, textures);
        soft::Pixels src;
        if (c.tex) src = c.tex->src();
        const std::unique_ptr<soft::Plan> plan =
            soft::plan_geometry(c.tex ? &src : nullptr, c.mode, c.v.data(), static_cast<int>(c.v.size()),
                                c.use_idx ? c.idx.data() : nullptr, c.use_idx ? static_cast<int>(c.idx.size()) : 0,
                                c.has_clip, c.clip, t.w(), t.h());
        // A call left to SDL is not drawn here: SDL's own triangles read past the texture
        // on some coordinates, and there is nothing of ours to compare.
        if (!plan) {
          ASSERT_FALSE(k.all_planned) << k.name << " case " << i << " left to SDL: " << describe_geometry(c);
          continue;
        }
        t.fill(noise);
        std::memcpy(before.data(), t.px(), before.size() * 4);
        sdl_draw_geometry(t, c);
        ++planned;
        if (std::memcmp(before.data(), t.px(), before.size() * 4) != 0) ++drawn;
        const std::string err = geo_bands_compare(*plan, t, before, mine, rng);
        ASSERT_EQ(err, "") << k.name << " case " << i << ": " << describe_geometry(c);
      }
      // Every kind but the triangles mostly gets plans that mostly draw something.
      if (k.kind != GeoKind::triangles) {
        EXPECT_GT(planned, n / 5) << k.name;
      }
      if (k.kind == GeoKind::quads) {
        EXPECT_GT(drawn, n / 3) << k.name;
      }
    }
  }
}

}  // namespace
