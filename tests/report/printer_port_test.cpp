// The printer port on real targets: files in a temporary directory,
// /dev/full, spooler commands through a pipe.
#include "report/printer_port.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "console/signals.h"
#include "tests/support/run_time_error_check.h"

namespace amortize {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

PrinterPortOptions with_deadline(milliseconds deadline) {
  PrinterPortOptions options;
  options.stall_deadline = deadline;
  return options;
}

// Every byte value in turn, so that a translated or dropped byte shows.
std::string patterned_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
  return bytes;
}

class PrinterPortTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // As the program does: a spooler that dies is an error, not the end.
    for (const int signal_number : kIgnoredSignals) signal(signal_number, SIG_IGN);
  }

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "printer-port-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir_;
};

TEST(PrinterErrorTextTest, SystemErrorsBecomeThePrinterTexts) {
  struct Case {
    int error_number;
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {ENOSPC, "ENOSPC", "Out of paper"},     {EIO, "EIO", "Device I/O error"},
      {ETIMEDOUT, "ETIMEDOUT", "Device timeout"}, {EPIPE, "EPIPE", "Device fault"},
      {ENOENT, "ENOENT", "Device fault"},     {EACCES, "EACCES", "Device fault"},
      {ENXIO, "ENXIO", "Device fault"},       {EAGAIN, "EAGAIN", "Device fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_text_of(printer_error_kind(c.error_number)), c.text);
  }
}

TEST_F(PrinterPortTest, FileIsAppendedToAndNeverTruncated) {
  const std::string file = path("printer.out");
  {
    std::ofstream earlier(file, std::ios::binary);
    earlier << "EARLIER REPORT\r\n\f";
  }
  auto port = open_printer_port(file);
  port->write(std::string("\x1bP\x1bl\x05", 5));
  port->write("FIRST\r\n");
  port->close();
  // A second opening, as after the change menu reopened the printer.
  auto again = open_printer_port(file);
  again->write("SECOND\r\n");
  again->close();

  EXPECT_EQ(contents(file), std::string("EARLIER REPORT\r\n\f\x1bP\x1bl\x05" "FIRST\r\nSECOND\r\n"));
}

TEST_F(PrinterPortTest, MissingFileIsCreatedAndTakesEveryByteUnchanged) {
  const std::string file = path("new.out");
  const std::string bytes = patterned_bytes(70000);
  auto port = open_printer_port(file);
  port->write(bytes);
  port->close();
  EXPECT_EQ(contents(file), bytes);
}

// Each fault names the target as it was set and the system's reason.
TEST_F(PrinterPortTest, TargetsThatCannotBeOpenedOrWritten) {
  // A device that is always full: every write is refused with ENOSPC.
  auto full = open_printer_port("/dev/full");
  EXPECT_RUN_TIME_REASON(full->write("A"), "Out of paper: /dev/full: No space left on device");

  const std::string missing = path("no-such-directory/printer.out");
  EXPECT_RUN_TIME_REASON(open_printer_port(missing),
                         "Device fault: " + missing + ": No such file or directory");
  // A directory cannot be opened for writing.
  EXPECT_RUN_TIME_REASON(open_printer_port(dir_.string()),
                         "Device fault: " + dir_.string() + ": Is a directory");
}

TEST_F(PrinterPortTest, CommandReceivesTheBytesOnItsStandardInput) {
  const std::string file = path("spooled.out");
  // More than a pipe holds, so that writes come back short and must resume.
  const std::string bytes = patterned_bytes(1 << 20);
  auto port = open_printer_port("|cat > '" + file + "'");
  port->write(bytes.substr(0, 10));
  port->write(bytes.substr(10));
  port->close();
  // Closing waited for the command, so the file is complete now.
  EXPECT_EQ(contents(file), bytes);
  EXPECT_NO_RUN_TIME_ERROR(port->close());
}

TEST_F(PrinterPortTest, CommandRunsApartFromTheProgram) {
  const std::string file = path("surroundings.out");
  // The shell writes down its standard output, its own process group and the
  // ignored signals of a command it starts.
  auto port = open_printer_port(
      "|cat > /dev/null; out=$(readlink /proc/$$/fd/1); { echo \"$out\";"
      " cut -d' ' -f5 /proc/$$/stat; grep SigIgn /proc/self/status | cut -f2; } > '" +
      file + "'");
  port->write("X");
  port->close();
  std::istringstream lines(contents(file));
  std::string standard_output, process_group, ignored;
  std::getline(lines, standard_output);
  std::getline(lines, process_group);
  std::getline(lines, ignored);

  // Its output would otherwise be mixed into the screen or the transcript.
  EXPECT_EQ(standard_output, "/dev/null");
  // A Ctrl-C meant for the program does not reach it.
  EXPECT_NE(process_group, std::to_string(getpgrp()));
  // The program's ignored SIGPIPE and SIGXFSZ are not passed on: a pipeline
  // inside the command ends as usual, and so does a write of its own past
  // the file-size limit.
  ASSERT_FALSE(ignored.empty());
  for (const int signal_number : kIgnoredSignals)
    EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ull << (signal_number - 1)), 0u)
        << "signal " << signal_number << ", ignored " << ignored;
}

