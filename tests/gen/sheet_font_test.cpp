// Generated pictures through the game's own loaders, on the dummy video driver.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/bitmap_font.h"
#include "core/cell_tables.h"
#include "core/game_frame.h"
#include "core/game_menu.h"
#include "core/sprite_sheet.h"
#include "core/tables.h"
#include "../support/generated_data.h"
#include "platform/graphics.h"
#include "platform/system.h"

using namespace gen_test;

namespace {

// Thrown by the exit hook that SetUpTestSuite installs, so a fatal path inside a loader unwinds
// back into the test instead of ending the process; status holds the code passed to the hook,
// which the fatal-path tests expect to be 0.
struct program_exit : std::runtime_error {
  int status;
  explicit program_exit(int s) : std::runtime_error("exit"), status(s) {}
};

// The platform is set up once for the whole suite, and every test starts on a cleared back buffer
// with blending off, so the pixel counts from lit reflect only that test's own draws.
class LoadedData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(shared_data().empty());
    // The program directory is set before pf::init, and the exit hook is set before any loader
    // runs, so loaders resolve paths against the generated data and any fatal path already throws.
    pf::set_program_dir(shared_data());
    pf::set_exit_hook([](int s) { throw program_exit(s); });
    ASSERT_TRUE(pf::init(pf::ScreenSetup{}));
  }
  static void TearDownTestSuite() {
    // Undoes SetUpTestSuite in reverse order; the hook is cleared only after shutdown has run.
    pf::shutdown();
    pf::set_exit_hook(nullptr);
  }
  void SetUp() override {
    pf::set_draw_screen(pf::SCREEN_BACK);
    pf::clear_draw_screen();
    pf::set_draw_blend_mode(pf::Blend::none, 255);
  }
  // Non-black pixels in a rectangle of the back buffer.
  static int lit(int x, int y, int w, int h) {
    int n = 0;
    // The mask drops the top byte, so alpha alone never makes a pixel count: 0xff000000 counts as
    // unlit, while 0x00000001 counts as lit.
    for (uint32_t p : pf::read_pixels(x, y, w, h)) n += (p & 0xffffff) != 0;
    return n;
  }
};

// Each layout in cells::all_sheets must load, report exactly as many cells as it lists, and give a
// valid graph for every listed row and column; all of them are drawn at the centre of the 1280 x
// 720 area, so at least one pixel must light up.
TEST_F(LoadedData, EveryGeneratedSheetLoadsCutsAndDraws) {
  game_frame frame;
  for (const cells::sheet_layout* l : cells::all_sheets) {
    sprite_sheet* s = frame.load_sheet_cells(*l);
    ASSERT_NE(s, nullptr) << l->path;
    EXPECT_EQ(s->cell_count, static_cast<int>(l->cells.size()));
    for (const cells::cell_rect& c : l->cells) {
      const int g = s->cell(c.row, c.column);
      EXPECT_TRUE(pf::graph_valid(g)) << l->path << " " << c.row << "," << c.column;
      blend_draw_rotated(g, false, 640.0f, 360.0f, 1.0f, 0.0f, 1.0f, BLEND_ALPHA);
    }
  }
  EXPECT_GT(lit(0, 0, 1280, 720), 0);
}

TEST_F(LoadedData, ACellDrawsItsPictureAndAReleasedSheetDrawsNothing) {
  game_frame frame;
  sprite_sheet* s = frame.load_sheet_cells(cells::medal_sheet);
  ASSERT_NE(s, nullptr);
  const int g = s->cell(0, 0);
  blend_draw_rotated(g, false, 100.0f, 100.0f, 1.0f, 0.0f, 1.0f, BLEND_ALPHA);
  // The box from (68, 68) to (131, 131) is the 64 x 64 square centred on the draw point (100,
  // 100).
  EXPECT_GT(lit(68, 68, 64, 64), 0) << "a live cell must draw";

  pf::clear_draw_screen();
  // The release goes through a copy, so s still points at the slot for the checks that follow.
  sprite_sheet* owner = s;
  // release_sheet nulls the pointer it is given, which is why the second call finds nothing to
  // release.
  release_sheet(owner);
  EXPECT_EQ(owner, nullptr);
  release_sheet(owner);  // second release is harmless
  EXPECT_FALSE(pf::graph_valid(g));
  EXPECT_EQ(s->cell(0, 0), g) << "the table keeps the stale handle";
  blend_draw_rotated(g, false, 100.0f, 100.0f, 1.0f, 0.0f, 1.0f, BLEND_ALPHA);
  EXPECT_EQ(lit(68, 68, 64, 64), 0);
  // A released slot reads path "***", size_kb -1 and in_use 0.
  EXPECT_EQ(s->path, "***");
  EXPECT_EQ(s->size_kb, -1);
  EXPECT_EQ(s->in_use, 0);

  // The freed slot is taken again by the next load.
  const size_t count = frame.sheets.size();
  sprite_sheet* again = frame.load_sheet_cells(cells::medal_sheet);
  // The reload returns the same address and the vector does not grow, so a released slot is reused
  // before a new one is added.
  EXPECT_EQ(again, s);
  EXPECT_EQ(frame.sheets.size(), count);
}

