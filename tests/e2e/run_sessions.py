#!/usr/bin/env python3
"""Drives the real binary in line mode with answer scripts.

Each session in the sessions folder is a set of files sharing one name:
  NAME.answers     the operator's answers, one per line (standard input)
  NAME.transcript  the exact expected standard output
  NAME.printer     optional: the expected printer bytes, in the escaped form
                   of printer_text() below; the printer is a fresh file
  NAME.expect      optional: "status=N" (default 0), "stderr=TEXT" (\\n for a
                   line break) and
                   "args=ARGUMENTS" lines, "printer=TARGET" to print to
                   TARGET instead of a fresh file, "output=FILE" to send
                   standard output there (the transcript is then empty), and
                   "csv=TARGET" to export to TARGET (AMORTIZE_CSV)
  NAME.csv         optional: the expected CSV export; the session then
                   exports to a fresh file (AMORTIZE_CSV), which must end up
                   holding exactly these bytes (none: the file is empty or
                   was never made), except the last field of each row,
                   `prepared`, which is read by its form and must be the
                   same on every row (csv_session.py). Sessions without it
                   or csv= export nothing.

A session folder cannot be quietly wrong: a key of NAME.expect that is not
one of these, a key given twice, a line that is no KEY=VALUE, a failing
status without the stderr= it must give, a NAME.csv beside a csv= (which
it would not be compared with), and a file of a session that has no
NAME.answers (which would never run) are errors of the folder; they fail the
run before any session runs.

Usage: run_sessions.py BINARY SESSIONS_DIR [NAME ...]
Set UPDATE=1 to print what a failing session produced instead of a diff only.
"""
import difflib
import os
import pathlib
import subprocess
import sys
import tempfile

import csv_session
from line_mode import environment


def printer_text(data: bytes) -> str:
    """Printer bytes as reviewable text: printable bytes as themselves,
    others as <n> in decimal, and a real line break after each LF."""
    out = []
    for b in data:
        if 32 <= b < 127 and b != ord("<"):
            out.append(chr(b))
        else:
            out.append("<%d>" % b)
            if b == 10:
                out.append("\n")
    return "".join(out)


EXPECT_KEYS = ("status", "stderr", "args", "printer", "output", "csv")
# The files of a session beside its answers.
SESSION_FILES = (".transcript", ".printer", ".expect", ".csv")


class SessionFolderError(Exception):
    pass


def read_expect(path: pathlib.Path):
    values = {}
    if path.exists():
        for number, line in enumerate(path.read_text().splitlines(), 1):
            key, equals, value = line.partition("=")
            where = "%s:%d" % (path.name, number)
            if not equals:
                raise SessionFolderError("%s: %r is no KEY=VALUE line" % (where, line))
            if key not in EXPECT_KEYS:
                raise SessionFolderError("%s: unknown key %r (known: %s)"
                                         % (where, key, ", ".join(EXPECT_KEYS)))
            if key in values:
                raise SessionFolderError("%s: %s= given twice" % (where, key))
            values[key] = value
    try:
        status = int(values.get("status", "0"))
    except ValueError:
        raise SessionFolderError("%s: status=%s is no number" % (path.name, values["status"]))
    stderr = values["stderr"].replace("\\n", "\n") if "stderr" in values else None
    if status != 0 and stderr is None:
        raise SessionFolderError("%s: status=%d needs the stderr= line the program gives with it"
                                 % (path.name, status))
    if "csv" in values and path.with_suffix(".csv").exists():
        raise SessionFolderError("%s: csv= exports elsewhere than the fresh file %s is compared with"
                                 % (path.name, path.with_suffix(".csv").name))
    return (status, stderr, values.get("args", "").split(), values.get("printer"), values.get("output"),
            values.get("csv"))


