/*
 * Runs run_ordered with small callbacks that read, work and deliver integers, and checks the order
 * of delivery, the limits on read-ahead and on parallel work, and the end after an exception. The
 * work callback may run on several threads at once, so what it counts is atomic. The read counter
 * and the delivered list are plain, which relies on reading and delivering never overlapping.
 */
#include "batch/ordered_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace amortize {
namespace {

// Items whose work takes longer the earlier they come, so that later ones
// finish first on several threads; the result records the item and how
// many items were read but not yet delivered when it was delivered.
struct RunOfItems {
  explicit RunOfItems(int items, int failing = -1) : count(items), fail_at(failing) {}
  int count;
  int fail_at;  // the work of this item throws
  std::vector<int> delivered;
  std::size_t most_ahead = 0;
  std::atomic<int> running{0};
  std::atomic<int> most_running{0};

  void go(unsigned jobs, std::size_t window) {
    int read = 0;
    run_ordered<int, int>(
        jobs, window,
        [&](int& item) {
          if (read == count) return false;
          item = read++;
          // The item just read is counted too, so a window of 1 allows a value of 1.
          most_ahead = std::max(most_ahead, static_cast<std::size_t>(read) - delivered.size());
          return true;
        },
        [&](int& item, int& result) {
          const int now = ++running;
          int seen = most_running.load();
          // A failed exchange reloads seen, so the loop ends once another thread has stored a
          // count at least as high.
          while (now > seen && !most_running.compare_exchange_weak(seen, now)) {
          }
          // Of 200 items, item 0 waits 200 microseconds, item 4 not at all and item 5 the longest,
          // 300.
          std::this_thread::sleep_for(std::chrono::microseconds(50 * ((count - item) % 7)));
          --running;
          if (item == fail_at) throw std::runtime_error("item " + std::to_string(item));
          result = item;
        },
        [&](int& result) { delivered.push_back(result); });
  }
};

std::vector<int> first(int n) {
  std::vector<int> items(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) items[static_cast<std::size_t>(i)] = i;
  return items;
}

TEST(OrderedRunner, DeliversInInputOrderWithinTheWindow) {
  for (unsigned jobs : {1u, 2u, 8u}) {
    for (std::size_t window : {std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
      SCOPED_TRACE(testing::Message() << jobs << " jobs, window " << window);
      RunOfItems run(200);
      run.go(jobs, window);
      EXPECT_EQ(run.delivered, first(200));
      EXPECT_LE(run.most_ahead, window);
      EXPECT_LE(run.most_running.load(), static_cast<int>(std::min<std::size_t>(jobs, window)));
    }
  }
  RunOfItems none(0);
  none.go(4, 8);
  EXPECT_TRUE(none.delivered.empty());
}

TEST(OrderedRunner, AFailedItemEndsTheRunAtItsTurn) {
  for (unsigned jobs : {1u, 4u}) {
    SCOPED_TRACE(jobs);
    RunOfItems run(100, 37);
    EXPECT_THROW(run.go(jobs, 16), std::runtime_error);
    // Items after 37 may already be worked by then, but none of them is delivered.
    EXPECT_EQ(run.delivered, first(37));
  }
}

TEST(OrderedRunner, AFailedDeliveryStopsTheWorkers) {
  int read = 0;
  std::atomic<int> worked{0};
  const auto run = [&] {
    run_ordered<int, int>(
        4, 8,
        [&](int& item) {
          item = read++;
          return true;  // endless
        },
        [&](int& item, int& result) {
          ++worked;
          result = item;
        },
        [&](int& result) {
          if (result == 50) throw std::runtime_error("full disk");
        });
  };
  EXPECT_THROW(run(), std::runtime_error);
  // Items 0 to 49 are delivered; the window then lets at most 50 to 57 be worked, which makes 58.
  EXPECT_LE(worked.load(), 50 + 8);
}

}  // namespace
}  // namespace amortize
