// One open archive: the header, the table block with its names, files and folders, the three
// ways of holding it (streamed from the file, loaded whole, a caller's image), and finding a
// path inside it. Everything read from the file is checked at open; later lookups walk
// tables that are known to hold together.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "archive/archive.h"

namespace {

// Limits of the fixed buffers of the format's readers: longer paths fail cleanly.
constexpr size_t MAX_SEARCH_NAME = 1024;
constexpr size_t MAX_INNER_PATH = 1536;
// A decoded entry larger than this is refused rather than allocated.
constexpr uint64_t MAX_DECODED_SIZE = uint64_t{256} << 20;
// The most one compressed byte can expand to: a three-byte copy token of 8195 bytes.
constexpr uint64_t MAX_EXPANSION = 2732;

uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t rd32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t rd64(const uint8_t* p) { return uint64_t(rd32(p)) | uint64_t(rd32(p + 4)) << 32; }

bool read_at(int fd, uint64_t offset, void* dst, size_t n) {
  auto* out = static_cast<uint8_t*>(dst);
  size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

bool key_trial(const uint8_t raw[4], const char* key_string, archive_key key) {
  uint8_t probe[4];
  archive_make_key(key_string, key);
  std::memcpy(probe, raw, 4);
  archive_xor_key(probe, 4, 0, key);
  if (rd16(probe) == ARCHIVE_MAGIC) return true;
  archive_alternative_key(key);
  std::memcpy(probe, raw, 4);
  archive_xor_key(probe, 4, 0, key);
  return rd16(probe) == ARCHIVE_MAGIC;
}

bool parse_header(const uint8_t* h, archive_header& out, bool& wide) {
  out = archive_header{};
  out.magic = rd16(h);
  out.version = rd16(h + 2);
  if (out.magic != ARCHIVE_MAGIC || out.version > ARCHIVE_MAX_VERSION) return false;
  wide = out.version >= 6;
  if (wide) {
    out.table_block_size = rd32(h + 4);
    out.data_start = rd64(h + 8);
    out.table_block_start = rd64(h + 16);
    out.file_table_offset = rd64(h + 24);
    out.directory_table_offset = rd64(h + 32);
    out.code_page = rd64(h + 40);
  } else {
    out.table_block_size = rd32(h + 4);
    out.data_start = rd32(h + 8);
    out.table_block_start = rd32(h + 12);
    out.file_table_offset = rd32(h + 16);
    out.directory_table_offset = rd32(h + 20);
    out.code_page = out.version >= 4 ? rd32(h + 24) : CODE_PAGE_DEFAULT;
  }
  return true;
}

// Key position of stored byte k of an entry.
uint64_t stored_key_position(const archive_context& ctx, const file_entry& e, uint64_t k) {
  if (ctx.header.version <= 4) return ctx.header.data_start + e.data_address + k;
  return e.data_size + k;
}

uint64_t stored_size(const file_entry& e) {
  if (e.data_size == 0) return 0;
  return e.compressed() ? e.compressed_size : e.data_size;
}

bool name_fits(const archive_context& ctx, uint32_t name_offset) {
  const uint64_t end = ctx.table_size;
  if (uint64_t{name_offset} + 4 > end) return false;
  const uint8_t* n = ctx.table_block + name_offset;
  const uint64_t words = rd16(n);
  if (words == 0 || uint64_t{name_offset} + 4 + words * 8 > end) return false;
  // Each copy ends in at least one zero byte.
  return n[4 + words * 4 - 1] == 0 && n[4 + words * 8 - 1] == 0;
}

// Checks every folder reachable from the root, its entries, names and data ranges; folders
// may not be reached twice (a loop or a shared folder) and the entries of all folders
// together may not outnumber the file table.
bool validate_tree(const archive_context& ctx) {
  const size_t esize = file_entry_size(ctx.header.version);
  const uint64_t entry_budget = ctx.table_size / esize;
  uint64_t entries_seen = 0;
  std::unordered_set<uint32_t> visited;
  std::vector<uint32_t> pending = {0};
  visited.insert(0);
  while (!pending.empty()) {
    directory_record dir;
    if (!archive_read_dir(ctx, pending.back(), dir)) return false;
    pending.pop_back();
    if (dir.offset == 0 ? !dir.is_root() : dir.is_root()) return false;
    entries_seen += dir.entry_count;
    if (entries_seen > entry_budget) return false;
    for (uint32_t i = 0; i < dir.entry_count; ++i) {
      file_entry e;
      const uint64_t at = uint64_t{dir.first_entry_offset} + uint64_t{i} * esize;
      if (at > 0xffffffffu || !archive_read_entry(ctx, static_cast<uint32_t>(at), e)) return false;
      if (!name_fits(ctx, e.name_offset)) return false;
      if (e.is_folder()) {
        if (e.data_address > 0xffffffffu) return false;
        const uint32_t child = static_cast<uint32_t>(e.data_address);
        directory_record sub;
        if (!archive_read_dir(ctx, child, sub) || sub.parent_offset != dir.offset) return false;
        if (!visited.insert(child).second) return false;
        pending.push_back(child);
        continue;
      }
      if (e.compressed()) {
        if (ctx.header.version < 2) return false;
        if (e.data_size > 0 && (e.compressed_size < ARCHIVE_BLOCK_HEAD ||
                                e.data_size > (e.compressed_size - ARCHIVE_BLOCK_HEAD) * MAX_EXPANSION))
          return false;
      }
      if (e.data_size > MAX_DECODED_SIZE) return false;
      const uint64_t size = stored_size(e);
      const uint64_t start = ctx.header.data_start + e.data_address;
      if (start < ctx.header.data_start || start > ctx.file_size || size > ctx.file_size - start) return false;
    }
  }
  return true;
}

// Header and table block checks shared by every way of opening; the table block must
// already be in ctx.table_block.
bool check_tables(archive_context& ctx) {
  const archive_header& h = ctx.header;
  if (h.table_block_size >= 0xffffffffu || h.file_table_offset > h.table_block_size ||
      h.directory_table_offset > h.table_block_size)
    return false;
  if (h.data_start > ctx.file_size) return false;
  ctx.current_dir = 0;
  return validate_tree(ctx);
}

bool table_block_fits(const archive_header& h, uint64_t file_size) {
  return h.table_block_start <= file_size && h.table_block_size <= file_size - h.table_block_start &&
         h.table_block_size < 0xffffffffu;
}

uint64_t table_key_position(const archive_header& h) { return h.version <= 4 ? h.table_block_start : 0; }

// Calls fn for every file entry of the (validated) tree.
template <typename Fn>
void for_each_file(const archive_context& ctx, Fn fn) {
  const size_t esize = file_entry_size(ctx.header.version);
  std::vector<uint32_t> pending = {0};
  while (!pending.empty()) {
    directory_record dir;
    if (!archive_read_dir(ctx, pending.back(), dir)) return;
    pending.pop_back();
    for (uint32_t i = 0; i < dir.entry_count; ++i) {
      file_entry e;
      if (!archive_read_entry(ctx, dir.first_entry_offset + i * static_cast<uint32_t>(esize), e)) return;
      if (e.is_folder())
        pending.push_back(static_cast<uint32_t>(e.data_address));
      else
        fn(e);
    }
  }
}

// Scrambles or unscrambles the stored bytes of every file of an image in place (versions 5
// and 6; the same walk restores the image).
void xor_tree(archive_context& ctx) {
  if (ctx.header.version <= 4) return;
  for_each_file(ctx, [&](const file_entry& e) {
    const uint64_t size = stored_size(e);
    if (size == 0) return;
    archive_xor_key(ctx.image + ctx.header.data_start + e.data_address, size, e.data_size, ctx.key);
  });
}

// The image's own table block region (in-place images of versions 5 and 6 hold it plain).
void xor_table_in_image(archive_context& ctx) {
  if (ctx.header.version <= 4) return;
  archive_xor_key(ctx.image + ctx.header.table_block_start, ctx.table_size, 0, ctx.key);
}

// Reads header and table block from raw (scrambled) bytes got through `fetch`.
template <typename Fetch>
bool open_tables(archive_context& ctx, const char* key_string, Fetch fetch) {
  uint8_t raw[48] = {};
  if (ctx.file_size < 4 || !fetch(0, raw, 4)) return false;
  if (!key_trial(raw, key_string, ctx.key)) return false;
  uint8_t head[48] = {};
  std::memcpy(head, raw, 4);
  archive_xor_key(head, 4, 0, ctx.key);
  const int version = rd16(head + 2);
  if (version > ARCHIVE_MAX_VERSION) return false;
  const size_t hsize = archive_header_size(version);
  if (ctx.file_size < hsize || !fetch(0, raw, hsize)) return false;
  std::memcpy(head, raw, hsize);
  archive_xor_key(head, hsize, 0, ctx.key);
  if (!parse_header(head, ctx.header, ctx.wide)) return false;
  if (ctx.wide && (ctx.header.code_page >> 32) != 0) ctx.header.code_page = CODE_PAGE_DEFAULT;
  ctx.code_page = archive_valid_code_page(ctx.header.code_page);
  if (!table_block_fits(ctx.header, ctx.file_size)) return false;
  ctx.table_size = ctx.header.table_block_size;
  ctx.table_copy.assign(static_cast<size_t>(ctx.table_size), 0);
  if (ctx.table_size > 0 && !fetch(ctx.header.table_block_start, ctx.table_copy.data(), ctx.table_copy.size()))
    return false;
  archive_xor_key(ctx.table_copy.data(), ctx.table_size, table_key_position(ctx.header), ctx.key);
  ctx.table_block = ctx.table_copy.data();
  return check_tables(ctx);
}

void reset(archive_context& ctx) {
  if (ctx.fd >= 0) ::close(ctx.fd);
  ctx.fd = -1;
  ctx.open = ctx.wide = false;
  ctx.header = archive_header{};
  ctx.code_page = CODE_PAGE_DEFAULT;
  ctx.file_size = 0;
  ctx.image = nullptr;
  std::vector<uint8_t>().swap(ctx.owned);
  std::vector<uint8_t>().swap(ctx.table_copy);
  ctx.table_block = nullptr;
  ctx.table_size = 0;
  ctx.current_dir = 0;
  ctx.path.clear();
  std::memset(ctx.key, 0, sizeof ctx.key);
  ctx.in_memory = ctx.from_image = ctx.image_copied = ctx.left_scrambled = false;
  ctx.caller_image = nullptr;
}

// ---- Characters in the archive's code page ----------------------------------------------

enum class cp_kind { single, shift_jis, dbcs, utf8, utf16le, utf16be, utf32le, utf32be };

cp_kind kind_of(uint32_t cp) {
  switch (cp) {
    case 932: return cp_kind::shift_jis;
    case 936: case 949: case 950: return cp_kind::dbcs;
    case 65001: return cp_kind::utf8;
    case 1200: return cp_kind::utf16le;
    case 1201: return cp_kind::utf16be;
    case 32766: return cp_kind::utf32le;
    case 32767: return cp_kind::utf32be;
    default: return cp_kind::single;
  }
}

// Byte size of the character at p (never more than `left`, never 0 when left > 0) and its
// value when it is a single character below 0x80, else -1.
size_t char_at(cp_kind k, const uint8_t* p, size_t left, int& ascii) {
  ascii = -1;
  size_t size = 1;
  switch (k) {
    case cp_kind::single:
      break;
    case cp_kind::shift_jis:
      if ((p[0] >= 0x81 && p[0] <= 0x9F) || (p[0] >= 0xE0 && p[0] <= 0xFC)) size = 2;
      break;
    case cp_kind::dbcs:
      if (p[0] >= 0x81 && p[0] <= 0xFE) size = 2;
      break;
    case cp_kind::utf8:
      size = p[0] < 0xC0 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
      break;
    case cp_kind::utf16le:
    case cp_kind::utf16be: {
      if (left < 2) return left;
      const unsigned v = k == cp_kind::utf16le ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
      if (v >= 0xD800 && v <= 0xDBFF) return left < 4 ? left : 4;
      if (v < 0x80) ascii = static_cast<int>(v);
      return 2;
    }
    case cp_kind::utf32le:
    case cp_kind::utf32be: {
      if (left < 4) return left;
      const uint32_t v = k == cp_kind::utf32le ? rd32(p) : uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
      if (v < 0x80) ascii = static_cast<int>(v);
      return 4;
    }
  }
  if (size > left) size = left;
  if (size == 1 && p[0] < 0x80) ascii = p[0];
  return size;
}

bool is_separator(int ascii) { return ascii == '\\' || ascii == '/'; }

bool names_match(const archive_context& ctx, const file_entry& e, const search_name& s) {
  const uint8_t* n = ctx.table_block + e.name_offset;
  if (rd16(n) != s.word_count || rd16(n + 2) != s.parity) return false;
  return std::memcmp(n + 4, s.name.data(), size_t{s.word_count} * 4) == 0;
}

const char* iconv_name(uint32_t cp) {
  switch (cp) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1252: return "CP1252";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 32764: return "ISO-8859-1";
    case 32766: return "UTF-32LE";
    case 32767: return "UTF-32BE";
    default: return "UTF-8";
  }
}

}  // namespace

