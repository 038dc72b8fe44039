// The questions of the rate-change dialog, exact to the blank, and the text
// of a question about a change's month and year as the screen shows it: what
// the dialog writes and what the error trap names as the question awaiting
// its answer, for the dialog and for a loan figured from its answers alone.
#ifndef AMORTIZE_TEXT_RATE_CHANGE_QUESTIONS_H_
#define AMORTIZE_TEXT_RATE_CHANGE_QUESTIONS_H_

#include <string>
#include <string_view>

namespace amortize::rate_change_question {

inline constexpr std::string_view kInitialRate =
    "WHAT IS THE INITIAL INTEREST RATE IN PERCENT (10.5,ETC)";
inline constexpr std::string_view kChangeDate =
    "IN WHAT MONTH & YEAR DID INTEREST RATE CHANGE (2,91,ETC)";
inline constexpr std::string_view kDays = "HOW MANY DAYS IN";
/// Seven blanks before the parenthesis.
inline constexpr std::string_view kDaysTail = "IS INTEREST APPLIED AT OLD RATE       (0-29)";
inline constexpr std::string_view kNewRate = "WHAT IS THE REVISED INTEREST RATE EFFECTIVE";
inline constexpr std::string_view kNewRateTail = "IN PERCENT (11.50,ETC)";
inline constexpr std::string_view kAnotherChange = "DID INTEREST RATE CHANGE ANOTHER TIME (Y OR N)";

/// The question, the change's month and year as plain single numbers (" 2 ",
/// "/", " 91 "), then the tail: "HOW MANY DAYS IN 2 / 91 IS ...".
std::string dated(std::string_view question, float month, float year, std::string_view tail);

}  // namespace amortize::rate_change_question

#endif  // AMORTIZE_TEXT_RATE_CHANGE_QUESTIONS_H_
