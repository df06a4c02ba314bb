// A fresh program folder per test, with helpers to read and write its files directly.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"

// Each test gets a new folder under /tmp, set as the program folder with a save subfolder, and the
// previous program folder is restored after the test.
class TempProgramDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/taliverne_test_XXXXXX";
    // On failure ASSERT_NE returns from SetUp before the program folder is changed.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_dir_ = pf::program_dir();
    pf::set_program_dir(dir_);
    // A new start: nothing held of another test's save files.
    pf::forget_kept_for_tests();
    std::filesystem::create_directories(dir_ + "/save");
  }
  void TearDown() override {
    pf::set_program_dir(old_dir_);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }
  bool exists(const std::string& rel) const { return std::filesystem::exists(path(rel)); }

  std::vector<uint8_t> read_bytes(const std::string& rel) const {
    std::ifstream in(path(rel), std::ios::binary);
    // A missing file reads as an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void write_bytes(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    // Parent folders are made first, so nested relative paths can be written.
    std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
    std::ofstream out(path(rel), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void write_text(const std::string& rel, const std::string& text) const {
    write_bytes(rel, std::vector<uint8_t>(text.begin(), text.end()));
  }

  std::string dir_;
  std::string old_dir_;
};
