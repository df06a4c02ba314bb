// Drawing on SDL's dummy driver and software renderer: every call runs, handles are safe,
// pictures load from memory and files, screens and screenshots work.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tests/support/draw_scene.h"
#include "tests/support/kit_suite.h"

namespace {

constexpr uint32_t ORANGE = 0xC86400;  // (200, 100, 0)

// w x h picture: the left half `colour`, the right half pure black.
std::vector<uint8_t> half_picture(int w, int h, uint32_t colour, int alpha, bool with_alpha) {
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y * w + x)] =
          x < w / 2 ? (static_cast<uint32_t>(alpha) << 24) | colour : 0xFF000000u;
  return pf::encode_bmp(w, h, px.data(), with_alpha);
}

int load(const std::vector<uint8_t>& bmp) { return pf::load_graph_mem(bmp.data(), bmp.size()); }

uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFF; }

class PfDrawing : public with_kit<> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/taliverne_gfx_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    old_dir_ = pf::program_dir();
    pf::set_program_dir(root_);
    pf::set_draw_screen(pf::SCREEN_BACK);
    pf::set_draw_blend_mode(pf::Blend::none, 255);
    pf::set_draw_bright(255, 255, 255);
    pf::clear_draw_screen();
  }
  void TearDown() override {
    pf::init_graph();
    pf::set_program_dir(old_dir_);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Fills the back buffer's corner with a known colour.
  void backdrop(uint32_t colour) {
    pf::set_draw_blend_mode(pf::Blend::none, 255);
    pf::draw_box(0, 0, 64, 64, colour, true);
  }
  uint32_t at(int x, int y) { return rgb(pf::read_pixels(x, y, 1, 1).at(0)); }

  std::string root_, old_dir_;
};

