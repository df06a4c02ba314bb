// Unturned copies and fills drawn by our plans against SDL's own software renderer: the
// same call on the same random target, every pixel compared. Plans are drawn in random
// row bands, in random order, and as one band.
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

using CopyTestNoise = soft_reference::Noise;
using CopyTestTarget = soft_reference::Target;
using CopyTestTexture = soft_reference::Texture;
using soft_reference::draw_in_bands_and_compare;

// The five blend modes both tests draw from; they are picked with rng() % 5, so the list must keep
// exactly five entries.
const SDL_BlendMode kCopyModes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
                                    SDL_BLENDMODE_MOD, SDL_BLENDMODE_MUL};

// Builds the failure message for a copy, with every field needed to rebuild the case; the clip
// values are printed even when the clip is off, after the word "off".
std::string describe_copy(const soft::CopyDraw& c) {
  std::ostringstream o;
  o << "src " << c.src.w << "x" << c.src.h << " srcrect " << c.srcrect.x << "," << c.srcrect.y << " "
    << c.srcrect.w << "x" << c.srcrect.h << " dst " << c.dst.x << "," << c.dst.y << " " << c.dst.w << "x"
    << c.dst.h << " mode " << c.mode << " mod " << int(c.mod.r) << "," << int(c.mod.g) << ","
    << int(c.mod.b) << "," << int(c.mod.a) << " clip " << (c.has_clip ? "" : "off ") << c.clip.x << ","
    << c.clip.y << " " << c.clip.w << "x" << c.clip.h << " target " << c.target_w << "x" << c.target_h;
  return o.str();
}

// Copy shapes: unscaled keeps the trimmed source size, scaled_inside fits wholly in the target,
// scaled_crossing may overhang or dwarf it, and odd covers degenerate rectangles.
enum class CopyKind { unscaled, scaled_inside, scaled_crossing, odd };

// Picks a whole number uniformly in [lo, hi] (needs hi >= lo), then, if fractional, adds
// thousandths in [-1.000, 0.999]. For example, lo -3 and hi 2 give a base of -3..2.
float copy_test_coord(std::mt19937& rng, int lo, int hi, bool fractional) {
  const float v = static_cast<float>(lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)));
  if (!fractional) return v;
  return v + static_cast<float>(static_cast<int>(rng() % 2000) - 1000) / 1000.0f;
}

