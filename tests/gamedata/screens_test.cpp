// The achievement list, the medal grid, the manual topics, the story reader and the two
// manual pages, driven by keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/stage_count.h"
#include "gamedata_fixture.h"
#include "platform/graphics.h"

namespace {

using namespace gd;

// ---- achievement list ----

class Results : public gamedata_fixture {};

TEST_F(Results, HeaderAndGaugesOfANewAndASeasonedPlayer) {
  ASSERT_EQ(loop().result_label_count, 40);
  {
    menu_result list;
    open(list);
    EXPECT_EQ(list.item_count, 40);
    EXPECT_EQ(list.achieved_count, 0);
    EXPECT_EQ(menu_result::header_text(list.achieved_count, list.item_count),
              "Bouken Medal  0/40   0.00%");
    EXPECT_EQ(list.rows[0].label, "RSD_ST_01");
    EXPECT_EQ(list.rows[39].label, "RSD_TOTAL_WEP_BOX");
    EXPECT_EQ(list.rows[39].item_id, 39);
  }
  seasoned_player();
  menu_result list;
  open(list);
  EXPECT_EQ(list.achieved_count, 10);
  EXPECT_EQ(menu_result::header_text(list.achieved_count, list.item_count),
            "Bouken Medal 10/40  25.00%");
  struct gauge_case {
    int progress, goal, width;
  };
  for (const gauge_case& c : {gauge_case{3, 10, 38}, gauge_case{0, 0, 0}, gauge_case{1, 0, 128},
                              gauge_case{10, 10, 128}, gauge_case{99, 10, 128},
                              gauge_case{-5, 10, 0}}) {
    SCOPED_TRACE(testing::Message() << c.progress << "/" << c.goal);
    EXPECT_EQ(menu_result::gauge_width(c.progress, c.goal), c.width);
  }
}

TEST_F(Results, HeldKeysScrollWithMomentumAndBounceAtTheEnds) {
  menu_result list;
  open(list);
  frame(list);
  // Down held from rest: -0.8 a frame more each frame, down to -31.8 after 40 frames.
  frame(list, {DOWN});
  EXPECT_FLOAT_EQ(list.scroll_speed, -0.8f);
  frame(list, {DOWN});
  EXPECT_FLOAT_EQ(list.scroll_speed, -1.6f);
  for (int i = 2; i < 45; ++i) frame(list, {DOWN});
  EXPECT_NEAR(list.scroll_speed, -31.8f, 1e-4f);
  const int at = list.cursor;
  frame(list);
  EXPECT_NEAR(list.scroll_speed, -31.6f, 1e-4f);
  EXPECT_LT(list.cursor, at);
  // Far enough down the list stops at the last line and bounces back up at half speed.
  while (list.cursor > -64 * 40 + 40) frame(list, {DOWN});
  for (int i = 0; i < 3; ++i) frame(list, {DOWN});
  EXPECT_GE(list.cursor, -64 * 40);
  // Up to the top: the offset never passes 0.
  for (int i = 0; i < 400; ++i) {
    frame(list, {UP});
    ASSERT_LE(list.cursor, 0);
  }
  // The bounce at the top from speed 5.
  list.cursor = -3;
  list.scroll_speed = 4.2f;
  frame(list, {UP});
  EXPECT_EQ(list.cursor, 0);
  EXPECT_FLOAT_EQ(list.scroll_speed, -2.5f);
}

TEST_F(Results, OkOnlySoundsAndBackClosesFromAnywhere) {
  menu_result list;
  open(list);
  frame(list);
  frame(list, {OK});
  EXPECT_EQ(list.fade_state, 1);
  EXPECT_EQ(list.input_latch, 1);  // at the top OK latches
  frame(list);
  for (int i = 0; i < 20; ++i) frame(list, {DOWN});
  frame(list);
  EXPECT_LT(list.cursor, 0);
  frame(list, {BACK});
  EXPECT_EQ(list.fade_state, 2);
  int frames = 0;
  while (frame(list) && frames < 50) ++frames;
  EXPECT_LT(frames, 12);
}

// ---- medal grid ----

class Medals : public gamedata_fixture {};

TEST_F(Medals, TabsWrapBothWays) {
  menu_medal grid;
  open(grid);
  frame(grid);
  EXPECT_EQ(grid.mode(), 2);
  press(grid, LEFT);
  EXPECT_EQ(grid.mode(), 4);
  EXPECT_EQ(grid.rows[static_cast<size_t>(grid.column)].label, "MHN Hard");
  press(grid, RIGHT);
  EXPECT_EQ(grid.mode(), 2);
  press(grid, RIGHT);
  EXPECT_EQ(grid.mode(), 3);
  press(grid, UP);
  press(grid, DOWN);
  press(grid, OK);
  EXPECT_EQ(grid.mode(), 3);
  EXPECT_EQ(grid.fade_state, 1);
  frame(grid, {BACK});
  EXPECT_EQ(grid.fade_state, 2);
}

TEST_F(Medals, AHeldKeyTurnsOneTab) {
  menu_medal grid;
  open(grid);
  frame(grid);
  ASSERT_EQ(grid.mode(), 2);
  hold_down(grid, RIGHT, 20);
  EXPECT_EQ(grid.mode(), 3);
  hold_down(grid, LEFT, 20);
  EXPECT_EQ(grid.mode(), 2);
}

// The pixels at a section of the grid: the dimmed and the full-brightness pieces differ,
// an empty section shows the panel only.
TEST_F(Medals, SectionsShowTheirPiecesDimmedUnlessComplete) {
  seasoned_player();
  menu_medal grid;
  open(grid);
  frame(grid);
  auto sample = [&](int stage, int section, int dx, int dy) {
    grid.draw();
    const std::vector<uint32_t> px = pf::read_pixels(304 + 80 * section + dx, 112 + 64 * stage + dy, 1, 1);
    pf::clear_draw_screen();
    return px.empty() ? 0u : px[0] & 0xffffff;
  };
  const uint32_t full = sample(1, 0, 0, 0);     // flags 15
  const uint32_t dimmed = sample(1, 1, 0, 0);   // flags 1
  const uint32_t empty = sample(3, 0, 0, 0);    // flags 0
  const uint32_t wings = sample(2, 3, -23, -9);  // flags 6: left wing, no disc
  const uint32_t no_disc = sample(2, 3, 0, 0);
  EXPECT_NE(full, dimmed);
  EXPECT_NE(dimmed, empty);
  EXPECT_NE(wings, empty);
  // Brightness 150 of 255 darkens every channel of the same piece.
  EXPECT_LT((dimmed >> 16) & 0xff, (full >> 16) & 0xff);
  // The panel is not one flat colour: the disc's place is compared with itself, bare.
  loop().save_data.clear_grid[2][2][3] = 0;
  EXPECT_EQ(no_disc, sample(2, 3, 0, 0)) << "a section without bit 1 shows the whole medal";
}

// Where each medal piece stands from its section's centre, and the flag bit that earns it.
struct medal_piece_place {
  const char* name;
  int bit, row, column, dx, dy;
};
constexpr medal_piece_place MEDAL_PIECE_PLACES[4] = {{"the whole medal", 1, 0, 0, 0, 0},
                                                     {"the left wing", 2, 1, 0, -13, -9},
                                                     {"the right wing", 4, 1, 1, 13, -9},
                                                     {"the ribbon", 8, 1, 2, 0, 7}};

// Each flag bit of a section shows its own piece and no other, dimmed until the section has
// all four. A piece is told by the pixels only it covers: drawn alone at full brightness
// over the empty grid, they differ from the empty grid and no other piece touches them.
TEST_F(Medals, EachFlagBitShowsItsOwnPiece) {
  menu_medal grid;
  open(grid);
  frame(grid);
  ASSERT_EQ(grid.mode(), 2);
  ASSERT_NE(grid.picture, nullptr);
  auto& flags = loop().save_data.clear_grid[2];
  flags = {};
  constexpr size_t STAGE = 3, SECTION = 2;
  const int cx = 304 + 80 * static_cast<int>(SECTION), cy = 112 + 64 * static_cast<int>(STAGE);
  auto section_pixels = [&](int w, const medal_piece_place* alone) {
    flags[STAGE][SECTION] = w;
    pf::clear_draw_screen();
    grid.draw();
    if (alone != nullptr) {
      pf::set_draw_blend_mode(pf::Blend::alpha, 255);
      pf::set_draw_bright(255, 255, 255);
      pf::draw_rota_graph(static_cast<float>(cx + alone->dx), static_cast<float>(cy + alone->dy), 1.0, 0.0,
                          grid.picture->cell(alone->row, alone->column), true);
    }
    return pf::read_pixels(cx - 40, cy - 32, 80, 64);
  };
  const std::vector<uint32_t> bare = section_pixels(0, nullptr);
  std::vector<std::vector<uint32_t>> alone;
  for (const medal_piece_place& p : MEDAL_PIECE_PLACES) alone.push_back(section_pixels(0, &p));
  std::vector<std::vector<size_t>> own(4);
  for (size_t k = 0; k < bare.size(); ++k) {
    std::vector<size_t> covering;
    for (size_t i = 0; i < 4; ++i)
      if (alone[i][k] != bare[k]) covering.push_back(i);
    if (covering.size() == 1) own[covering[0]].push_back(k);
  }
  for (size_t i = 0; i < 4; ++i)
    ASSERT_FALSE(own[i].empty()) << MEDAL_PIECE_PLACES[i].name
                                 << " has no pixel that the other pieces leave alone";
  auto light = [](const std::vector<uint32_t>& px, const std::vector<size_t>& at) {
    int sum = 0;
    for (size_t k : at) sum += static_cast<int>((px[k] >> 16 & 0xff) + (px[k] >> 8 & 0xff) + (px[k] & 0xff));
    return sum;
  };
  struct flags_case {
    int flags;
    bool shown[4];  // the whole medal, the left wing, the right wing, the ribbon
  };
  const flags_case cases[] = {
      {0, {false, false, false, false}},  {1, {true, false, false, false}},
      {2, {false, true, false, false}},   {4, {false, false, true, false}},
      {8, {false, false, false, true}},   {6, {false, true, true, false}},  // as a hand-edited record
      {9, {true, false, false, true}},    {14, {false, true, true, true}},
      {15, {true, true, true, true}},
  };
  for (const flags_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a section with flags " << c.flags);
    const std::vector<uint32_t> px = section_pixels(c.flags, nullptr);
    for (size_t i = 0; i < 4; ++i) {
      const char* name = MEDAL_PIECE_PLACES[i].name;
      bool drawn = false;
      for (size_t k : own[i]) drawn = drawn || px[k] != bare[k];
      if (!c.shown[i]) {
        EXPECT_FALSE(drawn) << name << " is drawn though its bit is not set";
        continue;
      }
      EXPECT_TRUE(drawn) << name << " is missing though its bit is set";
      if (c.flags == 15)
        EXPECT_EQ(light(px, own[i]), light(alone[i], own[i]))
            << name << " of a section with every bit is not at full brightness";
      else
        EXPECT_LT(light(px, own[i]), light(alone[i], own[i]))
            << name << " of an unfinished section is not dimmed";
    }
  }
}

// Every stage's row of the grid shows its label and its pieces, the last stage's among them;
// the row below the last stage shows neither. A label is found by its ink (the glyphs are
// white on the dark panel), pieces by what the row's clear flags change.
TEST_F(Medals, EveryStageRowShowsItsLabelAndItsPieces) {
  menu_medal grid;
  open(grid);
  frame(grid);
  ASSERT_EQ(grid.mode(), 2);
  auto row_pixels = [&](int stage, int x, int w) {
    pf::clear_draw_screen();
    grid.draw();
    return pf::read_pixels(x, 112 + 64 * stage - 24, w, 48);
  };
  auto inked = [](const std::vector<uint32_t>& px) {
    for (uint32_t p : px)
      if ((p >> 16 & 0xff) >= 200 && (p >> 8 & 0xff) >= 200 && (p & 0xff) >= 200) return true;
    return false;
  };
  auto& flags = loop().save_data.clear_grid[2];
  flags = {};
  std::vector<int> labelled, with_pieces, every_stage;
  for (int s = 1; s <= STAGE_COUNT + 1; ++s) {
    if (s <= STAGE_COUNT) every_stage.push_back(s);
    if (inked(row_pixels(s, 88, 160))) labelled.push_back(s);
    const std::vector<uint32_t> bare = row_pixels(s, 264, 320);
    flags[static_cast<size_t>(s)].fill(15);
    if (row_pixels(s, 264, 320) != bare) with_pieces.push_back(s);
    flags[static_cast<size_t>(s)].fill(0);
  }
  EXPECT_EQ(labelled, every_stage);
  EXPECT_EQ(with_pieces, every_stage);
}

TEST(MedalWindowBits, StagesJoinSectionsAndTotalKeepsWhatEveryStageHas) {
  game_loop g;
  g.save_data.clear_grid[2][1][0] = 1;
  g.save_data.clear_grid[2][1][3] = 8;
  g.save_data.clear_grid[2][1][4] = 2;  // sections past 3 are not shown
  g.save_data.clear_grid[3][2][1] = 4;
  // A row past the last stage is not shown, whatever the grid holds there.
  if (STAGE_COUNT + 1 < save::GRID_STAGES) g.save_data.clear_grid[2][STAGE_COUNT + 1][0] = 1;
  struct bits_case {
    int board, stage, bits;
  };
  for (const bits_case& c : {bits_case{0, 1, 9}, bits_case{0, 2, 0}, bits_case{1, 2, 4},
                             bits_case{0, 0, 0}, bits_case{2, 1, 0}, bits_case{0, STAGE_COUNT + 1, 0},
                             bits_case{3, 1, 0}, bits_case{-1, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.board << "," << c.stage);
    EXPECT_EQ(medal_window_bits(g, c.board, c.stage), c.bits);
  }
  // The total keeps only what the last stage has too.
  for (int s = 1; s <= STAGE_COUNT; ++s)
    g.save_data.clear_grid[4][static_cast<size_t>(s)][0] = s == STAGE_COUNT ? 1 : 3;
  EXPECT_EQ(medal_window_bits(g, 2, 0), 1);
}

// ---- manual topics ----

class Manual : public gamedata_fixture {
 protected:
  void topics(int n, bool with_bar = true) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      text += "Topic " + std::to_string(i);
      if (with_bar) text += "|Page " + std::to_string(i) + "#rsecond line";
      text += "\n";
    }
    write_text("lang/jpn/list_manual.txt", text);
  }
};

