// Small sound files made on the spot: 16-bit PCM WAV and Ogg Vorbis through libvorbisenc.
// Shared by the sound tests and the mixing benchmark.
#pragma once
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sound_fixtures {

// Fresh folder under /tmp; "" on failure.
inline std::string make_temp_dir() {
  // mkdtemp replaces the trailing six X's in place, so the template must be a writable array and
  // not a string literal.
  char tmpl[] = "/tmp/taliverne_sound_XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? std::string(d) : std::string();
}

// Appends the low `bytes` bytes of v, least significant first: v = 0x12345678 with bytes = 2
// appends 0x78, then 0x56.
inline void put_le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// samples: interleaved, `channels` per frame.
inline bool write_wav(const std::string& path, int rate, int channels,
                      const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
  // data header (8) make 36, plus the samples. For 1000 stereo frames that is 36 + 4000 = 4036.
  put_le(b, 36 + data_bytes, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put_le(b, 16, 4);
  put_le(b, 1, 2);  // PCM
  put_le(b, static_cast<uint32_t>(channels), 2);
  put_le(b, static_cast<uint32_t>(rate), 4);
  // Byte rate: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
  put_le(b, static_cast<uint32_t>(rate * channels * 2), 4);
  // Block align is the bytes in one frame, every channel's 16-bit sample together.
  put_le(b, static_cast<uint32_t>(channels * 2), 2);
  put_le(b, 16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put_le(b, data_bytes, 4);
  // The cast to uint16_t keeps the two's-complement bits, so -1 is written as FF FF.
  for (int16_t s : samples) put_le(b, static_cast<uint16_t>(s), 2);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // The result is taken before fclose, so a short write and a failed close both give false, and
  // the file is closed either way.
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

// A sine tone, the same on every channel.
inline std::vector<int16_t> tone(int rate, int channels, int frames, double hz, int amplitude) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2.0 * 3.141592653589793 * hz * i / rate);
    for (int c = 0; c < channels; ++c)
      s[static_cast<size_t>(i * channels + c)] = static_cast<int16_t>(std::lround(v));
  }
  return s;
}

// Encodes `frames` frames of a tone whose pitch rises over time (so that positions can
// be told apart) as Ogg Vorbis. Links of a chained file need serials of their own.
inline bool write_ogg(const std::string& path, int rate, int channels, int frames,
                      float quality = 0.2f, int serial = 12345) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // On failure only vi has been set up, so only it is cleared.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  // Once a write fails, ok stays false and the short-circuit skips later writes. With no file,
  // pages are still made and dropped, so the encoder runs and is torn down the same way.
  auto write_page = [&](const ogg_page& og) {
    if (!f) return;
    ok = ok && std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), f) ==
                   static_cast<size_t>(og.header_len);
    ok = ok && std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), f) ==
                   static_cast<size_t>(og.body_len);
  };
  ogg_packet h1, h2, h3;
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) write_page(og);
  const int chunk = 1024;
  double phase = 0.0;
  // Each pass feeds up to 1024 frames. For example, frames = 2500 gives passes of 1024, 1024, 452
  // and then 0. The zero pass marks the end of the stream, and its blocks are drained before the
  // loop breaks.
  for (int done = 0;; done += chunk) {
    const int n = std::max(0, std::min(chunk, frames - done));
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(done + i) / frames;
        // The phase is accumulated rather than computed from t, so the pitch sweeps from 220 to
        // 880 Hz without jumps in the wave.
        phase += 2.0 * 3.141592653589793 * (220.0 + 660.0 * t) / rate;
        const float v = static_cast<float>(0.5 * std::sin(phase));
        for (int c = 0; c < channels; ++c) buf[c][i] = v;
      }
      vorbis_analysis_wrote(&vd, n);
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) write_page(og);
      }
    }
    // The loop breaks only after the end-of-stream pass has drained its last packets.
    if (n <= 0) break;
  }
  while (ogg_stream_flush(&os, &og)) write_page(og);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // A failed close also counts as failure.
  if (f && std::fclose(f) != 0) ok = false;
  return ok;
}

}  // namespace sound_fixtures
