// Where the program has got to, recorded by the run cycle and its dialogs as
// they go (and by a loan figured from its answers alone, as they would):
// the step under way, the question awaiting its answer, and the figuring's
// own steps with the month reached. The error trap reads it to name the
// cause of a run-time error whose raiser could not tell; nothing else reads
// it, and it changes nothing on the screen or the printer.
#ifndef AMORTIZE_TEXT_RUN_PROGRESS_H_
#define AMORTIZE_TEXT_RUN_PROGRESS_H_

#include <string>
#include <string_view>

#include "engine/loan_record.h"
#include "engine/run_time_error.h"
#include "engine/schedule.h"

namespace amortize {

enum class CycleStep {
  kStartUp,         ///< before the first question
  kBeginRun,        ///< begin_run: the term in months
  kQuestion,        ///< a question awaits its answer: question() says which
  kHeading,         ///< the report heading
  kColumnHeadings,  ///< the column headings of the schedule table
  kFiguring,        ///< figure_loan with its rows and closing lines: figuring()
  kReportEnd,       ///< the report's end on the printer, "PROGRAM PRINTED"
  kEndProgram,      ///< the end path
};

class RunProgress {
 public:
  /// A step without a question.
  void enter(CycleStep step);
  /// A question awaits its answer: `question` as the screen shows it, the
  /// blanks at either end dropped.
  void asking(std::string_view question);
  /// Entering kFiguring: figure_loan records its steps here.
  FiguringProgress& start_figuring();

  /// The line for standard error of a trapped error (without the program's
  /// name): its text, then its cause. The cause is the error's own detail;
  /// else, from where the program had got to: for "input ended" the
  /// question that was waiting (input ended at "WHAT IS ..."); for
  /// "Subscript out of range" the table and the month reached; for any
  /// other error the figure or the part of the report under way. The text
  /// alone when nothing is known.
  std::string explain(const RunTimeError& error, const LoanAnswers& answers) const;

 private:
  /// What was under way, as the cause of an error whose raiser gave none;
  /// empty when nothing is known.
  std::string under_way() const;
  /// The table and the month reached, for "Subscript out of range".
  std::string table_reached(const LoanAnswers& answers) const;

  CycleStep step_ = CycleStep::kStartUp;
  std::string question_;
  FiguringProgress figuring_;
};

}  // namespace amortize

#endif  // AMORTIZE_TEXT_RUN_PROGRESS_H_
