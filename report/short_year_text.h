// The report's own state that lasts from one run into the next: the
// two-digit year text that the heading, the detail lines and the closing
// lines share for the years 0..9 of the century.
#ifndef AMORTIZE_REPORT_SHORT_YEAR_TEXT_H_
#define AMORTIZE_REPORT_SHORT_YEAR_TEXT_H_

#include <cmath>
#include <cstddef>
#include <string_view>

#include "text/item.h"

namespace amortize {

/// "00".."09", empty until first made. A year that is no whole number 0..9
/// leaves the text of the last one that was, in this run or an earlier one,
/// and that stale text is what the report then shows. The run cycle holds one
/// beside the loan from start-up to the end and hands it to the writers.
class ShortYearText {
 public:
  /// The text of the year before year 0 of the century: a January first
  /// payment of year 0 has its rate effective from December of 99.
  static constexpr std::string_view kYearBeforeZero = "99";

  /// Whether the report writes `year` (of the century) as the two-digit text:
  /// every year below 10.
  static bool is_text_year(long double year) { return year < 10; }

  /// The item the report writes for `year`: below 10 the two-digit text,
  /// made from `year` as make does; from 10 up the number itself.
  Item item(float year) {
    if (!is_text_year(year)) return Item(year);
    make(year);
    return Item(text());
  }

  /// The text of `year` when it is exactly one of the whole numbers 0..9;
  /// any other value (10 and up, negative, a fraction) leaves it as it was.
  void make(float year) {
    if (year >= 0 && year <= 9 && std::floor(year) == year) {
      text_[0] = '0';
      text_[1] = static_cast<char>('0' + static_cast<int>(year));
      size_ = 2;
    }
  }
  /// The text as it stands: two characters, or none before the first.
  std::string_view text() const { return std::string_view(text_, size_); }

 private:
  char text_[2] = {};
  std::size_t size_ = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_REPORT_SHORT_YEAR_TEXT_H_
