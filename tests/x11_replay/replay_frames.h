// What the whole-program replay roads compare: the pixel hash of every shown frame and the
// frame each scene started at, as the program's seams write them, and the recorded play
// against its playback frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/game_loop.h"

namespace replay_frames {

// The seams that write both files: every frame of a play is drawn, shown and hashed (the
// menus between only every fourth, as in every long window run).
inline std::vector<std::string> seams(const std::filesystem::path& hashes, const std::filesystem::path& scenes) {
  return {"TALIVERNE_SHOW_EVERY=4", "TALIVERNE_SHOW_SCENE=" + std::to_string(SCENE_GAME_MAIN),
          "TALIVERNE_PIXEL_HASH_OUT=" + hashes.string(), "TALIVERNE_SCENE_LOG=" + scenes.string()};
}

inline std::map<int, std::string> read_hashes(const std::filesystem::path& file) {
  std::map<int, std::string> out;
  std::ifstream in(file);
  int frame = 0;
  std::string hash;
  while (in >> frame >> hash) out[frame] = hash;
  return out;
}

// The frames a run of the play scene drew: [first, end).
struct play_frames {
  int first = 0, end = 0;
  int count() const { return end - first; }
};

// The frames of the play scene's run that started in [from, to): the first such run, or the
// last. Its frames end where its own frame loop ended (a recorded run's score upload may show
// a notice after that, which a playback does not).
inline play_frames play_run(const std::filesystem::path& scene_log, int from, int to, bool last) {
  play_frames found, run;
  std::ifstream in(scene_log);
  int frame = 0, scene = 0;
  std::string what;
  while (in >> frame >> what >> scene) {
    if (scene != SCENE_GAME_MAIN) continue;
    if (what == "start") {
      run = {frame, frame};
    } else if (what == "end" && run.first >= from && run.first < to && (last || found.first == 0)) {
      run.end = frame;
      found = run;
    }
  }
  return found;
}

// Every frame of the recorded play shows again in the playback, pixel for pixel, from the
// first to the last, and the playback's play is no longer.
inline void expect_same_play(const std::map<int, std::string>& recorded, const play_frames& rec,
                             const std::map<int, std::string>& played, const play_frames& back) {
  ASSERT_GT(rec.count(), 0) << "no recorded play";
  EXPECT_EQ(back.count(), rec.count()) << "the playback's play runs another number of frames";
  int mismatched = 0, first_mismatch = -1;
  for (int i = 0; i < rec.count(); ++i) {
    const auto r = recorded.find(rec.first + i), p = played.find(back.first + i);
    if (r == recorded.end() || p == played.end() || r->second != p->second)
      if (mismatched++ == 0) first_mismatch = i;
  }
  EXPECT_EQ(mismatched, 0) << mismatched << " of " << rec.count() << " play frames differ, the first the play's frame "
                           << first_mismatch << " (recorded frame " << rec.first + first_mismatch << ", playback frame "
                           << back.first + first_mismatch << ")";
}

}  // namespace replay_frames
