// The change menu: after a run, the loan's answers on one screen of 14
// numbered items at fixed cells, any of which is typed again in place, until
// the operator runs the loan again (0) or quits (14). The cells and readers
// are the rows of questions.h.
#ifndef AMORTIZE_CYCLE_CHANGE_MENU_H_
#define AMORTIZE_CYCLE_CHANGE_MENU_H_

#include "console/console.h"
#include "cycle/questions.h"
#include "engine/loan_record.h"
#include "report/report_channel.h"
#include "text/run_progress.h"

namespace amortize {

/// Where the menu leaves to.
enum class MenuEnd {
  kRunAgain,    ///< choice 0: begin_run; the cursor stays below the menu
  kEndProgram,  ///< choice 14: end_program
};

/// The item number that ends the program, after the items that ask a
/// question again: the menu's last item, so 14 items in all.
inline constexpr int kQuitItem = kLastQuestionItem + 1;

/// The item selected by a choice other than exactly 0: the choice rounded to
/// the nearest whole number, ties to even; 1..14 is that item; 0 (a choice
/// between -0.5 and 0.5) and 15..255 are item 1. Raises "Overflow" when the
/// rounded choice is outside -32768..32767, "Illegal function call" when it
/// is below 0 or above 255, each with the choice and its range.
int menu_item(float choice);

/// What every drawing of the menu does to the loan, right before it:
/// interest_method becomes "S" (a loan changed through the menu is figured by
/// simple interest, also when choice 0 follows at once), and a
/// specified_payment of 1 or less other than 0 becomes computed_payment (the
/// operator's way of fixing the payment at the one last figured). One of the
/// steps that change an answer: writes those two answers only.
void settle_menu_answers(LoanAnswers& answers, const LoanFigures& figures);

/// Draws the menu as settle_menu_answers leaves the loan: the screen
/// cleared, every label and value at its cell (values as items of an output
/// statement, so one too long for the rest of its row starts on the next),
/// the prompt line at row 22; the cursor is then at row 23, column 1.
void draw_change_menu(const LoanAnswers& answers, Console& console);

/// The menu until choice 0 or 14: settles and draws it, reads the choice at
/// row 23 and types the chosen item again at its cell (refused values repeat
/// the item silently), then settles and draws it again. Item 2 closes the
/// report channel before asking and opens it on the new device after, sending
/// the printer's ReopenReset at once. Raises the choice's errors (menu_item),
/// printer faults of the channel and what the console raises. The prompt and
/// each item typed again are recorded in `progress` as they are asked.
MenuEnd run_change_menu(LoanAnswers& answers, const LoanFigures& figures, Console& console,
                        ReportChannel& channel, RunProgress& progress);

}  // namespace amortize

#endif  // AMORTIZE_CYCLE_CHANGE_MENU_H_