archive_context::~archive_context() { archive_close(*this); }

size_t archive_header_size(int version) { return version >= 6 ? 48 : version >= 4 ? 28 : 24; }
size_t file_entry_size(int version) { return version >= 6 ? 64 : version >= 2 ? 44 : 40; }
size_t directory_record_size(int version) { return version >= 6 ? 32 : 16; }

uint32_t archive_valid_code_page(uint64_t cp) {
  switch (cp) {
    case 932: case 936: case 949: case 950: case 1252: case 65001: case 1200: case 1201:
    case 32764: case 32766: case 32767:
      return static_cast<uint32_t>(cp);
    default:
      return CODE_PAGE_DEFAULT;
  }
}

bool archive_read_dir(const archive_context& ctx, uint32_t offset, directory_record& out) {
  const uint64_t at = ctx.header.directory_table_offset + offset;
  const size_t size = directory_record_size(ctx.header.version);
  if (!ctx.table_block || at + size > ctx.table_size) return false;
  const uint8_t* p = ctx.table_block + at;
  out.offset = offset;
  if (ctx.wide) {
    const uint64_t parent = rd64(p + 8);
    out.parent_offset = parent == ~uint64_t{0} ? 0xffffffffu : static_cast<uint32_t>(parent);
    out.entry_count = static_cast<uint32_t>(rd64(p + 16));
    out.first_entry_offset = static_cast<uint32_t>(rd64(p + 24));
  } else {
    out.parent_offset = rd32(p + 4);
    out.entry_count = rd32(p + 8);
    out.first_entry_offset = rd32(p + 12);
  }
  const uint64_t esize = file_entry_size(ctx.header.version);
  return ctx.header.file_table_offset + out.first_entry_offset + uint64_t{out.entry_count} * esize <= ctx.table_size;
}

