/*
 * Builds a scrambled archive from a set of files and writes it to disk. read_folder gathers every
 * regular file under a folder as sorted '/'-separated relative paths, and build_archive arranges
 * them into a folder tree. It then lays out a header, a data area of raw or compress_block-packed
 * bytes, and a table block of names, file entries and folder records, and finally applies the key.
 * pack_folder chains the two steps and writes through a temporary file. The put helpers write
 * little-endian into buffers that are already sized, so the header and tables are reserved first
 * and filled once their offsets are known.
 */
#include "tools/pack/pack.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "archive/archive.h"

namespace pack {

namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The maps keep subfolders and files sorted by name, which fixes the order of entries and folders
// in the table; a path given twice keeps its last file.
struct folder_node {
  std::map<std::string, folder_node> folders;
  std::map<std::string, const source_file*> files;
};

// An entry of a folder in stored order: subfolders first, then files, each by name.
struct planned_entry {
  std::string name;
  const folder_node* folder = nullptr;
  const source_file* file = nullptr;
};

}  // namespace

// Emits literals and back-references marked by an escape byte; the head at the front of out gets
// the original size, the whole block size and the escape once the body is done.
std::vector<uint8_t> compress_block(const uint8_t* data, size_t size) {
  // The escape is the byte that occurs least, so that escaped literals are rare.
  size_t counts[256] = {};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  // Ties go to the lowest byte value, since min_element returns the first smallest count; if that
  // byte never occurs, no literal needs doubling.
  const uint8_t escape = static_cast<uint8_t>(std::min_element(counts, counts + 256) - counts);

  std::vector<uint8_t> out(ARCHIVE_BLOCK_HEAD);
  out.reserve(size / 2 + 64);
  constexpr size_t HASH_BITS = 16;
  constexpr int CHAIN_DEPTH = 24;
  constexpr size_t MAX_LENGTH = 8195;
  constexpr size_t MAX_DISTANCE = size_t{1} << 24;
  // head holds the newest position per hash and chain links each position to the previous one with
  // the same hash, with -1 ending both, so a walk visits the nearest candidates first.
  std::vector<int64_t> head(size_t{1} << HASH_BITS, -1);
  std::vector<int64_t> chain(size, -1);
  auto hash_at = [&](size_t i) {
    uint32_t v;
    std::memcpy(&v, data + i, 4);
    return (v * 2654435761u) >> (32 - HASH_BITS);
  };
  auto insert = [&](size_t i) {
    if (i + 4 > size) return;
    const uint32_t h = hash_at(i);
    chain[i] = head[h];
    head[h] = static_cast<int64_t>(i);
  };
  auto literal = [&](uint8_t b) {
    out.push_back(b);
    if (b == escape) out.push_back(escape);
  };
  size_t previous_distance = 0;
  size_t i = 0;
  while (i < size) {
    size_t best_length = 0, best_distance = 0;
    if (i + 4 <= size) {
      int64_t cand = head[hash_at(i)];
      const size_t limit = std::min(MAX_LENGTH, size - i);
      // At most CHAIN_DEPTH candidates are tried; a candidate may be nearer than the match length,
      // so the compared bytes may overlap the ones being matched.
      for (int depth = 0; cand >= 0 && depth < CHAIN_DEPTH; ++depth, cand = chain[static_cast<size_t>(cand)]) {
        const size_t distance = i - static_cast<size_t>(cand);
        if (distance > MAX_DISTANCE) break;
        size_t n = 0;
        while (n < limit && data[static_cast<size_t>(cand) + n] == data[i + n]) ++n;
        if (n > best_length) {
          best_length = n;
          best_distance = distance;
          if (n == limit) break;
        }
      }
    }
    // Shorter matches are never encoded, so every stored length is at least 4 and is written as
    // length minus 4.
    if (best_length < 4) {
      literal(data[i]);
      insert(i);
      ++i;
      continue;
    }
    // A length of 40 gives v 36, low 4, extended and a length byte of 1; the maximum 8195 gives v
    // 8191 and a length byte of 255.
    const size_t v = best_length - 4;
    const unsigned low = static_cast<unsigned>(v & 31);
    const bool extended = v >= 32;
    unsigned mode;
    // Distances are stored minus one, and modes 0, 1 and 2 write 1, 2 and 3 distance bytes, so
    // mode 0 covers distances 1 to 256.
    size_t d = best_distance - 1;
    // Code 3 repeats the previous distance plus one, with no distance bytes; its code
    // value 255 (with the longest low length and a length byte) cannot be written.
    if (best_distance == previous_distance + 1 && !(low == 31 && extended))
      mode = 3;
    else
      mode = d < 0x100 ? 0 : d < 0x10000 ? 1 : 2;
    const unsigned c2 = low << 3 | (extended ? 4u : 0u) | mode;
    const size_t cost = 2 + (extended ? 1 : 0) + (mode == 3 ? 0 : mode + 1);
    // The cost counts the escape and code bytes, a length byte if extended, and the distance
    // bytes; a 4-byte match at distance 70000 costs 5 and falls back to a literal, while one at
    // distance 100 costs 3.
    if (cost >= best_length) {
      literal(data[i]);
      insert(i);
      ++i;
      continue;
    }
    out.push_back(escape);
    // Code bytes at or above the escape are shifted up by one, so none equals the escape; codes of
    // modes 0 to 2 reach at most 254, so the shifted value still fits a byte.
    out.push_back(static_cast<uint8_t>(c2 >= escape ? c2 + 1 : c2));
    if (extended) out.push_back(static_cast<uint8_t>(v >> 5));
    for (unsigned k = 0; mode != 3 && k <= mode; ++k) out.push_back(static_cast<uint8_t>(d >> (8 * k)));
    previous_distance = best_distance;
    for (size_t k = 0; k < best_length; ++k) insert(i + k);
    i += best_length;
  }
  put32(out, 0, static_cast<uint32_t>(size));
  put32(out, 4, static_cast<uint32_t>(out.size()));
  out[8] = escape;
  return out;
}

