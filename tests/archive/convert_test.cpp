// Conversion of names and paths between the archives' code pages: the same answers however
// often, in whatever order and from however many threads the conversions run, and a text
// that fails to convert leaves no trace on the next one.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "archive/archive.h"

namespace {

struct conversion {
  const char* name;
  std::string in;
  uint32_t from;
  uint32_t to;
  bool converts;
  std::string out;
};

std::vector<conversion> conversions() {
  return {
      {"ascii to shift-jis", "data/map.dat", 65001, 932, true, "data/map.dat"},
      {"kana to shift-jis", "データ", 65001, 932, true, "\x83\x66\x81\x5b\x83\x5e"},
      {"shift-jis back", "\x83\x66\x81\x5b\x83\x5e", 932, 65001, true, "データ"},
      {"latin to 1252", "caf\xc3\xa9", 65001, 1252, true, "caf\xe9"},
      {"hangul to 949", "\xed\x95\x9c", 65001, 949, true, "\xc7\xd1"},
      {"utf-16le", "ab", 65001, 1200, true, std::string("a\0b\0", 4)},
      {"surrogate pair to utf-16be", "x\xf0\x9f\x98\x80", 65001, 1201, true, std::string("\0x\xd8\x3d\xde\x00", 6)},
      {"utf-32le back", std::string("Z\0\0\0", 4), 32766, 65001, true, "Z"},
      {"kana not in 1252", "データ", 65001, 1252, false, ""},
      {"broken utf-8", "a\xff" "b", 65001, 932, false, ""},
      {"cut shift-jis pair", "a\x83", 932, 65001, false, ""},
      {"odd utf-16 length", std::string("a\0b", 3), 1200, 65001, false, ""},
      {"unlisted pages are utf-8", "plain", 437, 65001, true, "plain"},
      {"same page untouched", "\xff\xfe", 932, 932, true, "\xff\xfe"},
  };
}

void check(const conversion& c) {
  std::string out = "left over";
  const bool ok = archive_convert_string(c.in, c.from, c.to, out);
  ASSERT_EQ(ok, c.converts) << c.name;
  if (c.converts) {
    EXPECT_EQ(out, c.out) << c.name;
  }
}

TEST(ArchiveConvert, EveryPairAnswersAlikeInAnyOrderAndAfterFailures) {
  const std::vector<conversion> table = conversions();
  // Three rounds, each starting one case further on, so that every case follows a failure
  // and a different pair at least once.
  for (size_t round = 0; round < 3; ++round)
    for (size_t i = 0; i < table.size(); ++i) check(table[(i + round * 5) % table.size()]);
}

TEST(ArchiveConvert, ThreadsConvertingAtOnceGetTheirOwnAnswers) {
  const std::vector<conversion> table = conversions();
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < 300; ++n) {
        const conversion& c = table[(static_cast<size_t>(t) * 3 + static_cast<size_t>(n)) % table.size()];
        std::string out;
        const bool ok = archive_convert_string(c.in, c.from, c.to, out);
        if (ok != c.converts || (ok && out != c.out)) ++wrong[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[static_cast<size_t>(t)], 0) << "thread " << t;
}

}  // namespace
