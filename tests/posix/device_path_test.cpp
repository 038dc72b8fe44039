// Where a path leads under /dev/, and the open for appending that keeps the
// rule: nothing is created there.
#include "posix/device_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace amortize {
namespace {

namespace fs = std::filesystem;

TEST(DevicePathTest, PathsThatLeadUnderDev) {
  struct Case {
    const char* path;
    bool under_dev;
  };
  // Dot-dot parts count: /dev/pts/.. is /dev itself, and /tmp/../dev/x comes back into it. The
  // match is on a whole folder name, so /devices/x, which merely starts with the same letters,
  // stays outside.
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
  // The working folder belongs to the whole process, so both answers are stored and the old folder
  // is put back before anything is checked. From /dev, ../tmp/x.csv leads to /tmp/x.csv.
  fs::current_path("/dev");
  const bool under_dev = resolves_into_device_folder("amortize-csv-export-test-missing");
  const bool back_out = resolves_into_device_folder("../tmp/x.csv");
  fs::current_path(here);
  EXPECT_TRUE(under_dev);
  EXPECT_FALSE(back_out);
}

TEST(DevicePathTest, AMissingFileIsCreatedOutsideDevOnlyAndNeverTruncated) {
  const fs::path folder = fs::temp_directory_path() / ("amortize-device-path-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string file = (folder / "appended").string();
  // The first round has to create the file, the second finds it with AB in it. Truncating it, or
  // writing from offset 0, would leave just CD.
  for (const char* text : {"AB", "CD"}) {
    const int fd = open_for_appending(file, 0, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text, 2), 2);
    close(fd);
  }
  std::string read_back(4, ' ');
  const int in = open(file.c_str(), O_RDONLY);
  ASSERT_EQ(read(in, read_back.data(), 4), 4);
  close(in);
  EXPECT_EQ(read_back, "ABCD");
  // A link to a missing device: not created, the open fails as for a
  // missing file.
  fs::create_symlink("/dev/amortize-device-path-test-missing", folder / "to-device");
  // Cleared first, so that an ENOENT left by an earlier call cannot satisfy the check below.
  errno = 0;
  EXPECT_EQ(open_for_appending((folder / "to-device").string(), 0, 0644), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(fs::exists("/dev/amortize-device-path-test-missing"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace amortize
