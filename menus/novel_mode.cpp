// The story reader: the language folder's story, wrapped to the window and shown twelve
// lines a page. Lines holding "#" steer it: "#w" ends a page, "#e" ends the story.
#include <algorithm>
#include <string_view>

#include "core/frame.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/lang_text.h"
#include "menus/faded_screen.h"
#include "menus/game_data.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {
constexpr const char* const STORY_FILE = "text_story.txt";
constexpr float STORY_FADE_STEP = 0.1f;
constexpr int MAX_PAGE_START = 8192;
}  // namespace

// story_lines starts as 512 empty lines; setup replaces them through load_story.
novel_mode::novel_mode() : story_lines(512) {}

void novel_mode::setup() {
  game_loop& g = loop();
  story_font_size = g.font_size;
  page_size = PAGE_SIZE;
  wrap_width = 1088;
  // line_limit caps both the lines kept from the file and the lines scanned for one page.
  line_limit = 512;
  line_gap = 16;
  for (std::string& l : page_lines) l.clear();
  rows.assign(1, list_item{});
  rows[0].text = load_lang_text(g.language, "comment_novel_mode.txt");
  pf::set_font_size(story_font_size);
  load_story();
}

bool novel_mode::read_story_lines(const std::string& game_path, int limit,
                                  std::vector<std::string>& out) {
  out.clear();
  const int h = pf::file_open(game_path);
  // A handle of 0 means the open failed. out stays empty, load_story shows a message box, and an
  // empty story is wrapped.
  if (h == 0) return false;
  char buf[LANG_LINE_BUFFER];
  while (static_cast<int>(out.size()) < limit) {
    const int len = pf::file_gets(buf, static_cast<int>(sizeof buf), h);
    if (len < 0) break;
    std::string_view line(buf, static_cast<size_t>(len));
    // A file saved with CR LF ends its lines with a CR that is not part of the text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line reading "EOF" stops the read, and lines starting with "//" are skipped; neither
    // reaches the story, and skipped lines do not count toward limit.
    if (line == "EOF") break;
    if (line.substr(0, 2) == "//") continue;
    out.emplace_back(line);
  }
  pf::file_close(h);
  return true;
}

void novel_mode::wrap_story(const std::vector<std::string>& text_lines, const text_width_fn& measure) {
  // After each source line one empty entry is appended, so story_lines always holds an entry at
  // index j for wrap_text to fill.
  story_lines.assign(1, std::string());
  int j = 0;
  for (const std::string& t : text_lines) {
    wrap_text(j, t, wrap_width, story_lines, measure);
    j += 1;
    story_lines.resize(static_cast<size_t>(j) + 1);
  }
}

void novel_mode::load_story() {
  std::vector<std::string> text_lines;
  if (!read_story_lines(lang_path(loop().language, STORY_FILE), line_limit, text_lines))
    pf::message_box(STORY_FILE, LANG_MISSING_CAPTION, lang_path(loop().language, STORY_FILE));
  wrap_story(text_lines);
}

void novel_mode::build_page() {
  for (std::string& l : page_lines) l.clear();
  const int count = static_cast<int>(story_lines.size());
  if (count == 0) return;
  int filled = 0;
  for (int k = 0; k < line_limit; ++k) {
    // The index is clamped to the last line, so scanning past the end keeps rereading the last
    // line rather than leaving the vector.
    const int i = std::clamp(page_top + k, 0, count - 1);
    const std::string& line = story_lines[static_cast<size_t>(i)];
    bool stop = false;
    // Lines without "#" fill the page up to twelve. "#e" sets close_flag and stops. "#w" ends the
    // page unless it is the page's first scanned line, so a page that begins at a "#w" passes over
    // it. Other "#" lines are skipped. Every scanned line, marks included, advances next_line, so
    // the next page starts after them.
    if (line.find('#') == std::string::npos) {
      page_lines[static_cast<size_t>(filled)] = line;
      filled += 1;
      stop = filled == PAGE_SIZE;
    } else if (line.compare(0, 2, "#e") == 0) {
      close_flag = 1;
      stop = true;
    } else if (line.compare(0, 2, "#w") == 0) {
      stop = k != 0;
    }
    next_line += 1;
    if (stop) break;
  }
}

void novel_mode::next_page() {
  page_top = next_line;
  build_page();
}

void novel_mode::previous_page() {
  const int c = std::clamp(next_line - PAGE_SIZE, 0, MAX_PAGE_START);
  page_top = c;
  next_line = c;
  build_page();
}

int novel_mode::run() {
  // The latch starts set, so the press that opened the reader does not turn the first page.
  page_latch = 1;
  page_top = 0;
  next_line = 0;
  build_page();
  while (close_flag == 0) {
    if (!story_frame()) break;
  }
  return 0;
}

bool novel_mode::story_frame() { return faded_screen_frame(*this, STORY_FADE_STEP); }

void novel_mode::update() {
  input_word = loop().read_input_word();
  if (page_latch == 0) {
    if (menu_ok()) {
      next_page();
      page_latch = 1;
      play_menu_se(SE_SELECT_OK);
    }
    if (menu_back()) {
      previous_page();
      page_latch = 1;
      play_menu_se(SE_SELECT_CANCEL);
    }
    // The third menu action only sets fade_state to 2 and plays the OK sound; like the page keys,
    // it is ignored while the latch is set.
    if (input_word & loop().keys.menu_action_bits[2]) {
      fade_state = 2;
      play_menu_se(SE_SELECT_OK);
    }
  }
  // The latch frees only once no bit of LATCH_MASK_8 is held, so one press turns one page.
  if ((input_word & LATCH_MASK_8) == 0) page_latch = 0;
}

void novel_mode::draw() {
  const int f = story_font_size;
  const uint32_t white = pf::get_color(255, 255, 255);
  draw_common_background();
  draw_frame(64, 32, 1152, 528);
  draw_frame(64, 624, 1152, 64);
  set_alpha_blend();
  for (int i = 0; i < PAGE_SIZE; ++i)
    if (!page_lines[static_cast<size_t>(i)].empty())
      pf::draw_string(f / 8 + 96, 64 + (f + line_gap) * i, page_lines[static_cast<size_t>(i)], white);
  // rows[0] holds the help comment that setup loaded.
  if (!rows.empty()) draw_help(f / 8 + 96, 640, 1144, rows[0].text);
}
