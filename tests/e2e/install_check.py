#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks what arrived there:
each program in PREFIX/bin (it runs and names its version), its manual page in
PREFIX/share/man/man1 (the same bytes as its source: doc/amortize.1,
print/amortize-print.1, batch/amortize-batch.1); and, given the interpreter
the Python module is built for, the module in PREFIX/lib/python3.X/
dist-packages/amortize (X its version), which that interpreter imports from
there and figures a loan with. Then make uninstall, given that install's
manifest, takes every file away again and its manifest with it, and a second
make uninstall finds nothing to do and says so.

Usage: install_check.py CMAKE BUILD_DIR SOURCE_DIR [PYTHON]
AMORTIZE_PYTHON_PRELOAD, when set, is preloaded into the interpreter (the
sanitizer build's runtime).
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
    # Files, and the Python package's own folder, which an interpreter would
    # still import, empty, as a package.
    left = sorted(str(p.relative_to(prefix)) for p in prefix.rglob("*") if not p.is_dir() or p.name == "amortize")
    if result.returncode != 0 or left or manifest.exists():
        failures.append("make uninstall: status %d, left %s, manifest %s\n%s%s" % (
            result.returncode, left, "kept" if manifest.exists() else "removed",
            result.stdout, result.stderr))
    again = subprocess.run(command, capture_output=True, text=True, env=env)
    if again.returncode == 0 or "nothing to uninstall: %s is missing" % manifest not in \
            " ".join(again.stderr.split()):
        failures.append("make uninstall again: status %d\n%s" % (again.returncode, again.stderr))


# A level home loan of 100,000.00 at 10% over 30 years: its payment is
# $877.57 (the amortization tables' figure).
MODULE_CHECK = """
import sys, amortize
print(amortize.__file__)
rows = amortize.figure(dict(loan_type="HOME", term_years=30, term_months=0, first_due_year=1991,
                            first_due_month=1, first_period_days=30, principal=100000, rate=10))
print(rows[1].payment_cents)
"""


def check_module(python, folder, failures):
    """The interpreter imports the module from `folder`, not from elsewhere,
    and figures a loan with it."""
    env = dict(os.environ, PYTHONPATH=str(folder))
    # The import writes its byte code beside the module, as a user's does,
    # so that make uninstall meets it.
    env.pop("PYTHONDONTWRITEBYTECODE", None)
    if os.environ.get("AMORTIZE_PYTHON_PRELOAD"):
        env["LD_PRELOAD"] = os.environ["AMORTIZE_PYTHON_PRELOAD"]
        env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
    result = subprocess.run([python, "-c", MODULE_CHECK], capture_output=True, text=True, env=env,
                            cwd=folder, timeout=120)
    lines = result.stdout.splitlines()
    if result.returncode != 0 or len(lines) != 2:
        failures.append("%s cannot figure with the module in %s: %s" % (python, folder, result.stderr))
    elif not lines[0].startswith(str(folder / "amortize") + "/") or lines[1] != "87757":
        failures.append("the module in %s: %r" % (folder, lines))


def python_folder(python):
    """lib/python3.X/dist-packages for the interpreter's version."""
    version = subprocess.run([python, "-c", "import sys; print('%d.%d' % sys.version_info[:2])"],
                             capture_output=True, text=True, check=True).stdout.strip()
    return pathlib.Path("lib") / ("python" + version) / "dist-packages"


def main():
    cmake, build, source = sys.argv[1:4]
    python = sys.argv[4] if len(sys.argv) > 4 else None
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
        if python:
            folder = prefix / python_folder(python)
            files = sorted(p.name for p in (folder / "amortize").iterdir()) if folder.is_dir() else []
            if len(files) != 2 or files[0] != "__init__.py" or not files[1].startswith("_amortize.cpython-"):
                failures.append("%s/amortize holds %r" % (folder, files))
            else:
                check_module(python, folder, failures)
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
