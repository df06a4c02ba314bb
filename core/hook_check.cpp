/*
 * Turns a start-up registration left out, numbered twice or never installed into a stop in debug
 * builds and into nothing in release builds. Each report builds its message and hands it to
 * broken_registration, which prints it to stderr, flushes and aborts. With NDEBUG defined, every
 * function only discards its arguments.
 */
#include "core/hook_check.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

#ifndef NDEBUG
// A registration's file as the source tree names it ("enemies/stage1/stage1_ships.cpp:88"):
// the build passes absolute paths, and this file's own tells where the tree starts.
std::string place_of(const source_place& at) {
  constexpr std::string_view self = "core/hook_check.cpp";
  const std::string_view here = __FILE__;
  std::string_view file = at.file;
  // When this file's own __FILE__ ends in its tree path, the part before that is the tree's root
  // and is cut from the caller's file; for example, root "/src/" turns "/src/enemies/a.cpp" into
  // "enemies/a.cpp". Otherwise the file is kept whole.
  if (here.size() >= self.size() && here.substr(here.size() - self.size()) == self) {
    const std::string_view root = here.substr(0, here.size() - self.size());
    if (file.substr(0, root.size()) == root) file.remove_prefix(root.size());
  }
  return std::string(file) + ":" + std::to_string(at.line);
}
#endif

}  // namespace

void broken_registration(const char* what) {
#ifndef NDEBUG
  std::fprintf(stderr, "taliverne: %s\n", what);
  // Flushed before abort so the message is not lost with the process.
  std::fflush(stderr);
  std::abort();
#else
  (void)what;
#endif
}

void registered_twice(const std::string& what, const source_place& first,
                      const source_place& again) {
#ifndef NDEBUG
  const std::string text = what + " is registered twice, with another function: at " +
                           place_of(first) + " and again at " + place_of(again);
  broken_registration(text.c_str());
#else
  (void)what;
  (void)first;
  (void)again;
#endif
}

void missing_hook(const char* name) {
#ifndef NDEBUG
  // snprintf cuts a long name so that the message fits the 160 bytes.
  char text[160];
  std::snprintf(text, sizeof text, "the hook %s was never installed", name);
  broken_registration(text);
#else
  (void)name;
#endif
}
