#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../support/unreadable_file.h"
#include "core/save_folder_words.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/taliverne_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    old_dir_ = pf::program_dir();
    pf::set_program_dir(root_);
    pf::forget_kept_for_tests();
  }
  void TearDown() override {
    pf::set_archive_opener(nullptr);
    pf::set_program_dir(old_dir_);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Writes a file under the temp folder with the exact name given ('/' separators).
  void put(const std::string& rel, const std::string& bytes) {
    std::string path = root_ + "/" + rel;
    for (size_t i = root_.size() + 1; i < path.size(); ++i)
      if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    std::ofstream f(path, std::ios::binary);
    f << bytes;
  }
  // Files of the folder whose names mark them as a write's temporary file.
  std::vector<std::string> temporaries(const std::string& rel_dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(root_ + "/" + rel_dir))
      if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path().filename());
    return out;
  }
  // What is at the name, read without waiting: a fault may leave a named pipe where a file is
  // expected (a move that replaced one), and a plain open of a pipe blocks until a writer
  // comes, holding the program up until ctest's time-out instead of failing. Anything but a
  // regular file reads as a note of what is there, which no file's bytes match.
  std::string slurp(const std::string& rel) {
    const int fd = ::open((root_ + "/" + rel).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("(cannot be opened: ") + std::strerror(errno) + ")";
    struct stat st;
    std::string out;
    if (::fstat(fd, &st) != 0) {
      out = "(no status)";
    } else if (!S_ISREG(st.st_mode)) {
      out = S_ISFIFO(st.st_mode) ? "(a named pipe)" : S_ISDIR(st.st_mode) ? "(a folder)" : "(not a regular file)";
    } else {
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          out = std::string("(unreadable: ") + std::strerror(errno) + ")";
          break;
        }
        out.append(buf, static_cast<size_t>(n));
      }
    }
    ::close(fd);
    return out;
  }
  // All lines through file_gets with a buffer of `size` bytes.
  std::vector<std::string> gets_all(const std::string& rel, int size) {
    std::vector<std::string> out;
    int h = pf::file_open(rel);
    EXPECT_GT(h, 0);
    std::vector<char> buf(static_cast<size_t>(size));
    for (int guard = 0; guard < 10000; ++guard) {
      int n = pf::file_gets(buf.data(), size, h);
      if (n < 0) break;
      EXPECT_LT(n, size);
      EXPECT_EQ(buf[static_cast<size_t>(n)], '\0');
      out.emplace_back(buf.data(), static_cast<size_t>(n));
    }
    pf::file_close(h);
    return out;
  }
  std::string root_;
  std::string old_dir_;
};

TEST(PathNormalise, Cases) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"data\\map\\map_01_01.fmf", "data/map/map_01_01.fmf"},
      {"data/./map//x.bmp", "data/map/x.bmp"},
      {"data\\map\\..\\font.bmp", "data/font.bmp"},
      {"a/b/../../c", "c"},
      {"..\\secret", ""},
      {"data/../../etc/passwd", ""},
      {"/etc/passwd", ""},
      {"\\etc\\passwd", ""},
      {"C:\\Windows\\win.ini", ""},
      {"c:/x", ""},
      {"", ""},
      {".", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pf::normalise_rel_path(c.in), c.out) << c.in;
  EXPECT_EQ(pf::normalise_rel_path(std::string("a\0b", 3)), "");
}