TEST_F(PrinterPortTest, ExitOfTheCommandDecidesTheClose) {
  struct Case {
    std::string command;
    std::string fault;
  };
  const Case cases[] = {
      {"|cat > /dev/null", kNoRunTimeError},
      // Given nothing, it leaves nothing unread.
      {"|exit 0", kNoRunTimeError},
      {"|false", "Device fault: spooler 'false' exited with status 1"},
      {"|exit 3", "Device fault: spooler 'exit 3' exited with status 3"},
      {"|kill -KILL $$", "Device fault: spooler 'kill -KILL $$' was ended by signal 9"},
      {"|no-such-spooler-command 2>/dev/null",
       "Device fault: spooler 'no-such-spooler-command 2>/dev/null' exited with status 127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto port = open_printer_port(c.command);
    EXPECT_RUN_TIME_REASON(port->close(), c.fault);
    // A second close does nothing, whatever the first one said.
    EXPECT_NO_RUN_TIME_ERROR(port->close());
  }
}

TEST_F(PrinterPortTest, CommandThatLeavesBytesUnreadIsAFaultWhateverItsStatus) {
  struct Case {
    std::string command;
    std::string fault;
  };
  // Each report fits in the pipe: a write fails only when the command has
  // already gone, and otherwise the close tells, whether the command ended
  // before or after the bytes came.
  const Case cases[] = {
      {"|exit 0", "Device fault"},
      {"|head -c 10 > /dev/null", "Device fault"},
      {"|sleep 0.2; exit 0", "Device fault"},
      {"|head -c 100 > /dev/null", kNoRunTimeError},
      {"|sleep 0.2; cat > /dev/null", kNoRunTimeError},
  };
  for (const Case& c : cases) {
    for (bool pause_first : {false, true}) {
      SCOPED_TRACE(c.command + (pause_first ? ", after a pause" : ""));
      auto port = open_printer_port(c.command);
      if (pause_first) usleep(100 * 1000);
      EXPECT_RUN_TIME_ERROR(
          {
            port->write(std::string(100, 'R'));
            port->close();
          },
          c.fault);
    }
  }
}

TEST_F(PrinterPortTest, CloseCountsTheBytesASpoolerLeftUnread) {
  auto port = open_printer_port("|sleep 0.2");
  port->write(std::string(3412, 'R'));
  EXPECT_RUN_TIME_REASON(port->close(), "Device fault: spooler 'sleep 0.2' left 3,412 bytes unread");
}

// A regular file that a faulty open made under /dev/ is removed again, so
// that a failing test leaves nothing behind; nothing else is ever touched.
struct RemovedIfMadeUp {
  std::string path;
  ~RemovedIfMadeUp() {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
      std::filesystem::remove(path, error);
  }
};

// Decided on where the bytes would land: the spelling of the path, and the
// target of every symbolic link on the way (to a file, or to a folder).
TEST_F(PrinterPortTest, NothingUnderDevIsEverCreated) {
  const std::string name = "amortize-no-such-printer-" + std::to_string(getpid());
  const std::string missing = "/dev/" + name;
  ASSERT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(missing)));
  const RemovedIfMadeUp cleanup{missing};
  std::filesystem::create_symlink(missing, path("printer"));
  std::filesystem::create_symlink("printer", path("relative"));
  std::filesystem::create_symlink("relative", path("chain"));
  std::filesystem::create_symlink("/dev", path("devices"));
  std::filesystem::create_symlink("devices/" + name, path("through-folder"));
  struct Case {
    const char* name;
    std::string target;
  };
  const Case cases[] = {
      {"the path itself", missing},
      {"a path that leaves /dev/ and comes back", "/dev/../dev/" + name},
      {"a link to it", path("printer")},
      {"a chain of relative links", path("chain")},
      {"a link to /dev", path("devices") + "/" + name},
      {"a relative link through a linked folder", path("through-folder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_RUN_TIME_REASON(open_printer_port(c.target),
                           "Device fault: " + c.target + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(missing)));
  }
  // A device that is there is opened as it is, also through a link; a link
  // to a missing file outside /dev/ makes the file.
  std::filesystem::create_symlink("/dev/null", path("null"));
  for (const std::string& device : {std::string("/dev/null"), path("null")}) {
    auto port = open_printer_port(device);
    port->write("X");
    port->close();
  }
  std::filesystem::create_symlink("made.prn", path("to-a-file"));
  auto file = open_printer_port(path("to-a-file"));
  file->write("X");
  file->close();
  EXPECT_EQ(contents(path("made.prn")), "X");
}

