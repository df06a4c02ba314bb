// The draws into the current target wait here until something needs their pixels (a flip, a
// read, a change of target or of a picture's pixels), and then go to SDL in their order,
// less those that cannot change a pixel: a draw that lies wholly under a later draw that
// replaces every pixel it covers (a copy without blending, a fill without blending, a
// clear), and a draw that falls wholly outside the target or the draw area. The draws that
// go out are the same calls with the same state as if they had gone out at once.
// Private to platform/ (and its tests).
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/internal.h"

namespace pf::detail {

// A copy as SDL_RenderCopyExF draws it (pivot null: the centre), in `mode` with the
// modulation `mod`; `keep` is the picture the texture belongs to, kept alive while queued.
void queue_copy(std::shared_ptr<Texture> keep, SDL_Texture* tex, const SDL_Rect& src,
                const SDL_FRect& dst, double angle_deg, const SDL_FPoint* pivot,
                SDL_RendererFlip flip, SDL_BlendMode mode, SDL_Color mod);
// Triangles as SDL_RenderGeometry draws them; the texture's modulation is left neutral.
void queue_geometry(std::shared_ptr<Texture> keep, SDL_Texture* tex, SDL_BlendMode mode,
                    const SDL_Vertex* v, int nv, const int* idx, int ni);
enum class Shape { fill, outline, line };
// A filled rectangle or outline (x1, y1)-(x2, y2), or a line between the two points.
void queue_shape(Shape shape, int x1, int y1, int x2, int y2, SDL_BlendMode mode, SDL_Color c);
// The whole target cleared to `c`.
void queue_clear(SDL_Color c);
// The draw area of the draws queued from now on (null: the whole target); SDL's own clip
// rectangle follows it at once when nothing is queued.
void queue_clip(const SDL_Rect* area);

// Sends what is queued to SDL; call before anything that reads, changes or replaces the
// current target or a texture's pixels, or SDL's target.
void flush_draws();
// Forgets what is queued (the renderer is going away).
void drop_draws();
// While on, draws are left out altogether: the current target's pixels will never be seen
// (a frame the scripted window runs do not show). The draw area still follows.
void set_draws_unseen(bool on);

// Leaving out covered and unseen draws, and drawing opaque pictures without blending: on
// unless a test compares against the plain draws.
void set_draw_shortcuts(bool on);
bool draw_shortcuts();
// Drawing on the CPU on the software renderer (platform/soft_draw.h): the same pixels as
// SDL's, drawn on several threads. Chosen at start-up (choose_cpu_drawing): on when the
// linked SDL is one the path was made to match (soft::MATCHED_SDL) and TALIVERNE_CPU_DRAW is
// not 0; a test that compares it against SDL's own drawing turns it on and off.
void set_cpu_drawing(bool on);
bool cpu_drawing();
// The start-up's choice, from the linked SDL's version and TALIVERNE_CPU_DRAW (null: unset).
bool cpu_drawing_chosen(const SDL_version& linked, const char* cpu_draw_env);
// That choice for the SDL linked_sdl_version() gives and the environment as it is.
bool cpu_drawing_wanted();
// Makes the start-up's choice for the SDL linked_sdl_version() gives; a line on stderr when
// the draws go to SDL for want of a matched SDL.
void choose_cpu_drawing();
// Whether OpenGL's renderer string (GL_RENDERER; null: unknown) names a rasteriser that runs
// on the CPU: Mesa's llvmpipe, softpipe and swrast, the case of a machine without a GPU or
// with a broken driver.
bool is_software_rasteriser(const char* gl_renderer);
// Whether the start-up leaves OpenGL for the software renderer and the drawing on the CPU,
// which draws faster than a rasteriser on the CPU: only when SDL_RENDER_DRIVER
// (render_driver_env; null: unset) names no driver, OpenGL reports such a rasteriser
// (gl_renderer) and the CPU drawing would be on (cpu_drawing_chosen's answer: SDL's own
// software drawing is slower than Mesa's).
bool software_rather_than_opengl(const char* render_driver_env, const char* gl_renderer,
                                 bool cpu_drawing_on);
// The SDL the program runs with (SDL_GetVersion), unless a test fakes it (null: the real).
SDL_version linked_sdl_version();
void fake_linked_sdl_version(const SDL_version* v);
// Draws made on the CPU since the start (tests: a scene that should make some).
long draws_on_cpu();
// Tests: acts as if SDL refused to hand a target's pixels over, as it may on a renderer
// that cannot read back.
void refuse_read_backs(bool on);
// Draws left out since the start (tests: a scene that should hide some).
long draws_left_out();

}  // namespace pf::detail
