// Keys held frame by frame through the platform's poll hook, so that they reach screens
// running their own loops, however deeply nested.
#pragma once
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "platform/input.h"

namespace ck {
constexpr int OK = pf::key::Z;
constexpr int BACK = pf::key::X;
constexpr int DOWN = pf::key::DOWN;
constexpr int UP = pf::key::UP;
constexpr int LEFT = pf::key::LEFT;
constexpr int RIGHT = pf::key::RIGHT;
}  // namespace ck

struct script_overrun : std::runtime_error {
  script_overrun() : std::runtime_error("the screen did not leave when the script ended") {}
};

// Keys (and pad bits) held frame by frame, fed in at every frame's end so that they act in
// the next frame's update, however deeply the screens are nested.
class key_script {
 public:
  struct step {
    std::vector<int> keys;
    int pad = 0;
  };
  // Held for one frame, then everything released for `gap` frames.
  key_script& press(std::initializer_list<int> keys, int gap = 2) {
    steps_.push_back({keys, 0});
    last_press_ = steps_.size();
    return wait(gap);
  }
  key_script& press(int key, int gap = 2) { return press({key}, gap); }
  key_script& press_pad(int bits, int gap = 2) {
    steps_.push_back({{}, bits});
    last_press_ = steps_.size();
    return wait(gap);
  }
  // Nothing held for n frames (a screen fading in).
  key_script& wait(int n) {
    for (int i = 0; i < n; ++i) steps_.push_back({});
    return *this;
  }
  // Presses a key after a screen has been opened (its fade-in and latch).
  key_script& open_then(int key) { return wait(12).press(key); }

  // Called at each frame's end with the number of frames ended so far, before the keys of
  // the next frame are set (the frame's drawing is still in the back buffer).
  std::function<void(size_t)> on_frame;

  void install() {
    next_ = 0;
    overrun_ = 0;
    pf::set_poll_hook([this] { tick(); });
  }
  static void remove() { pf::set_poll_hook({}); }
  // Every press was made (the waits after the last one may be cut short by the screen).
  bool finished() const { return next_ >= last_press_; }

 private:
  void tick() {
    if (on_frame) on_frame(next_ + static_cast<size_t>(overrun_) + 1);
    pf::clear_injected();
    if (next_ < steps_.size()) {
      const step& s = steps_[next_++];
      for (int k : s.keys) pf::inject_key(k, true);
      pf::inject_pad(s.pad);
      return;
    }
    if (++overrun_ > 600) throw script_overrun();
  }
  std::vector<step> steps_;
  size_t last_press_ = 0;
  size_t next_ = 0;
  int overrun_ = 0;
};

