// The temporary file removed on an ending signal, seen from a child process
// that ends by the signal (or lives on where the signal was ignored).
#include "posix/temporary_file.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "posix/signal_lists.h"

namespace amortize {
namespace {

namespace fs = std::filesystem;

class TemporaryFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("amortize-temporary-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string name() const { return (dir_ / ".out.XXXXXX").string(); }
  // The files in the folder.
  int files() const {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++n;
    return n;
  }
  fs::path dir_;
};

TEST_F(TemporaryFileTest, MakesTheFileClosedOnExecWithTheSignalsAsTheyWere) {
  sigset_t before, after;
  sigprocmask(SIG_SETMASK, nullptr, &before);
  std::string made = name();
  const int fd = make_temporary(made);
  ASSERT_GE(fd, 0);
  sigprocmask(SIG_SETMASK, nullptr, &after);
  EXPECT_NE(made, name());
  EXPECT_EQ(made.substr(0, made.size() - 6), name().substr(0, name().size() - 6));
  EXPECT_TRUE(fs::is_regular_file(made));
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  for (int signal : kEndingSignals) EXPECT_EQ(sigismember(&before, signal), sigismember(&after, signal));
  close(fd);
  remove_temporary(made);
  EXPECT_FALSE(fs::exists(made));

  std::string missing = (dir_ / "no-folder" / "x.XXXXXX").string();
  EXPECT_EQ(make_temporary(missing), -1);
  EXPECT_EQ(errno, ENOENT);
  // A name longer than the handler holds: the system takes no such path
  // either, and the handler's buffer is left alone.
  std::string longer = dir_.string() + "/";
  while (longer.size() <= kLongestRemovedName) longer += "./";
  longer += ".out.XXXXXX";
  EXPECT_EQ(make_temporary(longer), -1);
  EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST_F(TemporaryFileTest, AnEndingSignalRemovesTheFileAndEndsTheProgram) {
  enum class Then { kKeep, kForget, kIgnoredAtStart };
  struct Case {
    int signal;
    Then then;
    bool removed;      // the file is gone after the signal
    bool ended;        // the child ended by the signal
  };
  const Case cases[] = {
      {SIGINT, Then::kKeep, true, true},           {SIGTERM, Then::kKeep, true, true},
      {SIGHUP, Then::kKeep, true, true},           {SIGQUIT, Then::kKeep, true, true},
      {SIGTERM, Then::kForget, false, true},       {SIGHUP, Then::kIgnoredAtStart, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " then " + std::to_string(static_cast<int>(c.then)));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.then == Then::kIgnoredAtStart) signal(c.signal, SIG_IGN);
      remove_temporary_on_signals();
      std::string made = name();
      const int fd = make_temporary(made);
      if (fd < 0) _exit(3);
      if (c.then == Then::kForget) forget_temporary();
      raise(c.signal);
      _exit(0);  // where the signal was ignored
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.ended) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(files(), c.removed ? 0 : 1);
  }
}

}  // namespace
}  // namespace amortize
