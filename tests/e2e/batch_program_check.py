#!/usr/bin/env python3
"""amortize-batch as a program: its arguments, the whole-file errors, where
its output goes, its exit statuses and standard error, its signals and its
progress on a terminal.

  - usage errors (status 2 and the usage line), -h/--help, -V/--version;
  - a header it cannot read: status 2 before any output, nothing left by -o;
  - a malformed row after two loans: on standard output the two loans'
    rows stand and nothing follows; with -o the file before it is
    untouched and no temporary file is left; the line and column named;
  - a byte-order mark and LF line ends give the same bytes as CR LF;
  - status 0 and 1 with their summaries;
  - -o over a file keeps its mode, through a link replaces the file it
    names, to a FIFO writes it directly;
  - SIGTERM and SIGINT in the middle of a long book with -o: the program
    ends by the same signal within 100 ms and leaves no file behind, also
    when SIGTERM comes the moment the temporary file is made;
  - on a terminal (standard error on a pseudo-terminal) the progress and
    the summary; off a terminal the summary alone;
  - the example book of the manual page figures its three loans.

Usage: batch_program_check.py AMORTIZE_BATCH SOURCE_DIR SIGNAL_AFTER_TEMPORARY [measured|sanitized]
(SIGNAL_AFTER_TEMPORARY a test build of amortize-batch that raises SIGTERM
the moment its temporary file is made; "sanitized" for the sanitizer build,
whose peak memory is left unmeasured)
"""
import os
import pathlib
import pty
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

BATCH, SOURCE, SIGNAL_AFTER_TEMPORARY = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
# The sanitizer build's runtime maps terabytes of shadow memory and doubles
# the program's own: its peak memory says nothing of the program's.
MEMORY_MEASURED = sys.argv[4:5] != ["sanitized"]
HEADER = "loan_id,loan_type,term_years,term_months,first_due_year,first_due_month,first_period_days,principal,rate"
LOAN_1 = "A,HOME,30,0,1991,1,30,100000,10"
LOAN_2 = "B,HOME EQUITY,3,0,91,2,30,12000,9"
REFUSED = "C,HOME,30,0,1991,13,30,100000,10"
USAGE = "Usage: amortize-batch [--jobs N] [-o FILE] [LOANS.csv | -]\n"
OUT_HEADER = ("loan_id,borrower,loan_type,kind,number,month,year,rate,payment,interest,principal,"
              "principal_paid,balance,reason\r\n")


def book(*lines, end="\r\n", mark=""):
    return (mark + "".join(line + end for line in lines)).encode()


def run(args, data=b"", **kw):
    return subprocess.run([BATCH] + args, input=data, capture_output=True, timeout=120, **kw)


def check_arguments():
    for args, message in [(["--jobs", "0"], "--jobs takes a whole number from 1 to 1024, not '0'"),
                          (["--jobs=x"], "--jobs takes a whole number from 1 to 1024, not 'x'"),
                          (["--jobs"], "--jobs needs a number"), (["-o"], "-o needs a file"),
                          (["-x"], "unknown option '-x'"), (["a.csv", "b.csv"], "unexpected argument 'b.csv'")]:
        r = run(args)
        if (r.returncode, r.stdout, r.stderr.decode()) != (2, b"", "amortize-batch: %s\n%s" % (message, USAGE)):
            yield "%s: status %d, %r" % (args, r.returncode, r.stderr)
    for args in (["-h"], ["--help"], ["--jobs", "0", "-h"]):
        r = run(args)
        if r.returncode != 0 or not r.stdout.startswith(USAGE.encode()) or r.stderr:
            yield "%s: status %d, %r" % (args, r.returncode, r.stdout[:80])
    for args in (["-V"], ["--version"]):
        r = run(args)
        if r.returncode != 0 or not r.stdout.decode().startswith("amortize-batch ") or r.stderr:
            yield "%s: status %d, %r" % (args, r.returncode, r.stdout)
    r = run(["/nonexistent/book.csv"])
    if r.returncode != 2 or r.stderr != b"amortize-batch: cannot read /nonexistent/book.csv: No such file or directory\n":
        yield "a missing book: status %d, %r" % (r.returncode, r.stderr)


