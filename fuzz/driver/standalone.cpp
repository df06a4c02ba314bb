// Runs a fuzz target without libFuzzer: every seed file as it is, then a fixed number of
// mutations of each (bit flips, byte sets, truncations, insertions, 32-bit extremes), from
// a fixed random sequence so that a failure repeats. Used by the test suite, where only the
// ordinary compiler and the sanitizers are available.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct rng {
  uint64_t s;
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s);
  }
};

void mutate(std::vector<uint8_t>& d, rng& r) {
  const int steps = 1 + r.next() % 4;
  for (int i = 0; i < steps; ++i) {
    switch (r.next() % 6) {
      case 0:
        if (!d.empty()) d[r.next() % d.size()] ^= static_cast<uint8_t>(1u << (r.next() % 8));
        break;
      case 1:
        if (!d.empty()) d[r.next() % d.size()] = static_cast<uint8_t>(r.next());
        break;
      case 2:
        if (!d.empty()) d.resize(r.next() % d.size());
        break;
      case 3:
        d.insert(d.begin() + (d.empty() ? 0 : r.next() % d.size()), static_cast<uint8_t>(r.next()));
        break;
      case 4:
        if (d.size() >= 4) {
          static const uint32_t extremes[] = {0u, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0xffffu};
          const uint32_t v = extremes[r.next() % 5];
          std::memcpy(&d[r.next() % (d.size() - 3)], &v, 4);
        }
        break;
      default:
        if (!d.empty()) d.push_back(d[r.next() % d.size()]);
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int mutations = 0;
  std::filesystem::path program_dir;
  std::vector<std::filesystem::path> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mutations" && i + 1 < argc) {
      mutations = std::atoi(argv[++i]);
    } else if (a == "--program-dir" && i + 1 < argc) {
      program_dir = argv[++i];
    } else if (a == "--seed-list" && i + 1 < argc) {
      std::ifstream list(argv[++i]);
      for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') seeds.push_back(program_dir / line);
    } else {
      const std::filesystem::path p = a;
      if (std::filesystem::is_directory(p)) {
        for (const auto& e : std::filesystem::directory_iterator(p))
          if (e.is_regular_file()) seeds.push_back(e.path());
      } else if (std::filesystem::exists(p)) {
        seeds.push_back(p);
      }
    }
  }
  // An empty input is always worth one run.
  LLVMFuzzerTestOneInput(nullptr, 0);
  size_t runs = 1;
  rng r{0x9e3779b97f4a7c15ull};
  for (const auto& p : seeds) {
    const std::vector<uint8_t> seed = read_all(p);
    LLVMFuzzerTestOneInput(seed.data(), seed.size());
    ++runs;
    for (int m = 0; m < mutations; ++m) {
      std::vector<uint8_t> d = seed;
      mutate(d, r);
      LLVMFuzzerTestOneInput(d.data(), d.size());
      ++runs;
    }
  }
  std::printf("%zu inputs from %zu seeds\n", runs, seeds.size());
  return 0;
}
