#include "report/report_channel.h"

#include <array>
#include <cstddef>
#include <utility>

#include "engine/run_time_error.h"

namespace amortize {

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kBackspace = 8;
constexpr unsigned char kFirstPrintable = 32;

enum class Device { kClosed, kScreen, kPrinter };

}  // namespace

class ReportChannel::Impl {
 public:
  Impl(const LoanRecord& loan, Console& screen, PrinterOpener open_printer)
      : loan_(loan), screen_(screen), open_printer_(std::move(open_printer)) {}

  void open() {
    if (device_ != Device::kClosed) raise_run_time_error(error_text::kChannelAlreadyOpen);
    // The device is the answer at this moment; later changes of the field
    // reach the channel only through close and open.
    if (loan_.output_device == "SCRN:") {
      device_ = Device::kScreen;
    } else if (loan_.output_device == "LPT1:") {
      port_ = open_printer_();
      device_ = Device::kPrinter;
      column_ = 0;
      used_ = 0;
    } else {
      raise_run_time_error(std::string(error_text::kUnknownDevice) + " " + loan_.output_device);
    }
  }

  void close() {
    Device was = std::exchange(device_, Device::kClosed);
    if (was != Device::kPrinter) return;
    // Closed before the last bytes go out: a fault in the hand-over or the
    // close leaves a closed channel, and the port is released either way.
    std::unique_ptr<PrinterPort> port = std::move(port_);
    hand_over(*port);
    port->close();
  }

  bool is_open() const { return device_ != Device::kClosed; }
  bool on_printer() const { return device_ == Device::kPrinter; }

  void write_printer_sequence(PrinterSequence sequence) {
    require_open();
    if (device_ != Device::kPrinter) return;
    put_bytes(printer_sequence_bytes(sequence, loan_.printer_kind == "E"));
    hand_over(*port_);
  }

  void flush() {
    if (device_ == Device::kPrinter) hand_over(*port_);
  }

  int column() const {
    switch (device_) {
      case Device::kScreen: return screen_.cursor_column() - 1;
      case Device::kPrinter: return column_;
      case Device::kClosed: break;
    }
    return 0;
  }

  void write_text(std::string_view text) {
    require_open();
    if (device_ == Device::kScreen) {
      screen_.write_text(text);
      return;
    }
    put_bytes(text);
  }

  void end_line() {
    require_open();
    if (device_ == Device::kScreen) {
      screen_.end_line();
      return;
    }
    // The CR brings its LF: a printer line end is CR LF and nothing more.
    put_byte(kCarriageReturn);
  }

 private:
  void require_open() const {
    if (device_ == Device::kClosed) raise_run_time_error(error_text::kChannelNotOpen);
  }

  void put_bytes(std::string_view bytes) {
    for (char c : bytes) put_byte(c);
  }

  // One byte to the printer with the column rules.
  void put_byte(char c) {
    store(c);
    unsigned char code = static_cast<unsigned char>(c);
    if (c == kCarriageReturn) {
      store(kLineFeed);
      column_ = 0;
      hand_over(*port_);
    } else if (code >= kFirstPrintable) {
      if (++column_ >= OutputStream::kWidth) {
        store(kCarriageReturn);
        store(kLineFeed);
        column_ = 0;
        hand_over(*port_);
      }
    } else if (c == kBackspace) {
      if (column_ > 0) --column_;
    }
  }

  void store(char c) {
    if (used_ == buffer_.size()) hand_over(*port_);
    buffer_[used_++] = c;
  }

  void hand_over(PrinterPort& port) {
    if (used_ == 0) return;
    // Emptied first: after a fault the bytes before the failing one are on
    // the target and the rest are lost; none may go out a second time.
    std::size_t count = std::exchange(used_, 0);
    port.write(std::string_view(buffer_.data(), count));
  }

  const LoanRecord& loan_;
  Console& screen_;
  PrinterOpener open_printer_;
  Device device_ = Device::kClosed;
  std::unique_ptr<PrinterPort> port_;
  int column_ = 0;
  // Room for a full printed line with its commands; a longer run of bytes
  // without a line end goes out in parts.
  std::array<char, 256> buffer_{};
  std::size_t used_ = 0;
};

ReportChannel::ReportChannel(const LoanRecord& loan, Console& screen, PrinterOpener open_printer)
    : impl_(std::make_unique<Impl>(loan, screen, std::move(open_printer))) {}

ReportChannel::~ReportChannel() = default;

void ReportChannel::open() { impl_->open(); }
void ReportChannel::close() { impl_->close(); }
bool ReportChannel::is_open() const { return impl_->is_open(); }
bool ReportChannel::on_printer() const { return impl_->on_printer(); }
void ReportChannel::write_printer_sequence(PrinterSequence sequence) {
  impl_->write_printer_sequence(sequence);
}
void ReportChannel::flush() { impl_->flush(); }
int ReportChannel::column() const { return impl_->column(); }
void ReportChannel::write_text(std::string_view text) { impl_->write_text(text); }
void ReportChannel::end_line() { impl_->end_line(); }

}  // namespace amortize
