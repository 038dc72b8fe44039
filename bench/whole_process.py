#!/usr/bin/env python3
"""Whole process against cat, in one paired run.

The program answers a 35-year HOME loan in line mode with the report on the
printer (a file); cat then writes the same bytes (the transcript followed by
the printer bytes) from a file to a file. The two runs alternate, so both see
the same machine at the same moment, and each is timed from its spawn to its
reaping. Printed: the median elapsed time of each, their ratio, and the peak
resident memory of the program as GNU time (/usr/bin/time, Debian `time`)
reports it. The peak is taken apart from the timed runs: a process spawned
from this script inherits the script's own peak in the kernel's count.

Usage: whole_process.py BINARY [RUNS]
"""
import os
import statistics
import sys
import tempfile
import time

ANSWERS = "\n".join([
    "E", "P", "HOME", "JANE DOE", '"12 OAK ST, APT 4"', "SALEM, OR", "35,0", "", "Y", "99", "1",
    "30", "150000", "7.75", "N"]) + "\n"


def spawn(argv, stdin_path, stdout_path, env):
    """Runs argv with the given standard input and output (the output file
    truncated); returns elapsed nanoseconds and the exit status."""
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, stdin_path, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    return elapsed, os.waitstatus_to_exitcode(status)


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    cat = "/bin/cat"
    with tempfile.TemporaryDirectory() as tmp:
        answers = os.path.join(tmp, "answers")
        transcript = os.path.join(tmp, "transcript")
        printer = os.path.join(tmp, "printer")
        both = os.path.join(tmp, "both")
        copy = os.path.join(tmp, "copy")
        with open(answers, "w") as f:
            f.write(ANSWERS)
        # No CSV export: the operator's own file would gain every timed run.
        env = {k: v for k, v in os.environ.items() if k not in ("TERM", "AMORTIZE_CSV")}
        env["AMORTIZE_PRINTER"] = printer

        def run_program(wrapper=()):
            # The printer file is appended to: each run starts from none.
            if os.path.exists(printer):
                os.unlink(printer)
            return spawn(list(wrapper) + [binary], answers, transcript, env)

        _, status = run_program()
        if status != 0:
            sys.exit(f"the program ended with status {status}")
        with open(both, "wb") as f:
            f.write(open(transcript, "rb").read() + open(printer, "rb").read())
        size = os.path.getsize(both)

        program_times, cat_times = [], []
        for _ in range(20):  # warm the caches of both
            run_program()
            spawn([cat], both, copy, env)
        for _ in range(runs):
            elapsed, status = run_program()
            if status != 0:
                sys.exit(f"the program ended with status {status}")
            program_times.append(elapsed)
            elapsed, status = spawn([cat], both, copy, env)
            cat_times.append(elapsed)

        peaks = []
        peak_file = os.path.join(tmp, "peak")
        for _ in range(5):
            run_program(["/usr/bin/time", "-o", peak_file, "-f", "%M"])
            peaks.append(int(open(peak_file).read().split()[-1]))

    program = statistics.median(program_times) / 1e6
    baseline = statistics.median(cat_times) / 1e6
    print(f"bytes written: {size} (transcript and printer)")
    print(f"runs: {runs} of each, alternating")
    print(f"amortize: {program:.3f} ms median")
    print(f"cat:      {baseline:.3f} ms median")
    print(f"ratio:    {program / baseline:.2f}x")
    print(f"peak RSS of amortize: {max(peaks)} KiB (max of {len(peaks)} runs)")


if __name__ == "__main__":
    main()
