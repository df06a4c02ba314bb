// Every save-file reader on the same bytes: play data, configuration, equipment,
// achievements, key assignment and a rank list.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config_files.h"
#include "core/input.h"
#include "core/rank_list.h"
#include "core/save_data.h"
#include "fuzz_support.h"

namespace {

// The copies the readers keep of a damaged file never replace one another: cleared after
// each input, so that every input meets the same folder and its readers keep writing.
void remove_damaged_copies() {
  std::error_code ec;
  std::vector<std::filesystem::path> copies;
  for (const auto& e : std::filesystem::directory_iterator(fuzz_support::program_dir() + "/save", ec))
    if (e.path().filename().string().find(".bad") != std::string::npos) copies.push_back(e.path());
  for (const auto& p : copies) std::filesystem::remove(p, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::program_dir();
  const std::vector<uint8_t> bytes(data, data + size);
  {
    save_data d;
    d.load_play_data_bytes(bytes);
  }
  for (size_t count : {size_t(16), size_t(10)}) {
    std::vector<int32_t> ints;
    save_io::read_byte_sum_file(bytes, count, ints);
  }
  // The small files go through the file layer; their readers refuse anything near this size.
  if (size > 4096) return 0;
  {
    save_data d;
    fuzz_support::put_file("save/config.dat", data, size);
    fuzz_support::put_file("save/equip.dat", data, size);
    fuzz_support::put_file("save/result.dat", data, size);
    d.read_config();
    d.read_equip();
    d.read_result();
    d.notices.clear();
  }
  {
    key_config keys;
    fuzz_support::put_file("save/input.dat", data, size);
    read_key_config(keys);
  }
  remove_damaged_copies();
  {
    // A list is over a hundred kilobytes, which the sanitizer's allocator maps and unmaps
    // afresh each time: one list serves every input. The reader parses into a list of its
    // own and only takes it whole, so what an earlier input left does not count.
    static rank_list* const list = new rank_list();
    list->from_file(bytes);
  }
  return 0;
}
