// The CSV export's file: opened for appending in a temporary directory, on
// /dev/full and on a pipe; the header row only on an empty file, one run in
// one write, a failed write kept and nothing after it, nothing created
// under /dev/.
#include "report/csv_export.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "posix/device_path.h"

namespace amortize {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader =
    "run,borrower,loan_type,kind,number,month,year,rate,payment,interest,principal,"
    "principal_paid,balance,prepared\r\n";
constexpr const char* kRunOne = "1,A,HOME,year,,,1995,,,8975.12,,,,2027-01-01T00:00:00+00:00\r\n";
constexpr const char* kRunTwo = "2,A,HOME,year,,,1995,,,9000.00,,,,2027-01-01T00:00:00+00:00\r\n";
// The header of a file begun by a program without the column `prepared`.
constexpr const char* kOlderHeader =
    "run,borrower,loan_type,kind,number,month,year,rate,payment,interest,principal,"
    "principal_paid,balance\r\n";

// A name under /dev/ that no system has.
constexpr const char* kMissingDevice = "/dev/amortize-csv-export-test-missing";

// Gives each test an empty directory of its own, so whether a file exists and what it holds is
// decided by the test alone.
class CsvExportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "csv-export-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs the string's own
    // buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The tests expect ENOENT for this name and check that it stays absent, which means nothing if
    // it is there beforehand.
    ASSERT_FALSE(fs::exists(kMissingDevice));
  }
  // remove_all deletes symbolic links without following them. That matters here, because one test
  // leaves a link to /dev in this directory.
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // A file that cannot be opened also gives an empty string, so an empty result alone does not
  // prove that the file exists.
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void put(const std::string& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path dir_;
};

// The export on `path` with the options of a test: the deadline given, the
// request check given; null with `failure` set when it cannot be opened.
std::unique_ptr<CsvExportFile> open_export(const std::string& path, std::string& failure,
                                           std::function<void()> check_requests = {},
                                           std::chrono::milliseconds deadline = kPrinterStallDeadline) {
  CsvExportOptions options;
  options.prepared = "2027-01-01T00:00:00+00:00";
  options.deadline = deadline;
  options.check_requests = std::move(check_requests);
  return CsvExportFile::open(path, std::move(options), failure);
}

