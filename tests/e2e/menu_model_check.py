#!/usr/bin/env python3
"""Differential check of sessions of several runs through the change menu.

A random loan is answered through the real binary in line mode, then the
change menu is used one to three times: random items are typed again (some
answers refused first), and choice 0 figures the loan again. An independent
model of the menu predicts, character for character, every drawing of the
menu and every item typed again (the blanking text, the cursor moves, the
answer), and carries the record from run to run as the program must: the
interest method made simple by each drawing, a payment of 1 or less replaced
by the last computed payment, the term typed into start_term_years, a short
term's months replaced by the heading. Every report's rows, year totals and
life-of-loan interest are compared with loan_model.py figuring the carried
record, and so are the rows of the CSV export (AMORTIZE_CSV) of every run
with its run number: 1 for the first report, one more for each run through
the change menu; a run that ends through the error trap exports nothing.

With BATCH (amortize-batch), the first run of every session is also figured
by the batch, all in one book, and its rows must be the export's
(tests/e2e/loan_book.py).

Usage: menu_model_check.py BINARY [SESSIONS] [SEED] [BATCH]
"""
import math
import os
import pathlib
import random
import subprocess
import sys
import tempfile
from decimal import ROUND_HALF_UP, Context, Decimal
from fractions import Fraction as F

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import loan_model as m  # noqa: E402
import model_check as mc  # noqa: E402
import loan_book  # noqa: E402
from line_mode import environment  # noqa: E402

# Cells of the menu: (row, column); values are drawn after their labels, all
# of them top to bottom and left to right.
LABELS = {
    1: ((1, 1), "1. TYPE OF LOAN:"),
    2: ((3, 1), "2. OUTPUT ON SCREEN OR PRINTER-ENTER S OR P:"),
    3: ((5, 1), "3. BORROWER'S NAME:"),
    4: ((7, 1), "4. BORROWER'S STREET ADDRESS:"),
    5: ((9, 1), "5. BORROWER'S CITY AND STATE:"),
    6: ((11, 1), "6. YEARS AND MONTHS OF LOAN (YY,MM):"),
    7: ((13, 1), "7. YEAR IN WHICH PAYMENT FIRST MADE:"),
    11: ((13, 40), "11. INTEREST RATE OR 100 FOR VARIABLE:"),
    8: ((15, 1), "8. MONTH IN WHICH FIRST PAYMENT DUE:"),
    12: ((15, 40), "12. SPECIFIED MONTHLY PAYMENT ($,1 OR 0):"),
    9: ((17, 1), "9. DAYS INTEREST IN FIRST PAYMENT:"),
    13: ((17, 40), "13. PRINT PAYMENT SCHEDULE (Y OR N):"),
    10: ((19, 1), "10. PRINCIPAL OF LOAN (NO COMMAS):"),
    14: ((19, 40), "14. QUIT"),
}
# Value cell and blanking width of each item.
VALUES = {1: ((2, 5), 24), 2: ((4, 5), 6), 3: ((6, 5), 44), 4: ((8, 5), 44), 5: ((10, 5), 44),
          6: ((12, 4), 8), 7: ((14, 4), 5), 8: ((16, 4), 5), 9: ((18, 4), 5), 10: ((20, 4), 12),
          11: ((14, 44), 9), 12: ((16, 44), 9), 13: ((18, 45), 5)}
PROMPT_LINE = "ENTER NUMBER TO CHANGE, 0 TO RUN PROGRAM"
SINGLE_95 = m.to_single(F(95, 100))


def decimal_form(x):
    """(negative, digits, exponent): 16 significant digits, half up."""
    x = F(x)
    if x == 0:
        return False, "0", 0
    d = Context(prec=16, rounding=ROUND_HALF_UP).plus(exact_decimal(x))
    sign, digits, exponent = d.as_tuple()
    text = "".join(map(str, digits)).rstrip("0")
    exponent += len(digits) - len(text)
    return bool(sign), text, exponent


def exact_decimal(x):
    """A binary fraction as an exact Decimal."""
    num, den = abs(x.numerator), x.denominator
    shift = den.bit_length() - 1
    assert den == 1 << shift
    value = Decimal(num * 5 ** shift).scaleb(-shift)
    return -value if x < 0 else value


