// A printer in memory for the whole-program fuzz target: records every byte
// handed to it, fails on demand (at the open, at a chosen byte, at the
// close) with the printer error of a system error number, and counts the
// ports opened and still open. A byte written to a closed port breaks a
// property.
#ifndef AMORTIZE_FUZZ_MEMORY_PRINTER_H_
#define AMORTIZE_FUZZ_MEMORY_PRINTER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/run_time_error.h"
#include "fuzz/fuzz_check.h"
#include "report/printer_port.h"

namespace amortize::fuzz {

class MemoryPrinter {
 public:
  MemoryPrinter() = default;
  MemoryPrinter(const MemoryPrinter&) = delete;
  MemoryPrinter& operator=(const MemoryPrinter&) = delete;

  /// Every byte handed over, through all the ports, in order.
  const std::string& bytes() const { return bytes_; }
  int opens() const { return opens_; }
  /// Ports opened and neither closed nor dropped.
  int open_ports() const { return open_ports_; }

  /// Opens raise the printer error of `error_number`.
  void fail_open(int error_number) { open_error_ = error_number; }
  /// Bytes are accepted until bytes() holds `n`; a write reaching past that
  /// keeps the bytes before and raises the printer error of `error_number`,
  /// and so does every later write.
  void fail_at_byte(std::size_t n, int error_number) {
    fail_at_ = n;
    write_error_ = error_number;
  }
  /// Closes raise the printer error of `error_number` (the port is closed
  /// all the same).
  void fail_close(int error_number) { close_error_ = error_number; }

  /// The opener to give the run cycle.
  PrinterOpener opener() {
    return [this]() -> std::unique_ptr<PrinterPort> {
      if (open_error_ != 0) raise_run_time_error(printer_error_text(open_error_));
      ++opens_;
      ++open_ports_;
      return std::make_unique<Port>(*this);
    };
  }

 private:
  class Port : public PrinterPort {
   public:
    explicit Port(MemoryPrinter& printer) : printer_(printer) {}
    ~Port() override {
      if (!closed_) --printer_.open_ports_;
    }
    void write(std::string_view bytes) override {
      check(!closed_, "no byte goes to a closed printer port", [&] { return quoted(bytes); });
      printer_.accept(bytes);
    }
    void close() override {
      if (closed_) return;
      closed_ = true;
      --printer_.open_ports_;
      if (printer_.close_error_ != 0) raise_run_time_error(printer_error_text(printer_.close_error_));
    }

   private:
    MemoryPrinter& printer_;
    bool closed_ = false;
  };

  void accept(std::string_view bytes) {
    std::size_t room = bytes.size();
    if (write_error_ != 0) room = bytes_.size() < fail_at_ ? fail_at_ - bytes_.size() : 0;
    if (room > bytes.size()) room = bytes.size();
    bytes_.append(bytes.substr(0, room));
    if (room < bytes.size()) raise_run_time_error(printer_error_text(write_error_));
  }

  std::string bytes_;
  int opens_ = 0;
  int open_ports_ = 0;
  std::size_t fail_at_ = 0;
  int write_error_ = 0;
  int open_error_ = 0;
  int close_error_ = 0;
};

}  // namespace amortize::fuzz

#endif  // AMORTIZE_FUZZ_MEMORY_PRINTER_H_
