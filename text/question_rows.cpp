/*
 * Holds the loan's questions as one constant table and gives out its rows, or runs the check that
 * belongs to one. Table order is the asking order and differs from the menu's: item 2 stands
 * before item 1, and items 12 and 13 before item 7. The payment choice must come before the
 * payment question it switches on, and the term before the days question, whose wording depends on
 * it. Answers live in the caller's LoanAnswers, which the rows reach through member pointers.
 */
#include "text/question_rows.h"

#include <array>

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
// The question is 37 characters, so 43 of these blanks finish the first row and 80 fill the
// second: 37 + 123 = 160.
constexpr std::size_t kCityStatePadding = 123;
constexpr std::string_view kCityStateTail = "?";
// Written from column 1, the text up to PAYMENT takes 78 columns and the two blanks take 79 and
// 80, so LOAN starts the next row. Dropping one blank would put its L at the end of the first row.
constexpr std::string_view kTermQuestion =
    "HOW MANY YEARS AND MONTHS IS THE LOAN (YY,MM) - ENTER 0,0 FOR A SINGLE PAYMENT  LOAN";
// Only the term's row carries a refusal message; the other rows with a check are simply asked
// again.
constexpr std::string_view kTermMessage =
    "YY MUST BE GREATER THAN ZERO AND MM MUST BE BETWEEN 1 AND 11";
constexpr std::string_view kPaymentChoiceQuestion =
    "DO YOU WISH TO SPECIFY THE MONTHLY PAYMENT (Y OR RETURN FOR N)";
constexpr std::string_view kPaymentQuestion = "WHAT IS THE MONTHLY PAYMENT (NO COMMAS OR $)";
constexpr std::string_view kScheduleQuestion =
    "PRINT ENTIRE AMORTIZATION SCHEDULE (Y OR N - N PRINTS ONLY TO END OF FIRST YEAR)";
constexpr std::string_view kYearQuestion = "IN WHICH YEAR WAS THE FIRST PAYMENT DUE (91,ETC)";
constexpr std::string_view kMonthQuestion = "IN WHICH MONTH WAS THE FIRST PAYMENT DUE (1,2,ETC)";
// Stands in for the next question when the term is 0 months; both wordings belong to one row and
// store into first_period_days.
constexpr std::string_view kLoanDaysQuestion = "FOR HOW MANY DAYS IS THE LOAN (30,ETC)";
constexpr std::string_view kFirstPeriodDaysQuestion =
    "FOR HOW MANY DAYS WAS INTEREST APPLIED FOR THE FIRST PAYMENT (30,ETC)";
constexpr std::string_view kPrincipalQuestion = "WHAT IS THE PRINCIPAL OF THE LOAN (NO COMMAS)";
constexpr std::string_view kRateQuestion = "WHAT IS THE NOMINAL INTEREST RATE IN PERCENT (10.5,ETC)";
// 55 characters of question and 25 blanks make 80. A reworded question needs this count changed by
// the opposite amount, or the build stops at the static_assert below.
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

