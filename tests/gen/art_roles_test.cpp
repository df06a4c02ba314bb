// The stand-in pictures read as a game: no layout labels in the default set, sprites on
// transparent ground and panels opaque, enemy bullets never in the player's shot colours,
// the labelled set still written behind its option, paintings kept inside their cells, and
// the pick-ups, title pictures and boss parts each painted as what they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/cell_tables.h"
#include "../support/generated_data.h"

namespace fs = std::filesystem;
using namespace gen_test;

namespace {

constexpr uint32_t LABEL_COLOUR = 0xff00ff;  // the generator's layout-label colour

// A 24-bit bottom-up BMP as 0x00RRGGBB pixels, top row first; empty when not one.
struct picture {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

picture load(const fs::path& p) {
  const std::vector<uint8_t> b = read_all(p);
  picture out;
  const bmp_info info = bmp_header_of(b);
  if (!info.ok || info.bits != 24 || info.width <= 0 || info.height <= 0) return out;
  const uint32_t offset = b[10] | b[11] << 8 | b[12] << 16 | uint32_t(b[13]) << 24;
  const size_t stride = (size_t(info.width) * 3 + 3) & ~size_t(3);
  if (offset + stride * size_t(info.height) > b.size()) return out;
  out.w = info.width;
  out.h = info.height;
  out.px.resize(size_t(out.w) * size_t(out.h));
  for (int y = 0; y < out.h; ++y) {
    const uint8_t* row = b.data() + offset + stride * size_t(out.h - 1 - y);
    for (int x = 0; x < out.w; ++x)
      out.px[size_t(y) * size_t(out.w) + size_t(x)] =
          uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
  }
  return out;
}

using R = cells::cell_role;

bool sprite_role(R r) {
  return !(r == R::background || r == R::scenery || r == R::terrain || r == R::hud_panel ||
           r == R::gauge || r == R::menu_title || r == R::window_frame);
}

// Every sheet the generic painters paint, menus and play alike.
std::vector<const cells::sheet_layout*> painted_sheets() {
  std::vector<const cells::sheet_layout*> out;
  for (const cells::sheet_layout* l : cells::all_sheets)
    if (l->look != cells::cell_look::painted && l->look != cells::cell_look::window) out.push_back(l);
  for (const cells::sheet_layout* l : cells::play_sheets) out.push_back(l);
  return out;
}

bool inside(const cells::sheet_layout& l, const cells::cell_rect& c) {
  return c.x >= 0 && c.y >= 0 && c.x + c.w <= l.width && c.y + c.h <= l.height;
}

// Pixels of one colour in a 24-bit BMP, straight from its bytes (row padding aside). The C
// library's memmem finds the colour's three bytes a row at a time, at full speed even in the
// sanitizer build, where this file's own loops run unoptimised; a find that does not start a
// pixel (the bytes straddle two pixels) is passed over.
size_t count_in_bmp(const fs::path& p, uint32_t colour) {
  const std::vector<uint8_t> b = read_all(p);
  const bmp_info info = bmp_header_of(b);
  if (!info.ok || info.bits != 24 || info.width <= 0 || info.height <= 0) return 0;
  const size_t offset = b[10] | b[11] << 8 | b[12] << 16 | size_t(b[13]) << 24;
  const size_t stride = (size_t(info.width) * 3 + 3) & ~size_t(3);
  if (offset + stride * size_t(info.height) > b.size()) return 0;
  const uint8_t bgr[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
  const size_t row_bytes = size_t(info.width) * 3;
  size_t n = 0;
  for (size_t y = 0; y < size_t(info.height); ++y) {
    const uint8_t* row = b.data() + offset + stride * y;
    for (size_t from = 0; from < row_bytes;) {
      const void* hit = memmem(row + from, row_bytes - from, bgr, sizeof bgr);
      if (hit == nullptr) break;
      const size_t at = size_t(static_cast<const uint8_t*>(hit) - row);
      if (at % 3 == 0) {
        ++n;
        from = at + 3;
      } else {
        from = at + 1;
      }
    }
  }
  return n;
}

size_t count_colour(const fs::path& root, uint32_t colour) {
  size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".bmp") n += count_in_bmp(e.path(), colour);
  return n;
}

}  // namespace

TEST(Art, DefaultSetCarriesNoLabelPixels) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  for (const char* folder : {"data", "data_02"}) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(dir) / folder)) {
      if (!e.is_regular_file() || e.path().extension() != ".bmp") continue;
      ASSERT_TRUE(read_bmp_header(e.path()).ok) << e.path();
      EXPECT_EQ(count_in_bmp(e.path(), LABEL_COLOUR), 0u) << e.path() << " carries label pixels";
    }
  }
}

