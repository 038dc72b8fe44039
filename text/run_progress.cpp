#include "text/run_progress.h"

#include <cmath>
#include <optional>

#include "text/number_text.h"

namespace amortize {

namespace {

// Whether a month expression lands inside the schedule's table once rounded
// as the table rounds it; a month beyond any table (1.2E+31) lands outside.
bool in_schedule_table(long double month_index) {
  const std::optional<std::ptrdiff_t> rounded = rounded_table_index(month_index);
  return rounded && *rounded >= 0 && *rounded <= ScheduleTables::kLastMonthIndex;
}

}  // namespace

void RunProgress::enter(CycleStep step) {
  step_ = step;
  question_.clear();
}

void RunProgress::asking(std::string_view question) {
  step_ = CycleStep::kQuestion;
  while (!question.empty() && question.front() == ' ') question.remove_prefix(1);
  while (!question.empty() && question.back() == ' ') question.remove_suffix(1);
  question_.assign(question);
}

FiguringProgress& RunProgress::start_figuring() {
  enter(CycleStep::kFiguring);
  figuring_ = FiguringProgress{};
  return figuring_;
}

std::string RunProgress::explain(const RunTimeError& error, const LoanAnswers& answers) const {
  const std::string text = error.text();
  // The question that waited, then why the input ended when it was a
  // failed read: "input ended at "...": Is a directory".
  if (error.kind() == ErrorKind::kInputEnded && step_ == CycleStep::kQuestion)
    return with_detail(text + " at \"" + question_ + "\"", error.detail());
  if (!error.detail().empty()) return with_detail(text, error.detail());
  // A failed standard output carries the system's reason in its text.
  if (error.kind() == ErrorKind::kOutputFailed) return text;
  if (error.kind() == ErrorKind::kSubscriptOutOfRange && step_ == CycleStep::kFiguring) {
    const std::string reached = table_reached(answers);
    if (!reached.empty()) return with_detail(text, reached);
  }
  return with_detail(text, under_way());
}

std::string RunProgress::table_reached(const LoanAnswers& answers) const {
  // The slot before the first payment, where every fill starts: a month
  // below 1 lies before the table, one the change menu took above 436 past it.
  const long double before_first = wide(answers.first_due_month) - kOneSingle;
  if (!in_schedule_table(before_first))
    return "the first payment month " + bare_number_text(answers.first_due_month) + " lies " +
           (before_first < 0 ? "before month 0"
                             : "past month " + std::to_string(ScheduleTables::kLastMonthIndex)) +
           " of the schedule's table";
  const int j = figuring_.rate_change;
  if (figuring_.step == FiguringStep::kRateChange && j >= 1 && j <= RateChangeTable::kLastChange) {
    const float effective = answers.rate_changes.effective_month[j];
    if (!in_schedule_table(wide(effective)))
      return "rate change " + std::to_string(j) + " takes effect in month " + bare_number_text(effective) +
             ", past month " + std::to_string(ScheduleTables::kLastMonthIndex) +
             " of the schedule's table";
  }
  if (in_schedule_table(wide(figuring_.month))) return "";
  // Months count from January of the first payment's year.
  const long double months_held =
      ScheduleTables::kLastMonthIndex + kOneSingle - wide(answers.first_due_month);
  const long double years_held = std::floor(months_held / kTwelveSingle);
  return "the schedule runs past month " + std::to_string(ScheduleTables::kLastMonthIndex) +
         " of its table (the loan would run past " + bare_number_text(static_cast<float>(years_held)) +
         " years)";
}

std::string RunProgress::under_way() const {
  switch (step_) {
    case CycleStep::kStartUp: return "";
    case CycleStep::kBeginRun: return "in the term of the loan in months";
    case CycleStep::kQuestion: return "at \"" + question_ + "\"";
    case CycleStep::kHeading: return "in the report heading";
    case CycleStep::kColumnHeadings: return "in the column headings";
    case CycleStep::kReportEnd: return "at the end of the report";
    case CycleStep::kEndProgram: return "at the end of the program";
    case CycleStep::kFiguring: break;
  }
  const std::string month = bare_number_text(figuring_.month);
  switch (figuring_.step) {
    case FiguringStep::kNotStarted: return "in the figuring of the loan";
    case FiguringStep::kPayment: return "in the payment";
    case FiguringStep::kFill:
    case FiguringStep::kWalk: return "in month " + month + " of the schedule";
    case FiguringStep::kRateChange:
      return "in the interest of rate change " + std::to_string(figuring_.rate_change);
  }
  return "";
}

}  // namespace amortize
