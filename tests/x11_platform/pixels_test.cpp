// Pixel read-backs on the OpenGL renderer under a real X display: the blend kinds on
// premultiplied colour, brightness, four-corner draws and handles that draw nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/picture_decode.h"
#include "platform/read_ahead.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tests/support/draw_scene.h"
#include "tests/support/program_links.h"

namespace {

constexpr uint32_t BACKDROP = 0x6496C8;  // (100, 150, 200)
constexpr uint32_t ORANGE = 0xC86400;    // (200, 100, 0)

struct Rgb {
  int r, g, b;
};

Rgb split(uint32_t v) {
  return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
          static_cast<int>(v & 255)};
}

// 4 x 4: the left half `colour` at `alpha`, the right half pure black.
int half_picture(uint32_t colour, int alpha, bool with_alpha) {
  std::vector<uint32_t> px(16);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      px[static_cast<size_t>(y * 4 + x)] =
          x < 2 ? (static_cast<uint32_t>(alpha) << 24) | colour : 0xFF000000u;
  std::vector<uint8_t> bmp = pf::encode_bmp(4, 4, px.data(), with_alpha);
  return pf::load_graph_mem(bmp.data(), bmp.size());
}

class X11Pixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("TALIVERNE_NOWAIT", "1", 1);
    pf::ScreenSetup setup;
    setup.title = "pixel test";
    ASSERT_TRUE(pf::init(setup));
  }
  static void TearDownTestSuite() { pf::shutdown(); }
  void SetUp() override {
    ASSERT_TRUE(pf::is_initialised());
    // The premultiplied blend kinds need the OpenGL renderer, the path players take.
    ASSERT_FALSE(pf::detail::renderer_is_software());
    screen_ = pf::make_screen(64, 64, true);
    ASSERT_NE(screen_, 0);
    pf::set_draw_screen(screen_);
    pf::set_draw_bright(255, 255, 255);
    fill(BACKDROP);
  }
  void TearDown() override {
    pf::set_draw_blend_mode(pf::Blend::none, 255);
    pf::set_draw_bright(255, 255, 255);
    pf::init_graph();
  }
  void fill(uint32_t colour) {
    pf::set_draw_blend_mode(pf::Blend::none, 255);
    pf::draw_box(0, 0, 64, 64, colour, true);
  }
  uint32_t at(int x, int y) { return pf::read_pixels(x, y, 1, 1).at(0) & 0xFFFFFF; }

  int screen_ = 0;
};

#define EXPECT_RGB_NEAR(actual, r_, g_, b_)                 \
  do {                                                      \
    Rgb a_ = split(actual);                                 \
    EXPECT_NEAR(a_.r, r_, 2) << "red";                      \
    EXPECT_NEAR(a_.g, g_, 2) << "green";                    \
    EXPECT_NEAR(a_.b, b_, 2) << "blue";                     \
  } while (0)

struct BlendCase {
  const char* name;
  pf::Blend kind;
  int param;
  int alpha;        // of the picture's coloured half (32-bit picture when below 255)
  Rgb bright;
  Rgb expect;       // over the backdrop (100, 150, 200)
};

// Picture colour (200, 100, 0); expected values worked out on premultiplied colour.
const BlendCase BLEND_CASES[] = {
    {"alpha", pf::Blend::alpha, 255, 255, {255, 255, 255}, {200, 100, 0}},
    {"alpha half", pf::Blend::alpha, 128, 255, {255, 255, 255}, {150, 125, 100}},
    {"alpha of a half-transparent picture", pf::Blend::alpha, 255, 128, {255, 255, 255}, {150, 125, 100}},
    {"no blend keeps transparency", pf::Blend::none, 255, 255, {255, 255, 255}, {200, 100, 0}},
    {"add", pf::Blend::add, 255, 255, {255, 255, 255}, {255, 250, 200}},
    {"add half", pf::Blend::add, 128, 255, {255, 255, 255}, {200, 200, 200}},
    {"add of a half-transparent picture", pf::Blend::add, 255, 128, {255, 255, 255}, {200, 200, 200}},
    {"sub", pf::Blend::sub, 255, 255, {255, 255, 255}, {0, 50, 200}},
    {"sub half", pf::Blend::sub, 128, 255, {255, 255, 255}, {0, 100, 200}},
    {"mul", pf::Blend::mul, 255, 255, {255, 255, 255}, {78, 59, 0}},
    {"mul half", pf::Blend::mul, 128, 255, {255, 255, 255}, {89, 104, 100}},
    {"invsrc", pf::Blend::invsrc, 255, 255, {255, 255, 255}, {55, 155, 255}},
    {"invsrc of a half-transparent picture", pf::Blend::invsrc, 255, 128, {255, 255, 255}, {78, 153, 228}},
    {"bright", pf::Blend::alpha, 255, 255, {255, 128, 0}, {200, 50, 0}},
    {"bright add", pf::Blend::add, 255, 255, {128, 128, 128}, {200, 200, 200}},
    {"bright half", pf::Blend::alpha, 128, 255, {0, 0, 0}, {50, 75, 100}},
};

