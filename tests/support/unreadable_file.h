// A file the player may not read, made for as long as the object lives. Without root its
// read permission is taken away; root reads whatever the bits say, so there the file
// layer's test seam refuses it instead. Either way every reader of the game meets a file
// that is there but cannot be opened. Several may live at once: the seam refuses them all. The
// seam refuses the file itself, as the permission bits do: moved to another name it is still
// refused there, and a new file at its old name is not.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <utility>

#include "platform/files.h"

class unreadable_file {
 public:
  explicit unreadable_file(std::string path) : path_(std::move(path)) {
    struct stat st{};
    if (::stat(path_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
    file_ = {st.st_dev, st.st_ino};
    ::chmod(path_.c_str(), 0);
    if (::access(path_.c_str(), R_OK) == 0) {
      seam_ = true;
      refused().insert(file_);
      refuse_listed();
    }
  }
  ~unreadable_file() { restore(); }
  unreadable_file(const unreadable_file&) = delete;
  unreadable_file& operator=(const unreadable_file&) = delete;

  // Readable again (before the test looks at what the file holds).
  void restore() {
    if (seam_) {
      refused().erase(file_);
      refuse_listed();
    }
    seam_ = false;
    ::chmod(path_.c_str(), mode_);
  }
  // True when the permission bits alone keep it from being read (not root).
  bool real() const { return !seam_; }

 private:
  using file_id = std::pair<dev_t, ino_t>;
  // The files the living objects refuse through the seam, which is one for them all.
  static std::set<file_id>& refused() {
    static std::set<file_id> files;
    return files;
  }
  static void refuse_listed() {
    if (refused().empty()) {
      pf::set_open_refusal_for_tests({});
      return;
    }
    pf::set_open_refusal_for_tests([files = refused()](const std::string& resolved) {
      struct stat st{};
      return ::stat(resolved.c_str(), &st) == 0 && files.count({st.st_dev, st.st_ino}) != 0;
    });
  }

  std::string path_;
  file_id file_{};
  mode_t mode_ = 0644;
  bool seam_ = false;
};