TEST_F(CsvExportFileTest, AMissingFileIsCreatedWithTheHeaderBeforeItsFirstRun) {
  const mode_t old_umask = umask(027);
  std::string failure = "-";
  auto file = open_export(path("s.csv"), failure);
  umask(old_umask);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(fs::status(path("s.csv")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(contents(path("s.csv")), "");
  file->append_run(kRunOne);
  file->append_run("");
  file->append_run(kRunTwo);
  EXPECT_EQ(contents(path("s.csv")), std::string(kHeader) + kRunOne + kRunTwo);
  EXPECT_EQ(file->failure(), "");
}

TEST_F(CsvExportFileTest, AFileWithRowsKeepsThemAndGetsNoSecondHeader) {
  const std::string earlier = std::string(kHeader) + kRunOne;
  put(path("s.csv"), earlier);
  std::string failure;
  auto file = open_export(path("s.csv"), failure);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(contents(path("s.csv")), earlier);  // never truncated
  file->append_run(kRunTwo);
  EXPECT_EQ(contents(path("s.csv")), earlier + kRunTwo);
}

TEST_F(CsvExportFileTest, AFileEmptiedBetweenRunsGetsTheHeaderAgain) {
  put(path("s.csv"), "");
  std::string failure;
  auto file = open_export(path("s.csv"), failure);
  ASSERT_NE(file, nullptr);
  file->append_run(kRunOne);
  ASSERT_EQ(truncate(path("s.csv").c_str(), 0), 0);
  file->append_run(kRunTwo);
  EXPECT_EQ(contents(path("s.csv")), std::string(kHeader) + kRunTwo);
}

TEST_F(CsvExportFileTest, AnUnopenablePathGivesTheSystemsReason) {
  struct Case {
    std::string path;
    const char* reason;
  };
  fs::create_directory(path("folder"));
  const Case cases[] = {
      {path("no-such-folder/s.csv"), "No such file or directory"},
      {path("folder"), "Is a directory"},
      {kMissingDevice, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string failure;
    EXPECT_EQ(open_export(c.path, failure), nullptr);
    EXPECT_EQ(failure, c.path + ": " + c.reason);
  }
  EXPECT_EQ(csv_open_failed_text("/x/s.csv: No such file or directory"),
            "cannot open the CSV export: /x/s.csv: No such file or directory");
}

// Also when the program runs as root, who could create a plain file there.
TEST_F(CsvExportFileTest, NothingIsCreatedUnderDevThroughALink) {
  fs::create_symlink(kMissingDevice, path("to-device"));
  fs::create_symlink(path("to-device"), path("to-link"));
  fs::create_directory_symlink("/dev", path("dev-folder"));
  for (const std::string& name :
       {path("to-device"), path("to-link"), path("dev-folder") + "/amortize-csv-export-test-missing"}) {
    SCOPED_TRACE(name);
    std::string failure;
    EXPECT_EQ(open_export(name, failure), nullptr);
    EXPECT_EQ(failure, name + ": No such file or directory");
    EXPECT_FALSE(fs::exists(kMissingDevice));
  }
}

TEST_F(CsvExportFileTest, ALinkToAMissingFileElsewhereCreatesIt) {
  fs::create_symlink(path("target.csv"), path("link.csv"));
  std::string failure;
  auto file = open_export(path("link.csv"), failure);
  ASSERT_NE(file, nullptr);
  file->append_run(kRunOne);
  EXPECT_EQ(contents(path("target.csv")), std::string(kHeader) + kRunOne);
}

TEST_F(CsvExportFileTest, AFullDeviceKeepsTheFirstFailureAndWritesNothingMore) {
  std::string failure;
  auto file = open_export("/dev/full", failure);
  ASSERT_NE(file, nullptr);
  file->append_run(kRunOne);
  EXPECT_EQ(file->failure(), "/dev/full: No space left on device");
  EXPECT_EQ(csv_export_failed_text(file->failure()),
            "CSV export failed: /dev/full: No space left on device");
  file->append_run(kRunTwo);
  EXPECT_EQ(file->failure(), "/dev/full: No space left on device");
}

// A file size limit cuts the write short, then refuses the rest: the part
// that reached the file is taken back, so the file holds whole runs only.
TEST_F(CsvExportFileTest, APartOfARunThatReachedTheFileIsTakenBack) {
  put(path("s.csv"), std::string(kHeader) + kRunOne);
  const std::string earlier = contents(path("s.csv"));
  std::string failure;
  auto file = open_export(path("s.csv"), failure);
  ASSERT_NE(file, nullptr);

  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  limit.rlim_cur = earlier.size() + 10;
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  file->append_run(kRunTwo);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(file->failure(), path("s.csv") + ": File too large");
  EXPECT_EQ(contents(path("s.csv")), earlier);
}

// Through a pipe: no size to tell emptiness by, so the header goes before
// the program's first run only.
TEST(CsvExportPipeTest, APipeGetsTheHeaderOnce) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
  std::string failure;
  auto file = open_export(path, failure);
  ASSERT_NE(file, nullptr) << failure;
  file->append_run(kRunOne);
  file->append_run(kRunTwo);
  file.reset();
  close(ends[1]);
  std::string got;
  char block[4096];
  for (ssize_t n; (n = read(ends[0], block, sizeof block)) > 0;) got.append(block, static_cast<std::size_t>(n));
  close(ends[0]);
  EXPECT_EQ(got, std::string(kHeader) + kRunOne + kRunTwo);
}

// Does nothing, but has to exist: the default action of SIGALRM would end the process, and an
// ignored signal would not interrupt a waiting write.
extern "C" void on_alarm(int) {}

// A reader that takes nothing does not hold the program when a request
// comes: the signal ends the wait and the request check abandons it.
TEST(CsvExportPipeTest, ARequestEndsAWriteToAStalledReader) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
  int checks = 0;
  std::string failure;
  auto file = open_export(path, failure, [&checks] {
    ++checks;
    throw std::runtime_error("request");
  });
  ASSERT_NE(file, nullptr);
  struct sigaction action {};
  action.sa_handler = on_alarm;
  sigemptyset(&action.sa_mask);
  struct sigaction old_action {};
  sigaction(SIGALRM, &action, &old_action);
  itimerval timer{};
  timer.it_value.tv_usec = 50'000;
  timer.it_interval.tv_usec = 50'000;
  setitimer(ITIMER_REAL, &timer, nullptr);
  // More than the pipe holds, so the write waits.
  const std::string rows(1 << 20, 'x');
  EXPECT_THROW(file->append_run(rows), std::runtime_error);
  timer = itimerval{};
  setitimer(ITIMER_REAL, &timer, nullptr);
  sigaction(SIGALRM, &old_action, nullptr);
  EXPECT_EQ(checks, 1);
  // Kept, so that the program's way out still names the lost run.
  EXPECT_EQ(file->failure(), path + ": Interrupted system call");
  close(ends[0]);
  close(ends[1]);
}

constexpr std::chrono::milliseconds kShortDeadline{200};

// Another program's lock: the file locked through a descriptor of its own
// until release().
class OtherWriter {
 public:
  explicit OtherWriter(const std::string& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT, 0644)) {
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~OtherWriter() { release(); }
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST_F(CsvExportFileTest, EveryAppendWaitsForTheLockOfAnotherWriter) {
  OtherWriter other(path("s.csv"));
  std::string failure;
  auto file = open_export(path("s.csv"), failure, {}, kShortDeadline);
  // The header is looked at under the lock too: the start cannot have it.
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(failure, path("s.csv") + ": timed out");
  other.release();
  file = open_export(path("s.csv"), failure, {}, std::chrono::milliseconds(5000));
  ASSERT_NE(file, nullptr) << failure;

  OtherWriter second(path("s.csv"));
  std::atomic<long long> size_while_locked{-1};
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    size_while_locked = static_cast<long long>(fs::file_size(path("s.csv")));
    second.release();
  });
  file->append_run(kRunOne);
  releaser.join();
  EXPECT_EQ(size_while_locked, 0);
  EXPECT_EQ(contents(path("s.csv")), std::string(kHeader) + kRunOne);
  EXPECT_EQ(file->failure(), "");
}