TEST_F(X11Pixels, BlendKindsOnPremultipliedColour) {
  for (const BlendCase& c : BLEND_CASES) {
    SCOPED_TRACE(c.name);
    fill(BACKDROP);
    int g = half_picture(ORANGE, c.alpha, c.alpha < 255);
    ASSERT_NE(g, 0);
    pf::set_draw_blend_mode(c.kind, c.param);
    pf::set_draw_bright(c.bright.r, c.bright.g, c.bright.b);
    pf::draw_graph(10, 10, g, true);
    pf::set_draw_bright(255, 255, 255);
    EXPECT_RGB_NEAR(at(11, 11), c.expect.r, c.expect.g, c.expect.b);
    // The black half of a 24-bit picture is transparent in every kind.
    if (c.alpha == 255) {
      EXPECT_EQ(at(13, 11), BACKDROP);
    }
    pf::delete_graph(g);
  }
}

TEST_F(X11Pixels, CopyWithoutTransparency) {
  int g = half_picture(ORANGE, 255, false);
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::draw_graph(10, 10, g, false);
  EXPECT_EQ(at(11, 11), ORANGE);
  EXPECT_EQ(at(13, 11), 0u);
}

TEST_F(X11Pixels, BoxesHonourTheBlend) {
  pf::set_draw_blend_mode(pf::Blend::alpha, 128);
  pf::draw_box(0, 0, 8, 8, ORANGE, true);
  EXPECT_RGB_NEAR(at(4, 4), 150, 125, 100);
  pf::set_draw_blend_mode(pf::Blend::sub, 255);
  pf::draw_box(8, 0, 16, 8, ORANGE, true);
  EXPECT_RGB_NEAR(at(12, 4), 0, 50, 200);
  pf::set_draw_blend_mode(pf::Blend::add, 255);
  pf::set_draw_bright(128, 128, 128);
  pf::draw_box(16, 0, 24, 8, ORANGE, true);
  EXPECT_RGB_NEAR(at(20, 4), 200, 200, 200);
}

TEST_F(X11Pixels, FourCornerDrawCoversTheQuad) {
  fill(0);
  std::vector<uint32_t> white(64, 0xFFFFFFFFu);
  std::vector<uint8_t> bmp = pf::encode_bmp(8, 8, white.data(), false);
  int g = pf::load_graph_mem(bmp.data(), bmp.size());
  ASSERT_NE(g, 0);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::set_draw_bright(255, 0, 0);
  // A trapezoid: narrow at the top, wide at the bottom.
  pf::draw_modi_graph(24, 8, 40, 8, 60, 56, 4, 56, g, true);
  pf::set_draw_bright(255, 255, 255);
  struct Probe {
    int x, y;
    bool inside;
  } probes[] = {{32, 10, true}, {32, 54, true}, {8, 54, true},   {56, 54, true},
                {10, 12, false}, {54, 12, false}, {32, 4, false}, {32, 60, false}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(at(p.x, p.y), p.inside ? 0xFF0000u : 0u);  // brightness tints the corners too
  }
}

TEST_F(X11Pixels, RotationAndFlipPlaceThePicture) {
  int g = half_picture(ORANGE, 255, false);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  // Mirrored: the coloured half lands on the right.
  pf::draw_rota_graph(32.0f, 32.0f, 2.0, 0.0, g, true, true);
  EXPECT_EQ(at(29, 32), BACKDROP);
  EXPECT_EQ(at(34, 32), ORANGE);
  // Half a turn does the same.
  fill(BACKDROP);
  pf::draw_rota_graph(32.0f, 32.0f, 2.0, 3.14159265, g, true);
  EXPECT_EQ(at(29, 32), BACKDROP);
  EXPECT_EQ(at(34, 32), ORANGE);
}

TEST_F(X11Pixels, HandlesThatDrawNothing) {
  int g = half_picture(ORANGE, 255, false);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  int outside = pf::derive_graph(3, 3, 2, 2, g);  // reaches past the 4 x 4 picture
  int cell = pf::derive_graph(0, 0, 2, 2, g);
  EXPECT_EQ(outside, 0);
  ASSERT_NE(cell, 0);
  pf::draw_graph(0, 0, cell, true);
  EXPECT_EQ(at(1, 1), ORANGE);
  fill(BACKDROP);
  pf::draw_rect_graph(0, 0, 4, 4, 4, 4, g, true);  // a rectangle wholly outside the picture
  pf::delete_graph(g);
  for (int h : {0, outside, g, cell}) {
    pf::draw_graph(0, 0, h, true);
    pf::draw_rota_graph(8, 8, 4.0, 0.0, h, true);
    pf::draw_modi_graph(0, 0, 32, 0, 32, 32, 0, 32, h, true);
  }
  std::vector<uint32_t> px = pf::read_pixels(0, 0, 32, 32);
  for (uint32_t v : px) ASSERT_EQ(v & 0xFFFFFF, BACKDROP);
}