TEST_F(FilesTest, ResolverMapsBackslashesAndCase) {
  put("data/map/Map_01_01.fmf", "m");
  put("Lang/ENG/list_title.txt", "t");
  EXPECT_EQ(pf::resolve_path("data\\map\\Map_01_01.fmf"), root_ + "/data/map/Map_01_01.fmf");
  EXPECT_EQ(pf::resolve_path("DATA\\MAP\\map_01_01.FMF"), root_ + "/data/map/Map_01_01.fmf");
  EXPECT_EQ(pf::resolve_path("lang\\eng\\list_title.txt"), root_ + "/Lang/ENG/list_title.txt");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(pf::read_file("lang\\eng\\LIST_TITLE.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "t");
  // A name that is nowhere keeps its case for the part that does not exist.
  EXPECT_EQ(pf::resolve_path("DATA\\New\\File.bin"), root_ + "/data/New/File.bin");
}

TEST_F(FilesTest, ExactNameWinsOverCaseVariant) {
  put("save/a.dat", "lower");
  put("save/A.dat", "upper");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(pf::read_file("save\\A.dat", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "upper");
  ASSERT_TRUE(pf::read_file("save\\a.dat", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "lower");
}

TEST_F(FilesTest, NoEscapeAboveTheProgramFolder) {
  // A file beside the program folder must stay out of reach.
  std::string outside = root_ + "_outside.txt";
  { std::ofstream(outside) << "secret"; }
  std::string name = outside.substr(outside.rfind('/') + 1);
  EXPECT_EQ(pf::resolve_path("..\\" + name), "");
  EXPECT_EQ(pf::open_read("../" + name), nullptr);
  EXPECT_EQ(pf::open_plain("data/../../" + name), nullptr);
  EXPECT_EQ(pf::file_open("..\\" + name), 0);
  EXPECT_EQ(pf::open_plain(outside), nullptr);  // absolute
  EXPECT_FALSE(pf::write_file_atomic("../" + name, "x", 1));
  EXPECT_FALSE(pf::make_dir("../escaped_dir"));
  std::ifstream f(outside);
  std::string s;
  f >> s;
  EXPECT_EQ(s, "secret");
  ::unlink(outside.c_str());
}

TEST_F(FilesTest, DirectoriesAreNotFiles) {
  ASSERT_TRUE(pf::make_dir("save\\sub"));
  EXPECT_EQ(pf::open_plain("save\\sub"), nullptr);
  EXPECT_EQ(pf::file_open("save"), 0);
  EXPECT_FALSE(pf::file_exists("save"));
}

TEST_F(FilesTest, LineReading) {
  struct Case {
    const char* name;
    std::string bytes;
    int size;
    std::vector<std::string> lines;
  } cases[] = {
      {"lf", "a\nbc\n", 64, {"a", "bc"}},
      {"crlf", "a\r\nbc\r\n", 64, {"a", "bc"}},
      {"bom", "\xEF\xBB\xBF" "eng,20\r\n", 64, {"eng,20"}},
      {"bom only at start", "x\n\xEF\xBB\xBFy\n", 64, {"x", "\xEF\xBB\xBFy"}},
      {"no final line end", "a\nlast", 64, {"a", "last"}},
      {"empty lines kept", "\n\r\nz", 64, {"", "", "z"}},
      {"empty file", "", 64, {}},
      {"bom only", "\xEF\xBB\xBF", 64, {}},
      {"lone cr is data", "a\rb\n", 64, {"a\rb"}},
      {"split at size-1", "abcdefgh\n", 4, {"abc", "def", "gh"}},
      {"exact fit keeps line end", "abc\r\nd\n", 4, {"abc", "d"}},
      {"split before crlf", "abcdef\r\n", 4, {"abc", "def"}},
      {"tiny buffer", "ab\n", 2, {"a", "b"}},
      // The reader takes the file in 4096-byte blocks: a line end or a lone CR across the
      // edge of one.
      {"crlf across a block edge", std::string(4095, 'a') + "\r\nb", 8192,
       {std::string(4095, 'a'), "b"}},
      {"lone cr at a block edge", std::string(4095, 'a') + "\rb\n", 8192,
       {std::string(4095, 'a') + "\rb"}},
  };
  for (const Case& c : cases) {
    put("t.txt", c.bytes);
    EXPECT_EQ(gets_all("t.txt", c.size), c.lines) << c.name;
  }
}

TEST_F(FilesTest, LongLineSplitsInto511BytePieces) {
  std::string line(1500, 'x');
  put("lang.ini", line + "\r\nend\r\n");
  auto lines = gets_all("lang.ini", 512);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 511u);
  EXPECT_EQ(lines[1].size(), 511u);
  EXPECT_EQ(lines[2].size(), 478u);
  EXPECT_EQ(lines[3], "end");
}

TEST_F(FilesTest, ReaderHandlesAndMisuse) {
  EXPECT_EQ(pf::file_open("missing.txt"), 0);
  char buf[8];
  EXPECT_EQ(pf::file_gets(buf, sizeof buf, 0), -1);
  EXPECT_EQ(pf::file_gets(buf, sizeof buf, 12345), -1);
  EXPECT_EQ(pf::file_gets(nullptr, 8, 1), -1);
  EXPECT_EQ(pf::file_gets(buf, 1, 1), -1);
  EXPECT_TRUE(pf::file_eof(0));
  pf::file_close(0);  // harmless
  put("two.txt", "1\n2\n");
  int a = pf::file_open("two.txt");
  int b = pf::file_open("two.txt");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  std::string line;
  ASSERT_TRUE(pf::file_getline(line, a));
  EXPECT_EQ(line, "1");
  ASSERT_TRUE(pf::file_getline(line, b));
  EXPECT_EQ(line, "1");
  EXPECT_FALSE(pf::file_eof(a));
  ASSERT_TRUE(pf::file_getline(line, a));
  EXPECT_EQ(line, "2");
  EXPECT_TRUE(pf::file_eof(a));
  EXPECT_FALSE(pf::file_getline(line, a));
  pf::file_close(a);
  EXPECT_FALSE(pf::file_getline(line, a));
  pf::file_close(b);
}

TEST_F(FilesTest, GetlineReadsWholeLongLinesAndMixesWithRead) {
  std::string big(100000, 'q');
  put("big.txt", "\xEF\xBB\xBF" + big + "\r\ntail");
  int h = pf::file_open("big.txt");
  std::string line;
  ASSERT_TRUE(pf::file_getline(line, h));
  EXPECT_EQ(line, big);
  char rest[16] = {};
  EXPECT_EQ(pf::file_read(rest, sizeof rest, h), 4u);
  EXPECT_STREQ(rest, "tail");
  EXPECT_TRUE(pf::file_eof(h));
  pf::file_close(h);
  // Binary reads never drop a leading byte-order mark.
  h = pf::file_open("big.txt");
  uint8_t head[3];
  ASSERT_EQ(pf::file_read(head, 3, h), 3u);
  EXPECT_EQ(head[0], 0xEF);
  pf::file_close(h);
}

// A stream over an in-memory string, as an archive entry would be.
using MemStream = pf::MemoryStream;

TEST_F(FilesTest, ArchiveSeam) {
  put("data/plain.txt", "from disk\n");
  put("data/both.txt", "disk copy\n");
  std::vector<std::string> asked;
  pf::set_archive_opener([&](const std::string& rel) -> std::unique_ptr<pf::ReadStream> {
    asked.push_back(rel);
    if (rel == "data/both.txt") return std::make_unique<MemStream>("archive copy\nline 2");
    return nullptr;
  });
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(pf::read_file("data\\both.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "archive copy\nline 2");
  ASSERT_TRUE(pf::read_file("data\\plain.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "from disk\n");
  // The kit-style reader goes through the archive too.
  int h = pf::file_open("data\\both.txt");
  ASSERT_GT(h, 0);
  char buf[64];
  ASSERT_EQ(pf::file_gets(buf, sizeof buf, h), 12);
  EXPECT_STREQ(buf, "archive copy");
  ASSERT_EQ(pf::file_gets(buf, sizeof buf, h), 6);
  EXPECT_STREQ(buf, "line 2");
  EXPECT_EQ(pf::file_gets(buf, sizeof buf, h), -1);
  pf::file_close(h);
  EXPECT_EQ(asked.front(), "data/both.txt");
  // Plain opens never consult the archive.
  asked.clear();
  ASSERT_TRUE(pf::read_plain_file("data\\both.txt", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "disk copy\n");
  EXPECT_EQ(pf::open_plain("data\\only_in_archive.txt"), nullptr);
  EXPECT_TRUE(asked.empty());
  // Escaping paths never reach the opener either.
  EXPECT_EQ(pf::open_read("..\\data\\both.txt"), nullptr);
  EXPECT_TRUE(asked.empty());
}

TEST_F(FilesTest, AtomicWriteReplacesTarget) {
  ASSERT_TRUE(pf::make_dir("save"));
  put("save/play_data.dat", "old contents that are longer");
  const char data[] = "new\0bytes";
  ASSERT_TRUE(pf::write_file_atomic("save\\play_data.dat", data, sizeof data));
  EXPECT_EQ(slurp("save/play_data.dat"), std::string(data, sizeof data));
  EXPECT_EQ(temporaries("save"), std::vector<std::string>{});
  // A new file, then an empty one.
  ASSERT_TRUE(pf::write_file_atomic("save\\url.dat", "http://127.0.0.1:8080/\n", 23));
  EXPECT_EQ(slurp("save/url.dat"), "http://127.0.0.1:8080/\n");
  ASSERT_TRUE(pf::write_file_atomic("save\\url.dat", nullptr, 0));
  EXPECT_EQ(slurp("save/url.dat"), "");
  EXPECT_EQ(temporaries("save"), std::vector<std::string>{});
  // Into a folder that does not exist: fails and leaves nothing.
  EXPECT_FALSE(pf::write_file_atomic("nowhere\\x.dat", "x", 1));
  EXPECT_NE(::access((root_ + "/nowhere").c_str(), F_OK), 0);
}

TEST_F(FilesTest, AtomicWriteKeepsCaseOfExistingFile) {
  put("Save/Config.dat", "old");
  ASSERT_TRUE(pf::write_file_atomic("save\\config.dat", "new", 3));
  EXPECT_EQ(slurp("Save/Config.dat"), "new");
  EXPECT_NE(::access((root_ + "/save").c_str(), F_OK), 0);
}

TEST_F(FilesTest, MakeDirAndCopy) {
  ASSERT_TRUE(pf::make_dir("save\\replay\\deep"));
  ASSERT_TRUE(pf::make_dir("save\\replay\\deep"));  // already there
  struct stat st;
  ASSERT_EQ(::stat((root_ + "/save/replay/deep").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  put("save/result.dat", "abc");
  ASSERT_TRUE(pf::copy_file("save\\result.dat", "save\\result.dat.bad"));
  EXPECT_EQ(slurp("save/result.dat.bad"), "abc");
  EXPECT_TRUE(pf::file_exists("SAVE\\RESULT.DAT"));
  EXPECT_FALSE(pf::copy_file("save\\missing.dat", "save\\x.dat"));
  EXPECT_FALSE(pf::file_exists("save\\x.dat"));
  put("blocker", "f");
  EXPECT_FALSE(pf::make_dir("blocker\\sub"));
}

// A name is taken by anything at it, as a write would find it: a copy kept beside a damaged
// save may replace nothing, not even a link that leads nowhere.
TEST_F(FilesTest, NameTakenByAnythingAtIt) {
  put("save/file.dat", "x");
  put("save/Upper.DAT", "x");
  ASSERT_EQ(::mkdir((root_ + "/save/folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((root_ + "/save/nowhere").c_str(), (root_ + "/save/dangling").c_str()), 0);
  for (const char* taken : {"save\\file.dat", "save\\upper.dat", "save\\folder", "save\\dangling"})
    EXPECT_TRUE(pf::name_taken(taken)) << taken;
  for (const char* unused : {"save\\file.dat.bad", "save\\nowhere", "missing\\file.dat", "..\\file.dat"})
    EXPECT_FALSE(pf::name_taken(unused)) << unused;
}

// The write seam: refused targets fail as in a folder that may not be written, and are left
// as they were; the others are written.
TEST_F(FilesTest, WriteRefusalSeamFailsOnlyTheChosenTargets) {
  put("save/kept.dat", "old");
  pf::set_write_refusal_for_tests(
      [](const std::string& p) { return p.size() >= 9 && p.compare(p.size() - 9, 9, "/kept.dat") == 0; });
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pf::write_file_atomic("save\\kept.dat", "new", 3));
  EXPECT_FALSE(pf::copy_file("save\\other.dat", "save\\kept.dat"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot save " + root_ + "/save/kept.dat: " + std::strerror(EACCES)), std::string::npos)
      << said;
  EXPECT_TRUE(pf::write_file_atomic("save\\other.dat", "new", 3));
  // A caller that tells of the file in a line of its own takes the reason instead of the line.
  std::string why;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pf::copy_file("save\\other.dat", "save\\kept.dat", &why));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "")
      << "a refused copy said its own line beside the caller's, which has its reason";
  EXPECT_EQ(why, std::strerror(EACCES)) << "the caller was not given the system's reason";
  pf::set_write_refusal_for_tests({});
  EXPECT_EQ(slurp("save/kept.dat"), "old");
  EXPECT_EQ(slurp("save/other.dat"), "new");
  EXPECT_EQ(temporaries("save"), std::vector<std::string>{});
  EXPECT_TRUE(pf::write_file_atomic("save\\kept.dat", "new", 3));
}

// What may stand where a file is read: only a regular file the player may read is read.
// Anything else is "there but unreadable" to every reader, never waits (a pipe with no
// writer would block an open for ever) and is never written over.
TEST_F(FilesTest, OnlyReadableRegularFilesAreReadAndTheOthersAreLeftAlone) {
  ::alarm(120);  // a reader stuck on a pipe ends the test as a failure, not a hang
  struct blocker_case {
    const char* name;
    std::function<void(const std::string& full)> make;
    pf::plain_read status;
  };
  const blocker_case cases[] = {
      {"regular file", [](const std::string& full) { std::ofstream(full) << "kept\n"; }, pf::plain_read::ok},
      {"nothing", [](const std::string&) {}, pf::plain_read::missing},
      {"named pipe", [](const std::string& full) { ASSERT_EQ(::mkfifo(full.c_str(), 0644), 0); },
       pf::plain_read::unreadable},
      {"folder", [](const std::string& full) { ASSERT_EQ(::mkdir(full.c_str(), 0755), 0); },
       pf::plain_read::unreadable},
      {"link to a named pipe",
       [&](const std::string& full) {
         ASSERT_EQ(::mkfifo((root_ + "/save/pipe").c_str(), 0644), 0);
         ASSERT_EQ(::symlink((root_ + "/save/pipe").c_str(), full.c_str()), 0);
       },
       pf::plain_read::unreadable},
      {"device", [](const std::string& full) { ASSERT_EQ(::symlink("/dev/zero", full.c_str()), 0); },
       pf::plain_read::unreadable},
      {"no read permission", [](const std::string& full) { std::ofstream(full) << "kept\n"; },
       pf::plain_read::unreadable},
  };
  ASSERT_TRUE(pf::make_dir("save"));
  for (const blocker_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string full = root_ + "/save/slot.dat";
    ASSERT_EQ(std::system(("rm -rf '" + full + "' '" + root_ + "/save/pipe'").c_str()), 0);
    c.make(full);
    std::unique_ptr<unreadable_file> locked;
    if (std::string(c.name) == "no read permission") locked = std::make_unique<unreadable_file>(full);
    const bool readable = c.status == pf::plain_read::ok;

    std::vector<uint8_t> bytes = {1};
    EXPECT_EQ(pf::read_plain("save\\slot.dat", bytes), c.status);
    EXPECT_EQ(bytes.size(), readable ? 5u : 0u);
    pf::plain_read status = pf::plain_read::ok;
    EXPECT_EQ(pf::open_plain("save\\slot.dat", &status) != nullptr, readable);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(pf::read_file("save\\slot.dat", bytes), readable);
    EXPECT_EQ(pf::read_plain_file("save\\slot.dat", bytes), readable);
    const int h = pf::file_open("save\\slot.dat");
    EXPECT_EQ(h != 0, readable);
    pf::file_close(h);
    EXPECT_EQ(pf::file_exists("save\\slot.dat"), readable || locked != nullptr);  // a regular file
    EXPECT_EQ(pf::copy_file("save\\slot.dat", "save\\slot.dat.bad"), readable);

    // Written over only when it could be read (or was not there).
    const bool writable = c.status != pf::plain_read::unreadable;
    EXPECT_EQ(pf::write_file_atomic("save\\slot.dat", "new\n", 4), writable);
    EXPECT_EQ(temporaries("save"), std::vector<std::string>{});
    if (locked) locked->restore();
    struct stat st;
    if (c.status == pf::plain_read::unreadable) {
      ASSERT_EQ(::lstat(full.c_str(), &st), 0);
      if (locked) EXPECT_EQ(slurp("save/slot.dat"), "kept\n");
      else EXPECT_FALSE(S_ISREG(st.st_mode));
      EXPECT_NE(::access((full + ".bad").c_str(), F_OK), 0);
    } else {
      EXPECT_EQ(slurp("save/slot.dat"), "new\n");
    }
    ::unlink((full + ".bad").c_str());

    // Moved out of the way whatever it is, also without read permission, to a free name only;
    // a hold on it goes with it, and its name may be written again.
    if (c.status != pf::plain_read::missing) {
      if (locked) {
        locked.reset();
        locked = std::make_unique<unreadable_file>(full);
      }
      std::ofstream(full + ".bad") << "an earlier copy\n";
      // A refused move's reason goes to a caller that tells of the file in a line of its own,
      // and otherwise to standard error: said once, never lost.
      std::string why;
      testing::internal::CaptureStderr();
      EXPECT_FALSE(pf::move_file("save\\slot.dat", "save\\slot.dat.bad", &why)) << "a move replaced a file";
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "")
          << "a refused move said its own line beside the caller's, which has its reason";
      EXPECT_EQ(why, std::strerror(EEXIST)) << "the caller was not given the system's reason";
      testing::internal::CaptureStderr();
      EXPECT_FALSE(pf::move_file("save\\slot.dat", "save\\slot.dat.bad")) << "a move replaced a file";
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_NE(said.find("cannot move "), std::string::npos) << "a refused move went unsaid: " << said;
      EXPECT_NE(said.find("slot.dat.bad: " + std::string(std::strerror(EEXIST))), std::string::npos)
          << "the line of a refused move lacks the system's reason: " << said;
      EXPECT_EQ(slurp("save/slot.dat.bad"), "an earlier copy\n");
      pf::keep_unwritten("save\\slot.dat", "held for the test");
      EXPECT_TRUE(pf::move_file("save\\slot.dat", "save\\slot.dat.bad.2"));
      EXPECT_FALSE(pf::name_taken("save\\slot.dat"));
      EXPECT_TRUE(pf::kept_unwritten("save\\slot.dat.bad.2")) << "the hold stayed behind";
      EXPECT_TRUE(pf::write_file_atomic("save\\slot.dat", "new\n", 4));
      if (locked) {
        locked->restore();
        ::chmod((full + ".bad.2").c_str(), 0644);  // still the file the lock took the bits of
        EXPECT_EQ(slurp("save/slot.dat.bad.2"), "kept\n");
      }
      pf::forget_kept_for_tests();
      ASSERT_EQ(std::system(("rm -rf '" + full + ".bad' '" + full + ".bad.2'").c_str()), 0);
    }
  }
  ::alarm(0);
}

// A file kept as it is refuses every write of the run without a word on standard error: its
// keeper said why once, and the reason a write would give may no longer be true (the player
// has made the file readable, or removed it). Given back, it is written again. The files read
// whole are remembered apart from the kept ones, and a new start forgets both.
TEST_F(FilesTest, AKeptFileRefusesItsWritesWithoutAWordUntilItIsGivenBack) {
  put("save/held.dat", "players");
  pf::keep_unwritten("save\\held.dat", "it is there but cannot be read");
  EXPECT_TRUE(pf::kept_unwritten("save\\HELD.DAT"));
  EXPECT_FALSE(pf::kept_unwritten("save\\other.dat"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pf::write_file_atomic("save\\held.dat", "run", 3));
  EXPECT_FALSE(pf::write_file_atomic("save\\held.dat", "run", 3));
  EXPECT_FALSE(pf::copy_file("save\\held.dat", "save\\held.dat"));
  EXPECT_EQ(slurp("save/held.dat"), "players");
  ASSERT_EQ(::unlink((root_ + "/save/held.dat").c_str()), 0);
  EXPECT_FALSE(pf::write_file_atomic("save\\held.dat", "run", 3)) << "removed, it is still kept";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a refused write of a kept file said more";
  EXPECT_NE(::access((root_ + "/save/held.dat").c_str(), F_OK), 0);
  EXPECT_EQ(temporaries("save"), std::vector<std::string>{});

  pf::release_unwritten("save\\held.dat");
  EXPECT_FALSE(pf::kept_unwritten("save\\held.dat"));
  EXPECT_TRUE(pf::write_file_atomic("save\\held.dat", "run", 3));
  EXPECT_EQ(slurp("save/held.dat"), "run");

  EXPECT_FALSE(pf::read_whole("save\\held.dat"));
  pf::note_read_whole("save\\held.dat");
  EXPECT_TRUE(pf::read_whole("save\\Held.dat"));
  EXPECT_FALSE(pf::read_whole("save\\other.dat"));
  pf::keep_unwritten("save\\other.dat", "it is damaged");
  pf::forget_kept_for_tests();
  EXPECT_FALSE(pf::read_whole("save\\held.dat"));
  EXPECT_FALSE(pf::kept_unwritten("save\\other.dat"));
}

// Two processes saving one file at the same moment (two copies of the game, or a copy and a
// tool): every save succeeds, the file is always one whole save, and no temporary is left.
TEST_F(FilesTest, SimultaneousWritersNeverShareATemporaryFile) {
  ASSERT_TRUE(pf::make_dir("save"));
  constexpr int ROUNDS = 60;
  const auto save_of = [](char fill) { return std::string(48 * 1024, fill); };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string mine = save_of('b');
    int failed = 0;
    for (int i = 0; i < ROUNDS; ++i) failed += !pf::write_file_atomic("save\\config.dat", mine.data(), mine.size());
    _exit(failed == 0 ? 0 : 1);
  }
  const std::string mine = save_of('a');
  int failed = 0, torn = 0;
  for (int i = 0; i < ROUNDS; ++i) {
    failed += !pf::write_file_atomic("save\\config.dat", mine.data(), mine.size());
    const std::string now = slurp("save/config.dat");
    torn += now != save_of('a') && now != save_of('b');
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other writer's saves failed";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(torn, 0);
  const std::string last = slurp("save/config.dat");
  EXPECT_TRUE(last == save_of('a') || last == save_of('b'));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(root_ + "/save"))
    if (e.path().filename() != "config.dat") left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{});
}

// A save folder moved out of the program folder takes every "save\..." path, in any case, and
// nothing else; start-up can make it however deep it lies.
TEST_F(FilesTest, AMovedSaveFolderTakesTheSavePaths) {
  const std::string moved = root_ + "/home/.local/share/taliverne/save";
  pf::set_save_dir(moved);
  EXPECT_EQ(pf::save_dir(), moved);
  EXPECT_TRUE(pf::make_dir("save"));
  EXPECT_TRUE(std::filesystem::is_directory(moved));
  EXPECT_EQ(pf::resolve_path("save"), moved);
  EXPECT_EQ(pf::resolve_path("save\\config.dat"), moved + "/config.dat");
  EXPECT_EQ(pf::resolve_path("SAVE\\config.dat"), moved + "/config.dat");
  EXPECT_EQ(pf::resolve_path("data\\..\\save\\url.dat"), moved + "/url.dat");
  EXPECT_EQ(pf::resolve_path("saved\\x.dat"), root_ + "/saved/x.dat");
  EXPECT_EQ(pf::resolve_path("save\\..\\..\\x.dat"), "");
  EXPECT_TRUE(pf::write_file_atomic("save\\config.dat", "abc", 3));
  EXPECT_EQ(slurp("home/.local/share/taliverne/save/config.dat"), "abc");
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(pf::read_plain_file("Save\\Config.dat", bytes));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/save"));
  pf::set_save_dir("");
  EXPECT_EQ(pf::save_dir(), root_ + "/save");
}

// The environment's folders as given, with or without the slashes that end them; "/" is the
// root folder, not an empty name before the rest of the path.
TEST_F(FilesTest, TheUsersSaveFolderComesFromTheEnvironment) {
  struct env_case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* dir;
  };
  const env_case cases[] = {
      {"/data", "/home/p", "/data/taliverne/save"},
      {"/data//", "/home/p", "/data/taliverne/save"},
      {"/", "/home/p", "/taliverne/save"},
      {"relative/data", "/home/p", "/home/p/.local/share/taliverne/save"},
      {nullptr, "/home/p//", "/home/p/.local/share/taliverne/save"},
      {nullptr, "/", "/.local/share/taliverne/save"},
  };
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const std::string kept_xdg = old_xdg ? old_xdg : "";
  const std::string kept_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const env_case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + c.home);
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(pf::user_save_dir(), c.dir);
  }
  if (old_xdg) setenv("XDG_DATA_HOME", kept_xdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  setenv("HOME", kept_home.c_str(), 1);
}

// True while some descriptor of this process holds the lock on the file: a lock taken through
// another open of it is refused then.
bool locked_here(const std::string& lock_path) {
  const int fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// True where some descriptor of this process is the folder itself (by device and number): the
// run keeps its save folder open, so that no folder made in its place can get its number.
bool held_open(const std::string& dir) {
  struct stat want {};
  if (::stat(dir.c_str(), &want) != 0) return false;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat st {};
    const int fd = std::atoi(e.path().filename().c_str());
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == want.st_dev && st.st_ino == want.st_ino)
      return true;
  }
  return false;
}

// Another copy of the game on the program folder, in a process of its own: it starts as start-up
// does (chooses and claims the save folder, making it where it is missing), saves `file` with
// `bytes`, and ends. True when all of that worked.
bool another_copy_saves(const std::string& file, const std::string& bytes) {
  const pid_t other = fork();
  if (other < 0) return false;
  if (other == 0) {
    pf::let_go_of_save_folder_for_tests();  // a copy of its own, not this one's claim
    const bool ok = pf::choose_save_folder().usable && pf::claim_save_folder() &&
                    pf::write_file_atomic("save\\" + file, bytes.data(), bytes.size());
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  return waitpid(other, &status, 0) == other && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The run saves a file and holds it, as the game holds its saves, noting whether the save went in.
bool run_saves(const std::string& name, const std::string& bytes) {
  const std::string path = "save\\" + name;
  const bool ok = pf::write_file_atomic(path, bytes.data(), bytes.size());
  pf::hold_run_file(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), ok);
  return ok;
}

// How start-up finds the save folders: what stands at "save" beside the program, and whether the
// user's data folder can be made.
struct save_folder_start {
  const char* beside;  // "file", "dangling link" or "folder"
  bool user_blocked;   // a file stands where the user's data folder would be made
  bool usable;
  std::vector<int> reasons;  // of the folders passed over, in order
  mode_t mask = 022;         // the umask the run has
};
// Where most cases start: the folder beside the program, and no user's folder to move the saves
// to.
const save_folder_start beside_the_program = {"folder", true, true, {}};

// Another copy of the game started while the folder is away from the run: it claims the folder
// and holds it until the run's saves have met it.
enum class other_copy {
  none,
  claims_it,                     // the folder as it stands, its lock file gone
  makes_and_claims_it,           // started on the folder gone, it makes it as start-up does
  makes_claims_and_saves_in_it,  // and saves its new player there
};

// A run on its claimed save folder, as the steps and checks of a case see it.
struct save_folder_run {
  pf::save_folder_choice got;
  mode_t mask = 022;
  std::string lock;    // the folder's lock file
  std::string in_dir;  // the folder, as put() and slurp() take it
  // Through the write seam, once the run has saved result.dat and input.dat: whether result.dat
  // may be written (a full disk, say), how often input.dat was written (only ever written back),
  // and whether the folder was claimed at each write of either.
  bool refuse_result = false;
  int refills = 0;
  bool claimed_first = true;
  // Through the look hook: how often the run looked whether another copy holds the folder, and how
  // often a copy starting on it meanwhile would have been turned away.
  int looks = 0;
  int turned_away = 0;
  // Where the folder the run finds is not its own: a file of it, and everything it holds before the
  // run's saves meet it, to be kept as they are.
  std::string theirs_file, theirs_bytes;
  std::map<std::string, std::string> theirs_before;
  // What the run says of its folder.
  std::string gone, lost, afresh, made_again, leave;
  std::string replaced;  // the folder gone, and another holding other save files in its place
  std::string changed;   // the run's own folder, its save files changed since its lock file went
  // The other copy while it holds the folder, and its end of the line that tells it to end.
  pid_t other = -1;
  int other_line[2] = {-1, -1};
};

// One case: how start-up finds the folders and, for a run that goes on, what becomes of the folder
// it claimed before its next two saves (config.dat and equip.dat), and what those saves meet.
struct save_folder_case {
  const char* name;
  save_folder_start start;
  // Files put into the folder before the run claims it, in this order.
  std::vector<std::pair<std::string, std::string>> there_at_claim = {};
  // What becomes of the folder after the run's first saves; none: the case ends at start-up.
  std::function<void(save_folder_run&)> meanwhile = nullptr;
  other_copy holder = other_copy::none;
  bool saves_go_in = false;  // the folder is the run's when the next two saves come
  // What those two saves said (`said`), what is in the folder then, and what later saves do.
  std::function<void(save_folder_run&, const std::string& said)> check = nullptr;
  int refills = 0;     // writes of input.dat back into the folder, over the whole case
  bool looks = false;  // the run must have looked whether another copy holds the folder
};

// The save folder, case by case. Every case starts the program's folder afresh as start-up finds
// it, under its own umask, and checks the choice start-up makes. A case that goes on claims the
// folder, saves two files, has something become of the folder, and saves two more; whatever
// becomes of it, the run writes into a folder only once it has claimed it, writes its files back
// as often as the case says, and never turns away a copy starting while it looks whether another
// holds the folder.
class SaveFolderTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // The lines are the game's, in its words.
    pf::set_save_folder_words(save_folder_line);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    had_xdg_ = xdg != nullptr;
    kept_xdg_ = xdg ? xdg : "";
  }
  void TearDown() override {
    if (had_xdg_) setenv("XDG_DATA_HOME", kept_xdg_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    FilesTest::TearDown();
  }

  void run_each(std::span<const save_folder_case> cases) {
    for (const save_folder_case& c : cases) run(c);
  }

  // The folder goes away; the user's goes with the folders above it that start-up made.
  void folder_goes_away(const save_folder_run& r) {
    std::filesystem::remove_all(r.got.moved ? root_ + "/user" : r.got.dir);
  }

  // What the folder made again holds: the run's files, written once it was claimed.
  void expect_filled(const save_folder_run& r) {
    struct stat st {};
    ASSERT_EQ(::stat(r.got.dir.c_str(), &st), 0) << "the save folder is not made again";
    EXPECT_EQ(st.st_mode & 0777, r.got.moved ? 0700u : 0755u)
        << "the save folder made again under a umask of 0" << std::oct << r.mask << " has the mode 0"
        << (st.st_mode & 0777) << std::dec;
    EXPECT_TRUE(locked_here(r.lock)) << "the save folder made again is not claimed";
    EXPECT_TRUE(held_open(r.got.dir)) << "the run does not keep the save folder made again open";
    EXPECT_EQ(slurp(r.in_dir + "/input.dat"), "keys") << "the run's files are not written";
  }

  // A folder that is not the run's: said in one line, `why` it is not, with what moving it away
  // does; nothing written into it.
  void expect_left_as_it_is(const save_folder_run& r, const std::string& said, const std::string& why) {
    EXPECT_EQ(said, why + r.leave) << "one line for a folder that is not the run's, however many saves meet it";
    EXPECT_EQ(slurp(r.in_dir + "/" + r.theirs_file), r.theirs_bytes) << "a file of a folder not the run's was written";
    EXPECT_FALSE(std::filesystem::exists(r.got.dir + "/equip.dat")) << "a save went into a folder not the run's";
    std::map<std::string, std::string> theirs_after;
    for (const auto& e : std::filesystem::directory_iterator(r.got.dir))
      theirs_after[e.path().filename()] = slurp(r.in_dir + "/" + e.path().filename().string());
    EXPECT_EQ(theirs_after, r.theirs_before) << "a folder not the run's was written into";
  }

  // That folder moved away as the line says (its file now in `theirs_now_in`): the next save makes
  // the folder again and fills it, and what was there is as it was.
  void expect_made_again_once_moved_away(const save_folder_run& r, const std::string& theirs_now_in) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(pf::write_file_atomic("save\\config.dat", "jkl", 3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.made_again);
    expect_filled(r);
    EXPECT_EQ(slurp(r.in_dir + "/config.dat"), "jkl");
    EXPECT_EQ(slurp(theirs_now_in + r.theirs_file), r.theirs_bytes);
  }

 private:
  void run(const save_folder_case& c) {
    SCOPED_TRACE(c.name);
    const mode_t old_mask = ::umask(c.start.mask);
    save_folder_run r;
    r.mask = c.start.mask;
    run_steps(c, r);
    // Also after a step that failed fatally: the next case starts with nothing of this one's.
    end_other_copy(r);
    if (c.meanwhile) {
      pf::set_write_refusal_for_tests(nullptr);
      pf::set_look_hook_for_tests(nullptr);
      pf::forget_kept_for_tests();
      pf::let_go_of_save_folder_for_tests();
    }
    pf::set_save_dir("");
    pf::set_saving(true);
    ::umask(old_mask);
  }

  void run_steps(const save_folder_case& c, save_folder_run& r) {
    const save_folder_start& s = c.start;
    std::filesystem::remove_all(root_ + "/save");
    std::filesystem::remove_all(root_ + "/save.theirs");
    std::filesystem::remove_all(root_ + "/user");
    std::filesystem::remove_all(root_ + "/elsewhere");
    const std::string beside = s.beside;
    if (beside == "file") put("save", "not a folder");
    if (beside == "dangling link") std::filesystem::create_symlink(root_ + "/gone", root_ + "/save");
    if (beside == "folder") std::filesystem::create_directory(root_ + "/save");
    if (s.user_blocked) put("user", "not a folder");
    setenv("XDG_DATA_HOME", (root_ + "/user/data").c_str(), 1);
    const std::string moved = root_ + "/user/data/taliverne/save";
    testing::internal::CaptureStderr();
    r.got = pf::choose_save_folder();
    const pf::save_folder_choice& got = r.got;
    EXPECT_EQ(got.usable, s.usable);
    EXPECT_EQ(pf::saving(), s.usable);
    std::vector<int> reasons;
    for (const pf::save_folder_refusal& refused : got.refused) reasons.push_back(refused.error);
    EXPECT_EQ(reasons, s.reasons);
    if (!got.refused.empty()) {
      EXPECT_EQ(got.refused[0].dir, root_ + "/save");
    }
    if (got.refused.size() > 1) {
      EXPECT_EQ(got.refused[1].dir, moved);
    }
    EXPECT_EQ(got.moved, s.usable && !s.reasons.empty());
    EXPECT_EQ(got.dir, got.moved ? moved : root_ + "/save");
    EXPECT_EQ(pf::save_dir(), got.dir);
    // With saving off a write says it kept nothing, and says it without a word on stderr.
    EXPECT_EQ(pf::write_file_atomic("save\\config.dat", "abc", 3), s.usable);
    EXPECT_TRUE(pf::make_dir("save\\replays"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (s.usable) {
      EXPECT_EQ(std::filesystem::file_size(got.dir + "/config.dat"), 3u);
    } else {
      EXPECT_FALSE(std::filesystem::exists(root_ + "/user/data"));
      EXPECT_TRUE(std::filesystem::is_regular_file(root_ + "/save"));
    }
    if (!c.meanwhile) return;

    r.lock = got.dir + "/taliverne.lock";
    r.in_dir = got.dir.substr(root_.size() + 1);
    r.gone = "taliverne: the save folder " + got.dir + " went away while the game ran";
    r.lost = "taliverne: the save folder " + got.dir + " lost its lock file while the game ran";
    r.afresh = " (to start afresh, remove it while the game is not running)\n";
    r.made_again = r.gone + "; this run made it again, and wrote back every save file it holds" + r.afresh;
    r.leave =
        "; this run leaves it as it is and saves nothing into it. Moving that folder away keeps both: this run then "
        "makes its folder again with everything it holds, and the folder moved stays as it is. Quitting now leaves "
        "what this run holds since the folder went unsaved, and the next start plays with what that folder holds\n";
    r.replaced = r.gone + ", and the folder now in its place holds save files other than those this "
                          "run last read or saved (another copy's, the player's put back after "
                          "changes, or changed by hand)";
    r.changed = r.lost + ", and the save files in it have changed since (another copy of the game "
                         "saved there, or they were changed by hand)";
    for (const auto& [file, bytes] : c.there_at_claim) put(r.in_dir + "/" + file, bytes);
    EXPECT_EQ(pf::claim_save_folder(), s.usable);
    EXPECT_EQ(locked_here(r.lock), s.usable);
    EXPECT_EQ(held_open(got.dir), s.usable) << "the run does not keep the save folder it claimed open";
    // The run saves two files after the claim, and holds them: what a folder it has again lacks of
    // them is written back. A save it made after the claim is its own: only the lock file gone,
    // saving goes on without a word.
    EXPECT_EQ(run_saves("result.dat", "run"), s.usable);
    EXPECT_EQ(run_saves("input.dat", "keys"), s.usable);
    // What the run writes back, and whether the folder was claimed by then.
    pf::set_write_refusal_for_tests([&r](const std::string& path) {
      const std::string name = std::filesystem::path(path).filename();
      if (name == "input.dat") ++r.refills;
      if (name == "input.dat" || name == "result.dat") r.claimed_first &= locked_here(r.lock);
      return r.refuse_result && name == "result.dat";
    });
    // A copy starting on the folder while the run looks whether another holds it: never refused
    // by the look.
    pf::set_look_hook_for_tests([&r, held_by_other = c.holder != other_copy::none] {
      ++r.looks;
      if (!held_by_other && locked_here(r.lock)) ++r.turned_away;
    });
    const int fatal_before = fatal_failures_so_far();
    c.meanwhile(r);
    if (fatal_failures_so_far() > fatal_before) return;  // the saves would meet another case than this one
    if (c.holder != other_copy::none) {
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, r.other_line), 0);
      r.other = fork();
      ASSERT_GE(r.other, 0);
      if (r.other == 0) {
        pf::let_go_of_save_folder_for_tests();  // a copy of its own, not this one's claim
        pf::forget_kept_for_tests();
        // Started on the folder gone, it makes the folder as start-up does.
        if (c.holder != other_copy::claims_it) pf::choose_save_folder();
        char x = pf::claim_save_folder() ? 'y' : 'n';
        const std::string its_player = "the other copy's new player";
        if (c.holder == other_copy::makes_claims_and_saves_in_it &&
            !pf::write_file_atomic("save\\play_data.dat", its_player.data(), its_player.size()))
          x = 'n';
        (void)!write(r.other_line[1], &x, 1);
        (void)!read(r.other_line[1], &x, 1);
        _exit(0);
      }
      char got_it = 0;
      ASSERT_EQ(read(r.other_line[0], &got_it, 1), 1);
      ASSERT_EQ(got_it, 'y') << "the other copy could not claim the folder";
    }
    const bool theirs = !r.theirs_file.empty();
    // A folder not the run's, as it stands before the run meets it: it must stay so.
    if (theirs)
      for (const auto& e : std::filesystem::directory_iterator(got.dir))
        r.theirs_before[e.path().filename()] = slurp(r.in_dir + "/" + e.path().filename().string());
    testing::internal::CaptureStderr();
    EXPECT_EQ(pf::write_file_atomic("save\\config.dat", "def", 3), c.saves_go_in);
    EXPECT_EQ(pf::write_file_atomic("save\\equip.dat", "ghi", 3), c.saves_go_in);
    if (theirs) {
      std::vector<uint8_t> read_back;
      EXPECT_EQ(pf::read_plain("save\\" + r.theirs_file, read_back), pf::plain_read::missing)
          << "a file of a folder that is not the run's was read as the run's";
    }
    const std::string said = testing::internal::GetCapturedStderr();
    end_other_copy(r);
    c.check(r, said);
    EXPECT_EQ(r.refills, c.refills) << "the run writes its files into a save folder made again, once, and only there";
    EXPECT_TRUE(r.claimed_first) << "the save folder made again was written into before it was claimed";
    EXPECT_EQ(r.turned_away, 0) << "a copy starting on the folder while the run looked was turned away";
    if (c.looks) {
      EXPECT_GT(r.looks, 0) << "the run never looked whether another copy holds the folder";
    }
  }

  // A step of a case that fails fatally ends that case alone; the next starts afresh.
  static int fatal_failures_so_far() {
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < result.total_part_count(); ++i) n += result.GetTestPartResult(i).fatally_failed();
    return n;
  }

  // Tells the other copy, if one holds the folder, to end, and waits for it.
  static void end_other_copy(save_folder_run& r) {
    if (r.other > 0) {
      (void)!write(r.other_line[0], "x", 1);
      int status = 0;
      waitpid(r.other, &status, 0);
      r.other = -1;
    }
    for (int& end : r.other_line) {
      if (end >= 0) ::close(end);
      end = -1;
    }
  }

  bool had_xdg_ = false;
  std::string kept_xdg_;
};

// A save folder beside the program that cannot be used moves the saves to the user's one,
// with the reason for what is there; where neither can be used, saving is off: the saves are
// passed over without a word, and nothing is made anywhere.
TEST_F(SaveFolderTest, AnUnusableSaveFolderMovesTheSavesOrTurnsSavingOff) {
  const save_folder_case cases[] = {
      {.name = "save is a file", .start = {"file", false, true, {ENOTDIR}}},
      {.name = "save is a link to nothing", .start = {"dangling link", false, true, {ENOENT}}},
      {.name = "neither can be used", .start = {"file", true, false, {ENOTDIR, ENOTDIR}}},
      {.name = "beside the program", .start = beside_the_program},
      {.name = "saving off, the folder gone mid-run",
       .start = {"file", true, false, {ENOTDIR, ENOTDIR}},
       .meanwhile = [&](save_folder_run& r) { folder_goes_away(r); },
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, "") << "saving off stays off";
             EXPECT_FALSE(std::filesystem::exists(r.got.dir)) << "saving off, a save folder was made";
           }},
  };
  run_each(cases);
}

// The folder in use gone mid-run, the next save makes it again where start-up would, with its
// permissions whatever the umask, claims it before anything is written into it, and has the run
// write its files there, said in one line with those writes (a write back that fails is named,
// and tried again at each save). An empty folder in its place is taken as one made again.
TEST_F(SaveFolderTest, ASaveFolderGoneMidRunIsMadeAgainAndRefilled) {
  const auto gone = [&](save_folder_run& r) { folder_goes_away(r); };
  const auto made_again_and_filled = [&](save_folder_run& r, const std::string& said) {
    EXPECT_EQ(said, r.made_again);
    expect_filled(r);
    EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run");
    EXPECT_EQ(slurp(r.in_dir + "/equip.dat"), "ghi");
  };
  const save_folder_case cases[] = {
      {.name = "beside the program, gone mid-run",
       .start = beside_the_program,
       .meanwhile = gone,
       .saves_go_in = true,
       .check = made_again_and_filled,
       .refills = 1},
      {.name = "beside the program, gone mid-run under a umask of 002",
       .start = {"folder", true, true, {}, 002},
       .meanwhile = gone,
       .saves_go_in = true,
       .check = made_again_and_filled,
       .refills = 1},
      {.name = "beside the program, gone mid-run under a umask of 000",
       .start = {"folder", true, true, {}, 000},
       .meanwhile = gone,
       .saves_go_in = true,
       .check = made_again_and_filled,
       .refills = 1},
      {.name = "the user's, gone mid-run with the folders above it",
       .start = {"file", false, true, {ENOTDIR}},
       .meanwhile = gone,
       .saves_go_in = true,
       .check = made_again_and_filled,
       .refills = 1},
      {.name = "the user's, gone mid-run under a umask of 000",
       .start = {"file", false, true, {ENOTDIR}, 000},
       .meanwhile = gone,
       .saves_go_in = true,
       .check = made_again_and_filled,
       .refills = 1},
      {.name = "beside the program, an empty folder put in its place",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             folder_goes_away(r);
             std::filesystem::create_directory(r.got.dir);
           },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, r.gone + "; this run took the empty folder put in its place, and wrote back every save "
                                      "file it holds" + r.afresh);
             expect_filled(r);
           },
       .refills = 1},
      {.name = "beside the program, gone and a file of it not written back",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             r.refuse_result = true;
             folder_goes_away(r);
           },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, r.gone + "; this run made it again, and wrote back the save files it holds that the "
                                      "folder lacked: input.dat; it could not write back result.dat: " +
                                 std::strerror(EACCES) + ", and tries again at each save" + r.afresh)
                 << "the line comes with the writes back and names the one that failed, with its reason";
             expect_filled(r);
             // Said once; tried again at each save, and written once it can be.
             testing::internal::CaptureStderr();
             EXPECT_TRUE(pf::write_file_atomic("save\\config.dat", "jkl", 3));
             EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a write back that fails again is said again";
             r.refuse_result = false;
             testing::internal::CaptureStderr();
             EXPECT_TRUE(pf::write_file_atomic("save\\config.dat", "mno", 3));
             EXPECT_EQ(testing::internal::GetCapturedStderr(),
                       "taliverne: this run wrote back into the save folder " + r.got.dir +
                           " the save files it holds that the folder lacked: result.dat" + r.afresh)
                 << "a write back that failed is not tried again at the next save";
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run");
           },
       .refills = 1},
  };
  run_each(cases);
}

