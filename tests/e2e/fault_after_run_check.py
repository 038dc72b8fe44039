#!/usr/bin/env python3
"""main's last way out, in line mode: a test build of the program that
throws std::bad_alloc once its run has ended (amortize_fault_after_run) is
given a session's answers. The whole transcript of that session must have
gone out, standard error must hold the one line of the internal error, and
the exit status must be 1, not an abort.

Usage: fault_after_run_check.py FAULTY_BINARY SESSIONS_DIR
"""
import os
import subprocess
import sys
import tempfile

from line_mode import environment

SESSION = "single_payment_loan"
REASON = b"amortize: internal error: std::bad_alloc\n"


def main():
    binary, sessions = os.path.abspath(sys.argv[1]), sys.argv[2]
    answers = open(os.path.join(sessions, SESSION + ".answers"), "rb").read()
    transcript = open(os.path.join(sessions, SESSION + ".transcript"), "rb").read()
    with tempfile.TemporaryDirectory() as tmp:
        result = subprocess.run([binary], input=answers, capture_output=True,
                                env=environment(os.path.join(tmp, "printer")), timeout=30)
    problems = []
    if result.returncode != 1:
        problems.append("exit status %d, expected 1" % result.returncode)
    if result.stderr != REASON:
        problems.append("standard error %r, expected %r" % (result.stderr, REASON))
    if result.stdout != transcript:
        problems.append("the transcript is not %s's" % SESSION)
    if problems:
        print("FAIL %s" % "; ".join(problems))
        return 1
    print("ok   an exception after the run: status 1, its reason, the whole transcript")
    return 0


if __name__ == "__main__":
    sys.exit(main())
