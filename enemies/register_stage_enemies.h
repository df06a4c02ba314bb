// Every enemy kind's registration (play/register_behaviours.cpp calls it once).
#pragma once

void register_stage_enemies();
