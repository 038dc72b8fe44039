#include "report/report_channel.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/run_time_error.h"

namespace amortize {

ReportChannel::ReportChannel(Console& screen, PrinterOpener open_printer)
    : screen_(screen), open_printer_(std::move(open_printer)) {
  screen_.set_before_output([this] { flush(); });
}

ReportChannel::~ReportChannel() {
  screen_.set_before_output(nullptr);
  hand_over_without_waiting();
}

void ReportChannel::open(std::string_view device, std::string_view printer_kind) {
  if (device_ != Device::kClosed) raise_run_time_error(ErrorKind::kChannelAlreadyOpen);
  if (device == kScreenDevice) {
    device_ = Device::kScreen;
  } else if (device == kPrinterDevice) {
    port_ = open_printer_();
    device_ = Device::kPrinter;
    line_.restart();
    used_ = 0;
  } else {
    throw RunTimeError::with_text(ErrorKind::kUnknownDevice,
                                  std::string(error_text::kUnknownDevice) + " " + std::string(device));
  }
  epson_ = printer_kind == "E";
}

void ReportChannel::close() {
  Device was = std::exchange(device_, Device::kClosed);
  if (was != Device::kPrinter) return;
  // Closed before the last bytes go out: a fault in the hand-over or the
  // close leaves a closed channel, and the port is released either way.
  std::unique_ptr<PrinterPort> port = std::move(port_);
  hand_over(*port);
  port->close();
}

bool ReportChannel::is_open() const { return device_ != Device::kClosed; }
bool ReportChannel::on_printer() const { return device_ == Device::kPrinter; }

void ReportChannel::write_printer_sequence(PrinterSequence sequence) {
  require_open();
  if (device_ != Device::kPrinter) return;
  put_bytes(printer_sequence_bytes(sequence, epson_));
  // The two resets go out at once: a printer that refuses one fails in
  // that step, with the channel still open, so the end path can try the
  // final reset again.
  if (sequence == PrinterSequence::kFinalReset || sequence == PrinterSequence::kReopenReset)
    hand_over(*port_);
}

void ReportChannel::flush() {
  if (device_ == Device::kPrinter) hand_over(*port_);
}

void ReportChannel::hand_over_without_waiting() {
  if (device_ != Device::kPrinter || used_ == 0) return;
  const std::size_t count = std::exchange(used_, 0);
  port_->offer(std::string_view(buffer_.data(), count));
}

int ReportChannel::column() const {
  switch (device_) {
    case Device::kScreen: return screen_.cursor_column() - 1;
    case Device::kPrinter: return line_.column();
    case Device::kClosed: break;
  }
  return 0;
}

void ReportChannel::write_text(std::string_view text) {
  require_open();
  if (device_ == Device::kScreen) {
    screen_.write_text(text);
    return;
  }
  put_bytes(text);
}

void ReportChannel::end_line() {
  require_open();
  if (device_ == Device::kScreen) {
    screen_.end_line();
    return;
  }
  // The CR brings its LF: a printer line end is CR LF and nothing more.
  put_bytes(std::string_view(&printer_char::kCarriageReturn, 1));
}

void ReportChannel::require_open() const {
  if (device_ == Device::kClosed) raise_run_time_error(ErrorKind::kChannelNotOpen);
}

void ReportChannel::put_bytes(std::string_view bytes) {
  line_.put(bytes, [this](std::string_view piece) { store(piece); });
}

void ReportChannel::store(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) hand_over(*port_);
    const std::size_t room = buffer_.size() - used_;
    const std::string_view piece = bytes.substr(0, room);
    std::copy(piece.begin(), piece.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += piece.size();
    bytes.remove_prefix(piece.size());
  }
}

void ReportChannel::hand_over(PrinterPort& port) {
  if (used_ == 0) return;
  // Emptied first: after a fault the bytes before the failing one are on
  // the target and the rest are lost; none may go out a second time.
  std::size_t count = std::exchange(used_, 0);
  port.write(std::string_view(buffer_.data(), count));
}

}  // namespace amortize
