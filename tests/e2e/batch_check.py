#!/usr/bin/env python3
"""amortize-batch against amortize: the same answers give the same rows.

Two sets of loans go through amortize in line mode with AMORTIZE_CSV and,
all in one book, through amortize-batch with several threads:
  - the first run of every line-mode session fixture whose answers reach
    its report (the book's cells are the answers as the dialog stored them,
    loan_book.py);
  - a table of loans of every kind, written both as cells and as answers,
    four-digit years in the book.
Each loan's rows of the book must be the export's rows of the run byte for
byte once run, loan_id, prepared and reason are set aside, with an empty
reason; a loan that ends through the error trap must be one error row whose
reason is amortize's standard-error line without "amortize: ". The book is
run twice more, with --jobs 1 and from a file with -o, and must give the
same bytes. A table of refused cells checks each reading's reason text.

Usage: batch_check.py AMORTIZE AMORTIZE_BATCH SESSIONS_DIR
"""
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import loan_book as lb  # noqa: E402

# The errors of the figuring, as the Python module's test takes them from here.
FIGURING_ERRORS = lb.FIGURING_ERRORS


BASE = dict(loan_type="AUTO", interest_method="S", borrower_name="A BORROWER", borrower_street="1 MAIN ST",
            borrower_city_state="SPRINGFIELD, IL", term_years="3", term_months="0", first_due_year="91",
            first_due_month="1", first_period_days="30", principal="10000", rate="10")


def loan(**changes):
    cells = dict(BASE, **changes)
    if cells["loan_type"] in lb.HOME_LOANS:
        cells.pop("interest_method", None)
    return {k: v for k, v in cells.items() if v is not None}


# Loans of every kind: (name, the book's cells, the dialog's year when the
# book writes four digits).
TABLE = [
    ("level home loan", loan(loan_type="HOME", term_years="30", principal="100000", full_schedule="Y")),
    ("four-digit years", loan(loan_type="HOME", term_years="15", first_due_year="1991")),
    ("year 2005 of four digits", loan(loan_type="HOME EQUITY", term_years="10", first_due_year="2005")),
    ("specified payment", loan(loan_type="HOME", term_years="30", principal="80000",
                               specified_payment="1000")),
    ("first-year cut-off", loan(loan_type="2ND MORTGAGE", term_years="5", full_schedule="N",
                                first_due_month="5")),
    ("simple interest", loan(term_years="4", term_months="6", first_period_days="45")),
    ("rule of 78s", loan(interest_method="R", term_years="2", term_months="0", principal="5000",
                         rate="18.99")),
    ("lower-case method", loan(interest_method="r")),
    ("a long consumer loan, level", loan(term_years="7", interest_method="R")),
    ("single payment", loan(term_years="0", term_months="0", first_period_days="90", principal="5000",
                            rate="9")),
    ("single payment year 60", loan(term_years="0", term_months="0", first_period_days="210",
                                    first_due_year="1960")),
    ("short term in days", loan(term_years="0", term_months="5", first_period_days="150")),
    ("zero rate", loan(rate="0", term_years="2")),
    ("blanks and D in numbers", loan(principal=" 1 2 000 ", rate="1D1", term_years=" 2")),
    ("empty months and days", loan(term_months="", first_period_days="")),
    ("a comma and quotes in texts", loan(borrower_name="SMITH, JR", borrower_street="=1+2",
                                         borrower_city_state='"SPRINGFIELD", IL')),
    ("HOME with a blank is a consumer loan", loan(loan_type="HOME ", interest_method="S")),
    ("variable rate", loan(loan_type="HOME", term_years="15", rate="100", initial_rate="10",
                           change_1_month="12", change_1_year="1992", change_1_days="10",
                           change_1_rate="12")),
    ("variable rate with an extension", loan(loan_type="HOME", term_years="5", rate="100",
                                             initial_rate="8", change_1_month="2", change_1_year="91",
                                             change_1_days="0", change_1_rate="20",
                                             change_2_month="6", change_2_year="93", change_2_days="15",
                                             change_2_rate="24.5")),
    ("variable consumer loan, next century", loan(term_years="10", first_due_year="95", rate="100",
                                                  initial_rate="9", change_1_month="3",
                                                  change_1_year="02", change_1_days="",
                                                  change_1_rate="11")),
    ("trapped in begin_run", loan(term_years="1E38")),
    ("trapped in the rate changes", loan(loan_type="HOME", term_years="15", rate="100",
                                         initial_rate="10", change_1_month="2", change_1_year="1E38",
                                         change_1_days="0", change_1_rate="12")),
    ("trapped in the walk", loan(loan_type="HOME", term_years="40")),
    ("trapped in the payment", loan(loan_type="HOME", principal="1E300", rate="50")),
]

