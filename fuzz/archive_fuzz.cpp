// The archive reader on hostile bytes. The first input byte picks what the rest is:
//   0  an archive file as it lies on disk, found through the path lookup, listed, and
//      every listed file opened as a stream, read, sought and read again;
//   1  the same, the rest unscrambled whole (the layout of versions 0 to 4), so that the
//      fuzzer edits the plain tables;
//   2  a compressed block, decoded into the size its head claims (capped);
//   3  an archive image opened in memory in each of its modes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "archive/archive.h"

namespace {

// The archive is written anew for every input: on a disk file system, rewriting a file over
// its old bytes makes the close wait for them to reach the disk, so the folder lies in
// memory where the system has one.
const std::string& folder() {
  static const std::string dir = [] {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string tmpl = std::string(base) + "/taliverne_archive_fuzz_XXXXXX";
      if (const char* d = mkdtemp(tmpl.data())) return std::string(d);
    }
    return std::string("/tmp");
  }();
  return dir;
}

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  archive_module_init();
  archive_set_extension("dat");
  archive_set_key_string(TALIVERNE_ARCHIVE_KEY);
  archive_set_log([](const std::string&) {});
  archive_set_path_resolver([](const std::string& rel) { return folder() + "/" + rel; });
}

// The decoder's output: one buffer for every input, since a fresh megabyte each time (mapped,
// cleared and unmapped again by the sanitizer's allocator) cost far more than the decoding.
// The output starts the buffer and the bytes past it are poisoned, so that the address
// sanitizer still reports any access outside exactly the size asked for (before the start
// is the allocation's own red zone).
constexpr size_t DECODE_CAP = size_t{1} << 20;

uint8_t* decode_output(size_t size) {
  static const std::unique_ptr<uint8_t[]> buffer(new uint8_t[DECODE_CAP]);
  uint8_t* out = buffer.get();
  ASAN_UNPOISON_MEMORY_REGION(out, size);
  ASAN_POISON_MEMORY_REGION(out + size, DECODE_CAP - size);
  return out;
}

void read_stream(uint32_t h) {
  uint8_t buf[4096];
  int rounds = 0;
  while (archive_stream_read(buf, 1, sizeof buf, h) > 0 && ++rounds < 64) {
  }
  archive_stream_seek(h, 3, 0);
  archive_stream_read(buf, 4, 3, h);
  archive_stream_seek(h, -5, 2);
  archive_stream_read(buf, 1, 16, h);
  archive_stream_eof(h);
  archive_stream_tell(h);
}

// Lists a folder of the archive and opens what it finds, a few levels deep.
void walk(const std::string& pattern_folder, int depth, int& budget) {
  find_info info;
  find_record* f = archive_find_first(pattern_folder + "/*", &info);
  if (!f) return;
  std::vector<find_info> found;
  do {
    if (info.name != "." && info.name != "..") found.push_back(info);
  } while (archive_find_next(f, &info) == 0 && found.size() < 32);
  archive_find_close(f);
  for (const find_info& e : found) {
    if (--budget < 0) return;
    if (e.name.find('/') != std::string::npos || e.name.find('\\') != std::string::npos || e.name.empty()) continue;
    const std::string path = pattern_folder + "/" + e.name;
    if (e.folder) {
      if (depth < 4) walk(path, depth + 1, budget);
      continue;
    }
    for (bool async : {false, true}) {
      if (const uint32_t h = archive_stream_open(path, async)) {
        archive_stream_idle(h);
        read_stream(h);
        archive_stream_close(h);
      }
    }
  }
}

void from_file(const uint8_t* data, size_t size) {
  static const std::string path = folder() + "/data.dat";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (!written) return;
  archive_release_unused();
  for (const char* p : {"data/a.txt", "data/sub/b.txt", "DATA\\SUB\\B.TXT", "data/x/y/z"}) {
    if (const uint32_t h = archive_stream_open(p)) {
      read_stream(h);
      archive_stream_close(h);
    }
  }
  int budget = 64;
  walk("data", 0, budget);
  archive_release_unused();
}

void from_image(const uint8_t* data, size_t size) {
  for (int mode = 0; mode < 3; ++mode) {
    std::vector<uint8_t> image(data, data + size);
    archive_context ctx;
    if (archive_open_image(ctx, image.data(), image.size(), mode == 1, mode == 2, TALIVERNE_ARCHIVE_KEY, nullptr) != 0)
      continue;
    for (const char* p : {"a.txt", "sub/b.txt", "sub", "..", "/sub/b.txt"}) {
      file_entry e;
      if (!archive_find_entry(ctx, p, e)) continue;
      std::vector<uint8_t> out;
      archive_read_whole_entry(ctx, e, out);
    }
    uint64_t offset, length;
    archive_entry_location(ctx, 65001, "SUB/B.TXT", &offset, &length);
    archive_change_dir(ctx, "sub");
    archive_change_dir(ctx, "..");
    archive_close(ctx);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  set_up_once();
  const uint8_t mode = data[0] & 3;
  ++data;
  --size;
  if (mode == 2) {
    const uint32_t claimed = archive_decoded_size(data, size);
    const size_t out_size = claimed < DECODE_CAP ? claimed : DECODE_CAP;
    archive_decode(data, size, decode_output(out_size), out_size);
    return 0;
  }
  std::vector<uint8_t> bytes(data, data + size);
  if (mode == 1) {
    archive_key key;
    archive_make_key(TALIVERNE_ARCHIVE_KEY, key);
    archive_xor_key(bytes.data(), bytes.size(), 0, key);
  }
  if (mode == 3)
    from_image(bytes.data(), bytes.size());
  else
    from_file(bytes.data(), bytes.size());
  return 0;
}
