// Music streams from its folder's archive exactly as from the plain file: the Ogg stream
// reads an archive entry while it plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/program_links.h"
#include "archive/archive.h"
#include "core/startup.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

// Mixes `frames` of the sound from its start in the mixer's test mode.
std::vector<int16_t> mix(const std::string& path, int frames, int64_t& total) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
  const int h = pf::load_sound_mem(path);
  total = pf::get_sound_total_frames(h);
  if (h <= 0) return {};
  pf::play_sound_mem(h, pf::PlayType::back);
  // Far into the piece and back, as a loop point does.
  std::vector<int16_t> chunk(4096 * 2);
  for (int done = 0; done < frames; done += 4096) {
    pf::sound_mix_for_test(chunk.data(), 4096);
    std::copy(chunk.begin(), chunk.begin() + 2 * std::min(4096, frames - done), out.begin() + 2 * done);
  }
  pf::set_current_position_sound_mem(total / 2, h);
  pf::sound_mix_for_test(chunk.data(), 4096);
  out.insert(out.end(), chunk.begin(), chunk.end());
  pf::delete_sound_mem(h);
  return out;
}

}  // namespace

TEST(ArchiveSound, OggMusicStreamsFromTheArchiveAsFromThePlainFile) {
  const std::string packed = std::string(TEST_BINARY_DIR) + "/game_packed/sound.dat";
  ASSERT_TRUE(fs::is_regular_file(packed));
  const std::string dir = program_links::make_temp_dir("taliverne_archive_sound_");
  fs::create_directories(dir + "/sound");
  fs::create_symlink(std::string(TEST_PROGRAM_DIR) + "/sound/qv_01_title.ogg", dir + "/sound/qv_01_title.ogg");
  const std::string old_dir = pf::program_dir();
  pf::set_program_dir(dir);
  pf::sound_set_test_mode(true);
  unsetenv("TALIVERNE_ARCHIVE_KEY");

  int64_t plain_total = 0, archive_total = 0;
  const std::vector<int16_t> plain = mix("sound\\qv_01_title.ogg", 44100, plain_total);
  // The plain folder gone, the archive beside where it was.
  fs::remove_all(dir + "/sound");
  fs::create_symlink(packed, dir + "/sound.dat");
  set_up_archives();
  const std::vector<int16_t> packed_mix = mix("sound\\qv_01_title.ogg", 44100, archive_total);
  EXPECT_EQ(archive_stream_count(), 0) << "the stream closes with its sound";

  EXPECT_GT(plain_total, 44100);
  EXPECT_EQ(archive_total, plain_total);
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(packed_mix, plain);
  EXPECT_NE(std::count(plain.begin(), plain.end(), 0), static_cast<long>(plain.size())) << "the music is silent";

  use_archives(false);
  archive_set_path_resolver(nullptr);
  archive_release_unused();
  pf::init_sound_mem();
  pf::set_program_dir(old_dir);
  fs::remove_all(dir);
}
