/*
 * Runs the rate-change dialog against a scripted console and checks both what the operator saw and
 * what was stored in the loan. Each test builds a Dialog, which holds the console and a loan, and
 * passes the typed lines to its run(), which returns the text of the error that stopped the dialog
 * or kNoRunTimeError. The question helpers rebuild the expected transcript piece by piece, so a
 * changed blank or line end fails a test just as a wrong number does.
 */
#include "cycle/rate_change_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loan_record.h"
#include "engine/run_time_error.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/test_console.h"
#include "tests/support/test_loan.h"

namespace amortize {
namespace {

// The texts the operator sees, as they appear in the line-mode transcript.
const std::string kInitialRate = "WHAT IS THE INITIAL INTEREST RATE IN PERCENT (10.5,ETC)";
const std::string kChangeDate = "IN WHAT MONTH & YEAR DID INTEREST RATE CHANGE (2,91,ETC)";
const std::string kAnother = "DID INTEREST RATE CHANGE ANOTHER TIME (Y OR N)";
// The month and year as plain numbers: a sign position, the digits, a blank.
std::string days_question(const std::string& month, const std::string& year) {
  // The literals supply the sign position and the trailing blank, so callers pass bare digits. A
  // negative month would need its minus in place of that blank, which is why
  // PlainNumbersInTheDatedQuestions spells its questions out.
  return "HOW MANY DAYS IN " + month + " / " + year +
         " IS INTEREST APPLIED AT OLD RATE       (0-29)";
}
std::string new_rate_question(const std::string& month, const std::string& year) {
  return "WHAT IS THE REVISED INTEREST RATE EFFECTIVE " + month + " / " + year +
         " IN PERCENT (11.50,ETC)";
}

// A question and the empty line after it.
std::string q(const std::string& text) { return text + "\n\n"; }
// The prompt, the echoed answer, the reading's own line end and the empty
// line after it.
std::string a(const std::string& answer) { return "? " + answer + "\n\n"; }

struct Dialog {
  TestConsole console;
  TestLoan loan;

  explicit Dialog(float first_due_year = 91) {
    loan.first_due_year = first_due_year;
    // The run cycle enters this dialog at a rate of 100, so the loan starts there and the initial
    // rate typed must replace it.
    loan.rate_percent = 100;
  }
  // Types the lines and runs the dialog; the text of the error that stopped
  // it ("input ended" when the lines ran out), or kNoRunTimeError when it
  // returned.
  std::string run(const std::vector<std::string>& lines) {
    // All lines are queued before the dialog starts. Lines it does not ask for stay unread, so a
    // case may supply more than it needs.
    for (const std::string& line : lines) console.type_line(line);
    RunProgress progress;
    return run_time_error_of([&] { run_rate_change_dialog(loan, console, progress); });
  }
};

TEST(RateChangeDialog, OneChangeFillsTheFirstEntry) {
  Dialog d;
  ASSERT_EQ(d.run({"9.5", "2,91", "15", "11.5", "N"}), kNoRunTimeError);
  EXPECT_EQ(d.console.transcript(),
            "\n" + q(kInitialRate) + a("9.5") + q(kChangeDate) + a("2,91") +
                q(days_question("2", "91")) + a("15") + q(new_rate_question("2", "91")) +
                a("11.5") + q(kAnother) + a("N"));
  EXPECT_EQ(d.loan.rate_percent, 9.5f);
  EXPECT_EQ(d.loan.rate_change_count, 1.0f);
  // Entries count from 1: the first change is at index 1.
  const RateChangeTable& changes = d.loan.rate_changes;
  EXPECT_EQ(changes.change_month[1], 2.0f);
  EXPECT_EQ(changes.change_year[1], 91.0f);
  EXPECT_EQ(changes.days_at_old_rate[1], 15.0f);
  EXPECT_EQ(changes.new_rate_percent[1], 11.5f);
  // A change takes effect in the month after its own, counted from January of the first due year:
  // (91 - 91) * 12 + 2 + 1 = 3.
  EXPECT_EQ(changes.effective_month[1], 3.0f);
}

TEST(RateChangeDialog, DaysAboveTwentyNineAreAskedAgainWithoutAMessage) {
  struct Case {
    const char* days;
    float stored;
  };
  // Only the upper limit is enforced: negative and fractional days are stored as typed. The 29.5
  // typed before each of these is refused, so the limit applies to the unrounded number.
  const Case accepted[] = {{"29", 29}, {"0", 0}, {"-3", -3}, {"12.5", 12.5f}, {"29.0", 29}};
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.days);
    Dialog d;
    d.run({"10", "12,91", "30", "29.5", c.days, "11", "N"});
    const std::string days = q(days_question("12", "91"));
    EXPECT_EQ(d.console.transcript(),
              "\n" + q(kInitialRate) + a("10") + q(kChangeDate) + a("12,91") + days + a("30") +
                  days + a("29.5") + days + a(c.days) + q(new_rate_question("12", "91")) +
                  a("11") + q(kAnother) + a("N"));
    EXPECT_EQ(d.loan.rate_changes.days_at_old_rate[1], c.stored);
  }
}