// A file removed or rotated away while a run waits for its lock: the rows
// go where the path leads once the lock is had, not into the file left.
TEST_F(CsvExportFileTest, AFileRemovedOrRotatedDuringTheWaitIsFollowed) {
  for (const bool removed : {true, false}) {
    std::string failure;
    auto file = open_export(path("s.csv"), failure, {}, std::chrono::milliseconds(5000));
    ASSERT_NE(file, nullptr) << failure;
    file->append_run(kRunOne);
    OtherWriter other(path("s.csv"));
    std::thread rotator([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (removed)
        fs::remove(path("s.csv"));
      else
        fs::rename(path("s.csv"), path("s.csv.1"));
      other.release();
    });
    file->append_run(kRunTwo);
    rotator.join();
    EXPECT_EQ(file->failure(), "");
    EXPECT_EQ(contents(path("s.csv")), std::string(kHeader) + kRunTwo) << (removed ? "removed" : "rotated");
    if (!removed) EXPECT_EQ(contents(path("s.csv.1")), std::string(kHeader) + kRunOne);
    fs::remove(path("s.csv"));
  }
}

TEST_F(CsvExportFileTest, ALockHeldPastTheDeadlineFailsTheRunWithoutWritingIt) {
  std::string failure;
  auto file = open_export(path("s.csv"), failure, {}, kShortDeadline);
  ASSERT_NE(file, nullptr);
  OtherWriter other(path("s.csv"));
  file->append_run(kRunOne);
  EXPECT_EQ(file->failure(), path("s.csv") + ": timed out");
  EXPECT_EQ(contents(path("s.csv")), "");
}

// The runs of a file's rows, by their first field; the file must be the
// header and whole rows.
std::map<std::string, std::string> runs_of(const std::string& text, std::string_view header,
                                           int& headers) {
  std::map<std::string, std::string> runs;
  headers = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      runs["(cut)"] += text.substr(at);
      break;
    }
    const std::string line = text.substr(at, end + 2 - at);
    if (line == header) {
      ++headers;
    } else {
      runs[line.substr(0, line.find(','))] += line;
    }
    at = end + 2;
  }
  return runs;
}

// A run of `rows` rows of writer `writer`, about 60 bytes a row.
std::string writer_run(int writer, int rows) {
  std::string run;
  for (int i = 0; i < rows; ++i)
    run += std::to_string(writer) + ",A,HOME,payment," + std::to_string(i + 1) +
           ",1,1991,10,87.92,8.33,79.59,79.59,920.41,P\r\n";
  return run;
}

// Writers opened on `file_path` one after the other, then each appending
// writer_run(its number, 400) on a thread of its own, all let go at once.
std::vector<std::unique_ptr<CsvExportFile>> append_at_once(const std::string& file_path, int count) {
  std::vector<std::unique_ptr<CsvExportFile>> files;
  for (int w = 0; w < count; ++w) {
    std::string failure;
    files.push_back(open_export(file_path, failure));
    EXPECT_NE(files.back(), nullptr) << failure;
    if (!files.back()) return {};
  }
  std::atomic<int> ready{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < count; ++w)
    writers.emplace_back([&, w] {
      const std::string run = writer_run(w, 400);
      ++ready;
      while (ready < count) std::this_thread::yield();
      files[static_cast<std::size_t>(w)]->append_run(run);
    });
  for (std::thread& writer : writers) writer.join();
  return files;
}

