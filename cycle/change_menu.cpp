#include "cycle/change_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/typed_answer.h"
#include "cycle/questions.h"
#include "engine/arithmetic.h"
#include "text/line_placement.h"
#include "text/number_text.h"

namespace amortize {

namespace {

constexpr std::string_view kQuitLabel = "14. QUIT";
constexpr ScreenCell kQuitCell{19, 40};
constexpr std::string_view kPromptLine = "ENTER NUMBER TO CHANGE, 0 TO RUN PROGRAM";
constexpr ScreenCell kPromptCell{22, 1};

// One cell of the drawing: a fixed text, or the value of a question.
struct MenuCell {
  ScreenCell at;
  std::string_view text;
  const Question* value_of = nullptr;
};

// The labels and values of the rows with a menu number and the two fixed
// lines, top to bottom and left to right: the order in which they are drawn.
std::span<const MenuCell> menu_cells() {
  static const auto cells = [] {
    std::array<MenuCell, 2 * kMenuQuestionCount + 2> all{};
    std::size_t n = 0;
    for (const Question& q : questions()) {
      if (q.item == 0) continue;
      all[n++] = MenuCell{q.label_cell, q.label};
      all[n++] = MenuCell{q.value_cell, {}, &q};
    }
    all[n++] = MenuCell{kQuitCell, kQuitLabel};
    all[n++] = MenuCell{kPromptCell, kPromptLine};
    std::sort(all.begin(), all.end(), [](const MenuCell& a, const MenuCell& b) {
      return a.at.row != b.at.row ? a.at.row < b.at.row : a.at.column < b.at.column;
    });
    return all;
  }();
  return cells;
}

// Years and months only for a term of more than six months (the term as
// typed, before a rate change extended it); a loan of days or of a few
// months shows 0 , 0 whatever the fields hold.
void write_term_cell(OutputStream& out, const LoanAnswers& answers) {
  if (term_in_months(answers.start_term_years, answers.term_extra_months) > kSixSingle) {
    write_plain_item(out, answers.start_term_years);
    write_plain_item(out, ",");
    write_plain_item(out, answers.term_extra_months);
  } else {
    write_plain_item(out, Item::integer(0));
    write_plain_item(out, ",");
    write_plain_item(out, Item::integer(0));
  }
}

// No payment is the whole number 0; a payment of 1 or less other than 0 is
// computed_payment by now (settle_menu_answers), and a computed_payment of 0
// shows the same " 0 " as the whole number.
void write_payment_cell(OutputStream& out, const LoanAnswers& answers) {
  if (answers.specified_payment == 0) {
    write_plain_item(out, Item::integer(0));
    return;
  }
  write_plain_item(out, answers.specified_payment);
}

void write_value(OutputStream& out, const Question& q, const LoanAnswers& answers) {
  switch (q.form) {
    case ValueForm::kTerm: write_term_cell(out, answers); return;
    case ValueForm::kPayment: write_payment_cell(out, answers); return;
    case ValueForm::kAsStored: break;
  }
  switch (q.reader) {
    case Reader::kText:
    case Reader::kWholeLine: write_plain_item(out, std::string_view(answers.*q.text)); return;
    case Reader::kSingle: write_plain_item(out, answers.*q.single); return;
    case Reader::kDouble: write_plain_item(out, answers.*q.number); return;
    // The one row of two singles, the term, is drawn by its own rule above.
    case Reader::kTwoSingles: return;
  }
}

// Types one item again at its cell until its check accepts the value.
void change_item(const Question& q, LoanAnswers& answers, const LoanFigures& figures,
                 Console& console, ReportChannel& channel, RunProgress& progress) {
  const std::string blanking(q.blanks, ' ');
  for (;;) {
    progress.asking(q.label);
    // Closing a closed channel does nothing, so a repeat closes again.
    if (q.names_channel) channel.close();
    console.move_cursor(q.value_cell.row, q.value_cell.column);
    console.write_line(blanking);
    console.move_cursor(q.value_cell.row, q.value_cell.column);
    read_and_store(q, answers, console, "", true);
    if (check_answer(q, answers, figures, true) == Verdict::kAccepted) break;
  }
  if (q.names_channel) {
    channel.open(answers.output_device, answers.printer_kind);
    channel.write_printer_sequence(PrinterSequence::kReopenReset);
  }
}

}  // namespace

int menu_item(float choice) {
  // The current rounding mode is to nearest, ties to even.
  const long double n = std::nearbyint(wide(choice));
  if (n < INT16_MIN || n > INT16_MAX)
    raise_run_time_error(ErrorKind::kOverflow,
                         "change-menu choice " + bare_number_text(choice) + " is beyond -32768 to 32767");
  if (n < 0 || n > 255)
    raise_run_time_error(ErrorKind::kIllegalFunctionCall, "change-menu choice " +
                                                               bare_number_text(choice) +
                                                               " is not a number from 0 to 255");
  if (n == 0 || n > kQuitItem) return 1;
  return static_cast<int>(n);
}

void settle_menu_answers(LoanAnswers& answers, const LoanFigures& figures) {
  answers.interest_method = "S";
  if (answers.specified_payment != 0 && !(answers.specified_payment > 1))
    answers.specified_payment = figures.computed_payment;
}

void draw_change_menu(const LoanAnswers& answers, Console& console) {
  console.clear_screen();
  OutputStream& out = console.stream();
  for (const MenuCell& cell : menu_cells()) {
    console.move_cursor(cell.at.row, cell.at.column);
    if (cell.value_of != nullptr) {
      write_value(out, *cell.value_of, answers);
    } else {
      write_plain_item(out, cell.text);
    }
    console.end_line();
  }
}

MenuEnd run_change_menu(LoanAnswers& answers, const LoanFigures& figures, Console& console,
                        ReportChannel& channel, RunProgress& progress) {
  for (;;) {
    settle_menu_answers(answers, figures);
    draw_change_menu(answers, console);
    progress.asking(kPromptLine);
    const float choice = ask_single(console);
    if (choice == 0) return MenuEnd::kRunAgain;
    const int item = menu_item(choice);
    if (item == kQuitItem) return MenuEnd::kEndProgram;
    change_item(question_of_item(item), answers, figures, console, channel, progress);
  }
}

}  // namespace amortize