TEST_F(PrinterPortTest, SpoolerThatDoesNotEndIsATimeoutAtClose) {
  auto port = open_printer_port("|exec 2>/dev/null; cat > /dev/null; sleep 5",
                                with_deadline(milliseconds(300)));
  port->write("X");
  const auto start = steady_clock::now();
  EXPECT_RUN_TIME_REASON(port->close(),
                         "Device timeout: spooler 'exec 2>/dev/null; cat > /dev/null; sleep 5' did "
                         "not end within 300 milliseconds");
  const auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(300));
  EXPECT_LT(waited, milliseconds(1500));
  EXPECT_RUN_TIME_ERROR(port->close(), kNoRunTimeError);
}

// The request check of the port, throwing this once the test asked it to.
struct Abandoned {};

TEST_F(PrinterPortTest, RequestCheckEndsEveryWaitWithinItsInterval) {
  struct Case {
    const char* name;
    std::string command;
    bool in_close;
  };
  const Case cases[] = {
      {"a stalled write", "|exec sleep 5 2>/dev/null", false},
      {"the wait for the spooler at close", "|exec 2>/dev/null; cat > /dev/null; sleep 5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steady_clock::time_point asked{};
    int checks = 0;
    PrinterPortOptions options;
    options.check_requests = [&] {
      ++checks;
      if (asked != steady_clock::time_point{} && steady_clock::now() >= asked) throw Abandoned{};
    };
    auto port = open_printer_port(c.command, options);
    const std::string bytes = patterned_bytes(1 << 20);
    asked = steady_clock::now() + milliseconds(300);
    const auto start = steady_clock::now();
    EXPECT_THROW(
        {
          if (c.in_close) {
            port->write("X");
            port->close();
          } else {
            port->write(bytes);
          }
        },
        Abandoned);
    const auto waited = steady_clock::now() - start;
    EXPECT_GE(waited, milliseconds(300));
    // The check came within its interval after the request, not at the
    // 30-second deadline.
    EXPECT_LT(waited, milliseconds(300) + kRequestCheckInterval + milliseconds(150));
    EXPECT_GE(checks, 3);
  }
}

TEST_F(PrinterPortTest, OfferTakesWhatTheTargetTakesAtOnceAndNeverWaits) {
  const std::string file = path("offered.out");
  {
    auto port = open_printer_port(file);
    port->offer("ALL OF IT");
    port->close();
  }
  EXPECT_EQ(contents(file), "ALL OF IT");

  // A spooler that reads nothing: the pipe fills, the rest is dropped.
  auto stalled = open_printer_port("|exec sleep 5 2>/dev/null");
  const auto start = steady_clock::now();
  stalled->offer(patterned_bytes(1 << 20));
  EXPECT_LT(steady_clock::now() - start, milliseconds(200));
  // A full device or a dead spooler raises nothing either.
  auto full = open_printer_port("/dev/full");
  full->offer("X");
  auto gone = open_printer_port("|exit 0");
  usleep(100 * 1000);
  gone->offer(patterned_bytes(1 << 20));
}

TEST_F(PrinterPortTest, SpoolerMessagesAreKeptWhenAskedAndBounded) {
  std::string messages;
  PrinterPortOptions options;
  options.spooler_messages = &messages;
  {
    auto port = open_printer_port("|echo lp: no default destination >&2; cat > /dev/null", options);
    port->write("X");
    port->close();
  }
  EXPECT_EQ(messages, "lp: no default destination\n");

  // More than is kept, written while the program waits for the close: the
  // spooler is never held up by a full pipe of messages.
  messages.clear();
  {
    auto port = open_printer_port("|cat > /dev/null; head -c 200000 /dev/zero | tr '\\0' M >&2", options);
    port->write("X");
    EXPECT_RUN_TIME_ERROR(port->close(), kNoRunTimeError);
  }
  EXPECT_EQ(messages, std::string(kSpoolerMessageLimit, 'M'));

  // Without the option they go to the program's standard error.
  const std::string file = path("stderr.out");
  testing::internal::CaptureStderr();
  {
    auto port = open_printer_port("|echo to stderr >&2; cat > /dev/null");
    port->write("X");
    port->close();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

TEST_F(PrinterPortTest, CommandThatEndsWithoutReadingBreaksTheWrite) {
  auto port = open_printer_port("|false");
  // More than the pipe holds: once the command is gone the write meets a
  // closed pipe.
  EXPECT_RUN_TIME_ERROR(port->write(patterned_bytes(1 << 20)), "Device fault");
  EXPECT_RUN_TIME_ERROR(port->close(), "Device fault");
}

TEST_F(PrinterPortTest, StalledCommandTimesOutAfterTheDeadline) {
  // The sleep outlives the test; without the standard error of the test it
  // holds nothing the test runner waits for.
  auto port = open_printer_port("|exec sleep 5 2>/dev/null", with_deadline(milliseconds(200)));
  auto start = steady_clock::now();
  EXPECT_RUN_TIME_REASON(port->write(patterned_bytes(1 << 20)),
                         "Device timeout: |exec sleep 5 2>/dev/null took no byte for 200 milliseconds");
  auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, milliseconds(200));
  EXPECT_LT(waited, milliseconds(1500));
}

// The reset of the error path after a time-out goes to the same stalled
// target: it is refused at once, not after a second deadline; so is the
// close, and an offer does not wait either.
TEST_F(PrinterPortTest, ATargetThatTimedOutIsNotWaitedForAgain) {
  auto port = open_printer_port("|exec sleep 5 2>/dev/null", with_deadline(milliseconds(300)));
  const std::string timed_out =
      "Device timeout: |exec sleep 5 2>/dev/null took no byte for 300 milliseconds";
  EXPECT_RUN_TIME_REASON(port->write(patterned_bytes(1 << 20)), timed_out);
  const auto start = steady_clock::now();
  // Refused with the same reason.
  EXPECT_RUN_TIME_REASON(port->write("\x1bl\x00\x1bP\r\n"), timed_out);
  port->offer("X");
  EXPECT_RUN_TIME_REASON(port->close(), timed_out);
  EXPECT_LT(steady_clock::now() - start, milliseconds(100));
  port->close();  // closed: nothing more
  // A new opening waits afresh.
  auto again = open_printer_port("|exec sleep 5 2>/dev/null", with_deadline(milliseconds(300)));
  const auto reopened = steady_clock::now();
  EXPECT_RUN_TIME_ERROR(again->write(patterned_bytes(1 << 20)), "Device timeout");
  EXPECT_GE(steady_clock::now() - reopened, milliseconds(300));
}

TEST_F(PrinterPortTest, DeadlineCountsFromTheLastByteTakenNotFromTheStartOfTheWrite) {
  const std::string file = path("slow.out");
  // Reads 64 KiB at a time with a pause of 0.1 s between: longer than the
  // deadline in all, each stall well under it.
  auto port = open_printer_port(
      "|for i in 1 2 3 4 5 6; do head -c 65536 >> '" + file + "'; sleep 0.1; done; cat >> '" +
          file + "'",
      with_deadline(milliseconds(400)));
  const std::string bytes = patterned_bytes(1 << 20);
  auto start = steady_clock::now();
  EXPECT_NO_RUN_TIME_ERROR(port->write(bytes));
  EXPECT_GT(steady_clock::now() - start, milliseconds(400));
  port->close();
  EXPECT_EQ(contents(file).size(), bytes.size());
}

TEST_F(PrinterPortTest, InterruptedWaitsResume) {
  // A timer signal every millisecond, without SA_RESTART, interrupts the
  // waits of a write to a slow reader again and again.
  struct sigaction tick {};
  tick.sa_handler = [](int) {};
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &tick, &previous), 0);
  itimerval every_millisecond{{0, 1000}, {0, 1000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every_millisecond, nullptr), 0);

  const std::string file = path("interrupted.out");
  const std::string bytes = patterned_bytes(1 << 20);
  std::string fault;
  {
    auto port = open_printer_port("|sleep 0.2; cat > '" + file + "'");
    fault = run_time_error_of([&] {
      port->write(bytes);
      port->close();
    });
  }
  itimerval stop{};
  setitimer(ITIMER_REAL, &stop, nullptr);
  sigaction(SIGALRM, &previous, nullptr);

  EXPECT_EQ(fault, kNoRunTimeError);
  EXPECT_EQ(contents(file), bytes);
}

}  // namespace
}  // namespace amortize
