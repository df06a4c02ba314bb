// Files, BMP and WAV writers.
#include <vorbis/vorbisenc.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/gen/gen.h"

namespace gen {

namespace {
// Turns game paths (backslash-separated) into files under one output folder, keeps only those
// whose path starts with a chosen prefix, and writes each one through a temporary ".part" file.
// The encoders build 24-bit BMP, 16-bit mono WAV and mono Ogg Vorbis files as byte vectors in
// memory for those writers. set_out_dir and keep_only fill file-scope state that every later
// write_bytes call reads, so they must run before any writing. noise_at gives a repeatable
// pseudo-random value for each integer.
std::filesystem::path g_out;
std::vector<std::string> g_kept;  // game path prefixes to write; empty: all

// Little-endian, low byte first, as BMP and WAV headers need: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
}  // namespace

void set_out_dir(const std::string& dir) { g_out = dir; }

void keep_only(std::string_view prefix) { g_kept.emplace_back(prefix); }

// Prefixes are compared as raw text, so "lang" also passes "language\x".
bool wanted(std::string_view game_path) {
  if (g_kept.empty()) return true;
  for (const std::string& k : g_kept)
    if (game_path.substr(0, k.size()) == k) return true;
  return false;
}

// Backslashes become forward slashes so each part joins as a nested folder: "lang\eng\a.txt"
// becomes <out>/lang/eng/a.txt.
std::string out_path(std::string_view game_path) {
  std::string rel(game_path);
  for (char& ch : rel)
    if (ch == '\\') ch = '/';
  return (g_out / rel).string();
}

// Unlike write_bytes, this ignores the kept prefixes and always creates the whole folder chain.
void make_dir(std::string_view game_path) {
  std::error_code ec;
  std::filesystem::create_directories(out_path(game_path), ec);
  if (ec) throw std::runtime_error("cannot create folder " + out_path(game_path));
}

void write_bytes(std::string_view game_path, const std::vector<uint8_t>& bytes) {
  if (!wanted(game_path)) return;
  const std::filesystem::path p = out_path(game_path);
  std::error_code ec;
  // Any error here is not checked; a missing folder shows up as the failure to open the .part
  // file.
  std::filesystem::create_directories(p.parent_path(), ec);
  // Written beside and renamed, so an interrupted run never leaves half a file.
  const std::filesystem::path tmp = p.string() + ".part";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + tmp.string());
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, p, ec);
  if (ec) throw std::runtime_error("cannot rename to " + p.string());
}

void write_text(std::string_view game_path, std::string_view text) {
  write_bytes(game_path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> encode_bmp24(const image& im) {
  // Each row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const uint32_t stride = (uint32_t(im.w) * 3 + 3) & ~3u;
  const uint32_t data = stride * uint32_t(im.h);
  std::vector<uint8_t> b;
  b.reserve(54 + data);
  b.push_back('B');
  b.push_back('M');
  // The file size is the 54-byte header (14 file bytes plus the 40-byte info header) plus the
  // pixel data.
  put32(b, 54 + data);
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, uint32_t(im.w));
  put32(b, uint32_t(im.h));  // bottom-up
  put16(b, 1);
  put16(b, 24);
  put32(b, 0);  // BI_RGB
  put32(b, data);
  // 2835 pixels per metre, about 72 dots per inch, on both axes.
  put32(b, 2835);
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  // The rows in place (padding stays zero): the map pictures are tens of megabytes, too many
  // bytes to append one by one.
  b.resize(54 + size_t(data), 0);
  uint8_t* row = b.data() + 54;
  // The last image row goes first because the height is positive. Each pixel is stored as blue,
  // green, red, taken from the low, middle and high bytes of 0xRRGGBB.
  for (int y = im.h - 1; y >= 0; --y, row += stride) {
    const uint32_t* src = im.px.data() + size_t(y) * size_t(im.w);
    for (size_t x = 0; x < size_t(im.w); ++x) {
      row[3 * x] = uint8_t(src[x]);
      row[3 * x + 1] = uint8_t(src[x] >> 8);
      row[3 * x + 2] = uint8_t(src[x] >> 16);
    }
  }
  return b;
}

void write_bmp(std::string_view game_path, const image& im) {
  write_bytes(game_path, encode_bmp24(im));
}

// A mix of xors, shifts and multiplies. The low 16 bits (0..65535) divided by 32767.5, minus 1,
// give -1 for 0 and +1 for 65535. The same n always gives the same value.
double noise_at(uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  return (n & 0xffff) / 32767.5 - 1.0;
}

std::vector<uint8_t> encode_wav16(const std::vector<int16_t>& samples, int rate) {
  const uint32_t data = uint32_t(samples.size()) * 2;
  std::vector<uint8_t> b;
  b.reserve(44 + data);
  for (char ch : std::string_view("RIFF")) b.push_back(uint8_t(ch));
  // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
  put32(b, 36 + data);
  for (char ch : std::string_view("WAVEfmt ")) b.push_back(uint8_t(ch));
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, uint32_t(rate));
  // The byte rate is the sample rate times 2 bytes for one 16-bit channel; the block align that
  // follows is 2.
  put32(b, uint32_t(rate) * 2);
  put16(b, 2);
  put16(b, 16);
  for (char ch : std::string_view("data")) b.push_back(uint8_t(ch));
  put32(b, data);
  for (int16_t s : samples) put16(b, uint16_t(s));
  return b;
}

// Mono 44,100 Hz Ogg Vorbis; the fixed stream serial keeps the bytes the same on every run.
std::vector<uint8_t> encode_ogg(const std::vector<float>& samples, int serial, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // The samples are taken as 44,100 Hz mono. If set-up fails, vi is released before the throw.
  if (vorbis_encode_init_vbr(&vi, 1, 44100, quality) != 0) {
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
    // Up to 4096 samples go in per pass. Once pos reaches the end, wrote(0) marks the end of the
    // stream, and the loop runs on until a page flagged eos comes out. Empty input sends the end
    // mark on the first pass.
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
  // Released in the reverse order of their set-up.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace gen