TEST_F(PfDrawing, OpaquePictureAndItsTransparentBlack) {
  int g = load(half_picture(4, 4, ORANGE, 255, false));
  ASSERT_NE(g, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(pf::graph_size(g, &w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  backdrop(0x6496C8);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::draw_graph(10, 10, g, true);
  EXPECT_EQ(at(11, 11), ORANGE);
  EXPECT_EQ(at(13, 11), 0x6496C8u);  // pure black of a 24-bit picture is transparent
  // Copy without transparency puts the black down too.
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::draw_graph(20, 20, g, false);
  EXPECT_EQ(at(23, 21), 0u);
}

TEST_F(PfDrawing, AlphaPictureKeepsItsAlpha) {
  int g = load(half_picture(4, 4, 0xFFFFFF, 0, true));
  ASSERT_NE(g, 0);
  backdrop(0x6496C8);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::draw_graph(10, 10, g, true);
  EXPECT_EQ(at(11, 11), 0x6496C8u);  // alpha 0 white: nothing
  EXPECT_EQ(at(13, 11), 0u);         // opaque black in a 32-bit picture is drawn
}

TEST_F(PfDrawing, BadDataLoadsNothing) {
  const uint8_t junk[] = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                          18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
  EXPECT_EQ(pf::load_graph_mem(junk, sizeof junk), 0);
  EXPECT_EQ(pf::load_graph_mem(nullptr, 100), 0);
  std::vector<uint8_t> bmp = half_picture(4, 4, ORANGE, 255, false);
  EXPECT_EQ(pf::load_graph_mem(bmp.data(), bmp.size() / 2), 0);  // cut short
  EXPECT_EQ(pf::load_graph("data\\missing.bmp"), 0);
  int cells[4] = {7, 7, 7, 7};
  EXPECT_FALSE(pf::load_div_graph("data\\missing.bmp", 4, 2, 2, 2, 2, cells));
  EXPECT_EQ(cells[0], 7);  // untouched
}

TEST_F(PfDrawing, HeadersThatLieAboutTheirSizeAreRefusedBeforeAnyAllocation) {
  const std::vector<uint8_t> good = half_picture(4, 4, ORANGE, 255, false);
  ASSERT_NE(load(good), 0);
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"65535 x 65535 claimed", 18, 65535},
      {"huge height", 22, 0x7fffffff},
      {"most negative height", 22, 0x80000000u},
      {"zero width", 18, 0},
      {"negative width", 18, 0xfffffffcu},
      {"wider than the pixels the file holds", 18, 64},
      {"pixel data offset past the end", 10, 0x7ffffff0},
      {"info header size too small", 14, 20},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bad = good;
    put32(bad, c.at, c.value);
    if (c.at == 18 && c.value == 65535) put32(bad, 22, 65535);
    EXPECT_EQ(load(bad), 0) << c.what;
  }
  // The largest picture the game could use still loads.
  const std::vector<uint8_t> big = half_picture(4096, 2, ORANGE, 255, false);
  EXPECT_NE(load(big), 0);
  const std::vector<uint8_t> too_big = half_picture(4097, 2, ORANGE, 255, false);
  EXPECT_EQ(load(too_big), 0);
}

TEST_F(PfDrawing, HandlesThatDrawNothing) {
  int g = load(half_picture(8, 8, ORANGE, 255, false));
  ASSERT_NE(g, 0);
  int cell = pf::derive_graph(0, 0, 4, 4, g);
  ASSERT_NE(cell, 0);
  EXPECT_EQ(pf::derive_graph(6, 6, 4, 4, g), 0);   // past the edge
  EXPECT_EQ(pf::derive_graph(-1, 0, 2, 2, g), 0);
  EXPECT_EQ(pf::derive_graph(0, 0, 0, 2, g), 0);
  EXPECT_EQ(pf::derive_graph(0, 0, 2, 2, 0), 0);

  EXPECT_FALSE(pf::graph_valid(0));
  EXPECT_FALSE(pf::graph_valid(-1));
  EXPECT_FALSE(pf::graph_valid(g + 12345));
  pf::delete_graph(g);
  EXPECT_FALSE(pf::graph_valid(g));
  EXPECT_FALSE(pf::graph_valid(cell));  // derived from a released picture
  pf::delete_graph(g);                  // twice is harmless

  // A new picture may take the old slot but never the old handle.
  int again = load(half_picture(8, 8, ORANGE, 255, false));
  EXPECT_NE(again, g);
  EXPECT_FALSE(pf::graph_valid(g));
  EXPECT_FALSE(pf::graph_size(g, nullptr, nullptr));

  backdrop(0x6496C8);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  for (int h : {0, -1, g, cell}) {
    pf::draw_graph(0, 0, h, true);
    pf::draw_rota_graph(8, 8, 2.0, 0.5, h, true);
    pf::draw_modi_graph(0, 0, 16, 0, 16, 16, 0, 16, h, true);
    pf::draw_extend_graph(0, 0, 16, 16, h, true);
    pf::draw_rect_graph(0, 0, 0, 0, 4, 4, h, true);
  }
  EXPECT_EQ(at(2, 2), 0x6496C8u);
}

TEST_F(PfDrawing, DivGraphCutsRowByRowFromAFile) {
  // 3 x 2 cells of 2 x 2, each cell its own colour.
  std::vector<uint32_t> px(6 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) px[static_cast<size_t>(y * 6 + x)] = 0x100000u * (1 + (y / 2) * 3 + x / 2);
  std::vector<uint8_t> bmp = pf::encode_bmp(6, 4, px.data(), false);
  ASSERT_TRUE(pf::make_dir("data"));
  ASSERT_TRUE(pf::write_file_atomic("data\\cells.bmp", bmp.data(), bmp.size()));
  int cells[8] = {};
  // Eight asked for, six exist: the last two lie outside the picture.
  ASSERT_TRUE(pf::load_div_graph("data\\cells.bmp", 8, 3, 3, 2, 2, cells));
  backdrop(0);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  for (int k = 0; k < 6; ++k) {
    ASSERT_TRUE(pf::graph_valid(cells[k])) << k;
    pf::draw_graph(k * 4, 0, cells[k], true);
    EXPECT_EQ(at(k * 4 + 1, 1), 0x100000u * static_cast<uint32_t>(k + 1)) << k;
  }
  EXPECT_EQ(cells[6], 0);
  EXPECT_EQ(cells[7], 0);
  pf::delete_graph(cells[0]);
  EXPECT_TRUE(pf::graph_valid(cells[1]));  // the other cells keep the pixels
}

TEST_F(PfDrawing, RectGraphClipsToThePicture) {
  int g = load(half_picture(8, 8, ORANGE, 255, false));
  backdrop(0x6496C8);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::draw_rect_graph(10, 10, 20, 20, 4, 4, g, true);  // wholly outside
  EXPECT_EQ(at(11, 11), 0x6496C8u);
  pf::draw_rect_graph(10, 10, -2, 0, 4, 4, g, true);  // half outside: the inside part lands
  EXPECT_EQ(at(10, 10), 0x6496C8u);
  EXPECT_EQ(at(12, 10), ORANGE);
}

TEST_F(PfDrawing, EveryDrawInEveryBlendKindRuns) {
  int g = load(half_picture(16, 16, ORANGE, 200, true));
  ASSERT_NE(g, 0);
  const pf::Blend kinds[] = {pf::Blend::none, pf::Blend::alpha, pf::Blend::add,
                             pf::Blend::sub, pf::Blend::mul, pf::Blend::invsrc};
  for (pf::Blend k : kinds) {
    for (int param : {0, 128, 255, 999, -5}) {
      pf::set_draw_blend_mode(k, param);
      pf::set_draw_bright(255, param, 64);
      pf::draw_graph(0, 0, g, true);
      pf::draw_graph(0, 0, g, false);
      pf::draw_rota_graph(100, 100, 1.5, 1.0, g, true, true);
      pf::draw_rota_graph3(200, 100, 4, 4, -1.0, 2.0, 0.3, g, true, false);
      pf::draw_modi_graph(10, 10, 50, 20, 40, 60, 5, 40, g, true);
      pf::draw_extend_graph(300, 300, 250, 340, g, true);
      pf::draw_rect_graph(400, 400, 2, 2, 8, 8, g, true, true);
      pf::draw_box(500, 500, 540, 540, pf::get_color(10, 200, 30), true);
      pf::draw_box(540, 540, 500, 500, pf::get_color(10, 200, 30), false);
      pf::draw_line(0, 0, 1279, 719, pf::get_color(255, 255, 255));
      pf::draw_string(600, 600, "テスト Test", pf::get_color(255, 255, 255));
    }
  }
  pf::set_draw_blend_mode(static_cast<pf::Blend>(77), 255);  // unknown kind: no blend
  pf::draw_graph(0, 0, g, true);
  pf::set_draw_area(100, 100, 50, 50);  // empty area
  pf::draw_graph(0, 0, g, true);
  pf::set_draw_area(0, 0, 1280, 720);
  pf::screen_flip();
}

TEST_F(PfDrawing, DrawAreaClipsAndLastsUntilChanged) {
  pf::set_draw_area(10, 10, 20, 20);
  pf::screen_flip();  // the area outlives the frame
  backdrop(0);        // clipped too
  pf::draw_box(0, 0, 64, 64, 0xFFFFFF, true);
  pf::set_draw_area(0, 0, 1280, 720);
  EXPECT_EQ(at(5, 5), 0u);
  EXPECT_EQ(at(15, 15), 0xFFFFFFu);
  EXPECT_EQ(at(25, 25), 0u);

  pf::set_draw_area(30, 30, 20, 20);  // empty: nothing is drawn
  pf::draw_box(0, 0, 64, 64, 0x00FF00, true);
  pf::set_draw_screen(pf::SCREEN_BACK);  // choosing a target opens the whole of it
  pf::draw_box(40, 40, 41, 41, 0x0000FF, true);
  EXPECT_EQ(at(15, 15), 0xFFFFFFu);
  EXPECT_EQ(at(40, 40), 0x0000FFu);
}

// A frame the scripted window runs do not show: its back-buffer draws are left out, but a
// picture drawn meanwhile is drawn, since later frames show it.
TEST_F(PfDrawing, AnUnshownFrameLeavesOutOnlyTheBackBuffersDraws) {
  const int screen = pf::make_screen(16, 16, true);
  ASSERT_NE(screen, 0);
  pf::set_back_buffer_shown(false);
  pf::draw_box(0, 0, 8, 8, 0x00FF00, true);
  pf::set_draw_screen(screen);
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::draw_box(0, 0, 16, 16, 0xFF0000, true);
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::draw_box(8, 8, 16, 16, 0x00FF00, true);
  EXPECT_EQ(at(4, 4), 0u);
  EXPECT_EQ(at(12, 12), 0u);
  pf::screen_flip();
  pf::set_back_buffer_shown(true);
  pf::draw_graph(20, 20, screen, false);
  EXPECT_EQ(at(24, 24), 0xFF0000u);
  pf::draw_box(0, 0, 8, 8, 0x0000FF, true);
  EXPECT_EQ(at(4, 4), 0x0000FFu);
}

TEST_F(PfDrawing, ScreensCaptureAndBlur) {
  int screen = pf::make_screen(32, 32, true);
  ASSERT_NE(screen, 0);
  pf::set_draw_screen(screen);
  EXPECT_EQ(pf::draw_screen(), screen);
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::draw_box(8, 8, 24, 24, 0xFFFFFF, true);
  EXPECT_EQ(pf::read_pixels(16, 16, 1, 1).at(0), 0xFFFFFFFFu);
  EXPECT_EQ(pf::read_pixels(0, 0, 1, 1).at(0), 0u);  // screens start transparent
  ASSERT_TRUE(pf::gaussian_blur(screen, 8, 300));
  uint32_t edge = pf::read_pixels(6, 16, 1, 1).at(0);
  EXPECT_GT(edge >> 24, 0u);  // the white spread outwards
  EXPECT_LT(edge >> 24, 255u);
  pf::set_draw_screen(pf::SCREEN_BACK);

  // Copy the back buffer into a picture and draw it back.
  backdrop(0x123456);
  int copy = pf::make_screen(64, 64, false);
  ASSERT_TRUE(pf::get_draw_screen_graph(0, 0, 64, 64, copy));
  pf::clear_draw_screen();
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::draw_graph(100, 100, copy, true);
  EXPECT_EQ(at(110, 110), 0x123456u);
  pf::delete_graph(copy);
  EXPECT_FALSE(pf::get_draw_screen_graph(0, 0, 64, 64, copy));

  pf::set_draw_screen(screen);
  pf::delete_graph(screen);  // the target falls back to the back buffer
  EXPECT_EQ(pf::draw_screen(), pf::SCREEN_BACK);
}

TEST_F(PfDrawing, ScreenshotIsA24BitBmpThatLoadsBack) {
  backdrop(0x6496C8);
  ASSERT_TRUE(pf::make_dir("save"));
  ASSERT_TRUE(pf::save_draw_screen_bmp("save\\shot.bmp"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(pf::read_plain_file("save\\shot.bmp", bytes));
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(bytes[18] | bytes[19] << 8, 1280);
  EXPECT_EQ(bytes[22] | bytes[23] << 8, 720);
  int g = pf::load_graph("save\\shot.bmp");
  ASSERT_NE(g, 0);
  pf::clear_draw_screen();
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::draw_graph(0, 0, g, true);
  EXPECT_EQ(at(5, 5), 0x6496C8u);
}

TEST_F(PfDrawing, TextHasWidthAndInk) {
  pf::change_font("");
  pf::set_font_size(20);
  EXPECT_EQ(pf::font_size(), 20);
  int jw = pf::draw_string_width("タリヴェルン");
  EXPECT_GT(jw, 60);
  EXPECT_EQ(pf::draw_string_width(""), 0);
  pf::change_font("Arial");
  EXPECT_GT(pf::draw_string_width("Taliverne"), 40);
  EXPECT_GT(pf::draw_string_width("タリヴェルン"), 60);  // falls back to a face that has it
  backdrop(0);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::draw_string(0, 0, "WWW", 0xFFFFFF);
  std::vector<uint32_t> px = pf::read_pixels(0, 0, 40, 24);
  int ink = 0;
  for (uint32_t v : px) ink += rgb(v) != 0;
  EXPECT_GT(ink, 20);
  pf::change_font("");
}

// Each face draws from its own font file. The files are read once and kept by name; bytes
// kept under the wrong name would draw the English text in the Japanese face, or the
// reverse, with every text still of a width and with ink. The same letters in the English
// face (core/startup.cpp's font_face_for), the Japanese one and a third differ.
TEST_F(PfDrawing, EachFaceDrawsItsLettersFromItsOwnFontFile) {
  pf::set_font_size(20);
  auto drawn = [&](const std::string& face) {
    pf::change_font(face);
    backdrop(0);
    pf::set_draw_blend_mode(pf::Blend::alpha, 255);
    pf::draw_string(0, 0, "Wag", 0xFFFFFF);
    return pf::read_pixels(0, 0, 64, 32);
  };
  const std::vector<uint32_t> english = drawn("Arial");
  const std::vector<uint32_t> japanese = drawn("");
  const std::vector<uint32_t> mono = drawn("Courier New");
  for (const auto* px : {&english, &japanese, &mono}) {
    int ink = 0;
    for (uint32_t v : *px) ink += rgb(v) != 0;
    ASSERT_GT(ink, 20) << "a face drew nothing";
  }
  EXPECT_NE(english, japanese) << "the English face (Arial) and the Japanese face draw the same "
                                  "letters: one of them is drawn from the other's font file";
  EXPECT_NE(mono, japanese) << "Courier New and the Japanese face draw the same letters: one of "
                               "them is drawn from the other's font file";
  EXPECT_NE(mono, english) << "Courier New and the English face draw the same letters: one of "
                              "them is drawn from the other's font file";
  pf::change_font("");
}

// A w x h picture of scattered colours and alphas (premultiplied on load), the same on
// every run.
std::vector<uint8_t> noise_picture(int w, int h, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (uint32_t& v : px) {
    seed = seed * 1664525u + 1013904223u;
    v = seed;
    if ((v >> 24) < 40) v &= 0x00FFFFFFu;  // some fully transparent pixels
  }
  return pf::encode_bmp(w, h, px.data(), true);
}

std::vector<uint32_t> whole_screen() { return pf::read_pixels(0, 0, 1280, 720); }

// Lays a picture of noise over the whole back buffer, so that blends have something to mix.
void noise_backdrop(int picture) {
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::set_draw_bright(255, 255, 255);
  pf::draw_extend_graph(0, 0, 1280, 720, picture, false);
}

// The list draw is many draw_rect_graph in one call: the same pixels in every blend kind,
// with pieces cut by the picture's edges, off the screen's edges, and runs that join.
TEST_F(PfDrawing, RectListDrawsTheSamePixelsAsSingleRects) {
  const int backdrop = load(noise_picture(160, 90, 7));
  const int picture = load(noise_picture(96, 80, 11));
  ASSERT_NE(backdrop, 0);
  ASSERT_NE(picture, 0);
  std::vector<pf::RectPiece> pieces;
  for (int i = 0; i < 90; ++i) {
    // Rows that mostly continue each other, now and then jumping or repeating a row.
    const int sy = i - 5 + (i % 7 == 3 ? 1 : 0) - (i % 11 == 4 ? 1 : 0);
    const int dx = -20 + (i / 6) * 3;
    pieces.push_back({dx, 30 + i, 0, sy, 96, 1});
  }
  pieces.push_back({1250, 700, 10, 10, 60, 30});  // past the right and bottom edges
  pieces.push_back({-40, -10, -8, 4, 50, 20});    // left of the picture and the screen
  pieces.push_back({400, 300, 30, 20, 200, 200}); // wider and taller than the picture
  pieces.push_back({500, 100, 0, 0, 0, 5});       // empty
  const struct {
    pf::Blend kind;
    int param;
    int bright;
  } cases[] = {{pf::Blend::none, 255, 255}, {pf::Blend::alpha, 255, 255},
               {pf::Blend::alpha, 97, 200},  {pf::Blend::add, 180, 255},
               {pf::Blend::sub, 255, 128},   {pf::Blend::mul, 255, 255},
               {pf::Blend::invsrc, 140, 255}};
  for (const auto& c : cases) {
    noise_backdrop(backdrop);
    pf::set_draw_blend_mode(c.kind, c.param);
    pf::set_draw_bright(c.bright, 255, c.bright);
    for (const pf::RectPiece& p : pieces)
      pf::draw_rect_graph(p.dx, p.dy, p.sx, p.sy, p.w, p.h, picture, true);
    const std::vector<uint32_t> single = whole_screen();
    noise_backdrop(backdrop);
    pf::set_draw_blend_mode(c.kind, c.param);
    pf::set_draw_bright(c.bright, 255, c.bright);
    pf::draw_rect_graph_list(pieces.data(), static_cast<int>(pieces.size()), picture, true);
    const std::vector<uint32_t> listed = whole_screen();
    size_t differ = 0;
    for (size_t i = 0; i < single.size(); ++i) differ += single[i] != listed[i];
    EXPECT_EQ(differ, 0u) << "blend kind " << static_cast<int>(c.kind);
  }
}

// The kept frame is the back buffer as it was when kept, whether the flip trades the buffers
// or a later draw into the back buffer makes it copy first; the next frame starts cleared.
TEST_F(PfDrawing, KeptFrameIsTheBackBufferAsItWasKept) {
  const int backdrop = load(noise_picture(160, 90, 3));
  ASSERT_NE(backdrop, 0);
  const int reference = pf::make_screen(1280, 720, false);
  ASSERT_NE(reference, 0);
  auto read_picture = [](int handle) {
    const int previous = pf::draw_screen();
    pf::set_draw_screen(handle);
    std::vector<uint32_t> px = pf::read_pixels(0, 0, 1280, 720);
    pf::set_draw_screen(previous);
    return px;
  };
  int kept = 0;
  for (int frame = 0; frame < 4; ++frame) {
    noise_backdrop(backdrop);
    pf::set_draw_blend_mode(pf::Blend::alpha, 255);
    pf::draw_box(100 * frame, 50, 100 * frame + 80, 120, 0x30C060, true);
    ASSERT_TRUE(pf::get_draw_screen_graph(0, 0, 1280, 720, reference));
    const int k = pf::keep_back_frame();
    ASSERT_NE(k, 0);
    if (frame > 0) {
      EXPECT_EQ(k, kept) << "one picture for every frame";
    }
    kept = k;
    if (frame % 2 == 1) {
      // Drawn after the keep, as an overlay would be: not part of the kept frame.
      pf::set_draw_blend_mode(pf::Blend::none, 255);
      pf::draw_box(0, 0, 1280, 40, 0xFFFFFF, true);
    }
    pf::screen_flip();
    EXPECT_EQ(pf::read_pixels(5, 5, 1, 1).at(0), 0xFF000000u) << "cleared for the next frame";
    const std::vector<uint32_t> got = read_picture(kept), want = read_picture(reference);
    size_t differ = 0;
    for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
    EXPECT_EQ(differ, 0u) << "frame " << frame;
  }
  // Read before the flip, the kept picture already shows the frame.
  noise_backdrop(backdrop);
  ASSERT_TRUE(pf::get_draw_screen_graph(0, 0, 1280, 720, reference));
  kept = pf::keep_back_frame();
  EXPECT_TRUE(read_picture(kept) == read_picture(reference));
  pf::screen_flip();
  // Released, it is made anew on the next keep.
  pf::delete_graph(kept);
  EXPECT_FALSE(pf::graph_valid(kept));
  noise_backdrop(backdrop);
  ASSERT_TRUE(pf::get_draw_screen_graph(0, 0, 1280, 720, reference));
  kept = pf::keep_back_frame();
  pf::screen_flip();
  EXPECT_TRUE(pf::graph_valid(kept));
  EXPECT_TRUE(read_picture(kept) == read_picture(reference));
}

// A fully transparent layer laid over the screen at half strength changes no pixel, so an
// empty layer may be left out.
TEST_F(PfDrawing, EmptyLayerChangesNoPixel) {
  const int backdrop = load(noise_picture(160, 90, 5));
  const int layer = pf::make_screen(1280, 720, true);
  ASSERT_NE(layer, 0);
  for (pf::Blend kind : {pf::Blend::alpha, pf::Blend::add}) {
    noise_backdrop(backdrop);
    const std::vector<uint32_t> before = whole_screen();
    pf::set_draw_blend_mode(kind, 127);
    pf::draw_rota_graph(640.0f, 360.0f, 1.0, 0.0, layer, true);
    EXPECT_TRUE(whole_screen() == before) << static_cast<int>(kind);
  }
}

// The largest single block SDL asks for while installed; SDL's own allocator is the C
// library's, so blocks cross the swap either way.
std::atomic<size_t> largest_sdl_block{0};

void note_block(size_t size) {
  size_t seen = largest_sdl_block.load();
  while (size > seen && !largest_sdl_block.compare_exchange_weak(seen, size)) {
  }
}
void* noting_malloc(size_t size) {
  note_block(size);
  return std::malloc(size);
}
void* noting_calloc(size_t n, size_t size) {
  note_block(n * size);
  return std::calloc(n, size);
}
void* noting_realloc(void* p, size_t size) {
  note_block(size);
  return std::realloc(p, size);
}
void noting_free(void* p) { std::free(p); }

// Runs `draw` with SDL's allocations watched; the largest block it asked for.
size_t largest_block_during(const std::function<void()>& draw) {
  SDL_malloc_func m;
  SDL_calloc_func c;
  SDL_realloc_func r;
  SDL_free_func f;
  SDL_GetMemoryFunctions(&m, &c, &r, &f);
  largest_sdl_block = 0;
  SDL_SetMemoryFunctions(noting_malloc, noting_calloc, noting_realloc, noting_free);
  draw();
  pf::read_pixels(0, 0, 1, 1);  // runs the draws the renderer still holds queued
  SDL_SetMemoryFunctions(m, c, r, f);
  return largest_sdl_block.load();
}

// A picture, turned, mirrored or neither, scaled far past the screen (a near cloud) costs memory
// for the screen's pixels only, not for its own size, and still lands turned or mirrored
// the right way round. The picture: left half orange, right half black.
TEST_F(PfDrawing, HugeDrawsNeedNoPictureOfTheirSize) {
  const int h = load(half_picture(64, 64, ORANGE, 255, true));
  ASSERT_NE(h, 0);
  constexpr double QUARTER = 1.5707963267948966;
  struct Case {
    const char* name;
    std::function<void()> draw;
    int orange_x, orange_y, black_x, black_y;
  };
  const Case cases[] = {
      {"unturned", [h] { pf::draw_rota_graph(640, 360, 60.0, 0.0, h, true); },
       580, 360, 700, 360},
      {"quarter turn", [h] { pf::draw_rota_graph(640, 360, 60.0, QUARTER, h, true); },
       640, 300, 640, 420},
      {"three quarters", [h] { pf::draw_rota_graph(640, 360, 60.0, 3 * QUARTER, h, true); },
       640, 420, 640, 300},
      {"half turn", [h] { pf::draw_rota_graph(640, 360, 60.0, 2 * QUARTER, h, true); },
       700, 360, 580, 360},
      {"mirrored", [h] { pf::draw_rota_graph(640, 360, 60.0, 0.0, h, true, true); },
       700, 360, 580, 360},
      {"negative scale about a corner",
       [h] { pf::draw_rota_graph3(640, 360, 32, 32, -60.0, 60.0, 0.0, h, true); },
       700, 360, 580, 360},
      {"stretched backwards", [h] { pf::draw_extend_graph(2560, -1560, -1280, 2280, h, true); },
       700, 360, 580, 360},
  };
  // The part that reaches the screen, with a source pixel's margin about it, against the
  // 59 MB of the whole scaled picture.
  const size_t screen_bytes = 1280u * 720u * 4u;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::set_draw_blend_mode(pf::Blend::none, 255);
    pf::draw_box(0, 0, 1280, 720, 0x0000FF, true);
    EXPECT_LE(largest_block_during(c.draw), 2 * screen_bytes);
    EXPECT_EQ(at(c.orange_x, c.orange_y), ORANGE);
    EXPECT_EQ(at(c.black_x, c.black_y), 0u);
    EXPECT_NE(at(0, 0), 0x0000FFu) << "the whole screen is covered";
    EXPECT_NE(at(1279, 719), 0x0000FFu);
  }
}

// Opaque pictures drawn without blending, and draws left out where a later opaque draw
// covers them or nothing of them reaches the target: the same pixels as the plain draws.
TEST_F(PfDrawing, DrawShortcutsKeepEveryPixel) {
  draw_scene::expect_shortcuts_keep_every_pixel();
}

// When SDL will not hand a target's pixels over, the draws go to SDL, with the same pixels,
// and the drawing on the CPU stops rather than trying again at every run.
TEST_F(PfDrawing, RefusedReadBackLeavesTheDrawsToSdl) {
  if (!pf::detail::renderer_is_software()) GTEST_SKIP() << "only the software renderer reads back";
  const draw_scene::pictures p = draw_scene::load_pictures();
  ASSERT_TRUE(p.ok());
  // Large draws, each enough for the CPU, into the off-screen target and then the back
  // buffer, which also copies from the off-screen target.
  auto scene = [&] {
    pf::set_draw_screen(p.screen);
    pf::clear_draw_screen();
    pf::set_draw_blend_mode(pf::Blend::alpha, 255);
    pf::draw_extend_graph(0, 0, 320, 200, p.alpha, true);
    pf::set_draw_screen(pf::SCREEN_BACK);
    pf::set_draw_blend_mode(pf::Blend::alpha, 200);
    pf::draw_extend_graph(0, 0, 1280, 720, p.opaque, true);
    pf::draw_extend_graph(100, 100, 1100, 600, p.screen, true);
    pf::set_draw_blend_mode(pf::Blend::none, 255);
    return draw_scene::read_back(p);
  };
  pf::detail::set_cpu_drawing(false);
  draw_scene::clear_all(p);
  const std::vector<uint32_t> plain = scene();

  draw_scene::clear_all(p);
  pf::detail::set_cpu_drawing(true);
  pf::detail::refuse_read_backs(true);
  const long cpu_before = pf::detail::draws_on_cpu();
  const std::vector<uint32_t> refused = scene();
  EXPECT_FALSE(pf::detail::cpu_drawing());
  EXPECT_EQ(pf::detail::draws_on_cpu(), cpu_before);
  pf::detail::refuse_read_backs(false);
  pf::detail::set_cpu_drawing(true);
  ASSERT_EQ(plain.size(), refused.size());
  size_t differ = 0;
  for (size_t i = 0; i < plain.size(); ++i) differ += plain[i] != refused[i];
  EXPECT_EQ(differ, 0u);
}

}  // namespace
