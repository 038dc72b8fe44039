// A 35-year HOME loan of 150,000.00 at 7.75 % (420 detail lines): the
// figuring alone into a sink that keeps nothing, and the whole run of the
// program (dialog, report on the printer, closing question) with the screen
// and the printer in memory.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cycle/run_cycle.h"
#include "engine/schedule.h"
#include "tests/support/recording_printer.h"
#include "tests/support/test_console.h"

namespace amortize {
namespace {

void type_answers(TestConsole& console) {
  console.type_lines({"E", "P", "HOME", "JANE DOE", "\"12 OAK ST, APT 4\"", "SALEM, OR", "35,0", "",
                      "Y", "99", "1", "30", "150000", "7.75", "N"});
}

RecordingPrinter& quiet_printer() {
  static RecordingPrinter printer([](std::string_view) {});
  return printer;
}

// A sink that keeps nothing but a count, so that the walk cannot be dropped.
class CountingSink : public ScheduleSink {
 public:
  void detail_row(const ScheduleRow& row) override {
    ++rows_;
    benchmark::DoNotOptimize(row.balance);
  }
  void year_total(float, double amount) override { benchmark::DoNotOptimize(amount); }
  void loan_closed(const LoanClosing& closing) override {
    benchmark::DoNotOptimize(closing.life_interest());
  }
  int rows() const { return rows_; }

 private:
  int rows_ = 0;
};

// The loan's answers and figures after one whole run: figuring it again
// repeats the run's figuring, which sets every table and total afresh.
struct AnsweredLoan {
  LoanAnswers answers;
  LoanFigures figures;
};

AnsweredLoan answered_loan() {
  TestConsole console;
  type_answers(console);
  RunCycle cycle(console, quiet_printer().opener());
  cycle.run();
  return {cycle.answers(), cycle.figures()};
}

void BM_FigureSchedule(benchmark::State& state) {
  const AnsweredLoan answered = answered_loan();
  int rows = 0;
  for (auto _ : state) {
    AnsweredLoan loan = answered;
    CountingSink sink;
    FiguringProgress progress;
    figure_loan(loan.answers, loan.figures, sink, progress);
    rows = sink.rows();
  }
  if (rows != 420) state.SkipWithError("the schedule should have 420 rows");
  state.counters["rows"] = rows;
}
BENCHMARK(BM_FigureSchedule);

void BM_WholeRunInMemory(benchmark::State& state) {
  std::size_t screen_bytes = 0;
  std::size_t printer_bytes = 0;
  int status = -1;
  for (auto _ : state) {
    TestConsole console;
    type_answers(console);
    RecordingPrinter printer([](std::string_view) {});
    RunCycle cycle(console, printer.opener());
    status = cycle.run().exit_status;
    screen_bytes = console.transcript().size();
    printer_bytes = printer.bytes().size();
  }
  if (status != 0 || printer_bytes < 30000) state.SkipWithError("the run did not print its report");
  state.counters["screen_bytes"] = static_cast<double>(screen_bytes);
  state.counters["printer_bytes"] = static_cast<double>(printer_bytes);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(printer_bytes));
}
BENCHMARK(BM_WholeRunInMemory);

}  // namespace
}  // namespace amortize
