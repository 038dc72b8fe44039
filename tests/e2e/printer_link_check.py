#!/usr/bin/env python3
"""A printer target that is a symbolic link into /dev/, run by the real
binary in line mode.

AMORTIZE_PRINTER names a link in a temporary folder to a name under /dev/
that does not exist (directly, through a chain of relative links, and
through a link to the /dev folder): the program must create nothing under
/dev/ and end as for any printer that is not there, through the error path
with "Device fault" (exit status 1, the same transcript as a target in a
missing folder). Anything a faulty program made under /dev/ is removed.

Usage: printer_link_check.py BINARY
"""
import os
import pathlib
import subprocess
import sys
import tempfile

from line_mode import environment

ANSWERS = b"E\nP\nHOME\nJANE DOE\n1 OAK ST\nSALEM, OR\n30,0\n\nY\n99\n1\n30\n250000\n7.75\nN\n"
REASON = "amortize: Device fault"


def run(binary, target):
    return subprocess.run([binary], input=ANSWERS, capture_output=True, env=environment(target),
                          timeout=30)


def main():
    binary = os.path.abspath(sys.argv[1])
    name = "amortize-no-such-printer-%d" % os.getpid()
    missing = pathlib.Path("/dev") / name
    if os.path.lexists(missing):
        print("FAIL %s is there before the check" % missing)
        return 1
    failed = 0
    try:
        with tempfile.TemporaryDirectory() as tmp:
            tmp = pathlib.Path(tmp)
            (tmp / "printer").symlink_to(missing)
            (tmp / "relative").symlink_to("printer")
            (tmp / "chain").symlink_to("relative")
            (tmp / "devices").symlink_to("/dev")
            expected = run(binary, str(tmp / "no-such-folder" / "printer"))
            if expected.returncode != 1 or not expected.stdout.endswith(b"PROGRAM ENDED\n"):
                print("FAIL a target in a missing folder: status %d" % expected.returncode)
                return 1
            for label, target in (("a link", tmp / "printer"),
                                  ("a chain of relative links", tmp / "chain"),
                                  ("a link to the /dev folder", tmp / "devices" / name)):
                result = run(binary, str(target))
                problems = []
                if os.path.lexists(missing):
                    problems.append("%s was created" % missing)
                    if missing.is_file() and not missing.is_symlink():
                        missing.unlink()
                if result.returncode != 1:
                    problems.append("exit status %d, expected 1" % result.returncode)
                if not result.stderr.decode("latin-1").startswith(REASON):
                    problems.append("standard error %r" % result.stderr)
                if result.stdout != expected.stdout:
                    problems.append("the transcript differs from a missing printer's")
                if problems:
                    failed += 1
                    print("FAIL %s: %s" % (label, "; ".join(problems)))
                else:
                    print("ok   %s" % label)
    finally:
        if missing.is_file() and not missing.is_symlink():
            missing.unlink()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