TEST_F(Manual, TheGeneratedTopicsAndTheirMarks) {
  seasoned_player();
  menu_hint m;
  open(m);
  EXPECT_EQ(m.item_count, 20);
  EXPECT_FALSE(m.rows[0].label.empty());
  EXPECT_NE(m.rows[0].label, m.rows[0].text);
  EXPECT_EQ(m.read_mark(0), 1);
  EXPECT_EQ(m.read_mark(1), 2);
  EXPECT_EQ(m.read_mark(64), 0);
}

TEST_F(Manual, FileLimitsAndLinesWithoutSeparator) {
  topics(70);
  {
    menu_hint m;
    open(m);
    EXPECT_EQ(m.item_count, 64);
    EXPECT_EQ(m.rows[63].label, "Topic 63");
    EXPECT_EQ(m.rows[63].text, "Page 63#rsecond line");
  }
  write_text("lang/jpn/list_manual.txt", "// comment\n\nWhole\tline\r\nA|B|C\nEOF\nafter|end\n");
  menu_hint m;
  open(m);
  ASSERT_EQ(m.item_count, 2);
  EXPECT_EQ(m.rows[0].label, "Wholeline");
  EXPECT_EQ(m.rows[0].text, "Wholeline");
  EXPECT_EQ(m.rows[1].label, "A");
  EXPECT_EQ(m.rows[1].text, "B");
}

