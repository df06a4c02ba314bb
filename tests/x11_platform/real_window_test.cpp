// The built program opens a real window on the X display, draws its test screen and
// ends by itself with status 0.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Distinct colours in a screenshot of the whole display; -1 when none could be taken.
int screenshot_colours(const std::string& file) {
  std::string cmd = "import -window root 'bmp3:" + file + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  SDL_Surface* raw = SDL_LoadBMP(file.c_str());
  if (!raw) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return -1;
  std::set<uint32_t> colours;
  for (int y = 0; y < s->h; y += 2) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; x += 2) colours.insert(row[x] & 0xFFFFFF);
  }
  SDL_FreeSurface(s);
  return static_cast<int>(colours.size());
}

TEST(X11RealWindow, TestScreenShowsAndEndsWithStatusZero) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  char tmpl[] = "/tmp/taliverne_window_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string program = TEST_PROGRAM_DIR "/taliverne";
  ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;

  // The child paces its frames (no TALIVERNE_NOWAIT) so that the window stays up for
  // about a second, long enough to be photographed.
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TALIVERNE_", 10) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      env_store.emplace_back(*e);
  env_store.emplace_back("TALIVERNE_TEST_FRAMES=400");
  env_store.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& s : env_store) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = program, arg1 = "window";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};

  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  int best = -1, status = 0;
  bool exited = false;
  // Photograph until the test screen is seen or the program ends (at most ~60 s).
  for (int attempt = 0; attempt < 300 && !exited; ++attempt) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      exited = true;
      break;
    }
    int n = screenshot_colours(dir + "/shot.bmp");
    if (n > best) best = n;
    if (best > 16) break;
    usleep(100 * 1000);
  }
  if (!exited) {
    for (int i = 0; i < 600 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(100 * 1000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program did not end by itself";
    }
  }
  EXPECT_GT(best, 16) << "the display looked blank while the program ran";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string cmd = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
