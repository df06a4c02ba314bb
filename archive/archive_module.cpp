// The module over all archives: which folder of a path has an archive, the table of open
// archives that stay open between uses, the entry streams with their handles, and folder
// listings. Open and close of streams and listings, and every change of the tables, run
// under the module lock; reads of a stream take no lock (each stream reads through its own
// file handle, so music can stream on the audio thread).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "archive/archive.h"

namespace {

// One archive open in the module table. refs counts the streams and listings holding it. A slot
// whose refs falls to 0 stays open, and is reused by the next lookup of its path, until
// release_unused_locked frees it.
struct archive_slot {
  int refs = 0;
  archive_context ctx;
  std::string path;
};

// Read state of one entry. A compressed entry is decoded whole into decoded and served from
// memory; a stored entry is read at pos from the archive image or from the stream's own fd. With
// async set, work is deferred through pending. At 1, compressed holds the raw file bytes, still to
// be unscrambled and decoded. At 2, the caller's buffer from the last read still needs
// unscrambling. finish_pending does either before the stream's next use.
struct entry_stream {
  archive_context* ctx = nullptr;
  file_entry entry;
  std::vector<uint8_t> decoded;     // the whole decoded entry (compressed entries)
  std::vector<uint8_t> compressed;  // held only until decoded
  bool is_compressed = false;
  int fd = -1;                      // the stream's own handle (streamed mode)
  bool end = false;
  uint64_t pos = 0;
  bool async = false;
  int pending = 0;                  // 1 a block waiting to be decoded, 2 a read to unscramble
  uint64_t pending_at = 0;          // stored offset of the pending read
  uint8_t* pending_buffer = nullptr;
  size_t pending_length = 0;
  bool failed = false;              // the pending block did not decode
};

// A stream table entry. slot is the archive slot whose reference the stream holds; that reference
// is given back on close.
struct stream_record {
  int slot = -1;
  entry_stream s;
};

struct find_record_impl;

// The module's single shared state. Table changes are made under mu. archive_count equals the
// number of non-null archives entries and stream_count the number of non-null streams entries. The
// scans that stop after archive_count slots rely on that equality.
struct module_state {
  std::mutex mu;
  bool initialised = false;
  std::array<std::unique_ptr<archive_slot>, ARCHIVE_TABLE_SIZE> archives;
  int archive_count = 0;
  std::vector<std::unique_ptr<stream_record>> streams =
      std::vector<std::unique_ptr<stream_record>>(STREAM_TABLE_SIZE);
  int stream_count = 0;
  std::string extension;
  std::function<std::string(const std::string&)> resolver;
  std::function<void(const std::string&)> log;
  // The folder whose archive was found last.
  std::string cache_folder;
  // The archive path found for cache_folder, and the slot it was opened in. cache_slot is only a
  // hint: open_cached_locked checks the slot's path before trusting it. An empty cache_folder
  // means nothing is cached.
  std::string cache_archive;
  int cache_slot = -1;
};

// A function-local static, built on first use and shared by every caller in the program.
module_state& state() {
  static module_state m;
  return m;
}

// Sends text to the callback set by archive_set_log, or to standard error when none is set.
// Callers end their text with a newline themselves.
void log_line(module_state& m, const std::string& text) {
  if (m.log)
    m.log(text);
  else
    std::fputs(text.c_str(), stderr);
}

// Frees each open archive whose refs is below 1. Returns how many open archives were visited,
// which is the number open on entry. Example: slots 0 and 3 open with refs 2 and 0. The loop
// visits 0, then 3, frees 3 and stops; archive_count goes to 1 and 2 is returned.
int release_unused_locked(module_state& m) {
  int looked = 0;
  // Taken once, because archive_count drops as slots are freed. Testing it live would end the scan
  // before the last open slots.
  const int open = m.archive_count;
  // Past the last open archive the table holds only empty slots.
  for (size_t i = 0; i < m.archives.size() && looked < open; ++i) {
    auto& slot = m.archives[i];
    if (!slot) continue;
    ++looked;
    if (slot->refs < 1) {
      // If the freed slot is the cached one, the cache is dropped. Otherwise resolve_locked would
      // offer a hint to an empty slot.
      if (m.cache_slot >= 0 && m.archives[static_cast<size_t>(m.cache_slot)] == slot) {
        m.cache_folder.clear();
        m.cache_slot = -1;
      }
      slot.reset();
      --m.archive_count;
    }
  }
  return looked;
}

// Only the first call after start or after archive_module_end does anything. That call sweeps
// archives left with no references.
void init_locked(module_state& m) {
  if (m.initialised) return;
  release_unused_locked(m);
  m.initialised = true;
}

// Maps a program-relative path through the resolver set by archive_set_path_resolver, or keeps it
// unchanged when none is set.
std::string resolve_file(module_state& m, const std::string& rel) { return m.resolver ? m.resolver(rel) : rel; }

// Returns the slot holding archive_path with one more reference. When the archive is not yet open,
// it is opened into the first free slot. Returns -1 for an empty path, for a table full of
// referenced archives, or when the open fails.
int open_cached_locked(module_state& m, const std::string& archive_path, int hint) {
  if (archive_path.empty()) return -1;
  if (hint >= 0 && hint < ARCHIVE_TABLE_SIZE) {
    archive_slot* s = m.archives[static_cast<size_t>(hint)].get();
    // The hint may name a slot that was freed or reused for another archive, so the path must
    // match too.
    if (s && s->path == archive_path) {
      ++s->refs;
      return hint;
    }
  }
  // Every stream and listing comes through here: only the slots in use are looked at, up to
  // the last open archive, rather than the whole table.
  for (int i = 0, seen = 0; i < ARCHIVE_TABLE_SIZE && seen < m.archive_count; ++i) {
    archive_slot* s = m.archives[static_cast<size_t>(i)].get();
    if (!s) continue;
    ++seen;
    if (s->path == archive_path) {
      ++s->refs;
      return i;
    }
  }
  // When the table is full, unreferenced archives are evicted to make room. Only a table of
  // all-referenced archives makes the open fail.
  if (m.archive_count >= ARCHIVE_TABLE_SIZE) release_unused_locked(m);
  if (m.archive_count >= ARCHIVE_TABLE_SIZE) return -1;
  auto slot = std::make_unique<archive_slot>();
  // The archive is opened with the current key string before a slot is taken. On failure the
  // tables stay unchanged and the unique_ptr frees the slot object.
  if (archive_open_file(slot->ctx, archive_path, archive_key_string()) != 0) return -1;
  slot->refs = 1;
  slot->path = archive_path;
  // The lowest empty slot is taken, so freed slots are refilled from the start of the table.
  for (int i = 0; i < ARCHIVE_TABLE_SIZE; ++i) {
    if (!m.archives[static_cast<size_t>(i)]) {
      m.archives[static_cast<size_t>(i)] = std::move(slot);
      ++m.archive_count;
      return i;
    }
  }
  return -1;
}

// Drops one reference, never below 0, and never closes the archive. Closing happens only in
// release_unused_locked. Out-of-range and empty slots are ignored.
void release_slot_locked(module_state& m, int slot) {
  if (slot < 0 || slot >= ARCHIVE_TABLE_SIZE) return;
  archive_slot* s = m.archives[static_cast<size_t>(slot)].get();
  if (s && s->refs > 0) --s->refs;
}

// Splits a program-relative path into its components; false when it is empty, absolute or
// would leave the program folder.
bool split_components(const std::string& path, std::vector<std::string>& parts) {
  parts.clear();
  // Rejects absolute paths under either separator, and paths with an embedded NUL.
  if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find('\0') != std::string::npos) return false;
  std::string cur;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  // Empty components reject doubled, leading-after-split or trailing separators, and "." or ".."
  // would climb or stay. Example: "a//b" splits into "a", "", "b" and fails; "data/x.png" splits
  // into "data", "x.png" and passes.
  for (const std::string& p : parts)
    if (p.empty() || p == "." || p == "..") return false;
  return true;
}