// Places that were never given a cell, or whose rectangle leaves the picture.
struct empty_case {
  // Label streamed into every failure message for this case.
  const char* what;
  cells::cell_rect cut;  // cut first (row -1: nothing cut)
  int row, column;       // then looked up and drawn
};

TEST_F(LoadedData, CellsOutsideThePictureOrNeverCutDrawNothing) {
  // cell_rect reads row, column, x, y, w, h. On the 256 x 128 sheet, x 250 plus w 64 reaches 314
  // and y 100 plus h 64 reaches 164, so both rectangles leave the picture and must be refused.
  const empty_case cases[] = {
      {"right of the picture", {0, 0, 250, 0, 64, 64}, 0, 0},
      {"below the picture", {0, 1, 0, 100, 64, 64}, 0, 1},
      {"far outside", {0, 2, 4096, 8192, 64, 64}, 0, 2},
      {"row never cut", {-1, 0, 0, 0, 0, 0}, 5, 0},
      {"column never cut", {-1, 0, 0, 0, 0, 0}, 0, 31},
      {"row beyond the table", {-1, 0, 0, 0, 0, 0}, 500, 0},
      {"column beyond the row", {-1, 0, 0, 0, 0, 0}, 0, 40},
      {"negative place", {-1, 0, 0, 0, 0, 0}, -1, -3},
  };
  game_frame frame;
  sprite_sheet* s = frame.load_sheet(cells::medal_sheet.path);  // 256 x 128
  ASSERT_NE(s, nullptr);
  for (const empty_case& c : cases) {
    pf::clear_draw_screen();
    if (c.cut.row >= 0) {
      // A refused rectangle returns NO_GRAPH and leaves that place empty, which the lookup below
      // confirms.
      EXPECT_EQ(s->derive_cell(c.cut), NO_GRAPH) << c.what;
    }
    const int g = s->cell(c.row, c.column);
    EXPECT_EQ(g, NO_GRAPH) << c.what;
    // Every draw helper, in each blend mode, must draw nothing when given NO_GRAPH.
    blend_draw_rotated(g, false, 640.0f, 360.0f, 4.0f, 0.0f, 1.0f, BLEND_ADD);
    blend_draw_stretched(g, BLEND_ALPHA, 0.0f, 0.0f, 1280.0f, 720.0f, 1.0f);
    blend_draw_quad(g, BLEND_SUB, 0, 0, 100, 0, 100, 100, 0, 100, 1.0f);
    blend_draw_rect(g, BLEND_MUL, 0, 0, 0, 0, 64, 64, 1.0f);
    EXPECT_EQ(lit(0, 0, 1280, 720), 0) << c.what;
  }
  // A negative row is refused even though the 8 x 8 rectangle lies inside the picture.
  EXPECT_EQ(s->derive_cell({-1, 0, 0, 0, 8, 8}), NO_GRAPH);
}

