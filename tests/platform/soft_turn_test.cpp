// Turned and mirrored copies drawn by plan_turned_copy against SDL's own software renderer:
// the same random copies (source parts, fractional and negative destinations, huge and tiny
// scales, any angle and centre, every flip, blend mode and modulation, clip rectangles) drawn
// by SDL and by the plan, in random row bands, must leave every target pixel the same.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/soft_blend.h"
#include "platform/soft_draw.h"
#include "../support/soft_reference.h"

namespace {

namespace soft = pf::detail::soft;

// Pixels with the alphas the blitters treat specially (0, 255), the colour key of SDL's
// turned MUL picture (pure white, any alpha), and plain random ones.
uint32_t turn_test_pixel(std::mt19937& rng) {
  // Only the colour comes from this draw; the case below picks the alpha byte, so cases 0 and 1
  // give the same colour at alpha 0 and at alpha 255.
  const uint32_t rgb = rng() & 0xFFFFFF;
  // Cases 0 to 3 are the special pixels and cases 4 to 7 fall to the default, so half the pixels
  // are special and half fully random.
  switch (rng() % 8) {
    case 0: return rgb;
    case 1: return 0xFF000000u | rgb;
    case 2: return (rng() & 0xFF000000u) | 0xFFFFFFu;
    case 3: return rng() % 2 ? 0u : 0xFFFFFFFFu;
    default: return rng();
  }
}

// A texture both for SDL and for the plans (the plans' copy with a wider pitch).
struct TurnTexture {
  // Owned by the Target that holds this texture; Target's destructor destroys each one.
  SDL_Texture* tex = nullptr;
  // The picture's memory, three pixels wider per row than the picture, padding included; both
  // `pixels` and SDL_UpdateTexture read it, so it must not be resized after `pixels` points into
  // it.
  std::vector<uint32_t> px;
  // Width and height are the picture's; the pitch in bytes is (w + 3) * 4, as make_target sets it.
  soft::Pixels pixels;
};

// One copy in SDL_RenderCopyExF's terms; each has_ flag decides whether SDL gets the matching
// field or a null pointer, and copy_draw turns a missing srcrect into the whole picture.
struct TurnCase {
  // Index into the Target's textures, in make_target's size order.
  int texture = 0;
  bool has_srcrect = false;
  SDL_Rect srcrect{};
  SDL_FRect dst{};
  double angle = 0;
  bool has_center = false;
  SDL_FPoint center{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_Color mod{255, 255, 255, 255};
  bool has_clip = false;
  SDL_Rect clip{};
};

// Prints every field so a failing case can be rebuilt exactly: %.9g keeps a float's digits and
// %.17g the double angle; fields behind a false has_ flag are still printed, marked "(none)".
std::string turn_case_text(const TurnCase& c, const TurnTexture& t) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "texture %dx%d src %s{%d,%d,%d,%d} dst {%.9g,%.9g,%.9g,%.9g} angle %.17g centre %s{%.9g,%.9g} "
                "flip %d mode %d mod {%d,%d,%d,%d} clip %s{%d,%d,%d,%d}",
                t.pixels.w, t.pixels.h, c.has_srcrect ? "" : "(none)", c.srcrect.x, c.srcrect.y,
                c.srcrect.w, c.srcrect.h, c.dst.x, c.dst.y, c.dst.w, c.dst.h, c.angle,
                c.has_center ? "" : "(none)", c.center.x, c.center.y, static_cast<int>(c.flip),
                static_cast<int>(c.mode), c.mod.r, c.mod.g, c.mod.b, c.mod.a, c.has_clip ? "" : "(none)",
                c.clip.x, c.clip.y, c.clip.w, c.clip.h);
  return buf;
}

