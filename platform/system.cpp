// Window, renderer, time, message boxes and the process end.
#include "platform/system.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <pwd.h>
#include <signal.h>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/draw_queue.h"
#include "platform/input.h"
#include "platform/internal.h"

namespace pf {
namespace {

struct SystemState {
  bool initialised = false;
  bool closed = false;
  ScreenSetup setup;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* back = nullptr;
  bool software = false;
  std::string gl_renderer;  // OpenGL's renderer string, where OpenGL was opened
  std::function<void(int)> exit_hook;
  std::function<void()> before_leaving;
  bool leaving = false;  // before_leaving is running
  std::vector<std::function<void()>> shutdown_hooks;
  std::string program_dir;
  bool program_dir_set = false;
};

SystemState& state() {
  static SystemState s;
  return s;
}

// What the game does before it leaves; not again from within itself.
void run_before_leaving() {
  SystemState& s = state();
  if (!s.before_leaving || s.leaving) return;
  s.leaving = true;
  s.before_leaving();
  s.leaving = false;
}

double clamp_scale(double s) { return s < 0.5 ? 0.5 : (s > 4.0 ? 4.0 : s); }

// The desktop's usable area (without panels) on the window's display, 0 x 0 when unknown,
// and the frame the window manager puts round the window, where it has told it.
void usable_area(int& w, int& h, WindowFrame& frame) {
  SystemState& s = state();
  w = h = 0;
  frame = WindowFrame{};
  if (headless()) return;  // no desktop: the dummy drivers' made-up screen limits nothing
  int display = s.window ? SDL_GetWindowDisplayIndex(s.window) : 0;
  if (display < 0) display = 0;
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return;
  w = r.w;
  h = r.h;
  if (s.window)
    SDL_GetWindowBordersSize(s.window, &frame.top, &frame.left, &frame.bottom, &frame.right);
}

// The window's inner size for the set scale, fitted to the desktop.
void window_size(int& w, int& h) {
  SystemState& s = state();
  int uw = 0, uh = 0;
  WindowFrame frame;
  usable_area(uw, uh, frame);
  const WindowSize size =
      fitted_window_size(s.setup.window_scale, s.setup.width, s.setup.height, uw, uh, frame);
  w = size.w;
  h = size.h;
}

void apply_window_size() {
  SystemState& s = state();
  if (!s.window || !s.setup.windowed) return;
  int w = 0, h = 0;
  window_size(w, h);
  SDL_SetWindowSize(s.window, w, h);
}

// A hang-up (the terminal the game was started from closed) seen since the last messages.
std::atomic<int> g_hung_up{0};

extern "C" void note_hang_up(int) { g_hung_up.store(1); }

// As SDL does for SIGINT and SIGTERM: only where the signal still has its default action, so that
// a game started under nohup keeps running when its terminal closes.
void close_on_hang_up() {
  struct sigaction old {};
  if (::sigaction(SIGHUP, nullptr, &old) != 0) return;
  if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return;
  struct sigaction act {};
  act.sa_handler = note_hang_up;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &act, nullptr);
}

pid_t g_display_owner = 0;  // the game's process, where the X library's handler was set

// The X connection is gone (the X server ended, as at a logout). The X library would print its
// error and exit at once, before the game leaves; here the game writes back what the save folder
// lacks first, then ends as the library would. Nothing of SDL's goes down: every X call on the
// dead connection would come back here.
extern "C" int leave_on_lost_display(void* /* the X library's Display */) {
  // A box SDL shows in a process of its own inherits the handler: that process simply ends.
  if (::getpid() == g_display_owner) {
    run_before_leaving();
    std::fflush(nullptr);
  }
  _exit(1);
}

// The X library is the one SDL loaded for its connection; the game does not link it. Where SDL
// opened no X connection (Wayland, the tests' drivers) there is nothing to set.
void leave_when_display_lost() {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using io_error_handler = int (*)(void*);
  using set_io_error_handler = io_error_handler (*)(io_error_handler);
  if (auto set = reinterpret_cast<set_io_error_handler>(dlsym(x11, "XSetIOErrorHandler"))) {
    g_display_owner = ::getpid();
    set(leave_on_lost_display);
  }
  dlclose(x11);  // only the reference taken here: SDL keeps the library loaded
}

bool env_is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver is unloaded when the display closes, after which the leak checker can no
// longer name its allocations (and so cannot apply the suppressions for system libraries).
// Sanitizer builds keep it mapped until the process ends.
void pin_gl_driver() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
                     std::strstr(name, "libGLX_mesa") || std::strstr(name, "libLLVM")))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#else
void pin_gl_driver() {}
#endif

