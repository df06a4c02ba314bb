// The frame of a screen that runs its own loop and fades itself in and out.
#pragma once

class game_menu;

// Fade-in at `step`; while shown, the frame count and one update; the fade-out at `step`;
// then draw and flip. False once the fade-out is over: that frame is neither drawn nor shown.
bool faded_screen_frame(game_menu& screen, float step);
