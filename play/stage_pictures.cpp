// Each list follows its script from the set-up frame to the stage's end, for a play that
// starts the stage at its beginning (or, where a list of its own is given, at a later
// section): a picture taken out of order only drops the ones queued before it (the script
// went past them), which then load in their own frame as they would without the read-ahead.
// Paths are the scripts' own.
#include "play/stage_pictures.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "core/cell_tables.h"
#include "play_state/map.h"
#include "play/stage.h"
#include "platform/read_ahead.h"

namespace {

using namespace cells;

using picture_list = std::initializer_list<const char*>;

const picture_list STAGE_1 = {
    bg_st_01_01_sheet.path,       bg_st_01_02_sheet.path,      map_st_01_01_sheet.path,
    caution_st_01_01_sheet.path,  teki_st_01_midboss_sheet.path, map_st_01_02_sheet.path,
    caution_st_01_02_sheet.path,  teki_st_01_boss_sheet.path,
};

const picture_list STAGE_2 = {
    teki_st_02_01_sheet.path,     bg_st_02_sheet.path,          map_st_02_01_sheet.path,
    caution_st_02_01_sheet.path,  teki_st_02_midboss_sheet.path, map_st_02_02_sheet.path,
    caution_st_02_02_sheet.path,  teki_st_02_boss_sheet.path,
};

// The ground layers come at the set-up when the stage starts in its later sections.
const picture_list STAGE_3 = {
    teki_st_03_01_sheet.path,        bg_st_03_01_sheet.path,        caution_st_01_01_sheet.path,
    teki_st_03_midboss_sheet.path,   bg_st_03_02_01_sheet.path,     bg_st_03_02_02_sheet.path,
    bg_st_03_ground_02_sheet.path,   bg_st_03_ground_01_sheet.path, map_st_03_02_sheet.path,
    caution_st_03_02_sheet.path,     map_st_04_boss_01_sheet.path,  map_st_04_boss_02_sheet.path,
    map_st_04_boss_03_sheet.path,    teki_st_04_boss_sheet.path,    map_st_04_boss_floor_sheet.path,
};

const picture_list STAGE_4 = {
    teki_st_04_01_sheet.path,     bg_st_03_03_sheet.path,         bg_st_04_01_sheet.path,
    map_st_04_01_sheet.path,      caution_st_04_01_sheet.path,    teki_st_04_midboss_sheet.path,
    map_st_04_02_sheet.path,      caution_st_04_02_sheet.path,    teki_st_03_boss_sheet.path,
};

// Every chip map loads the chip picture again; the first section has two.
const picture_list STAGE_5 = {
    teki_st_05_01_sheet.path,          bg_st_05_sheet.path,
    MAP_CHIP_PICTURE,                  MAP_CHIP_PICTURE,
    caution_st_05_01_sheet.path,       teki_st_05_midboss_01_sheet.path,
    caution_st_05_02_sheet.path,       teki_st_05_midboss_01_sheet.path,
    MAP_CHIP_PICTURE,                  caution_st_05_03_sheet.path,
    teki_st_05_midboss_baal_sheet.path, MAP_CHIP_PICTURE,
    caution_st_05_04_sheet.path,       teki_st_05_boss_sheet.path,
};

// The ending's picture last: the roll opens when the play closes after the last boss.
const picture_list STAGE_6 = {
    teki_st_06_01_sheet.path,       teki_st_06_02_1_sheet.path,     bg_st_06_01_sheet.path,
    map_st_06_01_sheet.path,        caution_st_06_01_sheet.path,    map_st_06_boss_floor_sheet.path,
    teki_st_06_boss_sheet.path,     bg_st_05_sheet.path,            map_st_06_02_1_sheet.path,
    menu_staff_steam_sheet.path,    bg_st_04_01_sheet.path,         bg_st_03_ground_02_sheet.path,
    bg_st_03_ground_01_sheet.path,  bg_st_03_01_sheet.path,         teki_st_06_alba2_sheet.path,
    caution_st_06_02_sheet.path,    teki_st_06_lastboss_sheet.path, bg_st_06_02_sheet.path,
    bg_st_06_03_sheet.path,         bg_st_06_04_sheet.path,         bg_st_06_05_front_sheet.path,
    bg_st_06_05_far_sheet.path,     bg_st_06_ruin_sheet.path,       menu_end_sheet.path,
};

// A play started at the last section: the set-up's three, the sky its second frame loads,
// then the last flight, the last boss's decorations and the ending.
const picture_list STAGE_6_LAST_SECTION = {
    teki_st_06_01_sheet.path,       teki_st_06_02_1_sheet.path,     bg_st_06_01_sheet.path,
    bg_st_03_01_sheet.path,         caution_st_06_02_sheet.path,    teki_st_06_lastboss_sheet.path,
    bg_st_06_02_sheet.path,         bg_st_06_03_sheet.path,         bg_st_06_04_sheet.path,
    bg_st_06_05_front_sheet.path,   bg_st_06_05_far_sheet.path,     bg_st_06_ruin_sheet.path,
    menu_end_sheet.path,
};

const picture_list TUTORIAL = {
    efx_tutorial_good_sheet.path, bg_tutorial_sheet.path, bg_tutorial_2_sheet.path,
};

constexpr int STAGE_6_LAST_START = 3;

picture_list pictures_of(int scene_spc, int section) {
  if (scene_spc == SCENE_STAGE_06 && section == STAGE_6_LAST_START) return STAGE_6_LAST_SECTION;
  switch (scene_spc) {
    case SCENE_STAGE_01: return STAGE_1;
    case SCENE_STAGE_02: return STAGE_2;
    case SCENE_STAGE_03: return STAGE_3;
    case SCENE_STAGE_04: return STAGE_4;
    case SCENE_STAGE_05: return STAGE_5;
    case SCENE_STAGE_06: return STAGE_6;
    case SCENE_TUTORIAL: return TUTORIAL;
    default: return {};
  }
}

}  // namespace

void read_ahead_scene_pictures(int scene_spc, int section, const char* first) {
  pf::drop_read_ahead();
  const picture_list list = pictures_of(scene_spc, section);
  std::vector<std::string> paths;
  if (first != nullptr) paths.emplace_back(first);
  paths.insert(paths.end(), list.begin(), list.end());
  if (!paths.empty()) pf::read_ahead(paths);
}