def check_whole_file_errors(tmp):
    target = tmp / "out.csv"
    r = run(["-o", str(target)], book(HEADER + ",colour", LOAN_1 + ",red"))
    if (r.returncode, r.stdout, r.stderr) != (2, b"", b'amortize-batch: standard input:1:106: unknown column "colour"\n'):
        yield "unknown column: status %d, %r" % (r.returncode, r.stderr)
    if list(tmp.iterdir()):
        yield "a header error left %r" % list(tmp.iterdir())
    # Quoted names (as spreadsheets write them): the column is where the name is.
    quoted = ",".join('"%s"' % name for name in HEADER.split(",")) + ',"colour"'
    r = run([], book(quoted, LOAN_1 + ",red"))
    want = 'amortize-batch: standard input:1:%d: unknown column "colour"\n' % (len(quoted) - len('"colour"') + 1)
    if (r.returncode, r.stderr.decode()) != (2, want):
        yield "unknown column after quoted names: status %d, %r, expected %r" % (r.returncode, r.stderr, want)
    r = run([], book(HEADER.replace(",rate", ""), LOAN_1))
    if r.returncode != 2 or r.stdout or r.stderr != b'amortize-batch: standard input:1: the required column "rate" is missing\n':
        yield "missing column: status %d, %r" % (r.returncode, r.stderr)

    good = run([], book(HEADER, LOAN_1, LOAN_2)).stdout
    for bad, where in [('D,"HOME,30', "4:3: a quoted field not closed before the end of the file"),
                       ("D,HOME,30", "4:10: a row of 3 fields where the header has 9"),
                       ("D,HO\0ME", "4:5: a NUL byte")]:
        data = book(HEADER, LOAN_1, LOAN_2, bad)
        r = run(["--jobs", "4"], data)
        if r.returncode != 2 or r.stdout != good or r.stderr.decode() != "amortize-batch: standard input:%s\n" % where:
            yield "%r on standard output: status %d, %d bytes (%d before it), %r" % (
                bad, r.returncode, len(r.stdout), len(good), r.stderr)
        target.write_bytes(b"before\n")
        r = run(["-o", str(target)], data)
        if r.returncode != 2 or target.read_bytes() != b"before\n" or sorted(tmp.iterdir()) != [target]:
            yield "%r with -o: status %d, left %r" % (bad, r.returncode, sorted(tmp.iterdir()))
        target.unlink()

    lf = run([], book(HEADER, LOAN_1, LOAN_2, end="\n", mark="\ufeff")).stdout
    if lf != good:
        yield "a byte-order mark and LF ends change the output"
    blank_lines = run([], book(HEADER, "", LOAN_1, "", LOAN_2, "")).stdout
    if blank_lines != good:
        yield "empty lines between loans change the output"


def check_statuses():
    r = run([], book(HEADER, LOAN_1, LOAN_2))
    if r.returncode != 0 or r.stderr != b"amortize-batch: 2 loans figured\n" or not r.stdout.startswith(OUT_HEADER.encode()):
        yield "all figured: status %d, %r" % (r.returncode, r.stderr)
    r = run([], book(HEADER, LOAN_1, REFUSED, LOAN_2))
    if r.returncode != 1 or r.stderr != b"amortize-batch: 1 of 3 loans not figured\n":
        yield "one refused: status %d, %r" % (r.returncode, r.stderr)
    # Without a loan_id column each loan's rows carry its number in the book.
    r = run(["--jobs", "2"], book(HEADER.replace("loan_id,", ""), *(l.split(",", 1)[1] for l in (LOAN_1, REFUSED, LOAN_2))))
    numbers = [line.split(",")[0] for line in r.stdout.decode().split("\r\n")[1:] if line]
    if r.returncode != 1 or sorted(set(numbers)) != ["1", "2", "3"] or numbers != sorted(numbers):
        yield "loans numbered without loan_id: status %d, %r" % (r.returncode, sorted(set(numbers)))
    r = run([], book(HEADER))
    if r.returncode != 0 or r.stdout != OUT_HEADER.encode() or r.stderr != b"amortize-batch: 0 loans figured\n":
        yield "no loans: status %d, %r, %r" % (r.returncode, r.stdout, r.stderr)


