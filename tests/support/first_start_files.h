// The files a first start writes into an empty save folder: every file start-up reads
// (`game_loop::read_save_files`) whose reader writes its defaults when it is missing. The
// tables that must have a row for each file start-up reads take the names from here, so a file
// start-up learns to read is among them by itself. A first start writes neither the rank lists,
// the replays nor url.dat (each read where it is needed), nor the save folder's lock file
// (taken by the program, not by start-up's reads): the tables keep their rows by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/config_files.h"
#include "core/game_loop.h"
#include "platform/system.h"

// Each file a first start writes, by name in save/, with its bytes.
using start_up_files = std::map<std::string, std::vector<uint8_t>>;

// A first start in `folder` (made here; a folder of its own, whose save/ is empty). The program
// folder in use is given back afterwards, and what start-up said, on standard error and in its
// notices, is dropped, and so is what the file layer holds of any run (forget_kept_for_tests):
// call it before the run under test reads anything.
inline start_up_files first_start_files(const std::string& folder) {
  const std::string in_use = pf::program_dir();
  std::filesystem::create_directories(std::filesystem::path(folder) / "save");
  pf::set_program_dir(folder);
  // A start of its own: what it reads and holds is nothing of the caller's run, before or after.
  pf::forget_kept_for_tests();
  testing::internal::CaptureStderr();
  game_loop().read_save_files();
  testing::internal::GetCapturedStderr();
  save_io::take_save_notices();
  pf::forget_kept_for_tests();
  pf::set_program_dir(in_use);
  start_up_files out;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(folder) / "save")) {
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// Fails once for each file a first start (in `folder`) writes that has no row among `rows`,
// naming the table (`table`) and what its row needs (`row_needs`).
inline void expect_a_row_for_every_start_up_file(const std::string& folder, const std::vector<std::string>& rows,
                                                 const std::string& table, const std::string& row_needs) {
  for (const auto& [name, bytes] : first_start_files(folder)) {
    bool listed = false;
    for (const std::string& row : rows) listed |= row == name;
    EXPECT_TRUE(listed) << "save/" << name << " is read at start-up and has no row in " << table
                        << ": give it one, " << row_needs;
  }
}
