"""The Python module against amortize-batch: figure() and schedules() give the
batch's rows for the batch's own differential table (its loans of every kind,
its trapped loans and its refused cells) and for the first run of every
line-mode session fixture, row for row, the amounts as exact cents; a book
with no loan_id column numbers its loans as the batch does; a loan whose
cents an Int64 cannot hold is an error row; Python values of each type are
read as their texts; and each mistake of the caller raises ValueError or
TypeError naming the column.

Usage: module_test.py AMORTIZE_BATCH SESSIONS_DIR   (the module on PYTHONPATH)
"""
import decimal
import io
import math
import pathlib
import sys
import unittest

import numpy as np
import pandas as pd

import amortize
import book_frames as bf
from book_frames import lb

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "e2e"))
import batch_check  # noqa: E402

BATCH = SESSIONS = None


def table_loans():
    """The batch's differential table, its refused cells and the sessions'
    first runs, as (loan_id, cells) pairs."""
    loans = []
    for answers_file in sorted(SESSIONS.glob("*.answers")):
        cells = lb.book_cells(answers_file.read_bytes().decode("utf-8").split("\n"))
        if cells is not None and not any("\0" in v for v in cells.values()):
            loans.append(("session-%s" % answers_file.stem, cells))
    loans += [("table-%d" % i, cells) for i, (_, cells) in enumerate(batch_check.TABLE, 1)]
    loans += [("refused-%d" % i, dict(batch_check.BASE, **changed))
              for i, (changed, _) in enumerate(batch_check.REFUSED, 1)]
    return loans


def read_book(book, **options):
    """The book's bytes as a frame of texts, every cell as written."""
    return pd.read_csv(io.BytesIO(book), dtype=str, keep_default_na=False, **options)


