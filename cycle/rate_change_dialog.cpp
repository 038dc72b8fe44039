/*
 * Fills the rate-change table from the console, one entry per pass of the outer loop, with the
 * raised count serving as the index of the entry being typed. The month and year just read are
 * used three times: stored, shown again in the next two questions, and turned into the effective
 * month.
 */
#include "cycle/rate_change_dialog.h"

#include <string>
#include <string_view>

#include "console/typed_answer.h"
#include "engine/answer_checks.h"
#include "engine/rate_change.h"
#include "text/line_placement.h"
#include "text/rate_change_questions.h"

namespace amortize {

namespace {

namespace question = rate_change_question;

// The question, the change's month and year as plain single numbers (" 2 ",
// "/", " 91 "), the tail, a line end; recorded as it reads on the screen.
void write_dated_question(Console& console, RunProgress& progress, std::string_view text,
                          float month, float year, std::string_view tail) {
  write_plain_statement(console.stream(), {text, month, "/", year, tail});
  progress.asking(question::dated(text, month, year, tail));
}

// The question on a line of its own, recorded as asked.
void write_question(Console& console, RunProgress& progress, std::string_view text) {
  console.write_line(text);
  progress.asking(text);
}

}  // namespace

void run_rate_change_dialog(LoanAnswers& answers, Console& console, RunProgress& progress) {
  RateChangeTable& changes = answers.rate_changes;

  console.end_line();
  write_question(console, progress, question::kInitialRate);
  console.end_line();
  answers.rate_percent = ask_single(console);
  console.end_line();
  // begin_run's step (start_run) has set rate_change_count to 0.

  std::string another;
  do {
    write_question(console, progress, question::kChangeDate);
    console.end_line();
    // The count goes up before the date is read, so entries start at 1: a count of 0 becomes 1 and
    // the first change is j = 1. An error raised while reading or storing the date therefore
    // leaves the count already including that change.
    answers.rate_change_count = to_single(wide(answers.rate_change_count) + kOneSingle);
    const long double j = wide(answers.rate_change_count);
    const auto [month, year] = ask_two_singles(console);
    // Must come before the other writes at j: a change too many raises here, before its days, rate
    // or effective month are touched.
    store_change_date(answers, j, month, year);
    console.end_line();

    do {
      write_dated_question(console, progress, question::kDays, month, year, question::kDaysTail);
      console.end_line();
      changes.days_at_old_rate[j] = ask_single(console);
      // A refused number stays in the table only until the next answer overwrites it; the date is
      // not asked again.
      console.end_line();
    } while (!accepts_days_at_old_rate(changes.days_at_old_rate[j]));

    write_dated_question(console, progress, question::kNewRate, month, year,
                         question::kNewRateTail);
    console.end_line();
    changes.new_rate_percent[j] = ask_single(console);
    console.end_line();

    changes.effective_month[j] = effective_month(month, year, answers.first_due_year);

    write_question(console, progress, question::kAnotherChange);
    console.end_line();
    another = ask_text(console);
    console.end_line();
  } while (another == "Y");
}

}  // namespace amortize
