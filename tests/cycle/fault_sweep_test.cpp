// Printer faults at every byte of whole printed reports (a 35-year home
// loan, a rule-of-78s loan, a variable-rate loan), in process: for
// each offset of a good run's printer bytes the same answers run again
// against a printer that fails there, once with a fault that stays and once
// with one that clears before the reset. Each run must end through the
// error trap with the fault's reason, the printer holding exactly the bytes
// before the fault (and the final reset when it cleared), and the screen
// showing what the good run showed up to the hand-over that failed, then
// the end: "PROGRAM ENDED" when the reset went out, the fault's text on a
// row of its own when it failed again. The CSV export gets the run's rows
// only when the fault came after the report was complete and handed over
// (in the final reset), and then exactly those of the good run.
//
// The offsets of each report are split into shards, each a test of its own,
// so that ctest runs them side by side.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cycle/run_cycle.h"
#include "tests/support/memory_csv.h"
#include "tests/support/memory_printer.h"
#include "tests/support/test_console.h"

namespace amortize {
namespace {

using namespace std::string_literals;

const std::string kEpsonFinalReset = "\x1bl\x00\x1bP\r\n"s;       // ESC l 0, ESC P, CR LF
const std::string kProprinterFinalReset = "\x12\x1bX\x01P\r\n"s;  // DC2, ESC X 1 80, CR LF

struct Report {
  const char* name;
  std::vector<std::string> answers;
  const std::string* final_reset;
};

const Report kReports[] = {
    {"home_35_years",
     {"E", "P", "HOME", "JANE DOE", "\"12 OAK ST, APT 4\"", "SALEM, OR", "35,0", "", "Y", "99",
      "1", "30", "250000", "7.75", "N"},
     &kEpsonFinalReset},
    {"rule_of_78s_6_years",
     {"I", "P", "AUTO", "R", "TOM ROE", "2 PINE AVE", "AUSTIN, TX", "6,0", "5", "12", "45",
      "15000", "9.5", "N"},
     &kProprinterFinalReset},
    {"variable_rate_25_years",
     {"E", "P", "HOME", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL", "25,0", "", "Y", "85", "1",
      "30", "120000", "100", "8.5", "6,87", "10", "9.25", "Y", "1,92", "0", "7.5", "N", "N"},
     &kEpsonFinalReset},
};

constexpr int kShards = 10;

// A port that notes, at each hand-over, how much of the screen's transcript
// had been written, then passes the bytes to the memory printer's port.
class NotingPort : public PrinterPort {
 public:
  NotingPort(std::unique_ptr<PrinterPort> port, const TestConsole& console,
             std::vector<std::size_t>& transcript_at_write)
      : port_(std::move(port)), console_(console), transcript_at_write_(transcript_at_write) {}
  void write(std::string_view bytes) override {
    transcript_at_write_.push_back(console_.transcript().size());
    port_->write(bytes);
  }
  void close() override { port_->close(); }

