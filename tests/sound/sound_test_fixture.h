// A fresh program folder with a sound\ folder and a mixer in test mode.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/system.h"
#include "tests/support/sound_fixtures.h"

class sound_test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = sound_fixtures::make_temp_dir();
    ASSERT_FALSE(dir_.empty());
    pf::set_program_dir(dir_);
    ASSERT_EQ(mkdir((dir_ + "/sound").c_str(), 0755), 0);
    pf::sound_set_test_mode(true);
  }
  void TearDown() override {
    pf::init_sound_mem();
    EXPECT_EQ(pf::sound_voice_count(), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Absolute path of a file in the sound folder; the game names it "sound\<name>".
  std::string file(const std::string& name) const { return dir_ + "/sound/" + name; }
  static std::string game_path(const std::string& name) { return "sound\\" + name; }

  static std::vector<int16_t> mix(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
    pf::sound_mix_for_test(out.data(), frames);
    return out;
  }
  static int peak(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
  }

  std::string dir_;
};
