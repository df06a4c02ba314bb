// The system's list of the locks it holds, as the look for another copy of the game reads it
// (/proc/locks; pf::set_lock_list_for_tests points the look at a file of the test's own).
#pragma once
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <string>

// A line of that list: a flock held by process `pid` on the file of device `dev_major`:`dev_minor`
// and number `ino`.
inline std::string flock_line(long pid, unsigned dev_major, unsigned dev_minor, unsigned long long ino) {
  char line[160];
  std::snprintf(line, sizeof line, "1: FLOCK  ADVISORY  WRITE %ld %02x:%02x:%llu 0 EOF\n", pid, dev_major, dev_minor,
                ino);
  return line;
}
