// taliverne_gen [--labels] <program folder>: writes the stand-in data set the game loads.
// --labels (or TALIVERNE_GEN_LABELS=1) writes every cell's row and column over it, for
// checking layouts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "tools/gen/gen.h"

int main(int argc, char** argv) {
  bool labels = false;
  if (const char* env = std::getenv("TALIVERNE_GEN_LABELS")) labels = std::strcmp(env, "1") == 0;
  int arg = 1;
  if (argc > 1 && std::strcmp(argv[1], "--labels") == 0) {
    labels = true;
    arg = 2;
  }
  if (argc != arg + 1) {
    std::fprintf(stderr, "usage: %s [--labels] <program folder>\n", argv[0]);
    return 2;
  }
  gen::set_labels(labels);
  try {
    gen::set_out_dir(argv[arg]);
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
    gen::write_lastboss_sheet();
    gen::write_stage5_sheets();
    gen::write_play_sounds();
    gen::write_menu_music();
    gen::write_menus2_data();
    gen::write_select_chr_gauge();
    gen::write_menu_art();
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