bool archive_read_entry(const archive_context& ctx, uint32_t offset, file_entry& out) {
  const uint64_t at = ctx.header.file_table_offset + offset;
  const size_t size = file_entry_size(ctx.header.version);
  if (!ctx.table_block || at + size > ctx.table_size) return false;
  const uint8_t* p = ctx.table_block + at;
  out = file_entry{};
  out.offset = offset;
  if (ctx.wide) {
    out.name_offset = static_cast<uint32_t>(rd64(p));
    out.attributes = static_cast<uint32_t>(rd64(p + 8));
    out.creation_time = rd64(p + 16);
    out.last_access_time = rd64(p + 24);
    out.last_write_time = rd64(p + 32);
    out.data_address = rd64(p + 40);
    out.data_size = rd64(p + 48);
    out.compressed_size = rd64(p + 56);
    if (out.is_folder()) out.data_address &= 0xffffffffu;
  } else {
    out.name_offset = rd32(p);
    out.attributes = rd32(p + 4);
    out.creation_time = rd64(p + 8);
    out.last_access_time = rd64(p + 16);
    out.last_write_time = rd64(p + 24);
    out.data_address = rd32(p + 32);
    out.data_size = rd32(p + 36);
    out.compressed_size = NOT_COMPRESSED;
    if (ctx.header.version >= 2) {
      const uint32_t c = rd32(p + 40);
      if (c != 0xffffffffu) out.compressed_size = c;
    }
  }
  return true;
}

