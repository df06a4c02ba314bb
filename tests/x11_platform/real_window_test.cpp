// The built program opens a real window on the X display, draws its test screen and
// ends by itself with status 0, on the renderer it chooses for the display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/draw_queue.h"
#include "platform/internal.h"
#include "platform/system.h"

extern char** environ;

namespace {

// Distinct colours in a saved screenshot; -1 when it cannot be read.
int screenshot_colours_of(const std::string& file) {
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

// Distinct colours in a screenshot of the whole display; -1 when none could be taken.
int screenshot_colours(const std::string& file) {
  std::string cmd = "import -window root 'bmp3:" + file + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  return screenshot_colours_of(file);
}

// Gives a program that has not ended yet a minute to end by itself; ends it otherwise.
void wait_for_end(pid_t pid, int& status) {
  for (int i = 0; i < 600 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(100 * 1000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program did not end by itself";
  }
}

// OpenGL's renderer string on this display, as the kit reads it at start-up.
std::string opengl_renderer_here() {
  const char* forced = std::getenv("SDL_RENDER_DRIVER");
  const std::string kept = forced ? forced : "";
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  pf::ScreenSetup setup;
  setup.title = "test";
  std::string name;
  if (pf::init(setup)) name = pf::detail::opengl_renderer();
  pf::shutdown();
  if (forced) setenv("SDL_RENDER_DRIVER", kept.c_str(), 1);
  else unsetenv("SDL_RENDER_DRIVER");
  return name;
}

std::string file_text(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// The program shows its first screens in a window and ends by itself with status 0, drawn
// through the renderer it chooses: the software renderer where OpenGL is a rasteriser on the
// CPU (Mesa's llvmpipe under Xvfb), said once on standard error, and either one when
// SDL_RENDER_DRIVER names it.
TEST(X11RealWindow, TestScreenShowsOnTheChosenRendererAndEndsWithStatusZero) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const std::string gl = opengl_renderer_here();
  const bool gl_on_cpu = pf::detail::is_software_rasteriser(gl.c_str());
  const std::string choice_line = "taliverne: OpenGL is " + gl +
                                  ", a rasteriser on the CPU: drawing through the software "
                                  "renderer instead (SDL_RENDER_DRIVER=opengl keeps OpenGL)\n";
  char tmpl[] = "/tmp/taliverne_window_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string program = TEST_PROGRAM_DIR "/taliverne";
  ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;

  struct renderer_case {
    const char* render_driver;  // null: the game's own choice
    bool says_choice;
  };
  // Where the game's own choice is already the software renderer, forcing it adds nothing.
  std::vector<renderer_case> cases = {{nullptr, gl_on_cpu}, {"opengl", false}};
  if (!gl_on_cpu) cases.push_back({"software", false});
  for (const renderer_case& c : cases) {
    const std::string label = c.render_driver ? c.render_driver : "(the game's choice)";
    // The child paces its frames (no TALIVERNE_NOWAIT) so that the window stays up for
    // a while, long enough to be photographed.
    std::vector<std::string> env_store;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "TALIVERNE_", 10) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 &&
          std::strncmp(*e, "SDL_RENDER_DRIVER=", 18) != 0 &&
          std::strncmp(*e, "SDL_FRAMEBUFFER_ACCELERATION=", 29) != 0)
        env_store.emplace_back(*e);
    env_store.emplace_back("TALIVERNE_TEST_FRAMES=400");
    env_store.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    if (c.render_driver) env_store.emplace_back(std::string("SDL_RENDER_DRIVER=") + c.render_driver);
    std::vector<char*> envp;
    for (std::string& s : env_store) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = program, arg1 = "window";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    const std::string err = dir + "/err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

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
    if (!exited) wait_for_end(pid, status);
    EXPECT_GT(best, 16) << label << ": the display looked blank while the program ran";
    ASSERT_TRUE(WIFEXITED(status)) << label;
    EXPECT_EQ(WEXITSTATUS(status), 0) << label;
    const std::string said = file_text(err);
    // Said once, in full, or not at all.
    size_t times = 0;
    for (size_t at = said.find("rasteriser on the CPU"); at != std::string::npos;
         at = said.find("rasteriser on the CPU", at + 1))
      times += 1;
    EXPECT_EQ(times, c.says_choice ? 1u : 0u) << label << " (OpenGL: " << gl << "):\n" << said;
    if (c.says_choice) EXPECT_NE(said.find(choice_line), std::string::npos) << label << ":\n" << said;
  }
  std::string cmd = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// What a command prints on its standard output.
std::string output_of(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A display of its own: an X server on a screen of w x h (black where no window is).
struct small_display {
  pid_t pid = 0;
  std::string name;  // ":N", empty when the server did not start
  small_display(int w, int h) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
    // -noreset: by default the server starts itself afresh whenever its last client leaves,
    // and a client that connects meanwhile is refused; the polling below connects and leaves
    // while the program starts, which then now and then found no display.
    std::string a0 = "Xvfb", a1 = "-displayfd", a3 = "-screen", a4 = "0", a6 = "-nolisten",
                a7 = "tcp", a8 = "-br", a9 = "-noreset", a2 = fd, a5 = screen;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(),
                    a6.data(), a7.data(), a8.data(), a9.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (!spawned) {
      pid = 0;
      close(fds[0]);
      return;
    }
    // The server writes its display number once it takes connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name = ":" + number;
  }
  ~small_display() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

struct window_box {
  int w = 0, h = 0, x = 0, y = 0;
};

// The largest top-level window on the display (the game's; no window manager runs).
window_box largest_window(const std::string& display) {
  const std::string out = output_of("xwininfo -display " + display + " -root -children 2>/dev/null");
  window_box best;
  size_t at = 0;
  while ((at = out.find('\n', at)) != std::string::npos) {
    const size_t end = out.find('\n', at + 1);
    const std::string line = out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    at += 1;
    // "  0x400007 "title": ("name" "class")  640x360+0+60  +0+60"
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos) continue;
    // A place left of or above the screen reads "+-320".
    std::string geometry = line.substr(paren + 1);
    for (size_t k; (k = geometry.find("+-")) != std::string::npos;) geometry.erase(k, 1);
    window_box b;
    if (std::sscanf(geometry.c_str(), " %dx%d%d%d", &b.w, &b.h, &b.x, &b.y) == 4 &&
        b.w * b.h > best.w * best.h)
      best = b;
  }
  return best;
}

// On a screen smaller than the window the game asks for (640 x 480 against 1280 x 720),
// the window opens at a scale that fits the screen, the whole frame letterboxed in it.
TEST(X11RealWindow, ASmallScreenGetsAWindowThatFitsIt) {
  small_display display(640, 480);
  ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
  char tmpl[] = "/tmp/taliverne_small_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string program = TEST_PROGRAM_DIR "/taliverne";
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TALIVERNE_", 10) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 &&
        std::strncmp(*e, "DISPLAY=", 8) != 0)
      env_store.emplace_back(*e);
  env_store.emplace_back("DISPLAY=" + display.name);
  env_store.emplace_back("SDL_AUDIODRIVER=dummy");
  env_store.emplace_back("TALIVERNE_TEST_FRAMES=300");
  env_store.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& s : env_store) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = program, arg1 = "window";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  window_box seen;
  int colours = -1, status = 0;
  bool exited = false;
  const std::string shot = dir + "/small_screen.bmp";
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    const window_box b = largest_window(display.name);
    if (b.w * b.h > 0) {
      seen = b;
      const std::string cmd = "import -display " + display.name + " -window root 'bmp3:" + shot + "' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) == 0) colours = screenshot_colours_of(shot);
      if (colours > 16) break;
    }
    usleep(100 * 1000);
  }
  if (!exited) wait_for_end(pid, status);
  EXPECT_GT(colours, 16) << "the screen looked blank while the program ran";
  // 640 x 360 at (0, 60): the whole window on the screen, the game's 16:9 kept.
  EXPECT_EQ(seen.w, 640);
  EXPECT_EQ(seen.h, 360);
  EXPECT_GE(seen.x, 0);
  EXPECT_GE(seen.y, 0);
  EXPECT_LE(seen.x + seen.w, 640);
  EXPECT_LE(seen.y + seen.h, 480);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Kept with the other runs' artefacts, to be looked at.
  const std::string keep = "mkdir -p '" TEST_BINARY_DIR "/artefacts' && cp '" + shot + "' '" TEST_BINARY_DIR "/artefacts/small_screen.bmp'";
  EXPECT_EQ(std::system(keep.c_str()), 0);
  std::string cmd = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
