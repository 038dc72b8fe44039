#!/usr/bin/env python3
"""Builds the Debian package of the build into a temporary folder with cpack
and checks it:
  - its fields: name, version, architecture, and Depends with the shared
    libraries of amortize-print (cairo) and its font package;
  - its contents as dpkg-deb lists them: exactly the programs, the gzipped
    manual pages, the copyright file, the changelog and the lintian
    override, every one owned by root, directories and programs 0755, other
    files 0644;
  - the manual pages compressed as Debian asks (gzip -9n: best compression,
    no name, no time stamp) and equal to their sources; the copyright file
    machine-readable with the licence of LICENSE; the changelog's first
    entry at the package's version; the programs stripped;
  - unpacked: amortize answers --version and gives a line-mode session's
    exact transcript and printer bytes, and a report printed through the
    unpacked amortize-print becomes a one-page PDF with its text;
  - lintian finds no error.

Usage: package_check.py CPACK BUILD_DIR SOURCE_DIR VERSION
"""
import gzip
import os
import pathlib
import re
import subprocess
import sys
import tempfile

from line_mode import environment

CPACK, BUILD, SOURCE, VERSION = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]), sys.argv[4]
PACKAGE = "amortize_%s_amd64.deb" % VERSION
SESSIONS = SOURCE / "tests" / "e2e" / "sessions"
PAGES = {"amortize.1": SOURCE / "doc" / "amortize.1",
         "amortize-print.1": SOURCE / "print" / "amortize-print.1",
         "amortize-batch.1": SOURCE / "batch" / "amortize-batch.1"}
PROGRAMS = ["amortize", "amortize-print", "amortize-batch"]
FILES = (["usr/bin/" + name for name in PROGRAMS]
         + ["usr/share/man/man1/%s.gz" % page for page in PAGES]
         + ["usr/share/doc/amortize/copyright", "usr/share/doc/amortize/changelog.gz",
            "usr/share/lintian/overrides/amortize"])

def run(command, **kw):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **kw)


# Each check yields what it found wrong.
def check_fields(deb):
    fields = {name: run(["dpkg-deb", "--field", str(deb), name]).stdout.strip()
              for name in ["Package", "Version", "Architecture", "Depends"]}
    for name, want in [("Package", "amortize"), ("Version", VERSION), ("Architecture", "amd64")]:
        if fields[name] != want:
            yield "%s is %r, not %r" % (name, fields[name], want)
    depends = [entry.split()[0] for entry in fields["Depends"].split(", ")]
    for needed in ["fonts-dejavu-core", "libcairo2", "libc6"]:
        if needed not in depends:
            yield "Depends %r lacks %s" % (fields["Depends"], needed)


def check_contents(deb):
    files = []
    for line in run(["dpkg-deb", "--contents", str(deb)]).stdout.splitlines():
        mode, owner, _size, _day, _time, path = line.split(None, 5)
        path = path.removeprefix("./").rstrip("/")
        if owner != "root/root":
            yield "%s is owned by %s" % (path, owner)
        if mode.startswith("d"):
            want = "drwxr-xr-x"
        else:
            want = "-rwxr-xr-x" if path.startswith("usr/bin/") else "-rw-r--r--"
            files.append(path)
        if mode != want:
            yield "%s has mode %s, not %s" % (path, mode, want)
    if sorted(files) != sorted(FILES):
        yield "the package holds %s" % sorted(files)