// OpenGL's renderer string, read through the context SDL made current for the renderer.
std::string opengl_renderer_name() {
  using get_string_fn = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<get_string_fn>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr || SDL_GL_GetCurrentContext() == nullptr) return "";
  constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
  const unsigned char* name = get_string(GL_RENDERER_NAME);
  return name ? reinterpret_cast<const char*>(name) : "";
}

// OpenGL, unless it turns out to be a rasteriser on the CPU: then the software renderer,
// where the game draws on the CPU itself, faster. SDL_RENDER_DRIVER still forces either.
SDL_Renderer* open_renderer(SDL_Window* window) {
  SystemState& s = state();
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  // Naming the driver turns batching off unless asked for; nothing here calls GL directly.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!r) return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info{};
  s.gl_renderer.clear();
  if (SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0)
    s.gl_renderer = opengl_renderer_name();
  const bool cpu_drawing_on = detail::cpu_drawing_wanted();
  if (s.gl_renderer.empty() ||
      !detail::software_rather_than_opengl(std::getenv("SDL_RENDER_DRIVER"), s.gl_renderer.c_str(),
                                           cpu_drawing_on))
    return r;
  SDL_DestroyRenderer(r);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Otherwise SDL would show the software frames through an OpenGL texture of its own, on
  // the same rasteriser: put straight into the window they are the same pixels, cheaper.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (r) {
    static bool said = false;
    if (!said)
      std::fprintf(stderr,
                   "taliverne: OpenGL is %s, a rasteriser on the CPU: drawing through the "
                   "software renderer instead (SDL_RENDER_DRIVER=opengl keeps OpenGL)\n",
                   s.gl_renderer.c_str());
    said = true;
    return r;
  }
  // No software renderer after all: back to OpenGL, slower but drawn.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

namespace detail {
SDL_Renderer* renderer() { return state().renderer; }
const std::string& opengl_renderer() { return state().gl_renderer; }
SDL_Window* window() { return state().window; }
bool renderer_is_software() { return state().software; }
}  // namespace detail

bool init(const ScreenSetup& setup) {
  SystemState& s = state();
  if (s.initialised) return true;
  s.setup = setup;
  s.closed = false;
  detail::keep_freed_memory();
  if (!start_video()) return false;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return false;
  }
  // Audio and pads are optional: a machine without them still plays.
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);

  Uint32 flags = SDL_WINDOW_HIDDEN;
  int w = setup.width, h = setup.height;
  if (setup.windowed) {
    window_size(w, h);
    if (setup.resizable) flags |= SDL_WINDOW_RESIZABLE;
  } else {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  int pos = SDL_WINDOWPOS_CENTERED;
  SDL_DisplayMode desktop{};
  if (!setup.windowed && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0) {
    // Made at the desktop's size so that it covers the screen even where no window
    // manager carries out the full-screen request.
    w = desktop.w;
    h = desktop.h;
    pos = 0;
  }
  s.window = SDL_CreateWindow(setup.title.c_str(), pos, pos, w, h, flags);
  if (!s.window) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  // Frame pacing is ours (a fixed 17 ms step), so the renderer never waits for vsync.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  s.renderer = open_renderer(s.window);
  if (!s.renderer) {
    std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_Quit();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(s.renderer, &info);
  s.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
               (info.name && std::strcmp(info.name, "software") == 0);
  s.back = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                             setup.width, setup.height);
  if (!s.back || !detail::graphics_open(s.renderer, s.back)) {
    std::fprintf(stderr, "drawing target: %s\n", SDL_GetError());
    if (s.back) SDL_DestroyTexture(s.back);
    s.back = nullptr;
    SDL_DestroyRenderer(s.renderer);
    SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
    SDL_Quit();
    return false;
  }
  // Scaling the whole frame into the window looks better filtered.
  SDL_SetTextureScaleMode(s.back, SDL_ScaleModeLinear);
  // The CPU draws only for an SDL whose software renderer it was made to match.
  detail::choose_cpu_drawing();
  detail::input_open();
  SDL_ShowWindow(s.window);
  // The window manager's frame is known once the window is shown: the frame fits too.
  apply_window_size();
  s.initialised = true;
  return true;
}

void on_shutdown(std::function<void()> fn) { state().shutdown_hooks.push_back(std::move(fn)); }

void shutdown() {
  SystemState& s = state();
  if (!s.initialised) return;
  s.initialised = false;
  auto hooks = std::move(s.shutdown_hooks);
  s.shutdown_hooks.clear();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  detail::text_close();
  detail::graphics_close();
  detail::input_close();
  pin_gl_driver();
  if (s.back) SDL_DestroyTexture(s.back);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.back = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  SDL_Quit();
}

bool is_initialised() { return state().initialised; }

void exit_program(int status) {
  // Before the exit hook: a test that replaces the ending still sees what leaving writes and says.
  run_before_leaving();
  SystemState& s = state();
  if (s.exit_hook) s.exit_hook(status);
  shutdown();
  std::fflush(nullptr);
  std::exit(status);
}

