#include "platform/sound_decode.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sound.h"

namespace pf::snd {

namespace {

constexpr int MIN_RATE = 4000;
constexpr int MAX_RATE = 384000;
constexpr int DECODE_FRAMES = 1024;  // source frames asked of the decoder at once
constexpr int BUF_FRAMES = 4096;     // mixer frames handed out at once
constexpr int MAX_HOLES = 64;        // damaged pages skipped in a row before giving up

// Rate conversion is linear interpolation at exact positions: mixer frame j reads source
// frame j x rate / SOUND_RATE. Lengths and positions therefore map exactly, which the
// game's start seconds and loop points rely on; music and effects are made at the
// mixer's rate anyway, so this is only a fallback.
int64_t to_mixer_frames(int64_t src_frames, int rate) {
  return src_frames * SOUND_RATE / rate;
}

void resample(const std::vector<int16_t>& in, int rate, std::vector<int16_t>& out) {
  const int64_t src_frames = static_cast<int64_t>(in.size() / 2);
  const int64_t n = to_mixer_frames(src_frames, rate);
  out.resize(static_cast<size_t>(n) * 2);
  for (int64_t j = 0; j < n; ++j) {
    const int64_t x = j * rate;
    const int64_t i = x / SOUND_RATE;
    const float f = static_cast<float>(x % SOUND_RATE) / static_cast<float>(SOUND_RATE);
    const int64_t k = i + 1 < src_frames ? i + 1 : i;
    for (int c = 0; c < 2; ++c) {
      const float a = in[static_cast<size_t>(2 * i + c)];
      const float b = in[static_cast<size_t>(2 * k + c)];
      out[static_cast<size_t>(2 * j + c)] = static_cast<int16_t>(std::lrint(a + (b - a) * f));
    }
  }
}

}  // namespace

// A copy of a RIFF WAVE file whose chunk lengths never claim more than the file holds: the
// loader allocates a chunk's claimed length before reading it, so a few bytes claiming 4 GB
// would ask for 4 GB. A chunk cut short keeps what is there; a data chunk of length 0 takes
// the rest of the file. Empty when not RIFF WAVE.
std::vector<uint8_t> wav_with_honest_chunks(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return {};
  std::vector<uint8_t> out = bytes;
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto get32 = [&out](size_t at) {
    return static_cast<uint32_t>(out[at]) | (static_cast<uint32_t>(out[at + 1]) << 8) |
           (static_cast<uint32_t>(out[at + 2]) << 16) | (static_cast<uint32_t>(out[at + 3]) << 24);
  };
  // A writer that cannot seek back leaves the RIFF and data lengths 0 and the samples
  // after them: such a file runs to its end, as one whose lengths claim too much.
  if (get32(4) == 0 || get32(4) > out.size() - 8) put32(4, static_cast<uint32_t>(out.size() - 8));
  size_t at = 12;
  while (at + 8 <= out.size()) {
    const size_t room = out.size() - at - 8;
    uint32_t len = get32(at + 4);
    if (len > room || (len == 0 && std::memcmp(out.data() + at, "data", 4) == 0)) {
      len = static_cast<uint32_t>(room);
      put32(at + 4, len);
    }
    at += 8 + static_cast<size_t>(len) + (len & 1u);
  }
  return out;
}

bool decode_wav(const std::vector<uint8_t>& bytes_in, std::vector<int16_t>& out) {
  out.clear();
  if (bytes_in.size() < 12 || bytes_in.size() > static_cast<size_t>(INT32_MAX)) return false;
  const std::vector<uint8_t> bytes = wav_with_honest_chunks(bytes_in);
  if (bytes.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return false;
  SDL_AudioSpec wav_format{};
  Uint8* pcm = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &pcm, &len)) return false;
  bool ok = false;
  std::vector<int16_t> stereo;
  SDL_AudioCVT cvt;
  if (wav_format.freq >= MIN_RATE && wav_format.freq <= MAX_RATE && wav_format.channels >= 1 &&
      len <= static_cast<Uint32>(INT32_MAX / 16) &&
      SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_S16SYS, 2,
                        wav_format.freq) >= 0) {
    // Format and channels only, at the file's rate; the rate is ours to convert.
    std::vector<uint8_t> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
    if (len > 0) std::memcpy(work.data(), pcm, len);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (!cvt.needed || SDL_ConvertAudio(&cvt) == 0) {
      const size_t bytes_out = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
      stereo.resize(bytes_out / (2 * sizeof(int16_t)) * 2);
      if (!stereo.empty()) std::memcpy(stereo.data(), work.data(), stereo.size() * sizeof(int16_t));
      ok = true;
    }
  }
  SDL_FreeWAV(pcm);
  if (!ok) return false;
  if (wav_format.freq == SOUND_RATE) out = std::move(stereo);
  else resample(stereo, wav_format.freq, out);
  return true;
}