def plain(x, kind):
    """The plain number text of a single ("s"), a double ("d") or the
    16-bit integer ("i")."""
    if kind == "i":
        return ("-" if x < 0 else " ") + str(abs(int(x))) + " "
    negative, digits, e = decimal_form(x)
    limit = 7 if kind == "s" else 16
    if len(digits) > limit:
        cut = len(digits) - limit
        kept = int(digits[:limit]) + (1 if digits[limit] >= "5" else 0)
        e += cut
        kept_digits = str(kept)
        if len(kept_digits) > limit:  # a carry out of the first digit
            kept_digits = kept_digits[:limit]
            e += 1
        digits = kept_digits.rstrip("0")
        e += len(kept_digits) - len(digits)
    n = len(digits)
    if e >= -limit and e + n <= limit:
        k = e + n
        if k >= n:
            body = digits + "0" * (k - n)
        elif k >= 1:
            body = digits[:k] + "." + digits[k:]
        else:
            body = "." + "0" * (-k) + digits
    else:
        power = e + n - 1
        body = digits[0] + ("." + digits[1:] if n > 1 else "") + ("E" if kind == "s" else "D")
        body += ("-" if power < 0 else "+") + ("%02d" % abs(power))
    return ("-" if negative else " ") + body + " "


class Transcript:
    """Screen output by the line-mode transcript rules."""

    def __init__(self):
        self.text, self.column = "", 1

    def write(self, s):
        for ch in s:
            if self.column == 81:
                self.text += "\n"
                self.column = 1
            self.text += ch
            self.column += 1

    def end_line(self):
        self.text += "\n"
        self.column = 1

    def move(self, column):
        if self.column != 1:
            self.text += "\n"
        self.text += " " * (column - 1)
        self.column = column

    def item(self, s):
        # The line-fit rule of a plain item.
        if s and self.column != 1 and len(s) > 80 - (self.column - 1):
            self.end_line()
        self.write(s)


def months_over_six(loan):
    return m.add(m.mul(loan["start_term_years"], 12), loan["term_extra_months"]) > 6


def draw(loan):
    loan["interest_method"] = "S"
    out = Transcript()
    out.text = "\f"
    cells = [(at, ("label", text)) for at, text in LABELS.values()]
    cells += [(at, ("value", item)) for item, (at, _) in VALUES.items()]
    cells.append(((22, 1), ("label", PROMPT_LINE)))
    for (row, column), (what, content) in sorted(cells):
        out.move(column)
        if what == "label":
            out.item(content)
        else:
            for text in value_items(loan, content):
                out.item(text)
        out.end_line()
    return out.text


def value_items(loan, item):
    if item == 6:
        if months_over_six(loan):
            return [plain(loan["start_term_years"], "s"), ",", plain(loan["term_extra_months"], "s")]
        return [plain(0, "i"), ",", plain(0, "i")]
    if item == 12:
        p = loan["specified_payment"]
        if p == 0:
            return [plain(0, "i")]
        if not p > 1:
            loan["specified_payment"] = p = loan["computed_payment"]
        return [plain(p, "d")]
    field, kind = FIELDS[item]
    return [loan[field] if kind == "t" else plain(loan[field], kind)]


FIELDS = {1: ("loan_type", "t"), 2: ("output_device", "t"), 3: ("borrower_name", "t"),
          4: ("borrower_street", "t"), 5: ("borrower_city_state", "t"), 7: ("first_due_year", "s"),
          8: ("first_due_month", "s"), 9: ("first_period_days", "s"), 10: ("principal", "d"),
          11: ("rate_percent", "s"), 13: ("full_schedule", "t")}


def typed_again(item, answer):
    """The screen from the blanking of the cell to the answer's line end."""
    (_, column), width = VALUES[item]
    prompt = "" if item == 5 else "? "
    return " " * (column - 1) + " " * width + "\n" + " " * (column - 1) + prompt + answer + "\n"