TEST(Art, LabelledSetBuildsBehindItsOptionAndCarriesLabels) {
  const std::string with_flag = make_temp_dir();
  const std::string with_env = make_temp_dir();
  const std::string gen = "'" + generator_path() + "' ";
  // Labels touch only pictures; the sounds and music are left out to keep the runs short.
  // The whole labelled set is built once; the run that switches labels on through the
  // environment writes only the three sheets it is checked by.
  const cells::sheet_layout* const looked_at[] = {&cells::item_sheet, &cells::bg_game_sheet, &cells::teki_st_00_00_sheet};
  std::string only;
  for (const cells::sheet_layout* l : looked_at) only += "--only '" + std::string(l->path) + "' ";
  ASSERT_EQ(std::system((gen + "--labels --no-sounds '" + with_flag + "' > /dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system(("TALIVERNE_GEN_LABELS=1 " + gen + "--no-sounds " + only + "'" + with_env + "' > /dev/null 2>&1").c_str()), 0);
  for (const std::string& d : {with_flag, with_env}) {
    for (const cells::sheet_layout* l : looked_at) {
      const bmp_info info = read_bmp_header(in_dir(d, l->path));
      ASSERT_TRUE(info.ok && info.width == l->width && info.height == l->height) << l->path;
      EXPECT_GT(count_in_bmp(in_dir(d, l->path), LABEL_COLOUR), 0u) << d << " " << l->path << " has no labels";
    }
  }
  EXPECT_GT(count_colour(fs::path(with_flag) / "data" / "map", LABEL_COLOUR), 0u);
  // --no-sounds leaves out every effect and every piece of music, which are most of a run.
  for (const std::string& d : {with_flag, with_env})
    for (const auto& e : fs::recursive_directory_iterator(d)) {
      const fs::path ext = e.path().extension();
      EXPECT_FALSE(ext == ".ogg" || ext == ".wav") << e.path() << " written with --no-sounds";
    }
  fs::remove_all(with_flag);
  fs::remove_all(with_env);
}

// Sprites sit on transparent ground with something drawn; panels and backgrounds are
// opaque edge to edge (a pure black pixel there would show through).
TEST(Art, SpritesAreTransparentAroundAndPanelsOpaque) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  for (const cells::sheet_layout* l : painted_sheets()) {
    const picture p = load(in_dir(dir, l->path));
    ASSERT_EQ(p.w, l->width) << l->path;
    ASSERT_EQ(p.h, l->height) << l->path;
    for (const cells::cell_rect& c : l->cells) {
      if (!inside(*l, c)) continue;
      size_t clear = 0, drawn = 0;
      for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x) (p.at(x, y) == 0 ? clear : drawn) += 1;
      const std::string where = std::string(l->path) + " cell " + std::to_string(c.row) + "," + std::to_string(c.column);
      // The fade and the white-out are plain squares stretched over the whole screen.
      const bool overlay = l == &cells::efx_01_sheet && (c.row == 27 || c.row == 37);
      if (overlay) {
        EXPECT_EQ(clear, 0u) << where << " has holes";
      } else if (sprite_role(cells::role_of(*l, c.row))) {
        EXPECT_GT(drawn, 0u) << where << " is empty";
        if (cells::role_of(*l, c.row) != R::sign) {  // banners fill their strip
          EXPECT_EQ(p.at(c.x, c.y), 0u) << where << " top-left corner is not transparent";
        }
      } else if (cells::role_of(*l, c.row) != R::window_frame) {  // frames may be open inside
        EXPECT_EQ(clear, 0u) << where << " has holes";
      }
    }
  }
}

// A player tells what hurts by colour: no colour of an enemy bullet is also a colour of the
// player's shots, and each enemy bullet has a light core.
TEST(Art, EnemyBulletsNeverShareThePlayersShotColours) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  std::set<uint32_t> shots;
  for (const cells::sheet_layout* l : {&cells::bullet_friend_01_sheet, &cells::bullet_friend_02_sheet}) {
    const picture p = load(in_dir(dir, l->path));
    ASSERT_GT(p.w, 0);
    for (const cells::cell_rect& c : l->cells)
      for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x)
          if (p.at(x, y) != 0 && p.at(x, y) != 0xffffff) shots.insert(p.at(x, y));
  }
  ASSERT_FALSE(shots.empty());
  for (const cells::sheet_layout* l : {&cells::bullet_enemy_01_sheet, &cells::tama_03_sheet}) {
    const picture p = load(in_dir(dir, l->path));
    ASSERT_GT(p.w, 0);
    for (const cells::cell_rect& c : l->cells) {
      if (!inside(*l, c)) continue;
      const std::string where = std::string(l->path) + " cell " + std::to_string(c.row) + "," + std::to_string(c.column);
      for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x)
          ASSERT_EQ(shots.count(p.at(x, y)), 0u) << where << " uses a player-shot colour";
      // A light core somewhere in the middle half (cells of two rows may overlap there).
      uint32_t lightest = 0;
      for (int y = c.y + c.h / 4; y < c.y + c.h * 3 / 4; ++y)
        for (int x = c.x + c.w / 4; x < c.x + c.w * 3 / 4; ++x) {
          const uint32_t v = p.at(x, y);
          lightest = std::max(lightest, ((v >> 16) & 255) + ((v >> 8) & 255) + (v & 255));
        }
      EXPECT_GT(lightest, 600u) << where << " has no light core";
    }
  }
}