// Each row names only what differs from the defaults of Question; g++ 12
// reports the rest as missing although designated initializers give them
// their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr std::array<Question, 16> kQuestions = {{
    {.reader = Reader::kText,
     .text = &LoanAnswers::printer_kind,
     .intro = kCapsLockBanner,
     .question = kPrinterQuestion,
     .empty_line_after_answer = false,
     .check = check_printer_kind},
    {.item = 2,
     .reader = Reader::kText,
     .text = &LoanAnswers::output_device,
     .empty_line_before = true,
     .question = kOutputQuestion,
     .empty_line_after_answer = false,
     .check = check_output_device,
     .names_channel = true,
     .label = "2. OUTPUT ON SCREEN OR PRINTER-ENTER S OR P:",
     .label_cell = {3, 1},
     .value_cell = {4, 5},
     .blanks = 6},
    {.item = 1,
     .reader = Reader::kText,
     .text = &LoanAnswers::loan_type,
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
     .text = &LoanAnswers::interest_method,
     .question = kMethodQuestion,
     .check = check_interest_method},
    {.item = 3,
     .reader = Reader::kText,
     .text = &LoanAnswers::borrower_name,
     .printed_text = true,
     .question = kNameQuestion,
     .label = "3. BORROWER'S NAME:",
     .label_cell = {5, 1},
     .value_cell = {6, 5},
     .blanks = 44},
    {.item = 4,
     .reader = Reader::kText,
     .text = &LoanAnswers::borrower_street,
     .printed_text = true,
     .question = kStreetQuestion,
     .label = "4. BORROWER'S STREET ADDRESS:",
     .label_cell = {7, 1},
     .value_cell = {8, 5},
     .blanks = 44},
    // Read as a whole line so that "CITY, STATE" needs no quotes.
    {.item = 5,
     .reader = Reader::kWholeLine,
     .text = &LoanAnswers::borrower_city_state,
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
     .single = &LoanAnswers::term_years,
     .second = &LoanAnswers::term_extra_months,
     .question = kTermQuestion,
     .check = check_term,
     .refusal_message = kTermMessage,
     .label = "6. YEARS AND MONTHS OF LOAN (YY,MM):",
     .label_cell = {11, 1},
     .value_cell = {12, 4},
     .blanks = 8,
     .form = ValueForm::kTerm,
     .menu_single = &LoanAnswers::start_term_years},
    {.asked = Asked::kHomeLoans,
     .reader = Reader::kText,
     .payment_choice = true,
     .question = kPaymentChoiceQuestion},
    {.item = 12,
     .asked = Asked::kPaymentSpecified,
     .reader = Reader::kDouble,
     .number = &LoanAnswers::specified_payment,
     .question = kPaymentQuestion,
     .label = "12. SPECIFIED MONTHLY PAYMENT ($,1 OR 0):",
     .label_cell = {15, 40},
     .value_cell = {16, 44},
     .blanks = 9,
     .form = ValueForm::kPayment,
     .menu_check = check_menu_payment},
    {.item = 13,
     .asked = Asked::kHomeLoans,
     .reader = Reader::kText,
     .text = &LoanAnswers::full_schedule,
     .question = kScheduleQuestion,
     .empty_line_after_question = false,
     .label = "13. PRINT PAYMENT SCHEDULE (Y OR N):",
     .label_cell = {17, 40},
     .value_cell = {18, 45},
     .blanks = 5},
    {.item = 7,
     .reader = Reader::kSingle,
     .single = &LoanAnswers::first_due_year,
     .question = kYearQuestion,
     .check = check_first_due_year,
     .label = "7. YEAR IN WHICH PAYMENT FIRST MADE:",
     .label_cell = {13, 1},
     .value_cell = {14, 4},
     .blanks = 5},
    {.item = 8,
     .reader = Reader::kSingle,
     .single = &LoanAnswers::first_due_month,
     .question = kMonthQuestion,
     .check = check_first_due_month,
     .label = "8. MONTH IN WHICH FIRST PAYMENT DUE:",
     .label_cell = {15, 1},
     .value_cell = {16, 4},
     .blanks = 5,
     .menu_check = check_menu_first_due_month},
    {.item = 9,
     .reader = Reader::kSingle,
     .single = &LoanAnswers::first_period_days,
     .question = kFirstPeriodDaysQuestion,
     .single_payment_question = kLoanDaysQuestion,
     .label = "9. DAYS INTEREST IN FIRST PAYMENT:",
     .label_cell = {17, 1},
     .value_cell = {18, 4},
     .blanks = 5},
    {.item = 10,
     .reader = Reader::kDouble,
     .number = &LoanAnswers::principal,
     .question = kPrincipalQuestion,
     .empty_line_after_answer = false,
     .check = check_principal,
     .label = "10. PRINCIPAL OF LOAN (NO COMMAS):",
     .label_cell = {19, 1},
     .value_cell = {20, 4},
     .blanks = 12},
    // The padded question fills its row; the hint continues on the next one.
    {.item = 11,
     .reader = Reader::kSingle,
     .single = &LoanAnswers::rate_percent,
     .empty_line_before = true,
     .question = kRateQuestion,
     .question_padding = kRatePadding,
     .question_tail = kRateHint,
     .empty_line_after_answer = false,
     .check = check_rate,
     .label = "11. INTEREST RATE OR 100 FOR VARIABLE:",
     .label_cell = {13, 40},
     .value_cell = {14, 44},
     .blanks = 9},
}};
#pragma GCC diagnostic pop

// Every menu number from 1 to kLastQuestionItem has exactly one row.
constexpr bool every_item_once() {
  // Starts at 1 because three rows share item 0, the mark of a row without a menu number: 16 rows
  // less 3 leave one for each of the 13 numbers.
  for (int item = 1; item <= kLastQuestionItem; ++item) {
    int rows = 0;
    // Counts through the whole table instead of stopping at a match, so that a number used twice
    // shows up as 2 and a forgotten one as 0.
    for (const Question& q : kQuestions) rows += q.item == item ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
// A row numbered above kLastQuestionItem is not looked at, so a new menu item needs that constant
// raised together with its row.
static_assert(every_item_once());

}  // namespace

// The span refers to the constant table itself, so it and the rows seen through it stay valid for
// the whole run.
std::span<const Question> questions() { return kQuestions; }

const Question& question_of_item(int item) {
  for (const Question& q : kQuestions) {
    // The test for 0 is needed because the first row has item 0: without it, question_of_item(0)
    // would return the printer question. With it, 0 goes the way of 14 or -1 and reaches the
    // error. For 1 to 13 the first match is the only one, as the static_assert proves.
    if (item != 0 && q.item == item) return q;
  }
  raise_run_time_error(ErrorKind::kSubscriptOutOfRange);
}

Verdict check_answer(const Question& question, LoanAnswers& answers, const LoanFigures& figures,
                     bool on_menu) {
  // The menu's check replaces the row's check and is not added to it. On the menu, item 8 runs
  // only check_menu_first_due_month; item 11 has no menu check and runs check_rate in both places;
  // item 12 has only a menu check, so the entry dialog accepts its answer as read.
  const AnswerCheck check =
      on_menu && question.menu_check != nullptr ? question.menu_check : question.check;
  // The check gets the whole record and not the typed value, so the answer must already be stored
  // in answers. Item 3 has no check of either kind and gives kAccepted.
  return check == nullptr ? Verdict::kAccepted : check(answers, figures);
}

}  // namespace amortize
