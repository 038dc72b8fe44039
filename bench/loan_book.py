#!/usr/bin/env python3
"""Writes a loan book for amortize-batch: COUNT loans, a header row first.

  every   loans of every kind, drawn with SEED: level home loans (some with a
          payment of their own or the first-year cut-off), add-on consumer
          loans by simple interest and by the rule of 78s, long consumer
          loans figured level, single-payment loans of so many days, and
          variable-rate loans with one to ten rate changes; four-digit and
          two-digit years (about 1 % of the variable-rate loans never pay
          off and end through the trap: one error row each)
  level   35-year HOME loans of 150,000.00 at 7.75 % (420 rows each), the
          loan of bench/whole_process.py

With ANSWERS, each loan's answers to amortize's dialog (line mode, the
report on the screen) are also written there as one line of the loan's
answers separated by tabs, for the process-per-loan way of the bench.

Usage: loan_book.py every|level COUNT PATH [SEED [ANSWERS]]
"""
import csv
import pathlib
import random
import sys

# The dialog's answers that store a book's cells, as the batch's own checks
# make them.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from loan_book import dialog_answers  # noqa: E402

COLUMNS = ["loan_id", "loan_type", "interest_method", "borrower_name", "borrower_street",
           "borrower_city_state", "term_years", "term_months", "specified_payment", "full_schedule",
           "first_due_year", "first_due_month", "first_period_days", "principal", "rate",
           "initial_rate"] + ["change_%d_%s" % (k, c) for k in range(1, 11)
                              for c in ("month", "year", "days", "rate")]


def level_loan(n):
    return {"loan_id": "L%06d" % n, "loan_type": "HOME", "borrower_name": "JANE DOE",
            "borrower_street": "12 OAK ST, APT 4", "borrower_city_state": "SALEM, OR",
            "term_years": "35", "term_months": "0", "first_due_year": "1999", "first_due_month": "1",
            "first_period_days": "30", "principal": "150000", "rate": "7.75"}


def any_loan(rng, n):
    kind = rng.choice(["home", "home", "simple", "78s", "long", "single", "variable"])
    loan = {"loan_id": "B%06d" % n, "borrower_name": "BORROWER %d" % n, "borrower_street": "%d MAIN ST" % n,
            "borrower_city_state": "SPRINGFIELD, IL",
            "first_due_year": str(rng.choice([1991, 1999, 2005, 91, 99, 5])),
            "first_due_month": str(rng.randint(1, 12)), "first_period_days": str(rng.choice([30, 30, 15, 45])),
            "principal": "%.2f" % rng.uniform(1000, 400000), "rate": "%.2f" % rng.uniform(3, 18)}
    if kind in ("home", "variable"):
        loan["loan_type"] = rng.choice(["HOME", "HOME EQUITY", "2ND MORTGAGE"])
        # A 35-year term fits the tables from a January only, and a rate
        # change may extend a loan: variable rates run up to 20 years.
        terms = [10, 15, 20] if kind == "variable" else [10, 15, 20, 30]
        if kind == "home" and loan["first_due_month"] == "1":
            terms.append(35)
        loan["term_years"], loan["term_months"] = str(rng.choice(terms)), "0"
        if kind == "home" and rng.random() < 0.1:
            loan["full_schedule"] = "N"
        if kind == "home" and rng.random() < 0.1:
            loan["specified_payment"] = "%.2f" % (float(loan["principal"]) / 50)  # above the interest
    else:
        loan["loan_type"] = rng.choice(["AUTO", "PERSONAL", "BOAT"])
        loan["interest_method"] = "R" if kind == "78s" else "S"
        if kind == "single":
            loan["term_years"], loan["term_months"] = "0", "0"
            loan["first_period_days"] = str(rng.choice([30, 90, 180, 365]))
        elif kind == "long":
            loan["term_years"], loan["term_months"] = str(rng.choice([7, 10])), str(rng.randint(0, 11))
        else:
            loan["term_years"], loan["term_months"] = str(rng.randint(1, 5)), str(rng.randint(0, 11))
    if kind == "variable":
        loan["initial_rate"], loan["rate"] = loan["rate"], "100"
        year = int(loan["first_due_year"]) % 100
        for k in range(1, rng.randint(1, 10) + 1):
            loan["change_%d_month" % k] = str(rng.randint(1, 12))
            loan["change_%d_year" % k] = "%02d" % ((year + k) % 100)
            loan["change_%d_days" % k] = str(rng.choice([0, 10, 15]))
            # Near the initial rate: the payment stays, so a rate far above
            # it would never pay the loan off.
            loan["change_%d_rate" % k] = "%.2f" % (float(loan["initial_rate"]) * rng.uniform(0.7, 1.15))
    return loan


def main():
    kind, count, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 20270101)
    answers_file = open(sys.argv[5], "w") if len(sys.argv) > 5 else None
    with open(path, "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\r\n")
        writer.writerow(COLUMNS)
        for n in range(1, count + 1):
            loan = level_loan(n) if kind == "level" else any_loan(rng, n)
            writer.writerow([loan.get(c, "") for c in COLUMNS])
            if answers_file:
                answers_file.write("\t".join(dialog_answers(loan)) + "\n")
    if answers_file:
        answers_file.close()


if __name__ == "__main__":
    main()
