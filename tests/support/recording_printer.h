// A printer in memory for tests and fuzz targets: records every byte handed
// to it, fails on demand at a chosen byte with the printer error of a system
// error number, and counts opens, hand-overs and closes. It needs no test
// framework: a write to a closed port is reported to the handler given.
//
// The printer belongs to the test and outlives every port the channel opens
// and drops, so what it recorded can be read after the channel closed.
#ifndef AMORTIZE_TESTS_SUPPORT_RECORDING_PRINTER_H_
#define AMORTIZE_TESTS_SUPPORT_RECORDING_PRINTER_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/run_time_error.h"
#include "report/printer_port.h"

namespace amortize {

class RecordingPrinter {
 public:
  /// `on_closed_write` is told of every write to a port already closed, a
  /// fault of the code under test.
  explicit RecordingPrinter(std::function<void(std::string_view)> on_closed_write)
      : on_closed_write_(std::move(on_closed_write)) {}
  RecordingPrinter(const RecordingPrinter&) = delete;
  RecordingPrinter& operator=(const RecordingPrinter&) = delete;

  /// Every byte handed over, through all the ports opened, in order.
  const std::string& bytes() const { return bytes_; }
  /// The bytes of each write call, in order (a refused write keeps the part
  /// that was accepted).
  const std::vector<std::string>& writes() const { return writes_; }
  /// Ports opened, closes called on them (a second close of a port counts
  /// too), and ports open right now (opened, neither closed nor dropped).
  int opens() const { return opens_; }
  int closes() const { return closes_; }
  int open_ports() const { return open_ports_; }
  /// Calls of offer(), the hand-over without waiting (their bytes are in
  /// bytes() and writes() as well).
  int offers() const { return offers_; }

  /// From now on the printer accepts bytes only until bytes() holds `n` of
  /// them; a write reaching past that keeps the bytes before and raises the
  /// printer error of `error_number` (ENOSPC "Out of paper", EIO "Device I/O
  /// error", ETIMEDOUT "Device timeout", others "Device fault"). Every later
  /// write fails the same way until recover().
  void fail_at_byte(std::size_t n, int error_number) {
    fail_at_ = n;
    write_error_ = error_number;
    fail_once_ = false;
  }
  /// The same fault for one write only: the printer is ready again right
  /// after it raised the fault (a paper jam cleared before the reset).
  void fail_once_at_byte(std::size_t n, int error_number) {
    fail_at_byte(n, error_number);
    fail_once_ = true;
  }
  /// The next opens raise the printer error of `error_number`.
  void fail_open(int error_number) { open_error_ = error_number; }
  /// The next closes raise the printer error of `error_number` (the port is
  /// closed all the same, as a spooler's exit status arrives after the end).
  void fail_close(int error_number) { close_error_ = error_number; }
  /// The ports opened from now on are a spooler's: whether the bytes were
  /// printed is known at their close (PrinterPort::accepted_at_close).
  void act_as_spooler() { spooler_ = true; }
  /// Ends every fault set above.
  void recover() {
    write_error_ = 0;
    fail_once_ = false;
    open_error_ = 0;
    close_error_ = 0;
  }

  /// The opener to give a ReportChannel.
  PrinterOpener opener() {
    return [this]() -> std::unique_ptr<PrinterPort> {
      if (open_error_ != 0) raise_run_time_error(printer_error_kind(open_error_));
      ++opens_;
      ++open_ports_;
      return std::make_unique<Port>(*this);
    };
  }

 private:
  class Port : public PrinterPort {
   public:
    explicit Port(RecordingPrinter& printer) : printer_(printer), spooler_(printer.spooler_) {}
    ~Port() override {
      if (!closed_) --printer_.open_ports_;
    }

    void write(std::string_view bytes) override {
      if (closed_) {
        printer_.on_closed_write_(bytes);
        return;
      }
      printer_.accept(bytes);
    }

    // A fault drops what is refused without raising.
    void offer(std::string_view bytes) override {
      ++printer_.offers_;
      if (closed_) {
        printer_.on_closed_write_(bytes);
        return;
      }
      try {
        printer_.accept(bytes);
      } catch (const RunTimeError&) {
      }
    }

    bool accepted_at_close() const override { return spooler_; }
    void close() override {
      ++printer_.closes_;
      if (closed_) return;
      closed_ = true;
      --printer_.open_ports_;
      if (printer_.close_error_ != 0)
        raise_run_time_error(printer_error_kind(printer_.close_error_));
    }

   private:
    RecordingPrinter& printer_;
    bool spooler_;
    bool closed_ = false;
  };

  void accept(std::string_view bytes) {
    std::size_t room = bytes.size();
    if (write_error_ != 0) room = bytes_.size() < fail_at_ ? fail_at_ - bytes_.size() : 0;
    if (room > bytes.size()) room = bytes.size();
    bytes_.append(bytes.substr(0, room));
    writes_.emplace_back(bytes.substr(0, room));
    if (room < bytes.size()) {
      const int error_number = write_error_;
      if (fail_once_) recover();
      raise_run_time_error(printer_error_kind(error_number));
    }
  }

  std::function<void(std::string_view)> on_closed_write_;
  std::string bytes_;
  std::vector<std::string> writes_;
  int opens_ = 0;
  int closes_ = 0;
  int open_ports_ = 0;
  int offers_ = 0;
  std::size_t fail_at_ = 0;
  int write_error_ = 0;
  bool fail_once_ = false;
  int open_error_ = 0;
  int close_error_ = 0;
  bool spooler_ = false;
};

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_RECORDING_PRINTER_H_
