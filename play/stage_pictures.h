// The pictures each stage script loads after it starts, read and decoded ahead on the
// platform's loader thread so that the frame that loads one only uploads it.
#pragma once

// Forgets what was read ahead for the last scene and queues the pictures of the scene script
// `scene_spc` (a stage, or the tutorial) in the order the script loads them in a play that
// starts at `section`.
// `first` (may be null) goes before them: the player's craft, which a new play loads in the
// same first frame as the stage.
void read_ahead_scene_pictures(int scene_spc, int section, const char* first = nullptr);
