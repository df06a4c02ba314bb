#include "core/startup.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "archive/archive.h"
#include "core/bitmap_font.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/leaving.h"
#include "core/save_folder_words.h"
#include "platform/file_notes.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/system.h"

lang_settings g_lang;

namespace {

const char* const WINDOW_TITLE = "タリヴェルン / Taliverne";

std::string without_tabs_and_crlf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\t') continue;
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') { ++i; continue; }
    out += s[i];
  }
  return out;
}

// Splits like strtok: a run of separators counts as one and empty fields vanish.
std::vector<std::string> split_fields(const std::string& s, const char* seps) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::strchr(seps, s[i])) ++i;
    if (i >= s.size()) break;
    size_t j = i;
    while (j < s.size() && !std::strchr(seps, s[j])) ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

int strtol_int(const std::string& s) {
  errno = 0;
  long v = std::strtol(s.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

void apply_lang_lines(const std::vector<std::string>& lines, lang_settings& out) {
  int data_lines = 0;
  for (const std::string& raw : lines) {
    const std::string line = without_tabs_and_crlf(raw);
    if (line == "EOF") break;
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    const std::vector<std::string> fields = split_fields(raw, ",\n");
    // A line without both fields keeps the previous values for what it lacks.
    if (!fields.empty()) {
      std::string code;
      for (char c : fields[0]) if (c != '\t') code += c;
      out.code = code;
    }
    // Sizes feed text layout products (size x 14 / 10, x 4 / 5): a size no screen could show
    // is ignored, and the previous size stays.
    if (fields.size() >= 2) {
      const int size = strtol_int(fields[1]);
      if (size >= 0 && size <= LANG_FONT_SIZE_MAX) out.font_size = size;
    }
    if (++data_lines >= 64) break;
  }
}

bool lang_code_usable(const std::string& code) {
  if (code.empty() || code.size() > 8) return false;
  for (unsigned char c : code) if (!std::isalnum(c)) return false;
  return true;
}

lang_settings read_lang_ini() {
  lang_settings s;
  const int h = pf::file_open("lang.ini");
  if (h == 0) {
    pf::message_box("fileName", "読み込めません", "lang.ini");
    return s;
  }
  std::vector<std::string> lines;
  char buf[512];
  while (pf::file_gets(buf, sizeof buf, h) >= 0) lines.emplace_back(buf);
  pf::file_close(h);
  apply_lang_lines(lines, s);
  if (!lang_code_usable(s.code)) s.code = "jpn";
  return s;
}

namespace {

// An archive entry as the file layer's stream; reads take no lock, so music may stream
// from it on the audio thread.
class archive_read_stream : public pf::ReadStream {
 public:
  explicit archive_read_stream(uint32_t handle, bool refused = false) : handle_(handle), refused_(refused) {}
  ~archive_read_stream() override {
    if (handle_) archive_stream_close(handle_);
  }
  size_t read(void* dst, size_t n) override {
    const int64_t got = handle_ ? archive_stream_read(dst, 1, n, handle_) : 0;
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
  bool seek(int64_t pos) override {
    if (!handle_ || pos < 0 || pos > size()) return false;
    return archive_stream_seek(handle_, pos, 0) == 0;
  }
  int64_t tell() const override { return handle_ ? archive_stream_tell(handle_) : 0; }
  int64_t size() const override { return handle_ ? archive_stream_size(handle_) : 0; }
  bool refused() const override { return refused_; }

 private:
  uint32_t handle_;
  bool refused_;
};

std::unique_ptr<pf::ReadStream> open_from_archive(const std::string& rel_path) {
  bool damaged = false;
  const uint32_t handle = archive_stream_open(rel_path, false, &damaged);
  if (handle) return std::make_unique<archive_read_stream>(handle);
  if (damaged) return std::make_unique<archive_read_stream>(0, true);
  return nullptr;
}

}  // namespace

std::string archive_key_setting() {
  const char* env = std::getenv("TALIVERNE_ARCHIVE_KEY");
  return env ? std::string(env) : std::string(TALIVERNE_ARCHIVE_KEY);
}

void set_up_archives() {
  archive_module_init();
  archive_set_path_resolver(pf::resolve_path);
  archive_set_extension("dat");
  archive_set_key_string(archive_key_setting().c_str());
  pf::set_archive_opener(open_from_archive);
}

void use_archives(bool on) { pf::set_archive_opener(on ? pf::ArchiveOpener(open_from_archive) : nullptr); }

std::string lang_folder(const std::string& code) { return "lang\\" + code; }

std::string font_face_for(const std::string& code) {
  if (code == "eng") return "Arial";
  if (code == "cn1") return "Microsoft YaHei";
  if (code == "cn2") return "Microsoft JhengHei";
  return "";
}

screen_choice screen_choice_from_args(const std::string& args) {
  if (args == "window") return screen_choice::windowed;
  if (args == "fullscreen") return screen_choice::fullscreen;
  return screen_choice::ask;
}

void check_version_and_splash() {
  const int h = pf::file_open("data\\qv_01.dat");
  if (h == 0) {
    pf::message_box("バージョンファイルがありません", "error", "data\\qv_01.dat");
    pf::exit_program(0);
  }
  char line[32] = {};
  if (pf::file_gets(line, sizeof line, h) < 0) line[0] = '\0';
  pf::file_close(h);
  if (std::strcmp(line, "q01_v0100") != 0) {
    pf::note_file_problem("data\\qv_01.dat", "its first line is not \"q01_v0100\", the version this program reads; the program ends");
    pf::exit_program(0);
  }

  const int back = pf::load_graph("data\\splash_back.bmp");
  const int sita = pf::load_graph("data\\splash_sita.bmp");
  const int aho = pf::load_graph("data\\splash_aho.bmp");
  for (int i = 0; i < 30; ++i) frame_flip();
  int h_move = 336;
  for (int n = 0; n < 60; ++n) {
    pf::draw_rota_graph(640, 480, 4.0, 0.0, back, true);
    pf::draw_rota_graph(640, static_cast<float>(2 * h_move), 4.0, 0.0, aho, true);
    pf::draw_rota_graph(640, 736, 4.0, 0.0, sita, true);
    if (h_move > 176) h_move -= 8;
    if (pf::key_down(pf::key::Z)) n += 30;
    frame_flip();
  }
  pf::delete_graph(back);
  pf::delete_graph(sita);
  pf::delete_graph(aho);
}

namespace {

std::string joined_args(int argc, char** argv) {
  std::string s;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) s += ' ';
    s += argv[i];
  }
  return s;
}

// The first line of start.txt, read as a plain file; false when it cannot be opened.
bool read_start_question(const std::string& code, std::string& question) {
  std::vector<uint8_t> bytes;
  if (!pf::read_plain_file(lang_folder(code) + "\\start.txt", bytes)) {
    pf::note_file_problem(lang_folder(code) + "\\start.txt", "missing or unreadable; the program ends before its window opens");
    return false;
  }
  size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  for (; i < bytes.size() && bytes[i] != '\n'; ++i) question += static_cast<char>(bytes[i]);
  if (!question.empty() && question.back() == '\r') question.pop_back();
  return true;
}

// What stands in a message for a folder passed over for the saves, and why.
std::string refusal_line(const pf::save_folder_refusal& r) {
  return (r.dir.empty() ? std::string("(no home folder)") : r.dir) + ": " + std::strerror(r.error);
}

}  // namespace

bool take_save_folder() {
  const pf::save_folder_choice save = pf::choose_save_folder();
  if (save.usable && save.moved) {
    const pf::save_folder_refusal& beside = save.refused.front();
    if (beside.program_folder)
      std::fprintf(stderr, "taliverne: the program folder cannot be written; saves go to %s\n",
                   save.dir.c_str());
    else
      std::fprintf(stderr, "taliverne: the save folder %s cannot be used (%s); saves go to %s\n",
                   beside.dir.c_str(), std::strerror(beside.error), save.dir.c_str());
  }
  if (!save.usable) {
    // Said once, here: the saves that follow are passed over without a notice each.
    std::string text = SAVE_FOLDER_UNUSABLE_TEXT;
    for (const pf::save_folder_refusal& r : save.refused) text += "\n" + refusal_line(r);
    pf::message_box(text, WINDOW_TITLE);
  }
  tell_save_folder_in_players_words();
  bool held_elsewhere = false;
  int error = 0;
  if (pf::claim_save_folder(&held_elsewhere, &error)) return true;
  if (held_elsewhere) {
    // The folder is named in the box itself: a player with two installs needs to know which.
    pf::message_box(std::string(SAVE_FOLDER_IN_USE_TEXT) + "\n" + save.dir, WINDOW_TITLE);
    return false;
  }
  // A folder the system will not lock still takes the saves: the player plays, told that a
  // second copy would not be kept out. Without saving there is nothing for a lock to guard.
  if (save.usable)
    std::fprintf(stderr,
                 "taliverne: cannot lock the save folder %s (%s); a second copy started on it "
                 "would not be stopped\n",
                 save.dir.c_str(), std::strerror(error));
  return true;
}

int program_main(int argc, char** argv, void (*register_all)()) {
  pf::prefer_utf8_locale();
  // Before anything is read or written: without a display there is no game to play, and a
  // copy playing unseen would count a launch and hold the save folder.
  if (!pf::start_video()) return -1;
  if (!take_save_folder()) return -1;
  // From here on, however the game ends, the save folder gets what it lacks of the run's files.
  write_back_when_leaving();
  pf::http_global_init();
  g_lang = read_lang_ini();
  const std::string face = font_face_for(g_lang.code);

  bool windowed = true;
  switch (screen_choice_from_args(joined_args(argc, argv))) {
    case screen_choice::windowed: windowed = true; break;
    case screen_choice::fullscreen: windowed = false; break;
    case screen_choice::ask: {
      std::string question;
      if (!read_start_question(g_lang.code, question)) return -1;
      windowed = pf::ask_yes_no(question, WINDOW_TITLE, pf::BoxResult::no) != pf::BoxResult::yes;
      break;
    }
  }

  pf::ScreenSetup setup;
  setup.title = WINDOW_TITLE;
  setup.windowed = windowed;
  setup.resizable = windowed;
  setup.window_scale = 1.0;
  if (!pf::init(setup)) return -1;
  if (!face.empty()) pf::change_font(face);
  set_up_archives();
  pf::set_create_sound_data_type(3);

  check_version_and_splash();
  load_bitmap_fonts();
  if (register_all != nullptr) register_all();

  {
    auto loop = std::make_unique<game_loop>();
    loop->context = loop.get();
    loop->run();
  }
  pf::shutdown();
  pf::set_archive_opener(nullptr);
  archive_module_end();
  return 0;
}
