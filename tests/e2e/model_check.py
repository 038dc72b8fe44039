#!/usr/bin/env python3
"""Differential check of whole reports against an independent model.

Random loans of every kind (level home loans, add-on loans by simple interest
and by the rule of 78s, single-payment loans, specified payments, the
first-year cut-off), about a third of them with a variable rate (rate 100,
then the initial rate and one to ten rate changes), are answered through the
real binary in line mode, half of them to the screen and half to a printer
file. Every detail row, every year total and the life-of-loan totals are
compared with the figures of loan_model.py, formatted by the report's rules
(16 significant digits half up, then cents half away from zero, commas); so
are the extension line, and for a variable rate the heading's initial-rate,
rate-change and days lines and the closing pair of lines of each change. A
loan that the model takes past the tables must end with exit status 1.

Every loan is also exported (AMORTIZE_CSV): the CSV, read with the csv
module, must hold one row per detail line, year total and rate change of the
report and one loan row, in the report's order, each equal to what the report
printed (month, the year's last two digits, the amounts without commas) and
to the model's figures (the four-digit year, the rate in force, the amounts
also where the report's field overflowed), with run number 1 and the
session's `prepared` of its form on every row; a loan that
ends through the error trap exports nothing.

With BATCH (amortize-batch), every loan is also figured by the batch, all
in one book, and its rows must be the export's (tests/e2e/loan_book.py).

Usage: model_check.py BINARY [LOANS] [SEED] [BATCH]
"""
import math
import pathlib
import random
import re
import subprocess
import sys
import tempfile
import csv
import io
from decimal import ROUND_HALF_UP, Context, Decimal
from fractions import Fraction as F

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import csv_session  # noqa: E402
import loan_model as m  # noqa: E402
import loan_book  # noqa: E402
from line_mode import environment  # noqa: E402

ROW = re.compile(r"^[ \d]\d [ \d]\d +\S")
YEAR = re.compile(r"^TOTAL INTEREST FOR (\d+) IS \$ *(\S+)$")
LIFE = re.compile(r"^TOTAL INTEREST PAID IN LIFE OF LOAN = \$ *(\S+)$")
EXTENDED = re.compile(r"^LOAN EXTENDED BY")
# The heading's variable-rate lines and the closing pair of each change.
HEADING_RATE = re.compile(r"^(INITIAL INTEREST IS|INTEREST CHANGED TO| ?[ \d-]\d DAYS INTEREST"
                          r"|      NO INTEREST)")
CHANGE_PAIR = re.compile(r"^(INTEREST ADDED TO BALANCE |NEW LOAN BALANCE EFFECTIVE)(.*= \$) *(\S+)$")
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
                repr(loan["principal"])]
    if rng.random() < 0.35:
        answers += ["100", repr(loan["rate_percent"])] + random_changes(rng, loan)
    else:
        answers.append(repr(loan["rate_percent"]))
    answers.append("N")
    return loan, answers


