#!/usr/bin/env python3
"""The Python module against amortize-batch, and on Dask with two workers
against one.

The batch bench's generated book of 20,000 loans of every kind
(bench/loan_book.py every 20000, the same seed), read once into a pandas
DataFrame of its cells as texts. ROUNDS times, in turns so that all see the
machine at the same moment:
  - amortize-batch --jobs 1 and on all cores, from the book's file into a
    pipe to cat > /dev/null (its spawn to the end of both);
  - amortize.schedules(frame, jobs=1) and with jobs = all cores, the
    DataFrame of every row built (the call alone, in this interpreter; and
    the same with pandas reading the file first, as the batch does);
  - two Python threads at once, each schedules(jobs=1) of one half of the
    book, against one thread doing both halves in turn: what the GIL let go
    during the figuring buys;
  - amortize.dask_schedules of the book read by dask.dataframe.read_csv in
    16 partitions, on a LocalCluster of 1 and of 2 worker processes of one
    thread each on the loopback (started before, not timed), each
    partition's frame built and kept on its worker (persist), until the
    count of every partition's rows is back.
The best of the rounds counts. Printed: the figures, schedules against the
batch (goal: within 1.5 times, DataFrame included) and two workers against
one (goal: at least 1.7 times faster), two threads against one.

Usage: python_bench.py AMORTIZE_BATCH [ROUNDS]   (the module on PYTHONPATH)
"""
import logging
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time

import dask.dataframe as dd
import distributed
import pandas as pd

import amortize

HERE = pathlib.Path(__file__).parent
LOANS = 20000
SEED = "20270101"
PARTITIONS = 16


def processors():
    return len(os.sched_getaffinity(0))


def batch_seconds(batch, jobs, book):
    start = time.perf_counter()
    with open(book, "rb") as given, open(os.devnull, "wb") as null:
        producer = subprocess.Popen([batch, "--jobs", str(jobs)], stdin=given, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)
        consumer = subprocess.Popen(["cat"], stdin=producer.stdout, stdout=null)
        producer.stdout.close()
        consumer.wait()
        producer.wait()
    if producer.returncode not in (0, 1):
        sys.exit("amortize-batch ended with status %d" % producer.returncode)
    return time.perf_counter() - start


def seconds(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def in_threads(halves):
    threads = [threading.Thread(target=amortize.schedules, args=(half,)) for half in halves]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def read_book(path):
    return pd.read_csv(path, dtype=str, keep_default_na=False)


def on_cluster(client, path, blocksize):
    book = dd.read_csv(path, dtype=str, keep_default_na=False, blocksize=blocksize)
    figured = client.persist(amortize.dask_schedules(book))
    # Done once every partition is figured, its frame kept on its worker:
    # only the count of rows comes back here.
    if client.compute(figured.map_partitions(len)).result(timeout=600).sum() == 0:
        sys.exit("the cluster figured no rows")
    del figured


def main():
    batch = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    cores = processors()
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp) / "every.csv"
        subprocess.run([sys.executable, str(HERE / "loan_book.py"), "every", str(LOANS), str(path), SEED],
                       check=True)
        frame = read_book(path)
        rows = len(amortize.schedules(frame, jobs=cores))
        halves = [frame.iloc[:LOANS // 2], frame.iloc[LOANS // 2:]]
        blocksize = path.stat().st_size // PARTITIONS + 1
        best = {}

        def keep(name, value):
            best[name] = min(best.get(name, value), value)

        clusters = {n: distributed.LocalCluster(n_workers=n, processes=True, threads_per_worker=1,
                                                host="127.0.0.1", dashboard_address="127.0.0.1:0",
                                                silence_logs=logging.ERROR) for n in (1, 2)}
        try:
            clients = {n: distributed.Client(cluster, set_as_default=False) for n, cluster in clusters.items()}
            for client in clients.values():
                on_cluster(client, str(path), blocksize)  # the workers import the module
            for _ in range(rounds):
                for jobs in (1, cores):
                    keep("batch %d" % jobs, batch_seconds(batch, jobs, path))
                    keep("schedules %d" % jobs, seconds(lambda: amortize.schedules(frame, jobs=jobs)))
                    keep("read and schedules %d" % jobs,
                         seconds(lambda: amortize.schedules(read_book(path), jobs=jobs)))
                keep("one thread", seconds(lambda: [amortize.schedules(half) for half in halves]))
                keep("two threads", seconds(lambda: in_threads(halves)))
                for n, client in clients.items():
                    keep("dask %d" % n, seconds(lambda: on_cluster(client, str(path), blocksize)))
            for client in clients.values():
                client.close()
        finally:
            for cluster in clusters.values():
                cluster.close()

    print("the book: %d loans of every kind, %d rows; best of %d rounds, %d cores" % (LOANS, rows, rounds, cores))
    for jobs, label in ((1, "one thread"), (cores, "all cores")):
        b, s, r = best["batch %d" % jobs], best["schedules %d" % jobs], best["read and schedules %d" % jobs]
        print("  %-10s amortize-batch into a pipe %6.3f s; schedules() %6.3f s (%.2fx the batch), "
              "read_csv + schedules() %6.3f s (%.2fx)" % (label, b, s, s / b, r, r / b))
    print("  the two halves of the book, schedules(jobs=1) each: one thread %6.3f s, two threads at once "
          "%6.3f s: %.2fx faster" % (best["one thread"], best["two threads"],
                                     best["one thread"] / best["two threads"]))
    one, two = best["dask 1"], best["dask 2"]
    print("  Dask, %d partitions: 1 worker %6.3f s, 2 workers %6.3f s: %.2fx faster" % (PARTITIONS, one, two,
                                                                                       one / two))
    goals = [("schedules() within 1.5x of amortize-batch on all cores",
              best["schedules %d" % cores] <= 1.5 * best["batch %d" % cores]),
             ("schedules() within 1.5x of amortize-batch on one thread",
              best["schedules 1"] <= 1.5 * best["batch 1"]),
             ("Dask with 2 workers at least 1.7x faster than with 1", one >= 1.7 * two)]
    for goal, met in goals:
        print("  %s: %s" % (goal, "met" if met else "NOT MET"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
