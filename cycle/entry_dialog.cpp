#include "cycle/entry_dialog.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "console/typed_answer.h"

namespace amortize {

namespace {

constexpr std::string_view kCapsLockBanner =
    "           ******PUSH CAPS LOCK BUTTON ON***TURN PRINTER ON******";
constexpr std::string_view kPrinterQuestion =
    "TYPE OF PRINTER OR EMULATION - EPSON OR IBM PROPRINTER (E OR I)";
constexpr std::string_view kOutputQuestion = "OUTPUT ON SCREEN OR PRINTER (S OR P)";
constexpr std::string_view kLoanTypeQuestion =
    "WHAT TYPE OF LOAN IS THIS (HOME, HOME EQUITY, AUTO, PERSONAL, 2ND MORTGAGE, ETC)";
constexpr std::string_view kMethodQuestion =
    "LOAN BASED ON SIMPLE INTERST OR RULE  OF 78'S (S OR R)";
constexpr std::string_view kNameQuestion = "WHAT IS THE BORROWER'S NAME";
constexpr std::string_view kStreetQuestion = "WHAT IS THE BORROWER'S STREET ADDRESS";
constexpr std::string_view kCityStateQuestion = "WHAT IS THE BORROWER'S CITY AND STATE";
constexpr std::size_t kCityStatePadding = 123;
constexpr std::string_view kTermQuestion =
    "HOW MANY YEARS AND MONTHS IS THE LOAN (YY,MM) - ENTER 0,0 FOR A SINGLE PAYMENT  LOAN";
constexpr std::string_view kTermMessage =
    "YY MUST BE GREATER THAN ZERO AND MM MUST BE BETWEEN 1 AND 11";
constexpr std::string_view kPaymentChoiceQuestion =
    "DO YOU WISH TO SPECIFY THE MONTHLY PAYMENT (Y OR RETURN FOR N)";
constexpr std::string_view kPaymentQuestion = "WHAT IS THE MONTHLY PAYMENT (NO COMMAS OR $)";
constexpr std::string_view kScheduleQuestion =
    "PRINT ENTIRE AMORTIZATION SCHEDULE (Y OR N - N PRINTS ONLY TO END OF FIRST YEAR)";
constexpr std::string_view kYearQuestion = "IN WHICH YEAR WAS THE FIRST PAYMENT DUE (91,ETC)";
constexpr std::string_view kMonthQuestion = "IN WHICH MONTH WAS THE FIRST PAYMENT DUE (1,2,ETC)";
constexpr std::string_view kLoanDaysQuestion = "FOR HOW MANY DAYS IS THE LOAN (30,ETC)";
constexpr std::string_view kFirstPeriodDaysQuestion =
    "FOR HOW MANY DAYS WAS INTEREST APPLIED FOR THE FIRST PAYMENT (30,ETC)";
constexpr std::string_view kPrincipalQuestion = "WHAT IS THE PRINCIPAL OF THE LOAN (NO COMMAS)";
constexpr std::string_view kRateQuestion = "WHAT IS THE NOMINAL INTEREST RATE IN PERCENT (10.5,ETC)";
constexpr std::size_t kRatePadding = 25;
constexpr std::string_view kRateHint = "ENTER 100 FOR VARIABLE RATES";

// These three fill their rows exactly, so the screen shows no empty row after
// them although nothing but a line end follows.
static_assert(kLoanTypeQuestion.size() == 80);
static_assert(kScheduleQuestion.size() == 80);
static_assert(kRateQuestion.size() + kRatePadding == 80);
// The prompt fills two rows and leaves its "?" in column 1 of the third.
static_assert(kCityStateQuestion.size() + kCityStatePadding + 1 == 161);

void write_line(Console& console, std::string_view text) {
  console.write_text(text);
  console.end_line();
}

void empty_line(Console& console) { console.end_line(); }

void ask_printer_kind(LoanRecord& loan, Console& console) {
  bool show_banner = true;
  for (;;) {
    if (show_banner) {
      empty_line(console);
      write_line(console, kCapsLockBanner);
      empty_line(console);
    }
    write_line(console, kPrinterQuestion);
    empty_line(console);
    loan.printer_kind = ask_text(console);
    if (texts_equal(loan.printer_kind, "E") || texts_equal(loan.printer_kind, "I")) return;
    // A lower-case letter means Caps Lock is off, so the reminder comes back.
    show_banner = texts_equal(loan.printer_kind, "e") || texts_equal(loan.printer_kind, "i");
  }
}

void ask_output_device(LoanRecord& loan, Console& console) {
  for (;;) {
    empty_line(console);
    write_line(console, kOutputQuestion);
    empty_line(console);
    loan.output_device = ask_text(console);
    if (texts_equal(loan.output_device, "S")) {
      loan.output_device = "SCRN:";
      return;
    }
    if (texts_equal(loan.output_device, "P")) {
      loan.output_device = "LPT1:";
      return;
    }
  }
}

void ask_loan_type(LoanRecord& loan, Console& console) {
  empty_line(console);
  write_line(console, kLoanTypeQuestion);
  loan.loan_type = ask_text(console);
  empty_line(console);
}

void ask_interest_method(LoanRecord& loan, Console& console) {
  for (;;) {
    write_line(console, kMethodQuestion);
    empty_line(console);
    loan.interest_method = ask_text(console);
    empty_line(console);
    // Only this answer forgives lower case.
    if (texts_equal(loan.interest_method, "s")) loan.interest_method.assign(1, 'S');
    if (texts_equal(loan.interest_method, "r")) loan.interest_method.assign(1, 'R');
    if (texts_equal(loan.interest_method, "S") || texts_equal(loan.interest_method, "R")) return;
  }
}

void ask_borrower(LoanRecord& loan, Console& console) {
  write_line(console, kNameQuestion);
  empty_line(console);
  loan.borrower_name = ask_text(console);
  empty_line(console);

  write_line(console, kStreetQuestion);
  empty_line(console);
  loan.borrower_street = ask_text(console);
  empty_line(console);

  // Read as a whole line so that "CITY, STATE" needs no quotes.
  std::string prompt(kCityStateQuestion);
  prompt.append(kCityStatePadding, ' ');
  prompt.push_back('?');
  loan.borrower_city_state = whole_line_answer(console, prompt);
  empty_line(console);
}

void ask_term(LoanRecord& loan, Console& console) {
  for (;;) {
    write_line(console, kTermQuestion);
    empty_line(console);
    const auto [years, months] = ask_two_singles(console);
    loan.term_years = years;
    loan.term_extra_months = months;
    empty_line(console);
    // 0,0 passes: it is the single-payment loan, whatever the message says.
    if (!(loan.term_years < 0 || loan.term_extra_months < 0 || loan.term_extra_months > 11)) return;
    write_line(console, kTermMessage);
  }
}

void ask_home_loan_options(LoanRecord& loan, Console& console) {
  write_line(console, kPaymentChoiceQuestion);
  empty_line(console);
  loan.payment_choice = ask_text(console);
  empty_line(console);
  if (texts_equal(loan.payment_choice, "Y")) {
    write_line(console, kPaymentQuestion);
    empty_line(console);
    loan.specified_payment = ask_double(console);
    empty_line(console);
  }

  write_line(console, kScheduleQuestion);
  loan.full_schedule = ask_text(console);
  empty_line(console);
}

void ask_first_due_date(LoanRecord& loan, Console& console) {
  for (;;) {
    write_line(console, kYearQuestion);
    empty_line(console);
    loan.first_due_year = ask_single(console);
    empty_line(console);
    if (!(loan.first_due_year >= 100 || loan.first_due_year < 0)) break;
  }
  for (;;) {
    write_line(console, kMonthQuestion);
    empty_line(console);
    loan.first_due_month = ask_single(console);
    empty_line(console);
    // Negative months pass here; the schedule tables refuse them later.
    if (!(loan.first_due_month == 0 || loan.first_due_month > 12)) break;
  }
}

void ask_first_period_days(LoanRecord& loan, Console& console) {
  write_line(console, term_in_months(loan) == kZeroSingle ? kLoanDaysQuestion : kFirstPeriodDaysQuestion);
  empty_line(console);
  loan.first_period_days = ask_single(console);
  empty_line(console);
}

void ask_principal(LoanRecord& loan, Console& console) {
  for (;;) {
    write_line(console, kPrincipalQuestion);
    empty_line(console);
    loan.principal = ask_double(console);
    if (loan.principal > 0) return;
  }
}

void ask_rate(LoanRecord& loan, Console& console) {
  std::string question(kRateQuestion);
  question.append(kRatePadding, ' ');
  for (;;) {
    empty_line(console);
    // The padded question fills its row; the hint continues on the next one.
    console.write_text(question);
    write_line(console, kRateHint);
    empty_line(console);
    loan.rate_percent = ask_single(console);
    if (!(loan.rate_percent < 0)) return;
  }
}

}  // namespace

void run_entry_dialog(LoanRecord& loan, Console& console, ReportChannel& channel) {
  ask_printer_kind(loan, console);
  ask_output_device(loan, console);
  channel.open();
  ask_loan_type(loan, console);
  const bool home_loan = is_home_loan(loan);
  if (!home_loan) ask_interest_method(loan, console);
  ask_borrower(loan, console);
  ask_term(loan, console);
  if (home_loan) ask_home_loan_options(loan, console);
  ask_first_due_date(loan, console);
  ask_first_period_days(loan, console);
  ask_principal(loan, console);
  ask_rate(loan, console);
}

}  // namespace amortize
