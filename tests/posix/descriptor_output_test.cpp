// The write loop for a descriptor: what it hands its caller's pacing and what
// it reports, over a pipe, a full pipe and /dev/full.
#include "posix/descriptor_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <csignal>

#include "posix/signal_lists.h"

namespace amortize {
namespace {

// A pacing that records what it was told and stalls, offers and throws as
// the test sets it.
class ScriptedPacing final : public WritePacing {
 public:
  std::size_t chunk = 0;    // 0: everything left
  int stalls_allowed = 0;   // on_stall answers true this often
  bool throw_on_progress = false;
  std::vector<WriteStall> stalls;
  int progress = 0;

  std::size_t next_chunk(std::size_t left) override { return chunk == 0 ? left : std::min(chunk, left); }
  void on_progress() override {
    ++progress;
    if (throw_on_progress) throw 1;
  }
  bool on_stall(WriteStall stall) override {
    stalls.push_back(stall);
    return stalls_allowed-- > 0;
  }
};

class DescriptorOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(ends_, O_NONBLOCK), 0);
    // One page of room: a longer text fills it.
    ASSERT_GT(fcntl(ends_[1], F_SETPIPE_SZ, 4096), 0);
  }
  void TearDown() override {
    for (int fd : ends_)
      if (fd >= 0) close(fd);
  }
  std::string drain() {
    std::string text;
    char block[8192];
    ssize_t n;
    while ((n = read(ends_[0], block, sizeof block)) > 0) text.append(block, static_cast<std::size_t>(n));
    return text;
  }
  int ends_[2] = {-1, -1};
};

TEST_F(DescriptorOutputTest, WritesEverythingInTheChunksOffered) {
  ScriptedPacing pacing;
  pacing.chunk = 7;
  const std::string text = "THE WHOLE TRANSCRIPT";
  std::size_t written = 0;
  EXPECT_EQ(write_to_descriptor(ends_[1], text, written, pacing), 0);
  EXPECT_EQ(written, text.size());
  EXPECT_EQ(pacing.progress, 3);
  EXPECT_TRUE(pacing.stalls.empty());
  EXPECT_EQ(drain(), text);
}

TEST_F(DescriptorOutputTest, StartsAtWhatWasWrittenBefore) {
  ScriptedPacing pacing;
  std::size_t written = 4;
  EXPECT_EQ(write_to_descriptor(ends_[1], "SKIPREST", written, pacing), 0);
  EXPECT_EQ(written, 8u);
  EXPECT_EQ(drain(), "REST");
}

TEST_F(DescriptorOutputTest, AFullDescriptorIsAStallForThePacingToDecide) {
  const std::string text(10000, 'x');
  for (const int waits : {0, 2}) {
    SCOPED_TRACE(waits);
    ScriptedPacing pacing;
    pacing.stalls_allowed = waits;
    std::size_t written = 0;
    EXPECT_EQ(write_to_descriptor(ends_[1], text, written, pacing), 0);
    // The page the pipe had room for, then the stalls: each one allowed
    // tries again, the first refused ends the write.
    EXPECT_EQ(written, 4096u);
    EXPECT_EQ(pacing.stalls, std::vector<WriteStall>(static_cast<std::size_t>(waits) + 1, WriteStall::kFull));
    EXPECT_EQ(drain(), std::string(4096, 'x'));
  }
}

TEST_F(DescriptorOutputTest, NoChunkOfferedWritesNothing) {
  struct NothingNow final : WritePacing {
    std::size_t next_chunk(std::size_t) override { return 0; }
    bool on_stall(WriteStall) override { return true; }
  } nothing;
  std::size_t written = 0;
  EXPECT_EQ(write_to_descriptor(ends_[1], "TEXT", written, nothing), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(drain(), "");
}

TEST_F(DescriptorOutputTest, WrittenIsRightWhenTheCallbackThrows) {
  ScriptedPacing pacing;
  pacing.chunk = 3;
  pacing.throw_on_progress = true;
  std::size_t written = 0;
  EXPECT_THROW(write_to_descriptor(ends_[1], "ABCDEF", written, pacing), int);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(drain(), "ABC");
}

TEST(DescriptorOutputFailureTest, AFailedWriteReturnsItsErrorNumber) {
  for (const int signal_number : kIgnoredSignals) std::signal(signal_number, SIG_IGN);  // EPIPE, EFBIG
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct Case {
    const char* name;
    int fd;
    int error;
  };
  for (const Case& c : {Case{"reader gone", ends[1], EPIPE}, Case{"no space", full, ENOSPC}}) {
    SCOPED_TRACE(c.name);
    ScriptedPacing pacing;
    std::size_t written = 0;
    EXPECT_EQ(write_to_descriptor(c.fd, "TEXT", written, pacing), c.error);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(pacing.stalls.empty());
  }
  close(ends[1]);
  close(full);
}

// The blocking form of the files the other programs make: all or a failure
// with its errno.
TEST_F(DescriptorOutputTest, WriteAllWritesEverythingOrSaysWhyNot) {
  EXPECT_TRUE(write_all(ends_[1], "ABC", 3));
  EXPECT_EQ(drain(), "ABC");
  // A full non-blocking pipe takes part of a longer text, then nothing.
  const std::string longer(10000, 'x');
  errno = 0;
  EXPECT_FALSE(write_all(ends_[1], longer.data(), longer.size()));
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(drain().size(), 4096u);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  errno = 0;
  EXPECT_FALSE(write_all(full, "ABC", 3));
  EXPECT_EQ(errno, ENOSPC);
  close(full);
}

}  // namespace
}  // namespace amortize
