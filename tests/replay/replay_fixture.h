// The menu fixture with what the replay slot screens need besides: the slot files, the
// screens' own frame pass, the menu sounds played and the message boxes shown.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/menu_fixture.h"
#include "core/input_log.h"
#include "menus/menu_replay.h"
#include "ranking/replay_file.h"

namespace replay_keys {
constexpr int OK = pf::key::Z;    // menu OK and play action 0
constexpr int BACK = pf::key::X;  // menu back and play action 1
constexpr int DOWN = pf::key::DOWN;
constexpr int UP = pf::key::UP;
constexpr int LEFT = pf::key::LEFT;
}  // namespace replay_keys

// A record a play can run: Genocide Hard, character 2, stage 4 section 1, the starting
// weapons, with a few input bytes.
inline replay_record playable_replay() {
  replay_record r;
  std::memcpy(r.name, "PILOT", 5);
  r.header = {3, 9, 4321, 2, 0, 4, 1, 2026, 7, 14, 0, 0, 0, 0, 0, 0, 0, 0, 6, 12, 18};
  r.input_log.put(1, 0x15);
  r.input_log.put(2, 0x88);
  r.input_log.put(INPUT_LOG_FRAMES - 1, 0x40);
  return r;
}

inline std::vector<uint8_t> default_record_bytes() {
  replay_record r;
  make_default_slot_record(r);
  return r.to_bytes();
}

class replay_fixture : public menu_fixture {
 protected:
  std::filesystem::path slot_file(int slot) const {
    char name[32];
    std::snprintf(name, sizeof name, "save/replay_%02d.dat", slot);
    return std::filesystem::path(dir_) / name;
  }
  std::vector<uint8_t> slot_bytes(int slot) const { return gen_test::read_all(slot_file(slot)); }
  void put_slot(int slot, const std::vector<uint8_t>& bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "save/replay_%02d.dat", slot);
    write_file(name, bytes);
  }
  // One pass of the screen's own loop with these keys held.
  static bool step(menu_replay& m, std::initializer_list<int> keys = {}) {
    hold(keys);
    const bool on = m.run_replay_frame();
    pf::clear_injected();
    return on;
  }
  static void tap(menu_replay& m, int key) {
    step(m, {key});
    step(m);
  }
  // Init and the ten fade-in frames (the tenth already runs an update), then a frame with
  // no key so that the opening latch is free.
  void open_screen(menu_replay& m) {
    m.context = loop_.get();
    m.init();
    for (int i = 0; i < 10; ++i) step(m);
    ASSERT_EQ(m.fade_state, 1);
    ASSERT_EQ(m.alpha, 1.0f);
  }
  void to_row(menu_replay& m, int row) {
    while (m.cursor != row) tap(m, replay_keys::DOWN);
  }

  // Files of the save folder other than the game's own names (a write's leftovers).
  int temporary_files() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir_) / "save")) {
      const std::string name = e.path().filename().string();
      if (name.size() < 4 || name.substr(name.size() - 4) != ".dat") ++n;
    }
    return n;
  }

  void forget_sounds() {
    for (sound_entry& e : loop().menu_sounds) e.factor = 0.0f;
  }
  bool played(int id) const { return loop_->menu_sounds[static_cast<size_t>(id)].factor == 1.0f; }
};