// Writers started together on one empty file: each finds it empty before
// anyone wrote, unless the look and the write are one step under the lock.
TEST_F(CsvExportFileTest, WritersAtOnceOnAnEmptyFileWriteOneHeader) {
  constexpr int kWriters = 8;
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    const std::string file_path = path("t" + std::to_string(trial) + ".csv");
    const auto files = append_at_once(file_path, kWriters);
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kWriters));
    int headers = 0;
    const auto runs = runs_of(contents(file_path), kHeader, headers);
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(runs.size(), static_cast<std::size_t>(kWriters));
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(runs.at(std::to_string(w)), writer_run(w, 400));
  }
}

// A full disk, as the file-size limit gives it, with four writers at once:
// a failed append is taken back to the size before it whatever the others
// appended, so every run in the file is whole and every run missing failed.
TEST_F(CsvExportFileTest, FailedAppendsAmongOtherWritersLeaveOnlyWholeRuns) {
  constexpr int kWriters = 4;
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    const std::string file_path = path("f" + std::to_string(trial) + ".csv");
    const auto files = append_at_once(file_path, kWriters);  // four runs are more than the limit
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kWriters));
    int headers = 0;
    const auto runs = runs_of(contents(file_path), kHeader, headers);
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(runs.count("(cut)"), 0u);
    int failed = 0;
    for (int w = 0; w < kWriters; ++w) {
      const auto& file = files[static_cast<std::size_t>(w)];
      const auto run = runs.find(std::to_string(w));
      if (file->failure().empty()) {
        EXPECT_TRUE(run != runs.end() && run->second == writer_run(w, 400)) << "writer " << w;
      } else {
        ++failed;
        EXPECT_EQ(file->failure(), file_path + ": File too large");
        EXPECT_TRUE(run == runs.end()) << "writer " << w;
      }
    }
    EXPECT_GT(failed, 0);
  }
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
}

TEST_F(CsvExportFileTest, AFileBegunWithAnotherHeaderIsNeverAppendedTo) {
  put(path("old.csv"), std::string(kOlderHeader) + "1,A,HOME,year,,,1995,,,8975.12,,,\r\n");
  const std::string old_rows = contents(path("old.csv"));
  std::string failure;
  EXPECT_EQ(open_export(path("old.csv"), failure), nullptr);
  EXPECT_EQ(failure, path("old.csv") + ": begun with another header");
  EXPECT_EQ(contents(path("old.csv")), old_rows);
  put(path("short.csv"), "run,bor");
  EXPECT_EQ(open_export(path("short.csv"), failure), nullptr);
  EXPECT_EQ(failure, path("short.csv") + ": begun with another header");

  // Found by a run's reopen: that run fails, the file stays as it was.
  auto file = open_export(path("s.csv"), failure);
  ASSERT_NE(file, nullptr);
  file->append_run(kRunOne);
  fs::rename(path("old.csv"), path("s.csv"));
  file->append_run(kRunTwo);
  EXPECT_EQ(file->failure(), path("s.csv") + ": begun with another header");
  EXPECT_EQ(contents(path("s.csv")), old_rows);
}

// A file whose last row was cut (its writer killed, or an older version on
// a full disk) would take the next run's first row into the cut one.
TEST_F(CsvExportFileTest, AFileThatEndsInsideARowIsNeverAppendedTo) {
  const std::string cut = std::string(kHeader) + kRunOne + "2,A,HOME,ye";
  put(path("cut.csv"), cut);
  std::string failure;
  EXPECT_EQ(open_export(path("cut.csv"), failure), nullptr);
  EXPECT_EQ(failure, path("cut.csv") + ": ends inside a row");
  EXPECT_EQ(contents(path("cut.csv")), cut);
  put(path("header-cut.csv"), std::string(kHeader).substr(0, std::string(kHeader).size() - 1));
  EXPECT_EQ(open_export(path("header-cut.csv"), failure), nullptr);
  EXPECT_EQ(failure, path("header-cut.csv") + ": begun with another header");

  // Found by a run's reopen: that run fails, the file stays as it was; a
  // whole file takes the rows.
  auto file = open_export(path("s.csv"), failure);
  ASSERT_NE(file, nullptr);
  file->append_run(kRunOne);
  fs::rename(path("cut.csv"), path("s.csv"));
  file->append_run(kRunTwo);
  EXPECT_EQ(file->failure(), path("s.csv") + ": ends inside a row");
  EXPECT_EQ(contents(path("s.csv")), cut);
  put(path("whole.csv"), std::string(kHeader) + kRunOne);
  auto whole = open_export(path("whole.csv"), failure);
  ASSERT_NE(whole, nullptr);
  whole->append_run(kRunTwo);
  EXPECT_EQ(whole->failure(), "");
  EXPECT_EQ(contents(path("whole.csv")), std::string(kHeader) + kRunOne + kRunTwo);
}

