// The archive key: derived from the key string the program sets, and the exclusive-or that
// scrambles every byte of an archive file at its key position.
#include <cstring>
#include <mutex>

#include "archive/archive.h"

namespace {

// Constants of the format, shared with the packer through these functions: the fill of a
// missing key string, the byte of the alternative key, and per key position a rotation to
// the left followed by an exclusive-or (0xFF is a complement).
constexpr uint8_t KEY_FILL = 0xAA;
constexpr uint8_t ALTERNATIVE_KEY_BYTE = 0xFF;
struct key_step {
  int rotate;
  uint8_t mask;
};
constexpr key_step KEY_STEPS[ARCHIVE_KEY_SIZE] = {
    {0, 0xFF}, {4, 0x00}, {0, 0x8A}, {2, 0xFF}, {0, 0xFF}, {0, 0xAC},
    {0, 0xFF}, {3, 0xFF}, {5, 0x00}, {0, 0x88}, {0, 0xFF}, {1, 0x63},
};

std::mutex g_key_mutex;
bool g_key_set = false;
char g_key_string[ARCHIVE_KEY_SIZE + 1] = {};

uint8_t rotate_left(uint8_t b, int n) {
  n &= 7;
  if (n == 0) return b;
  return static_cast<uint8_t>((b << n) | (b >> (8 - n)));
}

}  // namespace

int archive_set_key_string(const char* key_string) {
  std::lock_guard<std::mutex> lock(g_key_mutex);
  if (!key_string) {
    g_key_set = false;
    std::memset(g_key_string, 0, sizeof g_key_string);
    return 0;
  }
  g_key_set = true;
  std::memset(g_key_string, 0, sizeof g_key_string);
  std::strncpy(g_key_string, key_string, ARCHIVE_KEY_SIZE);
  return 0;
}

const char* archive_key_string() {
  std::lock_guard<std::mutex> lock(g_key_mutex);
  return g_key_set ? g_key_string : nullptr;
}

void archive_make_key(const char* key_string, archive_key out) {
  uint8_t source[ARCHIVE_KEY_SIZE];
  const size_t length = key_string ? strnlen(key_string, ARCHIVE_KEY_SIZE) : 0;
  // An empty key string cannot fill the source bytes: it counts as no key string.
  for (size_t i = 0; i < ARCHIVE_KEY_SIZE; ++i)
    source[i] = length > 0 ? static_cast<uint8_t>(key_string[i % length]) : KEY_FILL;
  for (size_t i = 0; i < ARCHIVE_KEY_SIZE; ++i)
    out[i] = static_cast<uint8_t>(rotate_left(source[i], KEY_STEPS[i].rotate) ^ KEY_STEPS[i].mask);
}

void archive_alternative_key(archive_key out) { std::memset(out, ALTERNATIVE_KEY_BYTE, ARCHIVE_KEY_SIZE); }

void archive_xor_key(void* bytes, uint64_t length, uint64_t key_position, const archive_key key) {
  auto* p = static_cast<uint8_t*>(bytes);
  size_t k = static_cast<size_t>(key_position % ARCHIVE_KEY_SIZE);
  // Byte by byte up to the key's start, then three words at a time, then the rest.
  while (length > 0 && k != 0) {
    *p++ ^= key[k];
    k = (k + 1) % ARCHIVE_KEY_SIZE;
    --length;
  }
  uint32_t words[3];
  std::memcpy(words, key, sizeof words);
  while (length >= ARCHIVE_KEY_SIZE) {
    for (int w = 0; w < 3; ++w) {
      uint32_t v;
      std::memcpy(&v, p + 4 * w, 4);
      v ^= words[w];
      std::memcpy(p + 4 * w, &v, 4);
    }
    p += ARCHIVE_KEY_SIZE;
    length -= ARCHIVE_KEY_SIZE;
  }
  for (size_t i = 0; i < length; ++i) p[i] ^= key[i];
}
