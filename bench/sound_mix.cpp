// Mixing cost: one second of 32 voices (24 WAV effects, 8 Ogg Vorbis streams), mixed in
// device-sized blocks through the mixer's test seam. core_pct is the share of one core
// that the audio thread would spend (time per second of sound, in percent).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/system.h"
#include "tests/support/sound_fixtures.h"

namespace {

constexpr int WAV_VOICES = 24;
constexpr int OGG_VOICES = 8;
constexpr int BLOCK = 1024;

struct sound_set {
  std::string dir;
  std::vector<int> handles;

  bool make() {
    dir = sound_fixtures::make_temp_dir();
    if (dir.empty()) return false;
    pf::set_program_dir(dir);
    if (mkdir((dir + "/sound").c_str(), 0755) != 0) return false;
    pf::sound_set_test_mode(true);
    for (int i = 0; i < WAV_VOICES; ++i) {
      const int frames = 4410 + i * 1500;  // 0.1 s to 0.9 s, so loops fall apart
      const std::string name = "wav_" + std::to_string(i) + ".wav";
      if (!sound_fixtures::write_wav(dir + "/sound/" + name, 44100, 2,
                                     sound_fixtures::tone(44100, 2, frames, 200.0 + 50 * i, 6000)))
        return false;
    }
    for (int i = 0; i < OGG_VOICES; ++i) {
      const std::string name = "music_" + std::to_string(i) + ".ogg";
      if (!sound_fixtures::write_ogg(dir + "/sound/" + name, 44100, 2, 44100 * 3, 0.4f)) return false;
    }
    for (int i = 0; i < WAV_VOICES + OGG_VOICES; ++i) {
      const std::string name = i < WAV_VOICES ? "wav_" + std::to_string(i) + ".wav"
                                              : "music_" + std::to_string(i - WAV_VOICES) + ".ogg";
      const int h = pf::load_sound_mem("sound\\" + name);
      if (h <= 0) return false;
      pf::change_volume_sound_mem(180, h);
      pf::play_sound_mem(h, pf::PlayType::loop);
      handles.push_back(h);
    }
    return true;
  }

  ~sound_set() {
    pf::init_sound_mem();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

void BM_mix_one_second_of_32_voices(benchmark::State& state) {
  sound_set set;
  if (!set.make()) {
    state.SkipWithError("could not make the sounds");
    return;
  }
  std::vector<int16_t> out(BLOCK * 2);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int done = 0; done < pf::SOUND_RATE; done += BLOCK) {
      pf::sound_mix_for_test(out.data(), std::min(BLOCK, pf::SOUND_RATE - done));
      benchmark::DoNotOptimize(out.data());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  // Mixing time per second of sound, in percent of one core.
  state.counters["core_pct"] = benchmark::Counter(seconds * 100.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_mix_one_second_of_32_voices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
