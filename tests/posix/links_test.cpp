// The following of symbolic links, as the system follows them.
#include "posix/links.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace amortize {
namespace {

namespace fs = std::filesystem;

class LinksTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("amortize-links-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "sub");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // A chain of `links` links, link0 -> link1 -> ... -> "end".
  void chain(int links) {
    // With 3 links: link0 -> link1, link1 -> link2, link2 -> end. Nothing creates end, so the
    // chain leads to a missing name.
    for (int i = 0; i < links; ++i)
      fs::create_symlink(i + 1 == links ? "end" : "link" + std::to_string(i + 1),
                         dir_ / ("link" + std::to_string(i)));
  }
  fs::path dir_;
};

TEST_F(LinksTest, FollowsTheLastPartWhileItIsALink) {
  // The file sub/file is never made: following must succeed with 0 even where the last target is
  // missing.
  fs::create_symlink("sub/file", dir_ / "relative");
  fs::create_symlink(path("sub/file"), dir_ / "absolute");
  fs::create_symlink("../relative", dir_ / "sub" / "up");
  struct Case {
    const char* name;
    std::string path;
    int error;
    std::string reached;
  };
  // A relative target is joined to the link's folder with dot-dot left in place: sub/up gives
  // sub/../relative, whose folder is sub/.., and so sub/../sub/file.
  const Case cases[] = {
      {"no link", path("plain"), 0, path("plain")},
      {"relative to the link's folder", path("relative"), 0, path("sub/file")},
      {"absolute", path("absolute"), 0, path("sub/file")},
      {"a link to a link", path("sub/up"), 0, path("sub/../sub/file")},
      {"a path without a folder", "no-such-file-here", 0, "no-such-file-here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reached;
    EXPECT_EQ(follow_links(c.path, reached), c.error);
    EXPECT_EQ(reached, c.reached);
  }
}

// 40 links as the system follows them, and no more.
TEST_F(LinksTest, FollowsAsManyLinksAsTheSystemDoes) {
  chain(kMostLinksFollowed);
  std::string reached;
  EXPECT_EQ(follow_links(path("link0"), reached), 0);
  EXPECT_EQ(reached, path("end"));
  // Puts one link in front of the full chain: link0 -> link00 -> link1. With the limit of 40 that
  // makes 41 links, and after 40 steps the path stands at link39, the one not followed.
  fs::rename(dir_ / "link0", dir_ / "link00");
  fs::create_symlink("link00", dir_ / "link0");  // one more
  EXPECT_EQ(follow_links(path("link0"), reached), ELOOP);
  EXPECT_EQ(reached, path("link" + std::to_string(kMostLinksFollowed - 1)));
  // The system agrees on both.
  EXPECT_EQ(access(path("link00").c_str(), F_OK), -1);
  // ENOENT rather than ELOOP shows that the system got through all 40 links and only then missed
  // end.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(access(path("link0").c_str(), F_OK), -1);
  EXPECT_EQ(errno, ELOOP);
}

}  // namespace
}  // namespace amortize