// A sheet added without a role still paints as what its name and look say.
TEST(Art, RolesComeFromTheTableOrFromTheSheet) {
  static constexpr cells::cell_rect one[] = {{0, 0, 0, 0, 64, 64}};
  struct row_case {
    cells::sheet_layout sheet;
    int row;
    R role;
  };
  const row_case cases[] = {
      {{"data\\teki_st_05_01.bmp", 64, 64, one, cells::cell_look::ship}, 0, R::enemy},
      {{"data\\teki_st_05_boss.bmp", 64, 64, one, cells::cell_look::ship}, 0, R::boss},
      {{"data\\teki_st_05_boss.bmp", 64, 64, one, cells::cell_look::ship}, 3, R::boss_part},
      {{"data\\map\\bg_st_05.bmp", 64, 64, one, cells::cell_look::panel}, 0, R::background},
      {{"data\\map\\map_st_05_boss_01.bmp", 64, 64, one, cells::cell_look::panel}, 0, R::terrain},
      {{"data\\caution_st_05_01.bmp", 64, 64, one, cells::cell_look::sprite}, 0, R::sign},
      {{"data\\new_sheet.bmp", 64, 64, one, cells::cell_look::panel}, 0, R::hud_panel},
      {{"data\\new_sheet.bmp", 64, 64, one, cells::cell_look::ship}, 0, R::enemy},
  };
  // Sheets in the role table are found by identity.
  EXPECT_EQ(cells::role_of(cells::item_sheet, 1), R::item_coin);
  EXPECT_EQ(cells::role_of(cells::item_sheet, 0), R::item_heart);
  EXPECT_EQ(cells::role_of(cells::item_sheet, 6), R::item);
  EXPECT_EQ(cells::role_of(cells::jiki_001_sheet, 0), R::player_ship);
  EXPECT_EQ(cells::role_of(cells::jiki_001_sheet, 1), R::option);
  EXPECT_EQ(cells::role_of(cells::bullet_enemy_01_sheet, 0), R::enemy_bullet);
  for (const row_case& k : cases) {
    EXPECT_EQ(cells::role_of(k.sheet, k.row), k.role) << k.sheet.path << " row " << k.row;
  }
}

