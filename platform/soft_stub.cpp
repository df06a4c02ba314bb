// TEMPORARY until the helpers' files land.
#include "platform/soft_draw.h"
namespace pf::detail::soft {
// A null plan makes each caller pass the draw on: plan_geometry then returns null itself, leaving
// the whole call to SDL.
std::unique_ptr<Plan> plan_unturned_copy(const CopyDraw&) { return nullptr; }
std::unique_ptr<Plan> plan_turned_copy(const CopyDraw&) { return nullptr; }
std::unique_ptr<Plan> plan_fill(const SDL_Rect&, SDL_BlendMode, SDL_Color, bool, const SDL_Rect&, int, int) { return nullptr; }
}
