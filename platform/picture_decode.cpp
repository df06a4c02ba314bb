// BMP decoding, apart from the renderer so that a loader thread can decode ahead.
// SDL's reader converts row by row into a surface and then into a second one; a map sheet of
// eight million pixels spent most of its load there. The game's own pictures are all plain
// 24-bit, which are read here straight into the finished pixels; anything else keeps SDL's
// reader, so odd pictures still load exactly as before.
#include "platform/picture_decode.h"

#include <SDL.h>

#include <atomic>
#include <climits>

#include "platform/files.h"

namespace pf::detail {

namespace {

// No picture of the game is larger than 4096 pixels a side.
constexpr int64_t BMP_MAX_SIDE = 4096;
constexpr uint32_t INFO_HEADER = 40;  // the first header with 32-bit sizes; later ones extend it
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

uint32_t u16_at(const uint8_t* d, size_t o) { return static_cast<uint32_t>(d[o] | (d[o + 1] << 8)); }
uint32_t u32_at(const uint8_t* d, size_t o) {
  return static_cast<uint32_t>(d[o]) | (static_cast<uint32_t>(d[o + 1]) << 8) |
         (static_cast<uint32_t>(d[o + 2]) << 16) | (static_cast<uint32_t>(d[o + 3]) << 24);
}

// A plain 24-bit picture: info header or later, no compression. Its rows are known to fit in
// the bytes once bmp_header_plausible has passed.
bool plain_24_bit(const uint8_t* d, size_t size) {
  if (size < 14 + INFO_HEADER || u32_at(d, 14) < INFO_HEADER) return false;
  return u16_at(d, 28) == 24 && u32_at(d, 30) == BI_RGB;
}

void decode_plain_24(const uint8_t* d, decoded_picture& out) {
  const uint32_t offset = u32_at(d, 10);
  const int32_t w = static_cast<int32_t>(u32_at(d, 18));
  const int32_t stored_h = static_cast<int32_t>(u32_at(d, 22));
  const bool top_down = stored_h < 0;
  const int32_t h = top_down ? -stored_h : stored_h;
  const size_t pitch = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  out.w = w;
  out.h = h;
  out.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    const size_t stored_row = top_down ? static_cast<size_t>(y) : static_cast<size_t>(h - 1 - y);
    const uint8_t* s = d + offset + stored_row * pitch;
    uint32_t* o = out.px.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int32_t x = 0; x < w; ++x, s += 3) {
      const uint32_t v = static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8) |
                         (static_cast<uint32_t>(s[2]) << 16);
      // Pure black is the transparent colour of an opaque picture.
      o[x] = v == 0 ? 0u : (v | 0xFF000000u);
    }
  }
}

// Whether a 32-bit uncompressed picture's alpha bytes (those under its alpha mask) are all
// 0. Many tools write 32-bit pictures with the fourth byte 0 everywhere: such a picture has
// no alpha channel, and SDL's reader, which then makes it opaque, would draw its black.
// Read from the file's bytes, as SDL's reader has already changed them in its copy.
bool alpha_bytes_all_zero(const uint8_t* d, size_t size, uint32_t amask) {
  if (size < 14 + INFO_HEADER || u32_at(d, 14) < INFO_HEADER || u16_at(d, 28) != 32) return false;
  const uint32_t compression = u32_at(d, 30);
  if (compression != BI_RGB && compression != BI_BITFIELDS) return false;
  const size_t offset = u32_at(d, 10);
  const int64_t w = static_cast<int32_t>(u32_at(d, 18));
  int64_t h = static_cast<int32_t>(u32_at(d, 22));
  if (h < 0) h = -h;
  const size_t n = static_cast<size_t>(w * h);  // rows fit: bmp_header_plausible passed
  if (offset > size || (size - offset) / 4 < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (u32_at(d, offset + 4 * i) & amask) return false;
  return true;
}

}  // namespace

