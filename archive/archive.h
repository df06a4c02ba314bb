// The keyed data archives: a folder of the game's data packed into one file that lies
// beside the folder and bears its name with the archive extension ("data.dat" for data/).
// This layer knows nothing of the game; it reads plain files through POSIX and finds them
// through a resolver that the program sets (program-folder relative paths, case fallback).
//
// Every archive is outside input. An archive whose header, tables, names, offsets or sizes
// do not hold together is refused at open and counts as absent, so the plain file is used;
// an entry whose compressed bytes do not decode fails its own open.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---- Format ------------------------------------------------------------------------------

constexpr uint16_t ARCHIVE_MAGIC = 0x5844;  // "DX"
constexpr int ARCHIVE_MAX_VERSION = 6;
constexpr uint32_t ATTR_FOLDER = 0x10;
constexpr uint64_t NOT_COMPRESSED = ~uint64_t{0};
constexpr uint32_t CODE_PAGE_DEFAULT = 932;

// Header fields, narrow or wide, widened to 64 bits.
struct archive_header {
  uint16_t magic = 0;
  uint16_t version = 0;
  uint64_t table_block_size = 0;
  uint64_t data_start = 0;
  uint64_t table_block_start = 0;
  uint64_t file_table_offset = 0;
  uint64_t directory_table_offset = 0;
  uint64_t code_page = CODE_PAGE_DEFAULT;
};

// One file or folder of a folder, read out of the file table.
struct file_entry {
  uint32_t offset = 0;  // where the record lies in the file table
  uint32_t name_offset = 0;
  uint32_t attributes = 0;
  uint64_t creation_time = 0;
  uint64_t last_access_time = 0;
  uint64_t last_write_time = 0;
  uint64_t data_address = 0;
  uint64_t data_size = 0;
  uint64_t compressed_size = NOT_COMPRESSED;
  bool is_folder() const { return (attributes & ATTR_FOLDER) != 0; }
  bool compressed() const { return compressed_size != NOT_COMPRESSED; }
};

struct directory_record {
  uint32_t offset = 0;  // where the record lies in the directory table
  uint32_t parent_offset = 0xffffffffu;
  uint32_t entry_count = 0;
  uint32_t first_entry_offset = 0;
  bool is_root() const { return parent_offset == 0xffffffffu; }
};

// Sizes of the records by version.
size_t archive_header_size(int version);
size_t file_entry_size(int version);
size_t directory_record_size(int version);
// The header's code page when it is one the names may be stored in, else 932.
uint32_t archive_valid_code_page(uint64_t code_page);

// ---- Key and scrambling -----------------------------------------------------------------

constexpr size_t ARCHIVE_KEY_SIZE = 12;
using archive_key = uint8_t[ARCHIVE_KEY_SIZE];

// The process-wide key string: nullptr clears it; longer strings keep their first 12 bytes.
int archive_set_key_string(const char* key_string);
// The stored key string, or nullptr when none is set.
const char* archive_key_string();
void archive_make_key(const char* key_string, archive_key out);
// The key every archive falls back to when the first two bytes do not unscramble to "DX".
void archive_alternative_key(archive_key out);
// Exclusive-or of the run with key byte (key_position + k) mod 12 for byte k; its own inverse.
void archive_xor_key(void* bytes, uint64_t length, uint64_t key_position, const archive_key key);

// ---- Decompression ----------------------------------------------------------------------

constexpr size_t ARCHIVE_BLOCK_HEAD = 9;
// The decoded size a block claims (0 when the block is shorter than its head).
uint32_t archive_decoded_size(const uint8_t* block, size_t block_bytes);
// Decodes a block of `block_bytes` bytes into `output` of `output_size` bytes. True only when
// the head fits, the tokens end exactly at `block_size`, no copy reaches before the output
// or past `output_size`, and exactly `decoded_size` bytes (== output_size) came out.
bool archive_decode(const uint8_t* block, size_t block_bytes, uint8_t* output, size_t output_size);

// ---- One open archive -------------------------------------------------------------------

struct archive_context {
  bool open = false;
  bool wide = false;
  archive_header header;
  uint32_t code_page = CODE_PAGE_DEFAULT;
  int fd = -1;                    // streamed mode
  uint64_t file_size = 0;         // of the archive file or the image
  uint8_t* image = nullptr;       // memory modes: the bytes of the whole archive
  std::vector<uint8_t> owned;     // the image when loaded whole or copied
  std::vector<uint8_t> table_copy;
  const uint8_t* table_block = nullptr;
  uint64_t table_size = 0;
  uint32_t current_dir = 0;       // offset of the current folder's record
  std::string path;               // the archive file, for one more handle per entry stream
  archive_key key{};
  // Memory modes.
  bool in_memory = false;
  bool from_image = false;
  bool image_copied = false;
  bool left_scrambled = false;
  uint8_t* caller_image = nullptr;

  archive_context() = default;
  archive_context(const archive_context&) = delete;
  archive_context& operator=(const archive_context&) = delete;
  ~archive_context();
};

// Opens the archive file in streamed mode (tables in memory, entries read from the file).
int archive_open_file(archive_context& ctx, const std::string& path, const char* key_string);
// Loads the whole file into memory and unscrambles it there.
int archive_load_whole(archive_context& ctx, const std::string& path, const char* key_string);
// Opens an archive held by the caller. With `copy` the context works on a copy; otherwise
// on the caller's image, unscrambled in place and scrambled back at close unless
// `keep_scrambled`, in which case the image is never written to.
int archive_open_image(archive_context& ctx, void* image, size_t size, bool copy,
                       bool keep_scrambled, const char* key_string, const char* path);
