// Hooks a higher floor installs for a lower one (the play's pause menu, ending and result
// upload; the extend's effect round the player). A hook found empty where the play needs it
// means a start-up or a test fixture forgot to install it: debug and sanitizer builds (every
// test program) stop there and name the hook, so such a fixture cannot pass while skipping
// what the hook does. Release builds skip the call, as a play without the hook always did.
#pragma once

// Reports the missing hook `name` ("play_hooks.pause_menu"): a message and abort in debug
// builds, nothing in release builds.
void missing_hook(const char* name);

// Calls `hook` with `args` where it is installed, else reports it missing.
template <typename Hook, typename... Args>
void call_hook(Hook hook, const char* name, Args&&... args) {
  if (hook != nullptr)
    hook(static_cast<Args&&>(args)...);
  else
    missing_hook(name);
}