def check_folder(folder: pathlib.Path):
    """Every session file has its answers, every .expect reads, and every
    .csv is an export with its `prepared` fields of the form."""
    for path in sorted(folder.iterdir()):
        if path.suffix in SESSION_FILES and not path.with_suffix(".answers").exists():
            raise SessionFolderError("%s has no %s beside it: it would never run"
                                     % (path.name, path.with_suffix(".answers").name))
        if path.suffix == ".expect":
            read_expect(path)
        if path.suffix == ".csv":
            try:
                csv_session.masked(path.read_bytes())
            except AssertionError as problem:
                raise SessionFolderError("%s: %s" % (path.name, problem))


def show_diff(label, expected, actual):
    diff = difflib.unified_diff(
        expected.splitlines(keepends=True), actual.splitlines(keepends=True),
        "expected " + label, "actual " + label)
    sys.stdout.writelines(repr(line)[1:-1] + "\n" for line in diff)


def run_session(binary, folder: pathlib.Path, name: str) -> bool:
    answers = (folder / (name + ".answers")).read_bytes()
    # Transcripts are UTF-8 (the PC characters beyond ASCII as themselves).
    expected = (folder / (name + ".transcript")).read_bytes().decode("utf-8")
    printer_file = folder / (name + ".printer")
    csv_file = folder / (name + ".csv")
    status, stderr, args, target, output, csv_target = read_expect(folder / (name + ".expect"))
    with tempfile.TemporaryDirectory() as tmp:
        printer = pathlib.Path(tmp) / "printer"
        export = pathlib.Path(tmp) / "export.csv"
        env = environment(target or str(printer),
                          csv_target or (str(export) if csv_file.exists() else None))
        if output:
            with open(output, "wb") as out:
                result = subprocess.run([binary] + args, input=answers, stdout=out,
                                        stderr=subprocess.PIPE, env=env, timeout=30)
        else:
            result = subprocess.run([binary] + args, input=answers, capture_output=True, env=env,
                                    timeout=30)
        printed = printer.read_bytes() if printer.exists() else b""
        exported = export.read_bytes() if export.exists() else b""
    ok = True
    actual = (result.stdout or b"").decode("utf-8", "backslashreplace")
    if actual != expected:
        print(f"{name}: transcript differs")
        show_diff("transcript", expected, actual)
        ok = False
    if printer_file.exists():
        want = printer_file.read_text()
        got = printer_text(printed)
        if want != got:
            print(f"{name}: printer bytes differ")
            show_diff("printer", want, got)
            ok = False
    elif printed:
        print(f"{name}: unexpected printer bytes: {printer_text(printed)!r}")
        ok = False
    if csv_file.exists():
        want, _ = csv_session.masked(csv_file.read_bytes())  # checked with the folder
        try:
            got, _ = csv_session.one_session(exported)
        except AssertionError as problem:
            print(f"{name}: CSV export: {problem}")
            got = exported
            ok = False
        if want != got:
            print(f"{name}: CSV export differs")
            show_diff("CSV", want.decode("utf-8", "backslashreplace"),
                      got.decode("utf-8", "backslashreplace"))
            ok = False
    if result.returncode != status:
        print(f"{name}: exit status {result.returncode}, expected {status}")
        ok = False
    # A failing status always has its stderr= (read_expect), a good one
    # none unless the .expect gives it.
    got_err = result.stderr.decode("latin-1").strip()
    want_err = stderr if stderr is not None else ""
    if got_err != want_err:
        print(f"{name}: stderr {got_err!r}, expected {want_err!r}")
        ok = False
    if not ok and os.environ.get("UPDATE"):
        print(f"--- {name} produced ---\n{actual}")
        if printed:
            print(f"--- {name} printer ---\n{printer_text(printed)}")
        if exported:
            print(f"--- {name} CSV ---\n{exported.decode('utf-8', 'backslashreplace')}")
    return ok


def main():
    binary, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    try:
        check_folder(folder)
    except SessionFolderError as error:
        print(f"{folder}: {error}")
        return 1
    names = sys.argv[3:] or sorted(p.stem for p in folder.glob("*.answers"))
    if not names:
        print("no sessions found")
        return 1
    failed = [n for n in names if not run_session(binary, folder, n)]
    print(f"{len(names) - len(failed)} of {len(names)} sessions as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