TEST_F(Manual, ListWindowFollowsTheCursor) {
  struct window_case {
    int cursor, first;
  };
  for (const window_case& c : {window_case{0, 0}, window_case{4, 0}, window_case{5, 1},
                               window_case{15, 11}, window_case{16, 12}, window_case{19, 12}}) {
    SCOPED_TRACE(c.cursor);
    EXPECT_EQ(menu_hint::first_row_for(c.cursor, 20), c.first);
  }
  EXPECT_EQ(menu_hint::first_row_for(3, 5), 0);
  EXPECT_EQ(menu_hint::first_row_for(0, 0), 0);
  topics(20);
  menu_hint m;
  open(m);
  frame(m);
  press(m, UP);
  EXPECT_EQ(m.cursor, 19);
  EXPECT_EQ(m.first_row, 12);
}

TEST_F(Manual, HeldDirectionRepeatsFromTheTwelfthFrame) {
  topics(30);
  menu_hint m;
  open(m);
  frame(m);
  std::vector<int> cursor_after;
  for (int i = 0; i < 14; ++i) {
    frame(m, {DOWN});
    cursor_after.push_back(m.cursor);
  }
  const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4};
  EXPECT_EQ(cursor_after, expected);
}

TEST_F(Manual, ChoosingAnUnreadTopicClearsItsMarkAndBackSavesIt) {
  seasoned_player();
  loop().save_data.write_play_data();
  menu_hint m;
  open(m);
  frame(m);
  press(m, OK);  // topic 0: unread -> read
  EXPECT_EQ(loop().save_data.hint_flags[0], 2);
  press(m, DOWN);
  press(m, OK);  // topic 1: already read
  EXPECT_EQ(loop().save_data.hint_flags[1], 2);
  loop().save_data.hint_flags[3] = 0;
  press(m, DOWN);
  press(m, DOWN);
  press(m, OK);  // topic 3: no mark, stays so
  EXPECT_EQ(loop().save_data.hint_flags[3], 0);
  save_data before;
  before.owner = &loop();
  ASSERT_TRUE(before.read_play_data(loop().player_key));
  EXPECT_EQ(before.hint_flags[0], 1);  // not saved yet
  frame(m, {BACK});
  EXPECT_EQ(m.fade_state, 2);
  save_data after;
  after.owner = &loop();
  ASSERT_TRUE(after.read_play_data(loop().player_key));
  EXPECT_EQ(after.hint_flags[0], 2);
  EXPECT_EQ(after.hint_flags[2], 1);
}

