// Sound and music: our own small mixer on the audio device, in place of the kit's
// sound functions. WAV effects are decoded whole when loaded; Ogg Vorbis streams as it
// plays. Handles carry a generation: a released handle is ignored everywhere, and so
// are 0 and -1 (the game passes them for empty clips and unloaded table entries).
//
// Threading: every function here is for the main thread. The audio thread only mixes
// the voices; Ogg streams are decoded on it, each through its own pf::ReadStream, so a
// stream from pf::open_read must not share unlocked state with other streams.
#pragma once
#include <cstdint>
#include <string>

namespace pf {

enum class PlayType { normal, back, loop };  // normal waits until the end

// The mixer's rate; positions count sample frames at this rate whatever the file's rate.
constexpr int SOUND_RATE = 44100;

// Opens the audio device (pf::init and pf::shutdown call these). Loading a sound opens
// the device on first use when nobody did. Without any audio device the mixer still
// accepts every call and simply plays nothing. Safe to call twice.
bool sound_init();
void sound_shutdown();  // releases every sound and closes the device

// Kept so that start-up reads like the kit: how a sound is held depends only on its kind.
inline void set_create_sound_data_type(int) {}

// Loads a WAV or Ogg Vorbis file (through the archive layer when one is set).
// Returns -1 when the file cannot be loaded; a valid handle is always > 0.
int load_sound_mem(const std::string& path);
// from_top: start from the beginning; otherwise from the current position.
bool play_sound_mem(int handle, PlayType type, bool from_top = true);
// Pauses the voice; its position is kept for a later play that is not from the top.
void stop_sound_mem(int handle);
bool check_sound_mem(int handle);  // playing?
void delete_sound_mem(int handle);  // safe while playing
void init_sound_mem();              // releases every sound
// Volume 0..255 (clamped) on the curve documented in sound.cpp; 255 when loaded.
void change_volume_sound_mem(int volume, int handle);
// Position in 44,100 Hz sample frames (clamped to the length).
bool set_current_position_sound_mem(int64_t frames, int handle);
int64_t get_current_position_sound_mem(int handle);  // -1 for a bad handle
// Length in 44,100 Hz sample frames; -1 for a bad handle.
int64_t get_sound_total_frames(int handle);
// Where a loop restarts, in milliseconds from the start (0 when loaded).
bool set_loop_pos_sound_mem(int ms, int handle);

// Test seam: in test mode the device is closed and never opened, and the voices advance
// only through sound_mix_for_test, which mixes `frames` stereo frames into `out`
// (interleaved, 2 x frames values). sound_mix_for_test turns test mode on by itself.
void sound_set_test_mode(bool on);
void sound_mix_for_test(int16_t* out, int frames);
// Number of loaded sounds (for leak checks in tests).
int sound_voice_count();

}  // namespace pf
