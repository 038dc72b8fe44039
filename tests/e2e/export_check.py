#!/usr/bin/env python3
"""The CSV export of the real binary in line mode, where it meets other
programs and the system (every target is the check's own):

  - writers at once: eight programs on one empty file whose lock another
    holds wait for it (the file stays empty), then leave one header and eight
    whole runs; and eight started together, a few times over, one header;
  - a full disk (a file-size limit of 64 KB) with four writers, a few times
    over: every run in the file whole, every writer whose run is missing
    said "CSV export failed", at least one failed;
  - two sessions appended to one file: each with its own run 1, its rows
    whole, its own `prepared`; a file begun with the older header (no
    `prepared`) refused before anything is shown, and left as it was;
  - the printer and the export the same file (through a link): refused
    before anything is shown;
  - a report printed on a spooler: its rows go to the export only when the
    spooler took every byte and exited with status 0 (a spooler that reads
    nothing, stops reading, or fails: the program's Device fault, and no
    row);
  - a FIFO without a reader: Ctrl-C and SIGTERM during the wait for it end
    the program at once (status 0 with nothing shown; by SIGTERM), and after
    the 30-second deadline "cannot open the CSV export: FIFO: no reader";
  - a reader that reads nothing: the run's write gives up after 30 seconds
    ("CSV export failed: FIFO: timed out") and the program goes on; SIGTERM
    and Ctrl-C while it waits end the program as they do anywhere, the
    export's line on standard error after it.

Usage: export_check.py BINARY
"""
import fcntl
import os
import pathlib
import resource
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

import csv_session
from line_mode import environment

F_SETPIPE_SZ = 1031
DEADLINE = 30
HEADER = (b"run,borrower,loan_type,kind,number,month,year,rate,payment,interest,principal,"
          b"principal_paid,balance,prepared\r\n")
OLDER_HEADER = HEADER.replace(b",prepared", b"")
# A 30-year home loan on the screen: 390 rows, about 23 KB of CSV.
ROWS = 390


def answers(name, output="S"):
    return ("E\n%s\nHOME\n%s\n1 MAIN\nCITY\n30,0\n\nY\n91\n1\n30\n1000\n10\nN\n" % (output, name)).encode()


def start(binary, tmp, export, name, printer=None, preexec=None):
    env = environment(printer or os.path.join(tmp, "never.printer"), export)
    return subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, preexec_fn=preexec)


