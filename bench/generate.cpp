// Time to write the whole stand-in data set: the real generator program (tools/taliverne_gen
// of the same build folder, one process, one core) into a fresh folder each iteration. The
// goal is under 10 s.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path generator() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "taliverne_gen"; }

bool run(const fs::path& exe, const fs::path& out) {
  const std::string a0 = exe.string(), a1 = out.string();
  char* argv[] = {const_cast<char*>(a0.c_str()), const_cast<char*>(a1.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, a0.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_GenerateDataSet(benchmark::State& state) {
  const fs::path exe = generator();
  if (!fs::exists(exe)) {
    state.SkipWithError("tools/taliverne_gen is not built");
    return;
  }
  const fs::path out = fs::temp_directory_path() / ("taliverne_gen_bench_" + std::to_string(getpid()));
  for (auto _ : state) {
    fs::remove_all(out);
    if (!run(exe, out)) {
      state.SkipWithError("the generator failed");
      break;
    }
  }
  fs::remove_all(out);
}
BENCHMARK(BM_GenerateDataSet)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
