#!/usr/bin/env python3
"""Differential check of whole reports against an independent model.

Random loans of every fixed-rate kind (level home loans, add-on loans by simple
interest and by the rule of 78s, single-payment loans, specified payments,
the first-year cut-off) are answered through the real binary in line mode,
half of them to the screen and half to a printer file. Every detail row, every
year total and the life-of-loan totals are compared with the figures of
loan_model.py, formatted by the report's rules (16 significant digits half
up, then cents half away from zero, commas).

Usage: model_check.py BINARY [LOANS] [SEED]
"""
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Context, Decimal
from fractions import Fraction

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import loan_model as m  # noqa: E402

ROW = re.compile(r"^[ \d]\d [ \d]\d +\S")
YEAR = re.compile(r"^TOTAL INTEREST FOR (\d+) IS \$ *(\S+)$")
LIFE = re.compile(r"^TOTAL INTEREST PAID IN LIFE OF LOAN = \$ *(\S+)$")
# The last index of the month columns (ScheduleTables::kLastMonthIndex).
LAST_MONTH_INDEX = 435


def money(x) -> str:
    exact = Decimal(float(x))
    sixteen = Context(prec=16, rounding=ROUND_HALF_UP).plus(exact)
    cents = sixteen.quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    text = "{:,.2f}".format(cents)
    return "-0.00" if text == "0.00" and cents.is_signed() else text


def random_loan(rng: random.Random):
    kind = rng.choice(["home", "consumer", "consumer", "single"])
    if kind == "home":
        loan_type = rng.choice(["HOME", "HOME EQUITY", "2ND MORTGAGE"])
    else:
        loan_type = rng.choice(["AUTO", "PERSONAL", "BOAT"])
    if kind == "single":
        years, months = 0, rng.choice([0, 0, 3, 6])
        days = rng.choice([1, 29, 30, 45, 90, 180, 209, 210, 240, 365])
    else:
        years = rng.choice([0, 1, 2, 3, 5, 6, 10, 15, 30, 35])
        months = rng.randint(0, 11)
        if years * 12 + months <= 6:
            months = 7
        days = rng.choice([30, 30, 1, 15, 29, 31, 45, 60, 90])
    loan = dict(loan_type=loan_type,
                interest_method=rng.choice(["S", "R"]) if kind != "home" else "S",
                term_years=years, term_extra_months=months, specified_payment=0,
                full_schedule="", first_period_days=days,
                first_due_year=rng.choice([91, 99, 5, 0, 9, 10, 59, 60, 85]),
                first_due_month=rng.randint(1, 12),
                principal=rng.choice([round(rng.uniform(100, 400000), 2), round(rng.uniform(1, 5000), 2),
                              1000, 25000, 100000, 9999999.99]),
                rate_percent=rng.choice([round(rng.uniform(0.01, 25), 2), round(rng.uniform(0, 30), 3),
                                 10.5, 12, 7.75, 0, 18.99, 9.125]))
    answers = [rng.choice(["E", "I"]), rng.choice(["S", "P"]), loan_type]
    if kind != "home":
        answers.append(loan["interest_method"])
    answers += ["BORROWER", "STREET", "CITY, STATE", "%d,%d" % (years, months)]
    if kind == "home":
        if rng.random() < 0.25:
            loan["specified_payment"] = round(rng.uniform(10, 5000), 2)
            answers += ["Y", repr(loan["specified_payment"])]
        else:
            answers.append("")
        loan["full_schedule"] = rng.choice(["", "Y", "Y", "N"])
        answers.append(loan["full_schedule"])
    answers += [str(loan["first_due_year"]), str(loan["first_due_month"]), str(days),
                repr(loan["principal"]), repr(loan["rate_percent"]), "N"]
    return loan, answers


def report_lines(binary, answers):
    with tempfile.TemporaryDirectory() as tmp:
        printer = pathlib.Path(tmp) / "printer"
        env = dict(os.environ, AMORTIZE_PRINTER=str(printer))
        env.pop("TERM", None)
        result = subprocess.run([binary], input="\n".join(answers) + "\n", capture_output=True,
                                text=True, env=env, timeout=30)
        if answers[1] == "P":
            text = printer.read_bytes().decode("latin-1")
            lines = [re.sub(r"[\x00-\x1f]", "", l) for l in text.split("\r\n")]
            # The underline command's "-1" stands before "/YEAR".
        else:
            lines = result.stdout.split("\n")
    return result.returncode, lines


def months_of(loan):
    return loan["term_years"] * 12 + loan["term_extra_months"]


def expected_report(loan):
    model = m.Loan(**loan)
    # The heading turns a term of at most six months into days.
    if months_of(loan) <= 6:
        model.term_extra_months = m.to_single(
            Fraction(int(m.to_single(Fraction(loan["first_period_days"])) // 30)))
    end = m.figure_loan(model)
    rows, years = [], []
    for event in model.events:
        if event[0] == "row":
            rows.append([money(v) for v in event[4:9]])
        else:
            years.append((str(event[1]), money(event[2])))
    if end == "completed":
        years.append((str(int(model.year_of[model.current_month])), money(model.year_interest)))
        life = money(m.life_of_loan_interest(model))
    else:
        life = None
    return rows, years, life


def check(binary, loan, answers):
    last_index = months_of(loan) + loan["first_due_month"] - 1
    status, lines = report_lines(binary, answers)
    if months_of(loan) > 6 and last_index > LAST_MONTH_INDEX:
        return status == 1 or "expected the table bound to end the program"
    rows, years, life = expected_report(loan)
    got_rows = [l.split() for l in lines if ROW.match(l)]
    # An amount too wide for its template is marked by a leading "%".
    got_years = [(y, a.lstrip("%")) for y, a in (YEAR.match(l).groups() for l in lines if YEAR.match(l))]
    got_life = [LIFE.match(l).group(1).lstrip("%") for l in lines if LIFE.match(l)]
    if len(got_rows) != len(rows):
        return f"{len(got_rows)} rows, expected {len(rows)}"
    for got, want in zip(got_rows, rows):
        if any("%" in g for g in got):
            continue  # a field too wide pushes the line past the wrap
        if got[2:7] != want:
            return f"row {got[:2]}: {got[2:7]} expected {want}"
    if got_years != years:
        return f"year totals {got_years} expected {years}"
    if life is not None and got_life != [life]:
        return f"life of loan {got_life} expected {life}"
    return status == 0 or f"exit status {status}"


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261222)
    failures = 0
    for _ in range(count):
        loan, answers = random_loan(rng)
        outcome = check(binary, loan, answers)
        if outcome is not True:
            failures += 1
            print("MISMATCH:", outcome, "\n  answers:", answers)
    print(f"{count - failures} of {count} loans as the model figures them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