def run_all(programs, names, timeout=60):
    """Feeds each program its answers at once and waits for all: (status,
    stdout, stderr) of each."""
    results = [None] * len(programs)

    def feed(i):
        try:
            out, err = programs[i].communicate(answers(names[i]), timeout=timeout)
        except subprocess.TimeoutExpired:
            programs[i].kill()
            out, err = programs[i].communicate()
            results[i] = ("killed after %d s" % timeout, out, err)
            return
        results[i] = (programs[i].returncode, out, err)
    threads = [threading.Thread(target=feed, args=(i,)) for i in range(len(programs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def runs_in(data):
    """The export's header count and its rows by borrower, after the
    `prepared` fields were checked by their form."""
    shown, _ = csv_session.masked(data)
    headers, rows = 0, {}
    for line in shown[:-2].split(b"\r\n") if shown else []:
        if line + b"\r\n" == HEADER:
            headers += 1
        else:
            rows.setdefault(line.split(b",")[1].decode(), []).append(line)
    return headers, rows


def writers_wait_for_the_lock(binary, tmp, problems):
    export = os.path.join(tmp, "locked.csv")
    holder = os.open(export, os.O_RDWR | os.O_CREAT, 0o644)
    fcntl.flock(holder, fcntl.LOCK_EX)
    names = ["W%d" % i for i in range(8)]
    programs = [start(binary, tmp, export, n) for n in names]
    results = [None]
    feeder = threading.Thread(target=lambda: results.__setitem__(0, run_all(programs, names)))
    feeder.start()
    time.sleep(2)
    size_while_locked = os.path.getsize(export)
    os.close(holder)
    feeder.join()
    if size_while_locked != 0:
        problems.append("locked file: %d bytes written while another held the lock" % size_while_locked)
    headers, rows = runs_in(pathlib.Path(export).read_bytes())
    if headers != 1 or sorted(rows) != names or any(len(r) != ROWS for r in rows.values()):
        problems.append("locked file: %d headers, runs %s" % (headers, {n: len(r) for n, r in rows.items()}))
    if results[0] is None or any(status != 0 for status, _, _ in results[0]):
        problems.append("locked file: statuses %s" % [r[0] for r in results[0]])


def writers_at_once(binary, tmp, problems, trials=5):
    for trial in range(trials):
        export = os.path.join(tmp, "together%d.csv" % trial)
        names = ["T%d" % i for i in range(8)]
        run_all([start(binary, tmp, export, n) for n in names], names)
        headers, rows = runs_in(pathlib.Path(export).read_bytes())
        if headers != 1 or any(len(r) != ROWS for r in rows.values()) or len(rows) != 8:
            problems.append("writers at once, trial %d: %d headers, runs %s"
                            % (trial, headers, {n: len(r) for n, r in rows.items()}))


def full_disk(binary, tmp, problems, trials=5):
    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (64 * 1024, resource.RLIM_INFINITY))
    for trial in range(trials):
        export = os.path.join(tmp, "full%d.csv" % trial)
        names = ["F%d" % i for i in range(4)]
        results = run_all([start(binary, tmp, export, n, preexec=limited) for n in names], names)
        data = pathlib.Path(export).read_bytes()
        try:
            headers, rows = runs_in(data)
        except AssertionError as problem:
            problems.append("full disk, trial %d: %s" % (trial, problem))
            continue
        failed = 0
        for name, (status, _, err) in zip(names, results):
            whole = len(rows.get(name, [])) == ROWS
            said = b"amortize: CSV export failed: " + export.encode() + b": File too large\n" in err
            failed += said
            if (status, whole, said) not in ((0, True, False), (1, False, True)) or \
                    len(rows.get(name, [])) not in (0, ROWS):
                problems.append("full disk, trial %d: %s status %s, %d rows, stderr %r"
                                % (trial, name, status, len(rows.get(name, [])), err))
        if headers != 1 or not failed:
            problems.append("full disk, trial %d: %d headers, %d failed" % (trial, headers, failed))


def sessions_told_apart(binary, tmp, problems):
    export = os.path.join(tmp, "two.csv")
    for name in ("JOHN SMITH", "JOHN SMITH"):
        (status, _, err), = run_all([start(binary, tmp, export, name)], [name])
        if status != 0:
            problems.append("two sessions: status %s, %r" % (status, err))
        time.sleep(1.1)  # the next session starts in another second
    data = pathlib.Path(export).read_bytes()
    shown, sessions = csv_session.masked(data)
    lines = shown.split(b"\r\n")[1:-1]
    if shown.count(HEADER) != 1 or len(sessions) != 2 or sessions[0] == sessions[1] or \
            len(lines) != 2 * ROWS or lines[:ROWS] != lines[ROWS:]:
        problems.append("two sessions: sessions %s, %d rows" % (sessions, len(lines)))
    # Each session's rows one after the other, the `prepared` of each its own.
    prepared = [line.rsplit(b",", 1)[1] for line in data.split(b"\r\n")[1:-1]]
    if prepared != [sessions[0].encode()] * ROWS + [sessions[-1].encode()] * ROWS:
        problems.append("two sessions: the rows of the sessions mixed")

    older = os.path.join(tmp, "older.csv")
    earlier = OLDER_HEADER + b"1,A,HOME,year,,,1995,,,8975.12,,,\r\n"
    pathlib.Path(older).write_bytes(earlier)
    (status, out, err), = run_all([start(binary, tmp, older, "A")], ["A"])
    want = b"amortize: cannot open the CSV export: %s: begun with another header\n" % older.encode()
    if (status, out, err) != (1, b"", want) or pathlib.Path(older).read_bytes() != earlier:
        problems.append("older header: status %s, stdout %r, stderr %r" % (status, out[:40], err))


def same_file(binary, tmp, problems):
    printer = os.path.join(tmp, "shared.prn")
    pathlib.Path(printer).write_bytes(b"")
    link = os.path.join(tmp, "shared-link.csv")
    os.symlink(printer, link)
    (status, out, err), = run_all([start(binary, tmp, link, "A", printer=printer)], ["A"])
    want = b"amortize: the printer and the CSV export are the same file: %s\n" % printer.encode()
    if (status, out, err) != (1, b"", want) or pathlib.Path(printer).read_bytes() != b"":
        problems.append("same file: status %s, stdout %r, stderr %r" % (status, out[:40], err))


def spooler_targets(binary, tmp, problems):
    printed = os.path.join(tmp, "spooled.prn")
    # A spooler that exits at once or stops reading: its pipe breaks, or it
    # left the bytes, as the timing has it; a Device fault either way.
    cases = [("|exit 0", 1, b"amortize: Device fault: "),
             ("|head -c 100 >/dev/null", 1, b"amortize: Device fault: "),
             ("|cat >/dev/null; exit 3", 1,
              b"amortize: Device fault: spooler 'cat >/dev/null; exit 3' exited with status 3"),
             ("|cat >" + printed, 0, b"")]
    for number, (target, want_status, want_err) in enumerate(cases):
        export = os.path.join(tmp, "spooled%d.csv" % number)
        program = start(binary, tmp, export, "A", printer=target)
        out, err = program.communicate(answers("A", "P"), timeout=60)
        headers, rows = runs_in(pathlib.Path(export).read_bytes())
        whole = headers == 1 and len(rows.get("A", [])) == ROWS
        if program.returncode != want_status or not err.startswith(want_err) or \
                whole != (want_status == 0) or (not whole and rows):
            problems.append("spooler %r: status %d, stderr %r, %d headers, %d rows"
                            % (target, program.returncode, err, headers, len(rows.get("A", []))))


def fifo_without_reader(binary, tmp, problems):
    fifo = os.path.join(tmp, "unread.csv")
    os.mkfifo(fifo, 0o600)
    for sig, want in ((signal.SIGINT, 0), (signal.SIGTERM, -signal.SIGTERM)):
        program = start(binary, tmp, fifo, "A")
        time.sleep(0.5)
        program.send_signal(sig)
        try:
            out, err = program.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            program.kill()
            out, err = program.communicate()
        if (program.returncode, out, err) != (want, b"", b""):
            problems.append("FIFO without a reader, %s: status %s, stdout %r, stderr %r"
                            % (sig.name, program.returncode, out[:40], err))
    began = time.monotonic()
    program = start(binary, tmp, fifo, "A")
    try:
        out, err = program.communicate(timeout=DEADLINE + 10)
    except subprocess.TimeoutExpired:
        program.kill()
        out, err = program.communicate()
    took = time.monotonic() - began
    want = b"amortize: cannot open the CSV export: %s: no reader\n" % fifo.encode()
    if (program.returncode, out, err) != (1, b"", want) or not DEADLINE - 1 < took < DEADLINE + 5:
        problems.append("FIFO without a reader: status %s after %.1f s, stdout %r, stderr %r"
                        % (program.returncode, took, out[:40], err))


def stalled_reader(binary, tmp, problems):
    """A reader that opens the FIFO and reads nothing, its pipe made small
    so that the run's rows do not fit."""
    cases = [(None, 1), (signal.SIGTERM, -signal.SIGTERM), (signal.SIGINT, 1)]
    for sig, want_status in cases:
        fifo = os.path.join(tmp, "stalled-%s.csv" % (sig.name if sig else "none"))
        os.mkfifo(fifo, 0o600)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            fcntl.fcntl(reader, F_SETPIPE_SZ, 4096)
            began = time.monotonic()
            program = start(binary, tmp, fifo, "A")
            results = []
            feeder = threading.Thread(target=lambda: results.extend(run_all([program], ["A"], DEADLINE + 10)))
            feeder.start()
            # The header and the first rows are in the pipe: the write waits.
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and fcntl.ioctl(reader, termios.FIONREAD, b"\0\0\0\0") == b"\0\0\0\0":
                time.sleep(0.01)
            if sig is not None:
                time.sleep(0.5)
                program.send_signal(sig)
            feeder.join()
            (_, out, err), = results
            took = time.monotonic() - began
        finally:
            os.close(reader)
        reason = b"timed out" if sig is None else b"Interrupted system call"
        want_err = b"amortize: CSV export failed: %s: %s\n" % (fifo.encode(), reason)
        ended = out.endswith(b"PROGRAM ENDED\n") if sig is None else \
            out.endswith(b"*Break*\n") if sig == signal.SIGINT else True
        timing = DEADLINE - 1 < took < DEADLINE + 5 if sig is None else took < 5
        if program.returncode != want_status or err != want_err or not ended or not timing:
            problems.append("stalled reader, %s: status %s after %.1f s, stderr %r, end %r"
                            % (sig.name if sig else "no signal", program.returncode, took, err,
                               out[-30:]))


def main():
    binary = sys.argv[1]
    problems = []
    def checked(check, tmp):
        try:
            check(binary, tmp, problems)
        except Exception as error:  # a check that broke is a problem, not the end of the others
            problems.append("%s: %r" % (check.__name__, error))
    with tempfile.TemporaryDirectory() as tmp:
        # The two that wait out the deadline go alongside the others.
        slow = [threading.Thread(target=checked, args=(f, tmp)) for f in (fifo_without_reader, stalled_reader)]
        for t in slow:
            t.start()
        for check in (writers_wait_for_the_lock, writers_at_once, full_disk, sessions_told_apart,
                      same_file, spooler_targets):
            checked(check, tmp)
        for t in slow:
            t.join()
    for problem in problems:
        print(problem)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
