// A program folder for the tests that damage save files: no notice left over from the test
// before, and no write refusal or file held as it is left for the test after.
#pragma once
#include <string>

#include "core/config_files.h"
#include "platform/files.h"
#include "../support/temp_program_dir.h"

class SaveFileDir : public TempProgramDir {
 protected:
  void SetUp() override {
    TempProgramDir::SetUp();
    save_io::take_save_notices();
  }
  void TearDown() override {
    pf::set_write_refusal_for_tests({});
    pf::forget_kept_for_tests();
    TempProgramDir::TearDown();
  }
};

// The copy names of a damaged or moved save file, as the game gives them: <name>.bad for the
// first, then <name>.bad.2 and on.
inline std::string copy_name(const std::string& name, int n) {
  return name + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
}
