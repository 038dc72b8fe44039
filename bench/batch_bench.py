#!/usr/bin/env python3
"""amortize-batch against cat and against one amortize process per loan, in
one paired run, and its peak memory.

Two generated books of 20,000 loans (bench/loan_book.py): one of every kind
and one of 35-year level HOME loans. For each book, in turns so that all see
the machine at the same moment, ROUNDS times:
  - amortize-batch --jobs 1, its output through a pipe to cat > /dev/null;
  - amortize-batch on all cores (its default --jobs), the same way;
  - cat writing the same output bytes from a file into the same pipe;
  - one amortize process per loan in line mode (its answers from a file of
    its own, the CSV export to a file of its own) under xargs -P with as
    many processes at once as the batch has threads.
Each is timed from its spawn to the reaping of the last process; the best
of the rounds counts. Then the peak resident memory of amortize-batch on
all cores (GNU time) for 20,000 and 200,000 loans of every kind, the
output to /dev/null. Printed: the figures and the required ratios (all
cores at most 2x cat, at least 5x faster than a process per loan, 200,000
loans within 64 MiB and within 1.5 times the peak of 20,000 plus 4 MiB),
each with PASS or FAIL; the exit status is 1 when one fails.

Usage: batch_bench.py AMORTIZE AMORTIZE_BATCH [ROUNDS]
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).parent
MIB = 1024 * 1024


def processors():
    return len(os.sched_getaffinity(0))


def timed(command, stdin=None, into_pipe=True, env=None):
    """Seconds from the spawn of `command` (its output through a pipe into
    cat > /dev/null, or to /dev/null) to the end of both."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null, open(stdin or os.devnull, "rb") as given:
        if into_pipe:
            producer = subprocess.Popen(command, stdin=given, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        env=env)
            consumer = subprocess.Popen(["cat"], stdin=producer.stdout, stdout=null)
            producer.stdout.close()
            consumer.wait()
            producer.wait()
        else:
            producer = subprocess.Popen(command, stdin=given, stdout=null, stderr=subprocess.DEVNULL, env=env)
            producer.wait()
    elapsed = time.perf_counter() - start
    # 1: some loans ended through the trap (xargs: 123 when a process did)
    if producer.returncode not in (0, 1, 123):
        sys.exit("%s ended with status %d" % (command[0], producer.returncode))
    return elapsed


def peak_kib(command):
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


def book(tmp, kind, count, with_answers=False):
    path = tmp / ("%s-%d.csv" % (kind, count))
    command = [sys.executable, str(HERE / "loan_book.py"), kind, str(count), str(path), "20270101"]
    answers = tmp / ("%s-%d.answers" % (kind, count))
    if with_answers:
        command.append(str(answers))
    subprocess.run(command, check=True)
    return path, answers


def per_loan_files(tmp, answers, name):
    """One answers file per loan, and the list of them for xargs."""
    folder = tmp / name
    folder.mkdir()
    names = []
    for n, line in enumerate(answers.read_text().splitlines()):
        path = folder / ("%06d" % n)
        path.write_text(line.replace("\t", "\n") + "\n")
        names.append(str(path))
    listing = tmp / (name + ".list")
    listing.write_text("\n".join(names) + "\n")
    return listing


def main():
    amortize, batch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    cores = processors()
    env = {k: v for k, v in os.environ.items() if k not in ("TERM", "AMORTIZE_CSV")}
    env["AMORTIZE_PRINTER"] = os.devnull
    failures = []

    def require(what, ok):
        print("  %s: %s" % (what, "PASS" if ok else "FAIL"))
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        print("amortize-batch, %d cores, best of %d rounds" % (cores, rounds))
        for kind, title in [("every", "20,000 loans of every kind"), ("level", "20,000 35-year level loans")]:
            path, answers = book(tmp, kind, 20000, with_answers=True)
            output = tmp / (kind + ".out")
            with open(output, "wb") as out:
                subprocess.run([batch, str(path)], stdout=out, stderr=subprocess.DEVNULL)
            listing = per_loan_files(tmp, answers, kind + "-answers")
            xargs = ["xargs", "-P", str(cores), "-n", "1", "sh", "-c",
                     'AMORTIZE_CSV="$1.csv" exec "$0" < "$1" > /dev/null', amortize]
            best = {"jobs 1": [], "all cores": [], "cat": [], "process per loan": []}
            for _ in range(rounds):
                best["jobs 1"].append(timed([batch, "--jobs", "1", str(path)], env=env))
                best["all cores"].append(timed([batch, str(path)], env=env))
                best["cat"].append(timed(["cat", str(output)], env=env))
                for f in (tmp / (kind + "-answers")).glob("*.csv"):
                    f.unlink()
                best["process per loan"].append(timed(xargs, stdin=listing, into_pipe=False, env=env))
            b = {k: min(v) for k, v in best.items()}
            print("%s (%.0f MB of output):" % (title, output.stat().st_size / 1e6))
            for name, seconds in b.items():
                print("  %-17s %7.3f s" % (name, seconds))
            print("  all cores / cat: %.2fx; process per loan / all cores: %.1fx; jobs 1 / all cores: %.1fx"
                  % (b["all cores"] / b["cat"], b["process per loan"] / b["all cores"],
                     b["jobs 1"] / b["all cores"]))
            require("all cores at most 2x cat", b["all cores"] <= 2 * b["cat"])
            require("at least 5x faster than a process per loan", b["process per loan"] >= 5 * b["all cores"])

        small, _ = book(tmp, "every", 20000)
        large, _ = book(tmp, "every", 200000)
        peak_small = peak_kib([batch, "-o", os.devnull, str(small)])
        peak_large = peak_kib([batch, "-o", os.devnull, str(large)])
        print("peak resident memory, all cores: 20,000 loans %.1f MiB, 200,000 loans %.1f MiB"
              % (peak_small / 1024, peak_large / 1024))
        require("200,000 loans within 64 MiB", peak_large * 1024 <= 64 * MIB)
        require("200,000 loans within 1.5 x 20,000 + 4 MiB", peak_large <= 1.5 * peak_small + 4 * 1024)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
