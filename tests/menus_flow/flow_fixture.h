// The menu fixture with the keys of these screens.
#pragma once
#include "../support/menu_fixture.h"
#include "platform/input.h"

namespace keys2 {
constexpr int OK = pf::key::Z;     // menu OK and play action 0
constexpr int BACK = pf::key::X;   // menu back and play action 1
constexpr int DOWN = pf::key::DOWN;
constexpr int UP = pf::key::UP;
constexpr int LEFT = pf::key::LEFT;
constexpr int RIGHT = pf::key::RIGHT;
}  // namespace keys2
