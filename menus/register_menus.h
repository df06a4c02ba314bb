// Registers the menu scenes with the scene switcher and installs the window behaviour.
#pragma once

void register_menu_scenes();
// Gives the play its pause menu, ending roll and score upload.
void install_play_hooks();
// Every scene and object behaviour the program has (menus and play); once per process.
void register_scenes();
