// The process entry: the start-up of the core, given the scenes of the layers above it.
#include "core/startup.h"
#include "menus/register_menus.h"

int main(int argc, char** argv) { return program_main(argc, argv, register_scenes); }