TEST_F(Manual, MissingTopicFileLeavesAnEmptyListThatBackStillLeaves) {
  std::filesystem::remove(std::filesystem::path(dir_) / "lang/jpn/list_manual.txt");
  menu_hint m;
  open(m);
  EXPECT_EQ(m.item_count, 0);
  frame(m);
  press(m, DOWN);
  press(m, OK);
  EXPECT_EQ(m.cursor, 0);
  frame(m, {BACK});
  EXPECT_EQ(m.fade_state, 2);
}

// ---- story reader ----

class Story : public gamedata_fixture {
 protected:
  // Drives the reader frame by frame; returns false once it has ended.
  static bool step(novel_mode& n, std::initializer_list<int> keys = {}) {
    hold(keys);
    const bool on = n.close_flag == 0 && n.story_frame();
    pf::clear_injected();
    return on && n.close_flag == 0;
  }
  void open_story(novel_mode& n) {
    n.context = &loop();
    n.setup();
    n.page_latch = 1;
    n.page_top = 0;
    n.next_line = 0;
    n.build_page();
    for (int i = 0; i < 12 && n.fade_state == 0; ++i) step(n);
    ASSERT_EQ(n.fade_state, 1);
  }
  static std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "Line " + std::to_string(i) + "\n";
    return s;
  }
};

