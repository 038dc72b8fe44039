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
#include "engine/answer_checks.h"
#include "text/output_stream.h"
#include "report/printer_line.h"
#include "report/printer_port.h"
#include "report/printer_sequences.h"

namespace amortize {

class ReportChannel : public OutputStream {
 public:
  /// The channel starts closed. `open_printer` is called at each open on
  /// "LPT1:". The screen must outlive the channel, which hooks itself into
  /// it (Console::set_before_output) to hand its held printer bytes over
  /// before every screen write and every read.
  ReportChannel(Console& screen, PrinterOpener open_printer);
  /// A channel still open offers its held bytes to the port without
  /// waiting (hand_over_without_waiting) and drops the port.
  ~ReportChannel() override;
  ReportChannel(const ReportChannel&) = delete;
  ReportChannel& operator=(const ReportChannel&) = delete;

  /// Opens the channel on `device` ("SCRN:" or "LPT1:", the output_device
  /// answer at this moment); the sequences written until it is closed are
  /// the ones of `printer_kind` (Epson when it is exactly "E", else the
  /// Proprinter). Nothing is written; the printer column starts at 0.
  /// Opening the printer can raise a printer fault, and the channel stays
  /// closed. Raises kChannelAlreadyOpen on an open channel, kUnknownDevice
  /// (followed by the device text) for any other device.
  void open(std::string_view device, std::string_view printer_kind);
  /// Closes the channel (a closed one: nothing happens); nothing is written.
  /// On the printer the held bytes go to the port first, then the port is
  /// closed; either can raise a printer fault, and the channel is closed all
  /// the same.
  void close();
  bool is_open() const;
  /// True while the channel is open on "LPT1:".
  bool on_printer() const;

  /// Writes the sequence of the printer kind given at the opening when the
  /// channel is open on "LPT1:", through the line rules; on the screen
  /// nothing at all. FinalReset and ReopenReset are
  /// handed over at once, the others are held like text. Raises
  /// kChannelNotOpen on a closed channel.
  void write_printer_sequence(PrinterSequence sequence);

  /// Hands every held printer byte to the target (on the screen nothing is
  /// held). Can raise a printer fault, or pass on the port's stop or
  /// terminate request.
  void flush();
  /// The way out after a stop or terminate request: the held bytes are
  /// offered to the port without waiting; what a stalled target does not
  /// take at once is dropped. Raises nothing; the channel stays open.
  void hand_over_without_waiting();

  /// Printer bytes the channel holds at most; when it is full they go to the
  /// target.
  static constexpr std::size_t kHeldBytes = 16 * 1024;

  // OutputStream. On the printer the bytes pass the line rules of
  // PrinterLine (every CR gains an LF, the column, CR LF at column 80); a
  // line end is CR LF. The bytes are held and reach the port in large blocks: before anything is
  // written to the screen, before every read from the keyboard, when
  // kHeldBytes are held, at flush and at close. A printer fault can be
  // raised by any of these, so it surfaces at the same place of the screen
  // as if every byte went out at once. On the screen: the screen's cursor
  // column minus 1, and writes go to the screen. Writing on a closed channel
  // raises kChannelNotOpen; its column is 0.
  int column() const override;
  void write_text(std::string_view text) override;
  void end_line() override;

 private:
  enum class Device { kClosed, kScreen, kPrinter };

  void require_open() const;
  /// Bytes to the printer through the line rules, held in the buffer.
  void put_bytes(std::string_view bytes);
  void store(std::string_view bytes);
  void hand_over(PrinterPort& port);

  Console& screen_;
  PrinterOpener open_printer_;
  Device device_ = Device::kClosed;
  bool epson_ = false;
  std::unique_ptr<PrinterPort> port_;
  PrinterLine line_;
  // Only the first used_ bytes are ever read: left uninitialised, as the
  // channel is made afresh for every program run.
  std::array<char, kHeldBytes> buffer_;
  std::size_t used_ = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_REPORT_REPORT_CHANNEL_H_
