// A ScheduleSink that records what the walk hands over, in order.
#ifndef AMORTIZE_TESTS_SUPPORT_RECORDING_SINK_H_
#define AMORTIZE_TESTS_SUPPORT_RECORDING_SINK_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/schedule.h"

namespace amortize {

/// One call the walk made: a detail row, or a year total.
struct SinkEvent {
  enum Kind { kRow, kYearTotal };
  Kind kind = kRow;
  ScheduleRow row;  ///< kRow only
  float year = 0;   ///< kYearTotal only
  double amount = 0;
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

  /// The rows only, in order.
  std::vector<ScheduleRow> rows() const {
    std::vector<ScheduleRow> result;
    for (const SinkEvent& event : events)
      if (event.kind == SinkEvent::kRow) result.push_back(event.row);
    return result;
  }

  /// The row of month index k; fails the test when there is none.
  ScheduleRow row_of_month(float k) const {
    for (const SinkEvent& event : events)
      if (event.kind == SinkEvent::kRow && event.row.month_index == k) return event.row;
    ADD_FAILURE() << "no row of month " << k;
    return ScheduleRow{};
  }

  /// The order of the calls in short: "r12" a row of month 12, "r13..r24"
  /// consecutive rows, "y1990" a year total; separated by blanks.
  std::string outline() const {
    std::string text;
    std::size_t i = 0;
    while (i < events.size()) {
      if (!text.empty()) text += ' ';
      const SinkEvent& event = events[i];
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
