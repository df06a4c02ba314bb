/*
 * Reads the language folders' text files and lays their lines out for drawing. read_data_lines is
 * the one reader: it keeps lines that are neither empty nor comments, stopping at a count or an
 * "EOF" line. The list, text and result-label loaders build on it and show a message box when a
 * file cannot be opened. wrap_text breaks UTF-8 text into lines within a pixel width, with "#r" as
 * a forced break. layout_button_text then replaces each <BT=..> tag with a blank and records where
 * to draw the assigned key and pad icon. cached_button_layout keeps the last eight layouts, which
 * draw_button_text draws.
 */
#include "core/lang_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/bitmap_font.h"
#include "core/input.h"
#include "core/sprite_sheet.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

// The fallback is static, so the reference returned stays valid after the call.
const text_width_fn& width_or_default(const text_width_fn& measure) {
  static const text_width_fn fallback = [](const std::string& s) { return text_pixel_width(s); };
  return measure ? measure : fallback;
}

// Bytes of the character whose lead byte is `c`; bytes that lead nothing stand alone.
size_t utf8_length(unsigned char c) {
  // Continuation bytes and bytes that lead nothing give 1, so a walk over malformed text still
  // advances.
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xF8 && c <= 0xFB) return 5;
  if (c == 0xFC || c == 0xFD) return 6;
  return 1;
}

bool is_break_char(unsigned char c) {
  return c == ' ' || c == ',' || c == '.' || c == '!' || c == '-' || c == ')' || c == ']';
}

// Characters that may not begin a line: they stay at the end of the line before.
constexpr const char* NO_LINE_START[] = {"。", "、", "」", "】", "］", "！", "？", "・", "．", "，"};

bool no_line_start(std::string_view ch) {
  for (const char* s : NO_LINE_START)
    if (ch == s) return true;
  return false;
}

constexpr const char* IDEOGRAPHIC_SPACE = "　";

// "<BT=M00>".."<BT=M03>", "<BT=P00>".."<BT=P07>" at `pos`: the action's table and column.
bool parse_button_tag(const std::string& line, size_t pos, const key_config& keys,
                      const key_table*& table, int& action) {
  // A tag is 8 bytes: "<BT=", a kind letter, two digits and '>'. The caller has already found
  // "<BT=" at pos.
  if (pos + 8 > line.size()) return false;
  char kind = line[pos + 4];
  char d1 = line[pos + 5], d2 = line[pos + 6];
  if (line[pos + 7] != '>' || d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') return false;
  // For example, "P05" gives play column 5, while "M05" is refused because only menu columns 0 to
  // 3 are read.
  action = (d1 - '0') * 10 + (d2 - '0');
  if (kind == 'M' && action < MENU_ACTION_COUNT) {
    table = &keys.menu_key_table;
    return true;
  }
  if (kind == 'P' && action < PLAY_ACTION_COUNT) {
    table = &keys.play_key_table;
    return true;
  }
  return false;
}

}  // namespace

std::string lang_path(const std::string& language, const std::string& file_name) {
  return lang_folder(language) + "\\" + file_name;
}

std::string strip_tabs_cr(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\t') continue;
    // Tabs are removed everywhere, but \r is removed only before \n; a lone \r stays.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(c);
  }
  return out;
}

std::string take_cell(std::string& buffer) {
  size_t sep = buffer.find_first_of("|\n");
  // With no separator left, the whole buffer is returned and left in place, so each later call
  // returns it again.
  if (sep == std::string::npos) return buffer;
  std::string cell = buffer.substr(0, sep);
  buffer.erase(0, sep + 1);
  return cell;
}

std::vector<std::string> split_cells(std::string_view line, size_t max_cells) {
  std::vector<std::string> cells;
  size_t i = 0;
  while (i < line.size() && cells.size() < max_cells) {
    size_t sep = line.find_first_of("|\n", i);
    if (sep == std::string_view::npos) sep = line.size();
    // Empty cells are dropped; for example, "a||b" gives {"a", "b"}.
    if (sep > i) cells.emplace_back(line.substr(i, sep - i));
    i = sep + 1;
  }
  return cells;
}

bool is_data_line(std::string_view line) {
  // Lines starting with "//" are comments.
  return !line.empty() && line.substr(0, 2) != "//";
}

