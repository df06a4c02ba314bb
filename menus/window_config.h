// The configuration list window: registers window kind 6 with the window dispatcher.
#pragma once

void install_config_window();
