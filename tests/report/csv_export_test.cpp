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
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "report/device_path.h"

namespace amortize {
namespace {

namespace fs = std::filesystem;

// Thirteen columns. The sample runs below fill the same thirteen, with their amount under
// interest, and end in CR LF like the header.
constexpr const char* kHeader =
    "run,borrower,loan_type,kind,number,month,year,rate,payment,interest,principal,"
    "principal_paid,balance\r\n";
constexpr const char* kRunOne = "1,A,HOME,year,,,1995,,,8975.12,,,\r\n";
constexpr const char* kRunTwo = "2,A,HOME,year,,,1995,,,9000.00,,,\r\n";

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

TEST_F(CsvExportFileTest, AMissingFileIsCreatedWithTheHeaderBeforeItsFirstRun) {
  // With 027 a creation mode of 0666 becomes 0640, the permissions checked below. The mask belongs
  // to the whole process, so it is put back straight after the open.
  const mode_t old_umask = umask(027);
  int error = -1;
  auto file = CsvExportFile::open(path("s.csv"), error);
  umask(old_umask);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(fs::status(path("s.csv")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Opening alone writes nothing; the header waits for the first run.
  EXPECT_EQ(contents(path("s.csv")), "");
  file->append_run(kRunOne);
  // An empty run adds no bytes, so the two real runs stay next to each other.
  file->append_run("");
  file->append_run(kRunTwo);
  EXPECT_EQ(contents(path("s.csv")), std::string(kHeader) + kRunOne + kRunTwo);
  EXPECT_EQ(file->failure(), "");
}

TEST_F(CsvExportFileTest, AFileWithRowsKeepsThemAndGetsNoSecondHeader) {
  const std::string earlier = std::string(kHeader) + kRunOne;
  put(path("s.csv"), earlier);
  int error = -1;
  auto file = CsvExportFile::open(path("s.csv"), error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(contents(path("s.csv")), earlier);  // never truncated
  file->append_run(kRunTwo);
  EXPECT_EQ(contents(path("s.csv")), earlier + kRunTwo);
}

// Emptiness is judged at every run, not once at opening. The first run brings the header,
// truncation removes both, and the second run must bring the header again. Appending also puts it
// at the start of the file instead of at the old offset.
TEST_F(CsvExportFileTest, AFileEmptiedBetweenRunsGetsTheHeaderAgain) {
  put(path("s.csv"), "");
  int error = -1;
  auto file = CsvExportFile::open(path("s.csv"), error);
  ASSERT_NE(file, nullptr);
  file->append_run(kRunOne);
  ASSERT_EQ(truncate(path("s.csv").c_str(), 0), 0);
  file->append_run(kRunTwo);
  EXPECT_EQ(contents(path("s.csv")), std::string(kHeader) + kRunTwo);
}

TEST_F(CsvExportFileTest, AnUnopenablePathGivesTheSystemsReason) {
  struct Case {
    std::string path;
    int error;
  };
  fs::create_directory(path("folder"));
  const Case cases[] = {
      {path("no-such-folder/s.csv"), ENOENT},
      {path("folder"), EISDIR},
      {kMissingDevice, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts at 0 so that the expected reason can only come from open().
    int error = 0;
    EXPECT_EQ(CsvExportFile::open(c.path, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(csv_open_failed_text("/x/s.csv", ENOENT),
            "cannot open the CSV export: /x/s.csv: No such file or directory");
}

// Also when the program runs as root, who could create a plain file there.
TEST_F(CsvExportFileTest, NothingIsCreatedUnderDevThroughALink) {
  fs::create_symlink(kMissingDevice, path("to-device"));
  fs::create_symlink(path("to-device"), path("to-link"));
  fs::create_directory_symlink("/dev", path("dev-folder"));
  // One direct link, one link to a link, and one path through a linked directory: the target has
  // to be judged after links are followed, not by the name given.
  for (const std::string& name :
       {path("to-device"), path("to-link"), path("dev-folder") + "/amortize-csv-export-test-missing"}) {
    SCOPED_TRACE(name);
    int error = 0;
    EXPECT_EQ(CsvExportFile::open(name, error), nullptr);
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(fs::exists(kMissingDevice));
  }
}

// The counterpart of the test above: a dangling link is no reason to refuse as long as its target
// lies outside /dev.
TEST_F(CsvExportFileTest, ALinkToAMissingFileElsewhereCreatesIt) {
  fs::create_symlink(path("target.csv"), path("link.csv"));
  int error = -1;
  auto file = CsvExportFile::open(path("link.csv"), error);
  ASSERT_NE(file, nullptr);
  file->append_run(kRunOne);
  EXPECT_EQ(contents(path("target.csv")), std::string(kHeader) + kRunOne);
}

TEST(DevicePathTest, PathsThatLeadUnderDev) {
  struct Case {
    const char* path;
    bool under_dev;
  };
  // The rows cover dot-dot parts that stay in, leave or enter /dev, and a doubled slash.
  // /devices/x shares only leading letters with /dev, so whole path components must be compared.
  const Case cases[] = {
      {"/dev/null", true},          {"/dev/lp0", true},       {"/dev", true},
      {"/dev/", true},              {"/dev/pts/..", true},    {"/dev/../dev/x", true},
      {"//dev/x", true},            {"/tmp/../dev/x", true},  {"/devices/x", false},
      {"/tmp/dev/x", false},        {"/tmp/x.csv", false},    {"/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(resolves_into_device_folder(c.path), c.under_dev);
  }
}

TEST(DevicePathTest, ARelativePathIsJudgedFromTheWorkingFolder) {
  const fs::path here = fs::current_path();
  // The working folder is shared by the whole process. Both answers are stored first and the
  // folder is restored before anything is checked.
  fs::current_path("/dev");
  const bool under_dev = resolves_into_device_folder("amortize-csv-export-test-missing");
  const bool back_out = resolves_into_device_folder("../tmp/x.csv");
  fs::current_path(here);
  EXPECT_TRUE(under_dev);
  EXPECT_FALSE(back_out);
}

TEST_F(CsvExportFileTest, AFullDeviceKeepsTheFirstFailureAndWritesNothingMore) {
  int error = -1;
  // This device opens normally and refuses every write with ENOSPC, so the failure shows up in
  // append_run and not in open.
  auto file = CsvExportFile::open("/dev/full", error);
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
  int error = -1;
  auto file = CsvExportFile::open(path("s.csv"), error);
  ASSERT_NE(file, nullptr);

  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  // Leaves room for 10 bytes, so "2,A,HOME,y" fits and the rest of the run is refused. Only the
  // soft limit is lowered, so it can be raised again without privileges.
  limit.rlim_cur = earlier.size() + 10;
  // By default SIGXFSZ ends the process. It must be ignored before the limit is set, so that the
  // write returns EFBIG instead, and it is restored only after the limit is lifted.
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
  // Opening this path gives the export a descriptor of its own on the same pipe, separate from
  // ends[1].
  const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
  int error = -1;
  auto file = CsvExportFile::open(path, error);
  ASSERT_NE(file, nullptr) << std::strerror(error);
  file->append_run(kRunOne);
  file->append_run(kRunTwo);
  // The read loop below ends only when no write end is open, so both the export and ends[1] must
  // go first. The two short runs fit in the pipe, so nothing has to read while they are written.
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
  int error = -1;
  // Stands for the request check. Its exception is expected to pass out of append_run unchanged.
  auto file = CsvExportFile::open(path, error, [&checks] {
    ++checks;
    throw std::runtime_error("request");
  });
  ASSERT_NE(file, nullptr);
  struct sigaction action {};
  // The flags stay zero, without SA_RESTART; with that flag the system could resume the wait by
  // itself and the check would not get its turn.
  action.sa_handler = on_alarm;
  sigemptyset(&action.sa_mask);
  struct sigaction old_action {};
  sigaction(SIGALRM, &action, &old_action);
  itimerval timer{};
  timer.it_value.tv_usec = 50'000;
  // Repeats every 50 ms, so a signal that arrives before the write has begun to wait is followed
  // by another.
  timer.it_interval.tv_usec = 50'000;
  setitimer(ITIMER_REAL, &timer, nullptr);
  // More than the pipe holds, so the write waits.
  const std::string rows(1 << 20, 'x');
  EXPECT_THROW(file->append_run(rows), std::runtime_error);
  // A zero timer disarms the alarm. This comes before the old handler returns, since a late
  // SIGALRM could otherwise end the process.
  timer = itimerval{};
  setitimer(ITIMER_REAL, &timer, nullptr);
  sigaction(SIGALRM, &old_action, nullptr);
  // The first check already throws, so there is no second attempt. An abandoned run also does not
  // count as a failed write, and failure() stays empty.
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(file->failure(), "");
  // The read end stays open until now; closed earlier, it would make the write fail with a broken
  // pipe instead of waiting.
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace amortize