std::string archive_entry_name(const archive_context& ctx, const file_entry& e) {
  const uint8_t* n = ctx.table_block + e.name_offset;
  const size_t words = rd16(n);
  const char* text = reinterpret_cast<const char*>(n + 4 + words * 4);
  size_t len = words * 4;
  // Wide code pages hold zero bytes inside their characters: cut only the padding.
  const cp_kind k = kind_of(ctx.code_page);
  const size_t unit = k == cp_kind::utf16le || k == cp_kind::utf16be ? 2 : k == cp_kind::utf32le || k == cp_kind::utf32be ? 4 : 1;
  while (len >= unit) {
    bool zero = true;
    for (size_t i = 0; i < unit; ++i) zero = zero && text[len - unit + i] == 0;
    if (!zero) break;
    len -= unit;
  }
  return std::string(text, len);
}

std::string archive_entry_upper_name(const archive_context& ctx, const file_entry& e) {
  const uint8_t* n = ctx.table_block + e.name_offset;
  return std::string(reinterpret_cast<const char*>(n + 4), strnlen(reinterpret_cast<const char*>(n + 4), rd16(n) * size_t{4}));
}

bool archive_make_search_name(const archive_context& ctx, const std::string& path, size_t pos,
                              search_name& out, size_t& length) {
  const cp_kind k = kind_of(ctx.code_page);
  const auto* p = reinterpret_cast<const uint8_t*>(path.data());
  out.name.clear();
  size_t i = pos;
  while (i < path.size()) {
    int ascii;
    const size_t size = char_at(k, p + i, path.size() - i, ascii);
    if (is_separator(ascii)) break;
    const size_t first = out.name.size();
    out.name.insert(out.name.end(), p + i, p + i + size);
    if (ascii >= 'a' && ascii <= 'z') {
      // The letter's low byte sits first in little-endian units, last in big-endian ones.
      const size_t at = k == cp_kind::utf16be ? first + 1 : k == cp_kind::utf32be ? first + 3 : first;
      out.name[at] = static_cast<uint8_t>(out.name[at] - 'a' + 'A');
    }
    i += size;
    if (out.name.size() > MAX_SEARCH_NAME) return false;
  }
  length = i - pos;
  uint32_t parity = 0;
  for (uint8_t b : out.name) parity += b;
  out.parity = static_cast<uint16_t>(parity);
  const size_t padded = (out.name.size() / 4 + 1) * 4;
  out.name.resize(padded, 0);
  out.word_count = static_cast<uint16_t>(padded / 4);
  return true;
}

