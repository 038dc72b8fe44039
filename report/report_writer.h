// The report of one run: heading block, column headings, detail lines and
// year-total blocks, closing lines. Everything goes through the report
// channel, except the one empty line after the column headings that goes to
// the screen itself.
#ifndef AMORTIZE_REPORT_REPORT_WRITER_H_
#define AMORTIZE_REPORT_REPORT_WRITER_H_

#include "console/console.h"
#include "engine/loan_record.h"
#include "engine/schedule.h"
#include "report/report_channel.h"
#include "report/short_year_text.h"

namespace amortize {

/// The heading block, HeadingSetup first (printer only), as the run's report
/// starts, before settle_term and settle_first_due_month: a term of at most
/// six months (term_form) is reported in days, and a loan of days ends the
/// block after its first payment line; a variable-rate loan's first payment
/// in month 13 is shown as January of the next year. Makes the two-digit
/// year text of a first payment year, and of the years of a January first
/// payment and of the rate changes, below 10. Can raise a printer fault.
void write_report_heading(const LoanAnswers& answers, const LoanFigures& figures,
                          ShortYearText& year_text, ReportChannel& channel);

/// TableSetup (printer only), the three column-heading lines (the third
/// underlined on the printer), one empty line on `screen` itself and one
/// through the channel. Can raise a printer fault.
void write_column_headings(ReportChannel& channel, Console& screen);

/// The detail lines and the year-total blocks, as the walk hands them over,
/// and after the final row the closing section: the last year total, the
/// life-of-loan totals, the pair of lines of each rate change and, when the
/// schedule ran past the term, the extension line. A row of 2000..2009 and a
/// rate change of a year below 10 make their two-digit year text first.
/// Raises what the channel raises and the errors of the closing values
/// (LoanClosing), each after the lines before it.
class ScheduleTableWriter : public ScheduleSink {
 public:
  ScheduleTableWriter(ShortYearText& year_text, ReportChannel& channel)
      : year_text_(year_text), channel_(channel) {}
  void detail_row(const ScheduleRow& row) override;
  void year_total(float year, double amount) override;
  void loan_closed(const LoanClosing& closing) override;

 private:
  ShortYearText& year_text_;
  ReportChannel& channel_;
};

}  // namespace amortize

#endif  // AMORTIZE_REPORT_REPORT_WRITER_H_
