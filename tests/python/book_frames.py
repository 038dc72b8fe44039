"""A schedule frame of the Python module set beside the rows amortize-batch
writes for the same book: each of the batch's rows turned into the values the
frame must hold, found from the CSV's fields alone (an empty field is None, a
number field its int, an amount field its Decimal times 100, which must be
whole), and the frame's rows as the same tuples."""
import csv
import io
import pathlib
import subprocess
import sys
from decimal import Decimal

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "e2e"))
import loan_book as lb  # noqa: E402

NUMBER_FIELDS = ("number", "month", "year")
AMOUNT_FIELDS = ("payment", "interest", "principal", "principal_paid", "balance")


def frame_value(name, field):
    """The frame's column name and value for one field of the batch's CSV."""
    if name in AMOUNT_FIELDS:
        if field == "":
            return name + "_cents", None
        cents = Decimal(field) * 100
        if cents != cents.to_integral_value():
            raise AssertionError("%s %r is not whole cents" % (name, field))
        return name + "_cents", int(cents)
    if name in NUMBER_FIELDS:
        return name, None if field == "" else int(field)
    return name, None if field == "" else field


# An amount in cents beyond these makes the loan one error row of the frame.
INT64 = range(-2 ** 63, 2 ** 63)
CENTS_BEYOND = "amount beyond the integer range of a cents column"


def batch_rows(output):
    """The batch's output (bytes) as (the frame's columns, [row tuples of the
    frame's values]): a loan with an amount beyond an Int64 in cents one
    error row with its loan_id, borrower and loan_type."""
    records = list(csv.reader(io.StringIO(output.decode("utf-8"), newline="")))
    header = records[0]
    columns = [frame_value(name, "")[0] for name in header]
    cents = [i for i, name in enumerate(columns) if name.endswith("_cents")]
    rows, beyond = [], set()
    for record in records[1:]:
        row = tuple(frame_value(name, field)[1] for name, field in zip(header, record))
        if any(row[i] is not None and row[i] not in INT64 for i in cents):
            beyond.add(row[0])
        rows.append(row)
    out, written = [], set()
    for row in rows:
        if row[0] not in beyond:
            out.append(row)
        elif row[0] not in written:
            written.add(row[0])
            out.append(row[:3] + ("error",) + (None,) * (len(columns) - 5) + (CENTS_BEYOND,))
    return columns, out


def frame_rows(frame, columns):
    """The frame's rows as tuples of plain values (None where missing) in
    the order of `columns`."""
    if list(frame.columns) != columns:
        raise AssertionError("the frame's columns %r, the batch's %r" % (list(frame.columns), columns))
    values = []
    for name in columns:
        column = frame[name]
        values.append([None if missing else value
                       for value, missing in zip(column.tolist(), column.isna().tolist())])
    return list(zip(*values))


def first_difference(got, want):
    """"" when the rows agree, else where they first differ."""
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            return "row %d is %r, the batch wrote %r" % (i + 1, g, w)
    if len(got) != len(want):
        return "%d rows, the batch wrote %d" % (len(got), len(want))
    return ""


def run_batch(batch, book, jobs=4):
    """amortize-batch's output for the book's bytes, and its exit status."""
    result = subprocess.run([batch, "--jobs", str(jobs)], input=book, capture_output=True, timeout=600)
    if result.returncode not in (0, 1):
        raise AssertionError("amortize-batch: status %d, %s" % (result.returncode, result.stderr))
    return result.stdout



def generated_loans(count, seed):
    """`count` loans of every kind (model_check's random loans: level home
    loans, add-on loans by both methods, single payments, specified
    payments, the first-year cut-off, a third at a variable rate), as the
    (loan_id, cells) pairs of a book, their cells the answers as the dialog
    stores them."""
    import random
    from model_check import random_loan
    rng = random.Random(seed)
    loans = []
    while len(loans) < count:
        _, answers = random_loan(rng)
        cells = lb.book_cells(answers)
        if cells is not None:
            loans.append(("G%d" % (len(loans) + 1), cells))
    return loans