TEST_F(LoadedData, RowsGrowDownwardAndAcrossForWideSheets) {
  game_frame frame;
  sprite_sheet* s = frame.load_sheet(cells::fonts[2].path);  // 512 x 512
  ASSERT_NE(s, nullptr);
  // Deriving row 70 directly grows the row table to 71 rows (0 to 70), with no need to fill the
  // rows before it.
  const int g70 = s->derive_cell({70, 3, 0, 0, 32, 32});
  EXPECT_EQ(s->row_count, 71);
  EXPECT_EQ(s->cell(70, 3), g70);
  // 256 cells in one row, as a chip sheet is cut: every one is reachable.
  for (int k = 0; k < 256; ++k) s->derive_cell({0, k, (k % 16) * 32, (k / 16) * 32, 32, 32});
  for (int k : {0, 31, 32, 200, 255}) {
    EXPECT_TRUE(pf::graph_valid(s->cell(0, k))) << k;
    // For row 0, cell_at is one-based: cell_at(1 + k) equals cell(0, k), so cell_at(257) is one
    // past the 256 cells.
    EXPECT_EQ(s->cell_at(1 + k), s->cell(0, k)) << k;
  }
  EXPECT_EQ(s->cell(0, 256), NO_GRAPH);
  EXPECT_EQ(s->cell_at(-1), NO_GRAPH);
  EXPECT_EQ(s->cell_at(257), NO_GRAPH);
}

TEST_F(LoadedData, The1024thCellEndsTheProgram) {
  game_frame frame;
  sprite_sheet* s = frame.load_sheet(cells::medal_sheet.path);
  // Places run 32 to a row (k / 32, k % 32), filling cell_count up to SHEET_MAX_CELLS; the next
  // derive, into a fresh row 40, goes through the exit hook.
  for (int k = 0; k < SHEET_MAX_CELLS; ++k) s->derive_cell({k / 32, k % 32, 0, 0, 8, 8});
  EXPECT_EQ(s->cell_count, SHEET_MAX_CELLS);
  try {
    s->derive_cell({40, 0, 0, 0, 8, 8});
    FAIL() << "the 1024th cell must end the program";
  } catch (const program_exit& e) {
    EXPECT_EQ(e.status, 0);
  }
  // Later tests in the suite depend on the platform that SetUpTestSuite set up, so it has to be
  // brought back here.
  ASSERT_TRUE(pf::init(pf::ScreenSetup{}));  // the fatal path shut the kit down
}

TEST_F(LoadedData, A128thSheetIsRefusedAndAMissingPictureEndsTheProgram) {
  {
    game_frame frame;
    for (int i = 0; i < FRAME_MAX_SHEETS; ++i)
      ASSERT_NE(frame.load_sheet(cells::medal_sheet.path), nullptr) << i;
    EXPECT_EQ(frame.sheets.size(), 127u);
    const sprite_sheet* first = &frame.sheets[0];
    // A full frame refuses the extra sheet by returning nullptr and keeps running; the unchanged
    // address of sheets[0] shows the vector never reallocated, so sheet pointers handed out
    // earlier stay usable.
    EXPECT_EQ(frame.load_sheet(cells::medal_sheet.path), nullptr);
    EXPECT_EQ(&frame.sheets[0], first) << "the sheets never move";
  }
  game_frame frame;
  try {
    // A missing picture is fatal, unlike a full frame: it reaches the exit hook.
    frame.load_sheet("data\\no_such_picture.bmp");
    FAIL() << "a missing picture must end the program";
  } catch (const program_exit& e) {
    EXPECT_EQ(e.status, 0);
  }
  ASSERT_TRUE(pf::init(pf::ScreenSetup{}));
}

TEST_F(LoadedData, BitmapTextDrawsEveryByteOfEveryFont) {
  load_bitmap_fonts();
  for (int f = 0; f < cells::FONT_COUNT; ++f) {
    EXPECT_TRUE(pf::graph_valid(font_glyphs[f]['0'])) << f;
    // Bytes with no glyph read 0 in font_glyphs, not NO_GRAPH.
    EXPECT_EQ(font_glyphs[f][255], 0) << f;
  }
  EXPECT_TRUE(pf::graph_valid(font_glyphs[cells::FONT_LARGE][cells::GLYPH_DELETE]));
  EXPECT_TRUE(pf::graph_valid(font_glyphs[cells::FONT_LARGE][cells::GLYPH_END]));
  EXPECT_TRUE(pf::graph_valid(font_glyphs[cells::FONT_DIGIT][':']));
  // The digit font has ':' but no glyph for byte 64.
  EXPECT_EQ(font_glyphs[cells::FONT_DIGIT][64], 0);
  EXPECT_TRUE(pf::graph_valid(font_glyphs[2][0xB1]));  // half-width katakana A

  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string kana;
  for (int b = 0xA1; b <= 0xDF; ++b) kana.push_back(static_cast<char>(b));
  // Font indices run from two below 0 to two past FONT_COUNT, so out-of-range fonts on both sides
  // are passed to every text call; these calls only have to return.
  for (int f = -2; f <= cells::FONT_COUNT + 1; ++f) {
    draw_bitmap_text(0, 0, all, f);
    draw_bitmap_text(0, 40, kana, f);
    draw_bitmap_text_scaled(0, 80, 0.5f, kana, 1.0f, f, BLEND_ALPHA);
    draw_bitmap_text_scaled(0, 120, 1.0f, all, 0.5f, f, BLEND_ADD);
  }
  pf::clear_draw_screen();
  // Blending is set back to none before the pixel checks.
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  draw_bitmap_text(0, 300, kana, 2);
  EXPECT_GT(lit(0, 300, 1280, 32), 0);
  pf::clear_draw_screen();
  draw_bitmap_text(0, 300, kana, 11);  // no such font: nothing
  EXPECT_EQ(lit(0, 0, 1280, 720), 0);
}