bool read_data_lines(const std::string& game_path, std::vector<std::string>& out,
                     size_t max_data, int buffer_size, size_t max_reads) {
  out.clear();
  int h = pf::file_open(game_path);
  // A handle of 0 means the file could not be opened; `out` is then left empty.
  if (h == 0) return false;
  std::vector<char> buf(static_cast<size_t>(std::max(buffer_size, 2)));
  // max_reads counts every line read, comments and blanks included, so a file of comments still
  // ends the loop.
  for (size_t reads = 0; out.size() < max_data && reads < max_reads; ++reads) {
    int len = pf::file_gets(buf.data(), static_cast<int>(buf.size()), h);
    if (len < 0) break;
    std::string_view line(buf.data(), static_cast<size_t>(len));
    // A line reading "EOF" ends the data before the file does.
    if (line == "EOF") break;
    if (is_data_line(line)) out.emplace_back(line);
  }
  pf::file_close(h);
  return true;
}

std::vector<std::string> read_list_file(const std::string& language,
                                        const std::string& file_name, size_t max_rows) {
  std::vector<std::string> rows;
  // On failure the message box is shown and the empty rows are returned.
  if (!read_data_lines(lang_path(language, file_name), rows, max_rows))
    pf::message_box(file_name, LANG_MISSING_CAPTION, lang_path(language, file_name));
  return rows;
}

std::string load_lang_text(const std::string& language, const std::string& file_name) {
  std::vector<std::string> lines;
  if (!read_data_lines(lang_path(language, file_name), lines)) {
    pf::message_box(file_name, LANG_MISSING_CAPTION, lang_path(language, file_name));
    return {};
  }
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // Lines are joined with "#r" so that wrap_text breaks at each one.
    text += "#r";
  }
  return text;
}

int text_pixel_width(const std::string& text) {
  // Empty text is 0 without asking the platform.
  return text.empty() ? 0 : pf::draw_string_width(text);
}

void wrap_text(int& n, const std::string& text_in, int width, std::vector<std::string>& lines,
               const text_width_fn& measure_in) {
  const text_width_fn& measure = width_or_default(measure_in);
  // `n` is the line to continue on, and it is left at the last line used.
  n = std::clamp(n, 0, WRAP_MAX_LINES);
  auto ensure_line = [&] {
    if (lines.size() <= static_cast<size_t>(n)) lines.resize(static_cast<size_t>(n) + 1);
  };
  ensure_line();
  // Once the line cap is reached, only the marker is added.
  if (n >= WRAP_MAX_LINES) {
    lines[n] += "Line over";
    return;
  }
  // Only the first bytes are laid out, never ending inside a character.
  size_t size = text_in.size();
  if (size > WRAP_TEXT_MAX_BYTES) {
    size = WRAP_TEXT_MAX_BYTES;
    while (size > 0 && (static_cast<unsigned char>(text_in[size]) & 0xC0) == 0x80) --size;
  }
  const std::string_view text(text_in.data(), size);

  // The limit leaves room for one space.
  const int limit = width - measure(" ");
  std::string cur;
  // The width the line would have with `cur` and `tail` added, measured in one buffer kept
  // for the whole text rather than a new string for every character.
  std::string probe;
  auto width_with = [&](std::string_view tail) {
    probe.assign(lines[n]);
    probe += cur;
    probe += tail;
    return measure(probe);
  };
  int breaks = 0;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The last character of cut text may be shorter than its lead byte claims.
    const size_t len = std::min(utf8_length(c), text.size() - i);
    cur.append(text.substr(i, len));
    size_t next = i + len;
    if (c < 0x80) {
      // For "#r", the '#' already taken into cur is dropped, cur goes onto this line, a new line
      // starts and the 'r' is skipped.
      if (c == '#' && next < text.size() && text[next] == 'r') {
        cur.pop_back();
        lines[n] += cur;
        cur.clear();
        ++n;
        ensure_line();
        next += 1;
      } else {
        // At a break character, the word so far joins the line when it fits, so a later overflow
        // moves only what came after it.
        if (is_break_char(c)) {
          ++breaks;
          if (width_with({}) < limit) {
            lines[n] += cur;
            cur.clear();
          }
        }
        // On overflow: if no break character has been seen anywhere in the text yet, cur stays on
        // this line and the next one starts empty; otherwise cur moves down to the next line.
        if (width_with({}) > limit) {
          if (breaks == 0) {
            lines[n] += cur;
            ++n;
            ensure_line();
          } else {
            ++n;
            ensure_line();
            lines[n] += cur;
          }
          cur.clear();
        }
      }
    } else if (width_with(IDEOGRAPHIC_SPACE) > limit) {
      // The next character is read with the current character's byte length.
      std::string_view following =
          next + len <= text.size() ? text.substr(next, len) : std::string_view();
      // Punctuation that may not start a line is pulled onto this one, and a "#r" right after it
      // is consumed so that no empty line follows.
      if (!following.empty() && no_line_start(following)) {
        lines[n] += cur;
        lines[n] += following;
        next += len;
        if (text.substr(next, 2) == "#r") next += 2;
      } else {
        lines[n] += cur;
      }
      ++n;
      ensure_line();
      cur.clear();
    }
    i = next;
    if (n >= WRAP_MAX_LINES) {
      lines[n] += "Line over";
      return;
    }
  }
  // Whatever is left joins the last line.
  lines[n] += cur;
}

