// The WAV decoder and the Ogg Vorbis stream, as the mixer uses them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sound_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::vector<int16_t> pcm;
  pf::snd::decode_wav(bytes, pcm);
  auto stream = pf::snd::OggStream::open(
      std::make_unique<pf::MemoryStream>(std::string(reinterpret_cast<const char*>(data), size)));
  if (stream) {
    for (int i = 0; i < 64 && stream->decode() > 0; ++i) {
    }
    stream->seek(0);
    stream->decode();
  }
  return 0;
}
