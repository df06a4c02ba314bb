// Running plans of drawing on the CPU (platform/soft_draw.h) over a target. Private to
// platform/ (and its tests).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/soft_draw.h"

namespace pf::detail::soft {

// SDL_RenderClear on the software renderer: the whole target, whatever the clip.
std::unique_ptr<Plan> plan_clear(SDL_Color c);

// Draws `plans` in their order over the whole target: in row bands on several threads
// when `split`, else on the calling thread alone. Returns when every band is drawn.
void draw_plans(const std::vector<std::unique_ptr<Plan>>& plans, const Pixels& target, bool split);

// Calls `job(y0, y1)` for bands of [0, rows) that together cover it, on the drawing threads
// at once; returns when every band is done. The bands must not depend on each other.
void run_in_bands(int rows, const std::function<void(int, int)>& job);

}  // namespace pf::detail::soft
