// Sound clips and sound tables of the game.
//
// A sound_clip is one piece of music with its own volume that can be faded; a sound_entry
// is one effect of a 128-entry table indexed by a fixed sound id. Every volume handed to
// the mixer is trunc(volume x 255 x base volume x master volume), in single precision.
#pragma once
#include <string>
#include <vector>

// A sound handle with its volume, base volume and file name (music of a scene or window).
// Destroying a clip neither stops nor releases its sound.
struct sound_clip {
  int handle = -1;          // -1 when empty
  float volume = 0.8f;      // the clip's own volume, 0..1; fades change it
  float base_volume = 0.8f; // the file's fixed level
  std::string file_name;    // empty when empty
};

// One effect of a sound table; handle 0 when never loaded.
struct sound_entry {
  int handle = 0;
  float factor = 0.0f;       // the factor of the last play_se
  float base_volume = 0.0f;  // the file's fixed level
};

constexpr int SOUND_TABLE_SIZE = 128;
using sound_table = std::vector<sound_entry>;
// 128 entries, all zero.
sound_table make_sound_table();

// Master volumes, 0..1: music and effects.
extern float bgm_volume;
extern float se_volume;

// Ids of the menu sound table (the play's table numbers its own sounds).
enum menu_sound_id {
  SE_CURSOR = 20,
  SE_SELECT_OK = 21,
  SE_SELECT_CANCEL = 22,
  SE_RESULT = 23,
  SE_CLIC = 63,
  SE_BUZZER = 64,
  SE_METAL_02 = 67,
};

// trunc(v x 255 x base x master) in single precision; saturates outside the int range.
int sound_volume(float v, float base, float master);

// Loads a music file into the clip, releasing what it held. A file that cannot be loaded
// ends the program (message "ファイル読み込みエラー" with the path as caption, status 0).
void load_sound_clip(sound_clip& clip, const std::string& file, float base_volume);
// Plays the clip from start_second; loop_ms -1 plays it once, otherwise it loops and
// continues from loop_ms milliseconds after the end.
void play_bgm(sound_clip& clip, int start_second, float volume, int loop_ms);
// Sets bgm_volume and applies it to the clip at once.
void set_bgm_volume(sound_clip& clip, float master);
// One frame of a fade: a positive step fades out (the clip ends up empty), a negative
// one fades in (stops at the first value at or above 1).
void fade_sound_clip(sound_clip& clip, float step);
// Stops and empties the clip.
void stop_sound_clip(sound_clip& clip);

// Plays one effect from the start; a still-playing one is cut off and restarted.
void play_se(sound_entry& entry, float factor);
// Loads an effect into a table entry; a file that cannot be loaded ends the program as
// load_sound_clip does. The base volume is set only after a successful load.
void load_sound_entry(sound_entry& entry, const std::string& file, float base_volume);
// Fills the seven menu sounds of the game loop's table.
void load_menu_sounds(sound_table& table);
