// Pictures read and decoded ahead of the frame that loads them.
// A stage loads some of its pictures part-way through (a map sheet as its section begins, a
// boss sheet as the boss arrives); reading and decoding a large one inside that frame stops
// the play. A screen that knows what it will load names those pictures early; a thread of
// their own reads and decodes them, in that order, into memory. When the frame comes,
// load_graph takes the finished pixels (waiting only if they are still being decoded) and
// uploads them. The thread only reads and decodes: every handle, sheet and object is still
// made on the main thread at the same frame, and a picture that fails to decode is loaded
// again in that frame and fails there as before.
// A large picture's upload is spread too: at the end of each frame the main thread makes the
// texture of the next large picture decoded ahead and fills a strip of its rows, so that the
// frame that loads it only takes the finished texture. Nothing drawn changes: the texture is
// not seen before the frame that loads it, and it holds the same pixels.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pf {

// Adds pictures (game paths) to the read-ahead queue, in the order they will be loaded. At
// most `READ_AHEAD_HELD_BYTES` of decoded pixels (and the memory kept ready for their
// textures) wait at a time; the rest wait their turn.
void read_ahead(const std::vector<std::string>& game_paths);
// Forgets every picture queued or waiting (a picture in work is finished and thrown away).
void drop_read_ahead();
// Pictures queued or waiting, not yet taken (tests).
int read_ahead_pending();
// True while the thread is decoding or has a picture it may start on.
bool read_ahead_busy();
// Waits until the thread has decoded every queued picture the held bytes allow (tests).
void wait_for_read_ahead();

constexpr size_t READ_AHEAD_HELD_BYTES = size_t{128} << 20;

// Once a frame on the drawing thread, at its end: makes the texture of the next large picture
// waiting decoded, or fills it on by strips of rows, stopping after UPLOAD_FRAME_MS or
// UPLOAD_FRAME_BYTES, whichever comes first (at least one strip). True when it did something.
bool upload_ahead();
// Pictures of at least this many bytes are uploaded ahead; smaller ones upload in the frame
// that loads them in a fraction of a millisecond.
constexpr size_t UPLOAD_AHEAD_FROM_BYTES = size_t{1} << 20;
constexpr size_t UPLOAD_STRIP_BYTES = size_t{1} << 20;
constexpr size_t UPLOAD_FRAME_BYTES = size_t{4} << 20;
constexpr double UPLOAD_FRAME_MS = 2.0;
// Textures made ahead and waiting for their frame, at most (the next two map sheets).
constexpr size_t UPLOAD_AHEAD_HELD_BYTES = size_t{64} << 20;
// Whether a picture queued ahead has its texture filled, every row (tests).
bool read_ahead_uploaded(const std::string& game_path);
// The pictures queued or waiting, in the order the thread reads them (tests).
std::vector<std::string> read_ahead_queue();

// How one picture load went, for benchmarks: the file, the time on the loading thread (the
// wait for the read-ahead or the read and decode, then the upload), and whether the
// read-ahead had it.
struct picture_load {
  std::string path;
  double total_ms = 0.0;
  double upload_ms = 0.0;
  bool read_ahead = false;
  // The frames before had begun its texture (the read-ahead's upload); `rows_in_frame` rows
  // of it were still uploaded by the loading frame itself (0: the frame only took it).
  bool uploaded_ahead = false;
  int rows_in_frame = 0;
};
// Called after every load_graph of a file (null: none).
void set_picture_load_observer(std::function<void(const picture_load&)> observer);

}  // namespace pf
