// The key, the scrambling and the decoder against bytes worked out by hand from the format's
// rules, and the packer's blocks decoding back to what went in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "tools/pack/pack.h"

namespace {

using bytes = std::vector<uint8_t>;

// Copies the twelve bytes archive_make_key derives from a key string into a vector, so whole keys
// compare with EXPECT_EQ and print on failure.
bytes key_of(const char* s) {
  archive_key k;
  archive_make_key(s, k);
  return bytes(k, k + ARCHIVE_KEY_SIZE);
}

// A block with its head: decoded size, block size (head included), escape byte.
bytes block(uint32_t decoded, uint8_t escape, const bytes& tokens) {
  // The nine head bytes start at zero; the loop then fills bytes 0 to 3 with the decoded size and
  // 4 to 7 with the block size, low byte first.
  bytes b(9);
  // The block size counts the head as well as the tokens: three token bytes give 9 + 3 = 12.
  const uint32_t size = static_cast<uint32_t>(9 + tokens.size());
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<uint8_t>(decoded >> (8 * i));
    b[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  b[8] = escape;
  b.insert(b.end(), tokens.begin(), tokens.end());
  return b;
}

bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

}  // namespace

TEST(ArchiveKey, DerivedBytesAsWorkedOutByHand) {
  // "9081" repeats to 12 source bytes 39 30 38 31 ...; each position then takes its own step.
  EXPECT_EQ(key_of("9081"), (bytes{0xC6, 0x03, 0xB2, 0x3B, 0xC6, 0x9C, 0xC7, 0x76, 0x27, 0xB8, 0xC7, 0x01}));
  // No key string: twelve bytes of the fill value 0xAA through the same steps.
  EXPECT_EQ(key_of(nullptr), (bytes{0x55, 0xAA, 0x20, 0x55, 0x55, 0x06, 0x55, 0xAA, 0x55, 0x22, 0x55, 0x36}));
  // An empty string cannot fill the source bytes and counts as none.
  EXPECT_EQ(key_of(""), key_of(nullptr));
}

TEST(ArchiveKey, SourceBytesRepeatAndCutAtTwelve) {
  // Five source characters repeat to fill twelve bytes ("abcdeabcdeab"), and characters past the
  // twelfth are dropped, so both pairs derive the same key.
  EXPECT_EQ(key_of("abcde"), key_of("abcdeabcdeab"));
  EXPECT_EQ(key_of("0123456789ABxyz"), key_of("0123456789AB"));
  EXPECT_NE(key_of("9081"), key_of("9082"));
  archive_key alt;
  archive_alternative_key(alt);
  // The alternative key takes no string and is twelve bytes of 0xFF.
  EXPECT_EQ(bytes(alt, alt + 12), bytes(12, 0xFF));
}

TEST(ArchiveKey, StoredKeyStringKeepsTwelveBytesAndCanBeCleared) {
  archive_set_key_string("0123456789ABCDEF");
  ASSERT_NE(archive_key_string(), nullptr);
  // Only the first twelve of the sixteen characters are kept.
  EXPECT_STREQ(archive_key_string(), "0123456789AB");
  archive_set_key_string(nullptr);
  EXPECT_EQ(archive_key_string(), nullptr);
}

TEST(ArchiveScramble, KeyPositionsWrapAndTwiceGivesBack) {
  archive_key k;
  archive_make_key("9081", k);
  struct cse {
    uint64_t position;
    size_t length;
  } cases[] = {{0, 1}, {11, 3}, {5, 40}, {12, 12}, {1234567890123ull, 29}, {7, 0}};
  for (const cse& c : cases) {
    bytes run(c.length, 0);
    archive_xor_key(run.data(), run.size(), c.position, k);
    // Scrambling zero bytes leaves the key bytes themselves, so each byte shows which key position
    // was used.
    for (size_t i = 0; i < c.length; ++i)
      EXPECT_EQ(run[i], k[(c.position + i) % 12]) << "position " << c.position << " byte " << i;
    archive_xor_key(run.data(), run.size(), c.position, k);
    // A second pass at the same position must restore the zeros.
    EXPECT_EQ(run, bytes(c.length, 0));
  }
  bytes three(3, 0);
  archive_xor_key(three.data(), 3, 11, k);
  // A run of three at position 11 takes key bytes 11, 0 and 1: 0x01 then 0xC6, 0x03 from the
  // derived "9081" key above.
  EXPECT_EQ(three, (bytes{0x01, 0xC6, 0x03}));
}

TEST(ArchiveDecode, HandWrittenBlocks) {
  struct cse {
    const char* what;
    bytes in;
    bytes out;
  } cases[] = {
      {"literal then a copy of 4 at distance 1", block(5, 0xFF, {0x41, 0xFF, 0x00, 0x00}), bytes(5, 0x41)},
      {"escape twice is the escape byte", block(1, 0x10, {0x10, 0x10}), bytes{0x10}},
      {"escape in the text range", block(3, 'A', {'x', 'A', 'A', 'y'}), text("xAy")},
      {"code above the escape moves down one: length 6, one distance byte",
       block(8, 0x10, {'a', 'b', 0x10, 0x11, 0x01}), text("abababab")},
      {"two distance bytes", block(6, 0xFF, {'a', 'b', 0xFF, 0x01, 0x01, 0x00}), text("ababab")},
      {"three distance bytes", block(6, 0xFF, {'a', 'b', 0xFF, 0x02, 0x01, 0x00, 0x00}), text("ababab")},
      {"length byte: 4 + (1 << 5)", block(37, 0xFF, {'z', 0xFF, 0x04, 0x01, 0x00}), bytes(37, 'z')},
      {"code 3 after a copy at distance 5 copies from 6 back",
       block(13, 0xFF, {'a', 'b', 'c', 'd', 'e', 0xFF, 0x00, 0x04, 0xFF, 0x03}), text("abcdeabcddeab")},
      {"code 3 as the first copy has distance 1", block(5, 0xFF, {'q', 0xFF, 0x03}), text("qqqqq")},
      {"an empty block", block(0, 0x00, {}), bytes{}},
  };
  for (const cse& c : cases) {
    // One byte more than the expected output, filled with 0xEE, catches a decoder that writes past
    // the size it was given.
    bytes out(c.out.size() + 1, 0xEE);
    EXPECT_TRUE(archive_decode(c.in.data(), c.in.size(), out.data(), c.out.size())) << c.what;
    EXPECT_EQ(bytes(out.begin(), out.end() - 1), c.out) << c.what;
    EXPECT_EQ(out.back(), 0xEE) << c.what << ": wrote past the output";
    // The decoded size read from the head must agree with what the tokens actually produce.
    EXPECT_EQ(archive_decoded_size(c.in.data(), c.in.size()), c.out.size()) << c.what;
  }
}

TEST(ArchiveDecode, BadBlocksFailWithoutLeavingTheOutput) {
  struct cse {
    const char* what;
    bytes in;
    size_t out_size;
  } cases[] = {
      {"copy before the start", block(4, 0xFF, {0xFF, 0x00, 0x00}), 4},
      {"distance beyond what is decoded", block(6, 0xFF, {'a', 0xFF, 0x00, 0x05}), 6},
      {"escape as the last byte", block(2, 0xFF, {'a', 0xFF}), 2},
      {"distance bytes missing", block(6, 0xFF, {'a', 0xFF, 0x01, 0x00}), 6},
      {"length byte missing", block(40, 0xFF, {'a', 0xFF, 0x04}), 40},
      {"copy past the decoded size", block(3, 0xFF, {'a', 0xFF, 0x00, 0x00}), 3},
      {"literals past the decoded size", block(1, 0xFF, {'a', 'b'}), 1},
      {"fewer bytes than the decoded size", block(4, 0xFF, {'a'}), 4},
      {"decoded size not the entry's", block(5, 0xFF, {0x41, 0xFF, 0x00, 0x00}), 6},
  };
  for (const cse& c : cases) {
    // Eight guard bytes past the requested size must keep their 0xEE even though decoding fails
    // part way.
    bytes out(c.out_size + 8, 0xEE);
    EXPECT_FALSE(archive_decode(c.in.data(), c.in.size(), out.data(), c.out_size)) << c.what;
    for (size_t i = c.out_size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << c.what;
  }
  // A head that claims more bytes than there are, or less than itself.
  bytes lying = block(5, 0xFF, {0x41, 0xFF, 0x00, 0x00});
  // Byte 4 is the low byte of the block size; the real size is 13, so 200 claims far more bytes
  // than the buffer holds.
  lying[4] = 200;
  bytes out(5);
  EXPECT_FALSE(archive_decode(lying.data(), lying.size(), out.data(), 5));
  // A block size of 8 is smaller than the nine-byte head itself.
  lying[4] = 8;
  EXPECT_FALSE(archive_decode(lying.data(), lying.size(), out.data(), 5));
  // Here the buffer is cut to eight bytes, shorter than a whole head.
  EXPECT_FALSE(archive_decode(lying.data(), 8, out.data(), 5));
  // Nine bytes of head and no tokens still report the size they claim.
  const bytes empty = block(7, 0, {});
  EXPECT_EQ(archive_decoded_size(empty.data(), empty.size()), 7u);
  // No tokens can produce seven bytes, and the output asked for is five, so decoding fails.
  EXPECT_FALSE(archive_decode(empty.data(), empty.size(), out.data(), 5));
}

TEST(ArchiveDecode, PackerBlocksDecodeBack) {
  std::vector<bytes> inputs;
  inputs.push_back({});
  inputs.push_back({0x00});
  // A single repeated byte over 100000 bytes is the input the size check at the end uses.
  inputs.push_back(bytes(100000, 0x37));
  bytes all;
  // Forty passes over every byte value give 10240 bytes with a repeat at distance 256.
  for (int r = 0; r < 40; ++r)
    for (int v = 0; v < 256; ++v) all.push_back(static_cast<uint8_t>(v));
  inputs.push_back(all);
  bytes noise(300000);
  uint32_t s = 12345;
  for (uint8_t& b : noise) {
    // A linear congruential step; taking its top byte gives 300000 bytes that hardly repeat.
    s = s * 1103515245u + 12345u;
    b = static_cast<uint8_t>(s >> 24);
  }
  inputs.push_back(noise);
  // Far repeats: a noise stretch again 200 kB later, and short periods of every length.
  bytes far(noise.begin(), noise.begin() + 70000);
  // The first 70000 noise bytes plus 130000 from elsewhere put the repeat of the first stretch at
  // offset 200000.
  far.insert(far.end(), noise.begin() + 100000, noise.begin() + 230000);
  far.insert(far.end(), noise.begin(), noise.begin() + 70000);
  // Periods 1 to 39, 500 bytes each, give short-distance copies of every small length.
  for (int period = 1; period < 40; ++period)
    for (int i = 0; i < 500; ++i) far.push_back(static_cast<uint8_t>(i % period));
  inputs.push_back(far);
  for (const bytes& in : inputs) {
    const bytes b = pack::compress_block(in.data(), in.size());
    bytes out(in.size());
    ASSERT_TRUE(archive_decode(b.data(), b.size(), out.data(), out.size())) << in.size() << " bytes";
    EXPECT_EQ(out, in);
  }
  const bytes runs = pack::compress_block(inputs[2].data(), inputs[2].size());
  // 100000 equal bytes need only a literal and a few long copies, so the block should be tiny.
  EXPECT_LT(runs.size(), 200u) << "a run of one byte should compress to a few tokens";
}