TEST_F(X11Pixels, TextLeavesInk) {
  fill(0);
  pf::change_font("");
  pf::set_font_size(20);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::draw_string(2, 2, "タリ", pf::get_color(255, 255, 255));
  pf::set_draw_bright(0, 255, 0);
  pf::draw_string(2, 30, "Ta", pf::get_color(255, 255, 255));
  pf::set_draw_bright(255, 255, 255);
  int ink = 0, green_only = 0;
  for (uint32_t v : pf::read_pixels(0, 0, 64, 28)) ink += (v & 0xFFFFFF) != 0;
  for (uint32_t v : pf::read_pixels(0, 28, 64, 28)) {
    Rgb c = split(v);
    if (c.g > 0) green_only += c.r == 0 && c.b == 0 ? 1 : -1000;
  }
  EXPECT_GT(ink, 20);
  EXPECT_GT(green_only, 10);  // brightness tints text as it tints pictures
}

// Opaque pictures drawn without blending, and draws left out where a later opaque draw
// covers them or nothing of them reaches the target: the same pixels as the plain draws.
// The read-ahead hands a picture over in OpenGL's own byte order (red and blue traded), so
// that its upload is a plain copy. Drawn, read back, drawn turned and added, and after
// pixels are written into it, it must be the same as the picture loaded on the spot.
TEST_F(X11Pixels, PicturesReadAheadMatchPicturesLoadedOnTheSpot) {
  ASSERT_TRUE(pf::detail::uploads_in_rgba_order());
  const std::string dir = program_links::make_temp_dir("taliverne_rgba_");
  const std::string saved_dir = pf::program_dir();
  pf::set_program_dir(dir);
  constexpr int W = 37, H = 23;
  std::mt19937 rng(7);
  std::vector<uint32_t> px(W * H);
  for (uint32_t& v : px) v = rng() % 5 == 0 ? 0xFF000000u : (0xFF000000u | (rng() & 0xFFFFFF));
  const std::vector<uint8_t> bmp = pf::encode_bmp(W, H, px.data(), false);
  std::ofstream(dir + "/pic.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));

  std::vector<bool> ahead;
  pf::set_picture_load_observer([&](const pf::picture_load& l) { ahead.push_back(l.read_ahead); });
  pf::read_ahead({"pic.bmp"});
  pf::wait_for_read_ahead();
  const int traded = pf::load_graph("pic.bmp");
  const int plain = pf::load_graph("pic.bmp");
  pf::set_picture_load_observer(nullptr);
  ASSERT_GT(traded, 0);
  ASSERT_GT(plain, 0);
  ASSERT_EQ(ahead, (std::vector<bool>{true, false}));

  const auto drawn = [&](int handle) {
    fill(BACKDROP);
    pf::set_draw_blend_mode(pf::Blend::alpha, 255);
    pf::draw_graph(1, 1, handle, true);
    pf::set_draw_blend_mode(pf::Blend::add, 160);
    pf::draw_rota_graph(40.0f, 40.0f, 1.3, 0.7, handle, true, false);
    return pf::read_pixels(0, 0, 64, 64);
  };
  const std::vector<uint32_t> want = drawn(plain);
  EXPECT_EQ(drawn(traded), want);
  // And both are the picture: its first lit pixel lands where it should, red as red.
  size_t lit = 0;
  while (lit < 8 && px[lit] == 0xFF000000u) ++lit;
  ASSERT_LT(lit, 8u);
  EXPECT_EQ(want[64 + 1 + lit] & 0xFFFFFF, px[lit] & 0xFFFFFF);

  // Pixels written into each picture from the screen (a gradient) come back the same.
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  for (int x = 0; x < 64; ++x)
    pf::draw_box(x, 0, x + 1, 64, pf::get_color(x * 4, 255 - x * 4, 90), true);
  ASSERT_TRUE(pf::get_draw_screen_graph(3, 5, 3 + W, 5 + H, plain));
  ASSERT_TRUE(pf::get_draw_screen_graph(3, 5, 3 + W, 5 + H, traded));
  const std::vector<uint32_t> want_written = drawn(plain);
  EXPECT_NE(want_written, want);
  EXPECT_EQ(drawn(traded), want_written);

  pf::set_program_dir(saved_dir);
  std::filesystem::remove_all(dir);
}

TEST_F(X11Pixels, DrawShortcutsKeepEveryPixel) {
  pf::set_draw_screen(pf::SCREEN_BACK);
  draw_scene::expect_shortcuts_keep_every_pixel();
}

}  // namespace
