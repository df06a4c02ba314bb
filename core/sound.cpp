/*
 * Wraps the platform's sound handles in two kinds of holder: music clips that keep their own
 * volume, base level and file name, and effect entries of a table indexed by sound id. Every
 * volume handed to the mixer comes from sound_volume, which combines the holder's volume, its base
 * level and one of the two master volumes in bgm_volume and se_volume. Because set_bgm_volume
 * stores the master, later plays and fades use it too. A clip or entry must be loaded before it is
 * played. fade_sound_clip, called once per frame, moves a clip's volume step by step and empties
 * the clip once the volume drops below zero.
 */
#include "core/sound.h"

#include <cmath>
#include <cstdint>

#include "platform/sound.h"
#include "platform/system.h"

float bgm_volume = 1.0f;
float se_volume = 1.0f;

namespace {

// A sound the game cannot do without: tell the player which file and end at once.
[[noreturn]] void sound_load_failed(const std::string& file) {
  pf::message_box("ファイル読み込みエラー", file, file);
  pf::exit_program(0);
}

}  // namespace

sound_table make_sound_table() { return sound_table(SOUND_TABLE_SIZE); }

// Example: v 0.5, base 0.8, master 1 gives 127.5 × 0.8 = 102, so 102. The float literal
// 2147483647.0f rounds to 2^31, so only values that cannot fit an int saturate.
int sound_volume(float v, float base, float master) {
  const float x = v * 255.0f * base * master;
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0f) return INT32_MAX;
  if (x <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(x);
}

void load_sound_clip(sound_clip& clip, const std::string& file, float base_volume) {
  // Whatever the clip held before is stopped and deleted first, so reloading a clip does not keep
  // the old sound alive.
  pf::stop_sound_mem(clip.handle);
  pf::delete_sound_mem(clip.handle);
  clip.handle = pf::load_sound_mem(file);
  clip.file_name = file;
  if (clip.handle == -1) sound_load_failed(file);
  clip.base_volume = base_volume;
}

void play_bgm(sound_clip& clip, int start_second, float volume, int loop_ms) {
  // The position is counted in samples: start_second × SOUND_RATE, widened to 64 bits so long
  // start times cannot overflow.
  pf::set_current_position_sound_mem(static_cast<int64_t>(start_second) * pf::SOUND_RATE,
                                     clip.handle);
  clip.volume = volume;
  pf::stop_sound_mem(clip.handle);
  pf::change_volume_sound_mem(sound_volume(volume, clip.base_volume, bgm_volume), clip.handle);
  if (loop_ms == -1) {
    pf::play_sound_mem(clip.handle, pf::PlayType::back, false);
  } else {
    pf::play_sound_mem(clip.handle, pf::PlayType::loop, false);
    pf::set_loop_pos_sound_mem(loop_ms, clip.handle);
  }
}

void set_bgm_volume(sound_clip& clip, float master) {
  bgm_volume = master;
  pf::change_volume_sound_mem(sound_volume(clip.volume, clip.base_volume, master), clip.handle);
}

void fade_sound_clip(sound_clip& clip, float step) {
  if (clip.handle == -1) return;
  // This ends a fade-in: from 0.95 with step -0.1 the volume becomes 1.05, and the next call
  // returns here without changing it.
  if (step < 0.0f && clip.volume >= 1.0f) return;
  clip.volume = clip.volume - step;
  pf::change_volume_sound_mem(sound_volume(clip.volume, clip.base_volume, bgm_volume),
                              clip.handle);
  // Example: at 0.05 with step 0.1 the volume becomes -0.05 and the clip is emptied. A volume of
  // exactly 0 keeps the clip until the next step.
  if (clip.volume < 0.0f) stop_sound_clip(clip);
}

void stop_sound_clip(sound_clip& clip) {
  pf::stop_sound_mem(clip.handle);
  pf::delete_sound_mem(clip.handle);
  clip.handle = -1;
  clip.file_name.clear();
}

void play_se(sound_entry& entry, float factor) {
  pf::stop_sound_mem(entry.handle);
  entry.factor = factor;
  pf::change_volume_sound_mem(sound_volume(factor, entry.base_volume, se_volume), entry.handle);
  pf::play_sound_mem(entry.handle, pf::PlayType::back, true);
}

void load_sound_entry(sound_entry& entry, const std::string& file, float base_volume) {
  entry.handle = pf::load_sound_mem(file);
  if (entry.handle == -1) sound_load_failed(file);
  entry.base_volume = base_volume;
}

void load_menu_sounds(sound_table& table) {
  struct menu_sound {
    int id;
    const char* file;
    float base_volume;
  };
  static const menu_sound sounds[] = {
      {SE_CURSOR, "sound\\wav_cursor.wav", 0.8f},
      {SE_SELECT_OK, "sound\\wav_select_ok.wav", 0.8f},
      {SE_SELECT_CANCEL, "sound\\wav_select_cancel.wav", 0.6f},
      {SE_RESULT, "sound\\wav_result.wav", 0.8f},
      {SE_CLIC, "sound\\wav_clic.wav", 0.8f},
      {SE_BUZZER, "sound\\wav_buzzer.wav", 0.8f},
      {SE_METAL_02, "sound\\wav_metal_02.wav", 0.8f},
  };
  // The table is grown to 128 entries so that the ids up to 67 index inside it. A table that is
  // already larger keeps its size.
  if (table.size() < SOUND_TABLE_SIZE) table.resize(SOUND_TABLE_SIZE);
  for (const menu_sound& s : sounds) load_sound_entry(table[s.id], s.file, s.base_volume);
}
