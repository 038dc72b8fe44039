#!/usr/bin/env python3
"""The session harness shown to fail: run_sessions.py over small session
folders made of two real sessions (version, usage_error), once as they are,
which must pass, and once with each fault the harness must not let through,
which must fail with a message naming the fault.

Usage: run_sessions_test.py BINARY SESSIONS_DIR
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HARNESS = pathlib.Path(__file__).with_name("run_sessions.py")
SESSIONS = ("version", "usage_error")


def edit(path, old, new):
    text = path.read_text()
    assert old in text, "%s holds no %r" % (path.name, old)
    path.write_text(text.replace(old, new))


def drop_line(path, start):
    path.write_text("".join(l for l in path.read_text().splitlines(True) if not l.startswith(start)))


# What each folder has spoiled, and what the harness must say about it (None:
# the folder is good and the harness passes it).
CASES = [
    ("the sessions as they are", lambda d: None, None),
    ("a misspelt key", lambda d: edit(d / "usage_error.expect", "stderr=", "stdrr="),
     "usage_error.expect:3: unknown key 'stdrr'"),
    ("a key given twice", lambda d: edit(d / "version.expect", "args=", "args=--help\nargs="),
     "version.expect:2: args= given twice"),
    ("a line that is no key", lambda d: edit(d / "version.expect", "args=", "args\nargs="),
     "version.expect:1: 'args' is no KEY=VALUE line"),
    ("a failing status without its stderr", lambda d: drop_line(d / "usage_error.expect", "stderr="),
     "usage_error.expect: status=2 needs the stderr= line"),
    ("another stderr than the program's", lambda d: edit(d / "usage_error.expect", "--bogus'", "--other'"),
     "usage_error: stderr"),
    ("a transcript without answers", lambda d: (d / "lost.transcript").write_text("amortize 1.0.0\n"),
     "lost.transcript has no lost.answers beside it"),
    ("an expect without answers", lambda d: (d / "lost.expect").write_text("args=--version\n"),
     "lost.expect has no lost.answers beside it"),
    ("a transcript one letter off", lambda d: edit(d / "version.transcript", "amortize", "amortise"),
     "version: transcript differs"),
    # --version ends before the export is opened: it exports nothing.
    ("a CSV export the program does not give",
     lambda d: (d / "version.csv").write_bytes(b"run,prepared\r\n"),
     "version: CSV export differs"),
    ("a CSV export whose prepared is no time",
     lambda d: (d / "version.csv").write_bytes(b"run,prepared\r\n1,2027-01-01 00:00:00\r\n"),
     "version.csv: CSV prepared field"),
    ("a CSV export with another target too",
     lambda d: ((d / "version.csv").write_bytes(b""), edit(d / "version.expect", "args=", "csv=/dev/null\nargs=")),
     "version.expect: csv= exports elsewhere"),
    ("a CSV export without answers", lambda d: (d / "lost.csv").write_bytes(b""),
     "lost.csv has no lost.answers beside it"),
]


def main():
    binary, sessions = sys.argv[1], pathlib.Path(sys.argv[2])
    failed = 0
    for name, spoil, message in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            folder = pathlib.Path(tmp)
            for session in SESSIONS:
                for path in sessions.glob(session + ".*"):
                    shutil.copy(path, folder / path.name)
            spoil(folder)
            result = subprocess.run([sys.executable, str(HARNESS), binary, str(folder)],
                                    capture_output=True, text=True, env=dict(os.environ, UPDATE=""))
        if message is None:
            ok = result.returncode == 0
        else:
            ok = result.returncode != 0 and message in result.stdout
        print("%s %s" % ("ok  " if ok else "FAIL", name))
        if not ok:
            failed += 1
            print("  status %d, said:\n%s" % (result.returncode, result.stdout))
    print("%d of %d harness checks as expected" % (len(CASES) - failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
