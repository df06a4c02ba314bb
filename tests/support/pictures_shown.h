// The back buffer keeps what is drawn into it while one of these lives, whatever the test's
// fixture chose (the menu fixture leaves the pixels out): for a helper that draws a screen and
// reads what it shows. Made and ended between frames.
#pragma once
#include "platform/graphics.h"

class pictures_shown_here {
 public:
  pictures_shown_here() : was_(pf::back_buffer_shown()) { pf::set_back_buffer_shown(true); }
  ~pictures_shown_here() { pf::set_back_buffer_shown(was_); }
  pictures_shown_here(const pictures_shown_here&) = delete;
  pictures_shown_here& operator=(const pictures_shown_here&) = delete;

 private:
  bool was_;
};
