#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks what arrived there:
each program in PREFIX/bin (it runs and names its version), its manual page in
PREFIX/share/man/man1 (the same bytes as its source: doc/amortize.1,
print/amortize-print.1, batch/amortize-batch.1). Then make uninstall, given
that install's manifest, takes every file away again and its manifest with
it, and a second make uninstall finds nothing to do and says so.

Usage: install_check.py CMAKE BUILD_DIR SOURCE_DIR
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile


# Each program and the source of its manual page.
PROGRAMS = [("amortize", "doc/amortize.1"), ("amortize-print", "print/amortize-print.1"),
            ("amortize-batch", "batch/amortize-batch.1")]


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


def check_uninstall(source, prefix, manifest, failures):
    # make's own settings of the make that runs the tests are not passed on.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    command = ["make", "--no-print-directory", "-C", source, "uninstall", "INSTALL_MANIFEST=%s" % manifest]
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    left = sorted(str(p.relative_to(prefix)) for p in prefix.rglob("*") if not p.is_dir())
    if result.returncode != 0 or left or manifest.exists():
        failures.append("make uninstall: status %d, left %s, manifest %s\n%s%s" % (
            result.returncode, left, "kept" if manifest.exists() else "removed",
            result.stdout, result.stderr))
    again = subprocess.run(command, capture_output=True, text=True, env=env)
    if again.returncode == 0 or "nothing to uninstall: %s is missing" % manifest not in \
            " ".join(again.stderr.split()):
        failures.append("make uninstall again: status %d\n%s" % (again.returncode, again.stderr))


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
        # The manifest cmake --install wrote, kept as make install keeps it
        # (ctest runs no other install of this build meanwhile).
        manifest = pathlib.Path(tmp) / "installed_files.txt"
        shutil.copyfile(pathlib.Path(build) / "install_manifest.txt", manifest)
        check_uninstall(source, prefix, manifest, failures)
    for failure in failures:
        print("FAIL " + failure)
    print("install into a prefix: %s" % ("FAILED" if failures else "as expected"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