button_text_layout layout_button_text(const key_config& keys, int width,
                                      const std::string& text, const text_width_fn& measure_in) {
  const text_width_fn& measure = width_or_default(measure_in);
  button_text_layout out;
  out.lines.assign(1, std::string());
  int n = 0;
  wrap_text(n, text, width, out.lines, measure);
  // Lines past `n`, left over from earlier use of the vector, are dropped.
  out.lines.resize(static_cast<size_t>(n) + 1);

  // A blank about 56 pixels wide takes each tag's place.
  int space_w = measure(" ");
  // For example, a space 7 pixels wide gives 56 / 7 = 8 spaces. A zero width falls back to 56.
  int count = space_w > 0 ? std::clamp(56 / space_w, 1, 64) : 56;
  const std::string blank(static_cast<size_t>(count), ' ');

  for (int k = 0; k <= n; ++k) {
    std::string& line = out.lines[static_cast<size_t>(k)];
    size_t from = 0;
    for (size_t pos; (pos = line.find("<BT=", from)) != std::string::npos;) {
      const key_table* table = nullptr;
      int action = 0;
      if (!parse_button_tag(line, pos, keys, table, action)) {
        // Not a tag: the text is drawn as written.
        from = pos + 4;  // not a tag: drawn as text
        continue;
      }
      unsigned mask = static_cast<unsigned>((*table)[KEY_ROW_PAD][static_cast<size_t>(action)]);
      int key = (*table)[KEY_ROW_KEY][static_cast<size_t>(action)];
      button_label label;
      label.line = k;
      // The x position is measured after earlier tags on the line have been blanked, so it matches
      // what is drawn.
      label.x = measure(line.substr(0, pos));
      label.text = "[" + key_label(key) + "]";
      // For the pad mask, 0x10 gives 1 and 0x200 gives 6; this is the button number from 1. A mask
      // of 0 gives 0.
      label.button = static_cast<int>(std::bit_width(mask >> 4));
      out.labels.push_back(std::move(label));
      line.replace(pos, 8, blank);
      // The scan goes on after the blank, so the blank is not searched again.
      from = pos + blank.size();
    }
  }
  return out;
}

namespace {

// Menus draw their help text every frame, and laying a text out measures it through the
// font once per character: a long language line would cost whole seconds a frame. The few
// texts on screen at once are laid out when they change and kept.
struct cached_layout {
  std::string text;
  int width = 0;
  int font_size = 0;
  key_config keys{};
  button_text_layout layout;
};
constexpr size_t LAYOUT_CACHE_SIZE = 8;
std::vector<cached_layout> layout_cache;
size_t layout_cache_next = 0;
int layouts_made = 0;

}  // namespace

const button_text_layout& cached_button_layout(const key_config& keys, int width,
                                               const std::string& text) {
  const int size = pf::font_size();
  for (const cached_layout& c : layout_cache)
    if (c.width == width && c.font_size == size && c.text == text && c.keys == keys) return c.layout;
  cached_layout c;
  c.text = text;
  c.width = width;
  c.font_size = size;
  c.keys = keys;
  c.layout = layout_button_text(keys, width, text);
  ++layouts_made;
  if (layout_cache.size() < LAYOUT_CACHE_SIZE) {
    // Reserving 8 means push_back never reallocates, so earlier references stay valid until their
    // slot is reused.
    layout_cache.reserve(LAYOUT_CACHE_SIZE);  // earlier layouts never move
    layout_cache.push_back(std::move(c));
    return layout_cache.back().layout;
  }
  // When full, slots are overwritten in turn; a returned reference then lasts until eight more
  // misses reach its slot.
  cached_layout& slot = layout_cache[layout_cache_next];
  layout_cache_next = (layout_cache_next + 1) % LAYOUT_CACHE_SIZE;
  slot = std::move(c);
  return slot.layout;
}

// The number of layouts computed, meaning cache misses, since start.
int button_layouts_made() { return layouts_made; }