def check_output_targets(tmp):
    data = book(HEADER, LOAN_1, LOAN_2)
    want = run([], data).stdout
    target = tmp / "kept-mode.csv"
    target.write_bytes(b"old")
    target.chmod(0o600)
    r = run(["-o", str(target)], data)
    if r.returncode != 0 or target.read_bytes() != want or stat.S_IMODE(target.stat().st_mode) != 0o600:
        yield "-o over a file: status %d, mode %o" % (r.returncode, stat.S_IMODE(target.stat().st_mode))
    link = tmp / "link.csv"
    link.symlink_to(target.name)
    target.write_bytes(b"old")
    r = run(["-o", str(link)], data)
    if r.returncode != 0 or not link.is_symlink() or target.read_bytes() != want:
        yield "-o through a link: status %d" % r.returncode
    # A link to a file not made yet: as amortize-print, the file it names.
    dangling = tmp / "dangling.csv"
    dangling.symlink_to("named.csv")
    r = run(["-o", str(dangling)], data)
    if r.returncode != 0 or not dangling.is_symlink() or (tmp / "named.csv").read_bytes() != want:
        yield "-o through a link to a missing file: status %d" % r.returncode
    fifo = tmp / "fifo"
    os.mkfifo(fifo)
    got = []
    reader = threading.Thread(target=lambda: got.append(fifo.read_bytes()))
    reader.start()
    r = run(["-o", str(fifo)], data)
    reader.join(30)
    if r.returncode != 0 or got != [want] or not stat.S_ISFIFO(fifo.stat().st_mode):
        yield "-o to a FIFO: status %d, %d bytes" % (r.returncode, len(got[0]) if got else -1)
    # A name as long as a folder takes: the temporary beside it keeps less.
    longest = tmp / ("n" * 251 + ".csv")
    r = run(["-o", str(longest)], data)
    if r.returncode != 0 or not longest.exists() or longest.read_bytes() != want:
        yield "-o to a name of 255 bytes: status %d, %r" % (r.returncode, r.stderr[-80:])
    longest.unlink(missing_ok=True)
    left = sorted(p.name for p in tmp.iterdir())
    if left != ["dangling.csv", "fifo", "kept-mode.csv", "link.csv", "named.csv"]:
        yield "files left: %r" % left


def long_book(tmp, count):
    path = tmp / "long.csv"
    subprocess.run([sys.executable, str(SOURCE / "bench" / "loan_book.py"), "level", str(count), str(path)],
                   check=True)
    return path


def check_signals(tmp):
    path = long_book(tmp, 20000)
    for number in (signal.SIGTERM, signal.SIGINT):
        out = tmp / "signalled" / "out.csv"
        out.parent.mkdir()
        process = subprocess.Popen([BATCH, "--jobs", "2", "-o", str(out), str(path)], stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        if process.poll() is not None:
            yield "the long book ended before the signal"
            continue
        sent = time.monotonic()
        process.send_signal(number)
        process.wait(10)
        elapsed = time.monotonic() - sent
        if process.returncode != -number:
            yield "signal %d: status %d" % (number, process.returncode)
        if elapsed > 0.1:
            yield "signal %d: ended %.3f s after it" % (number, elapsed)
        if list(out.parent.iterdir()):
            yield "signal %d left %r" % (number, list(out.parent.iterdir()))
        out.parent.rmdir()
    # The file-size limit (ulimit -f) reached: a write error, the temporary
    # file removed, not a kill by SIGXFSZ that leaves it.
    out = tmp / "limited" / "out.csv"
    out.parent.mkdir()
    limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (100_000, 100_000))  # noqa: E731
    r = subprocess.run([BATCH, "-o", str(out)], input=book(HEADER, *[LOAN_1] * 5), capture_output=True, timeout=60,
                       preexec_fn=limit)
    if (r.returncode, r.stderr.decode()) != (2, "amortize-batch: cannot write %s: File too large\n" % out) or \
            list(out.parent.iterdir()):
        yield "the file-size limit: status %d, %r, left %r" % (r.returncode, r.stderr, list(out.parent.iterdir()))
    # SIGTERM the moment the temporary file is made: it must not outlive
    # the program.
    out = tmp / "at-once" / "out.csv"
    out.parent.mkdir()
    r = subprocess.run([SIGNAL_AFTER_TEMPORARY, "-o", str(out)], input=book(HEADER, LOAN_1), capture_output=True,
                       timeout=60)
    if r.returncode != -signal.SIGTERM or list(out.parent.iterdir()):
        yield "SIGTERM as the temporary file is made: status %d, left %r" % (r.returncode, list(out.parent.iterdir()))


