/*
 * Drives the questioning about a loan from one constant table, whose rows hold pointers to
 * LoanRecord members and to check functions instead of code per question. A caller takes a row
 * from questions() or question_of_item, has read_and_store put the typed answer into the record,
 * and then calls check_answer. That order matters because a check sees the record alone, never the
 * typed text, so a refused value is already stored and stays there until the next answer replaces
 * it. Some checks also rewrite the stored text into the form that later code compares with.
 */
#include "cycle/questions.h"

#include <array>
#include <tuple>

#include "console/typed_answer.h"
#include "engine/arithmetic.h"
#include "report/report_channel.h"
#include "text/code_page_437.h"
#include "text/output_stream.h"

namespace amortize {

namespace {

// The dialog's questions, exact to the blank.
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
// The question has 37 characters, and 37 + 123 = 160 fills two rows of 80, which pushes the tail
// to the start of the third. Rewording the question means changing this number too, or the
// assertion below stops the build.
constexpr std::size_t kCityStatePadding = 123;
constexpr std::string_view kCityStateTail = "?";
constexpr std::string_view kTermQuestion =
    "HOW MANY YEARS AND MONTHS IS THE LOAN (YY,MM) - ENTER 0,0 FOR A SINGLE PAYMENT  LOAN";
constexpr std::string_view kTermMessage =
    "YY MUST BE GREATER THAN ZERO AND MM MUST BE BETWEEN 1 AND 11";
// Its row has no check, so any answer is taken: an empty line, "N" and "y" all count as no, and
// only an exact "Y" makes the dialog ask for the payment itself. The same record field is later
// reused for other yes-or-no answers.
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
// The question has 55 characters, and 55 + 25 = 80 ends its row exactly, so the hint starts in
// column 1 of the next row without a line end in between.
constexpr std::size_t kRatePadding = 25;
constexpr std::string_view kRateHint = "ENTER 100 FOR VARIABLE RATES";

// These three fill their rows exactly, so the screen shows no empty row after
// them although nothing but a line end follows.
static_assert(kLoanTypeQuestion.size() == kLineWidth);
static_assert(kScheduleQuestion.size() == kLineWidth);
static_assert(kRateQuestion.size() + kRatePadding == kLineWidth);
// The prompt fills two rows and leaves its "?" in column 1 of the third.
static_assert(kCityStateQuestion.size() + kCityStatePadding + kCityStateTail.size() ==
              2 * kLineWidth + 1);

// The checks. Each compares the stored value exactly with its bound.

Verdict printer_kind_check(LoanRecord& loan) {
  // The whole text is compared, so "EPSON" or an empty answer fails here just as a wrong letter
  // does.
  if (loan.printer_kind == "E" || loan.printer_kind == "I")
    return Verdict::kAccepted;
  // A lower-case letter means Caps Lock is off, so the reminder comes back.
  if (loan.printer_kind == "e" || loan.printer_kind == "i")
    return Verdict::kRefusedWithIntro;
  // Anything else repeats the question alone, without the banner.
  return Verdict::kRefused;
}

// Replaces the accepted letter with the device name the report channel works with. The letter is
// gone afterwards, so the check fits only a freshly read answer: run again on "SCRN:" it would
// refuse. Lower case is refused, and a refused text is left as typed.
Verdict output_device_check(LoanRecord& loan) {
  if (loan.output_device == "S") {
    loan.output_device = kScreenDevice;
    return Verdict::kAccepted;
  }
  if (loan.output_device == "P") {
    loan.output_device = kPrinterDevice;
    return Verdict::kAccepted;
  }
  return Verdict::kRefused;
}

// Folds the letter in the record itself before testing it, so an accepted answer is stored as "S"
// or "R" and later comparisons need not consider case. The row carries no menu number, so the
// answer can't be changed from the menu.
Verdict interest_method_check(LoanRecord& loan) {
  // Only this answer forgives lower case.
  if (loan.interest_method == "s") loan.interest_method.assign(1, 'S');
  if (loan.interest_method == "r") loan.interest_method.assign(1, 'R');
  if (loan.interest_method == "S" || loan.interest_method == "R")
    return Verdict::kAccepted;
  return Verdict::kRefused;
}

// Lets the numeric checks below state the condition that refuses; none of them asks for the intro
// again.
Verdict refused_when(bool refused) { return refused ? Verdict::kRefused : Verdict::kAccepted; }

// 0,0 passes: it is the single-payment loan, whatever the message says.
Verdict term_check(LoanRecord& loan) {
  // Both parts were stored before this runs, so one bad half repeats the whole question. 5,11
  // passes and 5,12 is refused; 0,6 passes as a loan of six months. Years have no upper bound
  // here.
  return refused_when(loan.term_years < 0 || loan.term_extra_months < 0 ||
                      loan.term_extra_months > 11);
}

Verdict first_due_year_check(LoanRecord& loan) {
  // The year is held as two digits: 0 and 99 pass, 100 and 1991 are refused.
  return refused_when(loan.first_due_year >= 100 || loan.first_due_year < 0);
}

// Negative months pass here; the schedule tables refuse them later.
Verdict first_due_month_check(LoanRecord& loan) {
  // Only 0 itself and values above 12 are caught: 12 passes and 13 is refused, while the menu's
  // own check below lets 13 through.
  return refused_when(loan.first_due_month == 0 || loan.first_due_month > 12);
}

// The menu takes a month above 12: 13 is January of the following year.
Verdict menu_first_due_month_check(LoanRecord& loan) {
  return refused_when(loan.first_due_month == 0);
}

// Zero is refused along with negative amounts, so an empty loan never gets past this question.
Verdict principal_check(LoanRecord& loan) { return refused_when(loan.principal <= 0); }

// Zero is a valid rate. There is no upper bound, and 100 in particular has to pass, because
// begin_run compares the stored rate with the variable-rate mark to decide whether the rate
// changes are asked.
Verdict rate_check(LoanRecord& loan) { return refused_when(loan.rate_percent < 0); }

// 0 (no payment), 1 or more (a payment; 1 itself fixes computed_payment when
// the menu is drawn), or at least 95% of computed_payment with 0.95 as the
// nearest single.
Verdict menu_payment_check(LoanRecord& loan) {
  // Both sides are widened to long double before the product and the comparisons, so the limit
  // isn't rounded to a double first. The 95% rule matters only for payments below 1: with a
  // computed_payment of 0.50 the limit is about 0.475, so 0.48 passes and 0.40 is refused. With a
  // computed_payment of 1000, 5 passes by the second test and 0.80 fails all three.
  const long double payment = wide(loan.specified_payment);
  const long double at_least = wide(0.95f) * wide(loan.computed_payment);
  return refused_when(!(payment == kZeroDouble || payment >= wide(1.0) || payment >= at_least));
}

// Each row names only what differs from the defaults of Question; g++ 12
// reports the rest as missing although designated initializers give them
// their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr std::array<Question, 16> kQuestions = {{
    {.reader = Reader::kText,
     .text = &LoanRecord::printer_kind,
     .intro = kCapsLockBanner,
     .question = kPrinterQuestion,
     .empty_line_after_answer = false,
     .check = printer_kind_check},
    {.item = 2,
     .reader = Reader::kText,
     .text = &LoanRecord::output_device,
     .empty_line_before = true,
     .question = kOutputQuestion,
     .empty_line_after_answer = false,
     .check = output_device_check,
     .names_channel = true,
     .label = "2. OUTPUT ON SCREEN OR PRINTER-ENTER S OR P:",
     .label_cell = {3, 1},
     .value_cell = {4, 5},
     .blanks = 6},
    {.item = 1,
     .reader = Reader::kText,
     .text = &LoanRecord::loan_type,
     .printed_text = true,
     .empty_line_before = true,
     .question = kLoanTypeQuestion,
     .empty_line_after_question = false,
     .label = "1. TYPE OF LOAN:",
     .label_cell = {1, 1},
     .value_cell = {2, 5},
     .blanks = 24},
    {.asked = Asked::kOtherLoans,
     .reader = Reader::kText,
     .text = &LoanRecord::interest_method,
     .question = kMethodQuestion,
     .check = interest_method_check},
    {.item = 3,
     .reader = Reader::kText,
     .text = &LoanRecord::borrower_name,
     .printed_text = true,
     .question = kNameQuestion,
     .label = "3. BORROWER'S NAME:",
     .label_cell = {5, 1},
     .value_cell = {6, 5},
     .blanks = 44},
    {.item = 4,
     .reader = Reader::kText,
     .text = &LoanRecord::borrower_street,
     .printed_text = true,
     .question = kStreetQuestion,
     .label = "4. BORROWER'S STREET ADDRESS:",
     .label_cell = {7, 1},
     .value_cell = {8, 5},
     .blanks = 44},
    // Read as a whole line so that "CITY, STATE" needs no quotes.
    {.item = 5,
     .reader = Reader::kWholeLine,
     .text = &LoanRecord::borrower_city_state,
     .printed_text = true,
     .question = kCityStateQuestion,
     .question_padding = kCityStatePadding,
     .question_tail = kCityStateTail,
     .label = "5. BORROWER'S CITY AND STATE:",
     .label_cell = {9, 1},
     .value_cell = {10, 5},
     .blanks = 44},
    {.item = 6,
     .reader = Reader::kTwoSingles,
     .single = &LoanRecord::term_years,
     .second = &LoanRecord::term_extra_months,
     .question = kTermQuestion,
     .check = term_check,
     .refusal_message = kTermMessage,
     .label = "6. YEARS AND MONTHS OF LOAN (YY,MM):",
     .label_cell = {11, 1},
     .value_cell = {12, 4},
     .blanks = 8,
     .form = ValueForm::kTerm,
     .menu_single = &LoanRecord::start_term_years},
    {.asked = Asked::kHomeLoans,
     .reader = Reader::kText,
     .text = &LoanRecord::payment_choice,
     .question = kPaymentChoiceQuestion},
    {.item = 12,
     .asked = Asked::kPaymentSpecified,
     .reader = Reader::kDouble,
     .number = &LoanRecord::specified_payment,
     .question = kPaymentQuestion,
     .label = "12. SPECIFIED MONTHLY PAYMENT ($,1 OR 0):",
     .label_cell = {15, 40},
     .value_cell = {16, 44},
     .blanks = 9,
     .form = ValueForm::kPayment,
     .menu_check = menu_payment_check},
    {.item = 13,
     .asked = Asked::kHomeLoans,
     .reader = Reader::kText,
     .text = &LoanRecord::full_schedule,
     .question = kScheduleQuestion,
     .empty_line_after_question = false,
     .label = "13. PRINT PAYMENT SCHEDULE (Y OR N):",
     .label_cell = {17, 40},
     .value_cell = {18, 45},
     .blanks = 5},
    {.item = 7,
     .reader = Reader::kSingle,
     .single = &LoanRecord::first_due_year,
     .question = kYearQuestion,
     .check = first_due_year_check,
     .label = "7. YEAR IN WHICH PAYMENT FIRST MADE:",
     .label_cell = {13, 1},
     .value_cell = {14, 4},
     .blanks = 5},
    {.item = 8,
     .reader = Reader::kSingle,
     .single = &LoanRecord::first_due_month,
     .question = kMonthQuestion,
     .check = first_due_month_check,
     .label = "8. MONTH IN WHICH FIRST PAYMENT DUE:",
     .label_cell = {15, 1},
     .value_cell = {16, 4},
     .blanks = 5,
     .menu_check = menu_first_due_month_check},
    {.item = 9,
     .reader = Reader::kSingle,
     .single = &LoanRecord::first_period_days,
     .question = kFirstPeriodDaysQuestion,
     .single_payment_question = kLoanDaysQuestion,
     .label = "9. DAYS INTEREST IN FIRST PAYMENT:",
     .label_cell = {17, 1},
     .value_cell = {18, 4},
     .blanks = 5},
    {.item = 10,
     .reader = Reader::kDouble,
     .number = &LoanRecord::principal,
     .question = kPrincipalQuestion,
     .empty_line_after_answer = false,
     .check = principal_check,
     .label = "10. PRINCIPAL OF LOAN (NO COMMAS):",
     .label_cell = {19, 1},
     .value_cell = {20, 4},
     .blanks = 12},
    // The padded question fills its row; the hint continues on the next one.
    {.item = 11,
     .reader = Reader::kSingle,
     .single = &LoanRecord::rate_percent,
     .empty_line_before = true,
     .question = kRateQuestion,
     .question_padding = kRatePadding,
     .question_tail = kRateHint,
     .empty_line_after_answer = false,
     .check = rate_check,
     .label = "11. INTEREST RATE OR 100 FOR VARIABLE:",
     .label_cell = {13, 40},
     .value_cell = {14, 44},
     .blanks = 9},
}};
#pragma GCC diagnostic pop

