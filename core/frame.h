// The one place where a frame ends, and the play's debug-key reader.
#pragma once
#include <cstdint>
#include <functional>

// Program-wide frame timing.
struct frame_timing {
  int frame_count = 0;
  int fps_count = 0;
  int last_second_time = 0;
  int last_frame_time = 0;
};
extern frame_timing g_frame_timing;

// Where the play shows the frame rate ("FPS" and the count, in the 8 x 16 font 0).
constexpr int FPS_FIGURE_X = 1208;
constexpr int FPS_FIGURE_Y = 688;

// The count the play shows: the frames of the last second of the wall clock. While frames are
// hashed or saved as pictures (the test seams below), a fixed 60, so that every pixel of a
// frame, the figure and the copies of it that effects lay over later frames included, is the
// same from run to run and machine to machine.
int frame_rate_figure();

// Test seam: with TALIVERNE_SCENE_LOG=file, a line "<frame> start <scene>" each time the
// switcher starts a scene, and "<frame> end <scene>" when a scene's own frames are over (the
// play's, before a recorded run's score upload shows its notice), the frame being the first of
// the scene or the first after it (numbered as the pixel hashes number them), so that a test
// can tell which frames a scene drew. Nothing without it. With TALIVERNE_SHOW_SCENE=N every
// frame of scene N's own frames is drawn and shown, whatever TALIVERNE_SHOW_EVERY leaves out.
void note_scene_start(int scene);
void note_scene_frames_end(int scene);

// The hash TALIVERNE_PIXEL_HASH_OUT writes of a frame: FNV-1a over every pixel of the draw
// screen, so that two runs whose frames differ anywhere, to the last row and column, differ.
uint64_t frame_pixel_hash();

// Test seam: called at the end of every frame_flip, so that a test can script keys frame by
// frame through screens that run their own loops (nested modal screens). None in the game.
void set_frame_hook(std::function<void()> hook);

// Test seam: the frame seams (TALIVERNE_SHOT_DIR, TALIVERNE_SHOT_FRAMES, the scene log and
// the others, read once at the first frame) are read from the environment again, and the next
// frame counts as the first, as at a new start.
void reread_frame_seams_for_tests();

// Test seam: the clock frame_flip reads and the sleep it waits with, in place of the
// platform's, so that a test can time frames without the wall clock. With a clock set, frames
// keep time on it also under the no-wait seam. Null (or a clock with a null part) puts the
// platform's back.
struct frame_clock {
  int (*now_ms)();
  void (*sleep_ms)(int ms);
};
void set_frame_clock(const frame_clock* clock);

// Ends the current frame: counts frames per second, ends the program on Esc + left Shift
// or a closed window, presents, clears and holds each frame to at least 17 ms.
void frame_flip();

// The play's debug switches.
struct debug_switches {
  int page = 0;       // 0 none, 1..12
  int key_guard = 0;  // frames
  int zombie = 0;
  int ghost = 0;
  int f6 = 0;
  int f11 = 0;
};
// Reads the debug keys once; the play calls it each frame while debug mode is on.
void read_debug_keys(debug_switches& sw);
