// Hooks a higher floor installs for a lower one (the play's pause menu, ending and result
// upload; the extend's effect round the player; the pool classes' update and draw), and the
// tables the floors above fill at start-up (the stage scripts, the enemy kinds). A hook found
// empty where the play needs it, or a registration the table cannot hold, means a start-up or
// a test fixture forgot or misnumbered something: debug and sanitizer builds (every test
// program) stop there and name it, so such a fixture cannot pass while skipping what the hook
// does. Release builds skip the call, as a play without the hook always did.
#pragma once

// Reports a registration left out or out of its table's range, `what` saying which ("the
// stage scene 7 has no script"): a message and abort in debug builds, nothing in release
// builds.
void broken_registration(const char* what);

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
