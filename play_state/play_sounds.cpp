#include "play_state/play_sounds.h"

#include <string>

#include "play_state/game_main.h"
#include "platform/sound.h"

// Fresh table, then every file into its entry (a missing file ends the program).
void game_main::load_play_sounds() {
  sound_table = make_sound_table();
  for (const play_sound_file& f : play_sound_files)
    load_sound_entry(sound_table[static_cast<size_t>(f.id)],
                     std::string("sound\\wav_") + f.name + ".wav", f.base_volume);
}

// Every handle of the table goes back, the empty ones too; the table is left empty.
void game_main::release_play_sounds() {
  for (sound_entry& e : sound_table) {
    pf::delete_sound_mem(e.handle);
    e = sound_entry{};
  }
}
