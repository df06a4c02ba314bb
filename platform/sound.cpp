// The mixer. One lock guards the voice table; the audio callback holds it while it
// mixes, every main-thread call holds it briefly, so a voice released while playing is
// simply gone before the next mix. Decoders are freed outside the lock.
#include "platform/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_notes.h"
#include "platform/files.h"
#include "platform/sound_decode.h"
#include "platform/system.h"

namespace pf {

namespace {

// Handles pack the slot index into the low 12 bits and the generation above it.
constexpr int SLOT_BITS = 12;
constexpr int MAX_SLOTS = (1 << SLOT_BITS) - 1;  // slot 0 is never used: handles stay > 0
// Generations stop at 2^19 - 1 = 524287, so gen << 12 stays below 2^31 and a handle is always a
// positive int.
constexpr uint32_t MAX_GENERATION = (1u << (31 - SLOT_BITS)) - 1;
constexpr int MIX_BLOCK = 1024;  // frames mixed per pass
constexpr int64_t MAX_FILE_BYTES = 256LL << 20;

// Volume curve: gain = (v / 255)^2. Squaring the kit-style 0..255 value gives a fade
// that sounds even to the ear (about -6 dB at 180, -12 dB at 128, -24 dB at 64) and
// reaches true silence at 0.
float volume_gain(int v) {
  // Example: v = 128 gives x ≈ 0.502 and a gain of about 0.252. Values outside 0..255 are clamped
  // first.
  const float x = static_cast<float>(std::clamp(v, 0, 255)) / 255.0f;
  return x * x;
}

// One loaded sound. Slots are reused after release; used and gen decide whether an old handle
// still names this one.
struct Voice {
  bool used = false;
  uint32_t gen = 1;
  std::vector<int16_t> pcm;               // WAV: whole sound, stereo at SOUND_RATE
  std::unique_ptr<snd::OggStream> ogg;    // Ogg: streamed
  std::string path;                       // Ogg: the file, named when its data breaks
  int64_t length = 0;                     // in frames
  int64_t pos = 0;                        // frames played, at SOUND_RATE
  int loop_ms = 0;
  bool playing = false;
  bool looping = false;
  int volume = 255;
  // Cached volume_gain(volume), so the audio thread only multiplies.
  float gain = 1.0f;
  // Ogg decoding state
  int buf_pos = 0, buf_len = 0;
  // Main-thread calls that move pos set this flag. The audio thread does the actual Ogg seek
  // before its next decode.
  bool seek_pending = false;
  int empty_loops = 0;
};

struct Mixer {
  std::mutex mu;
  // The dummy first element makes the first real slot 1, so no handle has slot bits of 0.
  std::vector<Voice> slots = std::vector<Voice>(1);  // index 0 unused
  // Released slot indices, reused last-in first-out before the table grows.
  std::vector<int> free_slots;
  // Float accumulator for one block of interleaved stereo. Voices may sum past full scale here
  // before the final clamp.
  std::vector<float> acc = std::vector<float>(MIX_BLOCK * 2);
  SDL_AudioDeviceID device = 0;
  bool audio_subsystem = false;  // we called SDL_InitSubSystem
  // Set once an open is attempted, so a failed open is not retried on every load.
  bool init_tried = false;
  bool test_mode = false;
  bool hook_registered = false;
  int voices = 0;

