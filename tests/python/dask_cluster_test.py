"""A loan book figured on a Dask cluster of two worker processes on the
loopback, against amortize-batch on the same book, row for row.

A generated book of 2,000 loans of every kind is written to a file, read
by dask.dataframe.read_csv in several partitions (every cell as its text)
and figured by amortize.dask_schedules through a distributed.LocalCluster of
two worker processes with one thread each, listening on 127.0.0.1 only.
Every row must equal the batch's; so must those of a book without a loan_id
column, numbered through the whole book as the batch numbers them. The
module must have been imported in the workers, not only here. Once the
cluster is closed no worker may be left; and the run is made in a session
of its own, of which no process may be left once it has ended (a worker
orphaned to init, or multiprocessing's resource tracker, would be).

Usage: dask_cluster_test.py AMORTIZE_BATCH   (the module on PYTHONPATH)
"""
import logging
import os
import pathlib
import subprocess
import sys
import tempfile
import time

import dask.dataframe as dd
import distributed
import psutil

import amortize
import book_frames as bf
from book_frames import lb

LOANS = 2000
SEED = 24


def imported_here():
    return "amortize" in sys.modules


def figured_on(client, path, blocksize):
    """The rows of the book at `path` figured on the cluster, as tuples."""
    book = dd.read_csv(path, dtype=str, keep_default_na=False, blocksize=blocksize)
    if book.npartitions < 2:
        raise AssertionError("%s: %d partition" % (path, book.npartitions))
    frame = amortize.dask_schedules(book).compute()
    return bf.frame_rows(frame, list(amortize.SCHEDULE_COLUMNS)), book.npartitions


def left_in_session(session):
    """The processes of the session, but for those that end within 20 s."""
    deadline = time.monotonic() + 20
    while True:
        left = []
        for process in psutil.process_iter(["pid", "cmdline"]):
            try:
                if os.getsid(process.pid) == session:
                    left.append(process)
            except ProcessLookupError:
                pass
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.1)


def run_in_a_session(batch):
    """The run in a session of its own; then none of its processes may be
    left (those that are, are ended)."""
    run = subprocess.Popen([sys.executable, __file__, batch, "--in-session"], start_new_session=True)
    status = run.wait(timeout=600)
    left = left_in_session(run.pid)
    for process in left:
        print("FAILED: left after the run: %d %s" % (process.pid, " ".join(process.info["cmdline"] or [])))
        process.kill()
    return 1 if left or status != 0 else 0


def in_session(batch):
    failures = []
    loans = bf.generated_loans(LOANS, SEED)
    without_id = [c for c in lb.BOOK_COLUMNS if c != "loan_id"]
    books = {"with loan_id": lb.write_book(loans), "without loan_id": lb.write_book(loans[:300], without_id)}
    with tempfile.TemporaryDirectory() as tmp:
        paths = {}
        for name, book in books.items():
            paths[name] = pathlib.Path(tmp) / (name.replace(" ", "_") + ".csv")
            paths[name].write_bytes(book)
        cluster = distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1, host="127.0.0.1",
                                           dashboard_address="127.0.0.1:0", silence_logs=logging.ERROR)
        try:
            with distributed.Client(cluster) as client:
                workers = client.scheduler_info()["workers"]
                pids = client.run(os.getpid)
                if len(workers) != 2 or not all(a.startswith("tcp://127.0.0.1:") for a in workers) \
                        or os.getpid() in pids.values() or len(set(pids.values())) != 2:
                    failures.append("workers %r, processes %r" % (sorted(workers), pids))
                for name, path in paths.items():
                    _, want = bf.batch_rows(bf.run_batch(batch, books[name]))
                    got, partitions = figured_on(client, str(path), len(books[name]) // 5)
                    fault = bf.first_difference(got, want)
                    print("%s: %d rows in %d partitions%s" % (name, len(got), partitions,
                                                              ": " + fault if fault else ""))
                    if fault:
                        failures.append("%s: %s" % (name, fault))
                used = client.run(imported_here)
                print("the module imported in the workers: %r" % used)
                if not any(used.values()):
                    failures.append("no worker imported the module")
        finally:
            cluster.close()
    # multiprocessing's resource tracker lasts as long as this interpreter;
    # the session's check sees it end.
    deadline = time.monotonic() + 20
    while True:
        left = [" ".join(p.cmdline()) for p in psutil.Process().children(recursive=True)
                if "resource_tracker" not in " ".join(p.cmdline())]
        if not left or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    if left:
        failures.append("processes left after the cluster closed: %r" % left)
    for failure in failures:
        print("FAILED:", failure)
    print("the loan book on a local cluster: %s" % ("FAILED" if failures else "as amortize-batch"))
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[2:] == ["--in-session"]:
        sys.exit(in_session(sys.argv[1]))
    sys.exit(run_in_a_session(sys.argv[1]))
