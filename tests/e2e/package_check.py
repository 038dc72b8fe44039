#!/usr/bin/env python3
"""Builds the Debian package of the build into a temporary folder with cpack
and checks it:
  - its fields: name, version, architecture, Depends with the shared
    libraries of amortize-print (cairo) and its font package, and the
    Maintainer's address, which the manual pages give for bugs;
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
Given the interpreter the Python module is built for, also
python3-amortize_VERSION_amd64.deb: its fields (Depends on that
interpreter's version, on python3-pandas and on the libraries of the
module), its contents (the module in /usr/lib/python3/dist-packages,
stripped, its copyright file and changelog), lintian finds no error, and
installed by dpkg into a scratch root the interpreter imports it from there
and figures a loan with it.

Usage: package_check.py CPACK BUILD_DIR SOURCE_DIR VERSION [PYTHON]
"""
import gzip
import os
import pathlib
import re
import subprocess
import sys
import tempfile

from install_check import check_module
from line_mode import environment

CPACK, BUILD, SOURCE, VERSION = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]), sys.argv[4]
PYTHON = sys.argv[5] if len(sys.argv) > 5 else None
PACKAGE = "amortize_%s_amd64.deb" % VERSION
MODULE_PACKAGE = "python3-amortize_%s_amd64.deb" % VERSION
MODULE_FOLDER = "usr/lib/python3/dist-packages/amortize"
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
# The pages whose REPORTING BUGS give the address of the package's maintainer.
BUG_ADDRESS_PAGES = ["amortize.1", "amortize-print.1"]


def check_fields(deb):
    fields = {name: run(["dpkg-deb", "--field", str(deb), name]).stdout.strip()
              for name in ["Package", "Version", "Architecture", "Depends", "Maintainer"]}
    for name, want in [("Package", "amortize"), ("Version", VERSION), ("Architecture", "amd64")]:
        if fields[name] != want:
            yield "%s is %r, not %r" % (name, fields[name], want)
    maintainer = re.search(r"<([^>]+)>", fields["Maintainer"])
    for page in BUG_ADDRESS_PAGES:
        bugs = PAGES[page].read_text().partition(".SH REPORTING BUGS\n")[2].partition(".SH ")[0]
        address = re.search(r"^\.MT (\S+)$", bugs, re.M)
        if not (maintainer and address and address.group(1) == maintainer.group(1)):
            yield "%s: REPORTING BUGS gives %s, the Maintainer field %r" % (
                page, address.group(1) if address else "no address", fields["Maintainer"])
    depends = [entry.split()[0] for entry in fields["Depends"].split(", ")]
    for needed in ["fonts-dejavu-core", "libcairo2", "libc6"]:
        if needed not in depends:
            yield "Depends %r lacks %s" % (fields["Depends"], needed)


def check_contents(deb, expected=None):
    expected = FILES if expected is None else expected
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
    if sorted(files) != sorted(expected):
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


def check_module_package(deb, tmp):
    """python3-amortize: what it declares and holds, then installed by dpkg
    into a scratch root of its own, the module imported from there."""
    fields = {name: run(["dpkg-deb", "--field", str(deb), name]).stdout.strip()
              for name in ["Package", "Version", "Architecture", "Section", "Depends"]}
    for name, want in [("Package", "python3-amortize"), ("Version", VERSION), ("Architecture", "amd64"),
                       ("Section", "python")]:
        if fields[name] != want:
            yield "python3-amortize: %s is %r, not %r" % (name, fields[name], want)
    minor = run([PYTHON, "-c", "import sys; print(sys.version_info[1])"]).stdout.strip()
    depends = fields["Depends"].split(", ")
    for needed in ["python3 (>= 3.%s~)" % minor, "python3 (<< 3.%d)" % (int(minor) + 1), "python3-pandas"]:
        if needed not in depends:
            yield "python3-amortize: Depends %r lacks %s" % (fields["Depends"], needed)
    if not {"libc6", "libstdc++6"} <= {entry.split()[0] for entry in depends}:
        yield "python3-amortize: Depends %r lacks the module's libraries" % fields["Depends"]

    module = "%s/_amortize.cpython-3%s-x86_64-linux-gnu.so" % (MODULE_FOLDER, minor)
    yield from ("python3-amortize: " + fault for fault in check_contents(deb, [
        MODULE_FOLDER + "/__init__.py", module,
        "usr/share/doc/python3-amortize/copyright", "usr/share/doc/python3-amortize/changelog.gz"]))
    yield from check_lintian(deb)

    # dpkg's own install into an empty root: its database there, nothing
    # of the machine's own; the interpreter and pandas are the machine's.
    root = tmp / "python-root"
    (root / "var/lib/dpkg/updates").mkdir(parents=True)
    (root / "var/lib/dpkg/info").mkdir()
    (root / "var/lib/dpkg/status").touch()
    installed = run(["dpkg", "--root", str(root), "--force-depends", "--force-not-root", "--log", os.devnull,
                     "--install", str(deb)])
    listed = run(["dpkg", "--root", str(root), "--listfiles", "python3-amortize"]).stdout.split()
    if installed.returncode != 0 or "/" + MODULE_FOLDER + "/__init__.py" not in listed:
        yield "dpkg --install into %s: status %d, %s%s" % (root, installed.returncode, installed.stdout,
                                                          installed.stderr)
        return
    sections = run(["readelf", "--section-headers", "--wide", str(root / module)]).stdout
    if ".text" not in sections or re.search(r"\.symtab|\.comment|\.debug", sections):
        yield "%s is not stripped" % module
    failures = []
    check_module(PYTHON, root / "usr/lib/python3/dist-packages", failures)
    yield from failures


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
        if PYTHON:
            module_deb = tmp / MODULE_PACKAGE
            if not module_deb.is_file():
                failures.append("cpack did not make %s: %s" % (MODULE_PACKAGE, sorted(os.listdir(tmp))))
            else:
                failures += check_module_package(module_deb, tmp)
    for failure in failures:
        print("FAILED:", failure)
    print("Debian package: %s" % ("FAILED" if failures else "as expected"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
