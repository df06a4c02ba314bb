// The kit up on the dummy drivers over a program folder of its own (generated data linked
// in, a fresh save folder), with every play behaviour registered; and its teardown.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "core/bitmap_font.h"
#include "core/dispatch.h"
#include "generated_data.h"
#include "play/register_behaviours.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"

// What ending the program throws inside a test.
struct play_exit : std::runtime_error {
  int status;
  explicit play_exit(int s) : std::runtime_error("exit"), status(s) {}
};

struct play_kit {
  std::unique_ptr<gen_test::program_copy> folder;
  std::string old_dir;

  // False when the kit could not start.
  bool start() {
    folder = std::make_unique<gen_test::program_copy>();
    old_dir = pf::program_dir();
    pf::set_program_dir(folder->dir);
    pf::set_exit_hook([](int s) { throw play_exit(s); });
    if (!pf::init(pf::ScreenSetup{})) return false;
    load_bitmap_fonts();
    pf::clear_injected();
    clear_behaviours();
    register_play_behaviours();
    return true;
  }
  // After the fixture has released what it holds of the kit (plays, sheets, music).
  void stop() {
    pf::clear_injected();
    clear_behaviours();
    pf::init_sound_mem();
    pf::shutdown();
    pf::set_exit_hook(nullptr);
    pf::set_program_dir(old_dir);
    folder.reset();
  }
};
