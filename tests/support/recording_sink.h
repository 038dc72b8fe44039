// A ScheduleSink that records what the walk hands over, in order.
#ifndef AMORTIZE_TESTS_SUPPORT_RECORDING_SINK_H_
#define AMORTIZE_TESTS_SUPPORT_RECORDING_SINK_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/schedule.h"

namespace amortize {

/// The values of a closing call, asked for in the order the report asks.
struct ClosingValues {
  float last_year = 0;
  double last_year_interest = 0;
  double life_interest = 0;
  double total_of_payments = 0;
  struct Change {
    ClosedRateChange change;
    double balance = 0;
  };
  std::vector<Change> changes;
  std::optional<float> extension_months;
};

/// One call the walk made: a detail row, a year total, or the closing call.
struct SinkEvent {
  enum Kind { kRow, kYearTotal, kClosing };
  Kind kind = kRow;
  ScheduleRow row;  ///< kRow only
  float year = 0;   ///< kYearTotal only
  double amount = 0;
  ClosingValues closing;  ///< kClosing only
};

class RecordingSink : public ScheduleSink {
 public:
  void detail_row(const ScheduleRow& row) override {
    SinkEvent event;
    event.row = row;
    events.push_back(event);
  }
  void year_total(float year, double amount) override {
    SinkEvent event;
    event.kind = SinkEvent::kYearTotal;
    event.year = year;
    event.amount = amount;
    events.push_back(event);
  }
  void loan_closed(const LoanClosing& closing) override {
    SinkEvent event;
    event.kind = SinkEvent::kClosing;
    ClosingValues& values = event.closing;
    values.last_year = closing.last_year();
    values.last_year_interest = closing.last_year_interest();
    values.life_interest = closing.life_interest();
    values.total_of_payments = closing.total_of_payments();
    for (int j = 1; j <= closing.rate_change_count(); ++j)
      values.changes.push_back({closing.rate_change(j), closing.balance_after_change(j)});
    values.extension_months = closing.extension_months();
    events.push_back(event);
  }

  /// The closing call's values; fails the test unless there was exactly one
  /// closing call, as the last.
  ClosingValues closing() const {
    std::size_t calls = 0;
    for (const SinkEvent& event : events) calls += event.kind == SinkEvent::kClosing;
    if (calls != 1 || events.back().kind != SinkEvent::kClosing) {
      ADD_FAILURE() << calls << " closing calls, " << (calls == 0 ? "none" : "not") << " last";
      return ClosingValues{};
    }
    return events.back().closing;
  }

  /// The rows only, in order.
  std::vector<ScheduleRow> rows() const {
    std::vector<ScheduleRow> result;
    for (const SinkEvent& event : events)
      if (event.kind == SinkEvent::kRow) result.push_back(event.row);
    return result;
  }

  /// The last row; fails the test when there is none.
  ScheduleRow final_row() const {
    for (auto event = events.rbegin(); event != events.rend(); ++event)
      if (event->kind == SinkEvent::kRow) return event->row;
    ADD_FAILURE() << "no row";
    return ScheduleRow{};
  }

  /// The row of month index k; fails the test when there is none.
  ScheduleRow row_of_month(float k) const {
    for (const SinkEvent& event : events)
      if (event.kind == SinkEvent::kRow && event.row.month_index == k) return event.row;
    ADD_FAILURE() << "no row of month " << k;
    return ScheduleRow{};
  }

  /// The order of the calls in short: "r12" a row of month 12, "r13..r24"
  /// consecutive rows, "y1990" a year total, "closed" the closing call;
  /// separated by blanks.
  std::string outline() const {
    std::string text;
    std::size_t i = 0;
    while (i < events.size()) {
      if (!text.empty()) text += ' ';
      const SinkEvent& event = events[i];
      if (event.kind == SinkEvent::kClosing) {
        text += "closed";
        ++i;
        continue;
      }
      if (event.kind == SinkEvent::kYearTotal) {
        text += 'y';
        text += std::to_string(static_cast<int>(event.year));
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end + 1 < events.size() && events[end + 1].kind == SinkEvent::kRow &&
             events[end + 1].row.month_index == events[end].row.month_index + 1)
        ++end;
      text += 'r';
      text += std::to_string(static_cast<int>(event.row.month_index));
      if (end > i) {
        text += "..r";
        text += std::to_string(static_cast<int>(events[end].row.month_index));
      }
      i = end + 1;
    }
    return text;
  }

  std::vector<SinkEvent> events;
};

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_RECORDING_SINK_H_
