/*
 * Runs the ending roll's pictures as small per-frame state machines: update starts a picture once
 * while it is SET, runs the motion chosen by SPC, then counts a GRAVE picture down to EMPTY. Each
 * motion tests its LIVE blocks and then DEATH in order, so a change made in one block is carried
 * on by the next block in the same call. draw shows a picture only while LIVE or in DEATH.
 */
#include "objects/ending.h"

#include <cmath>

#include "core/math.h"
#include "core/sprite_sheet.h"
#include "platform/graphics.h"

namespace {

// Enters a later life state: its step follows in the same update.
void enter(object_ending& o, int state) { o.set_object_state(state); }

// Reached only for the four known motions. The drift starts opaque and moving left 1 per frame,
// the fade starts transparent, and the slide and glide start still and opaque.
void start(object_ending& o) {
  o.STATE = LIVE;
  o.CNT = 0;
  o.MODE = 0;
  switch (o.SPC) {
    case ENDING_DRIFT:
      o.XV = -1.0f;
      o.YV = 0.0f;
      o.alpha = 1.0f;
      break;
    case ENDING_FADE:
      o.XV = o.YV = 0.0f;
      o.alpha = 0.0f;
      break;
    case ENDING_SLIDE:
      o.XV = o.YV = 0.0f;
      o.alpha = 1.0f;
      break;
    case ENDING_GLIDE:
      // Its creator gives place and target relative to the screen's centre.
      o.X += 640.0f;
      o.Y += 360.0f;
      o.ofs_x += 640.0f;
      o.ofs_y += 360.0f;
      o.XV = o.YV = 0.0f;
      o.alpha = 1.0f;
      break;
    default: break;
  }
}

// The move begins once CNT passes FF1: with FF1 = 3 the fourth update switches MODE and also runs
// the first move, with CNT restarting at 1. A change of 0.002 a frame takes 500 frames from
// transparent to opaque.
void drift(object_ending& o) {
  if (o.STATE == LIVE && o.MODE == 0) {
    o.CNT += 1;
    if (o.CNT > o.FF1) {
      o.MODE = 1;
      o.CNT = 0;
    }
  }
  if (o.STATE == LIVE && o.MODE == 1) {
    o.CNT += 1;
    // It fades in while it crosses the right half and out once it has passed the left edge.
    o.alpha = clamp_f(0.0f, o.X < 0.0f ? o.alpha - 0.002f : o.alpha + 0.002f, 1.0f);
    // The move below still applies this frame, and the DEATH block runs in the same call.
    if (o.X < -512.0f) enter(o, DEATH);
    o.X += o.XV;
    o.Y += o.YV;
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    if (o.CNT == 7) enter(o, GRAVE);
  }
}

// After FF2 frames it fades in at 0.02 a frame, fully opaque after 50 frames, for FF3 more frames;
// in DEATH it fades out at 0.005 a frame, about 200 frames.
void fade(object_ending& o) {
  if (o.STATE == LIVE && o.MODE == 0) {
    o.CNT += 1;
    if (o.CNT > o.FF2) {
      o.MODE = 1;
      o.CNT = 0;
    }
  }
  if (o.STATE == LIVE && o.MODE == 1) {
    o.CNT += 1;
    o.alpha = clamp_f(0.0f, o.alpha + 0.02f, 1.0f);
    if (o.CNT > o.FF3) enter(o, DEATH);
    o.X += o.XV;
    o.Y += o.YV;
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    o.alpha = clamp_f(0.0f, o.alpha - 0.005f, 1.0f);
    if (o.alpha < 0.01f) enter(o, GRAVE);
  }
}

void slide(object_ending& o) {
  if (o.STATE != LIVE) return;  // it stays in DEATH, beyond the left edge
  if (o.MODE == 0) {
    o.CNT += 1;
    if (o.CNT > o.FF2) {
      o.MODE = 1;
      o.CNT = 0;
      o.XV = 0.0f;
    }
  }
  if (o.MODE == 1) {
    o.CNT += 1;
    o.XV -= 0.1f;
    // X is tested before this frame's move, so a picture already left of 640 when MODE 1 begins
    // snaps to 640 at once.
    if (o.X < 640.0f) {
      o.X = 640.0f;
      o.XV = 0.0f;
      o.MODE = 2;
      o.CNT = 0;
    }
  }
  if (o.MODE == 2) {
    o.CNT += 1;
    if (o.CNT > o.FF3) {
      o.MODE = 3;
      o.CNT = 0;
      o.XV = 0.0f;
    }
  }
  if (o.MODE == 3) {
    o.CNT += 1;
    o.XV -= 0.1f;
    if (o.X < -256.0f) enter(o, DEATH);
  }
  o.X += o.XV;
  o.Y += o.YV;
}

// One axis of the glide: at most 0.1 a frame toward the target against 5 % damping, set
// onto the target once within 2.
void glide_axis(float& pos, float& vel, float target) {
  const float d = target - pos;
  // Example: with vel 0 and the target 50 away, vel becomes 0.1 x 0.95 = 0.095. The steady speed
  // solves v = (0.1 + v) x 0.95, giving 1.9, so a step at full speed cannot pass over the 2-wide
  // snap window.
  vel = clamp_f(-8.0f, clamp_f(-0.1f, d, 0.1f) + vel, 8.0f) * 0.95f;
  if (std::fabs(d) < 2.0f) pos = target;
}

void glide(object_ending& o) {
  if (o.STATE == LIVE && o.MODE == 0) {
    o.CNT += 1;
    if (o.CNT > o.FF2) {
      o.MODE = 1;
      o.CNT = 0;
      o.XV = o.YV = 0.0f;
    } else {
      o.X += o.XV;
      o.Y += o.YV;
    }
  }
  if (o.STATE == LIVE && o.MODE == 1) {
    o.CNT += 1;
    glide_axis(o.X, o.XV, o.ofs_x);
    glide_axis(o.Y, o.YV, o.ofs_y);
    o.X += o.XV;
    o.Y += o.YV;
  }
  if (o.STATE == DEATH) {
    o.CNT += 1;
    o.alpha = clamp_f(0.0f, o.alpha - 0.01f, 1.0f);
    if (o.alpha < 0.05f) enter(o, GRAVE);
  }
}

}  // namespace

void object_ending::update() {
  // Any other SPC gets no motion, only the GRAVE countdown below.
  const bool known = SPC == ENDING_DRIFT || SPC == ENDING_FADE || SPC == ENDING_SLIDE ||
                     SPC == ENDING_GLIDE;
  if (known && STATE == SET) start(*this);
  switch (SPC) {
    case ENDING_DRIFT: drift(*this); break;
    case ENDING_FADE: fade(*this); break;
    case ENDING_SLIDE: slide(*this); break;
    case ENDING_GLIDE: glide(*this); break;
    default: break;
  }
  if (STATE == GRAVE) {
    CNT += 1;
    if (CNT > 6) set_object_state(EMPTY);
  }
}

void object_ending::draw() {
  if (sheet_row == -1 || (STATE != LIVE && STATE != DEATH)) return;
  pf::set_draw_bright(255, 255, 255);
  const int graph = sheet != nullptr ? sheet->cell(sheet_row, anim_frame) : NO_GRAPH;
  blend_draw_rotated(graph, flip_x != 0, X, Y, SCALE, rot, alpha, blend_kind);
}
