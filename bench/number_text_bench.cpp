// Number texts of a report: money values through the detail-line field
// "#######,.##" and as plain texts, against snprintf("%.15e") on the same
// doubles as the baseline. Items per second are values formatted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string_view>
#include <vector>

#include "text/format_template.h"
#include "text/number_text.h"
#include "text/output_stream.h"

namespace amortize {
namespace {

// A stream that keeps only the column, so the writing itself costs little.
class NullStream : public OutputStream {
 public:
  int column() const override { return column_; }
  void write_text(std::string_view text) override { column_ += static_cast<int>(text.size()); }
  void end_line() override { column_ = 0; }

 private:
  int column_ = 0;
};

// About as many values as a 35-year schedule formats: amounts seen in every
// report and random cents from a few cents to some millions.
const std::vector<double>& money_values() {
  static const std::vector<double> values = [] {
    std::vector<double> v = {877.57, 99872.43, 123.45, 0.5, 1234567.89, 150000.0, 1234.565,
                             9999999.99, 0.0, 750.0, 127.57, 5.0, 66.67, 100.01};
    std::mt19937_64 random(20240501);
    std::uniform_int_distribution<long long> cents(1, 250000000);
    while (v.size() < 3000) v.push_back(static_cast<double>(cents(random)) / 100.0);
    return v;
  }();
  return values;
}

void BM_TemplateField(benchmark::State& state) {
  const auto& values = money_values();
  NullStream out;
  constexpr std::string_view picture = "#######,.##";
  for (auto _ : state) {
    for (double value : values) {
      TemplateWriter writer(out, picture);
      writer.write_item(value);
      out.end_line();
    }
    benchmark::DoNotOptimize(out.column());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_TemplateField);

void BM_PlainDouble(benchmark::State& state) {
  const auto& values = money_values();
  for (auto _ : state) {
    for (double value : values) {
      ShortText text = format_plain_number(value);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_PlainDouble);

void BM_PlainSingle(benchmark::State& state) {
  const auto& values = money_values();
  for (auto _ : state) {
    for (double value : values) {
      ShortText text = format_plain_number(static_cast<float>(value));
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_PlainSingle);

// Five money fields of a detail line per row, with month and year.
void BM_DetailLine(benchmark::State& state) {
  const auto& values = money_values();
  NullStream out;
  const char* line = "## ## #######,.##   #######,.##   #######,.##   #########,.##   #########,.##";
  for (auto _ : state) {
    for (std::size_t i = 0; i + 5 <= values.size(); i += 5) {
      write_templated_statement(out, line,
                                {3.0f, 92.0f, values[i], values[i + 1], values[i + 2],
                                 values[i + 3], values[i + 4]});
    }
    benchmark::DoNotOptimize(out.column());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_DetailLine);

void BM_SnprintfBaseline(benchmark::State& state) {
  const auto& values = money_values();
  char text[64];
  for (auto _ : state) {
    for (double value : values) {
      std::snprintf(text, sizeof text, "%.15e", value);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_SnprintfBaseline);

}  // namespace
}  // namespace amortize