int archive_find_subdir(archive_context& ctx, const search_name& name) {
  directory_record dir;
  if (!archive_read_dir(ctx, ctx.current_dir, dir)) return -1;
  const uint32_t esize = static_cast<uint32_t>(file_entry_size(ctx.header.version));
  for (uint32_t i = 0; i < dir.entry_count; ++i) {
    file_entry e;
    if (!archive_read_entry(ctx, dir.first_entry_offset + i * esize, e)) return -1;
    if (e.is_folder() && names_match(ctx, e, name)) {
      ctx.current_dir = static_cast<uint32_t>(e.data_address);
      return 0;
    }
  }
  return -1;
}

int archive_change_dir(archive_context& ctx, const std::string& path, search_name* last) {
  if (path == ".") return 0;
  if (path == "\\" || path == "/") {
    ctx.current_dir = 0;
    return 0;
  }
  if (path == "..") {
    directory_record dir;
    if (!archive_read_dir(ctx, ctx.current_dir, dir) || dir.is_root()) return -1;
    ctx.current_dir = dir.parent_offset;
    return 0;
  }
  const cp_kind k = kind_of(ctx.code_page);
  size_t pos = 0;
  search_name s;
  while (pos < path.size()) {
    int ascii;
    const size_t size = char_at(k, reinterpret_cast<const uint8_t*>(path.data()) + pos, path.size() - pos, ascii);
    if (is_separator(ascii)) {
      // A leading separator: from the root.
      ctx.current_dir = 0;
      pos += size;
      continue;
    }
    size_t length = 0;
    if (!archive_make_search_name(ctx, path, pos, s, length)) return -1;
    if (last) *last = s;
    if (archive_find_subdir(ctx, s) != 0) return -1;
    pos += length;
    if (pos >= path.size()) break;
    int sep;
    pos += char_at(k, reinterpret_cast<const uint8_t*>(path.data()) + pos, path.size() - pos, sep);
  }
  return 0;
}