// Finds the archive that holds path by trying each leading folder from the top. With the default
// extension, "data/img/a.png" tries "data.DXA", then "data/img.DXA", and the first that opens
// wins. On success slot carries one new reference, which the caller must release. inner gets the
// rest of the path converted from code page 65001 to the archive's code page. A path of one
// component never resolves, because the file name itself is not tried as a folder.
int resolve_locked(module_state& m, const std::string& path, int& slot, std::string* inner) {
  std::vector<std::string> parts;
  if (!split_components(path, parts) || parts.size() < 2) return -1;
  std::string normal;
  // Components are joined with '/', so a path written with backslashes compares equal to the
  // cached folder.
  for (size_t i = 0; i < parts.size(); ++i) normal += (i ? "/" : "") + parts[i];
  size_t inner_start = 0;
  int found = -1;
  // A cache hit needs the cached folder followed by '/'. That keeps folder "data" from matching
  // "database/x.png".
  if (!m.cache_folder.empty() && normal.size() > m.cache_folder.size() &&
      normal.compare(0, m.cache_folder.size(), m.cache_folder) == 0 && normal[m.cache_folder.size()] == '/') {
    found = open_cached_locked(m, m.cache_archive, m.cache_slot);
    if (found < 0) return -1;
    inner_start = m.cache_folder.size() + 1;
  } else {
    // From the program folder down, never above it; the file name is never a folder.
    const std::string ext = archive_extension();
    std::string folder;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      folder += parts[i];
      // Each candidate goes through resolve_file before opening. A candidate that does not open is
      // passed over, and the search goes one folder deeper.
      const std::string archive_path = resolve_file(m, folder + "." + ext);
      found = open_cached_locked(m, archive_path, -1);
      if (found >= 0) {
        m.cache_folder = folder;
        m.cache_archive = archive_path;
        m.cache_slot = found;
        inner_start = folder.size() + 1;
        break;
      }
      folder += '/';
    }
    if (found < 0) return -1;
  }
  // If the name cannot be converted, the reference just taken is given back, so a failed resolve
  // leaves no reference held.
  if (inner) {
    const archive_context& ctx = m.archives[static_cast<size_t>(found)]->ctx;
    if (!archive_convert_string(normal.substr(inner_start), 65001, ctx.code_page, *inner)) {
      release_slot_locked(m, found);
      return -1;
    }
  }
  slot = found;
  return 0;
}

