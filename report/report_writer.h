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

/// Sets short_year_text to "00".."09" when short_year is exactly 0..9;
/// otherwise leaves it unchanged.
void make_short_year_text(LoanRecord& loan);

/// The heading block, HeadingSetup first; sets the report's templates and
/// replaces term_extra_months of a term of at most six months.
void write_report_heading(LoanRecord& loan, ReportChannel& channel);

/// TableSetup, the three column-heading lines (underlined on the printer),
/// the empty line on the screen and the one through the channel; sets the
/// detail templates.
void write_column_headings(LoanRecord& loan, ReportChannel& channel, Console& screen);

/// The detail lines and the year-total blocks, as the walk hands them over.
class ScheduleTableWriter : public ScheduleSink {
 public:
  ScheduleTableWriter(LoanRecord& loan, ReportChannel& channel) : loan_(loan), channel_(channel) {}
  void detail_row(const ScheduleRow& row) override;
  void year_total(float year, double amount) override;

 private:
  LoanRecord& loan_;
  ReportChannel& channel_;
};

/// The closing section after the final row: the last year total, the
/// life-of-loan totals, the rate-change lines and the extension line.
void write_closing_lines(LoanRecord& loan, ReportChannel& channel);

}  // namespace amortize

#endif  // AMORTIZE_REPORT_REPORT_WRITER_H_