TEST_F(Story, PagesOfTwelveLinesBreaksAndTheEndMark) {
  write_text("lang/jpn/text_story.txt",
             "// a comment\n" + lines(1, 30) + "#w\n" + lines(31, 35) + "#e\n" + lines(36, 40));
  novel_mode n;
  open_story(n);
  EXPECT_EQ(n.page_lines[0], "Line 1");
  EXPECT_EQ(n.page_lines[11], "Line 12");
  step(n, {OK});
  EXPECT_EQ(n.page_lines[0], "Line 13");
  EXPECT_EQ(n.page_lines[11], "Line 24");
  step(n);
  step(n, {OK});
  EXPECT_EQ(n.page_lines[0], "Line 25");
  EXPECT_EQ(n.page_lines[5], "Line 30");
  EXPECT_EQ(n.page_lines[6], "");
  // Back after a page ended by "#w": twelve lines before the line after the mark.
  step(n);
  step(n, {BACK});
  EXPECT_EQ(n.page_lines[0], "Line 20");
  step(n);
  step(n, {OK});
  EXPECT_EQ(n.page_lines[0], "Line 31");
  EXPECT_EQ(n.page_lines[4], "Line 35");
  EXPECT_EQ(n.close_flag, 1);  // the page with "#e" is shown once, then the reader ends
}

TEST_F(Story, BreakRightAfterAFullPageMakesNoEmptyPageAndBackRepeatsAFullPage) {
  write_text("lang/jpn/text_story.txt", lines(1, 12) + "#w\n" + lines(13, 20) + "A #3 heading\n" +
                                            lines(21, 22) + "#e\n");
  novel_mode n;
  open_story(n);
  step(n, {BACK});
  EXPECT_EQ(n.page_lines[0], "Line 1");  // back on the first page stays there
  step(n);
  step(n, {OK});
  EXPECT_EQ(n.page_lines[0], "Line 13");
  EXPECT_EQ(n.page_lines[7], "Line 20");
  EXPECT_EQ(n.page_lines[8], "Line 21");  // the line with "#" is never shown
  EXPECT_EQ(n.close_flag, 1);
}