// A folder that holds only the run's files, as the run left them or fewer, is the run's: a lock
// file removed alone is locked again without a word, and what the folder lacks is written back,
// said in one line.
TEST_F(SaveFolderTest, ASaveFolderHoldingOnlyTheRunsFilesIsTakenAgain) {
  const save_folder_case cases[] = {
      {.name = "beside the program, its lock file removed mid-run",
       .start = beside_the_program,
       .meanwhile = [&](save_folder_run& r) { ASSERT_EQ(::unlink(r.lock.c_str()), 0); },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, "") << "a lock file removed alone is taken again without a word";
             EXPECT_TRUE(locked_here(r.lock)) << "the lock file is not locked again";
             // Saving goes on: the saves made since the claim were noted as the run's.
             testing::internal::CaptureStderr();
             EXPECT_TRUE(pf::write_file_atomic("save\\config.dat", "mno", 3));
             EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
             EXPECT_EQ(slurp(r.in_dir + "/config.dat"), "mno") << "the run's saves stopped after its lock file went";
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run");
           }},
      // A save refused and then made good: nothing waits when the lock file goes.
      {.name = "beside the program, a save refused and made good, then its lock file removed",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             // A full disk, say: the save does not go in, the run holds what it saved.
             r.refuse_result = true;
             EXPECT_FALSE(run_saves("result.dat", "run, refused"));
             r.refuse_result = false;
             EXPECT_TRUE(run_saves("result.dat", "run, made good"));
             ASSERT_EQ(::unlink(r.lock.c_str()), 0);
           },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, "") << "a save made good is still taken as waiting";
             EXPECT_TRUE(locked_here(r.lock));
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run, made good");
           }},
      {.name = "beside the program, emptied in place",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             // rm -f save/*: every file, the lock file with them; the folder stays.
             for (const auto& e : std::filesystem::directory_iterator(r.got.dir)) std::filesystem::remove(e.path());
           },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, "taliverne: the save folder " + r.got.dir + " lost its lock file and save files while "
                             "the game ran; this run locked it again, and wrote back every save file it holds" +
                                 r.afresh)
                 << "a folder emptied in place gets back every file the run holds, said in one line";
             expect_filled(r);
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run");
           },
       .refills = 1},
      // A RESULT.DAT beside the run's result.dat from the start; the lock file and result.dat go.
      {.name = "beside the program, a name in another case beside the run's, the run's and the lock file removed",
       .start = beside_the_program,
       .there_at_claim = {{"result.dat", "the run's, read at the start"}, {"RESULT.DAT", "not the run's"}},
       .meanwhile =
           [&](save_folder_run& r) {
             ASSERT_EQ(::unlink(r.lock.c_str()), 0);
             ASSERT_EQ(::unlink((r.got.dir + "/result.dat").c_str()), 0);
           },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, "taliverne: the save folder " + r.got.dir + " lost its lock file and save files while "
                             "the game ran; this run locked it again, and wrote back the save files it holds that "
                             "the folder lacked: result.dat" + r.afresh)
                 << "a file named in another case stood in for the run's";
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run");
             EXPECT_EQ(slurp(r.in_dir + "/RESULT.DAT"), "not the run's") << "a file that is not the run's was written";
             std::vector<uint8_t> read_back;
             EXPECT_EQ(pf::read_plain("save\\result.dat", read_back), pf::plain_read::ok);
             EXPECT_EQ(std::string(read_back.begin(), read_back.end()), "run")
                 << "the run read another's file as its own";
           }},
      // The player's copy of the folder, every file as the run left it, put in its place.
      {.name = "beside the program, the player's unchanged copy put in its place",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             // A copy that keeps no times or numbers of the files; the lock file with them.
             std::filesystem::copy(r.got.dir, root_ + "/save.copy", std::filesystem::copy_options::recursive);
             std::filesystem::remove_all(r.got.dir);
             std::filesystem::rename(root_ + "/save.copy", r.got.dir);
           },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, r.gone + "; this run took the folder put in its place, which holds only its own save "
                                      "files, as it left them" + r.afresh)
                 << "a copy of the run's folder, every file as the run left it, was not taken as the run's";
             EXPECT_TRUE(locked_here(r.lock));
             EXPECT_EQ(slurp(r.in_dir + "/equip.dat"), "ghi");
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run");
           }},
  };
  run_each(cases);
}

