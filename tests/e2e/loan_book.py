"""Loan books for amortize-batch, made from the answers a line-mode session
types: the entry dialog and the rate-change dialog walked as the program
walks them (a refused answer asked again, "Redo from start" for a line that
does not parse), so that the book's cells hold the answers as the dialog
stores them. Also running a book through amortize-batch, and the export's
rows of a run of amortize set beside a loan's rows of the book."""
import csv
import io
import pathlib
import re
import struct
import subprocess
import tempfile
from decimal import Decimal

from line_mode import environment

HOME_LOANS = ("HOME", "HOME EQUITY", "2ND MORTGAGE")
BOOK_COLUMNS = ["loan_id", "loan_type", "interest_method", "borrower_name", "borrower_street",
                "borrower_city_state", "term_years", "term_months", "specified_payment",
                "full_schedule", "first_due_year", "first_due_month", "first_period_days",
                "principal", "rate", "initial_rate"] + [
    "change_%d_%s" % (k, cell) for k in range(1, 11) for cell in ("month", "year", "days", "rate")]
NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([Ee][+-]?\d+)?$")
# The least magnitude that rounds to a single's infinity.
SINGLE_OVERFLOW = Decimal(2) ** 128 - Decimal(2) ** 103


def dialog_year(text):
    value = float(text)
    if 1960 <= value <= 2059 and value == int(value):
        return "%02d" % (int(value) % 100)
    return text


def quoted_text(text):
    """The typed answer that stores `text` exactly."""
    if text != text.strip(" \t") or "," in text or text.startswith('"'):
        return '"%s"' % text
    return text


def dialog_answers(cells):
    """The dialog's answers (line mode, the report on the screen, the
    closing N last) that store a book's cells."""
    home = cells["loan_type"] in HOME_LOANS
    answers = ["E", "S", quoted_text(cells["loan_type"])]
    if not home:
        answers.append(cells["interest_method"])
    answers += [quoted_text(cells["borrower_name"]), quoted_text(cells["borrower_street"]),
                cells["borrower_city_state"], "%s,%s" % (cells["term_years"], cells["term_months"])]
    if home:
        if cells.get("specified_payment"):
            answers += ["Y", cells["specified_payment"]]
        else:
            answers.append("")
        answers.append(cells.get("full_schedule", ""))
    answers += [dialog_year(cells["first_due_year"]), cells["first_due_month"], cells["first_period_days"],
                cells["principal"], cells["rate"]]
    if cells["rate"] == "100":
        answers.append(cells["initial_rate"])
        k = 1
        while "change_%d_month" % k in cells:
            c = lambda cell: cells.get("change_%d_%s" % (k, cell), "")  # noqa: E731
            answers += ["%s,%s" % (c("month"), dialog_year(c("year")) if c("year")[:1].isdigit() and
                                   "E" not in c("year") else c("year")), c("days"), c("rate")]
            k += 1
            answers.append("Y" if "change_%d_month" % k in cells else "N")
    return answers + ["N"]


class Refused(Exception):
    pass


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def number_item(item, is_single):
    """A typed number as the dialog reads it: blanks ignored, D as E, empty
    0; Refused for what it answers "Redo from start" (or "Overflow")."""
    digits = item.replace(" ", "").replace("\t", "").replace("D", "E").replace("d", "e")
    if not digits:
        return 0.0
    if not NUMBER.match(digits):
        raise Refused()
    exact = Decimal(digits)
    if is_single:
        if abs(exact) >= SINGLE_OVERFLOW:
            raise Refused()
        return single(float(exact)) if abs(exact) < Decimal(2) ** 127 else float(exact)
    value = float(digits)
    if value in (float("inf"), float("-inf")):
        raise Refused()
    return value


def parse(line, kinds):
    """The typed line against its fields ("text", "single", "double"), as
    the console parses it: the texts as stored, the numbers' typed items."""
    pos, out = 0, []
    for i, kind in enumerate(kinds):
        while pos < len(line) and line[pos] in " \t":
            pos += 1
        if kind == "text":
            if pos < len(line) and line[pos] == '"':
                close = line.find('"', pos + 1)
                end = len(line) if close < 0 else close
                out.append(line[pos + 1:end])
                pos = len(line) if close < 0 else close + 1
            else:
                end = line.find(",", pos)
                end = len(line) if end < 0 else end
                out.append(line[pos:end].rstrip(" "))
                pos = end
        else:
            end = line.find(",", pos)
            end = len(line) if end < 0 else end
            number_item(line[pos:end], kind == "single")
            out.append(line[pos:end])
            pos = end
        while pos < len(line) and line[pos] in " \t":
            pos += 1
        if i + 1 == len(kinds):
            if pos != len(line):
                raise Refused()
        elif pos == len(line) or line[pos] != ",":
            raise Refused()
        else:
            pos += 1
    return out


