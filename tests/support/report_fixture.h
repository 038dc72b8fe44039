// Helpers of the report writer's tests: transcript lines, and a report
// channel open on the test console's screen.
#ifndef AMORTIZE_TESTS_SUPPORT_REPORT_FIXTURE_H_
#define AMORTIZE_TESTS_SUPPORT_REPORT_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_console.h"
#include "engine/loan_record.h"
#include "report/report_channel.h"
#include "report/short_year_text.h"
#include "tests/support/memory_printer.h"

namespace amortize {

/// The lines of a transcript, without their "\n"; a last line without a line
/// end is kept.
inline std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

/// The first line that begins with `prefix`, or "(none)".
inline std::string line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) return line;
  return "(none)";
}

/// The lines after the first line that begins with `prefix`, each with its
/// "\n"; "(none)" when no line begins so.
inline std::string text_after(const std::vector<std::string>& lines, const std::string& prefix) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest;
    for (std::size_t j = i + 1; j < lines.size(); ++j) rest += lines[j] + "\n";
    return rest;
  }
  return "(none)";
}

/// A report channel open on the test console's screen, with a mark so that a
/// test sees only what was written after its set-up.
class ReportOnScreen : public ::testing::Test {
 protected:
  ReportOnScreen() { rig_.open_on_screen(); }

  /// Forgets what was written so far.
  void mark() { mark_ = console_.transcript().size(); }
  /// The screen transcript since the last mark.
  std::string written() const { return console_.transcript().substr(mark_); }

  ReportRig rig_;
  /// The two-digit year text the run cycle would hold beside the loan.
  ShortYearText year_text_;
  TestLoan& loan_ = rig_.loan;
  TestConsole& console_ = rig_.screen;
  ReportChannel& channel_ = rig_.channel;

 private:
  std::size_t mark_ = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_REPORT_FIXTURE_H_