def random_changes(rng, loan):
    """The answers of the rate-change dialog; loan["changes"] gets the
    (month, year, days, new rate) of each change as typed."""
    first = loan["first_due_month"]
    last = max(first, months_of(loan) + first - 1)
    count = rng.choice([1, 1, 2, 2, 3, 4, 10])
    answers, loan["changes"] = [], []
    for j in range(count):
        # The month index of the change month, mostly within the loan; its
        # date as typed, the year modulo 100.
        index = rng.choice([rng.randint(max(first - 1, 1), last), rng.randint(first, first + 24),
                            first - 1, last - 1, last, last + rng.randint(1, 30)])
        index = max(index, 0)
        month, year = (index - 1) % 12 + 1, (loan["first_due_year"] + (index - 1) // 12) % 100
        days = rng.choice([0, 0, 15, 29, 10, 1, 12.5, -3])
        rate = rng.choice([round(rng.uniform(0, 20), 2), round(rng.uniform(5, 15), 3),
                           round(loan["rate_percent"] + rng.uniform(0.5, 4), 2),
                           loan["rate_percent"], 11, 8.5, 0])
        answers.append("%d,%d" % (month, year))
        if rng.random() < 0.2:
            answers.append(rng.choice(["30", "45", "29.5"]))  # asked again
        answers += [repr(days), repr(rate)]
        answers.append("Y" if j < count - 1 else rng.choice(["N", "N", "y", ""]))
        loan["changes"].append((month, year, days, rate))
    return answers


def report_lines(binary, answers):
    """Exit status, the report's lines (screen or printer) and the rows of
    the CSV export."""
    with tempfile.TemporaryDirectory() as tmp:
        printer = pathlib.Path(tmp) / "printer"
        export = pathlib.Path(tmp) / "export.csv"
        result = subprocess.run([binary], input="\n".join(answers) + "\n", capture_output=True,
                                text=True, env=environment(str(printer), str(export)), timeout=30)
        if answers[1] == "P":
            text = printer.read_bytes().decode("latin-1")
            lines = [re.sub(r"[\x00-\x1f]", "", l) for l in text.split("\r\n")]
            # The underline command's "-1" stands before "/YEAR".
        else:
            lines = result.stdout.split("\n")
        records = read_csv(export)
    return result.returncode, lines, records


CSV_COLUMNS = ["run", "borrower", "loan_type", "kind", "number", "month", "year", "rate", "payment",
               "interest", "principal", "principal_paid", "balance"]
AMOUNTS = CSV_COLUMNS[8:]
# The columns each kind of row fills; the others are empty.
CSV_FILLED = {"payment": {"number", "month", "year", "rate"} | set(AMOUNTS),
              "year": {"year", "interest"},
              "loan": {"payment", "interest"},
              "rate change": {"number", "month", "year", "rate", "interest", "balance"}}
TOTAL_PAYMENTS = re.compile(r"^TOTAL OF PAYMENTS IN LIFE OF LOAN   = \$ *(\S+)$")


def read_csv(path):
    """The rows of an export of one session, as dicts by column (the last,
    `prepared`, read by its form and the same on every row, is left out);
    the file must be CSV with CR LF line ends and a header row (or empty)."""
    if not path.exists():
        raise AssertionError("no CSV file")
    data = path.read_bytes()
    if not data:
        return []
    if not data.endswith(b"\r\n") or data.replace(b"\r\n", b"").count(b"\n"):
        raise AssertionError("CSV lines not ended by CR LF: %r" % data[:200])
    csv_session.one_session(data)
    rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
    if rows[0] != CSV_COLUMNS + ["prepared"]:
        raise AssertionError("CSV header %r" % rows[0])
    if any(len(row) != len(rows[0]) for row in rows):
        raise AssertionError("CSV rows of another width than the header's")
    return [dict(zip(CSV_COLUMNS, row)) for row in rows[1:]]


def printed_amount(text):
    """An amount as the report printed it, without commas; a field too
    narrow for it is marked "%" (None when only its exponent form shows)."""
    text = text.lstrip("%").replace(",", "")
    return None if not text or "D" in text else text


def printed_rows(lines):
    """What the CSV must hold for the report's lines, in order: (kind,
    {column: printed text}); the year of a detail line and of a rate change
    is its last two digits."""
    out, adjustment, life = [], None, None
    for line in lines:
        if ROW.match(line):
            tokens = line.split()
            if any("%" in t for t in tokens):
                # A field too wide pushes the line past the wrap (and an
                # exponent form splits it): the model alone tells the amounts.
                out.append(("payment", {"month": tokens[0], "year": tokens[1]}))
                continue
            out.append(("payment", dict(month=tokens[0], year=tokens[1],
                                        **dict(zip(AMOUNTS, map(printed_amount, tokens[2:7]))))))
        elif YEAR.match(line):
            year, amount = YEAR.match(line).groups()
            out.append(("year", {"year": year, "interest": printed_amount(amount)}))
        elif LIFE.match(line):
            life = printed_amount(LIFE.match(line).group(1))
        elif TOTAL_PAYMENTS.match(line):
            out.append(("loan", {"interest": life,
                                 "payment": printed_amount(TOTAL_PAYMENTS.match(line).group(1))}))
        elif CHANGE_PAIR.match(line):
            what, date, amount = CHANGE_PAIR.match(line).groups()
            month, _, year = date[:-len("= $")].partition("/")
            if what.startswith("INTEREST"):
                adjustment = printed_amount(amount)
            else:
                out.append(("rate change", {"month": month.strip(), "year": year.strip(),
                                            "interest": adjustment,
                                            "balance": printed_amount(amount)}))
    return out


def single_text_ok(text, value):
    """True when `text` is the shortest decimal that reads back as the
    single `value`."""
    try:
        if m.to_single(F(text)) != value:
            return False
    except (ValueError, ZeroDivisionError):
        return False
    digits = len(re.sub(r"e.*|[-.]", "", text).strip("0")) or 1
    return all(m.to_single(F("%.*e" % (d - 1, float(value)))) != value for d in range(1, digits))


def csv_problem(records, lines, run, model_rows=None):
    """What is wrong with the CSV rows of one run against the report's
    printed lines and, when given, the model's rows: per row of the report
    (kind, {column: value}) with the four-digit years, the rates in force
    as singles and the amounts to the cent. None when all agree."""
    printed = printed_rows(lines)
    if [r["kind"] for r in records] != [kind for kind, _ in printed]:
        return "CSV kinds %s, the report shows %s" % ([r["kind"] for r in records],
                                                      [kind for kind, _ in printed])
    if model_rows is not None and [k for k, _ in model_rows] != [k for k, _ in printed]:
        return "the model's rows %s differ from the report's" % [k for k, _ in model_rows]
    numbers = {"payment": 0, "rate change": 0}
    for i, (record, (kind, shown)) in enumerate(zip(records, printed)):
        where = "CSV row %d (%s)" % (i + 1, kind)
        if record["run"] != str(run):
            return "%s: run %r, expected %d" % (where, record["run"], run)
        for column in CSV_COLUMNS[4:]:
            if (record[column] != "") != (column in CSV_FILLED[kind]):
                return "%s: %s is %r" % (where, column, record[column])
        if kind in numbers:
            numbers[kind] += 1
            if record["number"] != str(numbers[kind]):
                return "%s: number %r, expected %d" % (where, record["number"], numbers[kind])
        for column, text in shown.items():
            if text is None:
                continue
            got = record[column]
            if column == "year" and kind != "year":
                if (F(got) - F(text)) % 100 != 0:
                    return "%s: year %s, the report shows %s" % (where, got, text)
            elif column == "month":
                if F(got) != F(text):
                    return "%s: month %s, the report shows %s" % (where, got, text)
            elif got != text:
                return "%s: %s %s, the report shows %s" % (where, column, got, text)
        if model_rows is None:
            continue
        for column, value in model_rows[i][1].items():
            got = record[column]
            if column == "rate":
                if not single_text_ok(got, value):
                    return "%s: rate %r, the model's rate in force %s" % (where, got, float(value))
            elif column in AMOUNTS:
                if got != money(value).replace(",", ""):
                    return "%s: %s %s, the model %s" % (where, column, got, money(value))
            elif F(got) != value:
                return "%s: %s %s, the model %s" % (where, column, got, value)
    return None


def rate_in_force(model, k):
    """The rate of month k: the initial rate, then that of each change from
    its effective month (a later change in typing order refigures its months
    again)."""
    rate = model.rate_percent
    for change in getattr(model, "rate_changes", []):
        if model.path != "single" and change["effective_month"] <= k:
            rate = change["new_rate_percent"]
    return rate


def model_csv_rows(model, end):
    """The model's rows of the export: each detail row and year total of the
    walk, and after a completed walk the last year, the loan, the changes."""
    rows = []
    for event in model.events:
        if event[0] == "row":
            k, month, year = event[1:4]
            rows.append(("payment", dict(month=month, year=year, rate=rate_in_force(model, k),
                                         **dict(zip(AMOUNTS, event[4:9])))))
        else:
            rows.append(("year", {"year": event[1], "interest": event[2]}))
    if end != "completed":
        return rows
    rows.append(("year", {"year": model.year_of[model.current_month],
                          "interest": model.year_interest}))
    life = m.life_of_loan_interest(model)
    rows.append(("loan", {"interest": life, "payment": m.to_double(m.add(life, model.principal))}))
    for j, change in enumerate(getattr(model, "rate_changes", []), start=1):
        # The calendar year of the change month, index effective_month - 1
        # (the month indexes count from January of the first payment's year).
        k = change["effective_month"] - 1
        row = {"month": change["change_month"], "rate": change["new_rate_percent"],
               "year": m.full_year(model.first_due_year) + math.floor(F(k - 1, 12))}
        # A single-payment loan figures no change: its pairs show what the
        # tables held before, which the printed lines alone tell.
        if model.path != "single":
            row.update(interest=model.interest_adjustment.get(j, 0),
                       balance=m.balance_after_change(model, j))
        rows.append(("rate change", row))
    return rows


def months_of(loan):
    return loan["term_years"] * 12 + loan["term_extra_months"]


def plain(value) -> str:
    """The plain number text of a whole number: sign position, digits, blank."""
    return ("-" if value < 0 else " ") + "%d " % abs(value)


def field(x, width, decimals) -> str:
    """A numeric template field without commas, as the report fills it."""
    exact = Context(prec=16, rounding=ROUND_HALF_UP).plus(Decimal(float(x)))
    text = str(exact.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP))
    if text.startswith("0.") or text.startswith("-0."):
        text = text.replace("0.", ".", 1) if width - decimals - 1 < 2 else text
    return text.rjust(width) if len(text) <= width else "%" + text