// A handle is its table index ORed with STREAM_HANDLE_BITS. Values without those bits, or past the
// table, are refused, and a closed index gives null. This lookup takes no lock.
stream_record* record_of(uint32_t handle) {
  if ((handle & STREAM_HANDLE_BITS) != STREAM_HANDLE_BITS) return nullptr;
  const uint32_t index = handle & ~STREAM_HANDLE_BITS;
  if (index >= STREAM_TABLE_SIZE) return nullptr;
  return state().streams[index].get();
}

// ---- Entry streams ------------------------------------------------------------------------

bool decode_block(entry_stream& s) {
  // A block whose head names another size cannot decode: it is refused before the entry's
  // size (up to hundreds of megabytes in a damaged archive) is allocated.
  bool ok = archive_decoded_size(s.compressed.data(), s.compressed.size()) == s.entry.data_size;
  if (ok) {
    // Sized to the decoded size already checked against the head, so archive_decode's exact-size
    // test can pass.
    s.decoded.resize(static_cast<size_t>(s.entry.data_size));
    ok = archive_decode(s.compressed.data(), s.compressed.size(), s.decoded.data(), s.decoded.size());
  }
  // Swapping with an empty vector releases the capacity, which clear would keep. The compressed
  // copy goes whatever the outcome.
  std::vector<uint8_t>().swap(s.compressed);
  // A failed decode keeps no data either, so the stream holds nothing it cannot serve.
  if (!ok) std::vector<uint8_t>().swap(s.decoded);
  return ok;
}

// Does the work a stream opened with the asynchronous flag left for later.
void finish_pending(entry_stream& s) {
  // The key position depends on the format version. Up to version 4 it is the absolute file offset
  // of the bytes; later it is the entry's data_size. Pending 2 is unscrambled only when the bytes
  // came from the file or from an image left scrambled. Example: version 4, data_start 0x100,
  // data_address 0x20, pending_at 8 gives key position 0x128.
  if (s.pending == 1) {
    archive_xor_key(s.compressed.data(), s.compressed.size(),
                    s.ctx->header.version <= 4 ? s.ctx->header.data_start + s.entry.data_address : s.entry.data_size,
                    s.ctx->key);
    if (!decode_block(s)) s.failed = true;
  } else if (s.pending == 2 && (!s.ctx->in_memory || s.ctx->left_scrambled)) {
    const uint64_t key_position = s.ctx->header.version <= 4
                                      ? s.ctx->header.data_start + s.entry.data_address + s.pending_at
                                      : s.entry.data_size + s.pending_at;
    archive_xor_key(s.pending_buffer, s.pending_length, key_position, s.ctx->key);
  }
  // Cleared even after a failed decode. failed keeps that outcome, so later reads return 0.
  s.pending = 0;
}

