// A file the player may not read, made for as long as the object lives. Without root its
// read permission is taken away; root reads whatever the bits say, so there the file
// layer's test seam refuses it instead. Either way every reader of the game meets a file
// that is there but cannot be opened.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"

class unreadable_file {
 public:
  explicit unreadable_file(std::string path) : path_(std::move(path)) {
    struct stat st{};
    if (::stat(path_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
    ::chmod(path_.c_str(), 0);
    if (::access(path_.c_str(), R_OK) == 0) {
      seam_ = true;
      const std::string p = path_;
      pf::set_open_refusal_for_tests([p](const std::string& resolved) { return resolved == p; });
    }
  }
  ~unreadable_file() { restore(); }
  unreadable_file(const unreadable_file&) = delete;
  unreadable_file& operator=(const unreadable_file&) = delete;

  // Readable again (before the test looks at what the file holds).
  void restore() {
    if (seam_) pf::set_open_refusal_for_tests({});
    seam_ = false;
    ::chmod(path_.c_str(), mode_);
  }
  // True when the permission bits alone keep it from being read (not root).
  bool real() const { return !seam_; }

 private:
  std::string path_;
  mode_t mode_ = 0644;
  bool seam_ = false;
};