void set_exit_hook(std::function<void(int)> hook) { state().exit_hook = std::move(hook); }

void set_before_leaving(std::function<void()> hook) { state().before_leaving = std::move(hook); }

bool process_messages() {
  SystemState& s = state();
  if (s.initialised) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) s.closed = true;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) s.closed = true;
      detail::input_event(e);
    }
  }
  // SDL makes SIGINT and SIGTERM its quit event; a hang-up (the terminal closed) closes the window too.
  if (g_hung_up.exchange(0) != 0) s.closed = true;
  poll_input();
  return !s.closed;
}

bool window_closed() { return state().closed; }

void set_window_title(const std::string& utf8) {
  SystemState& s = state();
  s.setup.title = utf8;
  if (s.window) SDL_SetWindowTitle(s.window, utf8.c_str());
}

void set_window_mode(bool windowed) {
  SystemState& s = state();
  s.setup.windowed = windowed;
  if (!s.window) return;
  SDL_SetWindowFullscreen(s.window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  apply_window_size();
}

void set_window_scale(double scale) {
  state().setup.window_scale = clamp_scale(scale);
  apply_window_size();
}

double window_scale() { return state().setup.window_scale; }

double fitted_window_scale(double scale, int width, int height, int usable_w, int usable_h) {
  double k = clamp_scale(scale);
  if (width <= 0 || height <= 0 || usable_w <= 0 || usable_h <= 0) return k;
  k = std::min(k, static_cast<double>(usable_w) / width);
  return std::min(k, static_cast<double>(usable_h) / height);
}

WindowSize fitted_window_size(double scale, int width, int height, int usable_w, int usable_h,
                              const WindowFrame& frame) {
  if (usable_w > 0 && usable_h > 0) {
    // A frame wider than the screen still leaves the window a pixel.
    usable_w = std::max(usable_w - std::max(frame.left, 0) - std::max(frame.right, 0), 1);
    usable_h = std::max(usable_h - std::max(frame.top, 0) - std::max(frame.bottom, 0), 1);
  }
  const double k = fitted_window_scale(scale, width, height, usable_w, usable_h);
  return {std::max(1, static_cast<int>(width * k + 0.5)),
          std::max(1, static_cast<int>(height * k + 0.5))};
}

int now_ms() { return static_cast<int>(static_cast<uint32_t>(SDL_GetTicks64())); }

DateTime date_time() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void sleep_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void wait_vsync(int n) {
  if (n <= 0 || no_wait()) return;
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(n) * 16700));
}

bool no_wait() { return env_is("TALIVERNE_NOWAIT", "1"); }

bool display_present() {
  // A driver asked for by name (the tests' dummy and off-screen drivers among them) is used
  // as asked; otherwise SDL would fall back to a driver that draws nowhere, and the game
  // would play on unseen.
  const char* drv = std::getenv("SDL_VIDEODRIVER");
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (drv && *drv) || (x && *x) || (wl && *wl);
}

bool video_driver_shows(const char* chosen, const char* asked) {
  if (!chosen) return false;
  if (strcasecmp(chosen, "offscreen") != 0 && strcasecmp(chosen, "dummy") != 0) return true;
  // Asked for by name (the tests' drivers): used as asked.
  const std::string list = asked ? asked : "";
  for (size_t start = 0; start <= list.size();) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    if (strcasecmp(list.substr(start, comma - start).c_str(), chosen) == 0) return true;
    start = comma + 1;
  }
  return false;
}

bool start_video() {
  if (display_present()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      if (video_driver_shows(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
        // With the events SDL takes SIGINT and SIGTERM; from here the other ways out the player
        // did not choose leave as the window's close does.
        close_on_hang_up();
        leave_when_display_lost();
        return true;
      }
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
      std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    }
  }
  std::fprintf(stderr, "%s\n", NO_DISPLAY_TEXT);
  return false;
}

void prefer_utf8_locale() {
  // SDL's X11 box draws its text in the locale the environment names; in a locale that is not
  // UTF-8 (LANG=C) the Japanese messages come out as an empty box. Where the system has a
  // UTF-8 locale, the environment names it for the character type. The game itself never
  // reads the locale, so nothing else changes.
  locale_t env_loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (env_loc) {
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, env_loc), "UTF-8") == 0;
    freelocale(env_loc);
    if (utf8) return;
  }
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (!l) continue;
    freelocale(l);
    // LC_ALL outranks LC_CTYPE: where it is set, it carries the choice.
    const char* all = std::getenv("LC_ALL");
    setenv(all && *all ? "LC_ALL" : "LC_CTYPE", name, 1);
    return;
  }
}

