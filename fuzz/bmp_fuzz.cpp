// The picture loader, on SDL's dummy video driver.
#include <cstdint>

#include "fuzz_support.h"
#include "platform/graphics.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool up = [] {
    fuzz_support::program_dir();
    pf::ScreenSetup s;
    s.title = "fuzz";
    return pf::init(s);
  }();
  if (!up) __builtin_trap();  // without a renderer nothing would be tested
  const int g = pf::load_graph_mem(data, size);
  if (g != 0) pf::delete_graph(g);
  return 0;
}