TEST_F(Story, CancelFadesOutAndMissingStoryGivesBlankPages) {
  std::filesystem::remove(std::filesystem::path(dir_) / "lang/jpn/text_story.txt");
  novel_mode n;
  open_story(n);
  EXPECT_EQ(n.story_lines.size(), 1u);
  for (const std::string& l : n.page_lines) EXPECT_EQ(l, "");
  step(n, {OK});
  step(n);
  step(n, {BACK});
  step(n);
  EXPECT_EQ(n.close_flag, 0);
  step(n, {CANCEL});
  EXPECT_EQ(n.fade_state, 2);
  int frames = 1;
  while (step(n) && frames < 30) ++frames;
  EXPECT_GE(frames, 9);
  EXPECT_LE(frames, 11);
}

TEST_F(Story, LongLinesWrapAndTheMarkBreaks) {
  std::string wide;
  for (int i = 0; i < 60; ++i) wide += "word" + std::to_string(i) + " ";
  write_text("lang/jpn/text_story.txt", wide + "\nfirst#rsecond\n\n#w\nlast\n#e\n");
  novel_mode n;
  open_story(n);
  int shown = 0;
  for (const std::string& l : n.page_lines)
    if (!l.empty()) ++shown;
  EXPECT_GE(shown, 4);  // the wide line takes at least two lines, then "first", "second"
  EXPECT_NE(n.page_lines[0].find("word0"), std::string::npos);
  EXPECT_EQ(n.page_lines[0].find("word59"), std::string::npos);
  bool first = false, second = false;
  for (const std::string& l : n.page_lines) {
    first |= l == "first";
    second |= l == "second";
  }
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
}

TEST_F(Story, TheGeneratedStoryHasPagesAndAnEnd) {
  novel_mode n;
  open_story(n);
  EXPECT_FALSE(n.page_lines[0].empty());
  int pages = 1;
  while (n.close_flag == 0 && pages < 20) {
    step(n, {OK});
    step(n);
    ++pages;
  }
  EXPECT_EQ(n.close_flag, 1);
  EXPECT_GE(pages, 4);
}

// ---- manual pages (scene 26) ----

class ManualPages : public gamedata_fixture {
 protected:
  static void step(menu_manual& m, std::initializer_list<int> keys = {}) {
    hold(keys);
    m.manual_frame();
    pf::clear_injected();
  }
};

TEST_F(ManualPages, FlipCrossFadeAndClose) {
  menu_manual m;
  m.context = &loop();
  m.init();
  for (int i = 0; i < 9; ++i) step(m);
  EXPECT_EQ(m.fade_state, 0);
  EXPECT_EQ(m.page_alpha[0], 0.0f);  // no page during the fade-in
  for (int i = 0; i < 12; ++i) step(m);
  EXPECT_FLOAT_EQ(m.page_alpha[0], 1.0f);
  step(m, {LEFT});
  EXPECT_EQ(m.column, 1);
  for (int i = 0; i < 12; ++i) step(m);
  EXPECT_FLOAT_EQ(m.page_alpha[1], 1.0f);
  EXPECT_NEAR(m.page_alpha[0], 0.0f, 1e-6f);
  step(m, {RIGHT});
  EXPECT_EQ(m.column, 0);
  step(m);
  // OK bound to a key that is no play button does not close the pages.
  loop().keys.menu_key_table[KEY_ROW_KEY][0] = pf::key::RETURN;
  step(m, {pf::key::RETURN});
  EXPECT_EQ(m.close_flag, 0);
  step(m);
  step(m, {pf::key::A});  // play action 3
  EXPECT_EQ(m.close_flag, 1);
}

// A key kept down flips one page: the latch holds until every key is up again.
TEST_F(ManualPages, AHeldKeyFlipsOnePage) {
  menu_manual m;
  m.context = &loop();
  m.init();
  for (int i = 0; i < 21; ++i) step(m);
  ASSERT_EQ(m.fade_state, 1);
  for (int key : {LEFT, RIGHT}) {
    const int before = m.column;
    int flips = 0;
    int last = m.column;
    hold_down({key}, 30, [&m] { m.manual_frame(); }, [&] {
      flips += m.column != last ? 1 : 0;
      last = m.column;
    });
    EXPECT_EQ(flips, 1) << "key " << key << " held for 30 frames";
    EXPECT_NE(m.column, before);
    EXPECT_EQ(m.input_latch, 0);  // let go: the next press flips again
  }
  EXPECT_EQ(m.close_flag, 0);
}

}  // namespace
