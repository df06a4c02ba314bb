// Decoding of a compressed entry: literals, and copy tokens introduced by the block's escape
// byte. The block is outside input: every token, length and distance is checked before use.
#include <cstring>

#include "archive/archive.h"

namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Copies `length` bytes that start `distance` bytes back; an overlapping run repeats the
// pattern, doubling the step each move rather than going byte by byte.
void copy_run(uint8_t* out, size_t at, size_t distance, size_t length) {
  uint8_t* dst = out + at;
  const uint8_t* src = dst - distance;
  if (distance >= length) {
    std::memcpy(dst, src, length);
    return;
  }
  size_t step = distance;
  std::memcpy(dst, src, step);
  size_t done = step;
  while (length - done > step) {
    // The output now holds the pattern `done` bytes long, a whole number of repeats.
    const size_t move = std::min(done, length - done);
    std::memcpy(dst + done, dst, move);
    done += move;
    step = done;
  }
  if (done < length) std::memcpy(dst + done, dst, length - done);
}

}  // namespace

uint32_t archive_decoded_size(const uint8_t* block, size_t block_bytes) {
  if (!block || block_bytes < ARCHIVE_BLOCK_HEAD) return 0;
  return le32(block);
}

bool archive_decode(const uint8_t* block, size_t block_bytes, uint8_t* output, size_t output_size) {
  if (!block || block_bytes < ARCHIVE_BLOCK_HEAD) return false;
  const uint32_t decoded_size = le32(block);
  const uint32_t block_size = le32(block + 4);
  const uint8_t escape = block[8];
  if (decoded_size != output_size || block_size < ARCHIVE_BLOCK_HEAD || block_size > block_bytes) return false;
  if (output_size > 0 && !output) return false;
  const uint8_t* in = block + ARCHIVE_BLOCK_HEAD;
  const size_t tokens = block_size - ARCHIVE_BLOCK_HEAD;
  size_t i = 0;
  size_t at = 0;
  size_t previous_distance = 0;
  while (i < tokens) {
    const uint8_t b = in[i];
    if (b != escape) {
      if (at >= output_size) return false;
      output[at++] = b;
      ++i;
      continue;
    }
    if (i + 1 >= tokens) return false;
    const uint8_t c = in[i + 1];
    i += 2;
    if (c == escape) {
      if (at >= output_size) return false;
      output[at++] = escape;
      continue;
    }
    const unsigned c2 = c > escape ? c - 1u : c;
    size_t length = c2 >> 3;
    if (c2 & 4) {
      if (i >= tokens) return false;
      length |= size_t(in[i++]) << 5;
    }
    length += 4;
    size_t distance;
    switch (c2 & 3) {
      case 0:
        if (i + 1 > tokens) return false;
        distance = in[i];
        i += 1;
        break;
      case 1:
        if (i + 2 > tokens) return false;
        distance = size_t(in[i]) | size_t(in[i + 1]) << 8;
        i += 2;
        break;
      case 2:
        if (i + 3 > tokens) return false;
        distance = size_t(in[i]) | size_t(in[i + 1]) << 8 | size_t(in[i + 2]) << 16;
        i += 3;
        break;
      default:
        distance = previous_distance;
        break;
    }
    distance += 1;
    previous_distance = distance;
    if (distance > at || length > output_size - at) return false;
    copy_run(output, at, distance, length);
    at += length;
  }
  return at == output_size;
}
