/*
 * Tests the key assignment file save/input.dat. key_config_bytes writes 32 little-endian int32s,
 * and parse_key_config reads them back, rejecting a wrong size or a key code outside 0 to 255 in a
 * column that is read. read_key_config reports created, loaded or damaged. On a missing or damaged
 * file the tables fall back to reset_key_config's defaults and the file is rewritten, after a
 * damaged file is copied to input.dat.bad. The KeyFile fixture points the program folder at a
 * fresh temporary folder holding an empty save directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/input.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

class KeyFile : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's with a unique name, and set_program_dir makes file() resolve there.
  // TearDown restores the saved folder before removing the temporary one.
  void SetUp() override {
    saved_dir_ = pf::program_dir();
    char tmpl[] = "/tmp/input_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directory(dir_ / "save");
    pf::set_program_dir(dir_.string());
  }
  void TearDown() override {
    pf::set_program_dir(saved_dir_);
    fs::remove_all(dir_);
  }
  fs::path file() const { return dir_ / "save" / "input.dat"; }
  fs::path bad_file() const { return dir_ / "save" / "input.dat.bad"; }
  // Writes the bytes as the whole file, replacing any earlier one.
  void put(const std::vector<uint8_t>& bytes) {
    std::ofstream(file(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static std::vector<uint8_t> slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::string saved_dir_;
};

key_config defaults() {
  key_config keys;
  reset_key_config(keys);
  return keys;
}

std::vector<uint8_t> image(const key_config& keys) {
  return key_config_bytes(keys);
}

// Rebuilds int number index from its four bytes, low byte first. The top byte is widened to uint32
// first, because shifting an int by 24 could reach the sign bit.
int32_t int_at(const std::vector<uint8_t>& b, int index) {
  return static_cast<int32_t>(b[index * 4] | b[index * 4 + 1] << 8 | b[index * 4 + 2] << 16 |
                              static_cast<uint32_t>(b[index * 4 + 3]) << 24);
}

TEST(KeyConfig, DefaultsAndFileLayout) {
  const key_config keys = defaults();
  const std::vector<uint8_t> b = image(keys);
  ASSERT_EQ(b.size(), 128u);
  // Play pad masks, menu pad masks, play keys, menu keys.
  const int expected[32] = {0x10, 0x20, 0x200, 0x80, 0x40, 0x800, 0x400, 0x100,
                            0x10, 0x20, 0x40,  0x80, 0x100, 0x200, 0x400, 0x800,
                            44,   45,   46,    30,   31,    32,    16,    17,
                            44,   45,   46,    30,   0x100, 0x200, 0x400, 0x800};
  for (int i = 0; i < 32; ++i) EXPECT_EQ(int_at(b, i), expected[i]) << i;
  EXPECT_EQ(b[0], 0x10);
  EXPECT_EQ(b[1], 0x00);  // little-endian
  // The action bits do not change with the assignment.
  EXPECT_EQ(keys.play_action_bits, key_config{}.play_action_bits);
  EXPECT_EQ(keys.menu_action_bits, (key_row{0x1000, 0x2000, 0x4000, 0x8000, 0, 0, 0, 0}));
}

// A missing file is created with the default image, and no bad copy appears.
TEST_F(KeyFile, MissingFileIsCreatedWithDefaults) {
  key_config keys;
  EXPECT_EQ(read_key_config(keys), key_file_status::created);
  EXPECT_EQ(keys, defaults());
  EXPECT_EQ(slurp(file()), image(defaults()));
  EXPECT_FALSE(fs::exists(bad_file()));
}

// Pad masks round-trip as any int. Key codes outside 0 to 255 pass only in menu columns 4 to 7.
TEST_F(KeyFile, RoundTrip) {
  key_config edited = defaults();
  edited.play_key_table[KEY_ROW_KEY][0] = pf::key::SPACE;
  edited.play_key_table[KEY_ROW_PAD][1] = 0x8000;
  edited.menu_key_table[KEY_ROW_KEY][3] = 255;
  edited.menu_key_table[KEY_ROW_PAD][2] = -1;  // a mask may be anything
  edited.menu_key_table[KEY_ROW_KEY][6] = 123456;  // columns 4 to 7 are never used as keys
  ASSERT_TRUE(write_key_config(edited));
  ASSERT_EQ(fs::file_size(file()), 128u);

  key_config read;
  EXPECT_EQ(read_key_config(read), key_file_status::loaded);
  EXPECT_EQ(read, edited);
  EXPECT_FALSE(fs::exists(bad_file()));
  // Reading changes nothing on disk.
  EXPECT_EQ(slurp(file()), image(edited));
}

struct damage_case {
  const char* name;
  int size;          // bytes kept of a valid file (or more)
  int patch_index;   // int to overwrite, -1 none
  int32_t patch_value;
};

TEST_F(KeyFile, DamagedFilesGiveDefaultsAndABadCopy) {
  key_config edited = defaults();
  edited.play_key_table[KEY_ROW_KEY][0] = pf::key::SPACE;
  // Any size other than 128 counts as damage, and so does an out-of-range code in a read column.
  // The 0x7f fill matters only for the longer sizes. patch_index counts ints, so 16 + 2 is play
  // key column 2 at bytes 72 to 75.
  const damage_case cases[] = {
      {"empty", 0, -1, 0},
      {"short (64 bytes)", 64, -1, 0},
      {"one byte short", 127, -1, 0},
      {"one byte long", 129, -1, 0},
      {"double length", 256, -1, 0},
      {"play key 256", 128, 16 + 2, 256},
      {"play key -1", 128, 16 + 7, -1},
      {"menu key 300", 128, 24 + 0, 300},
      {"menu key huge", 128, 24 + 3, INT32_MIN},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = image(edited);
    bytes.resize(c.size, 0x7f);
    if (c.patch_index >= 0)
      for (int i = 0; i < 4; ++i)
        bytes[c.patch_index * 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.patch_value) >> (8 * i));
    // Removing the previous copy makes each case check its own bad file.
    fs::remove(bad_file());
    put(bytes);

    // Starting from edited shows that the defaults replace the tables rather than leaving them as
    // they were.
    key_config keys = edited;
    EXPECT_EQ(read_key_config(keys), key_file_status::damaged);
    EXPECT_EQ(keys, defaults());
    EXPECT_EQ(slurp(bad_file()), bytes);
    EXPECT_EQ(slurp(file()), image(defaults()));
    // The rewritten file reads back cleanly.
    key_config again;
    EXPECT_EQ(read_key_config(again), key_file_status::loaded);
    EXPECT_EQ(again, defaults());
  }
}

TEST(KeyConfig, ParseRejectsWithoutTouchingTheTables) {
  key_config keys = defaults();
  keys.play_key_table[KEY_ROW_KEY][4] = pf::key::V;
  const key_config before = keys;
  std::vector<uint8_t> bad = image(defaults());
  // Setting the second byte of play key 1 gives 45 + 256 = 301, which is out of range. The null
  // and 100-byte calls fail too, and after every failure the tables keep their values.
  bad[(16 + 1) * 4 + 1] = 1;  // play key 1 becomes 45 + 256
  EXPECT_FALSE(parse_key_config(bad.data(), bad.size(), keys));
  EXPECT_FALSE(parse_key_config(nullptr, 128, keys));
  EXPECT_FALSE(parse_key_config(bad.data(), 100, keys));
  EXPECT_EQ(keys, before);
}

// 0 and 255 are valid codes. -5 and 9999 pass because they sit in menu columns 4 and 5, which are
// not checked.
TEST(KeyConfig, KeyCodesAtTheEdgesOfTheKeyboardAreAccepted) {
  key_config keys = defaults();
  keys.play_key_table[KEY_ROW_KEY] = {0, 255, 1, 0, 0, 0, 0, 0};
  keys.menu_key_table[KEY_ROW_KEY] = {255, 0, 0, 0, -5, 9999, 0, 0};
  const std::vector<uint8_t> b = image(keys);
  key_config read;
  ASSERT_TRUE(parse_key_config(b.data(), b.size(), read));
  EXPECT_EQ(read, keys);
}

}  // namespace