// A folder holding a file the run did not write (the player's put back, another copy's, a link to
// another folder, or the run's own after another copy used it or it was changed by hand) is left
// as it is, its files read as not there, said once, until it is moved away: then the folder is
// made again.
TEST_F(SaveFolderTest, ASaveFolderNotTheRunsIsLeftAloneUntilMovedAway) {
  const save_folder_case cases[] = {
      {.name = "beside the program, the player's folder put back",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             folder_goes_away(r);
             r.theirs_file = "rank_list_normal.dat";
             r.theirs_bytes = "the player's list, total 4321";
             put(r.in_dir + "/" + r.theirs_file, r.theirs_bytes);
           },
       .check =
           [&](save_folder_run& r, const std::string& said) {
             expect_left_as_it_is(r, said, r.replaced);
             std::filesystem::rename(r.got.dir, root_ + "/save.theirs");
             expect_made_again_once_moved_away(r, "save.theirs/");
           },
       .refills = 1},
      {.name = "beside the program, made again by another copy",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             folder_goes_away(r);
             r.theirs_file = "play_data.dat";
             r.theirs_bytes = "the other copy's new player";
             ASSERT_TRUE(another_copy_saves(r.theirs_file, r.theirs_bytes));
           },
       .check =
           [&](save_folder_run& r, const std::string& said) {
             expect_left_as_it_is(r, said, r.replaced);
             std::filesystem::rename(r.got.dir, root_ + "/save.theirs");
             expect_made_again_once_moved_away(r, "save.theirs/");
           },
       .refills = 1,
       .looks = true},
      {.name = "beside the program, a link to another folder in its place",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             folder_goes_away(r);
             r.theirs_file = "play_data.dat";
             r.theirs_bytes = "another install's player";
             put("elsewhere/" + r.theirs_file, r.theirs_bytes);
             std::filesystem::create_symlink(root_ + "/elsewhere", r.got.dir);
           },
       .check =
           [&](save_folder_run& r, const std::string& said) {
             expect_left_as_it_is(r, said, r.replaced);
             std::filesystem::remove(r.got.dir);
             expect_made_again_once_moved_away(r, "elsewhere/");
           },
       .refills = 1},
      {.name = "beside the program, used by another copy after its lock file went",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             ASSERT_EQ(::unlink(r.lock.c_str()), 0);
             r.theirs_file = "config.dat";
             r.theirs_bytes = "the other copy's settings";
             ASSERT_TRUE(another_copy_saves(r.theirs_file, r.theirs_bytes));
           },
       .check =
           [&](save_folder_run& r, const std::string& said) {
             expect_left_as_it_is(r, said, r.changed);
             std::filesystem::rename(r.got.dir, root_ + "/save.theirs");
             expect_made_again_once_moved_away(r, "save.theirs/");
           },
       .refills = 1,
       .looks = true},
      {.name = "beside the program, a file rewritten in place at its size after its lock file went",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             // The same file, the same size, other bytes and another time.
             ASSERT_EQ(::unlink(r.lock.c_str()), 0);
             r.theirs_file = "result.dat";
             r.theirs_bytes = "RUN";
             const int fd = ::open((r.got.dir + "/result.dat").c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, r.theirs_bytes.data(), r.theirs_bytes.size()), 3);
             struct stat st {};
             ASSERT_EQ(::fstat(fd, &st), 0);
             const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 10, st.st_mtim.tv_nsec}};
             ASSERT_EQ(::futimens(fd, later), 0);
             ::close(fd);
           },
       .check =
           [&](save_folder_run& r, const std::string& said) {
             expect_left_as_it_is(r, said, r.changed);
             std::filesystem::rename(r.got.dir, root_ + "/save.theirs");
             expect_made_again_once_moved_away(r, "save.theirs/");
           },
       .refills = 1},
  };
  run_each(cases);
}