  // At process exit the audio thread must be gone before the voices are.
  ~Mixer() {
    if (device) SDL_CloseAudioDevice(device);
  }
};

// A function-local static is built on first use and destroyed at exit, where its destructor closes
// the device.
Mixer& mixer() {
  static Mixer m;
  return m;
}

// Example: handle 8195 splits into slot 8195 & 4095 = 3 and generation 8195 >> 12 = 2. It matches
// only while slot 3 is in use with generation 2, so a handle to a released sound yields nullptr.
Voice* find(Mixer& m, int handle) {
  if (handle <= 0) return nullptr;
  const int slot = handle & MAX_SLOTS;
  const uint32_t gen = static_cast<uint32_t>(handle) >> SLOT_BITS;
  if (slot == 0 || slot >= static_cast<int>(m.slots.size())) return nullptr;
  Voice& v = m.slots[static_cast<size_t>(slot)];
  return v.used && v.gen == gen ? &v : nullptr;
}

// Example: loop_ms 1500 gives 1500 * 44100 / 1000 = 66150 frames. A loop point at or past the end
// falls back to frame 0.
int64_t loop_frame(const Voice& v) {
  const int64_t f = static_cast<int64_t>(v.loop_ms) * SOUND_RATE / 1000;
  return f < v.length ? f : 0;
}

void end_voice(Voice& v) {
  // Played through: the next play that is not from the top starts at the beginning.
  v.playing = false;
  v.pos = 0;
  if (v.ogg) v.seek_pending = true;
}

void add(float* acc, const int16_t* src, int frames, float gain) {
  const float k = gain * (1.0f / 32768.0f);
  for (int i = 0; i < frames * 2; ++i) acc[i] += static_cast<float>(src[i]) * k;
}

void add(float* acc, const float* src, int frames, float gain) {
  for (int i = 0; i < frames * 2; ++i) acc[i] += src[i] * gain;
}

void mix_wav(Voice& v, float* acc, int frames) {
  int done = 0;
  // Each pass copies up to the end of the sound or the block. At the end, a looping voice jumps to
  // its loop frame and others stop.
  while (done < frames && v.playing) {
    if (v.pos >= v.length) {
      // Without the length check, a zero-length looping sound would loop forever without progress.
      if (!v.looping || v.length == 0) {
        end_voice(v);
        break;
      }
      v.pos = loop_frame(v);
    }
    const int k = static_cast<int>(std::min<int64_t>(frames - done, v.length - v.pos));
    // A silent voice still advances pos, so position and end detection behave as if it were
    // audible.
    if (v.gain > 0.0f) add(acc + 2 * done, v.pcm.data() + 2 * v.pos, k, v.gain);
    v.pos += k;
    done += k;
  }
}

void mix_ogg(Voice& v, float* acc, int frames) {
  int done = 0;
  while (done < frames && v.playing) {
    // Seeks requested on the main thread are carried out here, on the audio thread that uses the
    // decoder.
    if (v.seek_pending) {
      v.seek_pending = false;
      v.buf_pos = v.buf_len = 0;
      if (!v.ogg->seek(v.pos)) {
        note_file_problem(v.path, "damaged Ogg Vorbis data; the sound stops there");
        v.playing = false;
        break;
      }
    }
    if (v.buf_pos == v.buf_len) {
      const int got = v.ogg->decode();
      v.buf_pos = 0;
      v.buf_len = std::max(got, 0);
      if (got < 0) {  // damaged stream: stop where it broke
        note_file_problem(v.path, "damaged Ogg Vorbis data; the sound stops there");
        v.playing = false;
        break;
      }
      if (got == 0) {
        // A loop that yields nothing twice running would spin forever.
        if (!v.looping || ++v.empty_loops > 2) {
          v.empty_loops = 0;
          end_voice(v);
          break;
        }
        // Restarts at the loop frame; the seek itself happens on the next pass of this loop.
        v.pos = loop_frame(v);
        v.seek_pending = true;
        continue;
      }
      v.empty_loops = 0;
    }
    // Copies only what the block still needs. Leftover decoded frames stay in the stream's buffer
    // for the next mix.
    const int k = std::min(frames - done, v.buf_len - v.buf_pos);
    if (v.gain > 0.0f) add(acc + 2 * done, v.ogg->data() + 2 * v.buf_pos, k, v.gain);
    v.buf_pos += k;
    v.pos += k;
    done += k;
  }
}

// Mixes into out (interleaved stereo int16). Caller holds the lock.
void mix_locked(Mixer& m, int16_t* out, int frames) {
  // Larger requests are split into MIX_BLOCK-frame pieces, so acc never has to grow.
  while (frames > 0) {
    const int n = std::min(frames, MIX_BLOCK);
    float* acc = m.acc.data();
    std::fill(acc, acc + 2 * n, 0.0f);
    for (Voice& v : m.slots) {
      if (!v.used || !v.playing) continue;
      if (v.ogg) mix_ogg(v, acc, n);
      else mix_wav(v, acc, n);
    }
    for (int i = 0; i < 2 * n; ++i) {
      // Example: acc 1.3 clamps to 1.0 and becomes 32767; -0.5 becomes -16383.5 and rounds to
      // -16384.
      const float s = std::clamp(acc[i], -1.0f, 1.0f) * 32767.0f;
      out[i] = static_cast<int16_t>(std::lrint(s));
    }
    out += 2 * n;
    frames -= n;
  }
}

void SDLCALL audio_callback(void* user, Uint8* stream, int len) {
  auto& m = *static_cast<Mixer*>(user);
  std::lock_guard lock(m.mu);
  // len is in bytes, and one stereo S16 frame is 4 bytes.
  mix_locked(m, reinterpret_cast<int16_t*>(stream), len / 4);
}

void close_device(Mixer& m) {
  if (m.device) {
    SDL_CloseAudioDevice(m.device);  // waits for a running callback to return
    m.device = 0;
  }
}

bool open_device(Mixer& m) {
  if (m.device) return true;
  // Returning before init_tried is set means the next load, once test mode is off, tries the
  // device again.
  if (m.test_mode) return false;
  m.init_tried = true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    // Only a subsystem started here is recorded, so sound_shutdown quits only that one.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    m.audio_subsystem = true;
  }
  SDL_AudioSpec want{};
  want.freq = SOUND_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audio_callback;
  want.userdata = &m;
  SDL_AudioSpec have{};
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if needed
  if (!m.device) return false;
  // Unpausing starts the callback, which takes the lock for each mix.
  SDL_PauseAudioDevice(m.device, 0);
  if (!m.hook_registered) {
    // The device must close before SDL goes down with the rest of the layer.
    m.hook_registered = true;
    on_shutdown([] {
      // Clearing the flag lets a later open after shutdown register the hook again.
      mixer().hook_registered = false;
      sound_shutdown();
    });
  }
  return true;
}

// Takes the voice's decoders out so that they are freed after the lock is dropped.
struct Released {
  std::vector<int16_t> pcm;
  std::unique_ptr<snd::OggStream> ogg;
};

Released release_locked(Mixer& m, Voice& v, int slot) {
  // Moving the decoders out leaves the slot empty. Their memory is freed when the returned value
  // is destroyed.
  Released r{std::move(v.pcm), std::move(v.ogg)};
  // Bumping the generation invalidates every outstanding handle to this slot. It wraps from 524287
  // back to 1.
  const uint32_t gen = v.gen >= MAX_GENERATION ? 1 : v.gen + 1;
  v = Voice{};
  v.gen = gen;
  m.free_slots.push_back(slot);
  --m.voices;
  return r;
}

int insert_voice(Voice&& nv) {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  int slot;
  if (!m.free_slots.empty()) {
    slot = m.free_slots.back();
    m.free_slots.pop_back();
  } else {
    // At most 4096 entries, index 0 included, keeps slot indices within 12 bits. Beyond that,
    // loading fails with -1.
    if (static_cast<int>(m.slots.size()) > MAX_SLOTS) return -1;
    slot = static_cast<int>(m.slots.size());
    m.slots.emplace_back();
  }
  Voice& v = m.slots[static_cast<size_t>(slot)];
  // The new voice takes the slot's current generation, already bumped when the slot was last
  // released.
  nv.gen = v.gen;
  nv.used = true;
  v = std::move(nv);
  ++m.voices;
  // Example: generation 2 in slot 3 gives (2 << 12) | 3 = 8195.
  return static_cast<int>(v.gen << SLOT_BITS) | slot;
}

}  // namespace