def accepted(loan, item, answer):
    """Stores the answer as the menu does; False when the item repeats."""
    if item == 2:
        if answer not in ("S", "P"):
            return False
        loan["output_device"] = "SCRN:" if answer == "S" else "LPT1:"
        return True
    if item in (1, 3, 4, 13):
        loan[FIELDS[item][0]] = answer.strip('"')
        return True
    if item == 5:
        loan["borrower_city_state"] = answer
        return True
    if item == 6:
        years, months = (m.to_single(F(v)) for v in answer.split(","))
        loan["start_term_years"] = loan["term_years"] = years
        loan["term_extra_months"] = months
        return not (months > 11 or years < 0 or months < 0)
    if item == 12:
        p = m.to_double(F(answer))
        loan["specified_payment"] = p
        return p == 0 or p >= 1 or p >= m.mul(SINGLE_95, loan["computed_payment"])
    field, kind = FIELDS[item]
    value = (m.to_single if kind == "s" else m.to_double)(F(answer))
    loan[field] = value
    if item == 7:
        return not (value >= 100 or value < 0)
    if item == 8:
        return value != 0
    if item == 10:
        return value > 0
    if item == 11:
        return not value < 0
    return True


def random_answers(rng, item, loan):
    """Refused answers (maybe none), then one the item takes."""
    pick = rng.choice
    refused = {2: ["s", "X"], 6: ["2,12", "-1,0", "0,-1"], 7: ["100", "-1"], 8: ["0"],
               10: ["0", "-5"], 11: ["-0.5"], 12: ["0.5", "-2"]}.get(item, [])
    answers = [pick(refused)] if refused and rng.random() < 0.4 else []
    good = {
        1: lambda: pick(["HOME", "AUTO", "PERSONAL", "HOME EQUITY", "BOAT", '"2ND MORTGAGE"']),
        2: lambda: "S",
        3: lambda: pick(["ANN LEE", '"LEE, ANN"']),
        4: lambda: pick(["5 ASH ST", "PO BOX 9"]),
        5: lambda: pick(["RENO, NV", "  TAOS NM"]),
        6: lambda: pick(["%d,%d" % (rng.choice([0, 1, 2, 5, 10, 30]), rng.randint(0, 11)), "0,0", "0,5",
                         "0,7"]),
        7: lambda: str(pick([91, 99, 5, 0, 59, 60])),
        8: lambda: str(pick([1, 3, 6, 12, 13])),
        9: lambda: str(pick([30, 15, 45, 90, 29])),
        10: lambda: pick(["2500", "18000.5", "125000", "999.99"]),
        11: lambda: pick(["0", "7.25", "12", "18.5", "9.125"]),
        12: lambda: pick(["0", "1", "750", "1500.25"]),
        13: lambda: pick(["", "Y", "N"]),
    }[item]
    return answers + [good()]


def table_fits(loan):
    months = m.add(m.mul(loan["term_years"], 12), loan["term_extra_months"])
    return months <= 6 or months + loan["first_due_month"] - 1 <= mc.LAST_MONTH_INDEX


def expected_run(loan, tables, changes=None):
    """Figures the record as a run does, on the tables of the earlier runs
    (nothing clears them), and carries what the run changes: the heading's
    months of a short term, computed_payment, an extension of the term.
    `changes`: the rate changes typed for a rate of 100 (rate_percent then
    holds the initial rate). None when a month index passes the tables."""
    model = m.Loan(loan_type=loan["loan_type"], interest_method=loan["interest_method"],
                   term_years=loan["term_years"], term_extra_months=loan["term_extra_months"],
                   specified_payment=loan["specified_payment"], full_schedule=loan["full_schedule"],
                   first_due_year=int(loan["first_due_year"]), first_due_month=int(loan["first_due_month"]),
                   first_period_days=loan["first_period_days"], principal=loan["principal"],
                   rate_percent=loan["rate_percent"])
    for name, table in tables.items():
        setattr(model, name, table)
    loan["start_term_years"] = loan["term_years"]
    if changes is not None and loan["first_due_month"] == 13:
        # The heading of a variable-rate loan moves a month 13 left by its
        # initial-rate line (a January payment, shifted for the line) to
        # January of the next year; the changes' month indexes are figured
        # from the moved year, so each keeps the month it was typed for.
        loan["first_due_month"] = model.first_due_month = 1
        loan["first_due_year"] = m.to_single(m.add(loan["first_due_year"], 1))
        model.first_due_year = int(loan["first_due_year"])
    if not table_fits(loan):
        return None  # a term extended by an earlier run can pass the tables
    if m.term_in_months(model) <= 6:
        # The heading reports a short term in days and keeps their months.
        loan["term_extra_months"] = model.term_extra_months = m.to_single(
            F(math.floor(loan["first_period_days"] / 30)))
    try:
        end = m.figure_variable_loan(model, changes) if changes is not None else m.figure_loan(model)
        if changes is not None and end == "completed":
            mc.change_pairs(model)  # the closing lines read the tables too
    except m.TableBound:
        return None
    if model.path != "single":
        loan["computed_payment"] = model.computed_payment
    loan["term_years"] = model.term_years
    rows, years = [], []
    for event in model.events:
        if event[0] == "row":
            rows.append([mc.money(v) for v in event[4:9]])
        else:
            years.append((str(event[1]), mc.money(event[2])))
    life = None
    if end == "completed":
        years.append((str(int(model.year_of[model.current_month])), mc.money(model.year_interest)))
        life = mc.money(m.life_of_loan_interest(model))
    return rows, years, life, mc.model_csv_rows(model, end)