def check_files(root):
    for page, source in PAGES.items():
        packed = (root / "usr/share/man/man1" / (page + ".gz")).read_bytes()
        # The gzip header: flags without a file name, no time stamp, and the
        # extra flags of the best compression.
        if packed[3] & 0x08 or packed[4:8] != b"\0\0\0\0" or packed[8] != 2:
            yield "%s.gz is not compressed as by gzip -9n" % page
        if gzip.decompress(packed) != source.read_bytes():
            yield "%s.gz differs from %s" % (page, source)

    copyright = (root / "usr/share/doc/amortize/copyright").read_text()
    if not copyright.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"):
        yield "the copyright file is not in the machine-readable form"
    body = [" " + line if line else " ." for line in (SOURCE / "LICENSE").read_text().splitlines()]
    if "\nLicense: Expat\n" + "\n".join(body) + "\n" not in copyright:
        yield "the copyright file lacks the licence of LICENSE"

    changelog = gzip.decompress((root / "usr/share/doc/amortize/changelog.gz").read_bytes())
    first = changelog.decode().splitlines()[0]
    if not first.startswith("amortize (%s) " % VERSION):
        yield "the changelog begins %r, not with version %s" % (first, VERSION)

    for name in PROGRAMS:
        sections = run(["readelf", "--section-headers", "--wide", str(root / "usr/bin" / name)]).stdout
        if ".text" not in sections or re.search(r"\.symtab|\.comment|\.debug", sections):
            yield "usr/bin/%s is not stripped" % name


def check_programs(root, tmp):
    amortize, amortize_print = root / "usr/bin/amortize", root / "usr/bin/amortize-print"
    version = run([str(amortize), "--version"])
    if version.returncode != 0 or not version.stdout.startswith("amortize %s\n" % VERSION):
        yield "amortize --version gave %r" % version.stdout
    sessions = run([sys.executable, str(SOURCE / "tests/e2e/run_sessions.py"), str(amortize),
                    str(SESSIONS), "rule_of_78s_loan", "screen_auto_loan"])
    if sessions.returncode != 0:
        yield "the unpacked amortize:\n" + sessions.stdout

    pdf = tmp / "report.pdf"
    answers = (SESSIONS / "rule_of_78s_loan.answers").read_text()
    result = run([str(amortize)], input=answers,
                 env=environment("|%s -o %s" % (amortize_print, pdf)))
    if result.returncode != 0:
        yield "printing through amortize-print: status %d, %s" % (result.returncode, result.stderr)
    info = run(["pdfinfo", str(pdf)]).stdout
    if not re.search(r"^Pages:\s+1$", info, re.M):
        yield "the PDF's pdfinfo: %r" % info
    text = run(["pdftotext", "-layout", str(pdf), "-"]).stdout
    if "TOM ROE" not in text or "PAYMENT SCHEDULE FOR AUTO LOAN" not in text:
        yield "the PDF's text: %r" % text[:400]

    book = ("loan_id,loan_type,term_years,term_months,first_due_year,first_due_month,"
            "first_period_days,principal,rate\r\nH-1,HOME,30,0,1991,1,30,100000,10\r\n")
    batch = run([str(root / "usr/bin/amortize-batch"), "--jobs", "2"], input=book)
    # (text mode reads the CR LF ends as line ends)
    if batch.returncode != 0 or "\nH-1,,HOME,loan,,,,,315929.17,215929.17,,,,\n" not in batch.stdout:
        yield "the unpacked amortize-batch: status %d, %r" % (batch.returncode, batch.stdout[-200:])


def check_lintian(deb):
    result = run(["lintian", "--fail-on", "error", str(deb)])
    if result.returncode != 0 or any(line.startswith("E:") for line in result.stdout.splitlines()):
        yield "lintian (status %d):\n%s%s" % (result.returncode, result.stdout, result.stderr)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        made = run([CPACK, "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", str(tmp)])
        deb = tmp / PACKAGE
        if made.returncode != 0 or not deb.is_file():
            print("cpack did not make %s:\n%s%s" % (PACKAGE, made.stdout, made.stderr))
            return 1
        root = tmp / "root"
        run(["dpkg-deb", "--extract", str(deb), str(root)])
        failures = [*check_fields(deb), *check_contents(deb), *check_files(root),
                    *check_programs(root, tmp), *check_lintian(deb)]
    for failure in failures:
        print("FAILED:", failure)
    print("Debian package: %s" % ("FAILED" if failures else "as expected"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
