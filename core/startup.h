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

// The archives' key string: TALIVERNE_ARCHIVE_KEY from the environment, else the build's.
std::string archive_key_setting();
// Archive access for every data file from here on: the folder archives "<folder>.dat" beside
// the folders of a path, keyed with the key setting; plain files where no archive holds one.
void set_up_archives();
// Switches the file layer between archives first and plain files only.
void use_archives(bool on);

// Returns only when the data version marker matches; otherwise ends the process.
void check_version_and_splash();

// The message of a second copy started on a save folder another copy is using; it ends
// without writing anything.
inline constexpr const char* SAVE_FOLDER_IN_USE_TEXT =
    "このセーブフォルダは、すでに起動しているタリヴェルンが使っています。\n"
    "Taliverne is already running with this save folder.";
// The message, followed by each folder tried and the system's reason, where no folder can
// take the saves; the game plays on without saving.
inline constexpr const char* SAVE_FOLDER_UNUSABLE_TEXT =
    "セーブフォルダが使えません。セーブせずに遊びます。\n"
    "No folder can take the saves; the game plays on without saving.";
// Chooses the save folder (beside the program, or in the player's data folder when it cannot
// be used there), says on standard error when it moved, says once in a message box when no
// folder can be used, and claims it for this process. False, after a message box, when
// another running copy holds it.
bool take_save_folder();

// The whole program; returns the process status. `register_all` registers every scene and
// object behaviour (the layers above the core know them); it runs once the kit is up.
int program_main(int argc, char** argv, void (*register_all)());
