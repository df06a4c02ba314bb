// Leaving the game: whichever way it ends (EXIT on the title, the window's close button, Shift+Esc,
// SIGTERM, SIGINT and SIGHUP (its terminal closed), which close the window, a fatal error: all
// through pf::exit_program; the X display lost under it), it first does what a save does, and says
// in one line what stays unsaved, in the player's terms. A crash does not.
#pragma once

// From now on, every way the game ends writes back first what the save folder lacks of the run's
// save files, or whose last save did not go in (a folder that went away is made again, taken or
// left alone, with its line, as at a save); where something still stays unsaved, one line on
// standard error names it and what the next start will find. Nothing missing or waiting: nothing
// written, nothing said. Start-up calls it once the save folder is claimed.
void write_back_when_leaving();
