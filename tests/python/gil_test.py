"""schedules() lets other Python threads run while it figures: a second thread
that advances a counter goes on advancing it during the call.

The interpreter's switch interval is raised to a minute, so a thread that
holds the GIL keeps it for the whole call; the counting thread sleeps a
millisecond between steps, which gives the GIL up at once. The counter can
then only rise during the call while the call itself has let the GIL go. The
same check made around a call that holds the GIL (a long sum in C) must find
the counter still, which shows that the check can fail.

Usage: gil_test.py   (the module on PYTHONPATH)
"""
import sys
import threading
import time
import unittest

import amortize

LOAN = dict(loan_type="HOME", borrower_name="A BORROWER", term_years="35", term_months="0",
            first_due_year="91", first_due_month="1", first_period_days="30", principal="150000", rate="9.5")
# Half a second or more of figuring on one thread: 420 payments, 35 years
# and the loan row each.
LOANS = 2000


class Counter:
    def __init__(self):
        self.count = 0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run)

    def run(self):
        while not self.stop.is_set():
            self.count += 1
            time.sleep(0.001)

    def steps_during(self, call):
        """The counter's steps while `call` runs, and how long it ran."""
        time.sleep(0.05)
        before, start = self.count, time.perf_counter()
        call()
        return self.count - before, time.perf_counter() - start


class TheGilIsReleased(unittest.TestCase):
    def setUp(self):
        self.interval = sys.getswitchinterval()
        sys.setswitchinterval(60)
        self.counter = Counter()
        self.counter.thread.start()

    def tearDown(self):
        self.counter.stop.set()
        self.counter.thread.join()
        sys.setswitchinterval(self.interval)

    def test_a_second_thread_runs_while_the_book_is_figured(self):
        book = [dict(LOAN, loan_id="L%d" % i) for i in range(LOANS)]
        for jobs in (1, 2):
            frames = []
            steps, seconds = self.counter.steps_during(lambda: frames.append(amortize.schedules(book, jobs=jobs)))
            print("jobs=%d: %d steps of the counter in %.2f s" % (jobs, steps, seconds))
            with self.subTest(jobs=jobs):
                self.assertEqual(len(frames[0]), LOANS * (35 * 12 + 35 + 1))
                # A step a millisecond at best while the GIL is free. The
                # figuring is most of the call; the call holds the GIL for
                # its Python part, and a loaded machine runs the thread less
                # often: 250 steps a second at least. (With the GIL held
                # while the loans are figured, only the copying into the
                # frame's arrays lets the thread run: some 70 a second.)
                self.assertGreater(steps, 250 * seconds, "%d steps in %.2f s" % (steps, seconds))

    def test_the_check_finds_a_call_that_holds_the_gil(self):
        steps, seconds = self.counter.steps_during(lambda: sum(range(30_000_000)))
        print("a sum in C: %d steps of the counter in %.2f s" % (steps, seconds))
        self.assertGreater(seconds, 0.2)
        self.assertLessEqual(steps, 2, "%d steps in %.2f s" % (steps, seconds))


if __name__ == "__main__":
    unittest.main(verbosity=1)
