// HUD elements that draw through off-screen targets: the zoom distortion of the screen
// (HUD_SCREEN_EFX) and the shadows on the ground layer (HUD_SHADOW).
#pragma once
#include "core/object_classes.h"

// Off-screen 1280 x 720 targets of the HUD. Each is made on first use and kept, so no frame
// makes or frees one; it is made again only after every picture was released (init_graph).
// 0 when no target can be made (no renderer): the effect is then not drawn.
enum class hud_target { distortion, shadows };
int hud_screen_target(hud_target which);
// How many targets have been made since the program started (a test seam).
int hud_screen_targets_made();

void screen_efx_step(object_hud& o);
void draw_screen_efx(object_hud& o);
void shadow_step(object_hud& o);
void draw_shadow(object_hud& o);
