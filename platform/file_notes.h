// One line on standard error for a data file that the game skips, resets or does without
// and otherwise says nothing about (a picture too small for its cells, a font that cannot
// be opened, a sound that cannot be played), so that whoever made the file can find it.
#pragma once
#include <string>

namespace pf {

// Writes "taliverne: <file>: <what>" once per file: later problems with the same file are
// not repeated. A game path is shown as the program-relative path with '/'. Any thread.
void note_file_problem(const std::string& file, const std::string& what);

}  // namespace pf
