// Sound clips and sound tables of the game.
#pragma once
#include <string>

// A sound handle with its volume, base volume and file name (music of a scene or window).
struct sound_clip {
  int handle = -1;
  float volume = 0.8f;
  float base_volume = 0.8f;
  std::string file_name;
};