TEST_F(LoadedData, BitmapTextPlacesGlyphsByTheFontMetrics) {
  load_bitmap_fonts();
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  // Font 1 at (100, 50): glyphs centred at (108, 58) and (124, 58), 16 x 16 each.
  draw_bitmap_text(100, 50, "##", 1);
  // Glyphs advance 16 pixels: the second box starts at x 116; nothing may appear above y 50 or
  // right of x 132 (132 + 1148 = 1280).
  EXPECT_GT(lit(100, 50, 16, 16), 0);
  EXPECT_GT(lit(116, 50, 16, 16), 0);
  EXPECT_EQ(lit(0, 0, 1280, 50), 0);
  EXPECT_EQ(lit(132, 0, 1148, 720), 0);
}

// Plain TEST with no fixture: building a game_menu needs no platform setup.
TEST(GameMenu, ConstructorDefaults) {
  game_menu m;
  EXPECT_EQ(m.input_latch, 1);
  EXPECT_EQ(m.row_height, 32);
  EXPECT_EQ(m.line_height, 32);
  EXPECT_EQ(m.alpha, 0.0f);
  EXPECT_EQ(m.result, 0);
  EXPECT_EQ(m.screen_ints[0], 24);
  EXPECT_EQ(m.spare_d, 33);
  EXPECT_TRUE(m.rows.empty() && m.row_ids.empty() && m.menu_sheets.empty());
  EXPECT_EQ(m.sheets.size(), 1u);
  // Room for at least 128 sheets is reserved up front, although the size is only 1.
  EXPECT_GE(m.sheets.capacity(), 128u);
  EXPECT_EQ(m.music.handle, -1);
  EXPECT_EQ(m.fade_state, 0);
}

TEST(GeneratedTables, LoadThroughTheGameLoadersWithoutRejects) {
  // Table loading needs only the program directory, not the graphics setup that LoadedData does.
  ASSERT_FALSE(shared_data().empty());
  pf::set_program_dir(shared_data());
  for (const char* lang : {"jpn", "eng"}) {
    weapon_table_t w;
    const auto rw = tables::load_weapon_table(w, lang);
    EXPECT_TRUE(rw.csv_found && rw.lang_found) << lang;
    EXPECT_TRUE(rw.rejected_lines.empty() && rw.rejected_lang_lines.empty()) << lang;
    ASSERT_EQ(w.size(), 48u);
    // Rows 0 to 20 carry a pattern equal to their index.
    for (int r = 0; r <= 20; ++r) EXPECT_EQ(w[size_t(r)].pattern, r);
    friend_table_t f;
    const auto rf = tables::load_friend_table(f, lang);
    EXPECT_TRUE(rf.csv_found && rf.lang_found && rf.rejected_lines.empty()) << lang;
    ASSERT_EQ(f.size(), 32u);
    EXPECT_EQ(f[23].SPC, 23);
    EXPECT_EQ(f[24].SPC, 24);
    shop_table_t s;
    const auto rs = tables::load_shop_table(s, lang);
    EXPECT_TRUE(rs.csv_found && rs.lang_found && rs.rejected_lines.empty()) << lang;
    // support_price with argument 7 must be non-negative for every shop record.
    for (const shop_record& item : s) EXPECT_GE(tables::support_price(item, 7), 0);
  }
  weapon_table_t w;
  tables::load_weapon_table(w, "jpn");
  // Non-ASCII text from the jpn table must come through loading unchanged.
  EXPECT_EQ(w[3].name, "バルカン");
}

}  // namespace