// Resets s and finds inner in ctx. For a file-backed archive it opens a private fd, so reads share
// no file position and need no module lock. Stored entries are then ready. Compressed ones are
// read and decoded now, or, with async, read raw and left as pending 1. damaged is set only when
// the entry was found but its bytes could not be read or decoded. On -1 the caller must close s to
// release the fd.
int entry_stream_open(entry_stream& s, archive_context& ctx, const std::string& inner, bool async, bool& damaged) {
  damaged = false;
  s = entry_stream{};
  s.ctx = &ctx;
  s.async = async;
  if (!archive_find_entry(ctx, inner, s.entry)) return -1;
  if (!ctx.in_memory) {
    s.fd = ::open(ctx.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (s.fd < 0) return -1;
  }
  // An entry flagged compressed but with data_size 0 is treated as stored. There is nothing to
  // decode, and reads end at once.
  s.is_compressed = s.entry.compressed() && s.entry.data_size > 0;
  if (!s.is_compressed) return 0;
  s.compressed.resize(static_cast<size_t>(s.entry.compressed_size));
  if (async) {
    // The stored bytes as they lie in the file; unscrambled and decoded when next used.
    const uint64_t where = ctx.header.data_start + s.entry.data_address;
    bool ok;
    if (ctx.in_memory) {
      std::memcpy(s.compressed.data(), ctx.image + where, s.compressed.size());
      ok = true;
      // The image is already unscrambled here, so the copy is scrambled again. finish_pending
      // always applies the key for pending 1, and the two applications cancel, leaving the plain
      // bytes.
      if (!ctx.left_scrambled) archive_xor_key(s.compressed.data(), s.compressed.size(),
                                               ctx.header.version <= 4 ? where : s.entry.data_size, ctx.key);
    } else {
      // One pread at the absolute offset. A short read counts as damage.
      ok = ::pread(s.fd, s.compressed.data(), s.compressed.size(), static_cast<off_t>(where)) ==
           static_cast<ssize_t>(s.compressed.size());
    }
    if (!ok) damaged = true;
    s.pending = ok ? 1 : 0;
    return ok ? 0 : -1;
  }
  if (!archive_read_stored(ctx, s.fd, s.entry, 0, s.compressed.data(), s.compressed.size()) || !decode_block(s)) {
    damaged = true;
    return -1;
  }
  return 0;
}

// A pending read is finished first, so the buffer from the last async read is unscrambled before
// the stream goes. Then the fd is closed and s reset.
void entry_stream_close(entry_stream& s) {
  if (s.pending) finish_pending(s);
  if (s.fd >= 0) ::close(s.fd);
  s = entry_stream{};
}

// Clamps length to what is left and returns the bytes delivered. It returns 0 at the end, after a
// failed decode, or on a short pread. end is set only by a read that starts at or past the size.
// Example: size 10, pos 6, length 8 delivers 4 and leaves pos at 10; only the next read returns 0
// and sets end.
size_t entry_stream_read(entry_stream& s, void* buffer, size_t length) {
  if (s.pending) finish_pending(s);
  if (s.failed || s.end) return 0;
  if (s.pos >= s.entry.data_size) {
    s.end = true;
    return 0;
  }
  if (length > s.entry.data_size - s.pos) length = static_cast<size_t>(s.entry.data_size - s.pos);
  auto* out = static_cast<uint8_t*>(buffer);
  if (s.is_compressed) {
    std::memcpy(out, s.decoded.data() + s.pos, length);
  } else if (s.async) {
    const uint64_t where = s.ctx->header.data_start + s.entry.data_address + s.pos;
    if (s.ctx->in_memory) {
      std::memcpy(out, s.ctx->image + where, length);
    } else if (::pread(s.fd, out, length, static_cast<off_t>(where)) != static_cast<ssize_t>(length)) {
      return 0;
    }
    s.pending = 2;
    s.pending_at = s.pos;
    s.pending_buffer = out;
    s.pending_length = length;
  } else if (!archive_read_stored(*s.ctx, s.fd, s.entry, s.pos, out, length)) {
    return 0;
  }
  s.pos += length;
  s.end = false;
  return length;
}

// ---- Listings -----------------------------------------------------------------------------

void file_time(uint64_t ticks, int out[6]) {
  // Converts 100-nanosecond ticks since 1601 to local year, month, day, hour, minute and second.
  // Times before 1970, or a failing localtime_r, leave all six at 0. Example: ticks
  // 116444736000000000 give 11644473600 seconds, so t is 0.
  std::memset(out, 0, 6 * sizeof(int));
  // 100-nanosecond ticks since 1601 to seconds since 1970.
  constexpr uint64_t EPOCH_GAP = 11644473600ull;
  const uint64_t seconds = ticks / 10000000ull;
  if (seconds < EPOCH_GAP) return;
  const time_t t = static_cast<time_t>(seconds - EPOCH_GAP);
  tm local{};
  if (!localtime_r(&t, &local)) return;
  out[0] = local.tm_year + 1900;
  out[1] = local.tm_mon + 1;
  out[2] = local.tm_mday;
  out[3] = local.tm_hour;
  out[4] = local.tm_min;
  out[5] = local.tm_sec;
}

// Only ASCII a to z change; bytes of multibyte characters pass through as they are.
std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// A listing's place inside an archive. folder is the directory record listed. index numbers the
// candidates: 0 to entry_count-1 are entries, then ".", then ".." below the root.
struct archive_find_state {
  archive_context* ctx = nullptr;
  std::string pattern;  // upper-cased, in the archive's code page
  uint32_t folder = 0;
  bool root = true;
  uint32_t index = 0;
};

// A listing handle, owned by the caller until archive_find_close. It either holds an archive slot
// reference or an open plain directory stream.
struct find_record {
  bool in_archive = false;
  int slot = -1;
  archive_find_state archive;
  DIR* plain = nullptr;
  std::string plain_pattern;  // upper-cased UTF-8
};

namespace {

// The next candidate of the folder from the state's index on that matches: entries, then
// "." and, below the root, "..".
int dir_find_next(archive_find_state& st, find_info* out) {
  // Re-reads the directory record on each call. It returns the first match at or after st.index
  // and leaves st.index on it, so callers step past it themselves. Example: 3 entries in a
  // non-root folder make candidates 0 to 4, with 3 as "." and 4 as "..". Returns -1 when nothing
  // is left or a read fails.
  archive_context& ctx = *st.ctx;
  directory_record dir;
  if (!archive_read_dir(ctx, st.folder, dir)) return -1;
  const uint32_t esize = static_cast<uint32_t>(file_entry_size(ctx.header.version));
  const uint32_t candidates = dir.entry_count + (dir.is_root() ? 1 : 2);
  for (uint32_t i = st.index; i < candidates; ++i) {
    if (i < dir.entry_count) {
      file_entry e;
      if (!archive_read_entry(ctx, dir.first_entry_offset + i * esize, e)) return -1;
      if (archive_match_wildcard(ctx.code_page, archive_entry_upper_name(ctx, e), st.pattern) != 0) continue;
      st.index = i;
      if (out) {
        *out = find_info{};
        if (!archive_convert_string(archive_entry_name(ctx, e), ctx.code_page, 65001, out->name))
          out->name.clear();
        out->folder = e.is_folder();
        // Sizes are cut to 32 bits unless the archive is wide; folders always report 0.
        out->size = ctx.wide ? e.data_size : (e.data_size & 0xffffffffu);
        if (out->folder) out->size = 0;
        file_time(e.creation_time, out->creation);
        file_time(e.last_write_time, out->last_write);
      }
      return 0;
    }
    // "." and ".." are converted into the archive's code page before matching, because the pattern
    // is held in that code page. A name that cannot be converted is skipped.
    const std::string name = i == dir.entry_count ? "." : "..";
    std::string encoded;
    if (!archive_convert_string(name, 65001, ctx.code_page, encoded)) continue;
    if (archive_match_wildcard(ctx.code_page, encoded, st.pattern) != 0) continue;
    st.index = i;
    if (out) {
      *out = find_info{};
      out->name = name;
    }
    return 0;
  }
  return -1;
}

int dir_find_first(archive_context& ctx, const std::string& inner, archive_find_state& st, find_info* out) {
  // Cut at the last separator into folder and pattern (both upper-cased a to z).
  size_t cut = std::string::npos;
  for (size_t i = 0; i < inner.size(); ++i)
    if (inner[i] == '\\' || inner[i] == '/' || inner[i] == ':') cut = i;
  const std::string folder = cut == std::string::npos ? "" : inner.substr(0, cut);
  const std::string pattern = cut == std::string::npos ? inner : inner.substr(cut + 1);
  const uint32_t remembered = ctx.current_dir;
  ctx.current_dir = 0;
  const int changed = folder.empty() ? 0 : archive_change_dir(ctx, folder);
  const uint32_t listed = ctx.current_dir;
  ctx.current_dir = remembered;
  if (changed != 0) return -1;
  st = archive_find_state{};
  st.ctx = &ctx;
  st.folder = listed;
  // Upper-case a to z the way names were stored.
  search_name s;
  size_t length = 0;
  std::string upper;
  size_t pos = 0;
  // Pieces come from archive_make_search_name, which reports each piece's length in length. Any
  // failure ends the listing before it starts.
  while (pos < pattern.size()) {
    if (!archive_make_search_name(ctx, pattern, pos, s, length)) return -1;
    upper.append(reinterpret_cast<const char*>(s.name.data()), length);
    pos += length;
    if (pos < pattern.size()) ++pos;
  }
  st.pattern = upper;
  if (dir_find_next(st, out) != 0) return -1;
  // Steps past the first match, so archive_find_next resumes after it.
  ++st.index;
  return 0;
}

// Continues the readdir stream. Names are upper-cased ASCII and matched under code page 65001.
// folder comes only from d_type, so DT_UNKNOWN reports false.
int plain_find_next(find_record& r, find_info* out) {
  while (dirent* e = ::readdir(r.plain)) {
    const std::string name = e->d_name;
    if (archive_match_wildcard(65001, upper_ascii(name), r.plain_pattern) != 0) continue;
    if (out) {
      *out = find_info{};
      out->name = name;
      out->folder = e->d_type == DT_DIR;
    }
    return 0;
  }
  return -1;
}

}  // namespace

// Returns -1 when the module is already initialised.
int archive_module_init() {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  if (m.initialised) return -1;
  init_locked(m);
  return 0;
}

// Frees only unreferenced archives. Those still held by streams or listings stay open.
int archive_module_end() {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  if (!m.initialised) return -1;
  release_unused_locked(m);
  m.initialised = false;
  return 0;
}

int archive_set_extension(const std::string& extension) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  // An extension of 64 or more characters is dropped, which makes archive_extension fall back to
  // "DXA".
  m.extension = extension.size() < 64 ? extension : "";
  // Archive paths found under the old extension no longer apply.
  m.cache_folder.clear();
  m.cache_slot = -1;
  return 0;
}

