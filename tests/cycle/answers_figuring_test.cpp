// A loan figured from its answers alone against the same answers typed into
// the run cycle: the same export rows for a loan of every kind, and for a
// loan that ends through the error trap the same line for standard error.
#include "text/answers_figuring.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cycle/run_cycle.h"
#include "engine/rate_change.h"
#include "tests/support/memory_csv.h"
#include "tests/support/memory_printer.h"
#include "tests/support/test_console.h"
#include "text/question_rows.h"
#include "text/schedule_csv.h"
#include "text/typed_line.h"

namespace amortize {
namespace {

// One rate change as typed: "MONTH,YEAR", the days, the new rate.
struct TypedChange {
  std::string date;
  std::string days;
  std::string rate;
};

// A loan's answers as the dialog's lines. `method` is asked of a loan that
// is no home loan, `payment` and `schedule` of a home loan (an empty payment
// is the payment question answered with RETURN); `initial` and `changes` at
// a rate of 100.
struct LoanLines {
  const char* name;
  std::string loan_type;
  std::string method;
  std::string term;
  std::string payment;
  std::string schedule;
  std::string year, month, days, principal, rate;
  std::string initial;
  std::vector<TypedChange> changes;
};

bool is_home(const std::string& loan_type) {
  LoanAnswers answers;
  answers.loan_type = loan_type;
  return is_home_loan(answers);
}

// The lines typed to the run cycle: printer and output first, the closing
// question answered N.
std::vector<std::string> dialog_lines(const LoanLines& loan) {
  std::vector<std::string> lines = {"E", "S", loan.loan_type};
  const bool home = is_home(loan.loan_type);
  if (!home) lines.push_back(loan.method);
  for (const char* text : {"JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL"}) lines.emplace_back(text);
  lines.push_back(loan.term);
  if (home) {
    lines.push_back(loan.payment.empty() ? "" : "Y");
    if (!loan.payment.empty()) lines.push_back(loan.payment);
    lines.push_back(loan.schedule);
  }
  for (const std::string* answer : {&loan.year, &loan.month, &loan.days, &loan.principal, &loan.rate})
    lines.push_back(*answer);
  if (!loan.changes.empty()) {
    lines.push_back(loan.initial);
    for (std::size_t j = 0; j < loan.changes.size(); ++j) {
      lines.push_back(loan.changes[j].date);
      lines.push_back(loan.changes[j].days);
      lines.push_back(loan.changes[j].rate);
      lines.push_back(j + 1 < loan.changes.size() ? "Y" : "N");
    }
  }
  lines.emplace_back("N");
  return lines;
}

// A typed number read as the dialog reads it.
std::vector<AnswerValue> read(const std::string& line, std::initializer_list<FieldKind> kinds) {
  ParsedAnswer answer = parse_answer(line, std::span<const FieldKind>(kinds.begin(), kinds.size()));
  EXPECT_EQ(answer.outcome, ParsedAnswer::Outcome::kAccepted) << line;
  answer.values.resize(kinds.size());
  return answer.values;
}
float single(const std::string& line) { return read(line, {FieldKind::kSingle})[0].single; }

// The same answers stored as the entry dialog stores them, each through its
// check, and the rate changes as typed.
struct StoredLoan {
  LoanAnswers answers;
  float initial = 0;
  std::vector<TypedRateChange> changes;
};

StoredLoan stored(const LoanLines& loan) {
  StoredLoan out;
  LoanAnswers& a = out.answers;
  a.printer_kind = "E";
  a.output_device = "S";
  a.loan_type = loan.loan_type;
  a.interest_method = loan.method;
  a.borrower_name = "JOHN SMITH";
  a.borrower_street = "1 MAIN ST";
  a.borrower_city_state = "SPRINGFIELD, IL";
  const std::vector<AnswerValue> term = read(loan.term, {FieldKind::kSingle, FieldKind::kSingle});
  a.term_years = term[0].single;
  a.term_extra_months = term[1].single;
  if (!loan.payment.empty()) a.specified_payment = read(loan.payment, {FieldKind::kDouble})[0].number;
  a.full_schedule = loan.schedule;
  a.first_due_year = single(loan.year);
  a.first_due_month = single(loan.month);
  a.first_period_days = single(loan.days);
  a.principal = read(loan.principal, {FieldKind::kDouble})[0].number;
  a.rate_percent = single(loan.rate);
  const LoanFigures none;
  for (const Question& row : questions()) {
    if (row.check == nullptr) continue;
    if (row.check == check_interest_method && is_home_loan(a)) continue;
    EXPECT_EQ(row.check(a, none), Verdict::kAccepted) << row.question;
  }
  out.initial = loan.initial.empty() ? 0 : single(loan.initial);
  for (const TypedChange& typed : loan.changes) {
    const std::vector<AnswerValue> date = read(typed.date, {FieldKind::kSingle, FieldKind::kSingle});
    out.changes.push_back({date[0].single, date[1].single, single(typed.days), single(typed.rate)});
  }
  return out;
}

// The loan's lines typed into a run cycle with the export on, and how the
// program ended.
struct TypedRun {
  explicit TypedRun(const LoanLines& loan) {
    for (const std::string& line : dialog_lines(loan)) console.type_line(line);
    end = cycle.run();
  }
  TestConsole console;
  MemoryPrinter printer;
  MemoryCsv csv;
  RunCycle cycle{console, printer.opener(), &csv};
  ProgramEnd end;
};

// Each loan names only the answers it is asked; g++ 12 reports the rest as
// missing although designated initializers give them their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

const LoanLines kLoans[] = {
    {.name = "level home loan", .loan_type = "HOME", .term = "30,0", .schedule = "Y",
     .year = "91", .month = "1", .days = "30", .principal = "100000", .rate = "10"},
    {.name = "home loan with a payment of its own", .loan_type = "HOME EQUITY", .term = "15,0",
     .payment = "1200", .schedule = "Y", .year = "95", .month = "7", .days = "45",
     .principal = "80000.10", .rate = "7.3"},
    {.name = "simple interest", .loan_type = "AUTO", .method = "s", .term = "3,0", .year = "91",
     .month = "3", .days = "45", .principal = "10000", .rate = "12"},
    {.name = "rule of 78s", .loan_type = "PERSONAL", .method = "R", .term = "2,6", .year = "99",
     .month = "11", .days = "20", .principal = "5000", .rate = "14.5"},
    {.name = "consumer loan over 72 months", .loan_type = "AUTO", .method = "S", .term = "7,0",
     .year = "5", .month = "2", .days = "30", .principal = "25000", .rate = "6"},
    {.name = "single payment of 90 days", .loan_type = "AUTO", .method = "S", .term = "0,0",
     .year = "60", .month = "4", .days = "90", .principal = "10000", .rate = "12"},
    {.name = "a few months, figured in days", .loan_type = "HOME", .term = "0,5", .schedule = "Y",
     .year = "91", .month = "4", .days = "240", .principal = "10000", .rate = "12"},
    {.name = "first-year cut-off", .loan_type = "2ND MORTGAGE", .term = "10,0", .schedule = "N",
     .year = "91", .month = "6", .days = "30", .principal = "30000", .rate = "9"},
    {.name = "variable rate with an extension", .loan_type = "HOME", .term = "15,0",
     .schedule = "Y", .year = "90", .month = "1", .days = "30", .principal = "50000",
     .rate = "100", .initial = "10", .changes = {{"12,90", "15", "11"}, {"6,95", "0", "12.5"}}},
    {.name = "variable rate changed in the next century", .loan_type = "AUTO", .method = "S",
     .term = "5,0", .year = "98", .month = "9", .days = "30", .principal = "15000", .rate = "100",
     .initial = "8", .changes = {{"3,1", "10", "9"}}},
};

TEST(FigureFromAnswers, GivesTheRowsOfTheRunCycleForLoansOfEveryKind) {
  for (const LoanLines& loan : kLoans) {
    SCOPED_TRACE(loan.name);
    const TypedRun run(loan);
    ASSERT_EQ(run.end.exit_status, 0) << run.console.transcript();
    ASSERT_EQ(run.csv.writes.size(), 1u);

    StoredLoan answers = stored(loan);
    LoanFigures figures;
    // Figures left by another loan are cleared first.
    figures.tables.interest_for[13] = 12345;
    figures.computed_payment = 1;
    ScheduleCsvWriter rows;
    rows.begin_run(1, answers.answers.borrower_name, answers.answers.loan_type, run.csv.session);
    const FiguringOutcome outcome =
        figure_from_answers(answers.answers, answers.initial, answers.changes, figures, rows);
    ASSERT_TRUE(outcome.figured()) << outcome.reason;
    EXPECT_EQ(rows.rows(), run.csv.writes[0]);
    // The answers and figures as the run left them.
    EXPECT_EQ(answers.answers.term_years, run.cycle.answers().term_years);
    EXPECT_EQ(answers.answers.rate_percent, run.cycle.answers().rate_percent);
    EXPECT_EQ(figures.computed_payment, run.cycle.figures().computed_payment);
  }
}

TEST(FigureFromAnswers, TrappedLoanGivesTheReasonOfTheRunCycle) {
  std::vector<TypedChange> eleven;
  for (int j = 1; j <= 11; ++j) eleven.push_back({std::to_string(j) + ",91", "0", "11"});
  // Each loan with the line amortize gives for it.
  const std::vector<std::pair<LoanLines, std::string>> loans = {
      {{.name = "in begin_run's step", .loan_type = "AUTO", .method = "S", .term = "1E38,0",
       .year = "91", .month = "1", .days = "30", .principal = "1000", .rate = "10"},
       "Overflow: in the term of the loan in months"},
      {{.name = "in the rate changes", .loan_type = "HOME", .term = "30,0", .schedule = "Y",
       .year = "91", .month = "1", .days = "30", .principal = "100000", .rate = "100",
       .initial = "10", .changes = {{"2,1E38", "0", "11"}}},
       "Overflow: at \"WHAT IS THE REVISED INTEREST RATE EFFECTIVE 2 / 1E+38 IN PERCENT (11.50,ETC)\""},
      {{.name = "an eleventh rate change", .loan_type = "HOME", .term = "30,0", .schedule = "Y",
       .year = "91", .month = "1", .days = "30", .principal = "100000", .rate = "100",
       .initial = "10", .changes = eleven},
       "Subscript out of range: at most 10 rate changes"},
      {{.name = "in the walk", .loan_type = "HOME", .term = "40,0", .schedule = "Y", .year = "91",
       .month = "1", .days = "30", .principal = "100000", .rate = "10"},
       "Subscript out of range: the schedule runs past month 435 of its table (the loan would run "
       "past 36 years)"},
      {{.name = "in the payment", .loan_type = "HOME", .term = "30,0", .schedule = "Y",
       .year = "91", .month = "1", .days = "30", .principal = "1E300", .rate = "1E-30"},
       "Division by zero: in the payment"},
      {{.name = "a rate change past the table", .loan_type = "HOME", .term = "30,0",
       .schedule = "Y", .year = "91", .month = "1", .days = "30", .principal = "100000",
       .rate = "100", .initial = "10", .changes = {{"1,90", "0", "11"}}},
       "Subscript out of range: rate change 1 takes effect in month 1190, past month 435 of the "
       "schedule's table"},
  };
  for (const auto& [loan, message] : loans) {
    SCOPED_TRACE(loan.name);
    const TypedRun run(loan);
    const ProgramEnd& end = run.end;
    ASSERT_EQ(end.exit_status, 1) << run.console.transcript();
    EXPECT_EQ(end.message, message);

    StoredLoan answers = stored(loan);
    LoanFigures figures;
    ScheduleCsvWriter rows;
    const FiguringOutcome outcome =
        figure_from_answers(answers.answers, answers.initial, answers.changes, figures, rows);
    EXPECT_FALSE(outcome.figured());
    EXPECT_EQ(outcome.error_text, end.reason);
    EXPECT_EQ(outcome.reason, end.message);
  }
}

#pragma GCC diagnostic pop

}  // namespace
}  // namespace amortize