// Uniform in [lo, hi).
float turn_frac(std::mt19937& rng, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// Cases depend only on rng's sequence, so one seed always gives the same cases; tw and th are the
// target's size and bound positions and clips.
TurnCase random_turn_case(std::mt19937& rng, const std::vector<TurnTexture>& textures, int tw, int th) {
  TurnCase c;
  c.texture = static_cast<int>(rng() % textures.size());
  const soft::Pixels& src = textures[static_cast<size_t>(c.texture)].pixels;
  // Two cases in three pass a source rectangle; the rest let SDL read the whole picture.
  c.has_srcrect = rng() % 3 != 0;
  // `part` is the region actually read, and it sizes the destination below.
  SDL_Rect part{0, 0, src.w, src.h};
  if (c.has_srcrect) {
    if (rng() % 3 == 0) {
      c.srcrect = part;
    } else {  // anywhere, at and across the picture's edges
      // x runs from -2 to w + 1 and w from 0 to w + 2, so parts can be empty, start before the
      // picture, or overhang its far edge.
      c.srcrect.x = static_cast<int>(rng() % static_cast<unsigned>(src.w + 4)) - 2;
      c.srcrect.y = static_cast<int>(rng() % static_cast<unsigned>(src.h + 4)) - 2;
      c.srcrect.w = static_cast<int>(rng() % static_cast<unsigned>(src.w + 3));
      c.srcrect.h = static_cast<int>(rng() % static_cast<unsigned>(src.h + 3));
    }
    SDL_Rect cut;
    // When the part misses the picture or is empty, the intersection fails and `part` stays the
    // whole picture, so the destination size still comes from a real size.
    if (SDL_IntersectRect(&c.srcrect, &part, &cut)) part = cut;
  }
  // The destination's size: as the part, scaled, below a pixel, huge, or negative.
  float w = static_cast<float>(part.w), h = static_cast<float>(part.h);
  // Cases 0-1 keep the part's size, 2-3 scale it by 0.2 to 3, 4 stays under 2.5 pixels, 5 reaches
  // 500, 6 can go negative, and the rest take whole numbers up to 119.
  switch (rng() % 8) {
    case 0: case 1: break;
    case 2: case 3: {
      const float s = turn_frac(rng, 0.2f, 3.0f);
      w *= s;
      // Half the time the same factor, keeping the part's shape; otherwise a second factor
      // stretches it.
      h *= rng() % 2 ? s : turn_frac(rng, 0.2f, 3.0f);
      break;
    }
    case 4: w = turn_frac(rng, 0.0f, 2.5f), h = turn_frac(rng, 0.0f, 2.5f); break;
    case 5: w = turn_frac(rng, 1.0f, 500.0f), h = turn_frac(rng, 1.0f, 500.0f); break;
    case 6: w = turn_frac(rng, -5.0f, 40.0f), h = turn_frac(rng, -5.0f, 40.0f); break;
    default: w = std::floor(turn_frac(rng, 1.0f, 120.0f)), h = std::floor(turn_frac(rng, 1.0f, 120.0f)); break;
  }
  c.dst.w = w;
  c.dst.h = h;
  // Anywhere from beyond the left/top edge to beyond the right/bottom one.
  const float aw = std::max(std::fabs(w), 1.0f), ah = std::max(std::fabs(h), 1.0f);
  // aw is at least 1, so zero or negative sizes still leave a range; for w 10 on a 31-wide target
  // x runs from -17 to 36, so copies lie wholly off either edge as well as across it.
  c.dst.x = turn_frac(rng, -aw * 1.2f - 5.0f, static_cast<float>(tw) + 5.0f);
  c.dst.y = turn_frac(rng, -ah * 1.2f - 5.0f, static_cast<float>(th) + 5.0f);
  // A quarter of the positions land on whole pixels.
  if (rng() % 4 == 0) c.dst.x = std::floor(c.dst.x), c.dst.y = std::floor(c.dst.y);
  // Cases 0-1 are right angles from -720 to 720, case 2 a right angle nudged by 1e-9 or -1e-7
  // degrees, case 3 under a degree, case 5 up to a million degrees, and the rest within two turns.
  switch (rng() % 7) {
    case 0: case 1: c.angle = 90.0 * (static_cast<int>(rng() % 17) - 8); break;
    case 5: c.angle = std::uniform_real_distribution<double>(-1e6, 1e6)(rng); break;
    case 2: c.angle = 90.0 * (static_cast<int>(rng() % 9) - 4) + (rng() % 2 ? 1e-9 : -1e-7); break;
    case 3: c.angle = std::uniform_real_distribution<double>(-1.0, 1.0)(rng); break;
    default: c.angle = std::uniform_real_distribution<double>(-720.0, 720.0)(rng); break;
  }
  c.flip = static_cast<SDL_RendererFlip>(rng() % 4);
  // Neither turned nor mirrored is SDL_RenderCopyF's way, not this one.
  if (c.flip == SDL_FLIP_NONE && static_cast<int>(c.angle / 360) == c.angle / 360) c.flip = SDL_FLIP_HORIZONTAL;
  c.has_center = rng() % 2 == 0;
  if (c.has_center) {
    // From -aw to 2 * aw, so the centre falls inside, on and outside the destination.
    c.center.x = turn_frac(rng, -aw, 2 * aw);
    c.center.y = turn_frac(rng, -ah, 2 * ah);
    if (rng() % 3 == 0) c.center.x = std::floor(c.center.x), c.center.y = std::floor(c.center.y);
  }
  // BLEND, ADD and MUL appear twice each, so they come up twice as often as MOD and NONE.
  const SDL_BlendMode modes[] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MUL, SDL_BLENDMODE_MOD,
                                 SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MUL, SDL_BLENDMODE_NONE};
  c.mode = modes[rng() % 8];
  // Colour and alpha modulation each change in half the cases, independently; each channel takes
  // rng's low byte.
  if (rng() % 2) c.mod.r = static_cast<Uint8>(rng()), c.mod.g = static_cast<Uint8>(rng()), c.mod.b = static_cast<Uint8>(rng());
  if (rng() % 2) c.mod.a = static_cast<Uint8>(rng());
  c.has_clip = rng() % 3 == 0;
  if (c.has_clip) {
    // x runs from -10 to tw + 9 and w from 0 to tw + 9, so clips can be empty, partial, or reach
    // past the target.
    c.clip.x = static_cast<int>(rng() % static_cast<unsigned>(tw + 20)) - 10;
    c.clip.y = static_cast<int>(rng() % static_cast<unsigned>(th + 20)) - 10;
    c.clip.w = static_cast<int>(rng() % static_cast<unsigned>(tw + 10));
    c.clip.h = static_cast<int>(rng() % static_cast<unsigned>(th + 10));
  }
  return c;
}