bool headless() {
  const char* drv = SDL_GetCurrentVideoDriver();
  if (!drv) drv = std::getenv("SDL_VIDEODRIVER");
  if (drv && (std::strcmp(drv, "dummy") == 0 || std::strcmp(drv, "offscreen") == 0))
    return true;
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(wl && *wl);
}

namespace {

// Every box is also written to standard error, so that a player who started the game from a
// terminal, or whose box could not be drawn, still has the message and the file it names.
void box_to_stderr(const std::string& text, const std::string& caption, const std::string& file) {
  std::string where;
  if (!file.empty()) {
    const std::string full = file.front() == '/' ? file : resolve_path(file);
    where = " (" + (full.empty() ? file : full) + ")";
  }
  std::fprintf(stderr, "[%s] %s%s\n", caption.c_str(), text.c_str(), where.c_str());
  std::fflush(stderr);
}

// SDL draws a box in a process of its own and waits for it, retrying the wait when a signal
// comes; a player's SIGTERM would leave the box on the screen, waiting for a click, and the game
// with it (or, with the signal's default action, the box alone). While a box is up, an ending
// signal ends the box's process; the signal is raised again once the box is gone.
std::atomic<int> g_box_signal{0};
pid_t g_box_owner = 0;
char g_box_children[96];  // the /proc list of the box-showing thread's children

extern "C" void end_box_on_signal(int sig) {
  // The box's own process inherits the handler: it simply ends.
  if (::getpid() != g_box_owner) _exit(128 + sig);
  g_box_signal.store(sig);
  const int saved_errno = errno;
  const int fd = ::open(g_box_children, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    pid_t pid = 0;
    for (ssize_t i = 0; i <= n; ++i) {
      if (i < n && buf[i] >= '0' && buf[i] <= '9') {
        pid = pid * 10 + (buf[i] - '0');
        continue;
      }
      if (pid > 0) ::kill(pid, SIGKILL);
      pid = 0;
    }
  }
  errno = saved_errno;
}

template <class Show>
auto show_ending_on_signals(Show show) {
  static constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
  g_box_owner = ::getpid();
  std::snprintf(g_box_children, sizeof g_box_children, "/proc/%d/task/%ld/children",
                static_cast<int>(g_box_owner), static_cast<long>(::syscall(SYS_gettid)));
  g_box_signal.store(0);
  struct sigaction act {};
  act.sa_handler = end_box_on_signal;
  sigemptyset(&act.sa_mask);
  struct sigaction old[3] {};
  for (int i = 0; i < 3; ++i) ::sigaction(SIGNALS[i], &act, &old[i]);
  const auto result = show();
  for (int i = 0; i < 3; ++i) ::sigaction(SIGNALS[i], &old[i], nullptr);
  if (const int sig = g_box_signal.exchange(0)) ::raise(sig);
  return result;
}

}  // namespace

void message_box(const std::string& text, const std::string& caption, const std::string& file) {
  box_to_stderr(text, caption, file);
  if (no_wait() || headless()) return;
  show_ending_on_signals([&] {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(),
                                    state().window);
  });
}

BoxResult ask_yes_no(const std::string& text, const std::string& caption,
                     BoxResult headless_answer) {
  box_to_stderr(text, caption, "");
  if (no_wait() || headless()) return headless_answer;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.window = state().window;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = 2;
  data.buttons = buttons;
  int pressed = -1;
  if (show_ending_on_signals([&] { return SDL_ShowMessageBox(&data, &pressed); }) != 0)
    return headless_answer;
  return pressed == 1 ? BoxResult::yes : BoxResult::no;
}

std::string login_name() {
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
    return pw->pw_name;
  if (const char* u = std::getenv("USER"); u && *u) return u;
  return "";
}

uint32_t volume_serial() {
  std::FILE* f = std::fopen("/etc/machine-id", "rb");
  if (!f) return 0;
  char buf[9] = {};
  size_t n = std::fread(buf, 1, 8, f);
  std::fclose(f);
  if (n != 8) return 0;
  uint32_t v = 0;
  for (char c : std::string_view(buf, 8)) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    v = v * 16u + static_cast<uint32_t>(d);
  }
  return v;
}

const std::string& program_dir() {
  SystemState& s = state();
  if (!s.program_dir_set) {
    s.program_dir_set = true;
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    size_t len = n > 0 ? static_cast<size_t>(n) : 0;
    while (len > 0 && buf[len - 1] != '/') --len;  // drop the file name
    if (len == 0) s.program_dir = ".";
    else if (len == 1) s.program_dir = "/";
    else s.program_dir.assign(buf, len - 1);
  }
  return s.program_dir;
}

void set_program_dir(const std::string& dir) {
  SystemState& s = state();
  s.program_dir = dir;
  s.program_dir_set = true;
}

}  // namespace pf