# Refused cells: (the cells changed, the reason).
REFUSED = [
    (dict(first_due_month="13"),
     "first_due_month: 13 is refused (the dialog asks again for 0 and for a month above 12)"),
    (dict(first_due_month=""),
     "first_due_month: an empty cell is refused (the dialog asks again for 0 and for a month above 12)"),
    (dict(principal="1,000"), 'principal: 1,000 is refused (the dialog answers "Redo from start")'),
    (dict(principal="$1000"), 'principal: $1000 is refused (the dialog answers "Redo from start")'),
    (dict(rate="1E39"), 'rate: 1E39 is refused (the dialog answers "Overflow" and asks again)'),
    (dict(principal="0"), "principal: 0 is refused (the dialog asks again for a principal of 0 or less)"),
    (dict(principal=""),
     "principal: an empty cell is refused (the dialog asks again for a principal of 0 or less)"),
    (dict(rate="-0.5"), "rate: -0.5 is refused (the dialog asks again for a rate below 0)"),
    (dict(term_years="-1"), "term_years: -1 is refused (the dialog asks again for years below 0)"),
    (dict(term_months="12"),
     "term_months: 12 is refused (the dialog asks again for months below 0 or above 11)"),
    (dict(first_due_year="2060"),
     "first_due_year: 2060 is refused (the dialog asks again for a year below 0 or of 100 or more; "
     "1960 to 2059 stand for their last two digits)"),
    (dict(interest_method="X"),
     "interest_method: X is refused (the dialog asks again for anything but S, R, s and r)"),
    (dict(interest_method=""),
     "interest_method: an empty cell is refused (the dialog asks again for anything but S, R, s and r)"),
    (dict(loan_type="HOME", interest_method="S"),
     "interest_method: S is refused (the dialog does not ask it of a home loan)"),
    (dict(specified_payment="500"),
     "specified_payment: 500 is refused (the dialog asks for a payment of one's own only of a home loan)"),
    (dict(full_schedule="N"),
     "full_schedule: N is refused (the dialog asks for the first year alone only of a home loan)"),
    (dict(initial_rate="5"), "initial_rate: 5 is refused (the dialog asks for an initial rate only at a "
     "rate of 100)"),
    (dict(change_1_rate="5"),
     "change_1_rate: 5 is refused (the dialog asks for rate changes only at a rate of 100)"),
    (dict(rate="100", initial_rate="5"),
     "change_1_month: an empty cell is refused (a rate of 100 needs rate change 1: the dialog always "
     "asks one)"),
    (dict(rate="100", change_1_month="2", change_3_rate="9"),
     "change_3_rate: 9 is refused (rate change 2 is empty: the changes are numbered from 1 without a gap)"),
    (dict(rate="100", change_1_month="2", change_1_days="30"),
     "change_1_days: 30 is refused (the dialog asks again for more than 29 days)"),
    (dict(rate="100", change_1_month="2", change_1_year="9 1x"),
     'change_1_year: 9 1x is refused (the dialog answers "Redo from start")'),
]


def main():
    amortize, batch, sessions = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    loans, expected, skipped = [], {}, []
    for answers_file in sorted(sessions.glob("*.answers")):
        lines = answers_file.read_bytes().decode("utf-8").split("\n")
        cells = lb.book_cells(lines)
        if cells is None or any("\0" in v for v in cells.values()):
            skipped.append(answers_file.stem)
            continue
        status, stderr, want = lb.through_amortize(amortize, lines)
        if not want and not any(stderr.startswith("amortize: " + e) for e in lb.FIGURING_ERRORS):
            skipped.append(answers_file.stem)  # ended by the printer, the export or the input
            continue
        loan_id = "session-%d" % (len(loans) + 1)
        loans.append((loan_id, cells))
        expected[loan_id] = (answers_file.stem, status, stderr, want)
    for name, cells in TABLE:
        loan_id = "table-%d" % (len(loans) + 1)
        status, stderr, want = lb.through_amortize(amortize, lb.dialog_answers(cells))
        loans.append((loan_id, cells))
        expected[loan_id] = (name, status, stderr, want)
    for changed, _ in REFUSED:
        loans.append(("refused-%d" % (len(loans) + 1), dict(BASE, **changed)))

    book = lb.write_book(loans)
    status, stderr, rows = lb.run_book(batch, book, jobs=4)
    failures = []
    got = lb.by_loan(rows)
    for loan_id, (name, a_status, a_stderr, want) in expected.items():
        fault = lb.compare(name, got.get(loan_id, []), a_status, a_stderr, want)
        if fault:
            failures.append(fault)
    for (changed, reason), (loan_id, _) in zip(REFUSED, loans[-len(REFUSED):]):
        rows_of = got.get(loan_id, [])
        if len(rows_of) != 1 or rows_of[0][0][-1] != reason or rows_of[0][0][3] != "error":
            failures.append("refused %r: %r, expected the reason %r" % (changed, rows_of, reason))
    not_figured = sum(1 for (_, s, _, w) in expected.values() if not w) + len(REFUSED)
    want_stderr = "amortize-batch: %d of %d loans not figured\n" % (not_figured, len(loans))
    if status != 1 or stderr != want_stderr:
        failures.append("exit status %d, standard error %r; expected 1 and %r" % (status, stderr, want_stderr))

    # The same bytes with one thread, and through -o from a file.
    first = subprocess.run([batch, "--jobs", "4"], input=book, capture_output=True).stdout
    one = subprocess.run([batch, "--jobs", "1"], input=book, capture_output=True).stdout
    with tempfile.TemporaryDirectory() as tmp:
        book_file, out_file = pathlib.Path(tmp) / "book.csv", pathlib.Path(tmp) / "out.csv"
        book_file.write_bytes(book)
        subprocess.run([batch, "--jobs=3", "-o", str(out_file), str(book_file)],
                       capture_output=True)
        through_file = out_file.read_bytes()
        left = sorted(p.name for p in pathlib.Path(tmp).iterdir())
    if not (first == one == through_file):
        failures.append("the output differs between --jobs 4, --jobs 1 and -o")
    if left != ["book.csv", "out.csv"]:
        failures.append("files left beside the output: %r" % left)

    for f in failures:
        print("MISMATCH:", f)
    print("%d loans in one book: %d session fixtures (%d set aside: %s), %d of the table, %d refused; "
          "%d faults" % (len(loans), len(loans) - len(TABLE) - len(REFUSED), len(skipped), " ".join(skipped),
                         len(TABLE), len(REFUSED), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