// Each run opens the path again: the rows follow a file rotated away, and
// a new file gets its header.
TEST_F(CsvExportFileTest, EachRunFollowsThePath) {
  std::string failure;
  auto file = open_export(path("s.csv"), failure);
  ASSERT_NE(file, nullptr);
  file->append_run(kRunOne);
  fs::rename(path("s.csv"), path("s.csv.1"));
  file->append_run(kRunTwo);
  EXPECT_EQ(contents(path("s.csv.1")), std::string(kHeader) + kRunOne);
  EXPECT_EQ(contents(path("s.csv")), std::string(kHeader) + kRunTwo);
  fs::remove(path("s.csv"));
  file->append_run(kRunOne);
  EXPECT_EQ(contents(path("s.csv")), std::string(kHeader) + kRunOne);
  EXPECT_EQ(file->failure(), "");
}

TEST_F(CsvExportFileTest, AFifoWithoutAReaderIsWaitedForUpToTheDeadline) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  std::string failure;
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(open_export(path("fifo"), failure, {}, kShortDeadline), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - before, kShortDeadline);
  EXPECT_EQ(failure, path("fifo") + ": no reader");

  // A request during the wait ends it at once.
  int checks = 0;
  EXPECT_THROW(open_export(path("fifo"), failure,
                           [&checks] {
                             if (++checks == 3) throw std::runtime_error("request");
                           }),
               std::runtime_error);
  EXPECT_EQ(checks, 3);

  // A reader that comes in time: the rows reach it, the header first, and
  // nothing of the FIFO is ever read.
  int reader = -1;
  std::thread comes_later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  });
  auto file = open_export(path("fifo"), failure, {}, std::chrono::milliseconds(5000));
  comes_later.join();
  ASSERT_NE(file, nullptr) << failure;
  file->append_run(kRunOne);
  EXPECT_EQ(file->failure(), "");
  char block[4096];
  const ssize_t n = read(reader, block, sizeof block);
  close(reader);
  EXPECT_EQ(std::string(block, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
            std::string(kHeader) + kRunOne);
}

TEST(CsvExportPipeTest, AReaderThatTakesNothingTimesOutTheWrite) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
  std::string failure;
  auto file = open_export(path, failure, {}, kShortDeadline);
  ASSERT_NE(file, nullptr) << failure;
  const auto before = std::chrono::steady_clock::now();
  file->append_run(std::string(1 << 20, 'x'));  // more than the pipe holds
  EXPECT_GE(std::chrono::steady_clock::now() - before, kShortDeadline);
  EXPECT_EQ(file->failure(), path + ": timed out");
  close(ends[0]);
  close(ends[1]);
}

TEST_F(CsvExportFileTest, TheSameFileIsToldByWhereItLeads) {
  put(path("s.csv"), "");
  put(path("other.prn"), "");
  fs::create_symlink(path("s.csv"), path("link.prn"));
  fs::create_hard_link(path("s.csv"), path("hard.prn"));
  std::string failure;
  auto file = open_export(path("s.csv"), failure);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->is_same_file(path("s.csv")));
  EXPECT_TRUE(file->is_same_file(path("link.prn")));
  EXPECT_TRUE(file->is_same_file(path("hard.prn")));
  EXPECT_FALSE(file->is_same_file(path("other.prn")));
  EXPECT_FALSE(file->is_same_file(path("missing.prn")));
  // The null device loses nothing, whoever else writes to it.
  auto null_export = open_export("/dev/null", failure);
  ASSERT_NE(null_export, nullptr);
  EXPECT_FALSE(null_export->is_same_file("/dev/null"));
}

// The offset is written with its colon; zones are named by POSIX TZ rules,
// so no zone database is needed.
TEST(SessionStartTest, LocalTimeWithItsOffset) {
  struct Case {
    const char* zone;
    std::time_t start;
    const char* want;
  };
  const Case cases[] = {
      {"UTC0", 1798756510, "2026-12-31T22:35:10+00:00"},
      {"IST-5:30", 1798756510, "2027-01-01T04:05:10+05:30"},
      {"EST5", 1798756510, "2026-12-31T17:35:10-05:00"},
      {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
  };
  const char* old_zone = getenv("TZ");
  const std::string kept = old_zone ? old_zone : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(session_start_text(c.start), c.want);
  }
  if (old_zone) setenv("TZ", kept.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace amortize
