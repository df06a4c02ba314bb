#include "core/hook_check.h"

#include <cstdio>
#include <cstdlib>

void broken_registration(const char* what) {
#ifndef NDEBUG
  std::fprintf(stderr, "taliverne: %s\n", what);
  std::fflush(stderr);
  std::abort();
#else
  (void)what;
#endif
}

void missing_hook(const char* name) {
#ifndef NDEBUG
  char text[160];
  std::snprintf(text, sizeof text, "the hook %s was never installed", name);
  broken_registration(text);
#else
  (void)name;
#endif
}
