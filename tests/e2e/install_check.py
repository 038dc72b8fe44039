#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks what arrived there:
each program in PREFIX/bin (it runs and names its version), its manual page in
PREFIX/share/man/man1 (the same bytes as its source: doc/amortize.1,
print/amortize-print.1).

Usage: install_check.py CMAKE BUILD_DIR SOURCE_DIR
"""
import os
import pathlib
import subprocess
import sys
import tempfile


# Each program and the source of its manual page.
PROGRAMS = [("amortize", "doc/amortize.1"), ("amortize-print", "print/amortize-print.1")]


def check_installed(prefix, name, source_page, failures):
    program = prefix / "bin" / name
    page = prefix / "share" / "man" / "man1" / (name + ".1")
    if not (program.is_file() and os.access(program, os.X_OK)):
        failures.append("no executable %s" % program)
    else:
        version = subprocess.run([str(program), "--version"], capture_output=True, text=True)
        if version.returncode != 0 or not version.stdout.startswith(name + " "):
            failures.append("installed %s: --version gave %r" % (name, version.stdout))
    if not page.is_file():
        failures.append("no manual page %s" % page)
    elif page.read_bytes() != source_page.read_bytes():
        failures.append("the installed manual page differs from %s" % source_page)


def main():
    cmake, build, source = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        prefix = pathlib.Path(tmp) / "prefix"
        result = subprocess.run([cmake, "--install", build, "--prefix", str(prefix)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print("cmake --install failed:\n" + result.stdout + result.stderr)
            return 1
        for name, source_page in PROGRAMS:
            check_installed(prefix, name, pathlib.Path(source) / source_page, failures)
    for failure in failures:
        print("FAIL " + failure)
    print("install into a prefix: %s" % ("FAILED" if failures else "as expected"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
