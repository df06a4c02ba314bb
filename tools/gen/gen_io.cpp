// Files, BMP and WAV writers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/gen/gen.h"

namespace gen {

namespace {
std::filesystem::path g_out;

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

std::string out_path(std::string_view game_path) {
  std::string rel(game_path);
  for (char& ch : rel)
    if (ch == '\\') ch = '/';
  return (g_out / rel).string();
}

void make_dir(std::string_view game_path) {
  std::error_code ec;
  std::filesystem::create_directories(out_path(game_path), ec);
  if (ec) throw std::runtime_error("cannot create folder " + out_path(game_path));
}

void write_bytes(std::string_view game_path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path p = out_path(game_path);
  std::error_code ec;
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
  const uint32_t stride = (uint32_t(im.w) * 3 + 3) & ~3u;
  const uint32_t data = stride * uint32_t(im.h);
  std::vector<uint8_t> b;
  b.reserve(54 + data);
  b.push_back('B');
  b.push_back('M');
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
  put32(b, 2835);
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  for (int y = im.h - 1; y >= 0; --y) {
    for (int x = 0; x < im.w; ++x) {
      const uint32_t c = im.get(x, y);
      b.push_back(uint8_t(c));
      b.push_back(uint8_t(c >> 8));
      b.push_back(uint8_t(c >> 16));
    }
    for (uint32_t pad = uint32_t(im.w) * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

void write_bmp(std::string_view game_path, const image& im) {
  write_bytes(game_path, encode_bmp24(im));
}

std::vector<uint8_t> encode_wav16(const std::vector<int16_t>& samples, int rate) {
  const uint32_t data = uint32_t(samples.size()) * 2;
  std::vector<uint8_t> b;
  b.reserve(44 + data);
  for (char ch : std::string_view("RIFF")) b.push_back(uint8_t(ch));
  put32(b, 36 + data);
  for (char ch : std::string_view("WAVEfmt ")) b.push_back(uint8_t(ch));
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, uint32_t(rate));
  put32(b, uint32_t(rate) * 2);
  put16(b, 2);
  put16(b, 16);
  for (char ch : std::string_view("data")) b.push_back(uint8_t(ch));
  put32(b, data);
  for (int16_t s : samples) put16(b, uint16_t(s));
  return b;
}

}  // namespace gen
