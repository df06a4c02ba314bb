// Hooks a higher floor installs for a lower one (the play's pause menu, ending and result
// upload; the extend's effect round the player; the pool classes' update and draw), and the
// tables the floors above fill at start-up (the stage scripts, the enemy kinds). A hook found
// empty where the play needs it, or a registration the table cannot hold, means a start-up or
// a test fixture forgot or misnumbered something: debug and sanitizer builds (every test
// program) stop there and name it, so such a fixture cannot pass while skipping what the hook
// does. Release builds skip the call, as a play without the hook always did.
#pragma once
#include <string>

// Where a registration was written, filled in at the caller by a default argument
// (`source_place at = source_place::here()`). The compilers' own builtins rather than
// std::source_location, which clang 14 with libstdc++ 12 does not have.
struct source_place {
  const char* file = "";
  unsigned line = 0;
  static constexpr source_place here(const char* at_file = __builtin_FILE(),
                                     unsigned at_line = __builtin_LINE()) {
    return {at_file, at_line};
  }
};

// Reports a registration left out or out of its table's range, `what` saying which ("the
// stage scene 7 has no registered script"): a message and abort in debug builds, nothing in
// release builds.
void broken_registration(const char* what);

// Reports `what` ("the enemy kind 17") registered a second time with another function, which
// would silently take the first one's place: both registrations are named by their file and
// line, so the one with the wrong number can be found.
void registered_twice(const std::string& what, const source_place& first,
                      const source_place& again);

// Reports the missing hook `name` ("play_hooks.pause_menu") through broken_registration.
void missing_hook(const char* name);

// Calls `hook` with `args` where it is installed, else reports it missing.
template <typename Hook, typename... Args>
void call_hook(Hook hook, const char* name, Args&&... args) {
  if (hook != nullptr)
    hook(static_cast<Args&&>(args)...);
  else
    missing_hook(name);
}