def two_digit_year(year, text) -> str:
    return "%02d" % year if text else field(year, 2, 0)


def heading_rate_lines(loan, model):
    """The initial-rate line and, unless the heading reports the term in
    days (a term of at most six months), the line of each change and its
    days line."""
    month, year = loan["first_due_month"], loan["first_due_year"]
    text_year = year < 10
    if month == 1:
        month, year = 13, year - 1
        if text_year and year < 0:
            year = 99
    lines = ["INITIAL INTEREST IS " + field(model.rate_percent, 5, 2) + " % EFFECTIVE " +
             field(month - 1, 2, 0) + " / " + two_digit_year(year, text_year)]
    if months_of(loan) <= 6:
        return lines
    for change in model.rate_changes:
        change_year = int(change["change_year"])
        lines.append("INTEREST CHANGED TO " + field(change["new_rate_percent"], 5, 2) +
                     " % EFFECTIVE " + field(change["change_month"], 2, 0) + " / " +
                     two_digit_year(change_year, change_year < 10))
        days = change["days_at_old_rate"]
        if days != 0:
            lines.append(" " + field(math.floor(days + F(1, 2)), 2, 0) +
                         " DAYS INTEREST ADDED TO LOAN BALANCE")
        else:
            lines.append("      NO INTEREST ADDED TO LOAN BALANCE")
    return lines