def check_long_loan_ids(tmp):
    # A loan_id of 1 MB is written on each of a loan's rows, but held once:
    # four 35-year loans of such ids on four threads stay within 64 MB.
    long_ids = tmp / "long-ids.csv"
    long_ids.write_bytes(book(HEADER, *("%s,HOME,35,0,91,1,30,100000,10" % ("%d" % n * 999_999) for n in range(4))))
    peak = tmp / "peak"
    limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (2 << 30, 2 << 30))  # noqa: E731
    if MEMORY_MEASURED:
        r = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", str(peak), BATCH, "--jobs", "4", "-o", "/dev/null",
                            str(long_ids)], capture_output=True, timeout=300, preexec_fn=limit)
        kilobytes = int(peak.read_text().split()[-1]) if peak.exists() else -1
        if r.returncode != 0 or not 0 < kilobytes <= 64 * 1024:
            yield "four loans of 1 MB loan_ids: status %d, peak %d KB, %r" % (r.returncode, kilobytes,
                                                                             r.stderr[-200:])
    # The rows of long loan_ids, figured, refused and trapped, are those of
    # short ones with the long loan_id's field in place of the short one's.
    loans = ["HOME,1,0,91,1,30,1000,10", "HOME,1,0,91,13,30,1000,10", "HOME,40,0,91,1,30,1000,10"]
    ids = ['"=%s, ""A\r\nB"""' % ("x" * 300), "y" * 257, "z" * 256]
    short = run(["--jobs", "2"], book(HEADER, *("S%d,%s" % (i, l) for i, l in enumerate(loans))))
    for loan_id in ids:
        # As written: the apostrophe before "=", inside the quotes.
        field = ("\"'" + loan_id[1:] if loan_id.startswith('"') else loan_id).encode()
        want = short.stdout
        for i in range(len(loans)):
            want = want.replace(b"\nS%d," % i, b"\n" + field + b",")
        got = run(["--jobs", "2"], book(HEADER, *("%s,%s" % (loan_id, l) for l in loans)))
        if got.returncode != short.returncode or got.stdout != want:
            yield "loan_id %r...: status %d, %d bytes, expected %d" % (loan_id[:8], got.returncode, len(got.stdout),
                                                                     len(want))


def check_terminal(tmp):
    path = long_book(tmp, 3000)
    controller, terminal = pty.openpty()
    process = subprocess.Popen([BATCH, "--jobs", "1", str(path)], stdout=subprocess.DEVNULL, stderr=terminal)
    os.close(terminal)
    shown = b""
    while True:
        try:
            chunk = os.read(controller, 4096)
        except OSError:
            break
        if not chunk:
            break
        shown += chunk
    process.wait(120)
    os.close(controller)
    text = shown.decode()
    if " loans done, " not in text or " loans per second" not in text:
        yield "no progress on a terminal: %r" % text[-200:]
    if not text.rstrip().endswith("amortize-batch: 3000 loans figured"):
        yield "the summary on a terminal: %r" % text[-200:]


def check_manual_example():
    page = (SOURCE / "batch" / "amortize-batch.1").read_text()
    lines = page.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("loan_id,loan_type,"))
    example = lines[start:start + 4]
    r = run([], book(*example))
    loans = [line for line in r.stdout.decode().split("\r\n") if ",loan," in line]
    if r.returncode != 0 or [line.split(",")[0] for line in loans] != ["H-1", "A-2", "V-3"]:
        yield "the manual page's example: status %d, loan rows %r" % (r.returncode, loans)


def main():
    failures = list(check_arguments()) + list(check_statuses()) + list(check_manual_example())
    for check in (check_whole_file_errors, check_output_targets, check_signals, check_long_loan_ids,
                  check_terminal):
        with tempfile.TemporaryDirectory() as tmp:
            failures += list(check(pathlib.Path(tmp)))
    for failure in failures:
        print("FAILED:", failure)
    print("amortize-batch as a program: %s" % ("FAILED" if failures else "as expected"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
