// The report channel: the one stream of the whole report, opened on the
// screen ("SCRN:") or on the printer ("LPT1:"), with the printer's command
// sequences.
#ifndef AMORTIZE_REPORT_REPORT_CHANNEL_H_
#define AMORTIZE_REPORT_REPORT_CHANNEL_H_

#include <memory>
#include <string>

#include "console/console.h"
#include "console/output_stream.h"
#include "engine/loan_record.h"
#include "report/printer_port.h"

namespace amortize {

enum class PrinterSequence {
  kHeadingSetup,
  kTableSetup,
  kUnderlineOn,
  kUnderlineOff,
  kReportEnd,
  kFinalReset,
  kReopenReset,
};

class ReportChannel : public OutputStream {
 public:
  ReportChannel(const LoanRecord& loan, Console& screen, PrinterOpener open_printer);
  ~ReportChannel() override;

  /// Opens the channel on the device named by loan.output_device; nothing is
  /// written. Opening the printer can raise a printer fault.
  void open();
  /// Closes the channel (a closed one: nothing happens); nothing is written.
  void close();
  bool is_open() const;
  bool on_printer() const;

  /// Writes the sequence for the current printer_kind when output_device is
  /// "LPT1:"; on the screen nothing at all.
  void write_printer_sequence(PrinterSequence sequence);

  /// Hands every buffered printer byte to the target.
  void flush();

  // OutputStream. On the printer: bytes of 32 and up count a column, CR sets
  // 0, BS takes one off, other control bytes count nothing; every CR gains an
  // LF; at column 80 the line is ended by itself. On the screen: the screen's
  // cursor column minus 1.
  int column() const override;
  void write_text(std::string_view text) override;
  void end_line() override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace amortize

#endif  // AMORTIZE_REPORT_REPORT_CHANNEL_H_
