#!/usr/bin/env python3
"""Signals to the real binary in line mode while it prints a 35-year report.

For a printer that takes nothing for a while (a stalled spooler) and one
that takes the bytes slowly, and for each of SIGINT, SIGTERM, SIGHUP and
SIGQUIT sent in the middle of the report: the program ends within a second;
SIGINT with "*Break*" and status 0, the others by the same signal; the
transcript is what a good run wrote up to there, the last answer included;
the bytes printed are the start of a good run's; and the spooler, no longer
fed, reaches the end of its input and ends.

And for the report on the screen with a reader of the transcript that reads
nothing (a full pipe, as under a pager that waits): each signal still ends
the program within a second, SIGINT with status 0 and the others by the
same signal, with nothing on standard error; what the pipe holds is the
start of a good run's transcript, and "*Break*" only as far as it fits.

And with the CSV export on a full disk (/dev/full), a signal at the closing
question after the run: the signal's ending wins (SIGTERM re-raised, SIGINT
"*Break*" with status 1 for the failed export) and the export's line is the
one on standard error.

And under a file-size limit (ulimit -f) smaller than what the program
writes, for the printer file, the CSV export and the transcript redirected
to a file: the write that meets the limit fails (File too large) instead of
SIGXFSZ killing the program, so it ends as it does on a full disk: status 1
with the target and the reason on standard error, every byte up to the limit
written, the held transcript handed over, the export taken back to whole
runs.

And with each of the four ignored when the program starts (nohup, a
background job of a script): the signal sent while an answer is awaited
changes nothing; the session goes on to its end, status 0 and the good
transcript.

Usage: signal_sessions.py BINARY
"""
import concurrent.futures
import fcntl
import os
import pathlib
import resource
import shlex
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

from line_mode import environment

HERE = pathlib.Path(__file__).resolve().parent
ANSWERS = ["E", "P", "HOME", "JANE DOE", '"12 OAK ST, APT 4"', "SALEM, OR", "35,0", "", "Y",
           "99", "1", "30", "250000", "7.75", "N"]
# The same loan with the report on the screen.
SCREEN_ANSWERS_TEXT = "".join(a + "\n" for a in ANSWERS[:1] + ["S"] + ANSWERS[2:]).encode()
END_WITHIN = 1.0
BREAK = b"*Break*\n"
F_SETPIPE_SZ = 1031
PIPE_PAGE = 4096


def good_screen_run(binary, tmp):
    result = subprocess.run([binary], input=SCREEN_ANSWERS_TEXT, capture_output=True,
                            env=environment(os.path.join(tmp, "never.printer")), timeout=30)
    if result.returncode != 0 or len(result.stdout) < 4 * PIPE_PAGE:
        raise SystemExit("the good screen run failed: %r" % result.stderr)
    return result.stdout


def good_run(binary, tmp):
    printer = os.path.join(tmp, "good.printer")
    result = subprocess.run([binary], input="".join(a + "\n" for a in ANSWERS).encode(),
                            capture_output=True, env=environment(printer), timeout=30)
    if result.returncode != 0:
        raise SystemExit("the good run failed: %r" % result.stderr)
    return result.stdout, pathlib.Path(printer).read_bytes()


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.01)
    return False


