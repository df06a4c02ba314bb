// Archives written by our packer in every layout, read back through the reader: entries,
// names, streams, memory images, listings, and the lookup order between archives and plain
// files through the file layer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../support/program_links.h"
#include "archive/archive.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/system.h"
#include "tools/pack/pack.h"

namespace fs = std::filesystem;

namespace {

using bytes = std::vector<uint8_t>;

// Copies the characters of s byte for byte, with no terminator added.
bytes text_bytes(const std::string& s) { return bytes(s.begin(), s.end()); }

// Builds the tree the reader tests lean on: a short text, a long repetitive table that compresses
// well, an empty file and a name of exactly four bytes. It adds mixed-case names two folders deep
// and 5000 bytes of noise.
std::vector<pack::source_file> sample_tree() {
  std::vector<pack::source_file> files;
  std::string repeated;
  // Four hundred lines cycling through seven stage numbers, so the text repeats heavily.
  for (int i = 0; i < 400; ++i) repeated += "enemy,12,34,stage " + std::to_string(i % 7) + "\n";
  files.push_back({"readme.txt", text_bytes("plain words")});
  files.push_back({"table.csv", text_bytes(repeated)});
  files.push_back({"empty.bin", {}});
  files.push_back({"abcd", text_bytes("four-letter name")});
  files.push_back({"Map/Stage_01.fmf", text_bytes(repeated + "map")});
  files.push_back({"Map/deep/Inner.TXT", text_bytes("inner file")});
  bytes noise(5000);
  uint32_t s = 7;
  // A linear congruential generator seeded with 7 keeps the top byte of each state. Every call
  // yields the same noise, so sample_tree() can be called again to get the expected bytes.
  for (uint8_t& b : noise) b = static_cast<uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
  files.push_back({"Map/deep/noise.bin", noise});
  return files;
}

// A fresh temporary folder, removed with all its contents when the object goes out of scope. The
// error_code form of remove_all keeps the destructor from throwing.
struct temp_folder {
  std::string dir = program_links::make_temp_dir("taliverne_archive_");
  ~temp_folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string path(const std::string& rel) const { return dir + "/" + rel; }
  // Parent folders are created first, so nested names such as "data/plain_only.txt" can be written
  // directly.
  void write(const std::string& rel, const bytes& b) const {
    fs::create_directories(fs::path(path(rel)).parent_path());
    std::ofstream(path(rel), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

// Reads in 1000-byte pieces, so longer entries such as the table are read over several calls.
bytes read_stream(uint32_t h) {
  bytes out;
  uint8_t buf[1000];
  for (;;) {
    const int64_t n = archive_stream_read(buf, 1, sizeof buf, h);
    if (n <= 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

// The module pointed at a folder, with the extension and key the game uses.
struct module_fixture : ::testing::Test {
  temp_folder folder;
  // Default-built archives in these tests open with "9081", so the key string set here must match
  // the packer's default key.
  void SetUp() override {
    archive_module_init();
    archive_set_extension("dat");
    archive_set_key_string("9081");
    const std::string dir = folder.dir;
    // Captures a copy of the folder path rather than the fixture.
    archive_set_path_resolver([dir](const std::string& rel) { return dir + "/" + rel; });
  }
  // The resolver is cleared and unused archives are released before the temp_folder member is
  // destroyed. This leaves no open archive or resolver pointing into the deleted folder.
  void TearDown() override {
    archive_set_path_resolver(nullptr);
    archive_release_unused();
  }
};

// Packs the same tree in versions 0 to 6, stored and compressed, plus several code pages. Each
// archive is opened with the key, and every entry must be found under three spellings and read
// back exactly.
TEST(ArchiveReader, EveryLayoutAndCodePageReadsBack) {
  temp_folder folder;
  const std::vector<pack::source_file> files = sample_tree();
  struct layout {
    int version;
    uint32_t code_page;
    bool compress;
  };
  std::vector<layout> layouts;
  // Fourteen UTF-8 layouts come first, then five with other code pages.
  for (int v = 0; v <= 6; ++v)
    for (bool c : {false, true}) layouts.push_back({v, 65001, c});
  layouts.push_back({4, 932, true});
  layouts.push_back({5, 1200, true});
  layouts.push_back({6, 1201, false});
  layouts.push_back({6, 32766, true});
  layouts.push_back({5, 1252, true});
  for (const layout& l : layouts) {
    pack::options opt;
    opt.version = l.version;
    opt.code_page = l.code_page;
    opt.compress = l.compress;
    // For example, version 4, code page 932, compressed gives "v4_932c".
    const std::string name = "v" + std::to_string(l.version) + "_" + std::to_string(l.code_page) + (l.compress ? "c" : "s");
    const bytes archive = pack::build_archive(files, opt);
    folder.write(name, archive);
    SCOPED_TRACE(name);
    archive_context ctx;
    ASSERT_EQ(archive_open_file(ctx, folder.path(name), "9081"), 0);
    // Only version 6 archives are wide. Below version 4 the reader reports 932 whatever code page
    // the options held.
    EXPECT_EQ(ctx.wide, l.version == 6);
    EXPECT_EQ(ctx.code_page, l.version >= 4 ? l.code_page : 932u);
    for (const pack::source_file& f : files) {
      // The same entry in capitals with backslashes and in small letters with slashes.
      std::string upper = f.path, lower = f.path;
      // Turns "Map/deep/Inner.TXT" into "MAP\DEEP\INNER.TXT", with backslashes as separators.
      for (char& c : upper) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const std::string& p : {f.path, upper, lower}) {
        std::string inner;
        // Names are given in UTF-8 (65001) and converted into the archive's code page before
        // lookup.
        ASSERT_TRUE(archive_convert_string(p, 65001, ctx.code_page, inner));
        file_entry e;
        ASSERT_TRUE(archive_find_entry(ctx, inner, e)) << p;
        bytes got;
        ASSERT_TRUE(archive_read_whole_entry(ctx, e, got)) << p;
        EXPECT_EQ(got, f.bytes) << p;
      }
    }
    file_entry e;
    std::string inner;
    // Folders themselves, a trailing slash and a path through a file must all miss. So must a
    // subpath without its top folder, a missing middle folder and a prefix of the four-letter name
    // "abcd".
    for (const char* missing : {"nothing.txt", "map", "map/", "map/deep", "readme.txt/x", "deep/inner.txt", "map/nothing/inner.txt", "abc"}) {
      ASSERT_TRUE(archive_convert_string(missing, 65001, ctx.code_page, inner));
      EXPECT_FALSE(archive_find_entry(ctx, inner, e)) << missing;
    }
    // Compression is only checked from version 2 on. The table's repetition makes its stored size
    // smaller than its data size.
    if (l.compress && l.version >= 2) {
      ASSERT_TRUE(archive_convert_string("table.csv", 65001, ctx.code_page, inner));
      ASSERT_TRUE(archive_find_entry(ctx, inner, e));
      EXPECT_TRUE(e.compressed());
      EXPECT_LT(e.compressed_size, e.data_size);
    }
  }
}

TEST(ArchiveReader, UnlistedCodePagesReadAsShiftJis) {
  // Any value outside the accepted set maps to 932. The last case has 65001 in its low 32 bits but
  // a higher bit set, so the whole 64-bit value must be compared.
  for (uint64_t cp : {0ull, 32765ull, 437ull, 65000ull, (1ull << 32) | 65001ull}) EXPECT_EQ(archive_valid_code_page(cp), 932u) << cp;
  for (uint64_t cp : {936ull, 949ull, 950ull, 1252ull, 65001ull, 1200ull, 1201ull, 32764ull, 32766ull, 32767ull})
    EXPECT_EQ(archive_valid_code_page(cp), cp);
  // An archive that names an unlisted code page still opens, its names taken as 932.
  temp_folder folder;
  pack::options opt;
  opt.code_page = 32765;
  folder.write("odd", pack::build_archive(sample_tree(), opt));
  archive_context ctx;
  ASSERT_EQ(archive_open_file(ctx, folder.path("odd"), "9081"), 0);
  EXPECT_EQ(ctx.code_page, 932u);
  file_entry e;
  // The name is passed unconverted; it is plain ASCII with slashes.
  EXPECT_TRUE(archive_find_entry(ctx, "map/deep/inner.txt", e));
}

// archive_make_search_name takes the first path component (up to the slash, here "abcd"). It
// upper-cases it, pads it with zeros to whole four-byte words and stores the byte sum as parity:
// 65 + 66 + 67 + 68 = 266. length is the component's byte count.
TEST(ArchiveReader, NamesAreStoredInBothCopiesWithParity) {
  // A name of exactly four bytes takes two words per copy.
  archive_context ctx;
  ctx.code_page = 65001;
  search_name s;
  size_t length = 0;
  ASSERT_TRUE(archive_make_search_name(ctx, "abcd/rest", 0, s, length));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(s.word_count, 2);
  EXPECT_EQ(s.name, (bytes{'A', 'B', 'C', 'D', 0, 0, 0, 0}));
  EXPECT_EQ(s.parity, 'A' + 'B' + 'C' + 'D');
  // Only a to z change; in Shift-JIS a trail byte in that range stays as it is.
  ctx.code_page = 932;
  // 0x83 is a lead byte, so the following 'a' is its trail byte and stays lower case; only the
  // lone 'b' becomes 'B'.
  const std::string sjis = std::string("\x83") + "a" + "b";
  ASSERT_TRUE(archive_make_search_name(ctx, sjis, 0, s, length));
  EXPECT_EQ(s.name, (bytes{0x83, 'a', 'B', 0}));
  // A Shift-JIS trail byte of 0x5C is no separator.
  const std::string sjis_sep = std::string("\x95\x5C") + "x\\y";
  // "\x95\x5C" is one two-byte character, so the first separator is the backslash after "x". That
  // gives a length of 3.
  ASSERT_TRUE(archive_make_search_name(ctx, sjis_sep, 0, s, length));
  EXPECT_EQ(length, 3u);
}

// Builds archives with another key string, with the alternative key, and with no key string. Under
// "9081" only the first is refused (-1); it opens once its own string "1234" is given.
TEST(ArchiveReader, KeysOfOtherStringsFailAndTheAlternativeKeyOpens) {
  temp_folder folder;
  pack::options other;
  other.key_string = "1234";
  folder.write("other", pack::build_archive(sample_tree(), other));
  pack::options alternative;
  alternative.alternative_key = true;
  folder.write("alternative", pack::build_archive(sample_tree(), alternative));
  pack::options none;
  none.no_key_string = true;
  folder.write("none", pack::build_archive(sample_tree(), none));
  archive_context a, b, c, d;
  EXPECT_EQ(archive_open_file(a, folder.path("other"), "9081"), -1);
  EXPECT_EQ(archive_open_file(b, folder.path("alternative"), "9081"), 0);
  EXPECT_EQ(archive_open_file(c, folder.path("none"), nullptr), 0);
  EXPECT_EQ(archive_open_file(d, folder.path("other"), "1234"), 0);
  // A key string set later does not change an archive already open.
  file_entry e;
  ASSERT_TRUE(archive_find_entry(d, "readme.txt", e));
  bytes got;
  ASSERT_TRUE(archive_read_whole_entry(d, e, got));
  EXPECT_EQ(got, text_bytes("plain words"));
}

// Runs versions 1, 4, 5 and 6 with all four combinations of the copy and keep flags. The caller's
// buffer must equal the original after archive_close, and with either flag set it must already be
// unchanged while the archive is open.
TEST(ArchiveReader, ImagesInMemoryAreGivenBackAsTheyCame) {
  for (int version : {1, 4, 5, 6}) {
    SCOPED_TRACE(version);
    pack::options opt;
    opt.version = version;
    const bytes original = pack::build_archive(sample_tree(), opt);
    struct mode {
      bool copy, keep;
    } modes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const mode& m : modes) {
      bytes image = original;
      archive_context ctx;
      ASSERT_EQ(archive_open_image(ctx, image.data(), image.size(), m.copy, m.keep, "9081", nullptr), 0);
      if (m.copy || m.keep) {
        EXPECT_EQ(image, original) << "the caller's image was written to";
      }
      for (const pack::source_file& f : sample_tree()) {
        file_entry e;
        ASSERT_TRUE(archive_find_entry(ctx, f.path, e)) << f.path;
        bytes got;
        ASSERT_TRUE(archive_read_whole_entry(ctx, e, got)) << f.path;
        EXPECT_EQ(got, f.bytes) << f.path;
      }
      archive_close(ctx);
      EXPECT_EQ(image, original) << "copy " << m.copy << " keep " << m.keep;
    }
    // A refused image is never touched either.
    bytes broken = original;
    // Cutting three bytes off the end makes the image unreadable, so the open must return -1.
    broken.resize(broken.size() - 3);
    const bytes before = broken;
    archive_context bad;
    EXPECT_EQ(archive_open_image(bad, broken.data(), broken.size(), false, false, "9081", nullptr), -1);
    EXPECT_EQ(broken, before);
  }
}

// archive_load_whole reads the whole file into memory, so archive_get_image returns a pointer, and
// archive_entry_location gives an entry's offset and size in that image. An archive opened from a
// file for streaming has no image.
TEST(ArchiveReader, WholeLoadAndEntryLocation) {
  temp_folder folder;
  pack::options opt;
  opt.version = 6;
  opt.compress = false;
  folder.write("wide.dat", pack::build_archive(sample_tree(), opt));
  archive_context ctx;
  ASSERT_EQ(archive_load_whole(ctx, folder.path("wide.dat"), "9081"), 0);
  ASSERT_NE(archive_get_image(ctx), nullptr);
  uint64_t offset = 0, size = 0;
  ASSERT_EQ(archive_entry_location(ctx, 65001, "MAP/DEEP/INNER.TXT", &offset, &size), 0);
  // "inner file" is 10 bytes.
  EXPECT_EQ(size, 10u);
  // The image holds plain bytes once loaded.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(archive_get_image(ctx)) + offset, size), "inner file");
  EXPECT_EQ(archive_entry_location(ctx, 65001, "map/none.txt", &offset, &size), -1);
  archive_context streamed;
  ASSERT_EQ(archive_open_file(streamed, folder.path("wide.dat"), "9081"), 0);
  EXPECT_EQ(archive_get_image(streamed), nullptr);
}

// Read returns whole items in fread style. Seek takes origin 0, 1 or 2 and clamps the position to
// the range 0 to size. The end flag is set only by a read attempted at the end, and a seek clears
// it.
TEST_F(module_fixture, StreamsReadItemsSeekAndReportTheEnd) {
  pack::options opt;
  folder.write("data.dat", pack::build_archive({{"ten.bin", text_bytes("0123456789")}, {"sub/big.csv", sample_tree()[1].bytes}}, opt));
  const uint32_t h = archive_stream_open("data/ten.bin");
  ASSERT_NE(h, 0u);
  // The handle carries every bit of STREAM_HANDLE_BITS.
  EXPECT_EQ(h & STREAM_HANDLE_BITS, STREAM_HANDLE_BITS);
  EXPECT_EQ(archive_stream_size(h), 10);
  uint8_t buf[64] = {};
  // Origin 0 counts from the start, so reading begins at byte 4.
  EXPECT_EQ(archive_stream_seek(h, 4, 0), 0);
  // 10 items of 4 bytes with 6 left: one whole item, all 6 bytes copied, at the end.
  EXPECT_EQ(archive_stream_read(buf, 4, 10, h), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "456789");
  EXPECT_EQ(archive_stream_tell(h), 10);
  EXPECT_EQ(archive_stream_eof(h), 0) << "reading exactly to the end sets no end flag";
  EXPECT_EQ(archive_stream_read(buf, 1, 1, h), 0);
  EXPECT_EQ(archive_stream_eof(h), -1);
  EXPECT_EQ(archive_stream_seek(h, -3, 1), 0);
  EXPECT_EQ(archive_stream_eof(h), 0);
  // Seeks beyond either end are clamped: 100 from the end stops at 10 and -100 from the current
  // place stops at 0. INT64_MAX from the current place checks an offset that, added to the
  // position, would not fit in int64.
  EXPECT_EQ(archive_stream_seek(h, 100, 2), 0);
  EXPECT_EQ(archive_stream_tell(h), 10);
  EXPECT_EQ(archive_stream_seek(h, -100, 1), 0);
  EXPECT_EQ(archive_stream_tell(h), 0);
  EXPECT_EQ(archive_stream_seek(h, INT64_MAX, 1), 0);
  EXPECT_EQ(archive_stream_tell(h), 10);
  // An item size of 0 reads nothing.
  EXPECT_EQ(archive_stream_read(buf, 0, 5, h), 0);
  EXPECT_EQ(archive_stream_idle(h), 1);
  EXPECT_EQ(archive_stream_close(h), 0);
  // A closed or never-issued handle is refused by every operation.
  for (uint32_t bad : {h, 0u, 0x12345u, STREAM_HANDLE_BITS | 0x0FFFFFFFu}) {
    EXPECT_EQ(archive_stream_close(bad), -1);
    EXPECT_EQ(archive_stream_read(buf, 1, 1, bad), -1);
    EXPECT_EQ(archive_stream_tell(bad), -1);
    EXPECT_EQ(archive_stream_eof(bad), -1);
    EXPECT_EQ(archive_stream_idle(bad), -1);
  }
  // The asynchronous form decodes the compressed entry when next polled.
  const uint32_t a = archive_stream_open("data/sub/big.csv", true);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(archive_stream_idle(a), 1);
  EXPECT_EQ(read_stream(a), sample_tree()[1].bytes);
  EXPECT_EQ(archive_stream_close(a), 0);
  // A plain read unscrambles its bytes once the stream is polled.
  const uint32_t p = archive_stream_open("data/ten.bin", true);
  ASSERT_NE(p, 0u);
  EXPECT_EQ(archive_stream_read(buf, 1, 10, p), 10);
  EXPECT_EQ(archive_stream_idle(p), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), "0123456789");
  archive_stream_close(p);
}

// Each resolved path or opened stream adds one to its archive slot's count, and a failed open
// leaves the count where it was. After the releases the count is 0, yet the archive stays open
// until archive_release_unused.
TEST_F(module_fixture, ArchivesStayOpenAndCountTheirUsers) {
  folder.write("data.dat", pack::build_archive(sample_tree(), pack::options{}));
  int slot = -1;
  std::string inner;
  // The leading folder "data" picks the archive, and the rest comes back as the inner name. This
  // call holds one reference until it is released.
  ASSERT_EQ(archive_resolve_path("data/map/deep/inner.txt", slot, &inner), 0);
  EXPECT_EQ(inner, "map/deep/inner.txt");
  EXPECT_EQ(archive_slot_refs(slot), 1);
  const uint32_t h1 = archive_stream_open("data/readme.txt");
  const uint32_t h2 = archive_stream_open("data\\README.TXT");
  ASSERT_NE(h1, 0u);
  ASSERT_NE(h2, 0u);
  // The resolve and two streams make three; the second spelling, with a backslash and capitals,
  // finds the same archive.
  EXPECT_EQ(archive_slot_refs(slot), 3);
  EXPECT_EQ(archive_stream_open("data/not_there.txt"), 0u);
  EXPECT_EQ(archive_slot_refs(slot), 3) << "a miss gives its count back";
  archive_stream_close(h1);
  archive_stream_close(h2);
  archive_release_slot(slot);
  archive_release_slot(slot);
  EXPECT_EQ(archive_slot_refs(slot), 0);
  // Still open with nobody using it, and found again in the same place.
  EXPECT_EQ(archive_open_count(), 1);
  int again = -1;
  ASSERT_EQ(archive_resolve_path("data/readme.txt", again, nullptr), 0);
  EXPECT_EQ(again, slot);
  archive_release_slot(again);
  archive_release_unused();
  EXPECT_EQ(archive_open_count(), 0);
  // No folder, a single name, and paths that would leave the folder find nothing.
  for (const char* p : {"readme.txt", "../data/readme.txt", "/data/readme.txt", "data//readme.txt", "data/./readme.txt", ""})
    EXPECT_EQ(archive_resolve_path(p, slot, &inner), -1) << p;
}

// archive_open_cached opens an archive by full path, or returns the slot it already holds, and
// adds a reference. archive_release_unused closes those with no references and returns how many
// open archives it examined.
TEST_F(module_fixture, OpenArchivesAreFoundAgainAcrossEmptiedSlots) {
  for (const char* name : {"a.dat", "b.dat", "c.dat", "d.dat"})
    folder.write(name, pack::build_archive({{"x.txt", text_bytes(name)}}, pack::options{}));
  // Archives other tests left in use count too.
  archive_release_unused();
  const int before = archive_open_count();
  int slots[4];
  for (int i = 0; i < 4; ++i) {
    // Opens "a.dat" through "d.dat" in turn.
    slots[i] = archive_open_cached(folder.path(std::string(1, static_cast<char>('a' + i)) + ".dat"));
    ASSERT_GE(slots[i], 0);
  }
  // Empty the slots of a and c: the table has gaps before and between the open ones.
  archive_release_slot(slots[0]);
  archive_release_slot(slots[2]);
  EXPECT_EQ(archive_release_unused(), before + 4) << "every open archive is looked at";
  EXPECT_EQ(archive_open_count(), before + 2);
  EXPECT_EQ(archive_open_cached(folder.path("d.dat")), slots[3]) << "the last one past the gaps";
  EXPECT_EQ(archive_open_cached(folder.path("b.dat")), slots[1]);
  EXPECT_EQ(archive_open_count(), before + 2) << "nothing opened twice";
  // d holds two references: its first open and the lookup just made.
  EXPECT_EQ(archive_slot_refs(slots[3]), 2);
  // c, opened again, takes a free slot and is found there.
  const int c = archive_open_cached(folder.path("c.dat"));
  ASSERT_GE(c, 0);
  EXPECT_EQ(archive_open_cached(folder.path("c.dat")), c);
  EXPECT_EQ(archive_open_count(), before + 3);
  // Gives back two references each for b, d and c, so all three become unused.
  for (int s : {slots[1], slots[1], slots[3], slots[3], c, c}) archive_release_slot(s);
  EXPECT_EQ(archive_release_unused(), before + 3);
  EXPECT_EQ(archive_open_count(), before);
}

// A 64-character extension is refused in favour of "DXA", while 63 characters are accepted. The
// archive here is named with DXA, so the stream opens only through that fallback.
TEST_F(module_fixture, ExtensionFallsBackToDXA) {
  folder.write("data.DXA", pack::build_archive(sample_tree(), pack::options{}));
  archive_set_extension(std::string(64, 'x'));
  EXPECT_EQ(archive_extension(), "DXA");
  const uint32_t h = archive_stream_open("data/readme.txt");
  EXPECT_NE(h, 0u);
  archive_stream_close(h);
  archive_set_extension(std::string(63, 'x'));
  EXPECT_EQ(archive_extension(), std::string(63, 'x'));
  // Puts back the extension the fixture set up.
  archive_set_extension("dat");
}

// The folder part of a pattern is resolved like a path, and matching ignores case. Names come back
// as stored, and the lambda marks folders with a trailing "/".
TEST_F(module_fixture, ListingsInsideArchivesAndOfPlainFolders) {
  folder.write("data.dat", pack::build_archive(sample_tree(), pack::options{}));
  auto list = [](const std::string& pattern) {
    std::vector<std::string> names;
    find_info info;
    find_record* f = archive_find_first(pattern, &info);
    if (!f) return names;
    do names.push_back(info.name + (info.folder ? "/" : "")); while (archive_find_next(f, &info) == 0);
    archive_find_close(f);
    return names;
  };
  // The archive's top level lists "." but no ".."; a nested folder lists both after its files.
  EXPECT_EQ(list("data/*"), (std::vector<std::string>{"Map/", "abcd", "empty.bin", "readme.txt", "table.csv", "."}));
  EXPECT_EQ(list("data/map/deep/*"), (std::vector<std::string>{"Inner.TXT", "noise.bin", ".", ".."}));
  EXPECT_EQ(list("data/MAP/DEEP/*.txt"), (std::vector<std::string>{"Inner.TXT"}));
  // '?' takes any one character, so "?EA*" matches only "readme.txt" (R, E, A once upper-cased).
  EXPECT_EQ(list("data/?EA*"), (std::vector<std::string>{"readme.txt"}));
  EXPECT_TRUE(list("data/*.png").empty());
  EXPECT_TRUE(list("data/nothing/*").empty());
  find_info info;
  find_record* f = archive_find_first("data/map/deep/inner.txt", &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.size, 10u);
  EXPECT_EQ(info.creation[0], 2026);
  archive_find_close(f);
  // Plain files of a folder that has an archive are not listed.
  folder.write("data/plain_only.txt", text_bytes("x"));
  EXPECT_TRUE(list("data/plain*").empty());
  // A folder without an archive lists its plain files.
  folder.write("other/one.txt", text_bytes("1"));
  folder.write("other/two.bin", text_bytes("2"));
  EXPECT_EQ(list("other/*.txt"), (std::vector<std::string>{"one.txt"}));
}

// archive_match_wildcard returns 0 on a match and -1 otherwise. '*' takes the first occurrence of
// what follows it and does not try later ones: in "AXA", "*A" stops at the first A and leaves "XA"
// unmatched, while "A*A" matches.
TEST(ArchiveWildcard, StarTakesTheFirstOccurrence) {
  struct cse {
    const char* name;
    const char* pattern;
    int result;
  } cases[] = {
      {"AXA", "*A", -1}, {"AXA", "A*A", 0}, {"AXA", "*", 0},  {"", "*", 0},      {"", "**", 0},
      {"AB", "A?", 0},   {"AB", "A", -1},   {"A", "AB", -1},  {"README.TXT", "*.TXT", 0},
      {"AB", "A**", 0},  {"ABC", "?B?", 0}, {"ABC", "", -1},
  };
  for (const cse& c : cases) EXPECT_EQ(archive_match_wildcard(65001, c.name, c.pattern), c.result) << c.name << " ~ " << c.pattern;
}

// The file layer with archives switched on, over a program folder of its own.
struct lookup_fixture : ::testing::Test {
  temp_folder folder;
  std::string old_dir;
  // The program folder points at the temp folder, and the key string is cleared before
  // set_up_archives sets it again from archive_key_setting.
  void SetUp() override {
    old_dir = pf::program_dir();
    pf::set_program_dir(folder.dir);
    archive_set_key_string(nullptr);
    set_up_archives();
  }
  // Undoes SetUp in reverse order: archives off, resolver cleared, unused archives closed, and
  // finally the old program folder restored.
  void TearDown() override {
    use_archives(false);
    archive_set_path_resolver(nullptr);
    archive_release_unused();
    pf::set_program_dir(old_dir);
  }
  std::string read(const std::string& path) {
    std::vector<uint8_t> b;
    if (!pf::read_file(path, b)) return "<none>";
    return std::string(b.begin(), b.end());
  }
};

// With archives on, a path whose top folder has an archive is served from it, and plain files are
// used when the entry is missing there. A deeper folder's archive is used only when no outer
// archive exists.
TEST_F(lookup_fixture, ArchiveFirstThenPlainFiles) {
  EXPECT_STREQ(archive_key_string(), archive_key_setting().c_str());
  folder.write("data.dat", pack::build_archive({{"both.txt", text_bytes("from the archive")},
                                                 {"map/in_archive.txt", text_bytes("archived map")}}, pack::options{}));
  folder.write("data/both.txt", text_bytes("plain"));
  folder.write("data/plain_only.txt", text_bytes("plain only"));
  folder.write("data/map.dat", pack::build_archive({{"in_archive.txt", text_bytes("inner archive")},
                                                     {"inner_only.txt", text_bytes("inner only")}}, pack::options{}));
  folder.write("data_02/sub.dat", pack::build_archive({{"x.txt", text_bytes("inner x")}}, pack::options{}));
  // "lang.ini" lies in no folder.
  folder.write("lang.ini", text_bytes("eng,18"));
  EXPECT_EQ(read("data\\both.txt"), "from the archive");
  EXPECT_EQ(read("DATA/BOTH.TXT"), "from the archive");
  EXPECT_EQ(read("data/plain_only.txt"), "plain only");
  // The outer folder's archive serves the whole path; the inner archive is never used.
  EXPECT_EQ(read("data\\map\\in_archive.txt"), "archived map");
  EXPECT_EQ(read("data/map/inner_only.txt"), "<none>");
  // Without an outer archive, the inner folder's archive serves.
  EXPECT_EQ(read("data_02\\sub\\x.txt"), "inner x");
  // A file in no folder never comes from an archive.
  EXPECT_EQ(read("lang.ini"), "eng,18");
  EXPECT_EQ(read("data/missing.txt"), "<none>");
  // Handle-based reading sees the same.
  const int h = pf::file_open("data\\both.txt");
  // pf::file_open returns 0 on failure.
  ASSERT_NE(h, 0);
  std::string line;
  EXPECT_TRUE(pf::file_getline(line, h));
  EXPECT_EQ(line, "from the archive");
  pf::file_close(h);
  // Closing the file handle also closes its archive stream.
  EXPECT_EQ(archive_stream_count(), 0);
  // Switched off, the plain files again.
  use_archives(false);
  EXPECT_EQ(read("data/both.txt"), "plain");
}

// set_up_archives takes the key from the TALIVERNE_ARCHIVE_KEY environment variable; when that is
// unset, it falls back to the built-in TALIVERNE_ARCHIVE_KEY.
TEST_F(lookup_fixture, KeySettingComesFromTheEnvironment) {
  setenv("TALIVERNE_ARCHIVE_KEY", "4321", 1);
  set_up_archives();
  EXPECT_STREQ(archive_key_string(), "4321");
  pack::options opt;
  opt.key_string = "4321";
  folder.write("sound.dat", pack::build_archive({{"a.wav", text_bytes("keyed differently")}}, opt));
  EXPECT_EQ(read("sound/a.wav"), "keyed differently");
  // Unsetting and setting up again restores the default key.
  unsetenv("TALIVERNE_ARCHIVE_KEY");
  set_up_archives();
  EXPECT_STREQ(archive_key_string(), TALIVERNE_ARCHIVE_KEY);
}

}  // namespace