def rate_change_answers(rng, loan):
    """The initial rate and the changes typed after a rate of 100: (answers,
    initial rate, changes as typed)."""
    initial = rng.choice(["7.25", "12", "9.5", "0"])
    whole = dict(first_due_month=int(loan["first_due_month"]), first_due_year=int(loan["first_due_year"]),
                 term_years=int(loan["term_years"]), term_extra_months=int(loan["term_extra_months"]),
                 rate_percent=float(initial))
    answers = mc.random_changes(rng, whole)
    return [initial] + answers, m.to_single(F(initial)), whole["changes"]


def compare_report(lines, expected, records, run):
    """The report of one run, and its rows of the CSV export, against the
    model's run."""
    rows, years, life, csv_rows = expected
    got_rows = [l.split() for l in lines if mc.ROW.match(l)]
    got_years = [(y, a.lstrip("%")) for y, a in (mc.YEAR.match(l).groups() for l in lines if mc.YEAR.match(l))]
    got_life = [mc.LIFE.match(l).group(1).lstrip("%") for l in lines if mc.LIFE.match(l)]
    if len(got_rows) != len(rows):
        return "%d rows, expected %d" % (len(got_rows), len(rows))
    for got, want in zip(got_rows, rows):
        if not any("%" in g for g in got) and got[2:7] != want:
            return "row %s: %s expected %s" % (got[:2], got[2:7], want)
    if got_years != years:
        return "year totals %s expected %s" % (got_years, years)
    if life is not None and got_life != [life]:
        return "life of loan %s expected %s" % (got_life, life)
    return mc.csv_problem(records.get(run, []), lines, run, csv_rows)


def random_session(rng):
    while True:
        first, answers = mc.random_loan(rng)
        answers[1] = "S"
        answers.pop()  # the closing answer comes later
        loan = dict(first, printer_kind=answers[0], output_device="SCRN:",
                    borrower_name="BORROWER", borrower_street="STREET", borrower_city_state="CITY, STATE")
        changes = loan.pop("changes", None)
        for field in ("term_years", "term_extra_months", "first_due_year", "first_due_month",
                      "first_period_days", "rate_percent"):
            loan[field] = m.to_single(F(str(loan[field])))
        for field in ("principal", "specified_payment"):
            loan[field] = m.to_double(F(repr(loan[field])))
        loan["computed_payment"] = F(0)
        if table_fits(loan):
            return loan, answers, changes


