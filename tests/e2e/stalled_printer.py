#!/usr/bin/env python3
"""The real binary in line mode printing to a printer that takes no byte:
a FIFO of the test's own whose reader reads nothing, filled to the brim
before the program starts (never /dev/lp0).

The report's first hand-over waits the program's 30-second deadline and
fails; the program ends through its error trap with status 1, the screen as
it always was (the fault's text on a row of its own after the last answer),
and standard error names the target as it was set and the deadline:
  amortize: Device timeout: FIFO took no byte for 30 seconds

Usage: stalled_printer.py BINARY SESSIONS_DIR
"""
import fcntl
import os
import pathlib
import subprocess
import sys
import tempfile
import time

from line_mode import environment

F_SETPIPE_SZ = 1031
DEADLINE = 30
# The printed home loan of the line-mode sessions: its heading alone is more
# than the full pipe takes.
ANSWERS = "printer_home_loan.answers"


def main():
    binary, sessions = sys.argv[1], pathlib.Path(sys.argv[2])
    answers = (sessions / ANSWERS).read_bytes()
    last_answer = answers.rstrip(b"\n").split(b"\n")[-2]  # the rate, before the closing N
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        fifo = os.path.join(tmp, "stalled.prn")
        os.mkfifo(fifo, 0o600)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            fcntl.fcntl(reader, F_SETPIPE_SZ, 4096)
            filler = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            try:
                while True:
                    os.write(filler, b"x" * 4096)
            except BlockingIOError:
                pass
            finally:
                os.close(filler)
            start = time.monotonic()
            result = subprocess.run([binary], input=answers, capture_output=True,
                                    env=environment(fifo), timeout=3 * DEADLINE)
            took = time.monotonic() - start
        finally:
            os.close(reader)
        want_err = "amortize: Device timeout: %s took no byte for %d seconds" % (fifo, DEADLINE)
        got_err = result.stderr.decode("utf-8", "backslashreplace").strip()
        if got_err != want_err:
            problems.append("stderr %r, expected %r" % (got_err, want_err))
    if result.returncode != 1:
        problems.append("exit status %d, expected 1" % result.returncode)
    tail = b"? " + last_answer + b"\nDevice timeout\n"
    if not result.stdout.endswith(tail):
        problems.append("transcript ends %r, expected %r" % (result.stdout[-80:], tail))
    if not DEADLINE <= took < 1.5 * DEADLINE:
        problems.append("took %.1f s, expected one deadline of %d s" % (took, DEADLINE))
    for problem in problems:
        print(problem)
    if not problems:
        print("a stalled printer ended the program with its reason after %.1f s" % took)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