// Works in passes: folder tree, breadth-first order, name table, data area, table block, header,
// scrambling. Each pass uses offsets found by the ones before, and the tree points into files for
// the whole call.
std::vector<uint8_t> build_archive(const std::vector<source_file>& files, const options& opt) {
  const int version = std::clamp(opt.version, 0, ARCHIVE_MAX_VERSION);
  const bool wide = version >= 6;
  folder_node root;
  for (const source_file& f : files) {
    folder_node* at = &root;
    size_t start = 0;
    for (;;) {
      const size_t slash = f.path.find('/', start);
      if (slash == std::string::npos) break;
      at = &at->folders[f.path.substr(start, slash - start)];
      start = slash + 1;
    }
    at->files[f.path.substr(start)] = &f;
  }

  // Folders in breadth-first order; each folder's entries lie together in the file table.
  std::vector<const folder_node*> order = {&root};
  // index_of gives each folder's position in order, which is also the index of its directory
  // record; parent_of gives the index of the folder's parent.
  std::map<const folder_node*, size_t> index_of = {{&root, 0}};
  std::map<const folder_node*, size_t> parent_of;
  std::vector<std::vector<planned_entry>> entries;
  for (size_t k = 0; k < order.size(); ++k) {
    std::vector<planned_entry> list;
    for (const auto& [name, sub] : order[k]->folders) {
      list.push_back({name, &sub, nullptr});
      index_of[&sub] = order.size();
      parent_of[&sub] = k;
      // order grows while the loop walks it, which gives breadth-first order; folder k's entries
      // become entries[k].
      order.push_back(&sub);
    }
    for (const auto& [name, file] : order[k]->files) list.push_back({name, nullptr, file});
    entries.push_back(std::move(list));
  }

  // Names, stored once per entry.
  archive_context names_cp;
  names_cp.code_page = archive_valid_code_page(version >= 4 ? opt.code_page : CODE_PAGE_DEFAULT);
  std::vector<uint8_t> name_table;
  std::vector<std::vector<uint32_t>> name_offsets(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) {
    for (const planned_entry& e : entries[k]) {
      std::string stored;
      if (!archive_convert_string(e.name, 65001, names_cp.code_page, stored)) stored = e.name;
      search_name upper;
      size_t length = 0;
      archive_make_search_name(names_cp, stored, 0, upper, length);
      name_offsets[k].push_back(static_cast<uint32_t>(name_table.size()));
      const size_t at = name_table.size();
      // Each record is 4 bytes plus word_count * 8, zero-filled: word_count and parity, then the
      // search name followed by the stored name.
      name_table.resize(at + 4 + size_t{upper.word_count} * 8, 0);
      put16(name_table, at, upper.word_count);
      put16(name_table, at + 2, upper.parity);
      std::memcpy(name_table.data() + at + 4, upper.name.data(), upper.name.size());
      std::memcpy(name_table.data() + at + 4 + upper.name.size(), stored.data(), stored.size());
    }
  }

  const size_t header_size = archive_header_size(version);
  const size_t esize = file_entry_size(version);
  const size_t dsize = directory_record_size(version);
  std::vector<uint8_t> out(header_size, 0);
  const uint64_t data_start = header_size;

  // The data area, entry by entry in table order.
  struct stored_info {
    uint64_t address = 0, size = 0, compressed = NOT_COMPRESSED;
  };
  std::vector<std::vector<stored_info>> stored(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) {
    for (const planned_entry& e : entries[k]) {
      stored_info info;
      if (e.file && !e.file->bytes.empty()) {
        const std::vector<uint8_t>& bytes = e.file->bytes;
        info.address = out.size() - data_start;
        info.size = bytes.size();
        std::vector<uint8_t> block;
        if (opt.compress && version >= 2) block = compress_block(bytes.data(), bytes.size());
        // A compressed block is kept only when it is smaller than the raw bytes; otherwise the
        // file is stored raw and compressed stays NOT_COMPRESSED.
        const bool use_block = !block.empty() && block.size() < bytes.size();
        const std::vector<uint8_t>& put = use_block ? block : bytes;
        if (use_block) info.compressed = block.size();
        out.insert(out.end(), put.begin(), put.end());
      }
      stored[k].push_back(info);
    }
  }

  // The table block: names, files, folders.
  const uint64_t file_table_offset = name_table.size();
  size_t entry_total = 0;
  for (const auto& list : entries) entry_total += list.size();
  const uint64_t directory_table_offset = file_table_offset + entry_total * esize;
  // Block layout: the name table, then entry_total file entries, then one record per folder; every
  // offset stored in it counts from the start of the block.
  std::vector<uint8_t> table(directory_table_offset + order.size() * dsize, 0);
  std::memcpy(table.data(), name_table.data(), name_table.size());
  size_t next_entry = 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    const size_t first = next_entry;
    for (size_t j = 0; j < entries[k].size(); ++j) {
      const planned_entry& e = entries[k][j];
      const size_t at = file_table_offset + next_entry * esize;
      const uint32_t attributes = e.folder ? ATTR_FOLDER : 0x20;
      // A folder entry's address is the offset of its record in the directory table; a file's
      // address is its data address, relative to data_start.
      const uint64_t address = e.folder ? index_of[e.folder] * dsize : stored[k][j].address;
      const uint64_t size = e.folder ? 0 : stored[k][j].size;
      const uint64_t compressed = e.folder ? NOT_COMPRESSED : stored[k][j].compressed;
      if (wide) {
        put64(table, at, name_offsets[k][j]);
        put64(table, at + 8, attributes);
        put64(table, at + 16, opt.file_time);
        put64(table, at + 24, opt.file_time);
        put64(table, at + 32, opt.file_time);
        put64(table, at + 40, address);
        put64(table, at + 48, size);
        put64(table, at + 56, compressed);
      } else {
        put32(table, at, name_offsets[k][j]);
        put32(table, at + 4, attributes);
        put64(table, at + 8, opt.file_time);
        put64(table, at + 16, opt.file_time);
        put64(table, at + 24, opt.file_time);
        put32(table, at + 32, static_cast<uint32_t>(address));
        put32(table, at + 36, static_cast<uint32_t>(size));
        if (version >= 2) put32(table, at + 40, compressed == NOT_COMPRESSED ? 0xffffffffu : static_cast<uint32_t>(compressed));
      }
      ++next_entry;
    }
    const size_t at = directory_table_offset + k * dsize;
    // The root stores all one bits; every other folder stores the offset of its parent's record.
    const uint64_t parent = k == 0 ? ~uint64_t{0} : parent_of[order[k]] * dsize;
    if (wide) {
      put64(table, at + 8, parent);
      put64(table, at + 16, entries[k].size());
      put64(table, at + 24, first * esize);
    } else {
      put32(table, at + 4, static_cast<uint32_t>(parent));
      put32(table, at + 8, static_cast<uint32_t>(entries[k].size()));
      put32(table, at + 12, static_cast<uint32_t>(first * esize));
    }
  }
  const uint64_t table_block_start = out.size();
  out.insert(out.end(), table.begin(), table.end());

  // The header is filled last, once table_block_start is known, into the space reserved at the
  // start of out.
  put16(out, 0, ARCHIVE_MAGIC);
  put16(out, 2, static_cast<uint16_t>(version));
  put32(out, 4, static_cast<uint32_t>(table.size()));
  if (wide) {
    put64(out, 8, data_start);
    put64(out, 16, table_block_start);
    put64(out, 24, file_table_offset);
    put64(out, 32, directory_table_offset);
    put64(out, 40, opt.code_page);
  } else {
    put32(out, 8, static_cast<uint32_t>(data_start));
    put32(out, 12, static_cast<uint32_t>(table_block_start));
    put32(out, 16, static_cast<uint32_t>(file_table_offset));
    put32(out, 20, static_cast<uint32_t>(directory_table_offset));
    if (version >= 4) put32(out, 24, opt.code_page);
  }

  // Scramble every region at its key position.
  archive_key key;
  if (opt.alternative_key)
    archive_alternative_key(key);
  else
    archive_make_key(opt.no_key_string ? nullptr : opt.key_string.c_str(), key);
  // Up to version 4 the whole archive runs as one key stream from position 0.
  if (version <= 4) {
    archive_xor_key(out.data(), out.size(), 0, key);
  } else {
    // From version 5 the header and the table block each start the key at position 0, and each
    // stored file starts it at its uncompressed size; folders and empty files have n of 0 and are
    // skipped.
    archive_xor_key(out.data(), header_size, 0, key);
    archive_xor_key(out.data() + table_block_start, table.size(), 0, key);
    for (size_t k = 0; k < entries.size(); ++k)
      for (const stored_info& info : stored[k]) {
        const uint64_t n = info.compressed == NOT_COMPRESSED ? info.size : info.compressed;
        if (n) archive_xor_key(out.data() + data_start + info.address, n, info.size, key);
      }
  }
  return out;
}

// Returns false if folder is not a directory, a file cannot be opened or iteration fails; the
// paths use '/' because build_archive splits on it.
bool read_folder(const std::string& folder, std::vector<source_file>& out) {
  namespace fs = std::filesystem;
  out.clear();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    source_file f;
    f.path = fs::relative(it->path(), folder, ec).generic_string();
    std::ifstream in(it->path(), std::ios::binary);
    if (!in) return false;
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    out.push_back(std::move(f));
  }
  if (ec) return false;
  std::sort(out.begin(), out.end(), [](const source_file& a, const source_file& b) { return a.path < b.path; });
  return true;
}

bool pack_folder(const std::string& folder, const std::string& archive_path, const options& opt) {
  std::vector<source_file> files;
  if (!read_folder(folder, files)) return false;
  const std::vector<uint8_t> bytes = build_archive(files, opt);
  // The target is replaced only after the whole archive has been written to the temporary file;
  // the inner block closes the stream before the rename.
  const std::string tmp = archive_path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, archive_path, ec);
  return !ec;
}

}  // namespace pack