def no_core_file():
    """In the child before the program starts: SIGQUIT ends it without a
    core file left behind."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def signal_and_wait(program, sig):
    """Sends the signal; the exit status and the seconds the program took to
    end, or None (the program killed) when it was still running 10 s later."""
    sent = time.monotonic()
    program.send_signal(sig)
    try:
        status = program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        return None
    return status, time.monotonic() - sent


def check(binary, mode, sig, good_transcript, good_printed):
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        out, ready, done = (os.path.join(tmp, n) for n in ("printed", "ready", "done"))
        spooler = "|exec %s %s %s %s %s %s" % tuple(
            shlex.quote(str(a)) for a in (sys.executable, HERE / "slow_spooler.py", mode, out,
                                          ready, done))
        with open(os.path.join(tmp, "stdout"), "w+b") as stdout, \
                open(os.path.join(tmp, "stderr"), "w+b") as stderr:
            program = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=stdout,
                                       stderr=stderr, env=environment(spooler),
                                       preexec_fn=no_core_file)
            # The printer is opened after the second answer; the rest follows
            # once the spooler's pipe is small.
            program.stdin.write(b"E\nP\n")
            program.stdin.flush()
            if not wait_for(lambda: os.path.exists(ready), 10):
                program.kill()
                return ["the spooler did not start"]
            program.stdin.write("".join(a + "\n" for a in ANSWERS[2:]).encode())
            program.stdin.close()
            if mode == "slow":
                wait_for(lambda: os.path.exists(out) and os.path.getsize(out) > 8192, 5)
            else:
                time.sleep(0.5)
            ended = signal_and_wait(program, sig)
            if ended is None:
                return ["still running 10 s after the signal"]
            status, took = ended
            stdout.seek(0)
            transcript = stdout.read()
            stderr.seek(0)
            errors = stderr.read()
        if took > END_WITHIN:
            problems.append("ended %.2f s after the signal" % took)
        if sig == signal.SIGINT:
            if status != 0:
                problems.append("status %r, expected 0" % status)
            if not transcript.endswith(BREAK):
                problems.append("no *Break* at the end: %r" % transcript[-80:])
            transcript = transcript[:-len(BREAK)]
            if not good_transcript.startswith(transcript) and transcript.endswith(b"\n"):
                transcript = transcript[:-1]
        elif status != -sig:
            problems.append("status %r, expected the signal %d" % (status, sig))
        if errors:
            problems.append("standard error %r" % errors)
        if not good_transcript.startswith(transcript):
            problems.append("the transcript is not the start of a good run's: ...%r"
                            % transcript[-80:])
        if b"? 7.75\n" not in transcript:
            problems.append("the transcript lacks the last answer: ...%r" % transcript[-80:])
        # No longer fed, the spooler sees the end of its input and ends.
        if not wait_for(lambda: os.path.exists(done), 10):
            problems.append("the spooler did not reach the end of its input")
        printed = pathlib.Path(out).read_bytes() if os.path.exists(out) else b""
        if not good_printed.startswith(printed):
            problems.append("the printed bytes are not the start of a good run's")
        if not 0 < len(printed) < len(good_printed):
            problems.append("%d of %d bytes printed: the signal did not come in the middle"
                            % (len(printed), len(good_printed)))
    return problems


def check_stalled_reader(binary, sig, good_transcript):
    """The report on the screen, its transcript into a pipe of one page that
    nobody reads; the signal once the program waits for room in it."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        reader, writer = os.pipe()
        try:
            fcntl.fcntl(writer, F_SETPIPE_SZ, PIPE_PAGE)
            with open(os.path.join(tmp, "stderr"), "w+b") as stderr:
                program = subprocess.Popen(
                    [binary], stdin=subprocess.PIPE, stdout=writer, stderr=stderr,
                    env=environment(os.path.join(tmp, "never.printer")),
                    preexec_fn=no_core_file)
                os.close(writer)
                writer = -1
                program.stdin.write(SCREEN_ANSWERS_TEXT)
                program.stdin.close()
                if not wait_for(lambda: pipe_is_full(reader, program), 10):
                    program.kill()
                    program.wait()
                    return ["the transcript never filled the pipe"]
                ended = signal_and_wait(program, sig)
                if ended is None:
                    return ["still running 10 s after the signal"]
                status, took = ended
                stderr.seek(0)
                errors = stderr.read()
            transcript = read_all(reader)
        finally:
            os.close(reader)
            if writer >= 0:
                os.close(writer)
    if took > END_WITHIN:
        problems.append("ended %.2f s after the signal" % took)
    expected_status = 0 if sig == signal.SIGINT else -sig
    if status != expected_status:
        problems.append("status %r, expected %r" % (status, expected_status))
    if errors:
        problems.append("standard error %r" % errors)
    written = transcript
    if sig == signal.SIGINT:
        # "*Break*" as far as it fitted after what the pipe took: here none.
        for cut in range(len(BREAK), 0, -1):
            if written.endswith(BREAK[:cut]) and not good_transcript.startswith(written):
                written = written[:-cut]
                break
    if not good_transcript.startswith(written):
        problems.append("the transcript is not the start of a good run's: ...%r" % written[-80:])
    return problems


