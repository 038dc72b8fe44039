#!/usr/bin/env python3
"""amortize-print on streams built to exhaust it: its peak memory (GNU time)
stays that of about a page whatever the length of the stream, under a memory
limit (ulimit -v) it ends with exit status 1 and the reason, never an abort,
the page limit holds at its default, and the count of skipped commands goes
past 2^31.

Usage: bounds_test.py AMORTIZE_PRINT BUILD_KIND
Runs on the release build only (BUILD_KIND "release"): the sanitizers'
runtimes cannot start under ulimit -v and change every figure of memory and
time; exit status 77 (skipped) otherwise.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

from print_checks import check, outcome, page_count

PRINT, KIND = sys.argv[1], sys.argv[2]
TIME = "/usr/bin/time"  # GNU time, Debian package time
PEAK_LIMIT_KB = 64 * 1024


def measured(stream_path, pdf_path, args=(), limit_kb=None):
    """(exit status, stderr without GNU time's line, peak resident KB, seconds)
    of amortize-print -o pdf_path < stream_path, under ulimit -v limit_kb."""
    command = [TIME, "-f", "%M %e", PRINT, "-o", str(pdf_path), *args]
    if limit_kb is not None:
        command = ["sh", "-c", f'ulimit -v {limit_kb} && exec "$@"', "sh", *command]
    with open(stream_path, "rb") as stream:
        run = subprocess.run(command, stdin=stream, capture_output=True, timeout=300)
    lines = run.stderr.decode(errors="replace").splitlines(keepends=True)
    peak, seconds = lines.pop().split() if lines else ("0", "0")
    # GNU time says so when the program exited with a status other than 0.
    lines = [line for line in lines if not line.startswith("Command exited with non-zero status")]
    return run.returncode, "".join(lines), int(peak), float(seconds)


def hostile_page():
    """Three sheets of the most cells a sheet can take: on every 1/60 inch
    of every line eight characters struck over each other, the print
    changed at every strike, so no two strikes share a cell or a run."""
    out = bytearray()
    for _ in range(3 * 66):
        for offset in range(5):
            # offset blanks at 1/10 inch, as many backspaces at 1/12: offset/60 inch in
            out += b"\r\x1bP" + b" " * offset + b"\x1bM" + b"\x08" * offset
            strikes = b"\x08".join((b"\x1bE" if i % 2 else b"\x1bF") + bytes([c])
                                   for i, c in enumerate(b"ABCDEFGH"))
            out += (strikes + b"\x1bF") * ((480 - offset) // 5)
        out += b"\x1b-1\n"
    return bytes(out)


def check_memory(tmp):
    line = b"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 THE QUICK BROWN FOX\r\n"
    lines = 10_000_000 // len(line) + 1
    text = tmp / "text"
    text.write_bytes(line * lines)
    overstrikes = tmp / "overstrikes"
    overstrikes.write_bytes(b"A\x08" * 500_000)
    # The first line at the top of form, line 3 of the first sheet, 66 to a sheet.
    for name, stream, pages in [("10 MB of text", text, (lines + 2) // 66 + 1),
                                ("500,000 overstrikes", overstrikes, 1)]:
        pdf = tmp / "out.pdf"
        status, stderr, peak, seconds = measured(stream, pdf)
        print(f"{name}: peak {peak} KB, {seconds} s")
        check(status == 0 and stderr == "", f"{name}: exit status {status} {stderr!r}")
        check(peak < PEAK_LIMIT_KB, f"{name}: peak {peak} KB, at most {PEAK_LIMIT_KB}")
        check(page_count(pdf) == pages, f"{name}: {page_count(pdf)} pages, expected {pages}")
        status, stderr, _, _ = measured(stream, pdf, limit_kb=PEAK_LIMIT_KB)
        check(status == 0 and page_count(pdf) == pages,
              f"{name} under ulimit -v {PEAK_LIMIT_KB}: exit status {status} {stderr!r}")
        pdf.unlink()


def check_out_of_memory(tmp):
    """Under less and less memory: the whole PDF, or exit status 1 with the
    reason and no file; at least one run runs out."""
    stream = tmp / "hostile"
    stream.write_bytes(hostile_page())
    pdf = tmp / "hostile.pdf"
    status, stderr, peak, _ = measured(stream, pdf)
    print(f"the most cells a sheet takes, 3 sheets: peak {peak} KB")
    check(status == 0 and page_count(pdf) == 4 and peak < PEAK_LIMIT_KB,
          f"hostile sheets: exit status {status}, peak {peak} KB {stderr!r}")
    ran_out = 0
    for limit_mb in range(64, 12, -4):
        pdf.unlink(missing_ok=True)
        status, stderr, _, _ = measured(stream, pdf, limit_kb=limit_mb * 1024)
        if status == 0:
            check(page_count(pdf) == 4, f"ulimit -v {limit_mb} MB: a whole PDF")
        else:
            ran_out += 1
            check(status == 1 and stderr in ("amortize-print: out of memory\n",
                                              "amortize-print: cannot make the PDF: out of memory\n")
                  and not pdf.exists(), f"ulimit -v {limit_mb} MB: exit status {status} {stderr!r}")
    check(ran_out > 0, "some memory limit is too small for the hostile sheets")


def check_default_page_limit(tmp):
    pdf = tmp / "pages.pdf"
    for pages, status in [(10_000, 0), (10_001, 1)]:
        stream = tmp / "pages"
        stream.write_bytes(b"A\f" * (pages - 1) + b"A")
        got, stderr, peak, seconds = measured(stream, pdf)
        print(f"{pages} pages: peak {peak} KB, {seconds} s")
        if status == 0:
            check(got == 0 and page_count(pdf) == pages, f"{pages} pages: exit status {got} {stderr!r}")
        else:
            check(got == 1 and stderr == "amortize-print: the stream has more than 10000 pages "
                  "(--max-pages)\n" and not pdf.exists(), f"{pages} pages: exit status {got} {stderr!r}")
        pdf.unlink(missing_ok=True)


def check_skipped_count():
    """2^31 + 2 unknown control bytes: counted exactly."""
    process = subprocess.Popen([PRINT], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    block = b"\x01" * (1 << 20)
    for _ in range(1 << 11):
        process.stdin.write(block)
    process.stdin.write(b"\x01\x01")
    process.stdin.close()
    stderr = process.stderr.read()
    check(process.wait(timeout=300) == 0 and
          stderr == b"amortize-print: skipped 2147483650 unknown printer commands\n",
          f"2^31 + 2 skipped commands: {stderr!r}")


def main():
    if KIND != "release":
        print("skipped: memory limits and figures are for the release build only")
        return 77
    if not os.access(TIME, os.X_OK):
        print(f"{TIME} is missing (Debian package time)")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        tmp = pathlib.Path(folder)
        check_memory(tmp)
        check_out_of_memory(tmp)
        check_default_page_limit(tmp)
    check_skipped_count()
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
