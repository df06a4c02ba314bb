// Language texts: the files of lang\<language>\, cells, word wrap with the Japanese
// line-break rules, help text with key and pad-button tags, and the achievement labels.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct key_config;
struct sprite_sheet;

// Caption of every "cannot read" box of the language files.
inline constexpr const char* LANG_MISSING_CAPTION = "読み込めません";
// Read buffer of the language files: a longer line comes in pieces of 1023 bytes.
constexpr int LANG_LINE_BUFFER = 1024;
// wrap_text lays out at most this many bytes of one text.
constexpr size_t WRAP_TEXT_MAX_BYTES = 1023;
// Line index at which wrap_text writes "Line over" and stops.
constexpr int WRAP_MAX_LINES = 1024;
constexpr int RESULT_LABEL_MAX = 64;
constexpr int RESULT_LABEL_READ_LINES = 192;

// "lang\<language>\<file name>".
std::string lang_path(const std::string& language, const std::string& file_name);

// Every tab removed, and the CR of every CR LF pair (the LF stays).
std::string strip_tabs_cr(std::string_view text);

// Takes the first cell off the front of `buffer`: the text before the first "|" or line
// feed; the rest after that separator becomes the buffer. Without a separator the whole
// text is the cell and the buffer stays as it is.
std::string take_cell(std::string& buffer);
// Cells split at "|" and line feed, a run of separators counting as one (no empty cells);
// at most `max_cells`.
std::vector<std::string> split_cells(std::string_view line, size_t max_cells = 64);

// True for a data line: neither empty nor beginning with "//".
bool is_data_line(std::string_view line);

// Reads the data lines of a file through the kit-style reader (archives too): a line
// "EOF" ends it, "//" lines and empty lines are skipped, lines longer than
// `buffer_size` - 1 bytes come in pieces. Stops after `max_data` data lines or after
// `max_reads` reads. False, with no lines, when the file cannot be opened.
bool read_data_lines(const std::string& game_path, std::vector<std::string>& out,
                     size_t max_data = static_cast<size_t>(-1),
                     int buffer_size = LANG_LINE_BUFFER,
                     size_t max_reads = static_cast<size_t>(-1));

// A list file of the language folder: its data lines in order, at most `max_rows`.
// Missing: a box with the file name and LANG_MISSING_CAPTION, then no lines.
std::vector<std::string> read_list_file(const std::string& language,
                                        const std::string& file_name, size_t max_rows);

// The whole text file as one text, every data line followed by "#r". Missing: a box with
// the file name and LANG_MISSING_CAPTION, then "".
std::string load_lang_text(const std::string& language, const std::string& file_name);

// Pixel width of a text in the current default font; 0 for "".
int text_pixel_width(const std::string& text);
using text_width_fn = std::function<int(const std::string&)>;

// Lays `text` out into `lines` from lines[n] on (appending to that line) for a pixel
// width, with "#r" as a forced break; n ends at the last line written. `measure` gives
// pixel widths (text_pixel_width when empty).
void wrap_text(int& n, const std::string& text, int width, std::vector<std::string>& lines,
               const text_width_fn& measure = {});

// Help text with key tags "<BT=M00>".."<BT=M03>" (menu actions) and "<BT=P00>".."<BT=P07>"
// (play actions): each tag becomes a blank about 56 pixels wide, at whose place the key
// name "[Z]" and the pad-button icon are drawn. Any other "<BT=" text stays as it is.
struct button_label {
  int line;          // line index
  int x;             // pixels from the line start
  std::string text;  // "[Z]"
  int button;        // 1.. for the icon of button n, 0 for none
};
struct button_text_layout {
  std::vector<std::string> lines;  // tags replaced by blanks
  std::vector<button_label> labels;
};
button_text_layout layout_button_text(const key_config& keys, int width,
                                      const std::string& text,
                                      const text_width_fn& measure = {});

// The layout of `text` for the current font size, made once and kept while the text, the
// width, the keys and the font size stay the same (a few texts are kept at once; a
// reference stays valid until a new layout takes its place).
const button_text_layout& cached_button_layout(const key_config& keys, int width,
                                               const std::string& text);
// How many layouts cached_button_layout has made so far (for tests).
int button_layouts_made();

// What draw_button_text needs of the game loop.
struct button_text_context {
  const key_config* keys = nullptr;
  int pad_type = 0;                    // configuration PAD TYPE: 0 picks icon row 2, else 1
  const sprite_sheet* button_sheet = nullptr;
};
// Draws wrapped help text at (x, y), white, `line_height` apart, labels in bitmap font 0.
// Returns the number of lines.
int draw_button_text(const button_text_context& ctx, int x, int y, int width, int line_height,
                     const std::string& text);

// Widths of the achievement labels: each at least 256 and text width + 16 and never
// narrower than the one before, at most 720.
std::vector<int> result_label_widths(const std::vector<std::string>& texts,
                                     const text_width_fn& measure = {});
// Reads list_result.txt and renders one 32-pixel-high label per data line (at most 64)
// with the window sheet's frame strip. Returns the label count; `labels` gets the graphs.
int load_result_labels(const std::string& language, int font_size,
                       const sprite_sheet* window_sheet, std::vector<int>& labels);

// Names of the character types in rankings ("***" for unknown types).
std::string character_type_name(int type);
