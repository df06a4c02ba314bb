// taliverne_gen <program folder>: writes the stand-in data set the game loads.
#include <cstdio>
#include <exception>

#include "tools/gen/gen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  try {
    gen::set_out_dir(argv[1]);
    gen::write_language_files();
    gen::write_config_texts();
    gen::write_tables();
    gen::write_fonts();
    gen::write_pictures();
    gen::write_gamedata_files();
    gen::write_shop_data();
    gen::write_stage2_sheets();
    gen::write_sounds();
    gen::write_play_sheets();
    gen::write_stage3_sheets();
    gen::write_play_sounds();
    gen::write_menu_music();
    gen::write_menus2_data();
    gen::write_select_chr_gauge();
    gen::write_maps();
    gen::write_stage_data();
    gen::write_demos();
    gen::make_dir("save");
    gen::close_fonts();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "taliverne_gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
