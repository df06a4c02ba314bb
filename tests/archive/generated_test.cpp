// The build's packed program folder: every generated data file read back through the
// archives equals the plain file, and the real program runs from the archives alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/program_run.h"
#include "archive/archive.h"
#include "core/save_data.h"
#include "platform/files.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

const std::string packed_dir = std::string(TEST_BINARY_DIR) + "/game_packed";
const char* const DATA_FOLDERS[] = {"data", "data_02", "sound", "lang"};

std::vector<uint8_t> read_handle(uint32_t h) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> buf(1 << 16);
  for (;;) {
    const int64_t n = archive_stream_read(buf.data(), 1, buf.size(), h);
    if (n <= 0) break;
    out.insert(out.end(), buf.begin(), buf.begin() + n);
  }
  return out;
}

}  // namespace

TEST(PackedData, EveryGeneratedFileReadsBackFromItsArchive) {
  ASSERT_TRUE(fs::is_directory(packed_dir)) << "the build packs the data into " << packed_dir;
  archive_module_init();
  archive_set_extension("dat");
  archive_set_key_string(TALIVERNE_ARCHIVE_KEY);
  archive_set_path_resolver([](const std::string& rel) { return packed_dir + "/" + rel; });
  const fs::path plain(gen_test::shared_data());
  int files = 0;
  for (const char* top : DATA_FOLDERS) {
    ASSERT_TRUE(fs::is_regular_file(packed_dir + "/" + top + ".dat")) << top;
    for (const auto& e : fs::recursive_directory_iterator(plain / top)) {
      if (!e.is_regular_file()) continue;
      const std::string rel = fs::relative(e.path(), plain).generic_string();
      const uint32_t h = archive_stream_open(rel);
      ASSERT_NE(h, 0u) << rel;
      EXPECT_EQ(read_handle(h), gen_test::read_all(e.path())) << rel;
      archive_stream_close(h);
      ++files;
    }
  }
  EXPECT_GT(files, 250);
  archive_set_path_resolver(nullptr);
  archive_release_unused();
  // Only the archives, the files in no folder and the start-up questions lie there plain.
  for (const char* top : DATA_FOLDERS) EXPECT_FALSE(fs::exists(packed_dir + "/" + top + "/" + "qv_01.dat"));
  for (const auto& e : fs::recursive_directory_iterator(packed_dir)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), packed_dir).generic_string();
    const bool allowed = rel.find('/') == std::string::npos ||
                         (rel.rfind("lang/", 0) == 0 && e.path().filename() == "start.txt");
    EXPECT_TRUE(allowed) << rel << " lies in the packed folder as a plain file";
  }
}

TEST(PackedData, TheProgramRunsFromArchivesAloneIntoAPlay) {
  using namespace program_run;
  const program_folder folder;
  // Away with the plain data folders; in with the archives.
  for (const char* top : DATA_FOLDERS) fs::remove_all(folder.path(top));
  for (const auto& e : fs::directory_iterator(packed_dir)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".dat") fs::create_symlink(e.path(), folder.path(name));
  }
  for (const auto& e : fs::directory_iterator(packed_dir + "/lang")) {
    fs::create_directories(folder.path("lang/" + e.path().filename().string()));
    fs::create_symlink(e.path() / "start.txt", folder.path("lang/" + e.path().filename().string() + "/start.txt"));
  }
  for (const char* top : {"data", "data_02", "sound"}) ASSERT_FALSE(fs::exists(folder.path(top))) << top;
  {
    // A player who has started before: no first-start screens.
    const std::string old_dir = pf::program_dir();
    pf::set_program_dir(folder.dir);
    save_data save;
    save.reset_play_data("0123456789abcdef");
    save.launch_count = 1;
    ASSERT_TRUE(save.write_play_data());
    pf::set_program_dir(old_dir);
  }
  // Z on the title, down to Very Hard and Z, Z on the pre-game menu, Z on stage 1; then
  // the play, with the shot held.
  folder.replace_file("road.txt",
                      "300 down 0x2C\n304 up 0x2C\n380 down 0xD0\n384 up 0xD0\n"
                      "400 down 0x2C\n404 up 0x2C\n480 down 0x2C\n484 up 0x2C\n"
                      "560 down 0x2C\n564 up 0x2C\n700 down 0x2C\n");
  EXPECT_EQ(run_program(folder, {"SDL_VIDEODRIVER=dummy", "TALIVERNE_TEST_FRAMES=1000", "TALIVERNE_SHOT_DIR=shots",
                                 "TALIVERNE_SHOT_FRAMES=45,290,550,890,990",
                                 "TALIVERNE_INPUT_SCRIPT=" + folder.path("road.txt").string()}),
            0);
  const char* names[] = {"splash", "title", "stage_select", "play", "play_later"};
  const int frames[] = {45, 290, 550, 890, 990};
  std::vector<uint8_t> previous;
  for (size_t i = 0; i < 5; ++i) {
    const fs::path shot = folder.shot(frames[i]);
    const screen_image img = load_screen(shot);
    EXPECT_GT(img.empty() ? -1 : distinct_colours(img), 8) << names[i] << " looks blank";
    const std::vector<uint8_t> bytes = gen_test::read_all(shot);
    EXPECT_NE(bytes, previous) << names[i] << " did not change from the screen before";
    previous = bytes;
    keep_artefact(shot, std::string("packed_") + std::to_string(i) + "_" + names[i] + ".bmp");
  }
}
