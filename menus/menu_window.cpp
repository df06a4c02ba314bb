/*
 * Hosts the dialog windows of a menu scene. add_window opens a slot in either the fixed dialog
 * array or the ranking array built by the factory, and wires the window to this host and to the
 * game loop through context. run then draws, updates and flips until close_flag is set, and draw
 * stacks the open windows by depth. add_window has to be called before run, because run sends the
 * scene straight back to the title when it finds no window open.
 */
#include "menus/menu_window.h"

#include <algorithm>

#include "core/frame.h"
#include "core/game_loop.h"

object_window* find_free_window(std::vector<object_window>& windows, int capacity) {
  // The search covers the vector's length or the capacity, whichever is smaller, and a negative
  // capacity counts as zero, so a capacity larger than the vector never reads past its end.
  const size_t n = std::min(windows.size(), static_cast<size_t>(std::max(capacity, 0)));
  for (size_t i = 0; i < n; ++i)
    if (windows[i].STATE == EMPTY) return &windows[i];
  return nullptr;
}

int menu_window::add_window(int selector) {
  // Every call sizes both arrays to the constant capacity again; resize keeps the elements already
  // there, so windows that are open stay as they are. Without a factory the ranking array stays
  // empty, and selector 1 then returns -1.
  capacity = WINDOW_CAPACITY;
  windows.resize(static_cast<size_t>(capacity));
  if (ranking_window_factory) {
    while (ranking_windows.size() < static_cast<size_t>(capacity))
      ranking_windows.push_back(ranking_window_factory());
  }
  object_window* w = nullptr;
  int index = -1;
  if (selector == 0) {
    w = find_free_window(windows, capacity);
    // The returned index is the slot's offset in the vector, taken by pointer subtraction.
    if (w) index = static_cast<int>(w - windows.data());
  } else if (selector == 1) {
    for (size_t i = 0; i < ranking_windows.size(); ++i) {
      if (ranking_windows[i] && ranking_windows[i]->STATE == EMPTY) {
        w = ranking_windows[i].get();
        index = static_cast<int>(i);
        break;
      }
    }
  }
  if (!w) return -1;
  // reset clears every layout and link field before the window is wired. The kind comes from
  // host_kind, so every window this host opens is of that one kind. STATE SET makes the kind's
  // update run its setup on its next call.
  w->reset();
  w->STATE = SET;
  w->window_kind = host_kind;
  w->focus = 1;
  w->host = this;
  w->owner = context;
  w->parent_window = nullptr;
  w->X = w->Y = w->Z = 0.0f;
  return index;
}

void menu_window::draw() {
  std::vector<object_window*> list;
  list.reserve(2 * static_cast<size_t>(capacity));
  for (object_window& w : windows)
    if (w.STATE != EMPTY && list.size() < 16) list.push_back(&w);
  for (auto& w : ranking_windows)
    if (w && w->STATE != EMPTY && list.size() < 16) list.push_back(w.get());
  // Exchange order, as the windows have always been stacked: equal Z keeps what it leaves.
  for (size_t a = 0; a + 1 < list.size(); ++a)
    for (size_t b = a + 1; b < list.size(); ++b)
      if (list[b]->Z > list[a]->Z) std::swap(list[a], list[b]);
  for (object_window* w : list) w->draw();
}

void menu_window::update() {
  for (size_t i = 0; i < ranking_windows.size(); ++i)
    if (ranking_windows[i] && ranking_windows[i]->STATE != EMPTY) ranking_windows[i]->update();
  for (size_t i = 0; i < windows.size(); ++i)
    if (windows[i].STATE != EMPTY) windows[i].update();
}

int menu_window::run() {
  // A host that starts with no window open (scene 23 asks for one from an array that does not
  // exist) offers nothing to do and no way out: it hands back to the title at once.
  const bool any_open =
      std::any_of(windows.begin(), windows.end(), [](const object_window& w) { return w.STATE != EMPTY; }) ||
      std::any_of(ranking_windows.begin(), ranking_windows.end(),
                  [](const std::unique_ptr<object_window>& w) { return w && w->STATE != EMPTY; });
  if (!any_open) {
    next_scene = SCENE_TITLE;
    return 0;
  }
  // close_flag is read only between frames, so a window that sets it during update still has that
  // frame flipped before run returns.
  while (close_flag == 0) {
    draw();
    update();
    frame_flip();
  }
  return 0;
}
