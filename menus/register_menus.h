// Registers the menu scenes with the scene switcher and installs the window behaviour.
#pragma once

void register_menu_scenes();
