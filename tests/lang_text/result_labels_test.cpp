/*
 * Tests the language helpers that draw. load_result_labels renders one label image per data line
 * of list_result.txt, and draw_button_text draws text with button tags and returns its line count.
 * Rendered starts the headless renderer after lang_folder has made the program folder, and shuts
 * it down before that folder is removed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/lang_text.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "lang_folder.h"

namespace {

// Rendering on the headless renderer: the labels and the help text draw without a window.
class Rendered : public lang_folder {
 protected:
  void SetUp() override {
    lang_folder::SetUp();
    pf::ScreenSetup setup;
    setup.title = "test";
    ASSERT_TRUE(pf::init(setup));
  }
  void TearDown() override {
    pf::shutdown();
    lang_folder::TearDown();
  }
};

// Only three lines count, since the comment and blank lines are skipped and reading stops at EOF.
// Each label is 32 high and as wide as result_label_widths allows, so widths rise and the
// 300-character line reaches 720.
TEST_F(Rendered, ResultLabelsOnePerDataLine) {
  std::ofstream(root_ + "/lang/jpn/list_result.txt")
      << "// achievements\nStage 1 clear\n\nステージ2クリア\n"
      << std::string(300, 'W') << "\nEOF\nnever\n";
  std::vector<int> labels;
  ASSERT_EQ(load_result_labels("jpn", 20, nullptr, labels), 3);
  ASSERT_EQ(labels.size(), 3u);
  int prev = 0;
  for (int g : labels) {
    int w = 0, h = 0;
    ASSERT_TRUE(pf::graph_size(g, &w, &h));
    EXPECT_EQ(h, 32);
    EXPECT_GE(w, 256);
    EXPECT_LE(w, 720);
    EXPECT_GE(w, prev);
    prev = w;
  }
  EXPECT_EQ(prev, 720);  // the long line is capped
  EXPECT_EQ(pf::draw_screen(), pf::SCREEN_BACK);
}

// A missing file empties the passed vector and returns 0.
TEST_F(Rendered, ResultLabelsMissingFile) {
  std::vector<int> labels = {1, 2};
  testing::internal::CaptureStderr();
  EXPECT_EQ(load_result_labels("jpn", 20, nullptr, labels), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(labels.empty());
  EXPECT_NE(err.find("読み込めません"), std::string::npos);
}

// "#r" starts a second line, so the first text counts 2. Empty text, and a context with no keys,
// still count one line.
TEST_F(Rendered, ButtonTextDrawsAndCountsLines) {
  key_config keys;
  reset_key_config(keys);
  button_text_context ctx{&keys, 0, nullptr};
  pf::set_font_size(20);
  EXPECT_EQ(draw_button_text(ctx, 10, 10, 600, 24, "Press <BT=M00> to start.#r<BT=P09>"), 2);
  EXPECT_EQ(draw_button_text(ctx, 10, 10, 600, 24, ""), 1);
  button_text_context no_keys;
  EXPECT_EQ(draw_button_text(no_keys, 0, 0, 300, 24, "<BT=M00>"), 1);
  // The real font measures the same text wider than nothing.
  EXPECT_GT(text_pixel_width("abc"), 0);
  EXPECT_EQ(text_pixel_width(""), 0);
}

}  // namespace
