// Sound and music: our own small mixer on the audio device, in place of the kit's
// sound functions. WAV effects are decoded whole when loaded; Ogg Vorbis streams as it
// plays. Handles carry a generation: a released handle is ignored everywhere.
#pragma once
#include <cstdint>
#include <string>

namespace pf {

enum class PlayType { normal, back, loop };  // normal waits until the end

constexpr int SOUND_RATE = 44100;

// Returns 0 when the file cannot be loaded.
int load_sound_mem(const std::string& path);
bool play_sound_mem(int handle, PlayType type, bool from_top = true);
void stop_sound_mem(int handle);
bool check_sound_mem(int handle);  // playing?
void delete_sound_mem(int handle);
void init_sound_mem();             // releases every sound
// Volume 0..255 on the curve documented in sound.cpp.
void change_volume_sound_mem(int volume, int handle);
// Position in 44,100 Hz sample frames.
bool set_current_position_sound_mem(int64_t frames, int handle);
int64_t get_current_position_sound_mem(int handle);
// Where a loop restarts, in milliseconds from the start.
bool set_loop_pos_sound_mem(int ms, int handle);

}  // namespace pf
