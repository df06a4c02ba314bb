#include "core/hook_check.h"

#include <cstdio>
#include <cstdlib>

void missing_hook(const char* name) {
#ifndef NDEBUG
  std::fprintf(stderr, "taliverne: the hook %s was never installed\n", name);
  std::fflush(stderr);
  std::abort();
#else
  (void)name;
#endif
}