 private:
  std::unique_ptr<PrinterPort> port_;
  const TestConsole& console_;
  std::vector<std::size_t>& transcript_at_write_;
};

struct GoodRun {
  std::string printed;
  std::string transcript;
  std::vector<std::string> exported;
  // Per hand-over: its first byte's offset and the transcript length then.
  std::vector<std::size_t> first_byte;
  std::vector<std::size_t> transcript_at_write;
};

GoodRun good_run(const Report& report) {
  GoodRun run;
  TestConsole console;
  MemoryPrinter printer;
  PrinterOpener open = printer.opener();
  for (const std::string& answer : report.answers) console.type_line(answer);
  MemoryCsv csv;
  {
    RunCycle cycle(
        console,
        [&] { return std::make_unique<NotingPort>(open(), console, run.transcript_at_write); },
        &csv);
    const ProgramEnd end = cycle.run();
    EXPECT_EQ(end.exit_status, 0) << end.reason;
  }
  run.exported = csv.writes;
  run.printed = printer.bytes();
  run.transcript = console.transcript();
  std::size_t offset = 0;
  for (const std::string& block : printer.writes()) {
    run.first_byte.push_back(offset);
    offset += block.size();
  }
  return run;
}

// The transcript length at the hand-over that holds byte `offset`.
std::size_t transcript_before(const GoodRun& run, std::size_t offset) {
  std::size_t write = 0;
  while (write + 1 < run.first_byte.size() && run.first_byte[write + 1] <= offset) ++write;
  return run.transcript_at_write[write];
}

class FaultSweep : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(FaultSweep, EveryOffsetEndsThroughTheTrapWithTheBytesBeforeIt) {
  const Report& report = kReports[std::get<0>(GetParam())];
  const int shard = std::get<1>(GetParam());
  static GoodRun runs[std::size(kReports)];
  GoodRun& good = runs[std::get<0>(GetParam())];
  if (good.printed.empty()) good = good_run(report);
  ASSERT_GT(good.printed.size(), 1000u);
  ASSERT_TRUE(good.printed.ends_with(*report.final_reset));
  // The heading before the screen's line of the column headings, the table
  // (in full blocks for the long report), the end of the report, the reset:
  // faults land in each kind of hand-over.
  ASSERT_GE(good.first_byte.size(), 3u);
  ASSERT_EQ(good.exported.size(), 1u);
  const std::size_t report_bytes = good.printed.size() - report.final_reset->size();

  int failures = 0;
  for (std::size_t offset = static_cast<std::size_t>(shard); offset < good.printed.size();
       offset += kShards) {
    for (bool clears : {false, true}) {
      TestConsole console;
      MemoryPrinter printer;
      if (clears) {
        printer.fail_once_at_byte(offset, ENOSPC);
      } else {
        printer.fail_at_byte(offset, ENOSPC);
      }
      for (const std::string& answer : report.answers) console.type_line(answer);
      ProgramEnd end;
      MemoryCsv csv;
      {
        RunCycle cycle(console, printer.opener(), &csv);
        end = cycle.run();
      }
      const std::vector<std::string> expected_export =
          offset < report_bytes ? std::vector<std::string>{} : good.exported;
      const std::string kept = good.printed.substr(0, offset);
      const std::string expected_bytes = clears ? kept + *report.final_reset : kept;
      const std::string& t = console.transcript();
      const std::size_t before = transcript_before(good, offset);
      const std::string_view rest = std::string_view(t).substr(std::min(before, t.size()));
      const bool screen_ok =
          t.compare(0, before, good.transcript, 0, before) == 0 &&
          (clears ? rest == "PROGRAM ENDED\n"
                  : (rest == "Out of paper\n" || rest == "\nOut of paper\n"));
      const bool ok = end.exit_status == 1 && end.reason == "Out of paper" &&
                      printer.bytes() == expected_bytes && printer.open_ports() == 0 && screen_ok &&
                      csv.writes == expected_export;
      if (!ok && ++failures <= 5) {
        ADD_FAILURE() << report.name << ", fault at byte " << offset << " of "
                      << good.printed.size() << (clears ? " that clears" : " that stays")
                      << ": status " << end.exit_status << ", reason \"" << end.reason
                      << "\", printer " << printer.bytes().size() << " bytes (expected "
                      << expected_bytes.size()
                      << (printer.bytes() == expected_bytes ? ", the same" : ", others")
                      << "), CSV " << csv.writes.size() << " writes (expected "
                      << expected_export.size()
                      << "), screen after the good run's first " << before << " characters: "
                      << testing::PrintToString(std::string(rest.substr(0, 200)));
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    PrintedReports, FaultSweep,
    testing::Combine(testing::Range(0, static_cast<int>(std::size(kReports))), testing::Range(0, kShards)),
    [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
      return std::string(kReports[std::get<0>(info.param)].name) + "_shard" +
             std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace amortize
