// The direct BMP reader against SDL's reader, and the read-ahead thread: the same pixels,
// whichever way a picture comes in, and a load that fails ahead fails in its own frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/picture_decode.h"
#include "platform/read_ahead.h"
#include "platform/system.h"
#include "../support/kit_suite.h"

namespace {

using pf::detail::decoded_picture;

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit uncompressed picture with the given info-header size, `gap` bytes between the
// headers and the pixels, rows stored bottom-up or top-down. Pixels vary by place, with
// pure black and colours one step from black among them.
std::vector<uint8_t> bmp24(int w, int h, uint32_t header, uint32_t gap, bool top_down) {
  const uint32_t pitch = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t offset = 14 + header + gap;
  std::vector<uint8_t> b(offset + pitch * static_cast<uint32_t>(h), 0xEE);  // padding not zero
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<uint32_t>(b.size()));
  put32(b, 6, 0);
  put32(b, 10, offset);
  std::fill(b.begin() + 14, b.begin() + offset, 0);
  put32(b, 14, header);
  put32(b, 18, static_cast<uint32_t>(w));
  put32(b, 22, static_cast<uint32_t>(top_down ? -h : h));
  put16(b, 26, 1);
  put16(b, 28, 24);
  put32(b, 30, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &b[offset + static_cast<uint32_t>(y) * pitch + static_cast<uint32_t>(x) * 3];
      const int k = (x * 7 + y * 13) % 6;
      const uint32_t c = k == 0 ? 0u : k == 1 ? 1u : k == 2 ? 0x010000u : k == 3 ? 0x000100u
                                                  : static_cast<uint32_t>(x * 37 + y * 101) * 2654435761u >> 8;
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
    }
  }
  return b;
}

// A 2-row 32-bit picture of black, near-black and full colours. `form`: 0 BI_RGB with an
// info header; 1 BI_BITFIELDS with an info header and three masks (no alpha); 2 the same
// with a V4 header and an alpha mask; 3 a V5 header with an alpha mask. The fourth byte of
// each pixel is `alpha(i)` for pixel i.
enum class Alpha { zero, opaque, mixed };
std::vector<uint8_t> bmp32(int w, int form, Alpha alpha) {
  const int h = 2;
  const uint32_t header = form <= 1 ? 40 : form == 2 ? 108 : 124;
  const uint32_t masks = form == 1 ? 12 : 0;  // an info header's masks follow it
  const uint32_t offset = 14 + header + masks;
  std::vector<uint8_t> b(offset + static_cast<uint32_t>(w * h) * 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<uint32_t>(b.size()));
  put32(b, 10, offset);
  put32(b, 14, header);
  put32(b, 18, static_cast<uint32_t>(w));
  put32(b, 22, static_cast<uint32_t>(h));
  put16(b, 26, 1);
  put16(b, 28, 32);
  put32(b, 30, form == 0 ? 0 : 3);
  if (form >= 1) {
    put32(b, 54, 0x00FF0000u);
    put32(b, 58, 0x0000FF00u);
    put32(b, 62, 0x000000FFu);
    if (form >= 2) put32(b, 66, 0xFF000000u);
  }
  for (int i = 0; i < w * h; ++i) {
    const uint32_t rgb = i % 3 == 0 ? 0u : i % 3 == 1 ? 0x000001u : 0x8040C0u + static_cast<uint32_t>(i);
    const uint32_t a = alpha == Alpha::zero ? 0u : alpha == Alpha::opaque ? 255u : static_cast<uint32_t>(i * 37 % 256);
    put32(b, offset + static_cast<uint32_t>(i) * 4, rgb | (a << 24));
  }
  return b;
}

class PictureDecode : public with_kit<> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/taliverne_decode_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    old_dir_ = pf::program_dir();
    pf::set_program_dir(root_);
    ASSERT_TRUE(pf::make_dir("data"));
  }
  void TearDown() override {
    pf::drop_read_ahead();
    pf::set_picture_load_observer(nullptr);
    pf::init_graph();
    pf::set_program_dir(old_dir_);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(pf::write_file_atomic(path, bytes.data(), bytes.size()));
  }
  std::string root_, old_dir_;
};

