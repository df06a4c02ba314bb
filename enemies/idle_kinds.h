// The kinds the maps place that have no behaviour of their own (idle_kinds.cpp).
#pragma once

void register_idle_kinds();