bool sound_init() {
  Mixer& m = mixer();
  return open_device(m);
}

void sound_shutdown() {
  Mixer& m = mixer();
  close_device(m);
  init_sound_mem();
  if (m.audio_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.audio_subsystem = false;
  }
  m.init_tried = false;
}

int load_sound_mem(const std::string& path) {
  Mixer& m = mixer();
  // The device is opened lazily on the first load when no open was attempted before.
  if (!m.init_tried && !m.test_mode) open_device(m);
  std::unique_ptr<ReadStream> file = open_read(path);
  if (!file) {
    note_file_problem(path, "missing or unreadable");
    return -1;
  }
  const char* not_a_sound = "not a WAV or Ogg Vorbis sound the game can play";
  char magic[4] = {};
  // Seeking back to 0 lets either decoder read the file from its start.
  if (file->read(magic, 4) != 4 || !file->seek(0)) {
    note_file_problem(path, not_a_sound);
    return -1;
  }
  Voice v;
  if (std::equal(magic, magic + 4, "OggS")) {
    // The stream keeps the file and reads it on the audio thread as it plays.
    v.ogg = snd::OggStream::open(std::move(file));
    if (!v.ogg) {
      note_file_problem(path, not_a_sound);
      return -1;
    }
    v.length = v.ogg->total_frames();
    v.path = path;
  } else {
    const int64_t size = file->size();
    if (size <= 0 || size > MAX_FILE_BYTES) {
      note_file_problem(path, size <= 0 ? not_a_sound : "larger than the 256 MB a sound may have");
      return -1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t got = 0;
    // read may return less than asked, so it is repeated. If the file ends early, what was read is
    // kept.
    while (got < bytes.size()) {
      const size_t n = file->read(bytes.data() + got, bytes.size() - got);
      if (n == 0) break;
      got += n;
    }
    bytes.resize(got);
    // A WAV is decoded whole, so the file is closed before decoding.
    file.reset();
    if (!snd::decode_wav(bytes, v.pcm)) {
      note_file_problem(path, not_a_sound);
      return -1;
    }
    v.length = static_cast<int64_t>(v.pcm.size() / 2);
  }
  return insert_voice(std::move(v));
}

bool play_sound_mem(int handle, PlayType type, bool from_top) {
  Mixer& m = mixer();
  {
    std::lock_guard lock(m.mu);
    Voice* v = find(m, handle);
    if (!v) return false;
    // A voice that has played to the end restarts from the top even when from_top is false.
    if (from_top || v->pos >= v->length) {
      v->pos = 0;
      if (v->ogg) v->seek_pending = true;
    }
    v->looping = type == PlayType::loop;
    v->playing = true;
    v->empty_loops = 0;
  }
  // Without a device, or in test mode, pos never advances on its own, so waiting could only end by
  // timeout.
  if (type != PlayType::normal || !m.device || m.test_mode) return true;
  // Wait until the end, giving up if the device stops making progress.
  int64_t last = -1;
  Uint32 since = SDL_GetTicks();
  for (;;) {
    int64_t pos;
    {
      std::lock_guard lock(m.mu);
      Voice* v = find(m, handle);
      if (!v || !v->playing) return true;
      pos = v->pos;
    }
    if (pos != last) {
      last = pos;
      since = SDL_GetTicks();
    } else if (SDL_GetTicks() - since > 500) {
      return true;
    }
    SDL_Delay(1);
  }
}

void stop_sound_mem(int handle) {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  if (Voice* v = find(m, handle)) v->playing = false;
}

bool check_sound_mem(int handle) {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  Voice* v = find(m, handle);
  return v && v->playing;
}

void delete_sound_mem(int handle) {
  Mixer& m = mixer();
  // Declared outside the locked block, so its destructor, which frees the decoders, runs after the
  // lock is released.
  Released r;
  {
    std::lock_guard lock(m.mu);
    Voice* v = find(m, handle);
    if (!v) return;
    r = release_locked(m, *v, handle & MAX_SLOTS);
  }
}

void init_sound_mem() {
  Mixer& m = mixer();
  // Holds every released voice until the lock has been dropped.
  std::vector<Released> gone;
  {
    std::lock_guard lock(m.mu);
    for (size_t i = 1; i < m.slots.size(); ++i)
      if (m.slots[i].used) gone.push_back(release_locked(m, m.slots[i], static_cast<int>(i)));
  }
}

void change_volume_sound_mem(int volume, int handle) {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  if (Voice* v = find(m, handle)) {
    v->volume = std::clamp(volume, 0, 255);
    v->gain = volume_gain(v->volume);
  }
}

bool set_current_position_sound_mem(int64_t frames, int handle) {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  Voice* v = find(m, handle);
  if (!v || frames < 0) return false;
  // Example: asking for 100000 frames on a 44100-frame sound sets pos to 44100. The next play then
  // rewinds to 0, as at the end.
  v->pos = std::min(frames, v->length);
  // The Ogg decoder is repositioned by the audio thread on its next mix.
  if (v->ogg) v->seek_pending = true;
  return true;
}

int64_t get_current_position_sound_mem(int handle) {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  Voice* v = find(m, handle);
  return v ? v->pos : -1;
}

int64_t get_sound_total_frames(int handle) {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  Voice* v = find(m, handle);
  return v ? v->length : -1;
}

bool set_loop_pos_sound_mem(int ms, int handle) {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  Voice* v = find(m, handle);
  if (!v || ms < 0) return false;
  // The value is converted to frames only when a loop wraps, so a change applies to the next wrap.
  v->loop_ms = ms;
  return true;
}

void sound_set_test_mode(bool on) {
  Mixer& m = mixer();
  // The device is closed first so the callback no longer mixes while tests drive the voices by
  // hand.
  if (on) close_device(m);
  m.test_mode = on;
}

void sound_mix_for_test(int16_t* out, int frames) {
  Mixer& m = mixer();
  // Test mode is switched on, closing the device, even when out is null.
  if (!m.test_mode) sound_set_test_mode(true);
  if (!out || frames <= 0) return;
  std::lock_guard lock(m.mu);
  mix_locked(m, out, frames);
}

int sound_voice_count() {
  Mixer& m = mixer();
  std::lock_guard lock(m.mu);
  // This count goes up in insert_voice and down in release_locked.
  return m.voices;
}

}  // namespace pf