TEST_F(PictureDecode, PlainPicturesDecodeAsSdlReadsThem) {
  struct {
    int w, h;
    uint32_t header, gap;
    bool top_down;
  } cases[] = {
      {1, 1, 40, 0, false},  {2, 3, 40, 0, false},   {3, 2, 40, 0, true},   {4, 4, 40, 0, false},
      {5, 7, 40, 6, true},   {17, 9, 108, 0, false}, {33, 5, 124, 0, true}, {64, 3, 40, 100, false},
      {1, 4096, 40, 0, false}, {4096, 1, 56, 0, true},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> b = bmp24(c.w, c.h, c.header, c.gap, c.top_down);
    decoded_picture direct, general;
    ASSERT_TRUE(pf::detail::decode_bmp(b.data(), b.size(), direct)) << c.w << "x" << c.h;
    ASSERT_TRUE(pf::detail::decode_bmp_general(b.data(), b.size(), general)) << c.w << "x" << c.h;
    EXPECT_EQ(direct.w, c.w);
    EXPECT_EQ(direct.h, c.h);
    EXPECT_EQ(direct.w, general.w);
    EXPECT_EQ(direct.h, general.h);
    EXPECT_TRUE(direct.px == general.px) << c.w << "x" << c.h << " header " << c.header << " gap "
                                         << c.gap << (c.top_down ? " top-down" : " bottom-up");
  }
}

TEST_F(PictureDecode, OtherKindsAndBadBytesGoAsBefore) {
  // 32-bit with alpha (pictures made in memory) takes SDL's reader and keeps its alpha.
  const std::vector<uint32_t> argb = {0x80FF0000u, 0xFF00FF00u, 0x00000000u, 0xFF000000u};
  const std::vector<uint8_t> alpha = pf::encode_bmp(2, 2, argb.data(), true);
  decoded_picture d, g;
  ASSERT_TRUE(pf::detail::decode_bmp(alpha.data(), alpha.size(), d));
  ASSERT_TRUE(pf::detail::decode_bmp_general(alpha.data(), alpha.size(), g));
  EXPECT_TRUE(d.px == g.px);
  EXPECT_EQ(d.px[0], 0x80800000u);  // premultiplied
  // Rows that run past the end, a cut header and a wrong tag decode to nothing.
  std::vector<uint8_t> b = bmp24(8, 8, 40, 0, false);
  for (size_t cut : {b.size() - 1, size_t{60}, size_t{20}}) {
    decoded_picture none;
    EXPECT_FALSE(pf::detail::decode_bmp(b.data(), cut, none)) << cut;
    EXPECT_TRUE(none.px.empty());
  }
  b[0] = 'X';
  EXPECT_FALSE(pf::detail::decode_bmp(b.data(), b.size(), d));
}

// A 32-bit picture whose alpha bytes are all 0 has no alpha channel: its black is the
// transparent colour and everything else is opaque, as in a 24-bit picture. Pictures with
// alpha bytes keep their alpha, and masks without alpha keep the black key.
TEST_F(PictureDecode, ThirtyTwoBitPicturesWithoutAlphaKeepBlackTransparent) {
  const int w = 5;
  const char* form_names[] = {"BI_RGB", "BITFIELDS", "V4 alpha mask", "V5 alpha mask"};
  for (int form = 0; form < 4; ++form) {
    for (Alpha alpha : {Alpha::zero, Alpha::opaque, Alpha::mixed}) {
      const std::vector<uint8_t> b = bmp32(w, form, alpha);
      const bool uses_alpha = form != 1 && alpha != Alpha::zero;
      decoded_picture d;
      ASSERT_TRUE(pf::detail::decode_bmp(b.data(), b.size(), d)) << form_names[form];
      ASSERT_EQ(d.w, w);
      ASSERT_EQ(d.h, 2);
      for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < w; ++x) {
          const size_t stored = static_cast<size_t>((1 - y) * w + x);  // rows stored bottom-up
          const uint32_t offset = static_cast<uint32_t>(b[10]) | (static_cast<uint32_t>(b[11]) << 8);
          const uint8_t* p = &b[offset + stored * 4];
          const uint32_t rgb = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                               (static_cast<uint32_t>(p[2]) << 16);
          uint32_t want;
          if (uses_alpha) {
            const uint32_t a = p[3];
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            want = (a << 24) | (pm(rgb >> 16) << 16) | (pm((rgb >> 8) & 255) << 8) | pm(rgb & 255);
          } else {
            want = rgb == 0 ? 0u : (rgb | 0xFF000000u);
          }
          EXPECT_EQ(d.px[static_cast<size_t>(y * w + x)], want)
              << form_names[form] << " alpha " << static_cast<int>(alpha) << " at " << x << "," << y;
        }
      }
    }
  }
}

