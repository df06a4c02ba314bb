/*
 * Tests how save_data reads and writes config.dat, equip.dat and result.dat, plus the save_io
 * checksum and decimal helpers. Most tests write a file, read it into a fresh save_data and
 * compare the result. A missing file is created from the defaults without a notice. A damaged file
 * must queue exactly one "... file is corrupted" notice, load the defaults, be rewritten as a file
 * that reads back cleanly, and leave its damaged bytes in a .bad copy. Between damaged cases,
 * pf::forget_kept_for_tests clears what the run kept from earlier reads of a file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/config_files.h"
#include "core/save_data.h"
#include "platform/files.h"
#include "../support/temp_program_dir.h"

using save_io::byte_sum_file;

class ConfigFiles : public TempProgramDir {};

TEST_F(ConfigFiles, DefaultConfigFileBytes) {
  save_data d;
  d.default_config();
  ASSERT_TRUE(d.write_config());
  const std::vector<uint8_t> expected = {
      0x01, 0, 0, 0, 0x07, 0, 0, 0, 0x07, 0, 0, 0, 0x01, 0, 0, 0,
      0x00, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
      0x00, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xF8, 0x67, 0x7E, 0x9E};
  EXPECT_EQ(read_bytes("save/config.dat"), expected);
  // The file is 68 bytes, and byte_sum over its first 64 must equal this constant.
  EXPECT_EQ(save_io::byte_sum(expected.data(), 64), 2659084280u);
}

TEST_F(ConfigFiles, ByteRule) {
  // A byte below 0x80 adds its plain value, while 0x80 and 0xFF add the values pinned here. For
  // the wrap, 0xFFFFFFF0 + 0x20 = 0x100000010, which truncates to 0x10.
  EXPECT_EQ(save_io::byte_sum_add(0, 0x7F), 127u);
  EXPECT_EQ(save_io::byte_sum_add(0, 0x80), 94967040u + 0x80u);
  EXPECT_EQ(save_io::byte_sum_add(0, 0xFF), 94967295u);
  // The sum wraps at 32 bits.
  EXPECT_EQ(save_io::byte_sum_add(0xFFFFFFF0u, 0x20), 0x10u);
}

TEST_F(ConfigFiles, ConfigRoundTripAndMissingFile) {
  save_data d;
  d.read_config();  // missing: defaults written, no notice
  EXPECT_TRUE(d.notices.empty());
  EXPECT_EQ(d.config[CONFIG_TUTORIAL], 2);
  EXPECT_EQ(read_bytes("save/config.dat").size(), 68u);
  d.config[CONFIG_VOL_BGM] = 3;
  // A negative value must survive the round trip unchanged.
  d.config[CONFIG_WINDOW_SIZE] = -200;
  ASSERT_TRUE(d.write_config());
  save_data e;
  e.read_config();
  EXPECT_TRUE(e.notices.empty());
  EXPECT_EQ(e.config, d.config);
  // A sound file read leaves no damaged copy behind.
  EXPECT_FALSE(exists("save/config.dat.bad"));
}

TEST_F(ConfigFiles, EquipDefaultsAndNewPlayer) {
  save_data d;
  d.default_equip();
  ASSERT_TRUE(d.write_equip());
  EXPECT_EQ(read_bytes("save/equip.dat"), std::vector<uint8_t>(44, 0));
  // equip.dat holds ten 32-bit values and then their byte sum at offset 40. The weapon slots 0, 6,
  // 12 and 18 sit at offsets 24 to 36, and every other value is zero, so the sum is 0+6+12+18 =
  // 36.
  d.reset_play_data("k");
  const auto bytes = read_bytes("save/equip.dat");
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(save_io::get_le32(bytes.data() + 24), 0);
  EXPECT_EQ(save_io::get_le32(bytes.data() + 28), 6);
  EXPECT_EQ(save_io::get_le32(bytes.data() + 32), 12);
  EXPECT_EQ(save_io::get_le32(bytes.data() + 36), 18);
  EXPECT_EQ(save_io::get_le32(bytes.data() + 40), 36);
  save_data e;
  e.read_equip();
  EXPECT_TRUE(e.notices.empty());
  EXPECT_EQ(e.weapon_slots, (std::array<int, 4>{0, 6, 12, 18}));
}

TEST_F(ConfigFiles, EquipMissingIsCreatedSilently) {
  save_data d;
  // The slots are preset to nonzero values so the check below proves the missing file reset them.
  d.weapon_slots = {5, 5, 5, 5};
  d.read_equip();
  EXPECT_TRUE(d.notices.empty());
  EXPECT_EQ(d.weapon_slots, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(read_bytes("save/equip.dat"), std::vector<uint8_t>(44, 0));
}

// A damaged file of each kind: the notice, defaults, a rewritten file and a .bad copy.
struct small_case {
  const char* name;
  const char* file;
  const char* notice;
  std::function<std::vector<uint8_t>()> make;
  std::function<void(save_data&)> read;
  std::function<void(const save_data&)> check_defaults;
};

TEST_F(ConfigFiles, DamagedVariants) {
  save_data good;
  good.default_config();
  good.config[CONFIG_VOL_WAV] = 4;
  std::vector<int32_t> cfg(good.config.begin(), good.config.end());
  // byte_sum_file gives a layout the reader accepts. CONFIG_VOL_WAV is set to 4 so it can be told
  // apart from the default of 7.
  const std::vector<uint8_t> config_ok = byte_sum_file(cfg);
  // Values 0 to 2 land in support_levels and values 6 to 9 in weapon_slots, as the final read-back
  // confirms.
  const std::vector<uint8_t> equip_ok = byte_sum_file({1, 2, 3, 0, 0, 0, 40, 50, 60, 70});

  auto read_config = [](save_data& d) { d.read_config(); };
  auto config_defaults = [](const save_data& d) { EXPECT_EQ(d.config[CONFIG_VOL_WAV], 7); };
  auto read_equip = [](save_data& d) { d.read_equip(); };
  auto equip_defaults = [](const save_data& d) {
    EXPECT_EQ(d.weapon_slots, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(d.support_levels[0], 0);
  };
  const char* cfg_file = "save/config.dat";
  const char* eq_file = "save/equip.dat";
  // Each change breaks one rule: the total length, the checksum (offset 64 for config, 40 for
  // equip), a value that no longer matches its sum, or a slot outside the range from -1 to the
  // inventory size.
  const std::vector<small_case> cases = {
      {"config empty", cfg_file, "Config file is corrupted", [] { return std::vector<uint8_t>(); },
       read_config, config_defaults},
      {"config short", cfg_file, "Config file is corrupted",
       [&] { return std::vector<uint8_t>(config_ok.begin(), config_ok.end() - 1); }, read_config,
       config_defaults},
      {"config long", cfg_file, "Config file is corrupted",
       [&] { auto b = config_ok; b.push_back(0); return b; }, read_config, config_defaults},
      {"config sum changed", cfg_file, "Config file is corrupted",
       [&] { auto b = config_ok; b[65] ^= 1; return b; }, read_config, config_defaults},
      {"config value changed", cfg_file, "Config file is corrupted",
       [&] { auto b = config_ok; b[4] = 9; return b; }, read_config, config_defaults},
      {"equip short", eq_file, "Equip file is corrupted",
       [&] { return std::vector<uint8_t>(equip_ok.begin(), equip_ok.begin() + 40); }, read_equip,
       equip_defaults},
      {"equip long", eq_file, "Equip file is corrupted",
       [&] { auto b = equip_ok; b.push_back(0); return b; }, read_equip, equip_defaults},
      {"equip sum changed", eq_file, "Equip file is corrupted",
       [&] { auto b = equip_ok; b[40] ^= 4; return b; }, read_equip, equip_defaults},
      {"equip slot past the inventory", eq_file, "Equip file is corrupted",
       [] { return byte_sum_file({0, 0, 0, 0, 0, 0, 0, 1024, 0, 0}); }, read_equip, equip_defaults},
      {"equip slot below -1", eq_file, "Equip file is corrupted",
       [] { return byte_sum_file({0, 0, 0, 0, 0, 0, -2, 6, 12, 18}); }, read_equip, equip_defaults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a start of its own: a file read whole before in the run keeps the run's data.
    pf::forget_kept_for_tests();
    const auto damaged = c.make();
    write_bytes(c.file, damaged);
    // Without this removal, the copy from a previous case would make this case's copy go to a
    // later name instead of .bad.
    std::filesystem::remove(path(std::string(c.file) + ".bad"));
    save_data d;
    // The slots start at 9 so that equip_defaults can show the read replaced them.
    d.weapon_slots = {9, 9, 9, 9};
    c.read(d);
    ASSERT_EQ(d.notices.size(), 1u);
    EXPECT_EQ(d.notices[0], c.notice);
    c.check_defaults(d);
    // The copy must hold the damaged bytes exactly as written.
    EXPECT_EQ(read_bytes(std::string(c.file) + ".bad"), damaged);
    save_data e;
    c.read(e);  // the rewritten file is sound
    EXPECT_TRUE(e.notices.empty());
  }
  // The sound files themselves read back.
  write_bytes(eq_file, equip_ok);
  save_data d;
  d.read_equip();
  EXPECT_TRUE(d.notices.empty());
  EXPECT_EQ(d.weapon_slots, (std::array<int, 4>{40, 50, 60, 70}));
  EXPECT_EQ(d.support_levels[2], 3);
}

TEST_F(ConfigFiles, ResultRoundTripGoalNotCovered) {
  save_data d;
  // Each entry is built as {state, progress, goal}. Entry 7 gets a negative progress to check that
  // negative values round-trip.
  for (int i = 0; i < 64; ++i) d.results[i] = {i % 3, i * 1000, 5};
  d.results[7].progress = -5;
  ASSERT_TRUE(d.write_result());
  auto bytes = read_bytes("save/result.dat");
  // 64 entries of 12 bytes make 768, and checksum text follows them.
  ASSERT_GT(bytes.size(), 768u);

  save_data e;
  e.read_result();
  EXPECT_TRUE(e.notices.empty());
  EXPECT_EQ(e.results[63].progress, 63000);
  EXPECT_EQ(e.results[7].progress, -5);

  // Offset 8 is the third field of entry 0. The checksum does not cover it, so the change is read
  // back without a notice.
  bytes[8] = 99;  // goal of entry 0: not covered
  write_bytes("save/result.dat", bytes);
  save_data f;
  f.read_result();
  EXPECT_TRUE(f.notices.empty());
  EXPECT_EQ(f.results[0].goal, 99);
}

TEST_F(ConfigFiles, ResultDamagedAndMissing) {
  save_data d;
  for (auto& r : d.results) r = {2, 3, 4};
  d.read_result();  // missing: reset silently, goals kept
  EXPECT_TRUE(d.notices.empty());
  EXPECT_EQ(d.results[5].state, 0);
  EXPECT_EQ(d.results[5].goal, 4);
  ASSERT_TRUE(exists("save/result.dat"));

  // The damages are: no checksum text at all; a file far too short; a changed byte whose "0" sum
  // no longer matches; and a sum text with a trailing space.
  const std::vector<std::vector<uint8_t>> damaged = {
      std::vector<uint8_t>(768, 0),                      // no checksum text
      std::vector<uint8_t>(100, 0),                      // short
      [] { std::vector<uint8_t> b(768, 0); b[0] = 1; b.push_back('0'); return b; }(),
      [] { std::vector<uint8_t> b(768, 0); b.push_back('0'); b.push_back(' '); return b; }(),
  };
  // Each damage is kept beside the earlier ones: result.dat.bad, then .bad.2 and on.
  for (size_t i = 0; i < damaged.size(); ++i) {
    const auto& bytes = damaged[i];
    write_bytes("save/result.dat", bytes);
    save_data e;
    // The goals (4) are set beforehand to check that a damaged read resets the states but keeps
    // the goals.
    for (auto& r : e.results) r = {2, 3, 4};
    e.read_result();
    ASSERT_EQ(e.notices.size(), 1u);
    EXPECT_EQ(e.notices[0], "Result file is corrupted");
    EXPECT_EQ(e.results[0].state, 0);
    EXPECT_EQ(e.results[0].goal, 4);
    // Copy names advance without replacing earlier copies: i = 0 gives result.dat.bad, i = 1 gives
    // .bad.2, and i = 3 gives .bad.4.
    EXPECT_EQ(read_bytes("save/result.dat.bad" + (i == 0 ? "" : "." + std::to_string(i + 1))), bytes);
  }
}

TEST_F(ConfigFiles, DecimalParser) {
  auto parse = [](const std::string& t, int32_t& v) {
    return save_io::parse_decimal(reinterpret_cast<const uint8_t*>(t.data()),
                                  reinterpret_cast<const uint8_t*>(t.data()) + t.size(), v);
  };
  int32_t v = 0;
  EXPECT_TRUE(parse("1834", v));
  EXPECT_EQ(v, 1834);
  EXPECT_TRUE(parse("-99999999", v));
  EXPECT_EQ(v, -99999999);
  // The parser rejects an empty string, a lone minus sign, a trailing non-digit and a leading plus
  // sign.
  EXPECT_FALSE(parse("", v));
  EXPECT_FALSE(parse("-", v));
  EXPECT_FALSE(parse("12a", v));
  EXPECT_FALSE(parse("+12", v));
  // 2147483648 is one past INT32_MAX, so it must fail rather than wrap.
  EXPECT_FALSE(parse("2147483648", v));
  EXPECT_FALSE(parse("123456789012", v));
}