// Every menu number from 1 to kLastQuestionItem has exactly one row.
constexpr bool every_item_once() {
  // Evaluated while compiling, so a missing or doubled number stops the build instead of leaving a
  // menu item dead or hiding a row. Of the 16 rows, 13 carry a number; the three with item 0 are
  // never counted because the loop starts at 1.
  for (int item = 1; item <= kLastQuestionItem; ++item) {
    int rows = 0;
    for (const Question& q : kQuestions) rows += q.item == item ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(every_item_once());

}  // namespace

// The span points into the constant table, so it and references to its rows stay valid for the
// whole run.
std::span<const Question> questions() { return kQuestions; }

// Searches the rows in turn, since table order is the dialog's order and not that of the numbers:
// item 2 comes before item 1.
const Question& question_of_item(int item) {
  for (const Question& q : kQuestions) {
    // Without the test for 0, item 0 would match the first unnumbered row, the printer question,
    // instead of raising the error.
    if (item != 0 && q.item == item) return q;
  }
  raise_run_time_error(error_text::kSubscriptOutOfRange);
}

void read_and_store(const Question& question, LoanRecord& loan, Console& console,
                    std::string_view prompt, bool on_menu) {
  // The menu types some answers into fields of its own and copies them on.
  float LoanRecord::*const single =
      on_menu && question.menu_single != nullptr ? question.menu_single : question.single;
  // The reader decides which member pointers are followed, and the others may be null. A new row
  // must therefore set the pointer that belongs to its reader.
  switch (question.reader) {
    case Reader::kText:
      loan.*question.text = ask_text(console);
      break;
    case Reader::kWholeLine:
      loan.*question.text = whole_line_answer(console, prompt);
      break;
    case Reader::kSingle:
      loan.*single = ask_single(console);
      break;
    case Reader::kDouble:
      loan.*question.number = ask_double(console);
      break;
    case Reader::kTwoSingles:
      // The answer is read completely before either field is assigned, so an error raised while
      // reading leaves both as they were. On the menu, the years go to start_term_years but the
      // months go straight to term_extra_months.
      std::tie(loan.*single, loan.*question.second) = ask_two_singles(console);
      break;
  }
  // Must happen before the check, which looks at term_years. Typing 15,6 on the menu stores 15 in
  // start_term_years and then in term_years. Text and double rows have two null pointers here;
  // these compare equal, so nothing is followed.
  if (single != question.single) loan.*question.single = loan.*single;
  // The flag is tested first because numeric rows have no text pointer to follow.
  if (question.printed_text && has_control_byte(loan.*question.text))
    loan.*question.text = control_bytes_as_blanks(loan.*question.text);
}

Verdict check_answer(const Question& question, LoanRecord& loan, bool on_menu) {
  // A menu check replaces the row's check and isn't added to it. For item 8, 13 is refused in the
  // dialog but accepted on the menu; for item 12 the dialog has no check at all, and only the menu
  // tests the payment.
  const Check check = on_menu && question.menu_check != nullptr ? question.menu_check : question.check;
  return check == nullptr ? Verdict::kAccepted : check(loan);
}

}  // namespace amortize
