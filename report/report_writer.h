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

namespace amortize {

/// Sets short_year_text to "00".."09" when short_year is exactly one of the
/// whole numbers 0..9; any other value (10 and up, negative, a fraction)
/// leaves the text as it was (empty until first set).
void make_short_year_text(LoanRecord& loan);

/// The heading block, HeadingSetup first (printer only). A term of at most
/// six months (term_years * 12 + term_extra_months) is reported in days and
/// term_extra_months becomes floor(first_period_days / 30). Leaves
/// first_due_month and first_due_year as they were, except that a
/// variable-rate loan's month 13 becomes January of the next year; changes
/// short_year, short_year_text and first_due_year_text. Can raise a printer
/// fault.
void write_report_heading(LoanRecord& loan, ReportChannel& channel);

/// TableSetup (printer only), the three column-heading lines (the third
/// underlined on the printer), one empty line on `screen` itself and one
/// through the channel. Can raise a printer fault.
void write_column_headings(ReportChannel& channel, Console& screen);

/// The detail lines and the year-total blocks, as the walk hands them over,
/// and after the final row the closing section: the last year total, the
/// life-of-loan totals, the pair of lines of each rate change and, when the
/// schedule ran past the term, the extension line. A row of 2000..2009 and a
/// rate change of a year below 10 set short_year and short_year_text for
/// their year text. Raises what the channel raises and the errors of the
/// closing values (LoanClosing), each after the lines before it.
class ScheduleTableWriter : public ScheduleSink {
 public:
  ScheduleTableWriter(LoanRecord& loan, ReportChannel& channel) : loan_(loan), channel_(channel) {}
  void detail_row(const ScheduleRow& row) override;
  void year_total(float year, double amount) override;
  void loan_closed(const LoanClosing& closing) override;

 private:
  LoanRecord& loan_;
  ReportChannel& channel_;
};

}  // namespace amortize

#endif  // AMORTIZE_REPORT_REPORT_WRITER_H_