bool archive_find_entry(archive_context& ctx, const std::string& path, file_entry& out) {
  if (!ctx.open || path.empty() || path.size() > MAX_INNER_PATH) return false;
  const uint32_t remembered = ctx.current_dir;
  ctx.current_dir = 0;
  const cp_kind k = kind_of(ctx.code_page);
  const auto* p = reinterpret_cast<const uint8_t*>(path.data());
  bool found = false;
  size_t pos = 0;
  for (;;) {
    search_name s;
    size_t length = 0;
    if (!archive_make_search_name(ctx, path, pos, s, length)) break;
    if (pos + length >= path.size()) {
      // The last component: a file of the folder reached.
      if (length == 0) break;
      directory_record dir;
      if (!archive_read_dir(ctx, ctx.current_dir, dir)) break;
      const uint32_t esize = static_cast<uint32_t>(file_entry_size(ctx.header.version));
      for (uint32_t i = 0; i < dir.entry_count && !found; ++i) {
        file_entry e;
        if (!archive_read_entry(ctx, dir.first_entry_offset + i * esize, e)) break;
        if (!e.is_folder() && names_match(ctx, e, s)) {
          out = e;
          found = true;
        }
      }
      break;
    }
    // A folder component (an empty one, a leading separator, means the root).
    if (length == 0) {
      ctx.current_dir = 0;
    } else if (archive_find_subdir(ctx, s) != 0) {
      break;
    }
    int sep;
    pos += length + char_at(k, p + pos + length, path.size() - pos - length, sep);
    if (pos >= path.size()) break;  // ends in a separator: names no file
  }
  ctx.current_dir = remembered;
  return found;
}

