// Process, window, time and message boxes: the layer in place of the game kit's
// system functions and the Win32 calls the game makes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace pf {

// Window and screen set-up, gathered before init() as the kit gathers them.
struct ScreenSetup {
  int width = 1280;
  int height = 720;
  bool windowed = true;
  bool resizable = false;
  double window_scale = 1.0;    // 0.5 .. 4.0 in a window
  std::string title;            // UTF-8
};

// Opens the window and the renderer, the audio device and the controllers.
// Returns false when nothing could be opened (the kit's -1).
bool init(const ScreenSetup& setup);
// Closes everything init opened. Safe to call twice.
void shutdown();
bool is_initialised();
// Parts of the layer that hold device resources (the sound mixer) register their own
// close here; shutdown runs them, last registered first, before SDL goes down.
void on_shutdown(std::function<void()> fn);

// Ends the process with the status after shutting down, as every fatal path, the quit keys and
// the window's close (with the signals that close it) do. Tests replace the ending through
// set_exit_hook (the hook may throw). What the game does before it leaves (set_before_leaving)
// runs first, once, whichever way it ends: also where a test replaces the ending, which then sees
// what leaving wrote and said.
[[noreturn]] void exit_program(int status);
void set_exit_hook(std::function<void(int)> hook);
// What the game does before it leaves, set by the game once its save folder is claimed: the save
// files the folder lacks are written back and what stays unsaved is said. Run by exit_program
// before the exit hook, and where the X display is lost (the X server ended): there the process
// then ends with status 1, as the X library would end it, without shutting down (the connection
// is dead). Not run again from within itself. Empty: nothing.
void set_before_leaving(std::function<void()> hook);

// Lets the window system run; false once the window has been closed (the kit's -1): by its close
// button, or by SIGTERM, SIGINT or SIGHUP (the terminal the game was started from closed).
bool process_messages();
bool window_closed();

void set_window_title(const std::string& utf8);
void set_window_mode(bool windowed);
void set_window_scale(double scale);
// The scale last set (clamped to 0.5 .. 4.0), also while in full screen, where it waits for
// the next windowed mode.
double window_scale();
// The scale a window opens at: the set scale (clamped to 0.5 .. 4.0), stepped down so that
// the window (width x height times the scale) fits the desktop's usable area, also below
// 0.5; the frame is letterboxed into it. An unknown area (0) leaves the scale as set.
double fitted_window_scale(double scale, int width, int height, int usable_w, int usable_h);
// The frame a window manager draws round a window, in pixels a side (0 where none is known).
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};
struct WindowSize {
  int w = 0, h = 0;
};
// The inner size a window of width x height opens at: the set scale, fitted so that the
// window with its frame fits the usable area (0 x 0: unknown, the scale as set).
WindowSize fitted_window_size(double scale, int width, int height, int usable_w, int usable_h,
                              const WindowFrame& frame);

// Milliseconds from a monotonic counter (the kit's GetNowCount).
int now_ms();
struct DateTime { int year, mon, day, hour, min, sec; };
DateTime date_time();
void sleep_ms(int ms);
// Waits n vertical blanks of 16.7 ms each.
void wait_vsync(int n);

// Test seam: TALIVERNE_NOWAIT=1 in the environment runs frames without waiting and
// keeps message boxes from waiting for a click (text and caption go to stderr).
bool no_wait();
// True when there is no display at all (SDL's dummy video driver).
bool headless();
// False when there is nothing to show a window on: no DISPLAY, no WAYLAND_DISPLAY and no
// video driver asked for in SDL_VIDEODRIVER. init() then fails with NO_DISPLAY_TEXT on
// standard error.
bool display_present();
// Starts the video side and keeps it only when it shows something: where DISPLAY or
// WAYLAND_DISPLAY names a server that does not answer (a session that ended, a remote login's
// leftover), SDL falls back to a driver that draws nowhere, and the game would play unseen.
// False then, after NO_DISPLAY_TEXT on standard error, with the video side closed again.
// Start-up calls it before anything is read or written; init() calls it too. From then on SIGHUP
// closes the window (unless it is ignored, as under nohup) and a lost X display ends the game as
// set_before_leaving says.
bool start_video();
// Whether the video driver SDL chose shows a window: the off-screen and dummy drivers do not,
// unless `asked` (SDL_VIDEODRIVER, a comma-separated list, null when unset) names them.
bool video_driver_shows(const char* chosen, const char* asked);
inline constexpr const char* NO_DISPLAY_TEXT =
    "taliverne: no display found (DISPLAY and WAYLAND_DISPLAY name none that answers); "
    "the game needs a graphical session";
// Names a UTF-8 locale in the environment for message boxes when the environment's own is
// not UTF-8 (LANG=C) and the system has one. Call before any thread starts.
void prefer_utf8_locale();

enum class BoxResult { ok, yes, no };
// Shows a message box with an OK button, and writes it to standard error with the full path
// of `file` (a game path or a full path) when the message is about one. Returns at once under
// the seam or headless. A box waiting for a click ends on SIGTERM, SIGINT or SIGHUP, and the
// signal then does what it does outside a box (once the video has started: closes the window).
void message_box(const std::string& text, const std::string& caption, const std::string& file = "");
// Yes/no question; under the seam or headless it answers `headless_answer`.
BoxResult ask_yes_no(const std::string& text, const std::string& caption,
                     BoxResult headless_answer = BoxResult::no);

// Player identity for the player key.
std::string login_name();           // "" when unknown
uint32_t volume_serial();           // first 8 hex digits of /etc/machine-id, 0 when unreadable

// The folder of the executable; every data and save path is relative to it.
const std::string& program_dir();
// Tests point the program folder elsewhere.
void set_program_dir(const std::string& dir);

}  // namespace pf
