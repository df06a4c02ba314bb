/*
 * Checks wrap_text and the button-tag layout against a fixed width measure, so every expected line
 * and label position can be worked out by hand. wrap_text fills a vector of lines starting at a
 * line index it takes by reference, and leaves that index on the last line written. The cases
 * cover "#r" forced breaks, word and character wrapping, punctuation kept off a line's start, the
 * line and byte caps, and UTF-8 boundaries. layout_button_text turns recognised tags into runs of
 * blanks plus labels that carry line, x offset, text and button. cached_button_layout must return
 * the same object while keys, width and text stay the same.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input.h"
#include "core/lang_text.h"

namespace {

// 10 pixels a one-byte character, 20 a multi-byte one.
int fixed_width(const std::string& s) {
  // Continuation bytes add nothing, so a three-byte character such as "あ" is counted once, as 20,
  // from its lead byte.
  int w = 0;
  for (unsigned char c : s) {
    if (c < 0x80) w += 10;
    else if ((c & 0xC0) != 0x80) w += 20;
  }
  return w;
}

using Lines = std::vector<std::string>;

Lines wrap(const std::string& text, int width, int* last = nullptr) {
  // The vector starts with one empty line because wrap_text appends to line n rather than creating
  // it. n ends as the last line's index, hence the size check against n + 1.
  Lines lines(1);
  int n = 0;
  wrap_text(n, text, width, lines, fixed_width);
  EXPECT_EQ(lines.size(), static_cast<size_t>(n) + 1);
  if (last) *last = n;
  return lines;
}

bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Lead bytes 0x80 to 0xC1 give length 0 and fail, so stray continuation bytes and two-byte
    // leads 0xC0 and 0xC1 are rejected.
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // A sequence cut short by the end of the string also fails here.
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

TEST(WrapText, Cases) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    Lines lines;
  } cases[] = {
      {"fits", "hello world", 1000, {"hello world"}},
      {"empty", "", 1000, {""}},
      {"forced break", "a#rb", 1000, {"a", "b"}},
      {"break at the very end", "abc#r", 1000, {"abc", ""}},
      {"two breaks", "#r#r", 1000, {"", "", ""}},
      {"lone hash", "ab#", 1000, {"ab#"}},
      {"hash then other", "#x#", 1000, {"#x#"}},
      // limit 70: "aaa bbb " would be 80, so "bbb " moves down.
      {"word wrap", "aaa bbb ccc", 80, {"aaa ", "bbb ccc"}},
      // No break character yet: the overflowing character stays on the line.
      {"long word", "abcdefgh", 40, {"abcd", "efgh", ""}},
      {"narrow ascii", "ab", 0, {"a", "b", ""}},
      {"narrow japanese", "あい", 0, {"あ", "い", ""}},
      // limit 90; "あいうえ" + margin is 100: the line ends, but "。" may not start one.
      {"kinsoku", "あいうえ。かき", 100, {"あいうえ。", "かき"}},
      {"kinsoku comma", "あいうえ、かき", 100, {"あいうえ、", "かき"}},
      {"kinsoku bracket", "あいうえ」かき", 100, {"あいうえ」", "かき"}},
      {"kinsoku then forced break", "あいうえ。#rか", 100, {"あいうえ。", "か"}},
      {"no kinsoku", "あいうえおか", 100, {"あいうえ", "おか"}},
      {"kinsoku at text end", "あいうえ。", 100, {"あいうえ。", ""}},
      {"mixed", "ab あい#rcd", 1000, {"ab あい", "cd"}},
      {"cut multibyte at end", "ab\xE3\x81", 1000, {"ab\xE3\x81"}},
      {"lone continuation bytes", "\x80\x80x", 1000, {"\x80\x80x"}},
  };
  // The case name is streamed into the failure message, so a mismatch says which case broke.
  for (const Case& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.name;
}

TEST(WrapText, AppendsFromTheGivenLine) {
  Lines lines = {"x", "pre"};
  int n = 1;
  wrap_text(n, "ab", 1000, lines, fixed_width);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(lines, (Lines{"x", "preab"}));
  // A line index past the end adds the lines in between.
  n = 4;
  wrap_text(n, "z#rw", 1000, lines, fixed_width);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(lines, (Lines{"x", "preab", "", "", "z", "w"}));
  // A negative index starts at line 0.
  n = -3;
  wrap_text(n, "q", 1000, lines, fixed_width);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(lines[0], "xq");
}

TEST(WrapText, LayoutStopsAtLineOver) {
  Lines lines(1);
  int n = 10;
  // Width 0 puts each character on its own line, so 1023 characters need far more lines than the
  // cap allows.
  wrap_text(n, std::string(1023, 'a'), 0, lines, fixed_width);
  EXPECT_EQ(n, WRAP_MAX_LINES);
  ASSERT_EQ(lines.size(), static_cast<size_t>(WRAP_MAX_LINES) + 1);
  // The line past the cap holds this marker instead of more of the input.
  EXPECT_EQ(lines.back(), "Line over");
  // A far-off start index neither allocates far nor writes past the limit.
  Lines few(1);
  // A start index this far out is clamped to the cap rather than padded up to with empty lines.
  n = 1 << 30;
  wrap_text(n, "abc", 1000, few, fixed_width);
  EXPECT_EQ(n, WRAP_MAX_LINES);
  EXPECT_EQ(few.size(), static_cast<size_t>(WRAP_MAX_LINES) + 1);
  EXPECT_EQ(few.back(), "Line over");
}

TEST(WrapText, LaysOutAtMost1023BytesOnCharacterBoundaries) {
  std::string text = "a";
  for (int i = 0; i < 400; ++i) text += "あ";
  Lines lines = wrap(text, 1 << 30);
  ASSERT_EQ(lines.size(), 1u);
  // The text is 1 + 400 × 3 = 1201 bytes. A 341st "あ" would make 1024, over 1023, so the cut falls
  // before that character rather than inside it.
  EXPECT_EQ(lines[0].size(), 1021u);  // 1 + 340 characters of 3 bytes
  EXPECT_TRUE(valid_utf8(lines[0]));
  EXPECT_EQ(lines[0], text.substr(0, 1021));
}

TEST(WrapText, EveryLineValidUtf8AtAnyWidth) {
  std::string text = "Push the button, then wait. 「了解！」と言った。次へ。#r"
                     "ああああああああああ、いいいいいいいい。end-of-line (really) [ok]";
  // Steps of 7 from -50 cover negative, zero and narrow widths up to 400.
  for (int width = -50; width <= 400; width += 7) {
    int n = 0;
    Lines lines = wrap(text, width, &n);
    std::string joined;
    for (const auto& l : lines) {
      EXPECT_TRUE(valid_utf8(l)) << width;
      joined += l;
    }
    // Nothing but the "#r" is lost or added.
    EXPECT_EQ(joined.size(), text.size() - 2) << width;
  }
}

// Button tags: 10 pixels a character, so the blank is 5 spaces.
key_config default_keys() {
  key_config k;
  // reset_key_config fills the key tables that the tags read their labels and buttons from.
  reset_key_config(k);
  return k;
}

TEST(ButtonText, TagBecomesLabelAndBlank) {
  key_config keys = default_keys();
  auto lay = layout_button_text(keys, 1000, "press <BT=M00> now", fixed_width);
  ASSERT_EQ(lay.lines.size(), 1u);
  EXPECT_EQ(lay.lines[0], "press " + std::string(5, ' ') + " now");
  ASSERT_EQ(lay.labels.size(), 1u);
  EXPECT_EQ(lay.labels[0].line, 0);
  // "press " is six one-byte characters, 60 pixels, so the label sits where the tag started.
  EXPECT_EQ(lay.labels[0].x, 60);
  EXPECT_EQ(lay.labels[0].text, "[Z]");
  EXPECT_EQ(lay.labels[0].button, 1);
}

TEST(ButtonText, SeveralTagsAndLines) {
  key_config keys = default_keys();
  auto lay = layout_button_text(keys, 1000, "<BT=P01><BT=M03>#rshot <BT=P07>", fixed_width);
  ASSERT_EQ(lay.lines.size(), 2u);
  ASSERT_EQ(lay.labels.size(), 3u);
  EXPECT_EQ(lay.labels[0].text, "[" + key_label(keys.play_key_table[1][1]) + "]");
  EXPECT_EQ(lay.labels[0].x, 0);
  // The second tag is measured after the first became blanks.
  EXPECT_EQ(lay.labels[1].x, 50);
  EXPECT_EQ(lay.labels[1].text, "[" + key_label(keys.menu_key_table[1][3]) + "]");
  EXPECT_EQ(lay.labels[2].line, 1);
  // "shot " is five characters, 50 pixels, on the line after the forced break.
  EXPECT_EQ(lay.labels[2].x, 50);
  EXPECT_EQ(lay.lines[0], std::string(10, ' '));
  EXPECT_EQ(lay.lines[1], "shot " + std::string(5, ' '));
}

TEST(ButtonText, ButtonFromMask) {
  key_config keys = default_keys();
  struct Case {
    int mask;
    int button;
  } cases[] = {{0x10, 1}, {0x20, 2}, {0x30, 2}, {0x8000, 12}, {0, 0}, {0xF, 0},
               {static_cast<int>(0x80000000u), 28}, {-1, 28}};
  for (const Case& c : cases) {
    keys.play_key_table[KEY_ROW_PAD][0] = c.mask;
    auto lay = layout_button_text(keys, 1000, "<BT=P00>", fixed_width);
    ASSERT_EQ(lay.labels.size(), 1u);
    EXPECT_EQ(lay.labels[0].button, c.button) << c.mask;
  }
  // A key code with no known label shows as "_" inside the brackets.
  keys.play_key_table[KEY_ROW_KEY][0] = 99999;
  EXPECT_EQ(layout_button_text(keys, 1000, "<BT=P00>", fixed_width).labels[0].text, "[_]");
}

TEST(ButtonText, OtherTagsStayText) {
  key_config keys = default_keys();
  // Only M00 to M03 and P00 to P07, with two decimal digits and a closing ">", become labels here.
  // Everything else, including cut-off and nested openings, stays as unchanged text.
  const std::string texts[] = {
      "<BT=M04>", "<BT=M12>", "<BT=P08>", "<BT=P12>", "<BT=M99>", "<BT=X00>", "<BT=m00>",
      "<BT=M0a>", "<BT=M00]", "<BT=M0",   "<BT=",     "<BT",      "a <BT=<BT=P0",
      "<BT=<BT=<BT=",
  };
  for (const std::string& t : texts) {
    auto lay = layout_button_text(keys, 1000, t, fixed_width);
    EXPECT_TRUE(lay.labels.empty()) << t;
    ASSERT_EQ(lay.lines.size(), 1u) << t;
    EXPECT_EQ(lay.lines[0], t);
  }
  // A good tag after bad ones is still found.
  auto lay = layout_button_text(keys, 1000, "<BT=M09><BT=M00>", fixed_width);
  ASSERT_EQ(lay.labels.size(), 1u);
  // "<BT=M09>" stays as eight characters, 80 pixels, so the good tag's label starts at 80.
  EXPECT_EQ(lay.labels[0].x, 80);
  EXPECT_EQ(lay.lines[0], "<BT=M09>" + std::string(5, ' '));
}

TEST(ButtonText, TagsCutByTheWrapAndNarrowWidths) {
  key_config keys = default_keys();
  for (int width = -20; width <= 200; width += 10) {
    auto lay = layout_button_text(keys, width, "go <BT=M00> and <BT=P00>, then <BT=M0", fixed_width);
    // Only two tags in this text are complete; the trailing "<BT=M0" never yields a label, however
    // the wrap falls.
    EXPECT_LE(lay.labels.size(), 2u);
    for (const auto& l : lay.labels) {
      EXPECT_GE(l.line, 0);
      EXPECT_LT(l.line, static_cast<int>(lay.lines.size()));
    }
  }
}

TEST(ButtonText, BlankWidthBounds) {
  key_config keys = default_keys();
  auto zero_space = [](const std::string& s) { return s == " " ? 0 : fixed_width(s); };
  auto lay = layout_button_text(keys, 100000, "<BT=M00>", zero_space);
  // A zero-width space gives 56 spaces, the same count as a 1-pixel space below, and a space wider
  // than the label still gives one. So the blank is held between 1 and 56 spaces.
  EXPECT_EQ(lay.lines[0], std::string(56, ' '));
  auto wide_space = [](const std::string& s) { return s == " " ? 100 : fixed_width(s); };
  lay = layout_button_text(keys, 100000, "<BT=M00>", wide_space);
  EXPECT_EQ(lay.lines[0], " ");
  auto thin_space = [](const std::string& s) { return s == " " ? 1 : fixed_width(s); };
  lay = layout_button_text(keys, 100000, "<BT=M00>", thin_space);
  EXPECT_EQ(lay.lines[0], std::string(56, ' '));
}

}  // namespace

TEST(ButtonTextCache, ASteadyTextIsLaidOutOnceWhateverItsLength) {
  key_config keys;
  reset_key_config(keys);
  // A 1 MB line makes a layout on every frame costly, so the count below shows it is made once.
  const std::string long_line(1 << 20, 'w');  // a 1 MB language line
  const int before = button_layouts_made();
  const button_text_layout* first = &cached_button_layout(keys, 600, long_line);
  for (int frame = 0; frame < 100; ++frame) {
    EXPECT_EQ(&cached_button_layout(keys, 600, long_line), first);
    EXPECT_EQ(&cached_button_layout(keys, 600, "Return to the title."), &cached_button_layout(keys, 600, "Return to the title."));
  }
  // The long line and the short literal make exactly two layouts across all 100 frames.
  EXPECT_EQ(button_layouts_made() - before, 2);

  // What the layout depends on makes a new one.
  cached_button_layout(keys, 500, long_line);
  key_config other = keys;
  other.play_key_table[1][0] += 1;
  cached_button_layout(other, 600, long_line);
  // Changing the width, or a single key entry, each forces a new layout, bringing the count to
  // four.
  EXPECT_EQ(button_layouts_made() - before, 4);
  const button_text_layout& fresh = cached_button_layout(keys, 600, "Change the settings.");
  // A first-time cached layout matches an uncached one for the same keys, width and text.
  EXPECT_EQ(fresh.lines, layout_button_text(keys, 600, "Change the settings.").lines);
}