// Takes no lock, because resolve_locked calls it while holding the non-recursive mu.
std::string archive_extension() {
  const std::string& e = state().extension;
  return e.empty() ? "DXA" : e;
}

// Archive paths resolve differently under a new resolver, so the cached folder is dropped.
void archive_set_path_resolver(std::function<std::string(const std::string&)> resolver) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  m.resolver = std::move(resolver);
  m.cache_folder.clear();
  m.cache_slot = -1;
}

void archive_set_log(std::function<void(const std::string&)> log) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  m.log = std::move(log);
}

// On success the caller owns one reference to slot and gives it back with archive_release_slot.
int archive_resolve_path(const std::string& path, int& slot, std::string* inner) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  return resolve_locked(m, path, slot, inner);
}

// Each successful call adds a reference that archive_release_slot must give back.
int archive_open_cached(const std::string& archive_path, int slot_hint) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  return open_cached_locked(m, archive_path, slot_hint);
}

int archive_release_unused() {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  return release_unused_locked(m);
}

void archive_release_slot(int slot) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  release_slot_locked(m, slot);
}

int archive_open_count() {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  return m.archive_count;
}

// Returns -1 for an out-of-range or empty slot.
int archive_slot_refs(int slot) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  if (slot < 0 || slot >= ARCHIVE_TABLE_SIZE || !m.archives[static_cast<size_t>(slot)]) return -1;
  return m.archives[static_cast<size_t>(slot)]->refs;
}

