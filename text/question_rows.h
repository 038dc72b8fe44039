// The questions of a loan: one row for every answer the operator types. The
// entry dialog asks the rows in table order; the change menu draws the rows
// that carry a menu number at their cells and asks them again by number.
//
// A row says where its answer goes, how it is read, when the entry dialog
// asks it, how the dialog lays it out, which answers repeat it, and where the
// change menu shows it. Where the menu differs from the dialog (the term
// typed into start_term_years, the month refused only when 0, the payment
// checked against computed_payment) the row says so in its menu fields.
// The rows are data: the dialog and the menu (cycle/) ask them on the
// console, and a loan read from elsewhere takes each answer by its row.
#ifndef AMORTIZE_TEXT_QUESTION_ROWS_H_
#define AMORTIZE_TEXT_QUESTION_ROWS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/answer_checks.h"
#include "engine/loan_record.h"

namespace amortize {

/// A screen cell: row 1..24, column 1..80.
struct ScreenCell {
  int row = 0;
  int column = 0;
};

/// How an answer is read (on the console, cycle/questions.h's
/// read_and_store); the reading never refuses what it can parse.
enum class Reader {
  kText,        ///< typed_answer, one text
  kSingle,      ///< typed_answer, one single
  kDouble,      ///< typed_answer, one double
  kTwoSingles,  ///< typed_answer, two singles separated by a comma
  kWholeLine,   ///< whole_line_answer: the line exactly as typed
};

/// When the entry dialog asks a row.
enum class Asked {
  kAlways,
  kHomeLoans,         ///< is_home_loan
  kOtherLoans,        ///< not is_home_loan
  kPaymentSpecified,  ///< is_home_loan and the payment choice exactly "Y"
};

/// How the change menu shows a row's value.
enum class ValueForm {
  kAsStored,  ///< the field by its kind: a text, a single or a double
  kTerm,      ///< the term cell rule (years and months, or 0 , 0)
  kPayment,   ///< the payment cell rule (0, the payment, or computed_payment)
};

/// The change menu's items 1 .. kLastQuestionItem each ask one question
/// again; every number has exactly one row.
inline constexpr int kLastQuestionItem = 13;
/// The rows that carry a menu number, one per item 1 .. kLastQuestionItem.
inline constexpr std::size_t kMenuQuestionCount = kLastQuestionItem;

struct Question {
  /// Change-menu number 1..kLastQuestionItem; 0 when the menu does not ask the row.
  int item = 0;
  Asked asked = Asked::kAlways;

  // Where the answer goes: `text` for kText and kWholeLine, `single` for
  // kSingle, `number` for kDouble, `single` and `second` for kTwoSingles;
  // none for the payment choice, which the entry dialog keeps itself.
  Reader reader = Reader::kText;
  /// The answer says whether the payment question follows (kPaymentSpecified);
  /// it decides nothing else and is not stored in the answers.
  bool payment_choice = false;
  std::string LoanAnswers::*text = nullptr;
  float LoanAnswers::*single = nullptr;
  float LoanAnswers::*second = nullptr;
  double LoanAnswers::*number = nullptr;
  /// A text the report prints (the loan type, the name and address lines):
  /// after the reading, each control byte in it is stored as the blank the
  /// screen shows, so an answer read from a file puts on paper only what the
  /// keyboard can type. The answer is parsed as typed: what is refused today
  /// is refused still.
  bool printed_text = false;

  // The entry dialog's layout. Asking a row: the intro (an empty line, the
  // intro line, an empty line) when it has one, an empty line when
  // `empty_line_before`, the question and a line end, an empty line when
  // `empty_line_after_question`, the reading, an empty line when
  // `empty_line_after_answer`, then the check; a refusal writes
  // `refusal_message` as a line when it has one and asks again from the
  // start (without the intro unless the check says so). A kWholeLine row's
  // question is the reading's prompt instead, with no line end of its own.
  std::string_view intro;
  bool empty_line_before = false;
  std::string_view question;
  /// The question instead, when the term is 0 months (a loan of days).
  std::string_view single_payment_question;
  /// Blanks, then `question_tail`, written after the question on its line.
  std::size_t question_padding = 0;
  std::string_view question_tail;
  bool empty_line_after_question = true;
  bool empty_line_after_answer = true;
  /// The answer's check (engine/answer_checks.h); nullptr accepts every
  /// answer.
  AnswerCheck check = nullptr;
  std::string_view refusal_message;
  /// The answer names the report channel's device: the dialog opens the
  /// channel once it is accepted; the menu closes it before asking and opens
  /// it again, with the printer's ReopenReset, after.
  bool names_channel = false;

  // The change menu (item != 0).
  std::string_view label;  ///< "1. TYPE OF LOAN:" and so on
  ScreenCell label_cell;
  ScreenCell value_cell;         ///< where the value is shown and typed again
  std::size_t blanks = 0;  ///< width of the blanking text written before the typing
  ValueForm form = ValueForm::kAsStored;
  /// Menu fields in place of `single` (the term's years go to
  /// start_term_years, then are copied to `single`); nullptr: `single`.
  float LoanAnswers::*menu_single = nullptr;
  /// The menu's check; nullptr: `check`.
  AnswerCheck menu_check = nullptr;
};

/// Every question in the entry dialog's order.
std::span<const Question> questions();

/// The row of change-menu item 1..kLastQuestionItem; raises "Subscript out of range" for
/// any other number.
const Question& question_of_item(int item);

/// The row's check (its menu check when `on_menu`); kAccepted without one.
Verdict check_answer(const Question& question, LoanAnswers& answers, const LoanFigures& figures,
                     bool on_menu);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_QUESTION_ROWS_H_