// One random copy of the given kind onto target t.
soft::CopyDraw random_copy(CopyKind kind, std::mt19937& rng, const CopyTestTarget& t, CopyTestTexture& tex) {
  soft::CopyDraw c;
  c.src = tex.src();
  c.target_w = t.w();
  c.target_h = t.h();
  // The mode, mod, angle and clip are drawn first, so every kind varies them in the same way.
  c.mode = kCopyModes[rng() % 5];
  if (rng() % 4 == 0) c.angle = 360.0 * (static_cast<int>(rng() % 5) - 2);  // whole turns copy straight
  // Half the copies tint with random RGB at full alpha; the rest keep the CopyDraw default.
  if (rng() % 2) c.mod = SDL_Color{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255};
  // In half the copies alpha is then replaced: a third of those give 253, 254 or 255, right at the
  // opaque edge, and the rest give any byte.
  if (rng() % 2) c.mod.a = static_cast<uint8_t>(rng() % 3 == 0 ? 255 - rng() % 3 : rng());
  if (rng() % 3 == 0) {
    c.has_clip = true;
    // x lies in [-10, w+9] and the width in [0, w+9], so the clip can be empty, lie inside, cross
    // an edge or lie outside. A target 97 wide gives clip x from -10 to 106.
    c.clip = SDL_Rect{static_cast<int>(rng() % (t.w() + 20)) - 10, static_cast<int>(rng() % (t.h() + 20)) - 10,
                      static_cast<int>(rng() % (t.w() + 10)), static_cast<int>(rng() % (t.h() + 10))};
  }
  // Source rectangles mostly inside, sometimes across the texture's edges.
  const int sw = 1 + static_cast<int>(rng() % tex.w), sh = 1 + static_cast<int>(rng() % tex.h);
  // x lies in [0, tex.w - sw], so before the shift below the rectangle lies wholly inside the
  // texture.
  c.srcrect = SDL_Rect{static_cast<int>(rng() % static_cast<unsigned>(tex.w - sw + 1)),
                       static_cast<int>(rng() % static_cast<unsigned>(tex.h - sh + 1)), sw, sh};
  // One copy in eight moves the rectangle by -4..4 and grows it by 0..4, which can push it over or
  // past an edge.
  if (rng() % 8 == 0) {
    c.srcrect.x += static_cast<int>(rng() % 9) - 4;
    c.srcrect.y += static_cast<int>(rng() % 9) - 4;
    c.srcrect.w += static_cast<int>(rng() % 5);
    c.srcrect.h += static_cast<int>(rng() % 5);
  }
  // The size SDL will use: the source trimmed to the texture.
  const int ew = std::min(c.srcrect.x + c.srcrect.w, tex.w) - std::max(c.srcrect.x, 0);
  const int eh = std::min(c.srcrect.y + c.srcrect.h, tex.h) - std::max(c.srcrect.y, 0);
  // Half the copies get fractional positions and sizes, and the rest stay on whole pixels.
  const bool frac = rng() % 2 == 0;
  switch (kind) {
    case CopyKind::unscaled:
      // Adds 0..0.999 of a pixel to the trimmed size when frac is set, so the destination stays
      // within a pixel of the source.
      c.dst.w = static_cast<float>(ew) + (frac ? static_cast<float>(rng() % 1000) / 1000.0f : 0.0f);
      c.dst.h = static_cast<float>(eh) + (frac ? static_cast<float>(rng() % 1000) / 1000.0f : 0.0f);
      // The range runs from -ew-2, which is fully off the left, to t.w()+2, which is off the
      // right, so copies land outside, across and inside.
      c.dst.x = copy_test_coord(rng, -ew - 2, t.w() + 2, frac);
      c.dst.y = copy_test_coord(rng, -eh - 2, t.h() + 2, frac);
      break;
    case CopyKind::scaled_inside:
    case CopyKind::scaled_crossing: {
      int w, h;
      // Cases 2 and 3 both fall to the default, so half of the scaled copies stay near the source
      // size.
      switch (rng() % 4) {
        case 0:  // down a lot
          w = 1 + static_cast<int>(rng() % 8);
          h = 1 + static_cast<int>(rng() % 8);
          break;
        case 1:  // up a lot
          w = static_cast<int>(rng() % static_cast<unsigned>(t.w())) + 1;
          h = static_cast<int>(rng() % static_cast<unsigned>(t.h())) + 1;
          break;
        default:  // near the source's size
          // Scales by 50..249 percent with integer division. For ew 40 that gives 20..99. The max
          // keeps at least 1 when ew is tiny or not positive.
          w = std::max(1, ew * static_cast<int>(50 + rng() % 200) / 100);
          h = std::max(1, eh * static_cast<int>(50 + rng() % 200) / 100);
      }
      if (kind == CopyKind::scaled_inside) {
        w = std::min(w, t.w());
        h = std::min(h, t.h());
        // The clamps above keep w <= t.w(), so t.w() - w + 1 is at least 1 and x lies in [0, t.w()
        // - w].
        c.dst.x = static_cast<float>(rng() % static_cast<unsigned>(t.w() - w + 1));
        c.dst.y = static_cast<float>(rng() % static_cast<unsigned>(t.h() - h + 1));
        if (frac) {  // truncation keeps it inside
          c.dst.x += static_cast<float>(rng() % 1000) / 1000.0f;
          c.dst.y += static_cast<float>(rng() % 1000) / 1000.0f;
        }
      } else {
        // One crossing copy in six is 2..5 times the target in each direction.
        if (rng() % 6 == 0) {  // far bigger than the target
          w = t.w() * static_cast<int>(2 + rng() % 4);
          h = t.h() * static_cast<int>(2 + rng() % 4);
        }
        // x lies in [-w, t.w()], from just fully left of the target to just at its right edge.
        c.dst.x = copy_test_coord(rng, -w, t.w(), frac);
        c.dst.y = copy_test_coord(rng, -h, t.h(), frac);
      }
      // The fraction is added after the position is chosen, for both scaled kinds.
      c.dst.w = static_cast<float>(w) + (frac ? static_cast<float>(rng() % 1000) / 1000.0f : 0.0f);
      c.dst.h = static_cast<float>(h) + (frac ? static_cast<float>(rng() % 1000) / 1000.0f : 0.0f);
      break;
    }
    case CopyKind::odd:
      // Sizes below a pixel, empty or negative rectangles, far outside, edges exactly.
      switch (rng() % 6) {
        case 0:
          c.dst = SDL_FRect{copy_test_coord(rng, -3, t.w() + 2, true), copy_test_coord(rng, -3, t.h() + 2, true),
                            static_cast<float>(rng() % 1000) / 1000.0f, static_cast<float>(rng() % 1500) / 1000.0f};
          break;
        case 1:
          c.dst = SDL_FRect{copy_test_coord(rng, -3, 3, true), copy_test_coord(rng, -3, 3, true),
                            -static_cast<float>(rng() % 5), static_cast<float>(rng() % 5)};
          break;
        case 2:
          c.srcrect.w = -static_cast<int>(rng() % 3);
          c.dst = SDL_FRect{0, 0, 10, 10};
          break;
        case 3:
          // Starts exactly at the right edge. The alternative ends exactly at 0 on both axes.
          // Either way, taking 0.001 off x moves it just over that edge or further out.
          c.dst = SDL_FRect{static_cast<float>(t.w()), 0, 5, 5};
          if (rng() % 2) c.dst = SDL_FRect{-5, -5, 5, 5};
          if (rng() % 2) c.dst.x -= 0.001f;
          break;
        case 4:
          c.dst = SDL_FRect{-0.5f, -0.75f, static_cast<float>(ew), static_cast<float>(eh)};
          break;
        default:
          // x is t.w() - 0.001, which reaches into the last column by a hair, and y is the last
          // row.
          c.dst = SDL_FRect{static_cast<float>(t.w() - 1) + 0.999f, static_cast<float>(t.h() - 1), 3.5f, 1.25f};
      }
      break;
  }
  return c;
}

