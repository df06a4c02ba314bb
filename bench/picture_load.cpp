// One picture file loaded as a stage loads it, on the main thread without any read-ahead:
// read, decoded, premultiplied and uploaded (load_graph), then deleted. The pictures are the
// largest the stages load part-way. On the renderer the environment gives (dummy video:
// software; a display: OpenGL).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/cell_tables.h"
#include "play_state/map.h"
#include "play_rig.h"

namespace {

const char* const PICTURES[] = {
    cells::map_st_04_01_sheet.path,     cells::map_st_04_02_sheet.path,
    cells::map_st_02_01_sheet.path,     cells::map_st_03_02_sheet.path,
    cells::map_st_01_02_sheet.path,     cells::teki_st_02_boss_sheet.path,
    cells::teki_st_05_midboss_01_sheet.path, MAP_CHIP_PICTURE,
    cells::menu_end_sheet.path,
};

void BM_picture_load(benchmark::State& state) {
  bench_rig::rig();  // the kit and the program folder are up before the first load
  const char* path = PICTURES[state.range(0)];
  int w = 0, h = 0;
  for (auto _ : state) {
    const int g = pf::load_graph(path);
    if (g == 0) {
      state.SkipWithError("the picture did not load");
      break;
    }
    state.PauseTiming();
    pf::graph_size(g, &w, &h);
    pf::delete_graph(g);
    state.ResumeTiming();
  }
  state.counters["mpixels"] = static_cast<double>(w) * h / 1e6;
  state.SetLabel(path);
}
BENCHMARK(BM_picture_load)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const int status = bench_rig::run_benchmarks(argc, argv, "bench_picture_load");
  bench_rig::rig_slot().reset();
  return status;
}