def change_pairs(model):
    """The closing pair of lines of each change: text up to "= $", amount."""
    pairs = []
    for j, change in enumerate(model.rate_changes, start=1):
        year = int(change["change_year"])
        date = plain(int(change["change_month"])) + "/" + ("0%d" % year if year < 10 else plain(year))
        pairs.append(("INTEREST ADDED TO BALANCE ", date + "  = $",
                      money(model.interest_adjustment.get(j, 0))))
        pairs.append(("NEW LOAN BALANCE EFFECTIVE", date + "  = $",
                      money(m.balance_after_change(model, j))))
    return pairs


def expected_report(loan):
    """The model's report, or None when it passes the tables."""
    model = m.Loan(**{k: v for k, v in loan.items() if k != "changes"})
    # The heading turns a term of at most six months into days.
    if months_of(loan) <= 6:
        model.term_extra_months = m.to_single(
            F(int(m.to_single(F(loan["first_period_days"])) // 30)))
    variable = "changes" in loan
    try:
        end = m.figure_variable_loan(model, loan["changes"]) if variable else m.figure_loan(model)
        pairs = change_pairs(model) if variable and end == "completed" else []
    except m.TableBound:
        return None
    rows, years = [], []
    for event in model.events:
        if event[0] == "row":
            rows.append([money(v) for v in event[4:9]])
        else:
            years.append((str(event[1]), money(event[2])))
    extended = []
    if end == "completed":
        years.append((str(int(model.year_of[model.current_month])), money(model.year_interest)))
        life = money(m.life_of_loan_interest(model))
        months = model.current_month - (loan["first_due_month"] - 1 + model.term_months)
        if model.path != "single" and months > 0:
            extended = ["LOAN EXTENDED BY" + plain(int(months)) + "MONTHS"]
    else:
        life = None
    heading = heading_rate_lines(loan, model) if variable else []
    return rows, years, life, heading, pairs, extended, model_csv_rows(model, end)


COUNTS = {"variable": 0, "extended": 0, "past the tables": 0, "CSV rows": 0}


def check(binary, loan, answers):
    if "changes" in loan:
        COUNTS["variable"] += 1
    last_index = months_of(loan) + loan["first_due_month"] - 1
    status, lines, records = report_lines(binary, answers)
    if months_of(loan) > 6 and last_index > LAST_MONTH_INDEX:
        expected = None
    else:
        expected = expected_report(loan)
    if expected is None:
        COUNTS["past the tables"] += 1
        if records:
            return "a run that ended through the error trap exported %d rows" % len(records)
        return status == 1 or "expected the table bound to end the program"
    rows, years, life, heading, pairs, extended, csv_rows = expected
    if extended:
        COUNTS["extended"] += 1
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
    got_heading = [l for l in lines if HEADING_RATE.match(l)]
    if got_heading != heading:
        return f"heading rate lines {got_heading} expected {heading}"
    got_pairs = [(p.group(1), p.group(2), p.group(3).lstrip("%"))
                 for p in (CHANGE_PAIR.match(l) for l in lines) if p]
    if got_pairs != pairs:
        return f"rate change lines {got_pairs} expected {pairs}"
    got_extended = [l for l in lines if EXTENDED.match(l)]
    if got_extended != extended:
        return f"extension {got_extended} expected {extended}"
    problem = csv_problem(records, lines, 1, csv_rows)
    if problem:
        return problem
    COUNTS["CSV rows"] += len(records)
    return status == 0 or f"exit status {status}"


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261222)
    failures = 0
    sessions = []
    for _ in range(count):
        loan, answers = random_loan(rng)
        sessions.append(answers)
        outcome = check(binary, loan, answers)
        if outcome is not True:
            failures += 1
            print("MISMATCH:", outcome, "\n  answers:", answers)
    print(f"{count - failures} of {count} loans as the model figures them; " +
          ", ".join(f"{n} {what}" for what, n in COUNTS.items()))
    if len(sys.argv) > 4:
        faults, in_book = loan_book.agree_with_batch(binary, sys.argv[4], sessions)
        for fault in faults:
            failures += 1
            print("BATCH MISMATCH:", fault)
        print(f"{in_book - len(faults)} of {in_book} loans in one book as amortize-batch figures them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
