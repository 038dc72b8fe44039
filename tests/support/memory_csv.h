// A CSV export target in memory: each run's rows as the one write they came in.
#ifndef AMORTIZE_TESTS_SUPPORT_MEMORY_CSV_H_
#define AMORTIZE_TESTS_SUPPORT_MEMORY_CSV_H_

#include <string>
#include <string_view>
#include <vector>

#include "report/csv_export.h"

namespace amortize {

class MemoryCsv : public CsvTarget {
 public:
  void append_run(std::string_view rows) override { writes.emplace_back(rows); }
  std::string_view prepared() const override { return session; }

  /// The session's start its rows end with.
  std::string session = "2027-01-01T00:00:00+00:00";

  /// Every write, in order: one per completed run.
  std::vector<std::string> writes;
};

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_MEMORY_CSV_H_
