// The ordered parallel runner: work items taken one at a time from a
// source, each turned into its result on one of `jobs` threads, and the
// results handed on in the order the items came, with at most `window`
// items read ahead of the oldest result not yet handed on, so that memory
// stays bounded whatever the number of items.
//
// The source and the sink run on the calling thread only; the work runs on
// the workers (on the calling thread when jobs is 1) and must not touch
// what the source or the sink use, nor anything shared that it writes.
#ifndef AMORTIZE_BATCH_ORDERED_RUNNER_H_
#define AMORTIZE_BATCH_ORDERED_RUNNER_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace amortize {

/// Runs until `next(item)` returns false: `work(item, result)` for each item,
/// `deliver(result)` for each result in input order. Item and Result are
/// default-constructible; their slots are reused, so their buffers are too.
/// An exception from `next` or `deliver` ends the run (the workers finish
/// the item in hand and stop) and passes on; one from `work` passes on when
/// its result's turn to be delivered comes. `jobs` and `window` of 0 are
/// taken as 1; a window below `jobs` keeps workers idle.
template <typename Item, typename Result, typename Next, typename Work, typename Deliver>
void run_ordered(unsigned jobs, std::size_t window, Next&& next, Work&& work, Deliver&& deliver) {
  if (jobs == 0) jobs = 1;
  if (window == 0) window = 1;
  if (jobs == 1) {
    Item item;
    Result result;
    while (next(item)) {
      work(item, result);
      deliver(result);
    }
    return;
  }

  struct Slot {
    Item item;
    Result result;
    std::exception_ptr failure;
    enum class State { kFree, kReady, kTaken, kDone } state = State::kFree;
  };
  std::vector<Slot> slots(window);
  std::mutex mutex;
  std::condition_variable work_waiting;  // a slot became ready, or the run ends
  std::condition_variable result_done;   // a slot became done
  // Items are numbered in input order; item n lives in slot n % window.
  std::size_t read = 0;       // items read so far
  std::size_t delivered = 0;  // results delivered so far
  std::size_t taken = 0;      // items taken by the workers so far
  bool ending = false;

  const auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      work_waiting.wait(lock, [&] { return ending || taken < read; });
      if (taken == read) return;  // ending, nothing left to take
      Slot& slot = slots[taken % window];
      ++taken;
      slot.state = Slot::State::kTaken;
      lock.unlock();
      try {
        work(slot.item, slot.result);
      } catch (...) {
        slot.failure = std::current_exception();
      }
      lock.lock();
      slot.state = Slot::State::kDone;
      result_done.notify_all();
      if (ending) return;
    }
  };

  std::vector<std::thread> workers;
  const auto stop = [&] {
    {
      std::lock_guard lock(mutex);
      ending = true;
      // What is read and not taken stays untaken.
      read = taken;
    }
    work_waiting.notify_all();
    for (std::thread& thread : workers) thread.join();
  };
  try {
    workers.reserve(jobs);
    for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(worker);
    bool more = true;
    for (;;) {
      // Read ahead while the window has room.
      if (more && read - delivered < window) {
        Slot& slot = slots[read % window];  // free: its result was delivered
        more = next(slot.item);
        if (more) {
          slot.failure = nullptr;
          {
            std::lock_guard lock(mutex);
            slot.state = Slot::State::kReady;
            ++read;
          }
          work_waiting.notify_one();
        }
        // Hand on what is done without waiting, then read on.
        for (;;) {
          Slot& oldest = slots[delivered % window];
          {
            std::lock_guard lock(mutex);
            if (delivered == read || oldest.state != Slot::State::kDone) break;
          }
          if (oldest.failure) std::rethrow_exception(oldest.failure);
          deliver(oldest.result);
          oldest.state = Slot::State::kFree;
          ++delivered;
        }
        if (more && read - delivered < window) continue;
      }
      if (delivered == read) break;
      Slot& oldest = slots[delivered % window];
      {
        std::unique_lock lock(mutex);
        result_done.wait(lock, [&] { return oldest.state == Slot::State::kDone; });
      }
      if (oldest.failure) std::rethrow_exception(oldest.failure);
      deliver(oldest.result);
      oldest.state = Slot::State::kFree;
      ++delivered;
    }
  } catch (...) {
    stop();
    throw;
  }
  stop();
}

}  // namespace amortize

#endif  // AMORTIZE_BATCH_ORDERED_RUNNER_H_
