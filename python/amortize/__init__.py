"""Loan schedules to the cent, figured as amortize-batch figures a loan book.

    figure(loan)                 one loan's rows, a list of Row
    schedules(loans, jobs=1)     every loan's rows, a pandas DataFrame
    dask_schedules(book, jobs=1) the same for a dask DataFrame, partition by partition
    SCHEDULE_COLUMNS             each column of a schedule frame and its dtype
    INPUT_COLUMNS                the columns a loan may have
    LoanError                    why figure() could not figure a loan

A loan is a mapping of the loan book's input columns (the names of the header
of amortize-batch) to values: a str is read as amortize-batch reads the cell,
an int as its decimal text, a float through its shortest repr (numpy's
integers and floats, as a frame's columns hold them, alike), and None, NaN or
pandas.NA is an empty cell. Any other type (a bool too) raises TypeError
naming the column. The figuring is the loan book's own: the same readings, the same
refusals, the same cents.

A schedule frame has the loan book's output columns in its order, each amount
as whole cents: payment_cents, interest_cents, principal_cents,
principal_paid_cents, balance_cents (the CSV's amount times 100, exactly),
number, month and year, all nullable Int64; the texts (loan_id, borrower,
loan_type, kind, rate as the shortest decimal, reason) are str as the CSV
holds them. Every field the loan book leaves empty is missing: pandas.NA in
an Int64 column, None in a text column. The index of each row is the index
of its loan in the input.
"""
import collections
import collections.abc

import pandas as pd

from . import _amortize

__all__ = ["figure", "schedules", "dask_schedules", "SCHEDULE_COLUMNS", "INPUT_COLUMNS", "Row",
           "LoanError"]

#: Each column of a schedule frame and its pandas dtype, in order: what a
#: dask DataFrame takes as meta.
SCHEDULE_COLUMNS = dict(_amortize.frame_columns())

#: The columns a loan may have, as amortize-batch's header names them.
INPUT_COLUMNS = tuple(_amortize.input_columns())

#: One row of a schedule: the fields of SCHEDULE_COLUMNS, an int or a str
#: each, None where the loan book leaves the field empty.
Row = collections.namedtuple("Row", SCHEDULE_COLUMNS)


class LoanError(Exception):
    """A loan that cannot be figured: reason is its error row's reason.

    For a refused value, column names the column and value is the value as
    the loan book read it; both are None for a loan that ends through the
    error trap or that a schedule frame cannot hold.
    """

    def __init__(self, reason, column=None, value=None):
        super().__init__(reason)
        self.reason = reason
        self.column = column
        self.value = value


def _check_names(names, where=""):
    for name in names:
        if not isinstance(name, str):
            raise TypeError("%s%r: a column of a loan is named by a str" % (where, name))
    try:
        _amortize.check_columns(list(names))
    except ValueError as error:
        raise ValueError(where + str(error)) from None


def _book(loans):
    """The column names, each column's values (a list of one per loan) and
    the index of the loans."""
    if isinstance(loans, pd.DataFrame):
        names = list(loans.columns)
        _check_names(names)
        return names, [loans[name].tolist() for name in names], loans.index
    if isinstance(loans, collections.abc.Mapping):
        raise TypeError("loans: a DataFrame or an iterable of mappings, not one mapping "
                        "(figure() takes one loan)")
    records = list(loans)
    names, known, checked = [], set(), set()
    for number, record in enumerate(records, 1):
        if not isinstance(record, collections.abc.Mapping):
            raise TypeError("loan %d: a mapping of its columns, not a %s" % (number, type(record).__name__))
        keys = tuple(record)
        if keys not in checked:
            _check_names(keys, "loan %d: " % number)
            checked.add(keys)
        for key in keys:
            if key not in known:
                known.add(key)
                names.append(key)
    return names, [[record.get(name) for record in records] for name in names], pd.RangeIndex(len(records))


def _threads(jobs, loans):
    if isinstance(jobs, bool) or not isinstance(jobs, int):
        raise TypeError("jobs: a whole number of threads, not a %s" % type(jobs).__name__)
    if jobs < 1:
        raise ValueError("jobs: at least 1 thread, not %d" % jobs)
    return max(1, min(jobs, loans))


def _figured(loans, jobs, first_number):
    names, columns, index = _book(loans)
    if not names:
        return None, index
    jobs = _threads(jobs, len(index))
    return _amortize.figure_book(names, columns, first_number, jobs), index


def _frame(result, index):
    data = {}
    for name, dtype in SCHEDULE_COLUMNS.items():
        if result is None:
            data[name] = pd.Series([], dtype=dtype)
        elif dtype == "Int64":
            values, mask = result[name]
            data[name] = pd.arrays.IntegerArray(values, mask)
        else:
            data[name] = result[name]
    rows = index[:0] if result is None else index.take(result["loan"])
    # The columns stay the arrays they are, one block each, not copied into
    # blocks of one dtype.
    return pd.DataFrame(data, index=rows, copy=False)


def schedules(loans, jobs=1):
    """The rows of every loan of `loans` (a DataFrame of loans, one a row,
    or any iterable of mappings), in input order, as a DataFrame of
    SCHEDULE_COLUMNS: for each loan the rows amortize-batch writes for it, a
    loan that cannot be figured as one "error" row with its reason.

    `jobs` threads figure the loans (amortize-batch's own, without the
    GIL). Raises ValueError for a column the loan book does not know, one
    named twice or a required one missing, TypeError for a value of a type
    no loan holds; never for a loan that cannot be figured."""
    return _frame(*_figured(loans, jobs, 1))


def figure(loan):
    """The rows of one loan (a mapping of its columns), a list of Row.
    Raises LoanError for a loan that cannot be figured, and ValueError and
    TypeError as schedules() does."""
    if not isinstance(loan, collections.abc.Mapping):
        raise TypeError("loan: a mapping of its columns, not a %s" % type(loan).__name__)
    names = list(loan)
    _check_names(names)
    result = _amortize.figure_book(names, [[loan[name]] for name in names], 1, 1)
    if result["errors"]:
        _, column, value, reason = result["errors"][0]
        raise LoanError(reason, column, value)
    fields = []
    for name, dtype in SCHEDULE_COLUMNS.items():
        if dtype == "Int64":
            values, mask = result[name]
            fields.append([None if empty else value for value, empty in zip(values.tolist(), mask.tolist())])
        else:
            fields.append(result[name].tolist())
    return [Row(*values) for values in zip(*fields)]


def _numbered_schedules(part, firsts, jobs, partition_info=None):
    first = firsts[partition_info["number"]] if partition_info else 1
    return _frame(*_figured(part, jobs, first))


def dask_schedules(book, jobs=1):
    """schedules() of a dask DataFrame of loans, partition by partition, as
    a dask DataFrame of SCHEDULE_COLUMNS; `jobs` threads in each task. A
    book without a loan_id column has its loans numbered through the whole
    book (1 for the first loan of the first partition), as amortize-batch
    numbers the loans of one file: the partitions' lengths are counted
    first for that."""
    if "loan_id" in book.columns:
        return book.map_partitions(schedules, jobs=jobs, meta=SCHEDULE_COLUMNS)
    firsts = [1]
    for length in book.map_partitions(len).compute().tolist()[:-1]:
        firsts.append(firsts[-1] + length)
    return book.map_partitions(_numbered_schedules, firsts=tuple(firsts), jobs=jobs, meta=SCHEDULE_COLUMNS)