def pipe_holds(fd):
    """The bytes waiting in a pipe, read by nobody."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def pipe_is_full(fd, program):
    """The program, still running, has put no byte more into the pipe for a
    while: it waits for room there. (A pipe of one page can refuse more
    long before it holds 4,096 bytes: it has room for one write's buffer.)"""
    before = pipe_holds(fd)
    time.sleep(0.3)
    return program.poll() is None and before > 0 and pipe_holds(fd) == before


def read_all(fd):
    data = b""
    while True:
        block = os.read(fd, 65536)
        if not block:
            return data
        data += block


SMALL_LOAN = ["E", "S", "AUTO", "S", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL", "1,0", "91", "1",
              "30", "1200", "12"]
CLOSING_QUESTION = b"(Y OR N)\n? "
EXPORT_FAILED = b"amortize: CSV export failed: /dev/full: No space left on device\n"


def check_failed_export(binary, sig):
    """A signal at the closing question after a run whose export failed."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "stdout"), "w+b") as stdout, \
                open(os.path.join(tmp, "stderr"), "w+b") as stderr:
            env = environment(os.path.join(tmp, "printer"), csv="/dev/full")
            program = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=stdout,
                                       stderr=stderr, env=env, preexec_fn=no_core_file)
            program.stdin.write("".join(a + "\n" for a in SMALL_LOAN).encode())
            program.stdin.flush()
            if not wait_for(lambda: pathlib.Path(stdout.name).read_bytes().endswith(CLOSING_QUESTION), 10):
                program.kill()
                program.wait()
                return ["the closing question did not come"]
            ended = signal_and_wait(program, sig)
            if ended is None:
                return ["still running 10 s after the signal"]
            status = ended[0]
            stdout.seek(0)
            transcript = stdout.read()
            stderr.seek(0)
            errors = stderr.read()
    expected_status = 1 if sig == signal.SIGINT else -sig
    if status != expected_status:
        problems.append("status %r, expected %r" % (status, expected_status))
    if sig == signal.SIGINT and not transcript.endswith(CLOSING_QUESTION + b"\n" + BREAK):
        problems.append("no *Break* at the end: %r" % transcript[-80:])
    if errors != EXPORT_FAILED:
        problems.append("standard error %r, expected %r" % (errors, EXPORT_FAILED))
    return problems


FILE_SIZE_LIMIT = 4096
TOO_LARGE = b": File too large\n"


def limit_file_size():
    """In the child before the program starts: files grow to
    FILE_SIZE_LIMIT bytes at most (ulimit -f)."""
    no_core_file()
    hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMIT, hard))


def check_file_size_limit(binary, target, good_transcript, good_printed):
    """One target of the program's writes meets the file-size limit: the
    printer file, the CSV export or the transcript in a file."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        printer, export, output = (os.path.join(tmp, n) for n in ("printer", "export.csv", "output"))
        env = environment(printer, csv=export if target == "CSV export" else None)
        # Under the limit, a coverage build's counters cannot be written whole
        # either: they go to the check's own folder, not over the build's, and
        # the messages of their failed writes are dropped.
        env.update(GCOV_PREFIX=os.path.join(tmp, "counters"), GCOV_ERROR_FILE="/dev/null")
        answers = "".join(a + "\n" for a in ANSWERS).encode()
        if target != "printer file":
            answers = SCREEN_ANSWERS_TEXT
        with open(output, "w+b") as stdout:
            result = subprocess.run([binary], input=answers,
                                    stdout=stdout if target == "transcript" else subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env, preexec_fn=limit_file_size,
                                    timeout=30)
        transcript = result.stdout if result.stdout is not None else pathlib.Path(output).read_bytes()
        printed = pathlib.Path(printer).read_bytes() if os.path.exists(printer) else b""
        exported = pathlib.Path(export).read_bytes() if os.path.exists(export) else b""
    if result.returncode != 1:
        problems.append("status %r, expected 1" % result.returncode)
    if target == "printer file":
        want_errors = b"amortize: Device fault: " + printer.encode() + TOO_LARGE
        # The heading went out before the screen's own empty line below the
        # column headings; a block of the table met the limit, and the error
        # path's reset met it again: that fault's text ends the screen, as
        # when a full disk refuses the reset.
        if not transcript.endswith(b"? 7.75\n\nDevice fault\n"):
            problems.append("the transcript ends %r" % transcript[-80:])
        if printed != good_printed[:FILE_SIZE_LIMIT]:
            problems.append("%d bytes printed, not the first %d of a good run's"
                            % (len(printed), FILE_SIZE_LIMIT))
    elif target == "CSV export":
        want_errors = b"amortize: CSV export failed: " + export.encode() + TOO_LARGE
        if transcript != good_transcript:
            problems.append("the transcript is not a good run's: ...%r" % transcript[-80:])
        if exported:
            problems.append("the export holds %d bytes of a run it could not write whole"
                            % len(exported))
    else:
        want_errors = b"amortize: output failed: File too large\n"
        if transcript != good_transcript[:FILE_SIZE_LIMIT]:
            problems.append("%d bytes of transcript, not the first %d of a good run's"
                            % (len(transcript), FILE_SIZE_LIMIT))
    if result.stderr != want_errors:
        problems.append("standard error %r, expected %r" % (result.stderr, want_errors))
    return problems


def check_inherited_ignored(binary, sig, good_transcript):
    """The signal ignored from the start, sent twice at the first question."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        program = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=environment(os.path.join(tmp, "never")),
                                   preexec_fn=lambda: signal.signal(sig, signal.SIG_IGN))
        shown = b""
        deadline = time.monotonic() + 10
        while b"? " not in shown and time.monotonic() < deadline:
            shown += os.read(program.stdout.fileno(), 4096)
        for _ in range(2):
            program.send_signal(sig)
            time.sleep(0.2)
        if program.poll() is not None:
            problems.append("ended by the ignored signal, status %d" % program.returncode)
            return problems
        out, err = program.communicate(SCREEN_ANSWERS_TEXT, timeout=30)
        if (program.returncode, shown + out, err) != (0, good_transcript, b""):
            problems.append("status %d, stderr %r, transcript %s the good one"
                            % (program.returncode, err, "is" if shown + out == good_transcript else "is not"))
    return problems


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        good_transcript, good_printed = good_run(binary, tmp)
        good_screen = good_screen_run(binary, tmp)
    signals = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)
    cases = [("%s printer, %s" % (mode, sig.name),
              lambda mode=mode, sig=sig: check(binary, mode, sig, good_transcript, good_printed))
             for mode in ("stall", "slow") for sig in signals]
    cases += [("screen to a stalled reader, %s" % sig.name,
               lambda sig=sig: check_stalled_reader(binary, sig, good_screen))
              for sig in signals]
    cases += [("CSV export failed, then %s" % sig.name, lambda sig=sig: check_failed_export(binary, sig))
              for sig in (signal.SIGTERM, signal.SIGINT)]
    cases += [("%s under a file-size limit" % target,
               lambda target=target: check_file_size_limit(binary, target, good_screen, good_printed))
              for target in ("printer file", "CSV export", "transcript")]
    cases += [("%s ignored from the start" % sig.name,
               lambda sig=sig: check_inherited_ignored(binary, sig, good_screen))
              for sig in signals]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
        results = pool.map(lambda c: c[1](), cases)
        for (name, _), problems in zip(cases, results):
            if problems:
                failed += 1
                print("FAIL %s: %s" % (name, "; ".join(problems)))
            else:
                print("ok   %s" % name)
    print("%d of %d signal checks as expected" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
