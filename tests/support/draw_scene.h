// A busy scene of random draws through the platform layer, for checking that the drawing
// shortcuts (opaque pictures drawn without blending, covered and unseen draws left out)
// give the same pixels as the plain draws on whichever renderer runs: every draw kind,
// blend kind, strength, brightness, scale, turn and mirror, draw areas, an off-screen
// target with alpha that is cleared and drawn back, and now and then an opaque picture
// over the whole screen. Needs the kit up (pf::init).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/draw_queue.h"
#include "platform/graphics.h"

namespace draw_scene {

// A small, fixed random sequence (the same on every machine).
struct rng {
  uint32_t s;
  uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int in(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
  template <class T, size_t N>
  const T& pick(const T (&a)[N]) { return a[next() % N]; }
};

// w x h noise: `holes` in 256 of the pixels are pure black (transparent in a 24-bit
// picture); with `alpha`, a 32-bit picture whose right third fades.
inline int noise_picture(int w, int h, uint32_t seed, int holes, bool alpha) {
  rng r{seed};
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = (r.next() & 0xFFFFFFu) | 0x010101u;  // never pure black by chance
      if (static_cast<int>(r.next() % 256) < holes) v = 0;
      uint32_t a = 255;
      if (alpha && x > 2 * w / 3) a = static_cast<uint32_t>(r.in(0, 255));
      px[static_cast<size_t>(y * w + x)] = (a << 24) | v;
    }
  std::vector<uint8_t> bmp = pf::encode_bmp(w, h, px.data(), alpha);
  return pf::load_graph_mem(bmp.data(), bmp.size());
}

struct pictures {
  int opaque = 0;  // no transparent pixel
  int holes = 0;   // a few transparent pixels
  int alpha = 0;   // 32-bit, partly see-through
  int sheet = 0;   // left half opaque, right half with holes
  int cells[4] = {};
  // Ink in a middle part only, transparent black around it, and a part of it cut across the
  // ink: pictures beside transparent pixels, which a copy's edge may sample on OpenGL.
  int sprite = 0;
  int sprite_part = 0;
  int screen = 0;  // an off-screen target with alpha
  bool ok() const {
    return opaque && holes && alpha && sheet && cells[0] && cells[1] && cells[2] && cells[3] &&
           sprite && sprite_part && screen;
  }
};

inline pictures load_pictures() {
  pictures p;
  p.opaque = noise_picture(96, 80, 11, 0, false);
  p.holes = noise_picture(64, 64, 12, 3, false);
  p.alpha = noise_picture(48, 48, 13, 0, true);
  // The sheet: a 128 x 64 picture, its left half without holes.
  {
    rng r{14};
    std::vector<uint32_t> px(128 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x) {
        uint32_t v = (r.next() & 0xFFFFFFu) | 0x010101u;
        if (x >= 64 && r.next() % 16 == 0) v = 0;
        px[static_cast<size_t>(y * 128 + x)] = 0xFF000000u | v;
      }
    std::vector<uint8_t> bmp = pf::encode_bmp(128, 64, px.data(), false);
    p.sheet = pf::load_graph_mem(bmp.data(), bmp.size());
  }
  for (int k = 0; k < 4; ++k) p.cells[k] = pf::derive_graph((k % 2) * 64, (k / 2) * 32, 64, 32, p.sheet);
  {
    rng r{15};
    std::vector<uint32_t> px(96 * 80, 0xFF000000u);
    for (int y = 21; y < 51; ++y)
      for (int x = 37; x < 61; ++x)
        px[static_cast<size_t>(y * 96 + x)] = 0xFF000000u | (r.next() & 0xFFFFFFu) | 0x010101u;
    std::vector<uint8_t> bmp = pf::encode_bmp(96, 80, px.data(), false);
    p.sprite = pf::load_graph_mem(bmp.data(), bmp.size());
    p.sprite_part = pf::derive_graph(45, 9, 40, 40, p.sprite);
  }
  p.screen = pf::make_screen(320, 200, true);
  return p;
}

// Draws `count` random draws from `seed`, into the back buffer and the off-screen target.
inline void draw(const pictures& p, uint32_t seed, int count) {
  rng r{seed};
  const int any[] = {p.opaque, p.opaque, p.opaque, p.holes, p.alpha, p.sheet,
                     p.cells[0], p.cells[1], p.cells[2], p.cells[3],
                     p.sprite,  p.sprite,  p.sprite_part};
  const pf::Blend kinds[] = {pf::Blend::none, pf::Blend::alpha, pf::Blend::alpha, pf::Blend::alpha,
                             pf::Blend::add, pf::Blend::sub, pf::Blend::mul, pf::Blend::invsrc};
  const int params[] = {255, 255, 255, 254, 200, 128, 0};
  const int brights[][3] = {{255, 255, 255}, {255, 255, 255}, {200, 120, 255}, {0, 0, 0}, {90, 90, 90}};
  const double scales[] = {1.0, 1.0, 1.0, 1.5, 0.75, 2.25, 3.0, 0.5};
  const double angles[] = {0.0, 0.0, 0.0, 0.4, 1.5707963267948966, 3.141592653589793, -2.2};
  const float fractions[] = {0.0f, 0.0f, 0.25f, 0.5f, 0.7f};
  auto fx = [&](int lo, int hi) { return static_cast<float>(r.in(lo, hi)) + r.pick(fractions); };
  bool on_screen = false;
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::set_draw_bright(255, 255, 255);
  for (int i = 0; i < count; ++i) {
    const int g = r.pick(any);
    const bool trans = r.next() % 5 != 0;
    const int w = on_screen ? 320 : 1280, h = on_screen ? 200 : 720;
    switch (r.next() % 17) {
      case 0:
        pf::set_draw_blend_mode(r.pick(kinds), r.pick(params));
        break;
      case 1: {
        const int* b = r.pick(brights);
        pf::set_draw_bright(b[0], b[1], b[2]);
        break;
      }
      case 2:
        pf::draw_graph(r.in(-100, w), r.in(-100, h), g, trans);
        break;
      case 3:
        pf::draw_rota_graph(fx(-100, w + 100), fx(-100, h + 100), r.pick(scales), r.pick(angles), g,
                            trans, r.next() % 3 == 0);
        break;
      case 4:
        pf::draw_rota_graph3(fx(-100, w + 100), fx(-100, h + 100), fx(0, 40), fx(0, 40),
                             r.pick(scales) * (r.next() % 4 == 0 ? -1.0 : 1.0), r.pick(scales),
                             r.pick(angles), g, trans, r.next() % 3 == 0);
        break;
      case 5: {
        const float x1 = fx(-200, w), y1 = fx(-200, h);
        pf::draw_extend_graph(x1, y1, x1 + fx(-300, 600), y1 + fx(-300, 600), g, trans);
        break;
      }
      case 6: {
        const float x = fx(-50, w), y = fx(-50, h);
        pf::draw_modi_graph(x, y, x + fx(20, 200), y + fx(-20, 20), x + fx(20, 220), y + fx(20, 200),
                            x + fx(-20, 20), y + fx(20, 180), g, trans);
        break;
      }
      case 7:
        pf::draw_rect_graph(r.in(-50, w), r.in(-50, h), r.in(-8, 60), r.in(-8, 50), r.in(1, 90),
                            r.in(1, 90), g, trans, r.next() % 3 == 0);
        break;
      case 8: {
        std::vector<pf::RectPiece> pieces;
        const int x = r.in(-50, w), y = r.in(-50, h), n = r.in(1, 40);
        for (int k = 0; k < n; ++k) pieces.push_back({x + (k % 3), y + k, 0, r.in(0, 60), r.in(8, 96), 1});
        pf::draw_rect_graph_list(pieces.data(), n, g, trans);
        break;
      }
      case 9: {
        const int x = r.in(-50, w), y = r.in(-50, h);
        pf::draw_box(x, y, x + r.in(-200, 400), y + r.in(-200, 300),
                     pf::get_color(r.in(0, 255), r.in(0, 255), r.in(0, 255)), r.next() % 4 != 0);
        break;
      }
      case 10:
        pf::draw_line(r.in(-50, w), r.in(-50, h), r.in(-50, w + 50), r.in(-50, h + 50),
                      pf::get_color(r.in(0, 255), r.in(0, 255), r.in(0, 255)));
        break;
      case 11:
        if (r.next() % 2) pf::set_draw_area(0, 0, w, h);
        else pf::set_draw_area(r.in(-20, w / 2), r.in(-20, h / 2), r.in(w / 2, w + 20), r.in(h / 2, h + 20));
        break;
      case 12: {
        // An opaque picture over the whole target, at whole or fractional places, turned or not.
        const float m = static_cast<float>(r.in(0, 30)) + r.pick(fractions);
        if (r.next() % 3 == 0)
          pf::draw_rota_graph(w * 0.5f, h * 0.5f, 30.0, r.next() % 2 ? 0.0 : 0.01, p.opaque, true);
        else
          pf::draw_extend_graph(-m, -m, static_cast<float>(w) + m, static_cast<float>(h) + m,
                                r.next() % 4 ? p.opaque : p.cells[0], true);
        break;
      }
      case 13:
        on_screen = !on_screen;
        pf::set_draw_screen(on_screen ? p.screen : pf::SCREEN_BACK);
        if (on_screen && r.next() % 2) pf::clear_draw_screen();
        break;
      case 14:
        if (!on_screen)
          pf::draw_rota_graph(fx(0, w), fx(0, h), r.pick(scales), r.pick(angles), p.screen, true);
        break;
      case 15:
        pf::draw_graph(r.in(-40, w - 40), r.in(-40, h - 40), g, trans);
        break;
      case 16:
        // Huge: more than the target's area.
        pf::draw_rota_graph(fx(0, w), fx(0, h), 40.0, r.pick(angles), g, trans);
        break;
    }
  }
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::set_draw_blend_mode(pf::Blend::alpha, 200);
  pf::draw_graph(100, 100, p.screen, true);
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::set_draw_bright(255, 255, 255);
}

// The back buffer and then the off-screen target, as 0xAARRGGBB.
inline std::vector<uint32_t> read_back(const pictures& p) {
  std::vector<uint32_t> px = pf::read_pixels(0, 0, 1280, 720);
  pf::set_draw_screen(p.screen);
  std::vector<uint32_t> s = pf::read_pixels(0, 0, 320, 200);
  pf::set_draw_screen(pf::SCREEN_BACK);
  px.insert(px.end(), s.begin(), s.end());
  return px;
}

// A fresh start for a scene: the back buffer black, the off-screen target clear.
inline void clear_all(const pictures& p) {
  pf::set_draw_screen(p.screen);
  pf::clear_draw_screen();
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::clear_draw_screen();
}

struct outcome {
  size_t differ = 0;  // pixels that differ from the plain draws
  long left_out = 0;  // draws the shortcuts left out
  long on_cpu = 0;    // draws made on the CPU (software renderer)
};

// The scene of `seed` drawn plainly (every draw by SDL) and with the shortcuts and the
// drawing on the CPU.
inline outcome compare(const pictures& p, uint32_t seed, int count) {
  outcome o;
  pf::detail::set_draw_shortcuts(false);
  pf::detail::set_cpu_drawing(false);
  clear_all(p);
  draw(p, seed, count);
  const std::vector<uint32_t> plain = read_back(p);
  pf::detail::set_draw_shortcuts(true);
  pf::detail::set_cpu_drawing(true);
  const long before = pf::detail::draws_left_out(), cpu_before = pf::detail::draws_on_cpu();
  clear_all(p);
  draw(p, seed, count);
  const std::vector<uint32_t> quick = read_back(p);
  o.left_out = pf::detail::draws_left_out() - before;
  o.on_cpu = pf::detail::draws_on_cpu() - cpu_before;
  for (size_t i = 0; i < plain.size() && i < quick.size(); ++i) o.differ += plain[i] != quick[i];
  o.differ += plain.size() != quick.size();
  return o;
}

// Four seeded scenes drawn plainly and with the shortcuts: no pixel may differ, and the
// scenes must hide some draws, or the shortcuts were never tried; on the software
// renderer most draws must be made on the CPU.
inline void expect_shortcuts_keep_every_pixel() {
  const pictures p = load_pictures();
  ASSERT_TRUE(p.ok());
  long left_out = 0, on_cpu = 0;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    const outcome o = compare(p, seed, 300);
    EXPECT_EQ(o.differ, 0u) << "seed " << seed;
    left_out += o.left_out;
    on_cpu += o.on_cpu;
  }
  EXPECT_GT(left_out, 0) << "the scenes hide some draws";
  if (pf::detail::renderer_is_software()) {
    EXPECT_GT(on_cpu, 300) << "the scenes draw on the CPU";
  }
}

}  // namespace draw_scene