// ---------------------------------------------------------------------------------------

// A chained file is a row of links, each with its own rate (and layout): each plays at its
// own rate, one after the other. Source frames are counted through the whole file, as
// libvorbisfile counts them.
struct OggLink {
  int64_t src_start = 0, src_len = 0;  // in source frames
  int rate = 0;
  int64_t mix_start = 0, mix_len = 0;  // in mixer frames
};

struct OggStream::Impl {
  std::unique_ptr<ReadStream> file;
  OggVorbis_File vf{};
  bool vf_open = false;
  std::vector<OggLink> links;  // the playable links, from the first
  bool direct = false;         // every link at the mixer's rate: no resampling
  int64_t src_total = 0;       // in source frames
  // Resampling only: the link being played, a window of decoded source frames (interleaved
  // stereo) starting at source frame win_start, and the next mixer frame to produce.
  size_t cur = 0;
  std::vector<float> win;
  int64_t win_start = 0;
  int win_len = 0;
  int64_t out_pos = 0;
  bool eof = false;

  ~Impl() {
    if (vf_open) ov_clear(&vf);
  }

  // Decodes the next packet as interleaved stereo into dst. Returns frames, 0 at the
  // end (also at a link that cannot be played), -1 on an error.
  int read(float* dst) {
    int holes = 0;
    for (;;) {
      float** pcm = nullptr;
      int link = 0;
      const long n = ov_read_float(&vf, &pcm, DECODE_FRAMES, &link);
      if (n == OV_HOLE) {
        if (++holes > MAX_HOLES) return -1;
        continue;
      }
      if (n <= 0) return n == 0 ? 0 : -1;
      if (link < 0 || static_cast<size_t>(link) >= links.size()) return 0;
      const vorbis_info* vi = ov_info(&vf, link);
      if (!vi || vi->channels < 1 || n > DECODE_FRAMES) return -1;
      const float* left = pcm[0];
      const float* right = vi->channels > 1 ? pcm[1] : pcm[0];
      for (long i = 0; i < n; ++i) {
        dst[2 * i] = left[i];
        dst[2 * i + 1] = right[i];
      }
      return static_cast<int>(n);
    }
  }

  // The link that holds mixer frame pos (the last one for the end).
  size_t link_at(int64_t pos) const {
    size_t k = 0;
    while (k + 1 < links.size() && pos >= links[k + 1].mix_start) ++k;
    return k;
  }
};

namespace {

size_t cb_read(void* ptr, size_t size, size_t nmemb, void* ds) {
  if (size == 0 || nmemb == 0) return 0;
  auto* f = static_cast<ReadStream*>(ds);
  return f->read(ptr, size * nmemb) / size;
}

int cb_seek(void* ds, ogg_int64_t off, int whence) {
  auto* f = static_cast<ReadStream*>(ds);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = f->tell();
  else if (whence == SEEK_END) base = f->size();
  else if (whence != SEEK_SET) return -1;
  if (base < 0) return -1;
  const int64_t target = base + off;
  if (target < 0) return -1;
  return f->seek(target) ? 0 : -1;
}

long cb_tell(void* ds) { return static_cast<long>(static_cast<ReadStream*>(ds)->tell()); }

}  // namespace

OggStream::~OggStream() = default;

