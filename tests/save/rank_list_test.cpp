/*
 * Exercises the ranking list of 256 entries: its defaults, the 520-byte record each entry
 * serializes to, the checksum over chosen fields, insertion by total, and how read treats missing
 * or damaged files. The file form is the 256 records back to back followed by one checksum
 * character, 133121 bytes in all. Insert places a result and rewrites the file under save/, so a
 * later read in the same test sees it. A damaged file is copied byte for byte to a .bad name and
 * replaced by defaults, which the next read accepts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/rank_list.h"
#include "platform/files.h"
#include "../support/temp_program_dir.h"

namespace {

const char* const LIST = "rank_list_normal.dat";
const std::string LIST_PATH = std::string("save/") + LIST;

// Builds an entry whose total() is `total`, since total() reads run_tally[7]; every other field
// keeps its default.
rank_entry result_with_total(int total, const char* name = "P") {
  rank_entry e;
  rank_entry::set_text(e.name, sizeof e.name, name);
  e.run_tally[7] = total;
  return e;
}

}  // namespace

class RankList : public TempProgramDir {};

TEST_F(RankList, DefaultEntryAndChecksum) {
  rank_list l;
  ASSERT_EQ(l.entries.size(), 256u);
  EXPECT_EQ(l.checksum(), 0);
  const rank_entry& e = l.entries[0];
  EXPECT_EQ(e.name_text(), "Nanashi");
  EXPECT_EQ(e.character, 27);
  EXPECT_STREQ(e.date, "2015/01/01");
  EXPECT_STREQ(e.version, "----");
  EXPECT_STREQ(e.player_key, "0123456789abcdef");
  const auto bytes = l.to_file();
  // 256 records of 520 bytes make 133120, plus one trailing checksum character; an all-default
  // list sums to 0 and ends in '0'.
  EXPECT_EQ(bytes.size(), 133120u + 1u);
  EXPECT_EQ(bytes.back(), '0');
}

TEST_F(RankList, RecordLayout) {
  rank_entry e = result_with_total(0x01020304, "ABC");
  e.fps = 60;
  e.character = 3;
  e.stage_tallies[7][11] = -1;
  rank_entry::set_text(e.save_key, sizeof e.save_key, "fedcba9876543210");
  uint8_t b[520];
  e.to_bytes(b);
  EXPECT_EQ(std::memcmp(b, "ABC\0", 4), 0);
  EXPECT_EQ(b[16], 60);
  EXPECT_EQ(b[20], 3);
  // Integers are stored little-endian: run_tally starts at byte 36, so slot 7 is at 64, with its
  // low byte 0x04 first and its high byte 0x01 at 67.
  EXPECT_EQ(b[36 + 7 * 4], 0x04);  // run total
  EXPECT_EQ(b[36 + 7 * 4 + 3], 0x01);
  // stage_tallies starts at byte 84 in rows of 12 ints (48 bytes); -1 makes every byte of [7][11]
  // 0xFF.
  EXPECT_EQ(b[84 + 7 * 48 + 11 * 4], 0xFF);
  EXPECT_EQ(std::memcmp(b + 468, "2015/01/01", 11), 0);
  EXPECT_EQ(std::memcmp(b + 479, "----", 5), 0);
  // The date is at 468 (11 bytes), the version at 479 (5), the player key at 485 and the save key
  // at 502 (17 each), with byte 519 left zero.
  EXPECT_EQ(std::memcmp(b + 502, "fedcba9876543210", 17), 0);
  EXPECT_EQ(b[519], 0);
  rank_entry back;
  ASSERT_TRUE(back.from_bytes(b));
  EXPECT_EQ(back.total(), 0x01020304);
  EXPECT_EQ(back.stage_tallies[7][11], -1);
}

TEST_F(RankList, ChecksumCoversTheListedInts) {
  rank_list l;
  l.entries[4].run_tally[7] = 10;
  l.entries[4].fps = 20;
  l.entries[4].time_ms = 30;
  l.entries[4].stage_tallies[2][6] = 40;  // ENEMY
  // 10 + 20 + 30 + 40 = 100: run_tally[7], fps, time_ms and column 6 of stage_tallies each count
  // toward the sum.
  EXPECT_EQ(l.checksum(), 100);
  l.entries[4].stage_tallies[2][4] = 1000;  // MEDAL: not covered
  l.entries[4].run_tally[0] = 1000;         // run HIT: not covered
  l.entries[4].character = 5;
  EXPECT_EQ(l.checksum(), 100);
}

TEST_F(RankList, MissingFileIsCreated) {
  rank_list l;
  l.entries[0] = result_with_total(5);
  // A missing file makes read return false, reset the entries (dropping the total of 5) and write
  // a fresh default file, with no .bad copy.
  EXPECT_FALSE(l.read(LIST));
  EXPECT_EQ(l.entries[0].total(), 0);
  EXPECT_EQ(read_bytes(LIST_PATH).size(), 133121u);
  EXPECT_FALSE(exists(LIST_PATH + ".bad"));
}

TEST_F(RankList, InsertTieLandsBelowEqualTotals) {
  rank_list l;
  // Entries 0 to 9 hold 1000 down to 991, entries 10 to 12 hold 500, and from 13 on each holds 100
  // - i/10 (99 at 13, 75 at 255), so the list starts in descending order.
  for (int i = 0; i < 256; ++i) l.entries[i] = result_with_total(i < 10 ? 1000 - i : (i <= 12 ? 500 : 100 - i / 10));
  l.entries[11].time_ms = 11;
  const int pos = l.insert(LIST, result_with_total(500, "NEW"));
  // The new 500 goes after the three existing 500s, so it lands at 13, the old entry 13 shifts to
  // 14, and the old entry 255 falls off.
  EXPECT_EQ(pos, 13);
  EXPECT_EQ(l.entries[13].name_text(), "NEW");
  EXPECT_EQ(l.entries[11].time_ms, 11);  // older equal results stay ahead
  EXPECT_EQ(l.entries[14].total(), 100 - 13 / 10);
  for (int i = 1; i < 256; ++i) EXPECT_GE(l.entries[i - 1].total(), l.entries[i].total());
  // Dated today and saved.
  EXPECT_EQ(std::strlen(l.entries[13].date), 10u);
  EXPECT_EQ(l.entries[13].date[4], '/');
  rank_list r;
  EXPECT_TRUE(r.read(LIST));
  EXPECT_EQ(r.entries[13].name_text(), "NEW");
}

TEST_F(RankList, InsertIntoDefaultAndBelowLast) {
  rank_list l;
  // Every default entry totals 0, so a tie at 0 sorts below them all at 255; 7 beats them all and
  // goes to 0.
  EXPECT_EQ(l.insert(LIST, result_with_total(0, "ZERO")), 255);
  EXPECT_EQ(l.entries[255].name_text(), "ZERO");
  EXPECT_EQ(l.insert(LIST, result_with_total(7, "SEVEN")), 0);
  for (auto& e : l.entries) e.run_tally[7] = 50;
  // With all 256 totals at 50, 49 is below the last entry and is not placed (-1), while 50 ties
  // and takes slot 255.
  EXPECT_EQ(l.insert(LIST, result_with_total(49)), -1);
  EXPECT_EQ(l.insert(LIST, result_with_total(50, "LAST")), 255);
  EXPECT_EQ(l.entries.size(), 256u);
}

TEST_F(RankList, RoundTripAndClear) {
  rank_list l;
  l.insert(LIST, result_with_total(300, "A"));
  l.insert(LIST, result_with_total(900, "B"));
  rank_list r;
  ASSERT_TRUE(r.read(LIST));
  EXPECT_EQ(r.to_file(), l.to_file());
  r.clear();
  EXPECT_EQ(r.checksum(), 0);
  EXPECT_EQ(r.entries[0].name_text(), "Nanashi");
}

TEST_F(RankList, DamagedFilesAreReset) {
  rank_list good;
  good.entries[0] = result_with_total(1234, "GOOD");
  const auto base = good.to_file();
  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
  cases.push_back({"lost checksum", std::vector<uint8_t>(base.begin(), base.begin() + 133120)});
  cases.push_back({"short", std::vector<uint8_t>(base.begin(), base.begin() + 520)});
  cases.push_back({"checksum wrong", [&] { auto b = base; b.back() = '1'; return b; }()});
  cases.push_back({"trailing garbage", [&] { auto b = base; b.push_back('x'); return b; }()});
  {
    rank_list bad = good;
    std::memset(bad.entries[3].name, 'N', 16);  // no terminating NUL, not covered by the sum
    cases.push_back({"unterminated name", bad.to_file()});
  }
  {
    auto b = base;
    std::memset(b.data() + 520 * 9 + 485, 'k', 17);  // player key of entry 9 without NUL
    cases.push_back({"unterminated key", b});
  }
  std::string said;
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Each case is a start of its own: a list read whole before in the run keeps the run's list.
    pf::forget_kept_for_tests();
    write_bytes(LIST_PATH, bytes);
    std::filesystem::remove(path(LIST_PATH + ".bad"));
    rank_list l;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(l.read(LIST));
    said += testing::internal::GetCapturedStderr();
    EXPECT_EQ(l.entries[0].name_text(), "Nanashi");
    // The .bad copy holds the damaged bytes unchanged, and read has already rewritten the file
    // with defaults, so the second read succeeds.
    EXPECT_EQ(read_bytes(LIST_PATH + ".bad"), bytes);
    rank_list again;
    EXPECT_TRUE(again.read(LIST));
  }
  // The game shows nothing, but standard error names the file once.
  EXPECT_EQ(said, "taliverne: save/" + std::string(LIST) + ": damaged; kept as " + std::string(LIST) +
                      ".bad and started afresh from the defaults\n");
}

TEST_F(RankList, FileNamesStayInTheSaveFolder) {
  EXPECT_TRUE(rank_file_name_ok("rank_list_sc01.dat"));
  EXPECT_FALSE(rank_file_name_ok("../rank.dat"));
  EXPECT_FALSE(rank_file_name_ok("a/b.dat"));
  EXPECT_FALSE(rank_file_name_ok("a\\b.dat"));
  EXPECT_FALSE(rank_file_name_ok(""));
  rank_list l;
  // write refuses a name that rank_file_name_ok rejects, so no escape.dat appears.
  EXPECT_FALSE(l.write("..\\escape.dat"));
  EXPECT_FALSE(exists("escape.dat"));
}