// A folder another copy of the game holds, its lock file taken or the folder made again by that
// copy, is never taken nor written into while that copy runs, said in one line; nor is it one to
// advise moving away.
TEST_F(SaveFolderTest, ASaveFolderAnotherCopyHoldsIsNeverTaken) {
  const save_folder_case cases[] = {
      {.name = "beside the program, its lock file removed and taken by another copy",
       .start = beside_the_program,
       .meanwhile = [&](save_folder_run& r) { ASSERT_EQ(::unlink(r.lock.c_str()), 0); },
       .holder = other_copy::claims_it,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, r.lost + ", and another copy of the game holds it now; this run saves nothing there while "
                                      "it does\n")
                 << "one line for a folder another copy holds, however many saves meet it";
             EXPECT_EQ(slurp("save/config.dat"), "abc") << "a save was written into a folder another copy holds";
             EXPECT_FALSE(std::filesystem::exists(r.got.dir + "/equip.dat"));
           }},
      {.name = "beside the program, gone and made again by another copy that holds it",
       .start = beside_the_program,
       .meanwhile = [&](save_folder_run& r) { folder_goes_away(r); },
       .holder = other_copy::makes_and_claims_it,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, r.gone + ", and another copy of the game holds the folder now in its place; this run "
                                      "saves nothing there while it does\n")
                 << "one line, read once, for a folder another copy made and holds";
             EXPECT_FALSE(std::filesystem::exists(r.got.dir + "/equip.dat"))
                 << "a save went into a folder another copy holds";
             EXPECT_FALSE(std::filesystem::exists(r.got.dir + "/input.dat"))
                 << "a folder another copy holds was filled";
           }},
      // Another copy made the folder, saved in it and still runs: not a folder to move away.
      {.name = "beside the program, made, saved in and held by another copy",
       .start = beside_the_program,
       .meanwhile = [&](save_folder_run& r) { folder_goes_away(r); },
       .holder = other_copy::makes_claims_and_saves_in_it,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, r.gone + ", and another copy of the game holds the folder now in its place; this run "
                                      "saves nothing there while it does\n")
                 << "the run advised moving away a folder a running copy uses, or wrote into it";
             EXPECT_EQ(slurp(r.in_dir + "/play_data.dat"), "the other copy's new player");
             EXPECT_FALSE(std::filesystem::exists(r.got.dir + "/input.dat"))
                 << "a folder another copy holds was filled";
           }},
  };
  run_each(cases);
}

