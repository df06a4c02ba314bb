// The tile-map reader, at the map sizes the stages use and at a few odd ones.
#include <cstdint>
#include <vector>

#include "core/object_classes.h"
#include "fuzz_support.h"
#include "play_state/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::program_dir();
  const std::vector<uint8_t> bytes(data, data + size);
  static const int sizes[][2] = {{16, 256}, {32, 64}, {1, 1}, {0, 0}, {64, 512}};
  for (const auto& s : sizes) {
    object_map m;
    m.map_w = s[0];
    m.map_h = s[1];
    parse_fmf(m, bytes);
  }
  return 0;
}