class AgainstTheBatch(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.loans = table_loans()
        cls.book = lb.write_book(cls.loans)
        cls.columns, cls.want = bf.batch_rows(bf.run_batch(BATCH, cls.book))
        cls.kinds = {row[3] for row in cls.want}

    def assertSameRows(self, frame, want=None):
        fault = bf.first_difference(bf.frame_rows(frame, self.columns), self.want if want is None else want)
        self.assertEqual(fault, "")

    def test_the_book_has_every_kind_of_row(self):
        self.assertEqual(self.kinds, {"payment", "year", "loan", "rate change", "error"})
        self.assertEqual(list(amortize.SCHEDULE_COLUMNS), self.columns)

    def test_schedules_of_a_frame_row_for_row(self):
        frame = read_book(self.book)
        # The loans under an index of their own: each row keeps its loan's.
        frame.index = pd.Index(["loan %d" % i for i in range(len(frame))], name="book")
        for jobs in (1, 3):
            with self.subTest(jobs=jobs):
                got = amortize.schedules(frame, jobs=jobs)
                self.assertSameRows(got)
                self.assertEqual({name: str(dtype) for name, dtype in got.dtypes.items()},
                                 amortize.SCHEDULE_COLUMNS)
                ids = dict(zip(frame["loan_id"], frame.index))
                self.assertEqual(list(got.index), [ids[loan_id] for loan_id in got["loan_id"]])
                self.assertEqual(got.index.name, "book")

    def test_schedules_of_mappings_row_for_row(self):
        records = [dict(cells, loan_id=loan_id) for loan_id, cells in self.loans]
        self.assertSameRows(amortize.schedules(iter(records), jobs=2))

    def test_figure_gives_each_loans_rows_or_its_error(self):
        by_loan = {}
        for row in self.want:
            by_loan.setdefault(row[0], []).append(row)
        refused = dict(("refused-%d" % i, reason) for i, (_, reason) in enumerate(batch_check.REFUSED, 1))
        for loan_id, cells in self.loans:
            want = by_loan[loan_id]
            with self.subTest(loan=loan_id):
                if want[0][3] != "error":
                    rows = amortize.figure(dict(cells, loan_id=loan_id))
                    self.assertTrue(all(isinstance(row, amortize.Row) for row in rows))
                    self.assertEqual([tuple(row) for row in rows], want)
                    continue
                with self.assertRaises(amortize.LoanError) as caught:
                    amortize.figure(dict(cells, loan_id=loan_id))
                error = caught.exception
                self.assertEqual(error.reason, want[0][-1])
                self.assertEqual(str(error), error.reason)
                if loan_id in refused:
                    self.assertEqual(error.reason, refused[loan_id])
                    shown = error.value if error.value else "an empty cell"
                    self.assertTrue(error.reason.startswith("%s: %s is refused (" % (error.column, shown)))
                    self.assertIn(error.column, amortize.INPUT_COLUMNS)
                else:
                    # Trapped in the figuring (the reason is amortize's), or
                    # figured with cents no Int64 holds.
                    self.assertIsNone(error.column)
                    self.assertIsNone(error.value)
                    self.assertTrue(error.reason.startswith(batch_check.FIGURING_ERRORS + (bf.CENTS_BEYOND,)),
                                    error.reason)

    def test_a_book_without_loan_id_numbers_its_loans(self):
        columns = [c for c in lb.BOOK_COLUMNS if c != "loan_id"]
        book = lb.write_book(self.loans[:12], columns)
        _, want = bf.batch_rows(bf.run_batch(BATCH, book))
        self.assertSameRows(amortize.schedules(read_book(book)), want)
        # Mappings without one are numbered likewise, 1 for the first.
        records = [cells for _, cells in self.loans[:12]]
        self.assertSameRows(amortize.schedules(records, jobs=2), want)
        self.assertEqual(amortize.figure(records[0])[0].loan_id, "1")


LEVEL_LOAN = dict(loan_id="L1", loan_type="HOME", borrower_name="A BORROWER", term_years="30",
                  term_months="0", first_due_year="91", first_due_month="1", first_period_days="30",
                  principal="100000", rate="10")


class CentsAndPythonValues(unittest.TestCase):
    def test_cents_beyond_an_int64_make_an_error_row(self):
        # 1E16 dollars: every cent amount fits, beyond what a float holds
        # exactly; 1E17: the life of loan's payments in cents do not.
        book = lb.write_book([("fits", dict(LEVEL_LOAN, principal="1E16")),
                              ("beyond", dict(LEVEL_LOAN, principal="1E17"))])
        output = bf.run_batch(BATCH, book)
        self.assertIn(b"\r\nbeyond,A BORROWER,HOME,payment,1,", output)
        self.assertNotIn(b",error,", output)
        columns, want = bf.batch_rows(output)
        fits = [row for row in want if row[0] == "fits"]
        self.assertGreater(max(row[columns.index("balance_cents")] or 0 for row in fits), 2 ** 53)
        got = amortize.schedules(read_book(book))
        reason = "amount beyond the integer range of a cents column"
        error_row = ("beyond", "A BORROWER", "HOME", "error") + (None,) * 9 + (reason,)
        self.assertEqual(bf.first_difference(bf.frame_rows(got, columns), fits + [error_row]), "")
        with self.assertRaises(amortize.LoanError) as caught:
            amortize.figure(dict(LEVEL_LOAN, principal="1E17"))
        self.assertEqual((caught.exception.reason, caught.exception.column, caught.exception.value),
                         (reason, None, None))

    def test_values_of_each_python_type_read_as_their_texts(self):
        # Each value beside the text the batch would read in its cell.
        cases = [
            ("int", dict(term_years=30, principal=100000), dict(term_years="30", principal="100000")),
            ("a big int", dict(principal=10 ** 16), dict(principal="10000000000000000")),
            ("float, shortest repr", dict(principal=0.1 + 0.2 + 99999.7, rate=7.25),
             dict(principal=repr(0.1 + 0.2 + 99999.7), rate="7.25")),
            ("float with an exponent", dict(principal=1e16), dict(principal="1e+16")),
            ("numpy's scalars", dict(term_years=np.int64(30), rate=np.float32(7.1), principal=np.float64(9.5)),
             dict(term_years="30", rate="7.1", principal="9.5")),
            ("None is an empty cell", dict(term_months=None, first_period_days=None),
             dict(term_months="", first_period_days="")),
            ("NaN is an empty cell", dict(term_months=math.nan), dict(term_months="")),
            ("pandas.NA is an empty cell", dict(term_months=pd.NA), dict(term_months="")),
            ("an empty required cell", dict(principal=None), dict(principal="")),
            ("infinity", dict(rate=math.inf), dict(rate="inf")),
        ]
        for name, values, texts in cases:
            with self.subTest(name):
                got, want = dict(LEVEL_LOAN, **values), dict(LEVEL_LOAN, **texts)
                self.assertEqual(amortize.schedules([got]).to_dict("list"),
                                 amortize.schedules([want]).to_dict("list"))

    def test_a_frame_of_pandas_dtypes(self):
        texts = pd.DataFrame([dict(LEVEL_LOAN, term_months="", loan_id="A"),
                              dict(LEVEL_LOAN, term_years="15", rate="7.5", loan_id="B")])
        typed = texts.copy()
        typed["term_years"] = pd.array([30, 15], dtype="Int64")
        typed["term_months"] = pd.array([None, 0], dtype="Int64")
        typed["rate"] = [10.0, 7.5]
        typed["principal"] = [100000, 100000]
        typed["loan_id"] = pd.array(["A", "B"], dtype="string")
        typed.loc[1, "term_months"] = 0
        texts.loc[1, "term_months"] = "0"
        self.assertTrue(amortize.schedules(typed).equals(amortize.schedules(texts)))

    def test_no_loans_give_an_empty_frame_of_the_columns(self):
        for loans in ([], pd.DataFrame(columns=list(LEVEL_LOAN))):
            with self.subTest(type(loans).__name__):
                got = amortize.schedules(loans)
                self.assertEqual(len(got), 0)
                self.assertEqual({n: str(t) for n, t in got.dtypes.items()}, amortize.SCHEDULE_COLUMNS)


class MistakesOfTheCaller(unittest.TestCase):
    def assertRaisesNaming(self, error, call, *names):
        with self.assertRaises(error) as caught:
            call()
        for name in names:
            self.assertIn(name, str(caught.exception))

    def test_columns_the_book_refuses(self):
        without_rate = {k: v for k, v in LEVEL_LOAN.items() if k != "rate"}
        cases = [
            ("a required column missing", [without_rate], "rate"),
            ("an unknown column", [dict(LEVEL_LOAN, colour="red")], "colour"),
            ("a required column missing from one loan", [LEVEL_LOAN, without_rate], "loan 2", "rate"),
            ("a frame without a required column", pd.DataFrame([without_rate]), "rate"),
            ("a column named twice", pd.DataFrame([list(LEVEL_LOAN.values()) + ["9"]],
                                                  columns=list(LEVEL_LOAN) + ["rate"]), "rate"),
        ]
        for name, loans, *named in cases:
            with self.subTest(name):
                self.assertRaisesNaming(ValueError, lambda: amortize.schedules(loans), *named)
        self.assertRaisesNaming(ValueError, lambda: amortize.figure(without_rate), "rate")
        self.assertRaisesNaming(ValueError, lambda: amortize.figure(dict(LEVEL_LOAN, principal="\ud800")),
                                "principal")

    def test_values_of_a_type_no_loan_holds(self):
        for value in [True, b"100000", [100000], decimal.Decimal("100000"), {"a": 1}, object(),
                      np.bool_(True), pd.Timestamp("2027-01-01")]:
            with self.subTest(type(value).__name__):
                loan = dict(LEVEL_LOAN, principal=value)
                self.assertRaisesNaming(TypeError, lambda: amortize.figure(loan), "principal",
                                        type(value).__name__)
                self.assertRaisesNaming(TypeError, lambda: amortize.schedules([LEVEL_LOAN, loan]),
                                        "principal")
                self.assertRaisesNaming(TypeError, lambda: amortize.schedules(pd.DataFrame([loan])),
                                        "principal")

    def test_loans_that_are_not_mappings_and_bad_jobs(self):
        cases = [
            (TypeError, lambda: amortize.figure(list(LEVEL_LOAN.items())), "loan"),
            (TypeError, lambda: amortize.schedules(LEVEL_LOAN), "loans"),
            (TypeError, lambda: amortize.schedules([LEVEL_LOAN, "L2"]), "loan 2"),
            (TypeError, lambda: amortize.schedules([{**LEVEL_LOAN, 7: "x"}]), "7"),
            (ValueError, lambda: amortize.schedules([LEVEL_LOAN], jobs=0), "jobs"),
            (TypeError, lambda: amortize.schedules([LEVEL_LOAN], jobs="2"), "jobs"),
        ]
        for error, call, named in cases:
            with self.subTest(named):
                self.assertRaisesNaming(error, call, named)


if __name__ == "__main__":
    BATCH, SESSIONS = sys.argv[1], pathlib.Path(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=1)
