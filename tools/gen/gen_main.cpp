// taliverne_gen [--labels] [--no-sounds] [--only PREFIX]... <program folder>: writes the
// stand-in data set the game loads. --labels (or TALIVERNE_GEN_LABELS=1) writes every cell's
// row and column over it, for checking layouts; --no-sounds leaves out the sound effects and
// the music, which take most of a run, when only the pictures are wanted; --only, for tests
// that look at a few files, writes only the files whose game path starts with a PREFIX.
//
// taliverne_gen --placed KIND: writes nothing; prints the stages whose maps place the enemy
// kind numbered KIND (enemies/enemy_kinds.h), a line a stage with its maps and how many
// placements of each make the kind. A kind several stages' maps place moves the pins of each
// of those stages (tests/README.md, "Pinned plays").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "tools/gen/gen.h"

namespace {

int print_placed(int argc, char** argv) {
  char* end = nullptr;
  const long kind = argc == 3 ? std::strtol(argv[2], &end, 10) : -1;
  if (argc != 3 || end == argv[2] || *end != '\0' || kind < 1 || kind > 100000) {
    std::fprintf(stderr, "usage: %s --placed KIND (an enemy kind's number)\n", argv[0]);
    return 2;
  }
  const std::vector<gen::map_placing> maps = gen::maps_placing(static_cast<int>(kind));
  if (maps.empty()) std::printf("no map places kind %ld\n", kind);
  for (size_t i = 0; i < maps.size();) {
    const int stage = maps[i].stage;
    std::printf("stage %d:", stage);
    for (; i < maps.size() && maps[i].stage == stage; ++i)
      std::printf(" %s (%d)", maps[i].path.c_str(), maps[i].count);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--placed") == 0) return print_placed(argc, argv);
  bool labels = false;
  if (const char* env = std::getenv("TALIVERNE_GEN_LABELS")) labels = std::strcmp(env, "1") == 0;
  bool sounds = true;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--labels") == 0) {
      labels = true;
    } else if (std::strcmp(argv[arg], "--no-sounds") == 0) {
      sounds = false;
    } else if (std::strcmp(argv[arg], "--only") == 0 && arg + 1 < argc) {
      gen::keep_only(argv[++arg]);
    } else {
      break;
    }
  }
  if (argc != arg + 1) {
    std::fprintf(stderr, "usage: %s [--labels] [--no-sounds] [--only PREFIX]... <program folder>\n", argv[0]);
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
    if (sounds) gen::write_sounds();
    gen::write_play_sheets();
    gen::write_stage3_sheets();
    gen::write_lastboss_sheet();
    gen::write_stage5_sheets();
    if (sounds) gen::write_play_sounds();
    if (sounds) gen::write_menu_music();
    if (sounds) gen::write_menus2_data();
    gen::write_select_chr_gauge();
    gen::write_menu_art();
    gen::write_maps();
    if (sounds) gen::write_stage_data();
    gen::write_demos();
    gen::make_dir("save");
    gen::close_fonts();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "taliverne_gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
