// Our packer: writes keyed data archives in the exact layout the game's reader takes, for
// the packed program folder and for tests. Output is the same bytes for the same input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct options {
  int version = 5;                // 0 to 6
  uint32_t code_page = 65001;     // of the stored names (versions 4 and up store it)
  bool compress = true;           // versions 2 and up; kept only where it saves bytes
  std::string key_string = TALIVERNE_ARCHIVE_KEY;
  bool no_key_string = false;     // scramble with the key of no key string
  bool alternative_key = false;   // scramble with the alternative key instead
  uint64_t file_time = 134117424000000000ull;  // 2026-01-01 12:00 UTC, for every entry
};

struct source_file {
  std::string path;  // relative, "/" between folders, UTF-8
  std::vector<uint8_t> bytes;
};

// The archive bytes of a tree of files (folders are implied by the paths and sorted by name).
std::vector<uint8_t> build_archive(const std::vector<source_file>& files, const options& opt);
// Every file under `folder` (sorted, recursive); false when it cannot be read.
bool read_folder(const std::string& folder, std::vector<source_file>& out);
// Packs `folder` into `archive_path` (written whole, then renamed into place).
bool pack_folder(const std::string& folder, const std::string& archive_path, const options& opt);
// One compressed block of the data: the 9-byte head, then literal and copy tokens.
std::vector<uint8_t> compress_block(const uint8_t* data, size_t size);

}  // namespace pack
