// The build's packed program folder: every generated data file read back through the
// archives equals the plain file, and the real program runs from the archives alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/packed_run.h"
#include "../support/program_run.h"
#include "archive/archive.h"
#include "core/save_data.h"
#include "platform/files.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

const std::string packed_dir = std::string(TEST_BINARY_DIR) + "/game_packed";
const char* const DATA_FOLDERS[] = {"data", "data_02", "sound", "lang"};

// Drains the stream in 64 KiB reads until archive_stream_read returns zero or a negative count, so
// an error ends the loop just as the end of the entry does. The handle stays open for the caller
// to close.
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

// For each listed top folder, every regular file under the plain data tree is opened by its path
// relative to that tree, for example "data/..." with forward slashes, and must read back byte for
// byte the same as the plain file.
TEST(PackedData, EveryGeneratedFileReadsBackFromItsArchive) {
  ASSERT_TRUE(fs::is_directory(packed_dir)) << "the build packs the data into " << packed_dir;
  archive_module_init();
  archive_set_extension("dat");
  archive_set_key_string(TALIVERNE_ARCHIVE_KEY);
  // Every relative name the module asks for is looked up under packed_dir. The resolver is cleared
  // again before the scan of the packed folder below.
  archive_set_path_resolver([](const std::string& rel) { return packed_dir + "/" + rel; });
  const fs::path plain(gen_test::shared_data());
  int files = 0;
  for (const char* top : DATA_FOLDERS) {
    ASSERT_TRUE(fs::is_regular_file(packed_dir + "/" + top + ".dat")) << top;
    for (const auto& e : fs::recursive_directory_iterator(plain / top)) {
      if (!e.is_regular_file()) continue;
      // generic_string gives forward slashes, the same spelling on every platform.
      const std::string rel = fs::relative(e.path(), plain).generic_string();
      const uint32_t h = archive_stream_open(rel);
      ASSERT_NE(h, 0u) << rel;
      EXPECT_EQ(read_handle(h), gen_test::read_all(e.path())) << rel;
      archive_stream_close(h);
      ++files;
    }
  }
  // A floor on the count keeps an empty or misplaced plain tree from passing with nothing
  // compared.
  EXPECT_GT(files, 250);
  // Clears the resolver and releases archives no stream still uses, so the module keeps no
  // reference into packed_dir.
  archive_set_path_resolver(nullptr);
  archive_release_unused();
  // Only the archives, the files in no folder and the start-up questions lie there plain.
  for (const char* top : DATA_FOLDERS) EXPECT_FALSE(fs::exists(packed_dir + "/" + top + "/" + "qv_01.dat"));
  // Any file below the top level counts as leftover plain data, except start.txt under lang/.
  // rfind(prefix, 0) == 0 is a starts-with test.
  for (const auto& e : fs::recursive_directory_iterator(packed_dir)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), packed_dir).generic_string();
    const bool allowed = rel.find('/') == std::string::npos ||
                         (rel.rfind("lang/", 0) == 0 && e.path().filename() == "start.txt");
    EXPECT_TRUE(allowed) << rel << " lies in the packed folder as a plain file";
  }
}

// Builds a program folder, strips it to archives only and checks that the three packed folders are
// gone while lang may stay. It then plays through with the dummy SDL video driver; "packed_" is
// handed to run_road.
TEST(PackedData, TheProgramRunsFromArchivesAloneIntoAPlay) {
  const program_run::program_folder folder;
  packed_run::use_archives_only(folder);
  for (const char* top : {"data", "data_02", "sound"}) ASSERT_FALSE(fs::exists(folder.path(top))) << top;
  packed_run::run_road(folder, {"SDL_VIDEODRIVER=dummy"}, "packed_");
}
