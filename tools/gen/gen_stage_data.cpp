// Music of stages 1 to 3: Ogg Vorbis at 44,100 Hz, long enough for every start second the
// stage scripts use. The stream serial is fixed so that every run writes the same bytes.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

constexpr int RATE = 44100;

struct tune {
  const char* path;
  int seconds;
  int serial;
  double base_hz;    // root of the melody
  double beat_s;     // one note
  int steps[8];      // scale steps of the repeating figure
};

constexpr tune tunes[] = {
    {"sound\\qv_01_st_01.ogg", 212, 0x51a6e001, 220.0, 0.25, {0, 4, 7, 12, 7, 4, 2, 5}},
    {"sound\\qv_01_st_02.ogg", 212, 0x51a6e002, 196.0, 0.20, {0, 3, 7, 10, 12, 10, 7, 3}},
    {"sound\\qv_01_st_03.ogg", 172, 0x51a6e003, 246.9, 0.30, {0, 5, 7, 12, 14, 12, 7, 5}},
    {"sound\\qv_01_boss_01.ogg", 24, 0x51a6e004, 110.0, 0.15, {0, 1, 0, 6, 0, 1, 0, 7}},
    {"sound\\qv_01_clear.ogg", 5, 0x51a6e005, 261.6, 0.40, {0, 4, 7, 12, 12, 12, 12, 12}},
};

// A plain figure of plucked notes, quiet enough to sit under the effects; the pitch of every
// eighth bar rises so that seeking is audible.
std::vector<float> synth(const tune& t) {
  const size_t n = size_t(t.seconds) * RATE;
  std::vector<float> out(n, 0.0f);
  const size_t note_len = size_t(t.beat_s * RATE);
  for (size_t start = 0, k = 0; start < n; start += note_len, ++k) {
    const int step = t.steps[k % 8] + ((k / 64) % 2 ? 2 : 0);
    const double hz = t.base_hz * std::pow(2.0, step / 12.0);
    for (size_t i = 0; i < note_len && start + i < n; ++i) {
      const double s = double(i) / RATE;
      const double env = std::exp(-6.0 * s / t.beat_s);
      out[start + i] = float(0.25 * env * std::sin(2.0 * M_PI * hz * s));
    }
  }
  return out;
}

std::vector<uint8_t> encode_ogg(const std::vector<float>& samples, int serial) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, RATE, 0.0f) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("vorbis encoder set-up failed");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  std::vector<uint8_t> out;
  ogg_page og;
  auto put_page = [&]() {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet header, header_comm, header_code;
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comm);
  ogg_stream_packetin(&os, &header_code);
  while (ogg_stream_flush(&os, &og) != 0) put_page();

  constexpr size_t CHUNK = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    const size_t count = std::min(CHUNK, samples.size() - pos);
    if (count == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, int(count));
      std::memcpy(buffer[0], samples.data() + pos, count * sizeof(float));
      vorbis_analysis_wrote(&vd, int(count));
      pos += count;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          put_page();
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace

void write_stage_data() {
  for (const tune& t : tunes) write_bytes(t.path, encode_ogg(synth(t), t.serial));
}

}  // namespace gen
