// Program entry: language settings, screen mode, kit set-up, version check and splash.
#pragma once
#include <string>
#include <vector>

// Largest font size lang.ini may set: twice the screen's height in pixels is already absurd.
constexpr int LANG_FONT_SIZE_MAX = 720;

struct lang_settings {
  std::string code = "jpn";
  int font_size = 20;
};
extern lang_settings g_lang;

// Applies lang.ini lines (already split, without line ends) to the settings.
void apply_lang_lines(const std::vector<std::string>& lines, lang_settings& out);
// Reads lang.ini from the program folder; a missing file shows "読み込めません" and keeps
// the defaults. A code that is not 1 to 8 letters or digits is never used in paths.
lang_settings read_lang_ini();
bool lang_code_usable(const std::string& code);

// "lang\" + code.
std::string lang_folder(const std::string& code);

// The kit face for a language code: "" keeps the default face.
std::string font_face_for(const std::string& code);

enum class screen_choice { windowed, fullscreen, ask };
screen_choice screen_choice_from_args(const std::string& args);

// Returns only when the data version marker matches; otherwise ends the process.
void check_version_and_splash();

// The whole program; returns the process status. `register_all` registers every scene and
// object behaviour (the layers above the core know them); it runs once the kit is up.
int program_main(int argc, char** argv, void (*register_all)());
