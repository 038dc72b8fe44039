"""The last column of the CSV export, `prepared`: the local date and time the
writing session began, ISO 8601 to the second with its offset
(2026-12-31T22:45:10+00:00), the same on every row of one session. Its value
changes from run to run, so the checks read it by its form: masked() puts a
mark in its place, and the bytes around it are compared as they are."""
import re

COLUMN = b"prepared"
FORM = re.compile(rb"\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])T([01]\d|2[0-3]):[0-5]\d:[0-5]\d"
                  rb"[+-]([01]\d|2[0-3]):[0-5]\d\Z")
MARK = b"<prepared>"


def masked(data):
    """The export's bytes with every row's `prepared` field replaced by MARK,
    and the field's values, in order of their sessions. Raises
    AssertionError on a header without the column, a row without a field of
    the form, or a line not ended by CR LF."""
    if not data:
        return data, []
    if not data.endswith(b"\r\n"):
        raise AssertionError("CSV not ended by CR LF: %r" % data[-80:])
    out, sessions = [], []
    # A typed field holds no CR or LF (control bytes are stored as blanks),
    # so every CR LF ends a row, and the last field is never quoted.
    for line in data[:-2].split(b"\r\n"):
        head, comma, last = line.rpartition(b",")
        if not comma:
            raise AssertionError("CSV row without fields: %r" % line)
        if line.startswith(b"run,"):
            if last != COLUMN:
                raise AssertionError("CSV header without a last column prepared: %r" % line)
            out.append(line)
            continue
        if not FORM.match(last):
            raise AssertionError("CSV prepared field %r is not ISO 8601 with offset" % last)
        if not sessions or sessions[-1] != last:
            sessions.append(last)
        out.append(head + b"," + MARK)
    return b"\r\n".join(out) + b"\r\n", [s.decode("ascii") for s in sessions]


def one_session(data):
    """masked(data) for an export written by one session: every row the same
    `prepared`."""
    shown, sessions = masked(data)
    if len(set(sessions)) > 1 or len(sessions) > 1:
        raise AssertionError("CSV rows of one session with prepared %s" % sessions)
    return shown, sessions
