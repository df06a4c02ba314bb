// save\url.dat's first line as the server base: whatever the file holds, the base is either
// empty or a web address without blanks or control bytes.
#include <cstdint>
#include <string>

#include "core/game_loop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string base = parse_server_base(data, size);
  if (base.empty()) return 0;
  if (base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) __builtin_trap();
  if (base.size() > 254) __builtin_trap();
  for (char c : base)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) __builtin_trap();
  return 0;
}