namespace {

// Opening a converter finds and loads its tables (a shared object of the C library, loaded
// and dropped again on every open), which costs more than a whole path lookup: each pair of
// code pages keeps one converter for the life of the program. A converter is used by one
// caller at a time and starts every conversion from its initial state.
class converter_cache {
 public:
  // Converts under the lock; false when the pair has no converter or the text does not convert.
  bool convert(const char* to, const char* from, const std::string& in, std::string& out) {
    std::lock_guard<std::mutex> lock(mu_);
    iconv_t cd = find(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string src = in;
    std::vector<char> buf(in.size() * 4 + 16);
    char* ip = src.data();
    size_t il = src.size();
    char* op = buf.data();
    size_t ol = buf.size();
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    if (r == static_cast<size_t>(-1) || il != 0) return false;
    out.assign(buf.data(), buf.size() - ol);
    return true;
  }

 private:
  // The names come from iconv_name's fixed list, so the cache stays small whatever the input.
  iconv_t find(const char* to, const char* from) {
    for (const entry& e : open_)
      if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) return e.cd;
    const iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1)) open_.push_back({to, from, cd});
    return cd;
  }
  struct entry {
    const char* to;
    const char* from;
    iconv_t cd;
  };
  std::mutex mu_;
  std::vector<entry> open_;
};

converter_cache& converters() {
  // Never destroyed: lookups may still run while other static objects are torn down.
  static converter_cache* cache = new converter_cache;
  return *cache;
}

}  // namespace

bool archive_convert_string(const std::string& in, uint32_t from_cp, uint32_t to_cp, std::string& out) {
  if (from_cp == to_cp || in.empty()) {
    out = in;
    return true;
  }
  return converters().convert(iconv_name(to_cp), iconv_name(from_cp), in, out);
}

int archive_entry_location(archive_context& ctx, uint32_t path_code_page, const std::string& path,
                           uint64_t* offset, uint64_t* size) {
  std::string inner;
  if (!archive_convert_string(path, path_code_page, ctx.code_page, inner) || inner.size() > 4096)
    return -1;
  file_entry e;
  if (!archive_find_entry(ctx, inner, e)) return -1;
  if (offset) *offset = ctx.header.data_start + e.data_address;
  if (size) *size = ctx.wide ? (e.data_size & 0xffffffffu) : e.data_size;
  return 0;
}