// A picture the game does without (too small for its cells, not a picture, not there) is
// named on standard error with what is wrong, once however often it is loaded.
TEST_F(PictureDecode, PicturesTheGameDoesWithoutAreNamedOnceOnStandardError) {
  write("data\\small_sheet.bmp", bmp24(64, 32, 40, 0, false));
  write("data\\fits.bmp", bmp24(64, 64, 40, 0, false));
  const std::string junk = "this is no picture";
  write("data\\junk.bmp", std::vector<uint8_t>(junk.begin(), junk.end()));
  struct load_case {
    const char* path;
    bool div;
    const char* line;  // nullptr: nothing is said
  } cases[] = {
      {"data\\small_sheet.bmp", true,
       "taliverne: data/small_sheet.bmp: the picture is 64 x 32, too small for 2 x 2 cells of 32 x "
       "32; the cells outside it draw nothing\n"},
      {"data\\fits.bmp", true, nullptr},
      {"data\\fits.bmp", false, nullptr},
      {"data\\junk.bmp", false, "taliverne: data/junk.bmp: not a BMP picture the game can read\n"},
      {"data\\junk.bmp", true, nullptr},  // said once already
      {"data\\no_such.bmp", false, "taliverne: data/no_such.bmp: missing or unreadable\n"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const load_case& c : cases) {
      testing::internal::CaptureStderr();
      int cells[4] = {};
      if (c.div) pf::load_div_graph(c.path, 4, 2, 2, 32, 32, cells);
      else pf::load_graph(c.path);
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(said, round == 0 && c.line ? c.line : "") << c.path << " round " << round;
    }
  }
}

// The read-ahead hands over exactly what a direct load gives, and each load says where its
// pixels came from.
TEST_F(PictureDecode, ReadAheadGivesTheSamePictureAsADirectLoad) {
  write("data\\a.bmp", bmp24(64, 32, 40, 0, false));
  write("data\\b.bmp", bmp24(16, 16, 40, 0, true));
  std::vector<pf::picture_load> loads;
  pf::set_picture_load_observer([&](const pf::picture_load& l) { loads.push_back(l); });

  const int direct = pf::load_graph("data\\a.bmp");
  ASSERT_NE(direct, 0);
  pf::read_ahead({"data\\a.bmp", "data\\b.bmp"});
  pf::wait_for_read_ahead();
  const int ahead = pf::load_graph("data\\a.bmp");
  ASSERT_NE(ahead, 0);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_FALSE(loads[0].read_ahead);
  EXPECT_TRUE(loads[1].read_ahead);
  EXPECT_EQ(loads[1].path, "data\\a.bmp");

  // Same size, same pixels: drawn one over the other with subtraction leaves black.
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  ASSERT_TRUE(pf::graph_size(direct, &w1, &h1));
  ASSERT_TRUE(pf::graph_size(ahead, &w2, &h2));
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(h1, h2);
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::clear_draw_screen();
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::draw_graph(0, 0, direct, false);
  const std::vector<uint32_t> first = pf::read_pixels(0, 0, 64, 32);
  pf::clear_draw_screen();
  pf::draw_graph(0, 0, ahead, false);
  EXPECT_TRUE(first == pf::read_pixels(0, 0, 64, 32));
  EXPECT_EQ(pf::read_ahead_pending(), 1);  // b still waits
}

