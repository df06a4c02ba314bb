// A program folder for the tests that damage save files: no notice left over from the test
// before, and no write refusal or file held as it is left for the test after.
#pragma once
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