// Closes the file or restores the caller's image, frees what the context holds, zero-fills.
void archive_close(archive_context& ctx);
// The image of an archive held in memory, else nullptr.
const uint8_t* archive_get_image(const archive_context& ctx);

// Records out of the table block; false when they do not lie inside it.
bool archive_read_dir(const archive_context& ctx, uint32_t offset, directory_record& out);
bool archive_read_entry(const archive_context& ctx, uint32_t offset, file_entry& out);
// An entry's names: the as-written copy (bytes in the archive's code page, up to the first
// zero byte) and the upper-case copy.
std::string archive_entry_name(const archive_context& ctx, const file_entry& e);
std::string archive_entry_upper_name(const archive_context& ctx, const file_entry& e);

// A path component prepared for comparison, in the form of a name's upper-case copy.
struct search_name {
  std::vector<uint8_t> name;  // padded to word_count * 4 bytes
  uint16_t parity = 0;
  uint16_t word_count = 0;
};
// The component at `pos` of `path` (in the archive's code page) up to "\", "/" or the end;
// `length` receives its byte length. False when it is longer than 1024 bytes.
bool archive_make_search_name(const archive_context& ctx, const std::string& path, size_t pos,
                              search_name& out, size_t& length);
int archive_find_subdir(archive_context& ctx, const search_name& name);
int archive_change_dir(archive_context& ctx, const std::string& path, search_name* last = nullptr);
// The file named by the path inside the archive (from its root); false when not there.
bool archive_find_entry(archive_context& ctx, const std::string& path, file_entry& out);
// Offset of a file's stored bytes in the archive and its size; -1 when not there. The path
// is in `path_code_page` and converted when the archive's differs.
int archive_entry_location(archive_context& ctx, uint32_t path_code_page, const std::string& path,
                           uint64_t* offset, uint64_t* size);
// Converts text between code pages (65001 is UTF-8); false when it cannot be represented.
bool archive_convert_string(const std::string& in, uint32_t from_cp, uint32_t to_cp, std::string& out);

// Reads `n` stored bytes of an entry from stored offset `at`, unscrambled; `fd` is the
// reader's own handle on the archive file (streamed mode).
bool archive_read_stored(const archive_context& ctx, int fd, const file_entry& e, uint64_t at, uint8_t* dst, size_t n);
// Reads a whole entry, decoding or unscrambling it; false when it cannot be read.
bool archive_read_whole_entry(const archive_context& ctx, const file_entry& e, std::vector<uint8_t>& out);

// ---- The module: lookup, streams and listings ------------------------------------------

constexpr int ARCHIVE_TABLE_SIZE = 4096;
constexpr int STREAM_TABLE_SIZE = 32768;
constexpr uint32_t STREAM_HANDLE_BITS = 0xF0000000u;

int archive_module_init();
int archive_module_end();
// "" or 64 characters or more: the default "DXA".
int archive_set_extension(const std::string& extension);
std::string archive_extension();
// Maps a program-relative path ("data/map.dat") to the path the file system opens. The
// default keeps it as it is.
void archive_set_path_resolver(std::function<std::string(const std::string&)> resolver);
// Where the module's messages go (the default: standard error).
void archive_set_log(std::function<void(const std::string&)> log);

// The archive of the first folder along the program-relative path that has one: 0 with the
// slot (its count raised) and the rest of the path in the archive's code page, or -1.
int archive_resolve_path(const std::string& path, int& slot, std::string* inner);
int archive_open_cached(const std::string& archive_path, int slot_hint = -1);
int archive_release_unused();
// Lowers a slot's reference count (not below 0).
void archive_release_slot(int slot);
int archive_open_count();
int archive_slot_refs(int slot);

// Entry streams. `archive_stream_open` gives a handle (top four bits set) when an archive of
// one of the path's folders holds the file, else 0: the caller then opens the plain file.
// With `async` a compressed entry is decoded, or a plain read unscrambled, only when the
// stream is next polled or used. `damaged` is set when the archive holds the file but its
// bytes cannot be read or decoded: that open fails rather than falling back to the plain file.
uint32_t archive_stream_open(const std::string& path, bool async = false, bool* damaged = nullptr);
int archive_stream_close(uint32_t handle);
int64_t archive_stream_tell(uint32_t handle);
int archive_stream_seek(uint32_t handle, int64_t offset, int origin);
// Whole items read, or -1 for a bad handle.
int64_t archive_stream_read(void* buffer, size_t item_size, size_t item_count, uint32_t handle);
int archive_stream_eof(uint32_t handle);   // -1 at the end
int archive_stream_idle(uint32_t handle);  // 1 when no work is pending
int64_t archive_stream_size(uint32_t handle);
int archive_stream_count();

// Folder listings.
struct find_info {
  std::string name;  // UTF-8
  bool folder = false;
  uint64_t size = 0;
  int creation[6] = {};    // year, month, day, hour, minute, second
  int last_write[6] = {};
};
struct find_record;
// A listing of the pattern ("lang/eng/*.txt"): inside an archive when one of the folders of
// the path has one, else of the plain folder. nullptr when nothing matches.
find_record* archive_find_first(const std::string& pattern, find_info* out);
int archive_find_next(find_record* handle, find_info* out);
int archive_find_close(find_record* handle);
// 0 when the name matches the pattern ("*" and "?", no backtracking), else -1; both are in
// the code page given.
int archive_match_wildcard(uint32_t code_page, const std::string& name, const std::string& pattern);