// Pictures wider or taller than BMP_MAX_SIDE, and uncompressed pictures whose pixel rows
// would run past the end of the file, are refused.
bool bmp_header_plausible(const uint8_t* d, size_t size) {
  if (size < 26 || d[0] != 'B' || d[1] != 'M') return false;
  const uint32_t offset = u32_at(d, 10);
  const uint32_t header = u32_at(d, 14);
  int64_t width, height;
  uint32_t bpp, compression = 0;
  if (header == 12) {
    width = u16_at(d, 18);
    height = u16_at(d, 20);
    bpp = u16_at(d, 24);
  } else {
    if (header < INFO_HEADER || size < 14 + INFO_HEADER) return false;
    width = static_cast<int32_t>(u32_at(d, 18));
    height = static_cast<int32_t>(u32_at(d, 22));
    bpp = u16_at(d, 28);
    compression = u32_at(d, 30);
  }
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > BMP_MAX_SIDE || height > BMP_MAX_SIDE) return false;
  if (bpp == 0 || bpp > 32) return false;
  // Run-length pictures are shorter than their pixels; the decoder bounds those reads.
  if (compression == BI_RGB || compression == BI_BITFIELDS) {
    const int64_t row = (width * bpp + 31) / 32 * 4;
    if (offset > size || static_cast<int64_t>(size - offset) < row * height) return false;
  }
  return true;
}

bool decode_bmp_general(const void* data, size_t size, decoded_picture& out) {
  out = decoded_picture{};
  if (!data || size < 26 || size > static_cast<size_t>(INT32_MAX)) return false;
  if (!bmp_header_plausible(static_cast<const uint8_t*>(data), size)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return false;
  SDL_Surface* raw = SDL_LoadBMP_RW(rw, 1);
  if (!raw) return false;
  const bool has_alpha = raw->format->BitsPerPixel == 32 && raw->format->Amask != 0 &&
                         !alpha_bytes_all_zero(static_cast<const uint8_t*>(data), size, raw->format->Amask);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  out.w = s->w;
  out.h = s->h;
  out.px.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    uint32_t* o = out.px.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t v = row[x];
      if (has_alpha) {
        const uint32_t a = v >> 24;
        const uint32_t r = ((v >> 16) & 255) * a, g = ((v >> 8) & 255) * a, b = (v & 255) * a;
        o[x] = (a << 24) | (((r + 127) / 255) << 16) | (((g + 127) / 255) << 8) | ((b + 127) / 255);
      } else {
        o[x] = (v & 0xFFFFFF) == 0 ? 0u : (v | 0xFF000000u);
      }
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

bool decode_bmp(const void* data, size_t size, decoded_picture& out) {
  const auto* d = static_cast<const uint8_t*>(data);
  out.rgba_order = false;
  if (d && size >= 26 && size <= static_cast<size_t>(INT32_MAX) && bmp_header_plausible(d, size) &&
      plain_24_bit(d, size)) {
    decode_plain_24(d, out);
    return true;
  }
  return decode_bmp_general(data, size, out);
}

bool read_picture(const std::string& game_path, decoded_picture& out) {
  std::vector<uint8_t> bytes;
  if (!read_file(game_path, bytes) || bytes.empty()) {
    out = decoded_picture{};
    return false;
  }
  return decode_bmp(bytes.data(), bytes.size(), out);
}

void swap_red_blue(uint32_t* px, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t v = px[i];
    px[i] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
  }
}

void swap_red_blue(decoded_picture& p) {
  swap_red_blue(p.px.data(), p.px.size());
  p.rgba_order = !p.rgba_order;
}

namespace {
std::atomic<bool> rgba_uploads{false};
}  // namespace

bool uploads_in_rgba_order() { return rgba_uploads.load(std::memory_order_relaxed); }
void set_uploads_in_rgba_order(bool on) { rgba_uploads.store(on, std::memory_order_relaxed); }

}  // namespace pf::detail