int draw_button_text(const button_text_context& ctx, int x, int y, int width, int line_height,
                     const std::string& text) {
  static const key_config no_keys{};
  // Without keys, an untouched key_config supplies the tags.
  const key_config& keys = ctx.keys ? *ctx.keys : no_keys;
  const button_text_layout& layout = cached_button_layout(keys, width, text);
  // The icon row is chosen by pad type: 2 for the standard pad, 1 otherwise.
  const int icon_row = ctx.pad_type == PAD_TYPE_STANDARD ? 2 : 1;
  const uint32_t white = pf::get_color(255, 255, 255);
  size_t next_label = 0;
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    const int line_y = y + static_cast<int>(k) * line_height;
    // Labels were made line by line, so one index moves forward through them across all lines.
    for (; next_label < layout.labels.size() &&
           layout.labels[next_label].line == static_cast<int>(k);
         ++next_label) {
      const button_label& label = layout.labels[next_label];
      pf::set_draw_bright(255, 255, 255);
      draw_bitmap_text(x + label.x, line_y + 4, label.text, 0);
      // A mask of no button has no icon.
      if (label.button >= 1 && ctx.button_sheet) {
        int icon = ctx.button_sheet->cell(icon_row, label.button - 1);
        if (icon != NO_GRAPH)
          pf::draw_rota_graph(static_cast<float>(x + label.x + 40), static_cast<float>(line_y + 10),
                              1.0, 0.0, icon, true);
      }
    }
    pf::draw_string(x, line_y, layout.lines[k], white);
  }
  return static_cast<int>(layout.lines.size());
}

std::vector<int> result_label_widths(const std::vector<std::string>& texts,
                                     const text_width_fn& measure_in) {
  const text_width_fn& measure = width_or_default(measure_in);
  std::vector<int> widths;
  // Each width is the running maximum of text width + 16, starting at 256 and capped at 720. For
  // example, texts measuring 100, 300 and 200 give 256, 316 and 316.
  int e = 256;
  for (const std::string& t : texts) {
    e = std::min(std::max(e, measure(t) + 16), 720);
    widths.push_back(e);
  }
  return widths;
}

int load_result_labels(const std::string& language, int font_size,
                       const sprite_sheet* window_sheet, std::vector<int>& labels) {
  labels.clear();
  std::vector<std::string> texts;
  if (!read_data_lines(lang_path(language, "list_result.txt"), texts, RESULT_LABEL_MAX,
                       LANG_LINE_BUFFER, RESULT_LABEL_READ_LINES))
    pf::message_box("", LANG_MISSING_CAPTION, lang_path(language, "list_result.txt"));
  // The labels use four fifths of the font size; this is set here and not restored.
  pf::set_font_size(font_size * 4 / 5);
  pf::change_font_type(false);
  pf::change_font_type(true);
  pf::set_font_thickness(6);
  const std::vector<int> widths = result_label_widths(texts);
  const uint32_t white = pf::get_color(255, 255, 255);
  for (size_t i = 0; i < texts.size(); ++i) {
    const int e = widths[i];
    const float ef = static_cast<float>(e);
    // One screen is made per label, `e` wide and 32 high.
    int label = pf::make_screen(e, 32, true);
    pf::set_draw_screen(label);
    pf::set_draw_blend_mode(pf::Blend::alpha, 255);
    if (window_sheet) {
      // The window's middle cell is stretched between x 16 and e - 16, with the end cells drawn
      // centred on those x positions.
      pf::draw_modi_graph(16.0f, 0.0f, ef - 16.0f, 0.0f, ef - 16.0f, 32.0f, 16.0f, 32.0f,
                          window_sheet->cell(4, 1), true);
      blend_draw_rotated(window_sheet->cell(4, 0), false, 16.0f, 16.0f, 1.0f, 0.0f, 1.0f,
                         BLEND_ALPHA);
      blend_draw_rotated(window_sheet->cell(4, 2), false, ef - 16.0f, 16.0f, 1.0f, 0.0f, 1.0f,
                         BLEND_ALPHA);
    }
    pf::draw_string(8, 8, texts[i], white);
    labels.push_back(label);
  }
  // Drawing returns to the back screen.
  pf::set_draw_screen(pf::SCREEN_BACK);
  return static_cast<int>(labels.size());
}

std::string character_type_name(int type) {
  switch (type) {
    // Types 0 and 1 share a name; 27 gives "---" and any other type gives "***".
    case 0:
    case 1:
      return "Anopheles";
    case 2:
      return "Culex";
    case 3:
      return "Aedes";
    case 4:
      return "Mansonia";
    case 5:
      return "Armigeres";
    case 27:
      return "---";
    default:
      return "***";
  }
}