// The texture is shared by many cases, so its mode and mods are set again on every call. A null
// clip turns clipping off. The flush makes SDL write its pixels before the test reads t.px().
void sdl_draw_copy(const CopyTestTarget& t, CopyTestTexture& tex, const soft::CopyDraw& c) {
  SDL_SetTextureBlendMode(tex.texture, c.mode);
  SDL_SetTextureColorMod(tex.texture, c.mod.r, c.mod.g, c.mod.b);
  SDL_SetTextureAlphaMod(tex.texture, c.mod.a);
  SDL_RenderSetClipRect(t.renderer, c.has_clip ? &c.clip : nullptr);
  SDL_RenderCopyExF(t.renderer, tex.texture, &c.srcrect, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
  SDL_RenderFlush(t.renderer);
}

// The cases count is divided by 10 on the 640x480 target and by 3 on the others.
struct CopyKindCase {
  const char* name;
  CopyKind kind;
  int cases;
};

TEST(SoftCopy, MatchesSdlSoftwareRenderer) {
  const CopyKindCase kinds[] = {
      {"unscaled", CopyKind::unscaled, 2500},
      {"scaled inside", CopyKind::scaled_inside, 2500},
      {"scaled crossing", CopyKind::scaled_crossing, 1500},
      {"odd", CopyKind::odd, 600},
  };
  // Target sizes include odd widths and a tall, narrow one.
  const int sizes[][2] = {{97, 61}, {160, 120}, {33, 200}, {640, 480}};
  // A fixed seed makes every failing case reproducible from its printed index.
  std::mt19937 rng(4903);
  CopyTestNoise noise(4903);
  for (const auto& size : sizes) {
    CopyTestTarget t(size[0], size[1]);
    ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
    // Texture sizes include one pixel, one tiny size and thin strips in both directions.
    const int tex_sizes[][2] = {{1, 1}, {7, 5}, {64, 64}, {256, 256}, {300, 20}, {3, 90}};
    std::vector<std::unique_ptr<CopyTestTexture>> textures;
    for (const auto& ts : tex_sizes) textures.push_back(std::make_unique<CopyTestTexture>(t.renderer, ts[0], ts[1], noise));
    const bool big = size[0] == 640;
    // before keeps the noise the target held before SDL drew, and mine is scratch space for
    // drawing our plan.
    std::vector<uint32_t> before(t.size()), mine(t.size());
    for (const CopyKindCase& k : kinds) {
      int drawn = 0, left_to_sdl = 0;
      // For example, unscaled runs 250 cases on 640x480 and 833 on each other size.
      const int n = big ? k.cases / 10 : k.cases / 3;
      for (int i = 0; i < n; ++i) {
        CopyTestTexture& tex = *textures[rng() % textures.size()];
        const soft::CopyDraw c = random_copy(k.kind, rng, t, tex);
        // Fresh noise each case means any pixel written or missed by either side shows up.
        t.fill(noise);
        // The pixels are uint32_t, hence the size * 4 bytes.
        std::memcpy(before.data(), t.px(), before.size() * 4);
        sdl_draw_copy(t, tex, c);
        const std::unique_ptr<soft::Plan> plan = soft::plan_unturned_copy(c);
        if (!plan) {
          ++left_to_sdl;
          continue;
        }
        // Counts only the cases where SDL changed some pixel, to check below that most cases test
        // real drawing.
        if (std::memcmp(before.data(), t.px(), before.size() * 4) != 0) ++drawn;
        const std::string err = draw_in_bands_and_compare(*plan, t, before, mine, t.px(), rng);
        ASSERT_EQ(err, "") << k.name << " case " << i << ": " << describe_copy(c);
      }
      EXPECT_EQ(left_to_sdl, 0) << k.name;
      // Odd copies are exempt, because many of them draw nothing by design.
      if (k.kind != CopyKind::odd) {
        EXPECT_GT(drawn, n / 2) << k.name << ": too few cases draw anything";
      }
    }
  }
}

// Mirrored or turned copies are not this way's.
TEST(SoftCopy, LeavesTurnsAndMirrorsToTheTurnedWay) {
  // A 4x4 picture of a single colour; only whether a plan is returned matters here.
  std::vector<uint32_t> px(16, 0xFF00FF00u);
  soft::CopyDraw c;
  c.src = soft::Pixels{px.data(), 4, 4, 16};
  c.srcrect = SDL_Rect{0, 0, 4, 4};
  c.dst = SDL_FRect{1, 1, 4, 4};
  c.target_w = c.target_h = 8;
  // Only whole turns with no flip expect a plan. Fractional, huge or quarter turns and any flip
  // expect none.
  const struct {
    double angle;
    SDL_RendererFlip flip;
    bool straight;
  } cases[] = {{0, SDL_FLIP_NONE, true},        {720, SDL_FLIP_NONE, true},  {-360, SDL_FLIP_NONE, true},
               {0, SDL_FLIP_HORIZONTAL, false}, {0, SDL_FLIP_VERTICAL, false}, {90, SDL_FLIP_NONE, false},
               {360.5, SDL_FLIP_NONE, false},   {1e300, SDL_FLIP_NONE, false}};
  for (const auto& k : cases) {
    c.angle = k.angle;
    c.flip = k.flip;
    EXPECT_EQ(soft::plan_unturned_copy(c) != nullptr, k.straight) << "angle " << k.angle << " flip " << k.flip;
  }
}

// Filled rectangles: inside, across every edge, outside, empty and negative sizes (SDL
// fills at least one pixel), every blend mode, colours with alpha 0, 255 and between.
TEST(SoftFill, MatchesSdlSoftwareRenderer) {
  const int sizes[][2] = {{97, 61}, {640, 480}};
  std::mt19937 rng(4904);
  CopyTestNoise noise(4904);
  for (const auto& size : sizes) {
    CopyTestTarget t(size[0], size[1]);
    ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
    std::vector<uint32_t> before(t.size()), mine(t.size());
    // 150 cases on 640x480 against 1500 on 97x61.
    const int n = size[0] == 640 ? 150 : 1500;
    int drawn = 0;
    for (int i = 0; i < n; ++i) {
      const int tw = t.w(), th = t.h();
      // x lies in [-20, w+19] and the width in [0, w+9], so the rectangle can sit inside, across,
      // outside or be empty.
      SDL_Rect r{static_cast<int>(rng() % (tw + 40)) - 20, static_cast<int>(rng() % (th + 40)) - 20,
                 static_cast<int>(rng() % (tw + 10)), static_cast<int>(rng() % (th + 10))};
      if (rng() % 8 == 0) r.w = -static_cast<int>(rng() % 3);
      if (rng() % 8 == 0) r.h = -static_cast<int>(rng() % 3);
      // One case in ten covers the whole target with a 5-pixel margin.
      if (rng() % 10 == 0) r = SDL_Rect{-5, -5, tw + 10, th + 10};
      const SDL_BlendMode mode = kCopyModes[rng() % 5];
      SDL_Color c{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                  static_cast<uint8_t>(rng())};
      // One colour in three is forced to alpha 0 or 255, the two ends SDL's blending may treat
      // specially.
      if (rng() % 3 == 0) c.a = rng() % 2 ? 0 : 255;
      const bool has_clip = rng() % 3 == 0;
      // The clip is drawn on every case and used only when has_clip is set.
      const SDL_Rect clip{static_cast<int>(rng() % (tw + 20)) - 10, static_cast<int>(rng() % (th + 20)) - 10,
                          static_cast<int>(rng() % (tw + 10)), static_cast<int>(rng() % (th + 10))};
      t.fill(noise);
      std::memcpy(before.data(), t.px(), before.size() * 4);
      // The draw state is set again on every case, since the renderer keeps it between calls.
      SDL_SetRenderDrawBlendMode(t.renderer, mode);
      SDL_SetRenderDrawColor(t.renderer, c.r, c.g, c.b, c.a);
      SDL_RenderSetClipRect(t.renderer, has_clip ? &clip : nullptr);
      SDL_RenderFillRect(t.renderer, &r);
      SDL_RenderFlush(t.renderer);
      // Takes the same rectangle, mode, colour and clip that SDL was given.
      const std::unique_ptr<soft::Plan> plan = soft::plan_fill(r, mode, c, has_clip, clip, tw, th);
      // Every fill must get a plan, unlike copies.
      ASSERT_NE(plan, nullptr);
      if (std::memcmp(before.data(), t.px(), before.size() * 4) != 0) ++drawn;
      const std::string err = draw_in_bands_and_compare(*plan, t, before, mine, t.px(), rng);
      ASSERT_EQ(err, "") << "case " << i << ": rect " << r.x << "," << r.y << " " << r.w << "x" << r.h << " mode "
                         << mode << " colour " << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a)
                         << " clip " << (has_clip ? "" : "off ") << clip.x << "," << clip.y << " " << clip.w << "x"
                         << clip.h << " target " << tw << "x" << th;
    }
    EXPECT_GT(drawn, n / 3);  // a transparent blend or a white MOD changes nothing
  }
}

}  // namespace