// Copies as a game draws them: sprites turned about their middle, mirrored, scaled.
std::vector<TurnCase> everyday_turn_cases() {
  std::vector<TurnCase> out;
  // 0 and 720 are no turn at all and are only kept with a flip.
  const double angles[] = {0, 90, 180, 270, -90, 45, 30, 12.5, 359.9, 720};
  const SDL_RendererFlip flips[] = {SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL, SDL_FLIP_VERTICAL,
                                    static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)};
  const SDL_BlendMode modes[] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MUL, SDL_BLENDMODE_MOD};
  int i = 0;
  for (double angle : angles)
    for (SDL_RendererFlip flip : flips) {
      // Skips both unturned, unmirrored pairs, leaving 10 angles times 4 flips less 2, that is 38
      // cases.
      if (flip == SDL_FLIP_NONE && static_cast<int>(angle / 360) == angle / 360) continue;
      TurnCase c;
      // Index 3 of make_target's sizes.
      c.texture = 3;  // 64 x 64
      // The scale cycles 1, 1.5, 0.75 with i.
      const float s = (i % 3 == 0) ? 1.0f : (i % 3 == 1 ? 1.5f : 0.75f);
      // Fractional positions: i = 7 gives x 20.5 + 2 * 7 = 34.5, y 10.25 + 3 * 9 = 37.25, and size
      // 64 * 1.5 = 96.
      c.dst = {20.5f + static_cast<float>(i % 5) * 7, 10.25f + static_cast<float>(i % 4) * 9, 64 * s, 64 * s};
      c.angle = angle;
      c.flip = flip;
      // Modes cycle with i, and odd cases also halve alpha and tint the colour.
      c.mode = modes[i % 4];
      if (i % 2) c.mod = {200, 150, 255, 128};
      out.push_back(c);
      ++i;
    }
  return out;
}