def value_of(item, is_single=True):
    return number_item(item, is_single)


class Answers:
    def __init__(self, lines):
        self.lines = list(lines)

    def ask(self, kinds):
        """The next line that parses against the fields (the dialog says
        "Redo from start" to the others); IndexError when input ends."""
        while True:
            line = self.lines.pop(0)
            try:
                return parse(line, kinds)
            except Refused:
                continue

    def whole_line(self):
        return self.lines.pop(0)


def book_cells(lines):
    """The book's cells (by column) of the first run of a session typing
    `lines`, or None when its input ends before the run begins or it types
    what a book cannot hold (an eleventh rate change)."""
    a = Answers([l[:-1] if l.endswith("\r") else l for l in lines])
    cells = {}
    try:
        while a.ask(["text"])[0] not in ("E", "I"):
            pass
        while a.ask(["text"])[0] not in ("S", "P"):
            pass
        cells["loan_type"] = a.ask(["text"])[0]
        home = cells["loan_type"] in HOME_LOANS
        if not home:
            while True:
                method = a.ask(["text"])[0]
                if method in ("S", "R", "s", "r"):
                    cells["interest_method"] = method
                    break
        cells["borrower_name"] = a.ask(["text"])[0]
        cells["borrower_street"] = a.ask(["text"])[0]
        cells["borrower_city_state"] = a.whole_line()
        while True:
            years, months = a.ask(["single", "single"])
            y, m = value_of(years), value_of(months)
            if not (y < 0 or m < 0 or m > 11):
                break
        cells["term_years"], cells["term_months"] = years, months
        if home:
            if a.ask(["text"])[0] == "Y":
                cells["specified_payment"] = a.ask(["double"])[0]
                if not cells["specified_payment"].strip():
                    cells["specified_payment"] = "0"
            cells["full_schedule"] = a.ask(["text"])[0]
        while True:
            year = a.ask(["single"])[0]
            if not (value_of(year) >= 100 or value_of(year) < 0):
                break
        cells["first_due_year"] = year
        while True:
            month = a.ask(["single"])[0]
            if not (value_of(month) == 0 or value_of(month) > 12):
                break
        cells["first_due_month"] = month
        cells["first_period_days"] = a.ask(["single"])[0]
        while True:
            principal = a.ask(["double"])[0]
            if value_of(principal, False) > 0:
                break
        cells["principal"] = principal
        while True:
            rate = a.ask(["single"])[0]
            if value_of(rate) >= 0:
                break
        cells["rate"] = rate
        if value_of(rate) == 100:
            cells["initial_rate"] = a.ask(["single"])[0]
            k = 0
            while True:
                k += 1
                if k > 10:
                    return None
                month, year = a.ask(["single", "single"])
                while True:
                    days = a.ask(["single"])[0]
                    if not value_of(days) > 29:
                        break
                new_rate = a.ask(["single"])[0]
                # A book's year from 1960 to 2059 stands for its last two
                # digits: the dialog's typed one cannot be written.
                if 1960 <= value_of(year) <= 2059 and value_of(year) == int(value_of(year)):
                    return None
                # An empty month cell would leave the change unfilled when
                # its other cells are empty too; it reads as 0 either way.
                cells.update({"change_%d_month" % k: month if month.strip() else "0",
                              "change_%d_year" % k: year,
                              "change_%d_days" % k: days, "change_%d_rate" % k: new_rate})
                if a.ask(["text"])[0] != "Y":
                    break
    except IndexError:
        return None
    return cells


def write_book(loans, columns=None):
    """A book of (loan_id, cells) pairs, the columns named by `columns`
    (default: every column any loan fills), CR LF ends."""
    if columns is None:
        used = {c for _, cells in loans for c in cells}
        columns = ["loan_id"] + [c for c in BOOK_COLUMNS[1:] if c in used or c in REQUIRED]
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\r\n")
    writer.writerow(columns)
    for loan_id, cells in loans:
        writer.writerow([loan_id if c == "loan_id" else cells.get(c, "") for c in columns])
    return out.getvalue().encode("utf-8")


REQUIRED = ["loan_type", "term_years", "term_months", "first_due_year", "first_due_month",
            "first_period_days", "principal", "rate"]


def run_book(batch, book, jobs=4):
    """amortize-batch over the book's bytes: exit status, standard error,
    and the output's lines (CR LF ends kept off) grouped by loan_id."""
    result = subprocess.run([batch, "--jobs", str(jobs)], input=book, capture_output=True, timeout=300)
    return result.returncode, result.stderr.decode("utf-8", "replace"), split_rows(result.stdout)


def split_rows(data):
    """Rows of CSV bytes as (fields, the line as written), in order."""
    text = data.decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) != len(rows):
        raise AssertionError("a field holds a line end: rows cannot be set beside lines")
    return list(zip(rows, lines))


