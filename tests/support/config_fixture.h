// The menu fixture with the default configuration, key scripts for blocking screens, and
// the save files read back.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "menu_fixture.h"
#include "key_script.h"
#include "core/sound.h"
#include "platform/input.h"
#include "platform/system.h"

class config_fixture : public menu_fixture {
 protected:
  void SetUp() override {
    menu_fixture::SetUp();
    loop().save_data.default_config();
    bgm_volume = 0.7f;
    se_volume = 0.7f;
    pf::set_window_scale(1.0);
  }
  void TearDown() override {
    key_script::remove();
    menu_fixture::TearDown();
  }

  // Plays the script while `body` runs a blocking screen; the script must be used up.
  template <typename Fn>
  void run_scripted(key_script& script, Fn body) {
    script.install();
    try {
      body();
    } catch (const script_overrun&) {
      key_script::remove();
      pf::clear_injected();
      FAIL() << "the screen kept running after the script";
    }
    key_script::remove();
    pf::clear_injected();
    EXPECT_TRUE(script.finished()) << "the screen left before the script ended";
  }

  // One pass of a screen's loop with these keys held.
  static bool frame_with(game_menu& m, const std::vector<int>& keys) {
    pf::clear_injected();
    for (int k : keys) pf::inject_key(k, true);
    const bool on = m.run_frame();
    pf::clear_injected();
    return on;
  }

  std::vector<uint8_t> save_file(const std::string& name) const {
    std::ifstream f(std::filesystem::path(dir_) / "save" / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  bool save_exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(dir_) / "save" / name);
  }
  void remove_save(const std::string& name) const {
    std::filesystem::remove(std::filesystem::path(dir_) / "save" / name);
  }
};

// The configuration file as the game must write it: sixteen little-endian ints and their
// byte sum (each byte as a signed 8-bit value, negative ones reduced mod 100000000).
inline std::vector<uint8_t> expected_config_file(const std::vector<int32_t>& values) {
  std::vector<uint8_t> out;
  uint32_t sum = 0;
  for (int32_t v : values)
    for (int b = 0; b < 4; ++b) {
      const uint8_t byte = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b));
      out.push_back(byte);
      sum += byte < 128 ? byte : 94967040u + byte;
    }
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(sum >> (8 * b)));
  return out;
}

// The defaults, in configuration order.
inline std::vector<int32_t> default_config_values() {
  return {1, 7, 7, 1, 0, 1, 1, -1, 0, -1, -1, 2, -1, -1, -1, -1};
}
