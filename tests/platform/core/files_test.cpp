// Files under stress: reads that fail return reasons, reads are bounded before they allocate,
// writes past the size limit keep the old file, concurrent writers never share a temporary
// file, replaces are synced, and a data directory is held by one process at a time.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/core/files.h"

namespace fs = std::filesystem;
using mw::files::ReadFault;

namespace {

// A scratch directory for one test. The test's name and the process id keep parallel runs apart,
// and clearing it first removes what an earlier process with the same id may have left.
struct TempDir {
  fs::path path;
  explicit TempDir(const char* name)
      : path(fs::temp_directory_path() / ("mw-files-" + std::string(name) + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Runs `body` in a child process (for limits and signals that must not touch the test runner);
// gives the child's exit code, or -signal when a signal ended it.
int in_child(const std::function<int()>& body) {
  pid_t pid = ::fork();
  // _exit ends the child without running destructors or exit handlers, so it cannot delete the
  // parent's TempDir or write the test runner's buffered output twice. The body's result must fit
  // in 0 to 255.
  if (pid == 0) ::_exit(body());
  int st = 0;
  ::waitpid(pid, &st, 0);
  // A body returning 12 gives 12, while a child killed by signal 9 gives -9, so the two cannot be
  // confused.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
}

// An unreadable file gives "?", which makes the comparison fail visibly instead of taking the
// value of a failed result.
std::string contents(const std::string& path) { return mw::files::read_text(path).ok() ? *mw::files::read_text(path) : "?"; }

}  // namespace

TEST(FilesRead, EveryFailureIsAValueOfItsKind) {
  TempDir dir("read");
  // The stream is a temporary, so it is flushed and closed at the end of this statement and all
  // 100 bytes are in the file before it is read.
  std::ofstream(dir / "big") << std::string(100, 'x');
  struct Case {
    std::string path;
    std::size_t bound;
    ReadFault kind;
    const char* says;
  };
  // /dev/zero never ends, so it has to be refused by its kind and not by its size. The last case
  // is one byte over its bound: 100 bytes against 99.
  const Case cases[] = {
      {dir / "missing", 1024, ReadFault::Missing, "No such file"},
      {dir / "missing/below", 1024, ReadFault::Missing, "No such file"},
      {dir.path.string(), 1024, ReadFault::NotAFile, "is a directory"},
      {"/dev/zero", 1024, ReadFault::NotAFile, "not a file"},
      {dir / "big", 99, ReadFault::TooLarge, "is 100 bytes (at most 99 bytes are read)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ReadFault kind = ReadFault::None;
    auto r = mw::files::read(c.path, c.bound, &kind);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(kind, c.kind);
    EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
  }
  // Starts at a fault on purpose, to show that a successful read sets it back to None. A file
  // exactly as long as the bound is still accepted.
  ReadFault kind = ReadFault::Io;
  auto exact = mw::files::read(dir / "big", 100, &kind);
  ASSERT_TRUE(exact.ok()) << exact.error();
  EXPECT_EQ(exact->size(), 100u);
  EXPECT_EQ(kind, ReadFault::None);
}

TEST(FilesRead, AnInputOutputErrorIsReportedNotThrown) {
  // Reading the process's own memory from address 0 fails with EIO, as a failing disk does.
  if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc here";
  ReadFault kind = ReadFault::None;
  // This path looks like a regular file of size 0, so checks made beforehand find nothing wrong
  // and the error appears when the bytes are read.
  auto r = mw::files::read("/proc/self/mem", 1024, &kind);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(kind, ReadFault::Io);
  EXPECT_NE(r.error().find("Input/output error"), std::string::npos) << r.error();
}

TEST(FilesRead, AHugeFileIsRefusedBeforeItIsRead) {
  TempDir dir("huge");
  // 3 GB that take no disk: reading them whole would take 3 GB of memory first.
  std::string path = dir / "GameState.Gd";
  { std::ofstream(path) << "x"; }
  // Growing the file leaves a hole, so it has a size without contents. 3 shifted by 30 is
  // 3221225472, which does not fit in an int, hence the ull. The bound used below is 8388608
  // bytes.
  fs::resize_file(path, 3ull << 30);
  ReadFault kind = ReadFault::None;
  auto r = mw::files::read(path, 8u << 20, &kind);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(kind, ReadFault::TooLarge);
  EXPECT_NE(r.error().find("is 3221225472 bytes"), std::string::npos) << r.error();
}

TEST(FilesRead, APipeIsReadUpToTheBoundAndRefusedPastIt) {
  TempDir dir("pipe");
  std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A pipe has no size to look up beforehand, so the bound has to be applied while reading. 64
  // bytes just fit and 65 are one too many.
  for (std::size_t n : {std::size_t{64}, std::size_t{65}}) {
    SCOPED_TRACE(n);
    // Opening a pipe for writing blocks until it is opened for reading, so the writer needs its
    // own thread; on one thread the test would hang.
    std::thread writer([&] { std::ofstream(fifo) << std::string(n, 'p'); });
    ReadFault kind = ReadFault::None;
    auto r = mw::files::read(fifo, 64, &kind);
    // Joined before the assertions, because a failed ASSERT returns from the test and destroying a
    // thread that is still joinable ends the process.
    writer.join();
    if (n == 64) {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(r->size(), 64u);
    } else {
      EXPECT_EQ(kind, ReadFault::TooLarge);
    }
  }
}

TEST(FilesWrite, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
  TempDir dir("fsize");
  std::string path = dir / "GameState.Gd";
  ASSERT_TRUE(mw::files::write_atomic(path, std::string("old save")).ok());
  // The limit applies to a whole process and could not be raised again without privileges, so it
  // is set in a child. Exit codes 10, 11 and 12 tell which step went wrong.
  int rc = in_child([&] {
    // By default, crossing the limit raises a signal that kills the process. With the signal
    // ignored, the write returns an error that can be reported.
    mw::files::ignore_file_size_signal();
    // 4096 bytes as both soft and hard limit, against a text of 65536.
    rlimit lim{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 10;
    auto st = mw::files::write_atomic(path, std::string(64 * 1024, 'n'));
    if (st.ok()) return 11;
    if (st.error().find("File too large") == std::string::npos) return 12;
    return 0;
  });
  EXPECT_EQ(rc, 0) << "child exit (negative: killed by that signal)";
  EXPECT_EQ(contents(path), "old save");
  // One entry means that just the save is left and the partial temporary file was cleaned up after
  // the failure.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1) << "a temporary file stayed";
}

// A full disk and the file-size limit both let a file be created and refuse its bytes: the
// check of a data directory must see that, as permission alone does not.
TEST(FilesWrite, ADirectoryWhereFilesCannotGrowIsNotWritable) {
  TempDir dir("nogrow");
  ASSERT_TRUE(mw::files::check_writable_dir(dir.path.string()).ok());
  int rc = in_child([&] {
    mw::files::ignore_file_size_signal();
    rlimit lim{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 10;
    auto st = mw::files::check_writable_dir(dir.path.string());
    if (st.ok()) return 11;
    if (st.error().find("File too large") == std::string::npos) return 12;
    return 0;
  });
  EXPECT_EQ(rc, 0) << "child exit (negative: killed by that signal)";
  EXPECT_TRUE(fs::is_empty(dir.path)) << "the check left a file behind";
}

TEST(FilesWrite, ConcurrentWritersNeverShareATemporaryFile) {
  TempDir dir("race");
  std::string path = dir / "GameState.Gd";
  // The texts differ in both letter and length, so a mixture of the two, or one cut short, equals
  // neither.
  const std::string a(20000, 'a'), b(30000, 'b');
  int failures = 0;
  // Each thread counts into its own variable, so no counter is shared. std::ref is needed below
  // because std::thread copies its arguments.
  auto writer = [&](const std::string& text, int& failed) {
    for (int i = 0; i < 200; ++i) failed += mw::files::write_atomic(path, text).ok() ? 0 : 1;
  };
  int fa = 0, fb = 0;
  std::thread ta(writer, std::cref(a), std::ref(fa)), tb(writer, std::cref(b), std::ref(fb));
  ta.join();
  tb.join();
  failures = fa + fb;
  EXPECT_EQ(failures, 0);
  // Either writer may have finished last, so both texts are accepted, but nothing in between.
  std::string last = contents(path);
  EXPECT_TRUE(last == a || last == b) << "torn file of " << last.size() << " bytes";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FilesWrite, EveryReplaceSyncsItsDirectory) {
  TempDir dir("sync");
  // The counter also rises with writes made by other tests, so the difference is compared. The
  // first write creates the file and the second replaces it, and both count.
  auto before = mw::files::directory_syncs();
  ASSERT_TRUE(mw::files::write_atomic(dir / "a", std::string("1")).ok());
  ASSERT_TRUE(mw::files::write_atomic(dir / "a", std::string("2")).ok());
  EXPECT_EQ(mw::files::directory_syncs() - before, 2u);
}

TEST(FilesWrite, StaleTemporariesOfDeadProcessesAreRemoved) {
  TempDir dir("stale");
  std::string path = dir / "GameState.Gd";
  // A process id above any the system hands out, and this process's own.
  std::string dead = path + ".saving-2147483646-0", mine = path + ".saving-" + std::to_string(::getpid()) + "-9";
  std::string other = dir / "Promodata.Gd.saving-2147483646-0";
  for (auto* p : {&dead, &mine, &other}) std::ofstream(*p) << "partial";
  EXPECT_TRUE(mw::files::is_temporary_of(path, dead));
  // The number after ".saving-" is the writer's process id. `dead` goes because no such process
  // runs; `mine` stays because this process does and might still be writing it.
  mw::files::remove_stale_temporaries(path);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(other)) << "another file's temporaries are not this one's to remove";
  // A path without a directory part names the working directory.
  std::ofstream(dead) << "partial";
  // The working directory belongs to the whole process, so it is put back before the checks and
  // before TempDir deletes the directory.
  auto cwd = fs::current_path();
  fs::current_path(dir.path);
  mw::files::remove_stale_temporaries("GameState.Gd");
  fs::current_path(cwd);
  EXPECT_FALSE(fs::exists(dead));
}

TEST(DirectoryLock, OneHolderAtATimeAndAnUnusableDirectoryIsToldApart) {
  TempDir dir("lock");
  using F = mw::files::DirectoryLock::Failure;
  F why = F::None;
  {
    // Held in an inner block so that leaving it releases the lock. The second attempt comes from
    // the same process, so the lock has to exclude other holders here too, not just other
    // processes.
    auto first = mw::files::DirectoryLock::acquire(dir.path.string(), &why);
    ASSERT_TRUE(first.ok()) << first.error();
    auto second = mw::files::DirectoryLock::acquire(dir.path.string(), &why);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(why, F::Busy);
    EXPECT_NE(second.error().find("another copy of the game"), std::string::npos) << second.error();
  }
  auto again = mw::files::DirectoryLock::acquire(dir.path.string(), &why);
  EXPECT_TRUE(again.ok()) << "released with its holder";
  // A "directory" below a plain file can never be created, whoever runs the test.
  std::ofstream(dir / "plain") << "x";
  // Unusable, where the earlier refusal was Busy, lets a caller tell a hopeless path from one that
  // another holder has taken. The writability check below gives the same verdict without taking a
  // lock.
  auto bad = mw::files::DirectoryLock::acquire(dir / "plain/data", &why);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(why, F::Unusable);
  EXPECT_FALSE(mw::files::check_writable_dir(dir / "plain/data").ok());
  EXPECT_TRUE(mw::files::check_writable_dir(dir.path.string()).ok());
}