TEST_F(PictureDecode, ReadAheadKeepsOrderDropsWhatWasPassedAndFailsInTheLoadingFrame) {
  write("data\\a.bmp", bmp24(8, 8, 40, 0, false));
  write("data\\b.bmp", bmp24(8, 8, 40, 0, false));
  write("data\\c.bmp", bmp24(8, 8, 40, 0, false));
  std::vector<uint8_t> broken = bmp24(8, 8, 40, 0, false);
  broken.resize(broken.size() / 2);
  write("data\\broken.bmp", broken);
  std::vector<pf::picture_load> loads;
  pf::set_picture_load_observer([&](const pf::picture_load& l) { loads.push_back(l); });

  pf::read_ahead({"data\\a.bmp", "data\\missing.bmp", "data\\broken.bmp", "data\\b.bmp", "data\\c.bmp"});
  EXPECT_EQ(pf::read_ahead_pending(), 5);
  pf::wait_for_read_ahead();
  // A picture that is not there or does not decode fails when it is loaded, as without the
  // read-ahead.
  EXPECT_EQ(pf::load_graph("data\\missing.bmp"), 0);
  EXPECT_EQ(pf::load_graph("data\\broken.bmp"), 0);
  // The screen went past a.bmp: it is dropped and loads directly when asked after all.
  EXPECT_EQ(pf::read_ahead_pending(), 2);
  EXPECT_NE(pf::load_graph("data\\c.bmp"), 0);
  EXPECT_EQ(pf::read_ahead_pending(), 0);
  EXPECT_NE(pf::load_graph("data\\a.bmp"), 0);
  ASSERT_EQ(loads.size(), 2u);  // failed loads report nothing
  EXPECT_TRUE(loads[0].read_ahead);   // c
  EXPECT_FALSE(loads[1].read_ahead);  // a, dropped
  // A picture changed on disk after a drop is read anew.
  pf::read_ahead({"data\\b.bmp"});
  pf::drop_read_ahead();
  EXPECT_EQ(pf::read_ahead_pending(), 0);
  write("data\\b.bmp", bmp24(4, 2, 40, 0, false));
  const int b = pf::load_graph("data\\b.bmp");
  int w = 0, h = 0;
  ASSERT_TRUE(pf::graph_size(b, &w, &h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
}

// A large picture read ahead goes into its texture by strips over the frames before the one
// that loads it, which then only takes it; loaded before every strip is in, the frame sends
// the rest itself. Either way the picture draws exactly as a direct load does, with and
// without blending (which leans on what is known to be opaque).
TEST_F(PictureDecode, ALargePictureIsUploadedAheadByStripsAndDrawsAsADirectLoad) {
  struct {
    int w, h;
    int frames_before;  // upload_ahead calls before the load; -1: until every row is in
    bool uploaded_ahead;
    bool swap_only;  // the loading frame uploads nothing
  } cases[] = {
      {1280, 1024, -1, true, true},  // 5 MB: more than one frame's worth
      {1000, 300, -1, true, true},   // strips that do not divide the rows
      {1280, 1024, 1, true, false},  // loaded after the first frame: the rest in the frame
      {1280, 1024, 0, false, false}, // loaded at once: a whole upload as before
      {64, 32, -1, false, false},    // small: left to the loading frame
  };
  std::vector<pf::picture_load> loads;
  pf::set_picture_load_observer([&](const pf::picture_load& l) { loads.push_back(l); });
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " after " + std::to_string(c.frames_before));
    // The lower half opaque grey (rows stored bottom-up), the rest with black pixels here and
    // there: parts known opaque and parts not.
    std::vector<uint8_t> b = bmp24(c.w, c.h, 40, 0, false);
    std::fill(b.begin() + 54, b.begin() + 54 + static_cast<long>((b.size() - 54) / 2), uint8_t{0x80});
    write("data\\big.bmp", b);
    const int direct = pf::load_graph("data\\big.bmp");
    ASSERT_NE(direct, 0);
    pf::read_ahead({"data\\big.bmp"});
    pf::wait_for_read_ahead();
    int frames = 0;
    if (c.frames_before < 0) {
      while (frames < 100 && pf::upload_ahead()) ++frames;
      if (c.uploaded_ahead) {
        EXPECT_TRUE(pf::read_ahead_uploaded("data\\big.bmp"));
        // No frame sends more than its share.
        EXPECT_GE(frames, static_cast<int>((static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4 +
                                            pf::UPLOAD_FRAME_BYTES - 1) / pf::UPLOAD_FRAME_BYTES));
      }
    } else {
      for (; frames < c.frames_before; ++frames) EXPECT_TRUE(pf::upload_ahead());
    }
    if (c.frames_before < 0) EXPECT_FALSE(pf::upload_ahead());  // nothing else waits
    loads.clear();
    const int ahead = pf::load_graph("data\\big.bmp");
    ASSERT_NE(ahead, 0);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_TRUE(loads[0].read_ahead);
    EXPECT_EQ(loads[0].uploaded_ahead, c.uploaded_ahead);
    if (c.swap_only) EXPECT_EQ(loads[0].rows_in_frame, 0);
    if (c.uploaded_ahead && !c.swap_only) EXPECT_GT(loads[0].rows_in_frame, 0);

    for (const bool trans : {false, true}) {
      for (int y = 0; y < c.h; y += 720) {
        // Over a colour, so that a pixel wrongly taken as opaque shows.
        const auto draw = [&](int handle) {
          pf::set_draw_screen(pf::SCREEN_BACK);
          pf::set_draw_blend_mode(pf::Blend::none, 255);
          pf::draw_box(0, 0, 1280, 720, pf::get_color(40, 80, 120), true);
          pf::set_draw_blend_mode(trans ? pf::Blend::alpha : pf::Blend::none, 255);
          pf::draw_graph(0, -y, handle, trans);
        };
        draw(direct);
        const std::vector<uint32_t> want = pf::read_pixels(0, 0, 1280, 720);
        draw(ahead);
        EXPECT_TRUE(want == pf::read_pixels(0, 0, 1280, 720)) << "from row " << y << (trans ? ", blended" : "");
      }
    }
    pf::delete_graph(direct);
    pf::delete_graph(ahead);
  }
}

}  // namespace
