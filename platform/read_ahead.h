// Pictures read and decoded ahead of the frame that loads them.
// A stage loads some of its pictures part-way through (a map sheet as its section begins, a
// boss sheet as the boss arrives); reading and decoding a large one inside that frame stops
// the play. A screen that knows what it will load names those pictures early; a thread of
// their own reads and decodes them, in that order, into memory. When the frame comes,
// load_graph takes the finished pixels (waiting only if they are still being decoded) and
// uploads them. The thread only reads and decodes: every handle, sheet and object is still
// made on the main thread at the same frame, and a picture that fails to decode is loaded
// again in that frame and fails there as before.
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

// How one picture load went, for benchmarks: the file, the time on the loading thread (the
// wait for the read-ahead or the read and decode, then the upload), and whether the
// read-ahead had it.
struct picture_load {
  std::string path;
  double total_ms = 0.0;
  double upload_ms = 0.0;
  bool read_ahead = false;
};
// Called after every load_graph of a file (null: none).
void set_picture_load_observer(std::function<void(const picture_load&)> observer);

}  // namespace pf
