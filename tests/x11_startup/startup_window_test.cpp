// The real program in a real window: from a freshly generated folder through the splash
// into the scene loop.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <filesystem>
#include <cstring>
#include <set>

#include "../support/generated_data.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

int distinct_colours(const fs::path& bmp) {
  SDL_Surface* raw = SDL_LoadBMP(bmp.c_str());
  if (!raw) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  std::set<uint32_t> colours;
  for (int y = 0; y < s->h; y += 2) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; x += 2) colours.insert(row[x] & 0xFFFFFF);
  }
  SDL_FreeSurface(s);
  return static_cast<int>(colours.size());
}

}  // namespace

TEST(X11StartUp, SplashThenSceneLoopFromAFreshFolder) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const gen_test::program_copy folder;
  const std::string& dir = folder.dir;
  fs::create_directories(fs::path(dir) / "shots");
  // A real copy: the program finds its folder through its own path.
  fs::copy_file(TEST_PROGRAM_DIR "/taliverne", fs::path(dir) / "taliverne");

  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TALIVERNE_", 10) != 0 && std::strncmp(*e, "SDL_", 4) != 0 &&
        std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      env_store.emplace_back(*e);
  // Frame 45 lies in the splash; by frame 270 the new player's notice is over and the
  // scene loop shows its first scene.
  for (const char* v : {"ASAN_OPTIONS=detect_leaks=0", "TALIVERNE_NOWAIT=1", "TALIVERNE_TEST_FRAMES=280",
                        "TALIVERNE_SHOT_DIR=shots", "TALIVERNE_SHOT_FRAMES=45,270"})
    env_store.emplace_back(v);
  std::vector<char*> envp;
  for (std::string& s : env_store) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = (fs::path(dir) / "taliverne").string(), arg1 = "window";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, arg0.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  for (int i = 0; i < 1200 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(100 * 1000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program did not end by itself";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const fs::path splash = fs::path(dir) / "shots/shot_45.bmp";
  const fs::path scene = fs::path(dir) / "shots/shot_270.bmp";
  EXPECT_GT(distinct_colours(splash), 8) << "splash looks blank";
  EXPECT_GT(distinct_colours(scene), 1) << "first scene looks blank";
  EXPECT_NE(gen_test::read_all(splash), gen_test::read_all(scene));
  EXPECT_TRUE(fs::exists(fs::path(dir) / "save/play_data.dat"));
  // Keep the pictures for a person to look at.
  const fs::path keep = fs::path(TEST_BINARY_DIR) / "artefacts";
  fs::create_directories(keep);
  std::error_code ec;
  fs::copy_file(splash, keep / "startup_splash.bmp", fs::copy_options::overwrite_existing, ec);
  fs::copy_file(scene, keep / "startup_scene0.bmp", fs::copy_options::overwrite_existing, ec);
}