// Returns a handle, or 0 on any failure. damaged reports a found entry whose data would not read
// or decode. The lock is held for the whole open, including a synchronous decode.
uint32_t archive_stream_open(const std::string& path, bool async, bool* damaged) {
  if (damaged) *damaged = false;
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  init_locked(m);
  if (m.stream_count >= STREAM_TABLE_SIZE) {
    log_line(m, "同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  size_t place = 0;
  while (place < m.streams.size() && m.streams[place]) ++place;
  if (place >= m.streams.size()) return 0;
  auto record = std::make_unique<stream_record>();
  int slot = -1;
  std::string inner;
  if (resolve_locked(m, path, slot, &inner) != 0) return 0;
  bool bad = false;
  // A half-opened stream is closed to free its fd, and the slot reference taken by resolve_locked
  // is given back.
  if (entry_stream_open(record->s, m.archives[static_cast<size_t>(slot)]->ctx, inner, async, bad) != 0) {
    entry_stream_close(record->s);
    release_slot_locked(m, slot);
    if (damaged) *damaged = bad;
    return 0;
  }
  record->slot = slot;
  m.streams[place] = std::move(record);
  ++m.stream_count;
  return static_cast<uint32_t>(place) | STREAM_HANDLE_BITS;
}

// Gives back the slot reference, finishes and closes the stream, then frees its table entry.
int archive_stream_close(uint32_t handle) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  stream_record* r = record_of(handle);
  if (!r) return -1;
  release_slot_locked(m, r->slot);
  entry_stream_close(r->s);
  m.streams[handle & ~STREAM_HANDLE_BITS].reset();
  --m.stream_count;
  return 0;
}

int64_t archive_stream_tell(uint32_t handle) {
  stream_record* r = record_of(handle);
  if (!r) return -1;
  if (r->s.pending) finish_pending(r->s);
  return static_cast<int64_t>(r->s.pos);
}

// origin 1 counts from pos and 2 from the size; any other value counts from 0. The result is
// clamped to 0 through size, and on overflow it goes to 0 or size by the offset's sign. Example:
// size 100, pos 40, offset -50, origin 1 gives -10, so 0. end is cleared.
int archive_stream_seek(uint32_t handle, int64_t offset, int origin) {
  stream_record* r = record_of(handle);
  if (!r) return -1;
  entry_stream& s = r->s;
  if (s.pending) finish_pending(s);
  const int64_t size = static_cast<int64_t>(s.entry.data_size);
  int64_t base = 0;
  if (origin == 1) base = static_cast<int64_t>(s.pos);
  if (origin == 2) base = size;
  int64_t to;
  if (__builtin_add_overflow(base, offset, &to)) to = offset < 0 ? 0 : size;
  if (to < 0) to = 0;
  if (to > size) to = size;
  s.pos = static_cast<uint64_t>(to);
  s.end = false;
  return 0;
}

// Returns whole items only, in the manner of fread. Example: item 4, count 3, 10 bytes left: 10
// bytes are copied and 2 is returned. An overflowing product becomes SIZE_MAX, which
// entry_stream_read clamps to what is left.
int64_t archive_stream_read(void* buffer, size_t item_size, size_t item_count, uint32_t handle) {
  stream_record* r = record_of(handle);
  if (!r) return -1;
  if (item_size == 0 || item_count == 0 || !buffer) return 0;
  size_t length;
  if (__builtin_mul_overflow(item_size, item_count, &length)) length = SIZE_MAX;
  return static_cast<int64_t>(entry_stream_read(r->s, buffer, length) / item_size);
}

// Returns -1 once end is set and 0 otherwise. end is set only by a read that starts at the end.
int archive_stream_eof(uint32_t handle) {
  stream_record* r = record_of(handle);
  if (!r) return -1;
  if (r->s.pending) finish_pending(r->s);
  return r->s.end ? -1 : 0;
}

// Returns 1 for every valid handle.
int archive_stream_idle(uint32_t handle) {
  stream_record* r = record_of(handle);
  if (!r) return -1;
  // The reads themselves are done when they are started; what is left is quick.
  if (r->s.pending) finish_pending(r->s);
  return 1;
}

// The entry's size needs no pending work, so none is finished.
int64_t archive_stream_size(uint32_t handle) {
  stream_record* r = record_of(handle);
  return r ? static_cast<int64_t>(r->s.entry.data_size) : -1;
}

int archive_stream_count() {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  return m.stream_count;
}

// First tries the pattern as a path inside an archive. Otherwise it lists a plain folder, checked
// by split_components, with an empty folder meaning the resolved ".". Returns a heap record for
// archive_find_close, or null when nothing matches.
find_record* archive_find_first(const std::string& pattern, find_info* out) {
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  auto r = std::make_unique<find_record>();
  int slot = -1;
  std::string inner;
  if (resolve_locked(m, pattern, slot, &inner) == 0) {
    // The archive's answer is final: plain files of that folder are not listed.
    r->in_archive = true;
    r->slot = slot;
    if (dir_find_first(m.archives[static_cast<size_t>(slot)]->ctx, inner, r->archive, out) != 0) {
      release_slot_locked(m, slot);
      return nullptr;
    }
    return r.release();
  }
  std::vector<std::string> parts;
  const size_t cut = pattern.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? "" : pattern.substr(0, cut);
  if (!folder.empty() && !split_components(folder, parts)) return nullptr;
  const std::string dir = folder.empty() ? resolve_file(m, ".") : resolve_file(m, folder);
  r->plain = ::opendir(dir.c_str());
  if (!r->plain) return nullptr;
  r->plain_pattern = upper_ascii(cut == std::string::npos ? pattern : pattern.substr(cut + 1));
  // The unique_ptr frees the record but not the DIR, so the directory is closed here.
  if (plain_find_next(*r, out) != 0) {
    ::closedir(r->plain);
    return nullptr;
  }
  return r.release();
}

// Archive listings take the module lock, since they read through the shared archive context; plain
// listings need none.
int archive_find_next(find_record* handle, find_info* out) {
  if (!handle) return -1;
  if (!handle->in_archive) return plain_find_next(*handle, out);
  module_state& m = state();
  std::lock_guard<std::mutex> lock(m.mu);
  if (dir_find_next(handle->archive, out) != 0) return -1;
  ++handle->archive.index;
  return 0;
}

// A null handle is accepted. The slot goes back through the locking wrapper.
int archive_find_close(find_record* handle) {
  if (!handle) return 0;
  if (handle->in_archive) {
    archive_release_slot(handle->slot);
  } else if (handle->plain) {
    ::closedir(handle->plain);
  }
  delete handle;
  return 0;
}

// Returns 0 on a match and -1 otherwise. Code pages 1200 and 1201 use 2-byte units, 32766 and
// 32767 use 4-byte units, and all others use 1. '*' and '?' count only as a unit holding that byte
// with zeros around it; for 1201 and 32767 that byte is the last of the unit.
int archive_match_wildcard(uint32_t code_page, const std::string& name, const std::string& pattern) {
  // Character by character; the code pages of the stored names only matter for where a
  // character ends, which the byte-oriented forms below get right for the single-byte and
  // UTF-8 names the game writes; wider codes compare unit by unit.
  const size_t unit = code_page == 1200 || code_page == 1201 ? 2 : code_page == 32766 || code_page == 32767 ? 4 : 1;
  auto star = [&](size_t at) {
    for (size_t u = 0; u < unit; ++u) {
      const size_t k = code_page == 1201 || code_page == 32767 ? at + unit - 1 - u : at + u;
      if (k >= pattern.size() || pattern[k] != (u == 0 ? '*' : 0)) return false;
    }
    return true;
  };
  auto question = [&](size_t at) {
    for (size_t u = 0; u < unit; ++u) {
      const size_t k = code_page == 1201 || code_page == 32767 ? at + unit - 1 - u : at + u;
      if (k >= pattern.size() || pattern[k] != (u == 0 ? '?' : 0)) return false;
    }
    return true;
  };
  // Compares one unit of name at n with one of pattern at p.
  auto same = [&](size_t n, size_t p) { return name.compare(n, unit, pattern, p, unit) == 0; };
  size_t n = 0, p = 0;
  for (;;) {
    if (n >= name.size() && p >= pattern.size()) return 0;
    if (n >= name.size()) {
      while (p < pattern.size() && star(p)) p += unit;
      return p >= pattern.size() ? 0 : -1;
    }
    if (p >= pattern.size()) return -1;
    // Example of the greedy rule: name "ab.c.txt" against "*.txt". The star stops at the first
    // '.', then 'c' meets 't', so the result is -1.
    if (star(p)) {
      while (p < pattern.size() && star(p)) p += unit;
      if (p >= pattern.size()) return 0;
      // No backtracking: the first occurrence of the next pattern character is taken.
      while (n < name.size() && !same(n, p)) n += unit;
      if (n >= name.size()) return -1;
      n += unit;
      p += unit;
      continue;
    }
    // '?' takes any one unit; any other unit must be equal.
    if (!question(p) && !same(n, p)) return -1;
    n += unit;
    p += unit;
  }
}
