// Decoders behind the mixer: whole WAV files and streamed Ogg Vorbis, both delivered as
// interleaved stereo at the mixer's rate. Internal to the platform layer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace pf::snd {

// A copy of RIFF WAVE bytes whose chunk lengths claim no more than the file holds (the
// loader allocates what a chunk claims). Empty when the bytes are not RIFF WAVE.
std::vector<uint8_t> wav_with_honest_chunks(const std::vector<uint8_t>& bytes);

// WAV bytes -> stereo int16 frames at SOUND_RATE. False when the bytes are not a WAV
// the decoder understands.
bool decode_wav(const std::vector<uint8_t>& bytes, std::vector<int16_t>& out);

// One Ogg Vorbis stream; a chained file plays its links one after the other, each at its
// own rate. Used by one thread at a time (the mixer holds its lock).
class OggStream {
 public:
  ~OggStream();
  // Takes the file; nullptr when it is not a playable Ogg Vorbis stream.
  static std::unique_ptr<OggStream> open(std::unique_ptr<ReadStream> file);

  // Decodes the next piece into an internal buffer. Returns the number of stereo frames
  // now available at data(), 0 at the end of the stream, -1 on a decoding error.
  int decode();
  const float* data() const { return buf_.data(); }

  // Moves decoding to a position in mixer frames (clamped to the length).
  bool seek(int64_t mixer_frame);
  int64_t total_frames() const { return total_; }  // in mixer frames

 private:
  OggStream() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<float> buf_;
  int64_t total_ = 0;
};

}  // namespace pf::snd
