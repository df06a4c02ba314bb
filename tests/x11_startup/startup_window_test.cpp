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
#include "core/save_data.h"
#include "platform/system.h"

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

// Runs the program copied into `dir` with extra environment; returns its exit status or -1.
int run_program(const std::string& dir, const std::vector<std::string>& extra_env) {
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TALIVERNE_", 10) != 0 && std::strncmp(*e, "SDL_", 4) != 0 &&
        std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      env_store.emplace_back(*e);
  env_store.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  env_store.emplace_back("TALIVERNE_NOWAIT=1");
  for (const std::string& v : extra_env) env_store.push_back(v);
  std::vector<char*> envp;
  for (std::string& s : env_store) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = (fs::path(dir) / "taliverne").string(), arg1 = "window";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, arg0.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  for (int i = 0; i < 1800 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(100 * 1000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program folder with its own copy of the executable (it finds its folder through its
// own path) and a folder for the saved frames.
struct program_run_folder : gen_test::program_copy {
  program_run_folder() {
    fs::create_directories(path("shots"));
    fs::copy_file(TEST_PROGRAM_DIR "/taliverne", path("taliverne"));
  }
};

void keep_artefact(const fs::path& from, const std::string& name) {
  const fs::path keep = fs::path(TEST_BINARY_DIR) / "artefacts";
  std::error_code ec;
  fs::create_directories(keep, ec);
  fs::copy_file(from, keep / name, fs::copy_options::overwrite_existing, ec);
}

}  // namespace

TEST(X11StartUp, SplashThenSceneLoopFromAFreshFolder) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_run_folder folder;
  // Frame 45 lies in the splash; by frame 270 the new player's notice is over and the
  // scene loop shows its first scene.
  EXPECT_EQ(run_program(folder.dir, {"TALIVERNE_TEST_FRAMES=280", "TALIVERNE_SHOT_DIR=shots",
                                     "TALIVERNE_SHOT_FRAMES=45,270"}),
            0);
  const fs::path splash = folder.path("shots/shot_45.bmp");
  const fs::path scene = folder.path("shots/shot_270.bmp");
  EXPECT_GT(distinct_colours(splash), 8) << "splash looks blank";
  EXPECT_GT(distinct_colours(scene), 1) << "first scene looks blank";
  EXPECT_NE(gen_test::read_all(splash), gen_test::read_all(scene));
  EXPECT_TRUE(folder.exists("save/play_data.dat"));
  keep_artefact(splash, "startup_splash.bmp");
  keep_artefact(scene, "startup_scene0.bmp");
}

TEST(X11StartUp, TitleThroughTheSelectsIntoAPlay) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_run_folder folder;
  {
    // A player who has started before: no first-start screens.
    pf::set_program_dir(folder.dir);
    save_data save;
    save.reset_play_data("0123456789abcdef");
    save.launch_count = 1;
    ASSERT_TRUE(save.write_play_data());
  }
  // Z on the title, down to Very Hard and Z, Z on the pre-game menu, Z on stage 1.
  folder.replace_file("road.txt",
                      "300 down 0x2C\n304 up 0x2C\n380 down 0xD0\n384 up 0xD0\n"
                      "400 down 0x2C\n404 up 0x2C\n480 down 0x2C\n484 up 0x2C\n"
                      "560 down 0x2C\n564 up 0x2C\n");
  const std::vector<int> frames = {290, 370, 470, 550, 890};
  const char* names[] = {"title", "mode_select", "prepare", "stage_select", "play"};
  EXPECT_EQ(run_program(folder.dir, {"TALIVERNE_TEST_FRAMES=900", "TALIVERNE_SHOT_DIR=shots",
                                     "TALIVERNE_SHOT_FRAMES=290,370,470,550,890",
                                     "TALIVERNE_INPUT_SCRIPT=" + folder.path("road.txt").string()}),
            0);
  std::vector<uint8_t> previous;
  for (size_t i = 0; i < frames.size(); ++i) {
    const fs::path shot = folder.path("shots/shot_" + std::to_string(frames[i]) + ".bmp");
    EXPECT_GT(distinct_colours(shot), 8) << names[i] << " looks blank";
    const std::vector<uint8_t> bytes = gen_test::read_all(shot);
    EXPECT_NE(bytes, previous) << names[i] << " did not change from the screen before";
    previous = bytes;
    keep_artefact(shot, std::string("road_") + std::to_string(i) + "_" + names[i] + ".bmp");
  }
}