// Pictures whose every cell shows a thing of its own: each cell is drawn on clear ground,
// and no two cells of a row look the same (a button icon that is only a plate, or a pick-up
// that is only a copy of its neighbour, would tell the player nothing).
TEST(Art, ButtonsAndPickUpsAreEachTheirOwnPicture) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  for (const cells::sheet_layout* l : {&cells::button_sheet, &cells::teki_tutorial_sheet}) {
    const picture p = load(in_dir(dir, l->path));
    ASSERT_EQ(p.w, l->width) << l->path;
    ASSERT_EQ(p.h, l->height) << l->path;
    std::set<std::pair<int, std::vector<uint32_t>>> seen;  // (row, pixels)
    for (const cells::cell_rect& c : l->cells) {
      const std::string where = std::string(l->path) + " cell " + std::to_string(c.row) + "," + std::to_string(c.column);
      std::vector<uint32_t> pixels;
      std::set<uint32_t> colours;
      for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x) {
          pixels.push_back(p.at(x, y));
          if (p.at(x, y) != 0) colours.insert(p.at(x, y));
        }
      EXPECT_EQ(p.at(c.x, c.y), 0u) << where << " top-left corner is not transparent";
      EXPECT_GE(colours.size(), 2u) << where << " is blank or a flat plate";
      EXPECT_TRUE(seen.insert({c.row, pixels}).second) << where << " repeats a cell of its row";
    }
  }
}

// The title's logo has two lines: the second cell shows more than its frame and ground.
TEST(Art, TheLogosSecondLineIsNotAnEmptyBox) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  const picture p = load(in_dir(dir, cells::menu_logo_sheet.path));
  ASSERT_EQ(p.w, cells::menu_logo_sheet.width);
  for (const cells::cell_rect& c : cells::menu_logo_sheet.cells) {
    // Inside the frame a plain plate is one gradient: one colour per line.
    size_t off_ground = 0;
    for (int y = c.y + 4; y < c.y + c.h - 4; ++y)
      for (int x = c.x + 4; x < c.x + c.w - 4; ++x)
        if (p.at(x, y) != p.at(c.x + 4, y)) ++off_ground;
    EXPECT_GT(off_ground, size_t(c.w * c.h / 20)) << "logo cell " << c.row << " is an empty box";
  }
}