def by_loan(rows):
    """The book's rows after its header, by loan_id, in order."""
    header = rows[0][0]
    assert header[0] == "loan_id" and header[-1] == "reason", header
    loans = {}
    for fields, line in rows[1:]:
        loans.setdefault(fields[0], []).append((fields, line))
    return loans


def export_lines_of_run(data, run):
    """The export's lines of run `run`, without run and prepared: each as
    the bytes between them."""
    rows = split_rows(data)
    if not rows:
        return []
    header = rows[0][0]
    assert header[0] == "run", header
    drop_last = header[-1] == "prepared"
    out = []
    for fields, line in rows[1:]:
        if fields[0] != str(run):
            continue
        middle = line[len(fields[0]) + 1:]
        if drop_last:
            middle = middle[:middle.rfind(",")]
        out.append(middle)
    return out


def book_lines(loan_rows):
    """A loan's lines of the book without loan_id and reason, and the
    reasons; loan_id must be written bare (no quotes, no comma)."""
    out, reasons = [], []
    for fields, line in loan_rows:
        assert line.startswith(fields[0] + ","), line
        middle = line[len(fields[0]) + 1:]
        reason_at = middle.rfind(",") if fields[-1] == "" else None
        if reason_at is None:
            # The reason written last, quoted or not.
            reason_text = io.StringIO()
            csv.writer(reason_text, lineterminator="").writerow([fields[-1]])
            reason_at = len(middle) - len(reason_text.getvalue()) - 1
        out.append(middle[:reason_at])
        reasons.append(fields[-1])
    return out, reasons


# The errors of the figuring: a trap for any other cause (the printer, the
# export, the input) is no matter of the book's.
FIGURING_ERRORS = ("Overflow", "Subscript out of range", "Division by zero", "Illegal function call")


def through_amortize(amortize, answers):
    """Exit status, standard error's line and the export's lines of run 1."""
    with tempfile.TemporaryDirectory() as tmp:
        export = pathlib.Path(tmp) / "export.csv"
        result = subprocess.run([amortize], input=("\n".join(answers) + "\n").encode("utf-8"),
                                capture_output=True, env=environment(str(pathlib.Path(tmp) / "printer"),
                                                                     str(export)), timeout=60)
        data = export.read_bytes() if export.exists() else b""
    stderr = result.stderr.decode("utf-8", "replace").strip()
    return result.returncode, stderr, export_lines_of_run(data, 1)


def compare(name, got_rows, status, stderr, want_lines):
    """"" when the book's rows of a loan agree with the run, else the fault."""
    if not got_rows:
        return "%s: no rows in the book" % name
    lines, reasons = book_lines(got_rows)
    if want_lines:
        if lines != want_lines:
            for i, (g, w) in enumerate(zip(lines, want_lines)):
                if g != w:
                    return "%s: row %d is %r, the export has %r" % (name, i + 1, g, w)
            return "%s: %d rows, the export has %d" % (name, len(lines), len(want_lines))
        if any(reasons):
            return "%s: a reason on a figured loan: %r" % (name, reasons)
        return ""
    reason = stderr[len("amortize: "):] if stderr.startswith("amortize: ") else None
    if status != 1 or reason is None:
        return "%s: amortize exported nothing (status %d, %r)" % (name, status, stderr)
    if len(got_rows) != 1 or got_rows[0][0][3] != "error":
        return "%s: %d rows for a trapped loan" % (name, len(got_rows))
    if reasons[0] != reason:
        return "%s: reason %r, amortize gives %r" % (name, reasons[0], reason)
    return ""



def agree_with_batch(amortize, batch, sessions):
    """The faults of the first runs of `sessions` (lists of answer lines)
    through amortize with its export and, in one book, through the batch;
    and how many loans the book had. A session whose first run a book
    cannot hold, or that ends otherwise than by the figuring, is left out."""
    loans, expected = [], {}
    for n, lines in enumerate(sessions):
        cells = book_cells(lines)
        if cells is None:
            continue
        status, stderr, want = through_amortize(amortize, lines)
        if not want and not any(stderr.startswith("amortize: " + e) for e in FIGURING_ERRORS):
            continue
        loan_id = "loan-%d" % (n + 1)
        loans.append((loan_id, cells))
        expected[loan_id] = (status, stderr, want, lines)
    if not loans:
        return [], 0
    status, stderr, rows = run_book(batch, write_book(loans), jobs=4)
    got = by_loan(rows)
    faults = []
    for loan_id, (a_status, a_stderr, want, lines) in expected.items():
        fault = compare(loan_id, got.get(loan_id, []), a_status, a_stderr, want)
        if fault:
            faults.append("%s (answers %r)" % (fault, lines))
    if status not in (0, 1):
        faults.append("the batch ended with status %d: %s" % (status, stderr))
    return faults, len(loans)
