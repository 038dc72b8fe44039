// Test doubles for the report tests: the recording printer as a MemoryPrinter
// that fails the running test when bytes reach a closed port, and a rig of a
// report channel over a test console and such a printer.
#ifndef AMORTIZE_TESTS_SUPPORT_MEMORY_PRINTER_H_
#define AMORTIZE_TESTS_SUPPORT_MEMORY_PRINTER_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/test_console.h"
#include "tests/support/test_loan.h"
#include "report/report_channel.h"
#include "tests/support/recording_printer.h"

namespace amortize {

class MemoryPrinter : public RecordingPrinter {
 public:
  MemoryPrinter()
      : RecordingPrinter([](std::string_view bytes) {
          ADD_FAILURE() << "bytes written to a closed printer port: " << testing::PrintToString(std::string(bytes));
        }) {}
};

/// A report channel over a test console and a memory printer, with a loan
/// for the report writers to read. Fill `loan` as the test needs;
/// open_on_screen() and open_on_printer() set output_device (and
/// printer_kind) and open the channel on them.
struct ReportRig {
  TestLoan loan;
  TestConsole screen;
  MemoryPrinter printer;
  ReportChannel channel{screen, printer.opener()};

  void open_on_screen() {
    loan.output_device = "SCRN:";
    channel.open(loan.output_device, loan.printer_kind);
  }
  /// `kind`: "E" Epson, anything else the Proprinter.
  void open_on_printer(const std::string& kind = "E") {
    loan.printer_kind = kind;
    loan.output_device = "LPT1:";
    channel.open(loan.output_device, loan.printer_kind);
  }
};

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_MEMORY_PRINTER_H_