namespace {

std::string cell_name(const cells::sheet_layout& l, const cells::cell_rect& c) {
  return std::string(l.path) + " cell " + std::to_string(c.row) + "," + std::to_string(c.column);
}

bool overlap(const cells::cell_rect& a, const cells::cell_rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool same_rect(const cells::cell_rect& a, const cells::cell_rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Mean red, green and blue of the opaque pixels of a rectangle.
struct mean_colour {
  double r = 0, g = 0, b = 0;
  size_t n = 0;
};
mean_colour mean_of(const picture& p, int x0, int y0, int w, int h) {
  mean_colour m;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t v = p.at(x, y);
      if (v == 0) continue;
      m.r += (v >> 16) & 255, m.g += (v >> 8) & 255, m.b += v & 255, ++m.n;
    }
  if (m.n > 0) m.r /= double(m.n), m.g /= double(m.n), m.b /= double(m.n);
  return m;
}

}  // namespace

// Sprite sheets keep every painting inside the cells: a pixel that no cell covers would be
// a painter running over its rectangle's edge.
TEST(Art, EveryPaintedPixelOfASpriteSheetLiesInACell) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  std::vector<const cells::sheet_layout*> sheets;
  for (const cells::sheet_layout* l : cells::all_sheets)
    if (l->look == cells::cell_look::sprite || l->look == cells::cell_look::ship ||
        l->look == cells::cell_look::painted)
      sheets.push_back(l);
  for (const cells::sheet_layout* l : cells::play_sheets) sheets.push_back(l);
  for (const cells::sheet_layout* l : sheets) {
    if (!sprite_role(cells::role_of(*l, 0)) && l->look != cells::cell_look::painted) continue;
    // Straight from the file's bytes: these are the largest pictures of the set.
    const std::vector<uint8_t> b = read_all(in_dir(dir, l->path));
    ASSERT_GE(b.size(), 54u) << l->path;
    auto u32 = [&](size_t o) { return size_t(b[o]) | size_t(b[o + 1]) << 8 | size_t(b[o + 2]) << 16 | size_t(b[o + 3]) << 24; };
    ASSERT_TRUE(b[0] == 'B' && b[1] == 'M' && (b[28] | b[29] << 8) == 24) << l->path;
    ASSERT_TRUE(u32(18) == size_t(l->width) && u32(22) == size_t(l->height)) << l->path;
    const size_t offset = u32(10);
    const size_t w = size_t(l->width), h = size_t(l->height), stride = (w * 3 + 3) & ~size_t(3);
    ASSERT_LE(offset + stride * h, b.size()) << l->path;
    std::vector<uint8_t> in_cell(w * h, 0);  // top row first
    for (const cells::cell_rect& c : l->cells) {
      const int x0 = std::max(0, c.x), x1 = std::min(int(w), c.x + c.w);
      if (x1 <= x0) continue;
      for (int y = std::max(0, c.y); y < std::min(int(h), c.y + c.h); ++y)
        std::fill_n(in_cell.begin() + std::ptrdiff_t(size_t(y) * w + size_t(x0)), x1 - x0, uint8_t(1));
    }
    size_t stray = 0;
    int sx = -1, sy = -1;
    for (size_t y = 0; y < h; ++y) {
      const uint8_t* row = b.data() + offset + stride * (h - 1 - y);
      const uint8_t* mask = in_cell.data() + y * w;
      for (size_t x = 0; x < w; ++x)
        if ((row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) != 0 && mask[x] == 0 && stray++ == 0)
          sx = int(x), sy = int(y);
    }
    EXPECT_EQ(stray, 0u) << l->path << ": painted outside every cell, first at (" << sx << ", " << sy << ")";
  }
}

// The effects sheet lays some cells over others. Cells on one rectangle show one picture;
// otherwise only a row that gives way (one the play never draws) may lie over another cell,
// and the cells it lies over keep their whole picture: a clear rim, nothing of a neighbour
// cut off at their edge.
TEST(Art, CellsOfTheEffectsSheetDoNotPaintOverEachOther) {
  const cells::sheet_layout& l = cells::efx_01_sheet;
  std::set<std::pair<int, int>> under;  // cells another cell lies over
  for (size_t i = 0; i < l.cells.size(); ++i)
    for (size_t j = i + 1; j < l.cells.size(); ++j) {
      const cells::cell_rect &a = l.cells[i], &b = l.cells[j];
      if (!overlap(a, b) || same_rect(a, b)) continue;
      const bool a_yields = cells::row_gives_way(l, a.row), b_yields = cells::row_gives_way(l, b.row);
      EXPECT_TRUE(a_yields != b_yields) << cell_name(l, a) << " and " << cell_name(l, b)
                                        << " overlap and neither (or both) gives way";
      const cells::cell_rect& kept = a_yields ? b : a;
      under.insert({kept.row, kept.column});
    }
  // The sparks (rows 22 to 24) and the medal marker (row 9) lie under rows 32 and 3.
  constexpr std::pair<int, int> KEPT[] = {{22, 0}, {23, 3}, {24, 1}, {9, 0}};
  for (const std::pair<int, int>& rc : KEPT)
    EXPECT_EQ(under.count(rc), 1u) << "row " << rc.first << " column " << rc.second;

  const picture p = load(in_dir(shared_data(), l.path));
  ASSERT_EQ(p.w, l.width);
  for (const cells::cell_rect& c : l.cells) {
    if (under.count({c.row, c.column}) == 0) continue;
    size_t rim = 0, drawn = 0;
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) {
        if (p.at(x, y) == 0) continue;
        ++drawn;
        if (x == c.x || y == c.y || x == c.x + c.w - 1 || y == c.y + c.h - 1) ++rim;
      }
    EXPECT_GT(drawn, 0u) << cell_name(l, c) << " is empty";
    EXPECT_EQ(rim, 0u) << cell_name(l, c) << " has a neighbour's painting cut off at its edge";
  }
}