std::unique_ptr<OggStream> OggStream::open(std::unique_ptr<ReadStream> file) {
  if (!file) return nullptr;
  std::unique_ptr<OggStream> s(new OggStream());
  s->impl_ = std::make_unique<Impl>();
  Impl& m = *s->impl_;
  m.file = std::move(file);
  const ov_callbacks cbs{cb_read, cb_seek, nullptr, cb_tell};
  if (ov_open_callbacks(m.file.get(), &m.vf, nullptr, 0, cbs) != 0) return nullptr;
  m.vf_open = true;
  if (!ov_seekable(&m.vf)) return nullptr;
  // The links up to the first that cannot be played; the stream ends there.
  const long streams = ov_streams(&m.vf);
  int64_t mixer_total = 0;
  m.direct = true;
  for (long k = 0; k < streams; ++k) {
    const vorbis_info* vi = ov_info(&m.vf, static_cast<int>(k));
    if (!vi || vi->channels < 1 || vi->rate < MIN_RATE || vi->rate > MAX_RATE) break;
    OggLink l;
    l.src_start = m.src_total;
    l.src_len = std::max<int64_t>(0, ov_pcm_total(&m.vf, static_cast<int>(k)));
    l.rate = static_cast<int>(vi->rate);
    l.mix_start = mixer_total;
    l.mix_len = to_mixer_frames(l.src_len, l.rate);
    m.src_total += l.src_len;
    mixer_total += l.mix_len;
    if (l.rate != SOUND_RATE) m.direct = false;
    m.links.push_back(l);
  }
  if (m.links.empty()) return nullptr;
  // Opening a chained file leaves libvorbisfile past the first link's audio: reading
  // straight on would start at the second link.
  if (streams > 1 && ov_pcm_seek(&m.vf, 0) != 0) return nullptr;
  s->total_ = mixer_total;
  if (m.direct) {
    s->buf_.resize(static_cast<size_t>(DECODE_FRAMES) * 2);
  } else {
    s->buf_.resize(static_cast<size_t>(BUF_FRAMES) * 2);
    m.win.resize(static_cast<size_t>(DECODE_FRAMES + 2) * 2);
  }
  return s;
}

int OggStream::decode() {
  Impl& m = *impl_;
  if (m.direct) return m.read(buf_.data());
  int produced = 0;
  while (produced < BUF_FRAMES && m.out_pos < total_) {
    while (m.cur + 1 < m.links.size() && m.out_pos >= m.links[m.cur + 1].mix_start) ++m.cur;
    const OggLink& l = m.links[m.cur];
    // Mixer frame j of the link reads its source frames i and k (the next one, within the
    // link: a link's last frame is not blended with the next link's first).
    const int64_t x = (m.out_pos - l.mix_start) * l.rate;
    const int64_t i = l.src_start + x / SOUND_RATE;
    const int64_t k = std::min(i + 1, l.src_start + l.src_len - 1);
    while (!m.eof && m.win_start + m.win_len < k + 1) {
      const int64_t drop = std::clamp<int64_t>(i - m.win_start, 0, m.win_len);
      if (drop > 0) {
        std::memmove(m.win.data(), m.win.data() + 2 * drop,
                     static_cast<size_t>(m.win_len - drop) * 2 * sizeof(float));
        m.win_len -= static_cast<int>(drop);
        m.win_start += drop;
      }
      const int n = m.read(m.win.data() + 2 * m.win_len);
      if (n < 0) return -1;
      if (n == 0) m.eof = true;
      m.win_len += n;
    }
    if (i < m.win_start || k >= m.win_start + m.win_len) break;  // the stream ran short
    const float* a = m.win.data() + 2 * (i - m.win_start);
    const float* b = m.win.data() + 2 * (std::max(k, i) - m.win_start);
    const float f = static_cast<float>(x % SOUND_RATE) / static_cast<float>(SOUND_RATE);
    buf_[2 * produced] = a[0] + (b[0] - a[0]) * f;
    buf_[2 * produced + 1] = a[1] + (b[1] - a[1]) * f;
    ++produced;
    ++m.out_pos;
  }
  return produced;
}

bool OggStream::seek(int64_t mixer_frame) {
  Impl& m = *impl_;
  const int64_t pos = std::clamp<int64_t>(mixer_frame, 0, total_);
  m.cur = m.link_at(pos);
  const OggLink& l = m.links[m.cur];
  const int64_t src =
      std::min(l.src_start + (pos - l.mix_start) * l.rate / SOUND_RATE, l.src_start + l.src_len);
  m.out_pos = pos;
  m.win_start = src;
  m.win_len = 0;
  m.eof = false;
  if (ov_pcm_seek(&m.vf, src) != 0) return false;
  if (ov_pcm_tell(&m.vf) == src) return true;
  // In a later link of a chained file, libvorbisfile lands at the end of the link's first
  // page when asked for a frame inside it. From the link's start, decode up to the frame.
  if (ov_pcm_seek(&m.vf, l.src_start) != 0) return false;
  int holes = 0;
  for (int64_t at = ov_pcm_tell(&m.vf); at < src;) {
    float** pcm = nullptr;
    int link = 0;
    const long n = ov_read_float(&m.vf, &pcm, static_cast<int>(std::min<int64_t>(DECODE_FRAMES, src - at)), &link);
    if (n == OV_HOLE && ++holes <= MAX_HOLES) continue;
    if (n <= 0) return false;
    at += n;
  }
  return ov_pcm_tell(&m.vf) == src;
}

}  // namespace pf::snd
