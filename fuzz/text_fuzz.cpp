// Language files: lang.ini, the list and text readers, the CSV tables with their language
// lists, and the layout of a help text.
#include <cstdint>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/lang_text.h"
#include "core/startup.h"
#include "core/tables.h"
#include "fuzz_support.h"

namespace {
// A width measure without a font: ten pixels a byte, so a line of 60 bytes measures 600.
int fixed_width(const std::string& s) { return static_cast<int>(s.size()) * 10; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::program_dir();
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The same input bytes become every file below, so one input reaches every reader.
  fuzz_support::put_file("lang.ini", data, size);
  read_lang_ini();

  // Each table loader for "eng" finds the input under both its language list and its CSV name.
  for (const char* f : {"lang/eng/list_weapon.txt", "lang/eng/list_friend.txt", "lang/eng/list_item.txt",
                        "data_02/list_weapon.csv", "data/list_friend.csv", "data/list_shop.csv"})
    fuzz_support::put_file(f, data, size);
  shop_table_t shop;
  weapon_table_t weapons;
  friend_table_t friends;
  tables::load_shop_table(shop, "eng");
  tables::load_weapon_table(weapons, "eng");
  tables::load_friend_table(friends, "eng");

  key_config keys;
  reset_key_config(keys);
  // At 600 a line holds sixty bytes; at 1 no single byte fits, which tests the narrowest case.
  layout_button_text(keys, 600, text, fixed_width);
  layout_button_text(keys, 1, text, fixed_width);
  split_cells(text, 16);
  return 0;
}