def check_session(binary, rng):
    loan, answers, changes = random_session(rng)
    tables = {name: {} for name in ("interest_for", "principal_for", "principal_repaid", "year_of",
                                    "month_of")}
    first_run = expected_run(loan, tables, changes)
    COUNTS["variable runs"] += changes is not None
    ended_by_trap = first_run is None
    menus = []  # the expected text of each menu screen, and the run it starts or None
    rounds = rng.randint(1, 3)
    while first_run is not None and rounds > 0:
        rounds -= 1
        answers.append("Y")
        for _ in range(rng.randint(0, 4)):
            item = rng.choice(list(VALUES))
            saved = dict(loan)
            drawing = draw(loan)
            typed = random_answers(rng, item, loan)
            if item == 11 and rng.random() < 0.3:
                typed = ["100"]  # a variable rate again
            text = drawing + "? %d\n" % item
            # A value meant to be refused can be taken (a payment of 0.5 is
            # after a loan whose computed payment is 0): the item ends there.
            consumed = []
            for answer in typed:
                consumed.append(answer)
                text += typed_again(item, answer)
                if accepted(loan, item, answer):
                    break
            if not table_fits(loan):
                loan = saved  # a term past the tables would end the session
                continue
            answers += [str(item)] + consumed
            menus.append((text, None))
        answers.append("0")
        text = draw(loan) + "? 0\n"
        changes = None
        if loan["rate_percent"] == 100:
            typed, loan["rate_percent"], changes = rate_change_answers(rng, loan)
            answers += typed
            COUNTS["variable runs"] += 1
        run = expected_run(loan, tables, changes)
        COUNTS["runs"] += 1
        menus.append((text, run))
        if run is None:
            ended_by_trap = True
            break
    COUNTS["ended by the table bound"] += ended_by_trap
    if not ended_by_trap:
        answers.append(rng.choice(["N", "Y"]))
        if answers[-1] == "Y":
            menus.append((draw(loan) + "? 14\nPROGRAM ENDED\n", None))
            answers.append("14")
    with tempfile.TemporaryDirectory() as tmp:
        # The output stays on the screen: a printer file would be a fault.
        export = pathlib.Path(tmp) / "export.csv"
        env = environment(os.path.join(tmp, "printer"), str(export))
        result = subprocess.run([binary], input="\n".join(answers) + "\n", capture_output=True,
                                text=True, env=env, timeout=60)
        if os.path.exists(env["AMORTIZE_PRINTER"]):
            return "printer bytes written", answers
        try:
            exported = mc.read_csv(export)
        except AssertionError as problem:
            return "CSV export: %s" % problem, answers
    # The rows of each run by its number; a run that ended through the
    # error trap has none.
    records = {}
    for record in exported:
        records.setdefault(int(record["run"]), []).append(record)
    runs = ([first_run] if first_run is not None else []) + [run for _, run in menus if run is not None]
    if sorted(records) != list(range(1, len(runs) + 1)):
        return "CSV runs %s for %d completed runs" % (sorted(records), len(runs)), answers
    segments = result.stdout.split("\f")[1:]
    if len(segments) != len(menus) + 1:
        return "%d screens, expected %d" % (len(segments), len(menus) + 1), answers
    run_number = 1
    if first_run is not None:
        problem = compare_report(segments[0].split("\n"), first_run, records, run_number)
        if problem:
            return "first run: " + problem, answers
    for number, ((want, run), got) in enumerate(zip(menus, segments[1:]), 1):
        got = "\f" + got
        if not got.startswith(want):
            return "menu screen %d differs:\n%r\nexpected\n%r" % (number, got[:len(want) + 40], want), answers
        if run is not None:
            run_number += 1
            problem = compare_report(got[len(want):].split("\n"), run, records, run_number)
            if problem:
                return "run after menu screen %d: %s" % (number, problem), answers
    COUNTS["CSV rows"] += len(exported)
    if result.returncode != (1 if ended_by_trap else 0):
        return "exit status %d" % result.returncode, answers
    if ended_by_trap and not result.stdout.endswith("PROGRAM ENDED\n"):
        return "no PROGRAM ENDED after the table bound", answers
    return None, answers


COUNTS = {"runs": 0, "variable runs": 0, "ended by the table bound": 0, "CSV rows": 0}


def main():
    binary = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261224)
    failures = 0
    sessions = []
    for _ in range(count):
        problem, answers = check_session(binary, rng)
        sessions.append(answers)
        if problem:
            failures += 1
            print("MISMATCH:", problem, "\n  answers:", answers)
    print("%d of %d sessions as the model figures them (%s)"
          % (count - failures, count, ", ".join("%s %d" % kv for kv in COUNTS.items())))
    if len(sys.argv) > 4:
        faults, in_book = loan_book.agree_with_batch(binary, sys.argv[4], sessions)
        for fault in faults:
            failures += 1
            print("BATCH MISMATCH:", fault)
        print("%d of %d first runs in one book as amortize-batch figures them" % (in_book - len(faults), in_book))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