// A folder that cannot be made again takes nothing, said in one line with the reason; a lock file
// that cannot be locked again (a link in its place) says that the lock file, not the folder, went.
TEST_F(SaveFolderTest, ASaveFolderThatCannotBeHadAgainTakesNothing) {
  const save_folder_case cases[] = {
      {.name = "beside the program, a file in its place mid-run",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             folder_goes_away(r);
             put("save", "not a folder");
           },
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, r.gone + " and cannot be made again (" + std::strerror(ENOTDIR) +
                                 "); this run saves nothing more until it can be\n")
                 << "one line for a folder that cannot be made again, however many saves meet it";
             EXPECT_EQ(slurp("save"), "not a folder");
           }},
      {.name = "beside the program, a link in its lock file's place",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             ASSERT_EQ(::unlink(r.lock.c_str()), 0);
             std::filesystem::create_symlink(root_ + "/nowhere", r.lock);
           },
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, r.lost + " and it cannot be locked again (" + std::strerror(ELOOP) +
                                 "); this run saves nothing there until it can be\n")
                 << "the folder stayed: only its lock file went";
             EXPECT_EQ(slurp("save/config.dat"), "abc");
           }},
  };
  run_each(cases);
}

// While the run holds its folder, each save first writes back what the folder lacks of the run's
// files, or what did not go in before, in one line; a write back that fails is said once and tried
// again at each save.
TEST_F(SaveFolderTest, TheHeldSaveFolderGetsBackWhatItLacksAtEachSave) {
  const save_folder_case cases[] = {
      {.name = "beside the program, its save files removed and its lock file kept",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             // rm -f save/*.dat: the lock file stays, and so the claim.
             for (const auto& e : std::filesystem::directory_iterator(r.got.dir))
               if (e.path().extension() == ".dat") std::filesystem::remove(e.path());
           },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             const std::string wrote_back = "taliverne: this run wrote back into the save folder " + r.got.dir;
             EXPECT_EQ(said, wrote_back + " every save file it holds" + r.afresh)
                 << "save files removed while the lock file stays are not written back at the next save";
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run");
             EXPECT_EQ(slurp(r.in_dir + "/input.dat"), "keys");
             EXPECT_EQ(slurp(r.in_dir + "/config.dat"), "def");
             // Again, with one write back refused: said once with its reason, tried at each save.
             std::filesystem::remove(r.got.dir + "/result.dat");
             std::filesystem::remove(r.got.dir + "/input.dat");
             r.refuse_result = true;
             const auto save_says = [](const char* file) {
               testing::internal::CaptureStderr();
               EXPECT_TRUE(pf::write_file_atomic(std::string("save\\") + file, "pqr", 3));
               return testing::internal::GetCapturedStderr();
             };
             EXPECT_EQ(save_says("config.dat"), wrote_back + " the save files it holds that the folder lacked: "
                                                "input.dat; it could not write back result.dat: " +
                                                    std::strerror(EACCES) + ", and tries again at each save" +
                                                    r.afresh);
             EXPECT_EQ(save_says("equip.dat"), "") << "a write back that fails again is said at every save";
             r.refuse_result = false;
             EXPECT_EQ(save_says("equip.dat"),
                       wrote_back + " the save files it holds that the folder lacked: result.dat" + r.afresh)
                 << "a write back that failed is not tried again at the next save";
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run");
             EXPECT_EQ(save_says("config.dat"), "") << "a save with nothing missing wrote something back";
           },
       .refills = 2},
      {.name = "beside the program, a save refused while it is held",
       .start = beside_the_program,
       .meanwhile =
           [&](save_folder_run& r) {
             // A full disk, say: the save does not go in, the run holds what it saved.
             r.refuse_result = true;
             EXPECT_FALSE(run_saves("result.dat", "run, refused"));
             r.refuse_result = false;
           },
       .saves_go_in = true,
       .check =
           [&](save_folder_run& r, const std::string& said) {
             EXPECT_EQ(said, "taliverne: this run wrote back into the save folder " + r.got.dir +
                                 " the save files it holds that it could not save there before: result.dat" + r.afresh)
                 << "a save refused while the folder is held is never written by the later saves";
             EXPECT_EQ(slurp(r.in_dir + "/result.dat"), "run, refused");
           }},
  };
  run_each(cases);
}

