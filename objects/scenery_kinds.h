// The kinds (EFX SPC) of the stage scenery pieces: the stage scripts and the background
// builder make them, objects/efx_scenery.cpp moves and draws them. Written here once for
// both floors.
#pragma once

constexpr int EFX_ST_04_BOSS_WALL = 151;  // the stage-3 arena's walls
constexpr int EFX_ST_03_BG_01 = 162;      // cloud pieces and strips
constexpr int EFX_ST_03_BG_02 = 163;      // the stage-3 sky layer
constexpr int EFX_ST_06_BG_01 = 164;
constexpr int EFX_ST_06_BG_02 = 165;
constexpr int EFX_ST_06_CLOUD_BG = 166;
constexpr int EFX_ST_06_CLOUD_OBJ = 167;
