// BMP bytes to premultiplied 0xAARRGGBB pixels. Touches no renderer, so any thread may
// decode; the upload into a texture stays with the drawing thread.
// Private to platform/ (and its tests).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pf {
struct picture_load;
}

namespace pf::detail {

struct decoded_picture {
  std::vector<uint32_t> px;  // premultiplied 0xAARRGGBB, row by row from the top
  int w = 0;
  int h = 0;
  // Red and blue traded (0xAABBGGRR, bytes R, G, B, A): the order OpenGL keeps a texture's
  // pixels in, so that its upload is a plain copy (see uploads_in_rgba_order).
  bool rgba_order = false;
  size_t bytes() const { return px.size() * sizeof(uint32_t); }
};

// Trades red and blue of every pixel, both ways between 0xAARRGGBB and 0xAABBGGRR.
void swap_red_blue(uint32_t* px, size_t n);
void swap_red_blue(decoded_picture& p);

// Whether the renderer takes pictures' pixels fastest in RGBA order (OpenGL: its textures
// keep them so, and other orders are converted pixel by pixel on upload). Set when the
// renderer opens; read by the read-ahead thread, which puts the pixels in that order.
bool uploads_in_rgba_order();
void set_uploads_in_rgba_order(bool on);

// Checks a BMP's headers before anything is allocated for it: a header may claim any size.
bool bmp_header_plausible(const uint8_t* d, size_t size);

// Alpha where a 32-bit picture carries it (alpha bytes that are not all 0), otherwise pure
// black is transparent. False (out
// emptied) when the bytes are not a picture. Plain 24-bit pictures (every picture of the
// game's data) take a direct path; every other kind goes through SDL's reader.
bool decode_bmp(const void* data, size_t size, decoded_picture& out);
// SDL's reader alone: the reference the direct path matches pixel for pixel.
bool decode_bmp_general(const void* data, size_t size, decoded_picture& out);

// Reads a data file (archives first, as every read) and decodes it.
bool read_picture(const std::string& game_path, decoded_picture& out);

// Ends the read-ahead thread (the layer's shutdown).
void stop_read_ahead();
// Tells the benchmarks' observer how a load went.
void report_picture_load(const picture_load& load);

}  // namespace pf::detail