// One process at a time holds a save folder; the claim ends with the process. The holder
// clears what a copy that crashed mid-save left, and nothing else. In a folder a group shares,
// the lock file it makes is the group's to open for writing too.
TEST_F(FilesTest, OneProcessAtATimeHoldsTheSaveFolder) {
  ASSERT_TRUE(pf::make_dir("save"));
  ASSERT_EQ(::chmod((root_ + "/save").c_str(), 02775), 0);
  const mode_t old_mask = ::umask(022);
  put("save/config.dat.4242.7.tmp", "half a save");
  put("save/config.dat.tmp", "kept");
  put("save/notes.1.tmp", "kept");
  put("save/config.dat", "whole");
  // Each claim runs in a process of its own: the status says what it came to.
  const auto claim_in_child = [](int hold_until_fd) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    bool elsewhere = false;
    const bool got = pf::claim_save_folder(&elsewhere);
    char c = 0;
    if (got && hold_until_fd >= 0) {
      (void)!write(hold_until_fd, "x", 1);
      (void)!read(hold_until_fd, &c, 1);
    }
    _exit(got ? 0 : (elsewhere ? 2 : 1));
  };
  const auto status_of = [](pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  const pid_t holder = claim_in_child(sv[1]);
  char c = 0;
  ASSERT_EQ(read(sv[0], &c, 1), 1);
  EXPECT_EQ(status_of(claim_in_child(-1)), 2) << "a second process took the folder";
  (void)!write(sv[0], "x", 1);
  EXPECT_EQ(status_of(holder), 0);
  close(sv[0]);
  close(sv[1]);
  EXPECT_EQ(status_of(claim_in_child(-1)), 0) << "the claim outlived its process";
  EXPECT_FALSE(std::filesystem::exists(root_ + "/save/config.dat.4242.7.tmp"));
  for (const char* kept : {"save/config.dat.tmp", "save/notes.1.tmp", "save/config.dat", "save/taliverne.lock"})
    EXPECT_TRUE(std::filesystem::exists(root_ + "/" + kept)) << kept;
  ::umask(old_mask);
  struct stat lock {};
  ASSERT_EQ(::stat((root_ + "/save/taliverne.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_mode & 0777, 0664u);
}

}  // namespace