// The rank pick-ups wear the rank gauge's colours, so a player sees which one raises the
// rank: rank up (row 6 and the mark in row 16 column 0) red, rank down (row 7 and the mark
// in row 16 column 1) blue-green.
TEST(Art, RankUpIsRedAndRankDownBlueGreen) {
  const picture p = load(in_dir(shared_data(), cells::item_sheet.path));
  ASSERT_EQ(p.w, cells::item_sheet.width);
  struct rank_case {
    int row, column;
    bool up;
  };
  const rank_case cases[] = {{6, 0, true}, {7, 0, false}, {16, 0, true}, {16, 1, false}};
  for (const rank_case& k : cases) {
    const cells::cell_rect* cell = nullptr;
    for (const cells::cell_rect& c : cells::item_sheet.cells)
      if (c.row == k.row && c.column == k.column) cell = &c;
    ASSERT_NE(cell, nullptr) << k.row << "," << k.column;
    const mean_colour m = mean_of(p, cell->x, cell->y, cell->w, cell->h);
    ASSERT_GT(m.n, 0u) << cell_name(cells::item_sheet, *cell) << " is empty";
    if (k.up) {
      EXPECT_GT(m.r, m.g + 30) << cell_name(cells::item_sheet, *cell) << " is not red";
      EXPECT_GT(m.r, m.b + 30) << cell_name(cells::item_sheet, *cell) << " is not red";
    } else {
      EXPECT_GT(m.g, m.r + 30) << cell_name(cells::item_sheet, *cell) << " is not blue-green";
      EXPECT_GT(m.b, m.r + 30) << cell_name(cells::item_sheet, *cell) << " is not blue-green";
    }
  }
}

// The title shows one of two pictures at random: each has its own sky, the first blue over
// amber, the second violet over rose.
TEST(Art, TheTwoTitlePicturesHaveTheirOwnSkies) {
  picture p[2];
  for (int k = 0; k < 2; ++k) {
    p[k] = load(in_dir(shared_data(), cells::menu_title_sheets[k].path));
    ASSERT_EQ(p[k].w, cells::menu_title_sheets[k].width);
  }
  // The left part of the sky, clear of the planet and the ridges.
  const int w = p[0].w * 2 / 5, h = p[0].h / 2;
  const mean_colour a = mean_of(p[0], 0, 0, w, h), b = mean_of(p[1], 0, 0, w, h);
  EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 20.0) << "the two skies are alike";
  EXPECT_GT(a.g, b.g) << "the first sky should be the blue and amber one";
  EXPECT_GT(b.b, b.g) << "the second sky should be violet";
}

// The stage-5 mid-bosses and boss are drawn part by part: every cell shows its part on
// clear ground, and the parts differ in outline (struts are slim, hulls broad), not one
// plate shape repeated.
TEST(Art, StageFiveBossPartsArePaintedEachAsItsPart) {
  for (const cells::sheet_layout* l : {&cells::teki_st_05_midboss_01_sheet, &cells::teki_st_05_midboss_baal_sheet,
                                       &cells::teki_st_05_boss_sheet}) {
    const picture p = load(in_dir(shared_data(), l->path));
    ASSERT_EQ(p.w, l->width) << l->path;
    ASSERT_EQ(p.h, l->height) << l->path;
    double least = 1.0, most = 0.0;
    for (const cells::cell_rect& c : l->cells) {
      std::set<uint32_t> colours;
      size_t drawn = 0;
      for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x)
          if (p.at(x, y) != 0) ++drawn, colours.insert(p.at(x, y));
      EXPECT_EQ(p.at(c.x, c.y), 0u) << cell_name(*l, c) << " top-left corner is not transparent";
      EXPECT_GE(colours.size(), 4u) << cell_name(*l, c) << " is blank or flat";
      const double fill = double(drawn) / double(c.w * c.h);
      least = std::min(least, fill), most = std::max(most, fill);
    }
    EXPECT_GT(most - least, 0.25) << l->path << ": every part has the same outline";
  }
}