// make_target builds SDL's software renderer over memory the test owns, copy_draw and sdl_draw
// hand one case to the plan and to SDL, and run_cases compares both images after each case.
class SoftTurn : public ::testing::Test {
 protected:
  // The destructor frees the surface in its body, before `memory` is destroyed, since the surface
  // only borrows that memory.
  struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<uint32_t> memory;  // the target's pixels, rows wider than the target
    std::vector<TurnTexture> textures;
    ~Target() {
      for (TurnTexture& t : textures) SDL_DestroyTexture(t.tex);
      if (renderer) SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(surface);
    }
  };

  static void make_target(Target& t, int w, int h, std::mt19937& rng) {
    const int pitch_px = w + 3;  // pixels past a row's end must stay as they are
    // The three spare pixels per row are part of every comparison, so a write past a row's end
    // shows as a difference.
    t.memory.assign(static_cast<size_t>(pitch_px * h), 0);
    // SDL draws straight into `memory`, so SDL's result is read there after each flush.
    t.surface = SDL_CreateRGBSurfaceWithFormatFrom(t.memory.data(), w, h, 32, pitch_px * 4,
                                                   SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(t.surface, nullptr);
    t.renderer = SDL_CreateSoftwareRenderer(t.surface);
    ASSERT_NE(t.renderer, nullptr);
    // From a single pixel to long thin strips; index 3, 64 x 64, is the one everyday_turn_cases
    // uses.
    const int sizes[][2] = {{1, 1}, {2, 3}, {17, 9}, {64, 64}, {100, 37}, {7, 50}, {300, 20}};
    for (const auto& sz : sizes) {
      TurnTexture tt;
      const int pitch_px = sz[0] + 3;  // a pitch wider than the picture
      tt.px.resize(static_cast<size_t>(pitch_px * sz[1]));
      // Padding pixels are filled too, so reading past a row's end picks up colours SDL's texture
      // never got.
      for (uint32_t& p : tt.px) p = turn_test_pixel(rng);
      tt.pixels = {tt.px.data(), sz[0], sz[1], pitch_px * 4};
      tt.tex = SDL_CreateTexture(t.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sz[0], sz[1]);
      ASSERT_NE(tt.tex, nullptr);
      // Same memory and pitch as the plan's copy, so SDL copies only the w pixels of each row.
      ASSERT_EQ(SDL_UpdateTexture(tt.tex, nullptr, tt.px.data(), pitch_px * 4), 0);
      // SDL samples the nearest texel for these textures.
      SDL_SetTextureScaleMode(tt.tex, SDL_ScaleModeNearest);
      t.textures.push_back(std::move(tt));
    }
  }

  // Without a srcrect the plan gets the whole picture, which SDL takes for a null rectangle; the
  // target size comes from the surface.
  static soft::CopyDraw copy_draw(const TurnCase& c, const Target& t) {
    soft::CopyDraw d;
    const TurnTexture& tt = t.textures[static_cast<size_t>(c.texture)];
    d.src = tt.pixels;
    d.srcrect = c.has_srcrect ? c.srcrect : SDL_Rect{0, 0, tt.pixels.w, tt.pixels.h};
    d.dst = c.dst;
    d.angle = c.angle;
    d.has_center = c.has_center;
    d.center = c.center;
    d.flip = c.flip;
    d.mode = c.mode;
    d.mod = c.mod;
    d.has_clip = c.has_clip;
    d.clip = c.clip;
    d.target_w = t.surface->w;
    d.target_h = t.surface->h;
    return d;
  }

  // Blend mode and modulation stay set on the texture, so each case sets all of them again, and a
  // null clip clears the previous case's clip; the flush makes sure batched drawing has reached
  // the surface before the comparison.
  static void sdl_draw(const TurnCase& c, const Target& t) {
    const TurnTexture& tt = t.textures[static_cast<size_t>(c.texture)];
    SDL_SetTextureBlendMode(tt.tex, c.mode);
    SDL_SetTextureColorMod(tt.tex, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(tt.tex, c.mod.a);
    SDL_RenderSetClipRect(t.renderer, c.has_clip ? &c.clip : nullptr);
    SDL_RenderCopyExF(t.renderer, tt.tex, c.has_srcrect ? &c.srcrect : nullptr, &c.dst, c.angle,
                      c.has_center ? &c.center : nullptr, c.flip);
    SDL_RenderFlush(t.renderer);
  }

  // Draws the plan into `mine` in random bands (sometimes one band), in random order.
  static void plan_draw(const soft::Plan& plan, const soft::Pixels& mine, std::mt19937& rng) {
    // random_bands gives row ranges covering all mine.h rows, so every row is drawn once whatever
    // the order.
    for (const auto& b : soft_reference::random_bands(mine.h, rng)) plan.draw_rows(mine, b.first, b.second);
  }

  // n counts the row padding too, so both images start equal, padding included.
  static void refill(Target& t, std::vector<uint32_t>& mine, std::mt19937& rng) {
    auto* px = static_cast<uint32_t*>(t.surface->pixels);
    const int n = t.surface->pitch / 4 * t.surface->h;
    for (int i = 0; i < n; ++i) px[i] = turn_test_pixel(rng);
    mine.assign(px, px + n);
  }

  // Runs `count` random cases (after `fixed` ones) on a w x h target; returns how many cases
  // the plan left to SDL.
  static int run_cases(int w, int h, int count, uint32_t seed, const std::vector<TurnCase>& fixed) {
    // Textures, their pixels, target fills and cases all come from this one generator, so the seed
    // fixes the whole run.
    std::mt19937 rng(seed);
    Target t;
    make_target(t, w, h, rng);
    // An ASSERT_ in make_target only returns from make_target, so its fatal failure is checked
    // here.
    if (::testing::Test::HasFatalFailure()) return 0;
    std::vector<uint32_t> mine;
    refill(t, mine, rng);
    // mine uses the surface's pitch, so padding lines up with SDL's and memcmp compares it too.
    soft::Pixels mine_px{mine.data(), w, h, t.surface->pitch};
    int left_to_sdl = 0, failures = 0;
    const int total = static_cast<int>(fixed.size()) + count;
    // Stops after five differing cases to keep the output readable.
    for (int i = 0; i < total && failures < 5; ++i) {
      // Every 40th case both images get fresh random pixels, so later copies land on new content
      // instead of piling on earlier ones.
      if (i % 40 == 39) refill(t, mine, rng);
      const TurnCase c = i < static_cast<int>(fixed.size()) ? fixed[static_cast<size_t>(i)]
                                                            : random_turn_case(rng, t.textures, w, h);
      // The plan is made from the case alone, before SDL draws.
      const std::unique_ptr<soft::Plan> plan = soft::plan_turned_copy(copy_draw(c, t));
      sdl_draw(c, t);
      const auto* theirs = static_cast<const uint32_t*>(t.surface->pixels);
      if (!plan) {
        ++left_to_sdl;
        // With no plan, mine takes SDL's result so both images match for the next case.
        mine.assign(theirs, theirs + mine.size());
        continue;
      }
      plan_draw(*plan, mine_px, rng);
      if (std::memcmp(mine.data(), theirs, mine.size() * sizeof(uint32_t)) == 0) continue;
      for (size_t k = 0; k < mine.size(); ++k) {
        if (mine[k] != theirs[k]) {
          // k is counted in pitch units, so an x at or past the target's width points at a write
          // into the padding.
          const int px = static_cast<int>(k % static_cast<size_t>(t.surface->pitch / 4));
          const int py = static_cast<int>(k / static_cast<size_t>(t.surface->pitch / 4));
          ADD_FAILURE() << "target " << w << "x" << h << " case " << i << ": "
                        << turn_case_text(c, t.textures[static_cast<size_t>(c.texture)]) << "\n first difference at ("
                        << px << "," << py << "): SDL " << std::hex << theirs[k] << " plan " << mine[k];
          ++failures;
          // Takes SDL's image after reporting so one difference is not reported again in every
          // later case.
          mine.assign(theirs, theirs + mine.size());
          break;
        }
      }
    }
    return left_to_sdl;
  }
};

TEST_F(SoftTurn, SameTargetPixelsAsSdl) {
  struct Size {
    int w, h, cases;
  } sizes[] = {{640, 480, 200}, {203, 117, 2000}, {31, 45, 2000}, {1, 7, 200}};
  int left = 0, total = 0;
  uint32_t seed = 1234;
  for (const Size& s : sizes) {
    // Each size gets its own seed, 1234 to 1237; the everyday cases run only on the 640 x 480
    // target.
    left += run_cases(s.w, s.h, s.cases, seed++, s.w == 640 ? everyday_turn_cases() : std::vector<TurnCase>{});
    // total counts only the random cases, 200 + 2000 + 2000 + 200 = 4400, so fewer than 44 copies
    // may go without a plan.
    total += s.cases;
  }
  // Only absurd sizes are left to SDL.
  EXPECT_LT(left, total / 100);
}

// Copies SDL takes another way for, or whose numbers leave int: no plan, the caller asks SDL.
TEST(SoftTurnLeft, CopiesNotReproducedGiveNoPlan) {
  // A base copy that does get a plan, so each change below is the one reason its plan is null.
  std::vector<uint32_t> px(8 * 8, 0x80FF8040u);
  soft::CopyDraw base;
  base.src = {px.data(), 8, 8, 8 * 4};
  base.srcrect = {0, 0, 8, 8};
  base.dst = {10, 10, 16, 16};
  base.angle = 30;
  base.mode = SDL_BLENDMODE_BLEND;
  base.target_w = 64;
  base.target_h = 64;
  ASSERT_NE(soft::plan_turned_copy(base), nullptr);
  struct Case {
    const char* what;
    void (*change)(soft::CopyDraw&);
  } cases[] = {
      {"neither turned nor mirrored", [](soft::CopyDraw& d) { d.angle = 720; }},
      {"a custom blend mode",
       [](soft::CopyDraw& d) {
         d.mode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                             SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
       }},
      {"an angle that is not a number", [](soft::CopyDraw& d) { d.angle = std::nan(""); }},
      {"a destination beyond int", [](soft::CopyDraw& d) { d.dst.x = 3e9f; }},
      {"a destination that is not a number", [](soft::CopyDraw& d) { d.dst.w = std::nanf(""); }},
      {"a centre far away", [](soft::CopyDraw& d) { d.has_center = true, d.center = {1e7f, 0}; }},
      {"a destination of gigabytes", [](soft::CopyDraw& d) { d.dst.w = 60000, d.dst.h = 60000; }},
  };
  for (const Case& c : cases) {
    // Each change starts from a fresh copy of base.
    soft::CopyDraw d = base;
    c.change(d);
    EXPECT_EQ(soft::plan_turned_copy(d), nullptr) << c.what;
  }
}

// Not a test: the plan against SDL on one core, a 256 x 256 sprite turned and scaled onto a
// 640 x 480 target. Run with --gtest_also_run_disabled_tests in a release build.
TEST_F(SoftTurn, DISABLED_Speed) {
  std::mt19937 rng(7);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  // A sprite as the game's: an opaque disc with a soft rim, clear outside, smooth colours.
  std::vector<uint32_t> px(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double d = std::hypot(x - 127.5, y - 127.5);
      // Opaque within radius 100, then falling by 9 per pixel of distance: at d 110, (128 - 110) *
      // 9 = 162.
      const uint32_t a = d < 100 ? 255u : d < 128 ? static_cast<uint32_t>((128 - d) * 9) : 0u;
      // Red follows x, green y, blue 100 to 115 with noise.
      px[static_cast<size_t>(y * 256 + x)] = (a << 24) | (static_cast<uint32_t>(x) << 16) |
                                             (static_cast<uint32_t>(y) << 8) | ((rng() & 15) + 100);
    }
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
  SDL_UpdateTexture(tex, nullptr, px.data(), 256 * 4);
  std::vector<uint32_t> mine(640 * 480);
  // The plan draws into a buffer of its own, so this test compares times only, not pixels.
  soft::Pixels target{mine.data(), 640, 480, 640 * 4};
  struct Kind {
    const char* name;
    double angle;
    float scale;
    SDL_RendererFlip flip;
    SDL_BlendMode mode;
  } kinds[] = {
      {"mirrored 1x blend", 0, 1.0f, SDL_FLIP_HORIZONTAL, SDL_BLENDMODE_BLEND},
      {"90 deg 1.5x add", 90, 1.5f, SDL_FLIP_NONE, SDL_BLENDMODE_ADD},
      {"30 deg 1x blend", 30, 1.0f, SDL_FLIP_NONE, SDL_BLENDMODE_BLEND},
      {"30 deg 1.5x blend", 30, 1.5f, SDL_FLIP_NONE, SDL_BLENDMODE_BLEND},
      {"200 deg 0.7x mul", 200, 0.7f, SDL_FLIP_VERTICAL, SDL_BLENDMODE_MUL},
  };
  for (const Kind& k : kinds) {
    const float s = 256 * k.scale;
    // Centred on the target: scale 1.5 gives size 384 at (128, 48).
    const SDL_FRect dst{320 - s / 2, 240 - s / 2, s, s};
    SDL_SetTextureBlendMode(tex, k.mode);
    constexpr int reps = 200;
    auto t0 = std::chrono::steady_clock::now();
    // The flush sits inside the timing, since SDL may batch copies until then.
    for (int i = 0; i < reps; ++i) SDL_RenderCopyExF(r, tex, nullptr, &dst, k.angle, nullptr, k.flip);
    SDL_RenderFlush(r);
    auto t1 = std::chrono::steady_clock::now();
    soft::CopyDraw d;
    d.src = {px.data(), 256, 256, 256 * 4};
    d.srcrect = {0, 0, 256, 256};
    d.dst = dst;
    d.angle = k.angle;
    d.flip = k.flip;
    d.mode = k.mode;
    d.target_w = 640;
    d.target_h = 480;
    // The plan is made again on each repetition, so planning time counts in the plan's figure.
    for (int i = 0; i < reps; ++i) soft::plan_turned_copy(d)->draw_rows(target, 0, 480);
    auto t2 = std::chrono::steady_clock::now();
    const double sdl_us = std::chrono::duration<double, std::micro>(t1 - t0).count() / reps;
    const double plan_us = std::chrono::duration<double, std::micro>(t2 - t1).count() / reps;
    // The last figure is SDL's time over the plan's, above 1 where the plan is faster.
    std::printf("%-20s SDL %8.1f us  plan %8.1f us  (x%.1f)\n", k.name, sdl_us, plan_us, sdl_us / plan_us);
  }
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}

}  // namespace
