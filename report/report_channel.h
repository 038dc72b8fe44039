// The report channel: the one stream of the whole report, opened on the
// screen ("SCRN:") or on the printer ("LPT1:"), with the printer's command
// sequences.
#ifndef AMORTIZE_REPORT_REPORT_CHANNEL_H_
#define AMORTIZE_REPORT_REPORT_CHANNEL_H_

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "text/output_stream.h"
#include "engine/loan_record.h"
#include "report/printer_port.h"
#include "report/printer_sequences.h"

namespace amortize {

/// Texts of the program errors of the channel: a write to a closed channel,
/// an open of an open one, a device other than "SCRN:" and "LPT1:". They end
/// the program through the error trap like any run-time error.
namespace error_text {
inline constexpr const char* kChannelNotOpen = "report channel is not open";
inline constexpr const char* kChannelAlreadyOpen = "report channel is already open";
inline constexpr const char* kUnknownDevice = "report channel: unknown device";
}  // namespace error_text

class ReportChannel : public OutputStream {
 public:
  /// The channel starts closed. `loan` supplies output_device at each open
  /// and printer_kind at each sequence; `open_printer` is called at each open
  /// on "LPT1:". The loan and the screen must outlive the channel.
  ReportChannel(const LoanRecord& loan, Console& screen, PrinterOpener open_printer);
  /// A channel still open drops its port without handing over bytes not yet
  /// handed over (at most the start of a line); every way of ending the
  /// program normally or through the trap closes it first.
  ~ReportChannel() override;

  /// Opens the channel on the device named by loan.output_device ("SCRN:" or
  /// "LPT1:"); nothing is written; the printer column starts at 0. Opening
  /// the printer can raise a printer fault, and the channel stays closed.
  /// Raises kChannelAlreadyOpen on an open channel, kUnknownDevice (followed
  /// by the device text) for any other device.
  void open();
  /// Closes the channel (a closed one: nothing happens); nothing is written.
  /// On the printer the bytes not yet handed over go to the port first, then
  /// the port is closed; either can raise a printer fault, and the channel
  /// is closed all the same.
  void close();
  bool is_open() const;
  /// True while the channel is open on "LPT1:".
  bool on_printer() const;

  /// Writes the sequence for the current printer_kind (Epson when it is
  /// exactly "E") when the channel is open on "LPT1:", through the column
  /// rules, and hands it to the printer; on the screen nothing at all.
  /// Raises kChannelNotOpen on a closed channel.
  void write_printer_sequence(PrinterSequence sequence);

  /// Hands every buffered printer byte to the target (on the screen nothing
  /// is buffered). Can raise a printer fault.
  void flush();

  // OutputStream. On the printer: bytes of 32 and up count a column, CR sets
  // 0, BS takes one off, other control bytes count nothing; every CR gains an
  // LF; at column 80 the line is ended by itself; a line end is CR LF. The
  // bytes reach the port at each CR LF (so no later than each line end), at
  // the end of each sequence, at flush and at close; a printer fault can be
  // raised by any of these. On the screen: the screen's cursor column minus
  // 1, and writes go to the screen. Writing on a closed channel raises
  // kChannelNotOpen; its column is 0.
  int column() const override;
  void write_text(std::string_view text) override;
  void end_line() override;

 private:
  enum class Device { kClosed, kScreen, kPrinter };

  void require_open() const;
  /// Bytes to the printer with the column rules, one at a time.
  void put_bytes(std::string_view bytes);
  void put_byte(char c);
  void store(char c);
  void hand_over(PrinterPort& port);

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

}  // namespace amortize

#endif  // AMORTIZE_REPORT_REPORT_CHANNEL_H_
