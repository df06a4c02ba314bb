// The frame file a pinned play writes when TALIVERNE_HASH_OUT names a prefix: renewing a pin
// compares two of them line by line, so each must hold a line for every frame of the play,
// the frame's number then its parts, as the fold reads them. A few frames of stage 1 are
// written the way the pinned plays write theirs and read back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/play_scene_fixture.h"
#include "../support/program_links.h"
#include "../support/scripted_play.h"
#include "../support/state_hash.h"
#include "platform/input.h"

namespace {

constexpr int HASH_OUT_FRAMES = 40;

class HashOutFile : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    // A maintainer renewing pins runs the whole program with a prefix of their own: the
    // other tests still get it.
    if (const char* own = std::getenv("TALIVERNE_HASH_OUT")) own_prefix_ = own;
    dir_ = program_links::make_temp_dir("taliverne_hash_out_");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (own_prefix_) ::setenv("TALIVERNE_HASH_OUT", own_prefix_->c_str(), 1);
    else ::unsetenv("TALIVERNE_HASH_OUT");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    play_scene_fixture::TearDown();
  }

  // Plays `frames` frames of stage 1, writing them to `out` as the pinned plays do (the first
  // frame always, the others when the file is on); returns every frame's fingerprint.
  std::vector<det::frame_hash> play(det::frame_file& out, int frames) {
    next_scene = SCENE_GAME_MAIN;
    game_main& p = new_play();
    p.set_up();
    std::vector<det::frame_hash> kept{det::hash_frame(p)};
    out.write(0, kept.back());
    for (int f = 1; f <= frames; ++f) {
      pf::clear_injected();
      scripted_play::script_keys(f - 1);
      p.draw_skip = 1;
      p.run_frame();
      kept.push_back(det::hash_frame(p));
      if (out.on()) out.write(f, kept.back());
    }
    pf::clear_injected();
    p.tear_down();
    return kept;
  }

  std::string dir_;
  std::optional<std::string> own_prefix_;
};

TEST_F(HashOutFile, APrefixGetsALineAFrameWithThePartsTheFoldReads) {
  const std::string prefix = dir_ + "/run";
  ASSERT_EQ(::setenv("TALIVERNE_HASH_OUT", prefix.c_str(), 1), 0);
  std::vector<det::frame_hash> kept;
  {
    det::frame_file out("stage1");
    EXPECT_TRUE(out.on()) << "a prefix is set: every frame is to be written";
    kept = play(out, HASH_OUT_FRAMES);
  }
  std::ifstream file(prefix + ".stage1");
  ASSERT_TRUE(file.good()) << prefix << ".stage1 was not written";
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), kept.size()) << prefix << ".stage1: a line a frame is due, frames 0 to " << HASH_OUT_FRAMES;

  std::vector<det::frame_hash> read(lines.size());
  for (size_t f = 0; f < lines.size(); ++f) {
    SCOPED_TRACE(lines[f]);
    std::istringstream in(lines[f]);
    int frame = -1;
    in >> frame;
    ASSERT_EQ(frame, static_cast<int>(f)) << "the line's frame";
    for (int part = 0; part < det::P_COUNT; ++part) {
      std::string column;
      in >> column;
      ASSERT_EQ(column.size(), 16u) << "the column of " << det::part_name(part);
      read[f][size_t(part)] = std::strtoull(column.c_str(), nullptr, 16);
    }
    std::string more;
    ASSERT_FALSE(in >> more) << "a column past the parts";
    // The first frame whose columns are not its parts names the parts.
    std::string wrong;
    for (int part = 0; part < det::P_COUNT; ++part)
      if (read[f][size_t(part)] != kept[f][size_t(part)]) wrong += std::string(" ") + det::part_name(part) + ",";
    ASSERT_EQ(wrong, "") << "frame " << f << ": the columns of these parts are not the frame's";
  }
  // What the pins fold, read back from the file.
  EXPECT_EQ(det::fold(read), det::fold(kept));
}

}  // namespace
