// Damaged and hostile archives: an archive that does not hold together counts as absent and
// the plain file is read; an entry whose bytes do not decode fails alone. Never a crash, a
// hang or a read out of bounds (the suite runs under the sanitizers).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// Turns a string's characters into raw bytes for the archive builder and the file writer.
bytes bytes_of(const std::string& s) { return bytes(s.begin(), s.end()); }

// Sixty items "row N," with N cycling 0 to 4 give 360 bytes that repeat every 30, so the packer
// compresses this entry.
std::string repeated_text() {
  std::string s;
  for (int i = 0; i < 60; ++i) s += "row " + std::to_string(i % 5) + ",";
  return s;
}

// Root: the folder "sub" then "a.txt" (compressed); sub: "b.txt" (stored plain).
bytes sample(int version) {
  // The same two files are packed in each layout version the tests ask for.
  pack::options opt;
  opt.version = version;
  return pack::build_archive({{"a.txt", bytes_of(repeated_text())}, {"sub/b.txt", bytes_of("bee")}},
                             opt);
}

uint32_t rd32(const bytes& b, size_t at) {
  // Reads a 32-bit little-endian value; put32 below writes one the same way.
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void put32(bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Version 4 scrambles every byte at its file offset, so the whole file unscrambles at once;
// the edits below work on the plain layout and are scrambled again.
struct plain_v4 {
  bytes b;
  // Scrambling XORs with the key, so running the same pass on the scrambled file gives the plain
  // layout.
  explicit plain_v4(bytes scrambled) : b(std::move(scrambled)) { xor_all(); }
  void xor_all() {
    archive_key k;
    archive_make_key("9081", k);
    archive_xor_key(b.data(), b.size(), 0, k);
  }
  bytes scrambled() {
    // Scrambles a copy, leaving this plain image open to further edits.
    plain_v4 copy = *this;
    copy.xor_all();
    return copy.b;
  }
  // The offset of the table block sits at header byte 12; the offsets at 16 and 20 are relative to
  // it.
  size_t table() const { return rd32(b, 12); }
  // Entries are 44 bytes and folder records 16 bytes, counted from their tables inside the table
  // block.
  size_t entry(int i) const { return table() + rd32(b, 16) + 44 * static_cast<size_t>(i); }
  size_t dir(int j) const { return table() + rd32(b, 20) + 16 * static_cast<size_t>(j); }
  size_t name(int i) const { return table() + rd32(b, entry(i)); }
  // A name starts with a 16-bit little-endian word count, which the terminator cases use to reach
  // a name's last byte.
  size_t words(int i) const { return b[name(i)] | b[name(i) + 1] << 8; }
  // An entry's stored bytes lie at the header value at byte 8 plus the entry's field at offset 32.
  size_t stored(int i) const { return rd32(b, 8) + rd32(b, entry(i) + 32); }
};

struct damage_fixture : ::testing::Test {
  // Each test gets its own temporary program folder, removed in TearDown.
  std::string dir = program_links::make_temp_dir("taliverne_damage_");
  std::string old_dir;
  void SetUp() override {
    old_dir = pf::program_dir();
    pf::set_program_dir(dir);
    // The archive key variable is removed, so no key from the environment reaches these tests.
    unsetenv("TALIVERNE_ARCHIVE_KEY");
    set_up_archives();
    // The plain files hold other text than the archive's, so each read shows which source it came
    // from.
    write("data/a.txt", bytes_of("plain a"));
    write("data/sub/b.txt", bytes_of("plain b"));
  }
  void TearDown() override {
    // Restores the archive state and program folder the other suites expect, then removes the
    // temporary folder.
    use_archives(false);
    archive_set_path_resolver(nullptr);
    archive_release_unused();
    pf::set_program_dir(old_dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void write(const std::string& rel, const bytes& b) const {
    fs::create_directories(fs::path(dir + "/" + rel).parent_path());
    // Writes the bytes as given, creating the folders the relative path needs.
    std::ofstream(dir + "/" + rel, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Puts the archive in place of data/ and forgets the one open before.
  void use(const bytes& archive) {
    archive_release_unused();
    write("data.dat", archive);
  }
  std::string read(const std::string& path) {
    std::vector<uint8_t> b;
    if (!pf::read_file(path, b)) return "<none>";
    return std::string(b.begin(), b.end());
  }
};

TEST_F(damage_fixture, TheUndamagedSampleReadsFromTheArchive) {
  // Versions 0, 4, 5 and 6 are read through the file layer with the key unset.
  for (int version : {0, 4, 5, 6}) {
    use(sample(version));
    EXPECT_EQ(read("data/a.txt"), repeated_text()) << version;
    EXPECT_EQ(read("data/sub/b.txt"), "bee") << version;
  }
}

TEST_F(damage_fixture, ArchivesThatDoNotHoldTogetherCountAsAbsent) {
  struct cse {
    const char* what;
    std::function<void(plain_v4&)> edit;
  } cases[] = {
      {"truncated to nothing", [](plain_v4& p) { p.b.clear(); }},
      {"truncated inside the magic", [](plain_v4& p) { p.b.resize(3); }},
      {"truncated inside the header", [](plain_v4& p) { p.b.resize(27); }},
      {"truncated inside the table block", [](plain_v4& p) { p.b.resize(p.table() + 20); }},
      {"truncated by one byte", [](plain_v4& p) { p.b.pop_back(); }},
      {"magic not DX", [](plain_v4& p) { p.b[0] = 'E'; }},
      {"version 7", [](plain_v4& p) { p.b[2] = 7; }},
      {"table block starting past the end", [](plain_v4& p) { put32(p.b, 12, 0xFFFFFFF0u); }},
      {"table block longer than the file", [](plain_v4& p) { put32(p.b, 4, static_cast<uint32_t>(p.b.size())); }},
      {"table block of huge size", [](plain_v4& p) { put32(p.b, 4, 0xFFFFFFFFu); }},
      {"file table past the block", [](plain_v4& p) { put32(p.b, 16, 0x7FFFFFFFu); }},
      {"directory table past the block", [](plain_v4& p) { put32(p.b, 20, 0x7FFFFFFFu); }},
      {"root folder claiming a huge count", [](plain_v4& p) { put32(p.b, p.dir(0) + 8, 0xFFFFFFFFu); }},
      {"root folder claiming more entries than the table holds", [](plain_v4& p) { put32(p.b, p.dir(0) + 8, 200); }},
      {"root entries past the table", [](plain_v4& p) { put32(p.b, p.dir(0) + 12, 0xFFFFFF00u); }},
      {"data address past the end", [](plain_v4& p) { put32(p.b, p.entry(2) + 32, 0xFFFFFFF0u); }},
      {"plain data size past the end", [](plain_v4& p) { put32(p.b, p.entry(2) + 36, 0x10000000u); }},
      {"compressed size past the end", [](plain_v4& p) { put32(p.b, p.entry(1) + 40, 0x7FFFFFFFu); }},
      {"decoded size beyond what the block can hold", [](plain_v4& p) { put32(p.b, p.entry(1) + 36, 0xFFFFFF00u); }},
      {"compressed size shorter than a block head", [](plain_v4& p) { put32(p.b, p.entry(1) + 40, 4); }},
      {"name offset past the table", [](plain_v4& p) { put32(p.b, p.entry(1), 0xFFFFFFF0u); }},
      {"name of a huge word count", [](plain_v4& p) { p.b[p.name(1)] = 0xFF; p.b[p.name(1) + 1] = 0xFF; }},
      {"name of no words", [](plain_v4& p) { p.b[p.name(1)] = 0; p.b[p.name(1) + 1] = 0; }},
      {"upper-case name without its terminator", [](plain_v4& p) { p.b[p.name(1) + 4 + 4 * p.words(1) - 1] = 'X'; }},
      {"written name without its terminator", [](plain_v4& p) { p.b[p.name(1) + 4 + 8 * p.words(1) - 1] = 'X'; }},
      {"folder leading back to the root", [](plain_v4& p) { put32(p.b, p.entry(0) + 32, 0); }},
      {"folder record past the table", [](plain_v4& p) { put32(p.b, p.entry(0) + 32, 0xFFFFFFF0u); }},
      {"folder listing its own parent's entries (a loop)", [](plain_v4& p) {
         // The subfolder's record is set to list two entries starting at entry 0, its parent's
         // entries, which include the subfolder itself.
         put32(p.b, p.dir(1) + 8, 2);
         put32(p.b, p.dir(1) + 12, 0);
       }},
      {"folder naming another parent", [](plain_v4& p) { put32(p.b, p.dir(1) + 4, 16); }},
      {"root with a parent", [](plain_v4& p) { put32(p.b, p.dir(0) + 4, 0); }},
      {"compressed entry in version 1", [](plain_v4& p) { p.b[2] = 1; }},
  };
  for (const cse& c : cases) {
    // Each case edits a fresh version 4 sample in its plain layout and scrambles it again before
    // use.
    plain_v4 p(sample(4));
    c.edit(p);
    const bytes archive = p.scrambled();
    use(archive);
    archive_context ctx;
    // A refused archive opens as -1, and reads then fall back to the plain files under data/.
    EXPECT_EQ(archive_open_file(ctx, dir + "/data.dat", "9081"), -1) << c.what;
    EXPECT_EQ(read("data/a.txt"), "plain a") << c.what;
    EXPECT_EQ(read("data/sub/b.txt"), "plain b") << c.what;
    bytes image = archive;
    archive_context in_memory;
    // The same bytes opened from memory must also be refused and must not be changed in place.
    EXPECT_EQ(archive_open_image(in_memory, image.data(), image.size(), false, false, "9081", nullptr), -1) << c.what;
    EXPECT_EQ(image, archive) << c.what << ": a refused image was changed";
  }
}

TEST_F(damage_fixture, AnEntryThatDoesNotDecodeFailsAlone) {
  struct cse {
    const char* what;
    std::function<void(plain_v4&)> edit;
  } cases[] = {
      {"compressed size shorter than its block", [](plain_v4& p) { put32(p.b, p.entry(1) + 40, rd32(p.b, p.entry(1) + 40) - 2); }},
      {"block decoding to another size than the entry's", [](plain_v4& p) { put32(p.b, p.stored(1), rd32(p.b, p.stored(1)) + 1); }},
      {"entry size other than the block's", [](plain_v4& p) { put32(p.b, p.entry(1) + 36, rd32(p.b, p.entry(1) + 36) - 1); }},
      {"copy reaching before the start", [](plain_v4& p) {
         // Byte 8 of the block is its escape byte; copying it to the first token and following it
         // with two zeros makes the first token a copy before any output.
         const size_t s = p.stored(1);
         p.b[s + 9] = p.b[s + 8];
         p.b[s + 10] = 0;
         p.b[s + 11] = 0;
       }},
      {"block claiming more bytes than stored", [](plain_v4& p) { put32(p.b, p.stored(1) + 4, 0x7FFFFFFFu); }},
  };
  for (const cse& c : cases) {
    plain_v4 p(sample(4));
    c.edit(p);
    use(p.scrambled());
    archive_context ctx;
    // These archives still open, because only the bytes of entry 1, the compressed a.txt, were
    // changed.
    EXPECT_EQ(archive_open_file(ctx, dir + "/data.dat", "9081"), 0) << c.what;
    // The archive holds the file, so the damaged entry is not replaced by the plain file.
    EXPECT_EQ(read("data/a.txt"), "<none>") << c.what;
    EXPECT_EQ(read("data/sub/b.txt"), "bee") << c.what;
    // A failed entry read must leave no stream open.
    EXPECT_EQ(archive_stream_count(), 0) << c.what;
  }
}

TEST_F(damage_fixture, EveryByteOfEveryLayoutDamagedInTurn) {
  // Each byte flipped, in every layout: whatever opens must read within its bounds.
  for (int version = 0; version <= 6; ++version) {
    const bytes good = sample(version);
    for (size_t i = 0; i < good.size(); ++i) {
      for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
        bytes bad = good;
        bad[i] ^= flip;
        archive_context ctx;
        // Most flips leave an image that will not open; those are skipped, and only images that
        // open are searched and read.
        if (archive_open_image(ctx, bad.data(), bad.size(), true, false, "9081", nullptr) != 0) continue;
        // Paths in upper case with backslashes, and folder names with or without a slash, go
        // through the same lookup.
        for (const char* path : {"a.txt", "sub/b.txt", "SUB\\B.TXT", "sub", "sub/"}) {
          file_entry e;
          if (!archive_find_entry(ctx, path, e)) continue;
          bytes out;
          archive_read_whole_entry(ctx, e, out);
          // A read entry may fail or come out short, but never longer than the size its entry
          // records.
          EXPECT_LE(out.size(), e.data_size);
        }
      }
    }
  }
  // Truncated at every length, read through the file layer.
  for (int version : {1, 5, 6}) {
    const bytes good = sample(version);
    // Lengths run in steps of seven from an empty file up to one short of the whole, so every cut
    // leaves a broken archive and the plain file is read.
    for (size_t n = 0; n < good.size(); n += 7) {
      use(bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
      EXPECT_EQ(read("data/a.txt"), "plain a") << version << " cut at " << n;
    }
  }
}

}  // namespace