namespace {

// Opens `path` for reading when it is a regular file, filling `st`; -1 otherwise. Never waits
// on a pipe in an archive's place: fstat refuses anything but a regular file.
int open_regular_file(const std::string& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads the tables out of the context's in-memory image, bounded by its size; false (the
// context reset) when they do not hold.
bool open_tables_in_image(archive_context& ctx, const char* key_string) {
  const bool ok = open_tables(ctx, key_string, [&](uint64_t at, void* dst, size_t n) {
    if (at > ctx.file_size || n > ctx.file_size - at) return false;
    std::memcpy(dst, ctx.image + at, n);
    return true;
  });
  if (!ok) reset(ctx);
  return ok;
}

}  // namespace

int archive_open_file(archive_context& ctx, const std::string& path, const char* key_string) {
  if (ctx.open || ctx.fd >= 0 || ctx.image) return -1;
  struct stat st;
  const int fd = open_regular_file(path, st);
  if (fd < 0) return -1;
  ctx.fd = fd;
  ctx.file_size = static_cast<uint64_t>(st.st_size);
  ctx.path = path;
  const bool ok = open_tables(ctx, key_string, [&](uint64_t at, void* dst, size_t n) {
    return at <= ctx.file_size && n <= ctx.file_size - at && read_at(fd, at, dst, n);
  });
  if (!ok) {
    reset(ctx);
    return -1;
  }
  ctx.open = true;
  return 0;
}

int archive_load_whole(archive_context& ctx, const std::string& path, const char* key_string) {
  if (ctx.open || ctx.fd >= 0 || ctx.image) return -1;
  struct stat st;
  const int fd = open_regular_file(path, st);
  if (fd < 0) return -1;
  bool ok = st.st_size < (off_t{1} << 31);
  if (ok) {
    ctx.file_size = static_cast<uint64_t>(st.st_size);
    ctx.owned.resize(static_cast<size_t>(ctx.file_size));
    ok = read_at(fd, 0, ctx.owned.data(), ctx.owned.size());
  }
  ::close(fd);
  if (!ok) {
    reset(ctx);
    return -1;
  }
  ctx.path = path;
  ctx.image = ctx.owned.data();
  if (!open_tables_in_image(ctx, key_string)) return -1;
  // The file's data in plain bytes from here on.
  if (ctx.header.version <= 4)
    archive_xor_key(ctx.image, ctx.file_size, 0, ctx.key);
  else
    xor_tree(ctx);
  ctx.in_memory = true;
  ctx.open = true;
  return 0;
}

int archive_open_image(archive_context& ctx, void* image, size_t size, bool copy, bool keep_scrambled,
                       const char* key_string, const char* path) {
  if (ctx.open || ctx.fd >= 0 || ctx.image || !image) return -1;
  ctx.file_size = size;
  ctx.path = path ? path : "";
  if (copy) {
    ctx.owned.assign(static_cast<uint8_t*>(image), static_cast<uint8_t*>(image) + size);
    ctx.image = ctx.owned.data();
    ctx.caller_image = static_cast<uint8_t*>(image);
  } else {
    ctx.image = static_cast<uint8_t*>(image);
  }
  // Checked on unscrambled copies first, so that a refused image is never written to.
  if (!open_tables_in_image(ctx, key_string)) return -1;
  ctx.in_memory = ctx.from_image = true;
  ctx.image_copied = copy;
  ctx.left_scrambled = keep_scrambled && !copy;
  if (!ctx.left_scrambled) {
    if (ctx.header.version <= 4) {
      archive_xor_key(ctx.image, ctx.file_size, 0, ctx.key);
    } else {
      xor_tree(ctx);
      xor_table_in_image(ctx);
    }
  }
  ctx.open = true;
  return 0;
}

void archive_close(archive_context& ctx) {
  if (ctx.open && ctx.from_image && !ctx.image_copied && !ctx.left_scrambled && ctx.image) {
    // Give the caller its image back as it gave it.
    if (ctx.header.version <= 4) {
      archive_xor_key(ctx.image, ctx.file_size, 0, ctx.key);
    } else {
      xor_tree(ctx);
      xor_table_in_image(ctx);
    }
  }
  reset(ctx);
}

const uint8_t* archive_get_image(const archive_context& ctx) { return ctx.in_memory ? ctx.image : nullptr; }

// Reads `n` stored bytes of an entry from stored offset `at` into dst, unscrambled.
bool archive_read_stored(const archive_context& ctx, int fd, const file_entry& e, uint64_t at, uint8_t* dst, size_t n) {
  const uint64_t where = ctx.header.data_start + e.data_address + at;
  if (ctx.in_memory) {
    if (where > ctx.file_size || n > ctx.file_size - where) return false;
    std::memcpy(dst, ctx.image + where, n);
    if (!ctx.left_scrambled) return true;
  } else if (!read_at(fd, where, dst, n)) {
    return false;
  }
  archive_xor_key(dst, n, stored_key_position(ctx, e, at), ctx.key);
  return true;
}

bool archive_read_whole_entry(const archive_context& ctx, const file_entry& e, std::vector<uint8_t>& out) {
  out.clear();
  if (e.data_size == 0) return true;
  if (!e.compressed()) {
    out.resize(static_cast<size_t>(e.data_size));
    return archive_read_stored(ctx, ctx.fd, e, 0, out.data(), out.size());
  }
  std::vector<uint8_t> block(static_cast<size_t>(e.compressed_size));
  if (!archive_read_stored(ctx, ctx.fd, e, 0, block.data(), block.size())) return false;
  // The block's head is checked before the entry's size is allocated.
  if (archive_decoded_size(block.data(), block.size()) != e.data_size) return false;
  out.resize(static_cast<size_t>(e.data_size));
  if (!archive_decode(block.data(), block.size(), out.data(), out.size())) {
    out.clear();
    return false;
  }
  return true;
}