TEST(RateChangeDialog, OnlyUpperCaseYAsksAnotherChange) {
  struct Case {
    const char* answer;
    float count;
  };
  const Case cases[] = {{"N", 1}, {"y", 1}, {"", 1}, {"YES", 1}, {"Y", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Dialog d;
    // After any answer but "Y" the dialog returns, leaving the second change's lines unread.
    EXPECT_EQ(d.run({"10", "2,91", "0", "11", c.answer, "5,92", "10", "12", "N"}), kNoRunTimeError);
    EXPECT_EQ(d.loan.rate_change_count, c.count);
    if (c.count == 2) {
      EXPECT_EQ(d.loan.rate_changes.change_month[2], 5.0f);
      // May of the following year: (92 - 91) * 12 + 5 + 1 = 18.
      EXPECT_EQ(d.loan.rate_changes.effective_month[2], 18.0f);
      EXPECT_EQ(d.loan.rate_changes.new_rate_percent[2], 12.0f);
    }
  }
}

TEST(RateChangeDialog, TenChangesFitAndTheEleventhEndsAfterItsMonthAndYear) {
  std::vector<std::string> lines = {"10"};
  for (int j = 1; j <= 10; ++j) {
    lines.insert(lines.end(), {std::to_string(j) + ",92", "0", std::to_string(10 + j), "Y"});
  }
  Dialog ten;
  // Both runs share this vector: the last answer becomes "N" to stop at ten changes, then "Y"
  // again below to reach the eleventh.
  lines.back() = "N";
  EXPECT_EQ(ten.run(lines), kNoRunTimeError);
  EXPECT_EQ(ten.loan.rate_change_count, 10.0f);
  EXPECT_EQ(ten.loan.rate_changes.change_month[10], 10.0f);
  EXPECT_EQ(ten.loan.rate_changes.new_rate_percent[10], 20.0f);
  EXPECT_EQ(ten.loan.rate_changes.effective_month[10], 23.0f);

  Dialog eleven;
  lines.back() = "Y";
  lines.insert(lines.end(), {"11,92", "0", "21", "N"});
  EXPECT_EQ(eleven.run(lines), "Subscript out of range");
  const std::string& t = eleven.console.transcript();
  // One line end only, where a() has two: the error comes before the empty line that follows an
  // accepted answer.
  const std::string tail = q(kChangeDate) + "? 11,92\n";
  ASSERT_GE(t.size(), tail.size());
  EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
  // The failed eleventh change leaves the tenth entry as it was.
  EXPECT_EQ(eleven.loan.rate_changes.change_month[10], 10.0f);
}

TEST(RateChangeDialog, InitialRateOfOneHundredIsAnOrdinaryRate) {
  Dialog d;
  EXPECT_EQ(d.run({"100", "2,91", "0", "11", "N"}), kNoRunTimeError);
  EXPECT_EQ(d.loan.rate_percent, 100.0f);
  EXPECT_EQ(d.loan.rate_change_count, 1.0f);
}

TEST(RateChangeDialog, PlainNumbersInTheDatedQuestions) {
  // Each number keeps its sign position and trailing blank; a negative month
  // shows its minus sign in the sign position.
  Dialog d;
  d.run({"10", "-1,5.5", "0", "11", "N"});
  const std::string& t = d.console.transcript();
  EXPECT_NE(t.find("HOW MANY DAYS IN-1 / 5.5 IS INTEREST APPLIED AT OLD RATE       (0-29)\n"),
            std::string::npos) << t;
  EXPECT_NE(t.find("WHAT IS THE REVISED INTEREST RATE EFFECTIVE-1 / 5.5 IN PERCENT (11.50,ETC)\n"),
            std::string::npos) << t;
}

TEST(RateChangeDialog, StoresTheEffectiveMonthOfAChangeInTheNextCentury) {
  // 3/02 after a first payment in 95: (2 - 95) * 12 + 3 + 1 <= 0, so 2002.
  Dialog d(95);
  d.run({"10", "3,2", "0", "11", "N"});
  // The two-digit year gives -1112, and a century of 1200 months brings it to 88.
  EXPECT_EQ(d.loan.rate_changes.effective_month[1], 88.0f);
}

}  // namespace
}  // namespace amortize
