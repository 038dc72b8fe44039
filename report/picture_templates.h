// The report's picture templates: constant texts, the same in every run.
// Their fields follow the template grammar of text/format_template.h.
#ifndef AMORTIZE_REPORT_PICTURE_TEMPLATES_H_
#define AMORTIZE_REPORT_PICTURE_TEMPLATES_H_

#include <string_view>

namespace amortize::picture {

/// A year's interest and every amount of the rate-change lines; the
/// principal below 10000000.
inline constexpr std::string_view kYearTotal = "#####,###.##";
/// The life-of-loan totals; a principal from 10000000, whose third comma
/// needs the extra position.
inline constexpr std::string_view kLifeTotal = "######,###.##";

// A 19-wide and an 11-wide text field for the words, the rate, the month,
// a 2-wide text field for the "/", then the year as a number or as a text.
inline constexpr std::string_view kRateLine = "\\                 \\ ##.## \\         \\ ## \\\\##";
inline constexpr std::string_view kRateLineTextYear =
    "\\                 \\ ##.## \\         \\ ## \\\\\\\\";
/// The whole days of interest added at a rate change, then a 35-wide text.
inline constexpr std::string_view kDaysAdded = " ## \\                                 \\";

// Month, year, then payment, interest, principal, total principal paid and
// balance; the second template takes the year as a two-character text.
inline constexpr std::string_view kDetail =
    "## ## #######,.##   #######,.##   #######,.##   #########,.##   #########,.##";
inline constexpr std::string_view kDetailTextYear =
    "## \\\\ #######,.##   #######,.##   #######,.##   #########,.##   #########,.##";

static_assert(kRateLine.size() == 45);
static_assert(kRateLineTextYear.size() == 45);
static_assert(kDaysAdded.size() == 39);
static_assert(kDetail.size() == 77);
static_assert(kDetailTextYear.size() == 77);

}  // namespace amortize::picture

#endif  // AMORTIZE_REPORT_PICTURE_TEMPLATES_H_
