#include "cycle/rate_change_dialog.h"

#include <string>
#include <string_view>

#include "console/typed_answer.h"
#include "engine/rate_change.h"
#include "text/line_placement.h"
#include "text/number_text.h"

namespace amortize {

namespace {

constexpr std::string_view kInitialRateQuestion =
    "WHAT IS THE INITIAL INTEREST RATE IN PERCENT (10.5,ETC)";
constexpr std::string_view kChangeDateQuestion =
    "IN WHAT MONTH & YEAR DID INTEREST RATE CHANGE (2,91,ETC)";
constexpr std::string_view kDaysQuestion = "HOW MANY DAYS IN";
// Seven blanks before the parenthesis.
constexpr std::string_view kDaysQuestionTail = "IS INTEREST APPLIED AT OLD RATE       (0-29)";
constexpr std::string_view kNewRateQuestion = "WHAT IS THE REVISED INTEREST RATE EFFECTIVE";
constexpr std::string_view kNewRateQuestionTail = "IN PERCENT (11.50,ETC)";
constexpr std::string_view kAnotherChangeQuestion =
    "DID INTEREST RATE CHANGE ANOTHER TIME (Y OR N)";

constexpr float kMostDaysAtOldRate = 29;

// The question, the change's month and year as plain single numbers (" 2 ",
// "/", " 91 "), the tail, a line end; recorded as it reads on the screen.
void write_dated_question(Console& console, RunProgress& progress, std::string_view question,
                          float month, float year, std::string_view tail) {
  write_plain_statement(console.stream(), {question, month, "/", year, tail});
  progress.asking(std::string(question) + std::string(format_plain_number(month).view()) + "/" +
                  std::string(format_plain_number(year).view()) + std::string(tail));
}

// The question on a line of its own, recorded as asked.
void write_question(Console& console, RunProgress& progress, std::string_view question) {
  console.write_line(question);
  progress.asking(question);
}

}  // namespace

void run_rate_change_dialog(LoanRecord& loan, Console& console, RunProgress& progress) {
  RateChangeTable& changes = loan.rate_changes;

  console.end_line();
  write_question(console, progress, kInitialRateQuestion);
  console.end_line();
  loan.rate_percent = ask_single(console);
  console.end_line();
  // begin_run has set rate_change_count to 0.

  do {
    write_question(console, progress, kChangeDateQuestion);
    console.end_line();
    loan.rate_change_count = to_single(wide(loan.rate_change_count) + kOneSingle);
    const long double j = wide(loan.rate_change_count);
    const auto [month, year] = ask_two_singles(console);
    // An eleventh change has no entry.
    if (j > RateChangeTable::kLastChange)
      raise_run_time_error(error_text::kSubscriptOutOfRange,
                           "at most " + std::to_string(RateChangeTable::kLastChange) + " rate changes");
    changes.change_month[j] = month;
    changes.change_year[j] = year;
    console.end_line();

    do {
      write_dated_question(console, progress, kDaysQuestion, month, year, kDaysQuestionTail);
      console.end_line();
      changes.days_at_old_rate[j] = ask_single(console);
      console.end_line();
    } while (changes.days_at_old_rate[j] > kMostDaysAtOldRate);

    write_dated_question(console, progress, kNewRateQuestion, month, year, kNewRateQuestionTail);
    console.end_line();
    changes.new_rate_percent[j] = ask_single(console);
    console.end_line();

    changes.effective_month[j] = effective_month(month, year, loan.first_due_year);

    write_question(console, progress, kAnotherChangeQuestion);
    console.end_line();
    loan.payment_choice = ask_text(console);
    console.end_line();
  } while (loan.payment_choice == "Y");
}

}  // namespace amortize
