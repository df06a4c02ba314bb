// Shared set-up of the fuzz targets: a program folder of their own (made once per process,
// removed when it ends) and a way to put the input where a reader looks for it.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/system.h"

namespace fuzz_support {

// The program folder: data, data_02, lang/eng, lang/jpn and save exist in it. It lies in
// memory where the system has such a folder: the save readers write (and sync) files on
// every damaged input, and a disk file system makes each input wait for the disk.
inline const std::string& program_dir() {
  static const std::string dir = [] {
    setenv("TALIVERNE_NOWAIT", "1", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The name is kept apart for the exit handler: this string is destroyed before it runs.
    static char made[64] = {};
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::snprintf(made, sizeof made, "%s/taliverne_fuzz_XXXXXX", base);
      if (mkdtemp(made)) break;
      made[0] = '\0';
    }
    std::string out = made[0] ? made : "/tmp";
    for (const char* sub : {"data", "data_02", "data/map", "lang/eng", "lang/jpn", "save"})
      std::filesystem::create_directories(std::filesystem::path(out) / sub);
    if (made[0]) {
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
      });
    }
    pf::set_program_dir(out);
    return out;
  }();
  return dir;
}

// Writes the input to a file of the program folder (a path relative to it, with '/').
inline void put_file(const std::string& rel, const uint8_t* data, size_t size) {
  const std::string path = program_dir() + "/" + rel;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace fuzz_support
