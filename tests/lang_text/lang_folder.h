// A fresh program folder per test with an empty lang/jpn/ in it, the program's folder while
// the test runs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/system.h"

class lang_folder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/taliverne_lang_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    old_dir_ = pf::program_dir();
    pf::set_program_dir(root_);
    ::mkdir((root_ + "/lang").c_str(), 0755);
    ::mkdir((root_ + "/lang/jpn").c_str(), 0755);
  }
  void TearDown() override {
    pf::set_program_dir(old_dir_);
    ASSERT_EQ(std::system(("rm -rf '" + root_ + "'").c_str()), 0);
  }
  std::string root_;
  std::string old_dir_;
};
