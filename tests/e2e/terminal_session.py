#!/usr/bin/env python3
"""Drives the real binary in terminal mode, in a private tmux server.

Each check starts the program in a fresh tmux pane of a chosen size, types
keys into it, and compares what the pane shows (text, colours, cursor) and
how the program ended (exit status or signal). One check types a line-mode
answer script and compares the last screen with the end of that session's
line-mode transcript. With FAULTY_BINARY, a test build of the program whose
printer opening throws an exception that is no run-time error, one more
check watches the run cycle's way out for the unexpected; with
FAULTY_AFTER_RUN, a test build that throws std::bad_alloc once its run has
ended, another watches main's last way out.

Usage: terminal_session.py BINARY SESSIONS_DIR [FAULTY_BINARY [FAULTY_AFTER_RUN]]
Exits 77 (skipped) when tmux is not installed.
"""
import concurrent.futures
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import signal_sessions

SKIPPED = 77
TIMEOUT = 10.0
FIRST_PROMPT_ROW = 6  # the printer question's "? ", counting rows from 1
BANNER = "           ******PUSH CAPS LOCK BUTTON ON***TURN PRINTER ON******"
PRINTER_QUESTION = "TYPE OF PRINTER OR EMULATION - EPSON OR IBM PROPRINTER (E OR I)"
TOO_SMALL = "Please make the terminal at least 80 x 25."

# SGR colour numbers: 30-37 foreground, 40-47 background (black, red, green,
# yellow, blue, magenta, cyan, white); 90-97 and 100-107 the bright forms.
SGR_WHITE, SGR_BLUE = 7, 4


class Pane:
    def __init__(self, binary, width, height, env=None, shell=False, hang_up_ignored=False):
        self.tmp = tempfile.TemporaryDirectory()
        # A server of its own, its socket in the temporary folder: nothing of
        # the operator's tmux is touched and nothing is left behind.
        self.socket = os.path.join(self.tmp.name, "tmux")
        self.printer = os.path.join(self.tmp.name, "printer")
        settings = {"AMORTIZE_PRINTER": self.printer}
        settings.update(env or {})
        # The pane runs this script as a thin parent of the program, which
        # records the program's pid and how it ended: tmux itself can lose the
        # exit status when the pane's end of file comes first.
        self.ended_file = os.path.join(self.tmp.name, "ended")
        pid_file = os.path.join(self.tmp.name, "pid")
        # The operator's colour choice and CSV export never reach the program:
        # only the check's own settings do.
        environment_args = "-u NO_COLOR -u AMORTIZE_CSV " + " ".join(
            shlex.quote("%s=%s" % kv) for kv in settings.items())
        if shell:
            # An interactive shell with job control instead, its history in
            # the temporary folder; the caller starts the program from it.
            command = "exec env %s HISTFILE=%s PS1='$ ' bash --norc --noprofile -i" % (
                environment_args, shlex.quote(os.path.join(self.tmp.name, "history")))
        else:
            command = "exec env %s %s %s --parent %s %s %s" % (
                environment_args, shlex.quote(sys.executable), shlex.quote(os.path.abspath(__file__)),
                shlex.quote(pid_file), shlex.quote(self.ended_file), shlex.quote(binary))
        if hang_up_ignored:
            # The pane's session leader (the parent) ignores SIGHUP and
            # outlives the terminal, so the kernel's SIGHUP of a hang-up never
            # reaches the program, as under sh -c 'trap "" HUP; amortize'.
            command = "trap '' HUP; " + command
        self.tmux("start-server", ";", "set", "-g", "remain-on-exit", "on", ";",
                  "new-session", "-d", "-s", "s", "-x", str(width), "-y", str(height), command)
        try:
            if shell:
                self.wait("the shell's prompt", lambda: self.rows()[0] == "$")
                return
            self.wait("the program to start", lambda: os.path.exists(pid_file))
            self.pid = int(open(pid_file).read())
        except BaseException:
            # A failed start leaves no server and no program behind.
            self.close()
            raise

    def tmux(self, *args):
        env = dict(os.environ)
        env.pop("TMUX", None)
        # A UTF-8 client: keys sent and rows captured beyond ASCII as
        # themselves.
        env["LC_ALL"] = "C.UTF-8"
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, encoding="utf-8", env=env,
                              check=True).stdout

    def display(self, fmt):
        return self.tmux("display", "-p", "-t", "s", fmt).strip()

    def rows(self):
        """The pane's rows as text, trailing blanks dropped."""
        return [r.rstrip() for r in self.tmux("capture-pane", "-p", "-t", "s").split("\n")]

    def final_rows(self):
        """After the program ended: the rows it left on the normal screen,
        history included (tmux scrolls once for its "Pane is dead" line), that
        line and the blank rows at the bottom dropped."""
        rows = [r.rstrip() for r in
                self.tmux("capture-pane", "-p", "-S", "-", "-E", "-", "-t", "s").split("\n")]
        while rows and (not rows[-1] or rows[-1].startswith("Pane is dead")):
            rows.pop()
        return rows

    def cells(self):
        """The pane's rows as lists of (char, foreground, background); the
        colours are SGR colour indexes 0..15, or None for the default."""
        text = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "s")
        fg = bg = None
        grid, row = [], []
        for token in re.findall(r"\x1b\[([0-9;]*)m|(\n)|(.)", text, re.S):
            codes, newline, ch = token
            if newline:
                grid.append(row)
                row = []
            elif ch:
                row.append((ch, fg, bg))
            else:
                fg, bg = apply_sgr(codes, fg, bg)
        grid.append(row)
        return grid

    def cursor(self):
        x, y = self.display("#{cursor_x} #{cursor_y}").split()
        return int(y) + 1, int(x) + 1

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "s", *keys)

    def text(self, text):
        self.tmux("send-keys", "-t", "s", "-l", text)

    def answers(self, lines):
        """Types each line and Enter, all at once: the keys wait for the
        questions."""
        for line in lines:
            if line:
                self.text(line)
            self.keys("Enter")

    def wait(self, what, predicate):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if predicate():
                return True
            time.sleep(0.05)
        raise CheckFailed("timed out waiting for %s; the pane shows:\n%s"
                          % (what, "\n".join(self.rows())))

    def wait_row(self, row, text):
        self.wait("row %d to be %r" % (row, text), lambda: self.rows()[row - 1] == text)

    def wait_end(self):
        """(exit status, None) or (None, signal number)."""
        self.wait("the program to end", lambda: os.path.exists(self.ended_file))
        self.wait("the pane to close", lambda: self.display("#{pane_dead}") == "1")
        kind, number = open(self.ended_file).read().split()
        return (int(number), None) if kind == "status" else (None, int(number))

    def close(self):
        try:
            self.tmux("kill-server")
        except subprocess.CalledProcessError:
            pass
        # The pane's shell, hung up by the server's end, may still be writing
        # its history into the folder while it is removed.
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                self.tmp.cleanup()
                return
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)


class CheckFailed(Exception):
    pass


def apply_sgr(codes, fg, bg):
    values = [int(v) if v else 0 for v in codes.split(";")] if codes else [0]
    i = 0
    while i < len(values):
        v = values[i]
        if v == 0:
            fg = bg = None
        elif 30 <= v <= 37:
            fg = v - 30
        elif 90 <= v <= 97:
            fg = v - 90 + 8
        elif v == 39:
            fg = None
        elif 40 <= v <= 47:
            bg = v - 40
        elif 100 <= v <= 107:
            bg = v - 100 + 8
        elif v == 49:
            bg = None
        elif v in (38, 48) and i + 2 < len(values) and values[i + 1] == 5:
            if v == 38:
                fg = values[i + 2]
            else:
                bg = values[i + 2]
            i += 2
        i += 1
    return fg, bg


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def expect_rows(pane, first, wanted, rows=None):
    got = (rows or pane.rows())[first - 1:first - 1 + len(wanted)]
    expect(got == wanted, "rows %d.. are\n%s\nexpected\n%s" % (first, "\n".join(got), "\n".join(wanted)))


def start_dialog(binary, width=100, height=30, env=None):
    pane = Pane(binary, width, height, env)
    try:
        pane.wait_row(FIRST_PROMPT_ROW, "?")
    except BaseException:
        pane.close()
        raise
    return pane


def check_keys_colours_and_break(binary, sessions):
    pane = start_dialog(binary)
    try:
        grid = pane.cells()
        expect(grid[1][11][0] == "*", "banner not where expected: %r" % pane.rows()[1])
        # Light grey on blue in the 80 x 25 screen, and the border colour
        # (blue) right of it and below it.
        for row, column, what in ((2, 12, "text"), (1, 1, "screen"), (25, 80, "row 25"),
                                  (1, 81, "border right"), (30, 100, "border below")):
            _, fg, bg = grid[row - 1][column - 1]
            expect(bg == SGR_BLUE, "%s cell %d,%d background %r" % (what, row, column, bg))
            if what in ("text", "screen"):
                expect(fg == SGR_WHITE, "%s cell foreground %r" % (what, fg))

        pane.text("X")
        pane.keys("BSpace")
        pane.text("E")
        pane.keys("Enter")
        pane.wait_row(8, "OUTPUT ON SCREEN OR PRINTER (S OR P)")
        pane.text("S")
        pane.keys("Enter")
        pane.wait_row(12, "WHAT TYPE OF LOAN IS THIS (HOME, HOME EQUITY, AUTO, PERSONAL, 2ND MORTGAGE, ETC)")
        pane.text("AUTO")
        pane.keys("Left", "Left", "Left", "Home")
        pane.text("Q")
        pane.keys("DC", "DC")
        pane.wait_row(13, "? QTO")
        expect(pane.cursor() == (13, 4), "cursor at %r after the edits" % (pane.cursor(),))
        # Escape clears the line; a key well after it is a key of its own.
        started = time.monotonic()
        pane.keys("Escape")
        pane.wait_row(13, "?")
        # A lone Escape counts once the short escape delay has passed, not
        # after curses' default second.
        expect(time.monotonic() - started < 0.8, "Escape took %.2f s" % (time.monotonic() - started))
        time.sleep(0.3)
        pane.text("HOME")
        pane.wait_row(13, "? HOME")
        pane.keys("C-c")
        status, sig = pane.wait_end()
        expect((status, sig) == (0, None), "ended with status %r signal %r" % (status, sig))
        # The terminal is restored and the last screen stays in view as plain
        # text, the text window's blank rows at the bottom dropped.
        final = pane.final_rows()
        expect(final == ["", BANNER, "", PRINTER_QUESTION, "", "? E", "",
                         "OUTPUT ON SCREEN OR PRINTER (S OR P)", "", "? S", "",
                         "WHAT TYPE OF LOAN IS THIS (HOME, HOME EQUITY, AUTO, PERSONAL, 2ND MORTGAGE, ETC)",
                         "? HOME", "*Break*"], "last screen:\n%s" % "\n".join(final))
        plain = {(fg, bg) for row in pane.cells()[:14] for (_, fg, bg) in row}
        expect(plain == {(None, None)}, "colours left after the end: %r" % plain)
    finally:
        pane.close()


def screen_after(transcript):
    """The rows of the text window at the end of a line-mode transcript with
    no cursor moves: the rows since the last clear, the last 24 of them once
    the window has scrolled, blank rows at the bottom dropped."""
    rows = transcript.split("\f")[-1].split("\n")[-24:]
    while rows and not rows[-1].strip():
        rows.pop()
    return [r.rstrip() for r in rows]


def session_answers(sessions, name):
    """The answers of a line-mode session, one a line, as typed."""
    answers = open(os.path.join(sessions, name + ".answers"), encoding="utf-8").read().split("\n")
    if answers and answers[-1] == "":
        answers.pop()
    return answers


def check_sessions_like_line_mode(binary, sessions):
    """Line-mode answer scripts typed into the full screen: the same last
    screen, and the same printer bytes. The second and third have accented
    letters, typed here as the terminal sends them (UTF-8): the printer gets
    their code page 437 bytes either way, and the capitals the set lacks
    (GARCÍA ÁLVAREZ) come out without their accents on both."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from run_sessions import printer_text
    for name in ("screen_auto_loan", "accented_name_printer", "accented_capitals_printer"):
        answers = session_answers(sessions, name)
        transcript = open(os.path.join(sessions, name + ".transcript"), encoding="utf-8").read()
        printer_golden = os.path.join(sessions, name + ".printer")
        pane = start_dialog(binary)
        try:
            pane.answers(answers)
            status, sig = pane.wait_end()
            expect((status, sig) == (0, None), "%s: ended with status %r signal %r" % (name, status, sig))
            final = pane.final_rows()
            wanted = screen_after(transcript)
            expect(final == wanted, "%s: last screen:\n%s\nexpected\n%s"
                   % (name, "\n".join(final), "\n".join(wanted)))
            if os.path.exists(printer_golden):
                printed = open(pane.printer, "rb").read()
                expect(printer_text(printed) == open(printer_golden).read(),
                       "%s: printer bytes differ:\n%s" % (name, printer_text(printed)))
        finally:
            pane.close()


def check_characters_beyond_the_pc_set_refused(binary, sessions):
    pane = start_dialog(binary)
    try:
        # An emoji and a letter the PC set lacks are refused; the accented
        # letters and the box drawing it has are typed, and an accented
        # capital it lacks (I acute, S acute) as its letter without the accent.
        pane.text("\u00c9\U0001F600\u0141\u00fc\u2554\u00cd\u015a")
        pane.wait_row(FIRST_PROMPT_ROW, "? \u00c9\u00fc\u2554IS")
        expect(pane.cursor() == (FIRST_PROMPT_ROW, 8), "cursor at %r" % (pane.cursor(),))
        pane.keys("C-c")
        expect(pane.wait_end() == (0, None), "Ctrl-C did not end the program with status 0")
        expect(pane.final_rows()[FIRST_PROMPT_ROW - 1] == "? \u00c9\u00fc\u2554IS",
               "last screen: %r" % pane.final_rows())
    finally:
        pane.close()


def check_stray_byte_refuses_one_character(binary, sessions):
    """A name typed as a Latin-1 terminal sends it to a UTF-8 one: each byte
    that is no UTF-8 is one refused character, and the rest of the answer
    is kept, up to the Enter that ends it."""
    pane = start_dialog(binary)
    try:
        pane.answers(["E", "S", "HOME"])
        pane.wait("the name's question", lambda: "WHAT IS THE BORROWER'S NAME" in pane.rows())
        pane.text("JOS")
        pane.keys("-H", "c9")
        pane.text(" MU")
        pane.keys("-H", "d1")
        pane.text("OZ")
        pane.keys("Enter")
        pane.wait("the street's question", lambda: "WHAT IS THE BORROWER'S STREET ADDRESS" in pane.rows())
        rows = pane.rows()
        name_row = rows.index("WHAT IS THE BORROWER'S NAME") + 2
        expect(rows[name_row] == "? JOS MUOZ", "the name's row: %r" % rows[name_row])
        pane.keys("C-c")
        expect(pane.wait_end() == (0, None), "Ctrl-C did not end the program with status 0")
    finally:
        pane.close()


def check_dumb_terminal_echoes_answers_once(binary, sessions):
    """Line mode on a terminal: the terminal echoes the typed answer and its
    Enter, and the transcript does not repeat them."""
    pane = Pane(binary, 100, 30, env={"TERM": "dumb"})
    try:
        # The form feed of the first clear shows as a line feed.
        pane.wait_row(FIRST_PROMPT_ROW + 1, "?")
        pane.text("E")
        pane.keys("Enter")
        pane.wait_row(FIRST_PROMPT_ROW + 3, "OUTPUT ON SCREEN OR PRINTER (S OR P)")
        expect_rows(pane, FIRST_PROMPT_ROW + 1, ["? E", "", "OUTPUT ON SCREEN OR PRINTER (S OR P)", "", "?"])
        pane.keys("C-c")
        expect(pane.wait_end() == (0, None), "Ctrl-C did not end the program with status 0")
    finally:
        pane.close()


HOME_LOAN_30_YEARS = ["E", "S", "HOME", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL", "30,0", "", "Y",
                      "91", "1", "30", "100000", "10"]
CLOSING_QUESTION = "DO YOU WISH TO MAKE A CHANGE IN THIS LOAN (Y OR N)"
PRINCIPAL_LINE = "LOAN PRINCIPAL IS $  100,000.00"
FIRST_DETAIL_LINE = " 1 91      877.57        833.33         44.24           44.24       99,955.76"


def check_review_of_a_long_report(binary, sessions):
    """A 30-year report on the screen: PageUp goes back to its heading and
    first detail line, with the indicator on row 25; any other key returns
    to the live screen, where the closing question waits as it was."""
    pane = start_dialog(binary)
    try:
        pane.answers(HOME_LOAN_30_YEARS)
        # The closing question, not just a "?" on row 24: the rate question's
        # own prompt stands there too until the typed rate reaches it.
        pane.wait("the closing question", lambda: pane.rows()[22] == CLOSING_QUESTION and pane.rows()[23] == "?")
        live = pane.rows()[:25]
        expect(live[22] == CLOSING_QUESTION and live[24] == "", "live screen:\n%s" % "\n".join(live))
        for _ in range(40):
            if PRINCIPAL_LINE in pane.rows()[:24]:
                break
            before = pane.rows()[24]
            pane.keys("PPage")
            pane.wait("the view to move", lambda: pane.rows()[24] != before)
        rows = pane.rows()
        expect(PRINCIPAL_LINE in rows[:24], "no principal line after PageUp:\n%s" % "\n".join(rows))
        # One row at a time until the first detail line is in view too.
        for _ in range(24):
            if FIRST_DETAIL_LINE in rows[:24]:
                break
            pane.keys("S-Down")
            pane.wait("the view to move a row", lambda: pane.rows() != rows)
            rows = pane.rows()
        expect(FIRST_DETAIL_LINE in rows[:24] and PRINCIPAL_LINE in rows[:24],
               "heading and first detail line not in view together:\n%s" % "\n".join(rows))
        expect(rows[24].startswith("Review rows ") and
               rows[24].endswith(": any other key returns to the live screen"), "row 25: %r" % rows[24])
        # Any other key: the live screen first, then the key acts on the answer.
        pane.text("N")
        pane.wait_row(24, "? N")
        expect(pane.rows()[:23] == live[:23] and pane.rows()[24] == "",
               "live screen after the review:\n%s" % "\n".join(pane.rows()))
        expect(pane.cursor() == (24, 4), "cursor at %r" % (pane.cursor(),))
        pane.keys("Enter")
        expect(pane.wait_end() == (0, None), "the answer N did not end the program with status 0")
        expect(pane.final_rows()[-3:] == [CLOSING_QUESTION, "? N", "PROGRAM ENDED"],
               "last screen: %r" % pane.final_rows()[-3:])
    finally:
        pane.close()


def check_whole_screen_after_a_burst_of_resizes(binary, sessions):
    """200 resizes between 60x20 and 100x30 at the closing question of a
    30-year report, ending at 100x30: the live screen and the page PageUp
    shows are what they were before the burst, cell for cell, nothing
    stale left of the screens between."""
    spooler_script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slow_spooler.py")
    tmp = tempfile.TemporaryDirectory()
    out, ready, done = (os.path.join(tmp.name, n) for n in ("printed", "ready", "done"))
    spooler = "|exec %s %s slow %s %s %s" % tuple(
        shlex.quote(a) for a in (sys.executable, spooler_script, out, ready, done))
    pane = start_dialog(binary, env={"AMORTIZE_PRINTER": spooler})
    try:
        pane.answers(HOME_LOAN_30_YEARS[:1] + ["P"] + HOME_LOAN_30_YEARS[2:])
        pane.wait("the closing question", lambda: CLOSING_QUESTION in pane.rows())
        time.sleep(0.5)
        live = pane.rows()[:30]
        pane.keys("PPage")
        pane.wait("the view to move", lambda: pane.rows()[24] != "")
        time.sleep(0.3)
        page_up = pane.rows()[:30]
        pane.keys("NPage")
        pane.wait("the live screen", lambda: pane.rows()[24] == "")
        # In one go, as a window dragged about sends them.
        burst = []
        for i in range(200):
            width, height = ("60", "20") if i % 2 == 0 else ("100", "30")
            burst += ["resize-window", "-t", "s", "-x", width, "-y", height, ";"]
        pane.tmux(*burst[:-1])
        time.sleep(0.5)
        pane.wait("the live screen redrawn", lambda: pane.rows()[:30] == live)
        pane.keys("PPage")
        pane.wait("the view to move", lambda: pane.rows()[24] != "")
        time.sleep(0.3)
        expect(pane.rows()[:30] == page_up, "PageUp after the resizes:\n%s\nexpected\n%s"
               % ("\n".join(pane.rows()), "\n".join(page_up)))
        pane.keys("NPage")
        pane.wait("the live screen", lambda: pane.rows()[24] == "")
        time.sleep(0.3)
        expect(pane.rows()[:30] == live, "live screen after the review:\n%s" % "\n".join(pane.rows()))
        pane.text("N")
        pane.keys("Enter")
        expect(pane.wait_end() == (0, None), "the answer N did not end the program with status 0")
    finally:
        pane.close()
        tmp.cleanup()


def check_small_terminal(binary, sessions):
    pane = Pane(binary, 70, 20)
    try:
        pane.wait_row(1, TOO_SMALL)
        pane.text("E")  # not for a line nobody can see
        pane.keys("Enter")
        time.sleep(0.3)
        pane.tmux("resize-window", "-t", "s", "-x", "90", "-y", "27")
        pane.wait_row(4, PRINTER_QUESTION)
        expect_rows(pane, FIRST_PROMPT_ROW, ["?", ""])
        grid = pane.cells()
        expect(grid[26][89][2] == SGR_BLUE, "border not painted after the resize")
        pane.tmux("resize-window", "-t", "s", "-x", "79", "-y", "27")
        pane.wait_row(1, TOO_SMALL)
        pane.tmux("resize-window", "-t", "s", "-x", "80", "-y", "25")
        pane.wait_row(4, PRINTER_QUESTION)
        pane.keys("C-c")
        expect(pane.wait_end() == (0, None), "Ctrl-C did not end the program with status 0")
    finally:
        pane.close()


def check_no_color_and_sigint(binary, sessions):
    pane = start_dialog(binary, env={"NO_COLOR": "1"})
    try:
        colours = {(fg, bg) for row in pane.cells() for (_, fg, bg) in row}
        expect(colours == {(None, None)}, "colours with NO_COLOR: %r" % colours)
        # SIGINT from outside, not the key, while the program waits for one.
        os.kill(pane.pid, signal.SIGINT)
        expect(pane.wait_end() == (0, None), "SIGINT did not end the program with status 0")
        expect(pane.final_rows()[FIRST_PROMPT_ROW - 1:] == ["?", "*Break*"], "no *Break* after the prompt")
    finally:
        pane.close()


def check_terminate_signals(binary, sessions):
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        pane = start_dialog(binary)
        try:
            os.kill(pane.pid, sig)
            status, got = pane.wait_end()
            expect(got == int(sig), "%s: ended with status %r signal %r" % (sig.name, status, got))
            # Restored first: the last screen is there as plain text.
            final = pane.final_rows()
            expect(final == ["", BANNER, "", PRINTER_QUESTION, "", "?"],
                   "%s: last screen:\n%s" % (sig.name, "\n".join(final)))
        finally:
            pane.close()


def check_hang_up_without_sighup(binary, sessions):
    """The terminal goes away in the middle of an answer and no SIGHUP
    reaches the program: the end of input ends it through the error trap
    (status 1) at once, instead of reading end of file for ever."""
    pane = Pane(binary, 100, 30, hang_up_ignored=True)
    ended = False
    try:
        pane.wait_row(FIRST_PROMPT_ROW, "?")
        pane.text("AU")
        pane.wait_row(FIRST_PROMPT_ROW, "? AU")
        # The server closes the terminal of every pane as it goes.
        pane.tmux("kill-server")
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline and not os.path.exists(pane.ended_file):
            time.sleep(0.05)
        ended = os.path.exists(pane.ended_file)
        expect(ended, "still running 3 s after the terminal hung up")
        ended_how = open(pane.ended_file).read()
        expect(ended_how == "status 1", "ended with %s, not status 1" % ended_how)
    finally:
        if not ended:
            try:
                os.kill(pane.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        pane.close()


def row_of(*texts):
    """A screen row from (column, text) pairs, columns counted from 1."""
    row = ""
    for column, text in texts:
        row = row.ljust(column - 1)[:column - 1] + text
    return row.rstrip()


MENU_PROMPT_LINE = "ENTER NUMBER TO CHANGE, 0 TO RUN PROGRAM"


def check_change_menu_cells(binary, sessions):
    """The change menu after a screen report: every label and value at its
    row and column, the prompt at row 23, an item typed again at its cell."""
    answers = ["E", "S", "AUTO", "S", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL", "1,0", "91", "1",
               "30", "1200", "12", "Y"]
    pane = start_dialog(binary)
    try:
        for line in answers:
            pane.text(line)
            pane.keys("Enter")
        pane.wait_row(22, MENU_PROMPT_LINE)
        menu = [
            "1. TYPE OF LOAN:",
            "    AUTO",
            "2. OUTPUT ON SCREEN OR PRINTER-ENTER S OR P:",
            "    SCRN:",
            "3. BORROWER'S NAME:",
            "    JOHN SMITH",
            "4. BORROWER'S STREET ADDRESS:",
            "    1 MAIN ST",
            "5. BORROWER'S CITY AND STATE:",
            "    SPRINGFIELD, IL",
            "6. YEARS AND MONTHS OF LOAN (YY,MM):",
            "    1 , 0",
            row_of((1, "7. YEAR IN WHICH PAYMENT FIRST MADE:"), (40, "11. INTEREST RATE OR 100 FOR VARIABLE:")),
            row_of((4, " 91 "), (44, " 12 ")),
            row_of((1, "8. MONTH IN WHICH FIRST PAYMENT DUE:"), (40, "12. SPECIFIED MONTHLY PAYMENT ($,1 OR 0):")),
            row_of((4, " 1 "), (44, " 0 ")),
            row_of((1, "9. DAYS INTEREST IN FIRST PAYMENT:"), (40, "13. PRINT PAYMENT SCHEDULE (Y OR N):")),
            "    30",
            row_of((1, "10. PRINCIPAL OF LOAN (NO COMMAS):"), (40, "14. QUIT")),
            "    1200",
            "",
            MENU_PROMPT_LINE,
            "?",
            "",
            "",
        ]
        expect_rows(pane, 1, menu)
        expect(pane.cursor() == (23, 3), "cursor at %r at the menu prompt" % (pane.cursor(),))
        # Item 11: its cell blanked, "? " there, the menu drawn again with the
        # new rate in the same cell.
        pane.text("11")
        pane.keys("Enter")
        pane.wait("the rate cell to be blanked", lambda: pane.cursor() == (14, 46))
        expect_rows(pane, 14, [row_of((4, " 91 "), (44, "?"))])
        pane.text("7.5")
        pane.keys("Enter")
        pane.wait_row(14, row_of((4, " 91 "), (44, " 7.5 ")))
        expect_rows(pane, 1, menu[:13] + [row_of((4, " 91 "), (44, " 7.5 "))] + menu[14:])
        pane.text("14")
        pane.keys("Enter")
        expect(pane.wait_end() == (0, None), "choice 14 did not end the program with status 0")
        expect(pane.final_rows()[-2:] == ["? 14", "PROGRAM ENDED"],
               "last screen:\n%s" % "\n".join(pane.final_rows()))
    finally:
        pane.close()


# The 35-year report of the line-mode signal checks, without its closing "N".
HOME_35_YEARS = signal_sessions.ANSWERS[:-1]


def check_signals_while_printing(binary, sessions):
    """Ctrl-C, SIGTERM and SIGHUP while the report goes to a spooler that
    has stopped reading: the program ends within a second, the terminal is
    restored with the last screen in view, the bytes printed are the start
    of a good run's, and the spooler reaches the end of its input."""
    spooler_script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slow_spooler.py")
    with tempfile.TemporaryDirectory() as tmp:
        _, good = signal_sessions.good_run(binary, tmp)
    # The three at once, each in a pane of its own: the spooler's stall
    # takes seconds.
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        list(pool.map(lambda how: signal_while_printing(binary, spooler_script, good, how),
                      ("C-c", signal.SIGTERM, signal.SIGHUP)))


def signal_while_printing(binary, spooler_script, good, how):
    with tempfile.TemporaryDirectory() as tmp:
        out, ready, done = (os.path.join(tmp, n) for n in ("printed", "ready", "done"))
        spooler = "|exec %s %s stall %s %s %s" % tuple(
            shlex.quote(a) for a in (sys.executable, spooler_script, out, ready, done))
        pane = start_dialog(binary, env={"AMORTIZE_PRINTER": spooler})
        try:
            for line in HOME_35_YEARS[:2]:
                pane.text(line)
                pane.keys("Enter")
            pane.wait("the spooler to start", lambda: os.path.exists(ready))
            for line in HOME_35_YEARS[2:]:
                if line:
                    pane.text(line)
                pane.keys("Enter")
            pane.wait("the last answer", lambda: "? 7.75" in pane.rows())
            time.sleep(0.5)
            sent = time.monotonic()
            if how == "C-c":
                pane.keys("C-c")
            else:
                os.kill(pane.pid, how)
            status, got = pane.wait_end()
            took = time.monotonic() - sent
            name = how if how == "C-c" else how.name
            expect(took < 1.0, "%s: ended %.2f s after it" % (name, took))
            if how == "C-c":
                expect((status, got) == (0, None), "C-c: status %r signal %r" % (status, got))
            else:
                expect(got == int(how), "%s: status %r signal %r" % (name, status, got))
            final = pane.final_rows()
            expect("? 7.75" in final, "%s: last screen:\n%s" % (name, "\n".join(final)))
            if how == "C-c":
                expect(final[-1] == "*Break*", "%s: last row %r" % (name, final[-1]))
            plain = {(fg, bg) for row in pane.cells()[:len(final)] for (_, fg, bg) in row}
            expect(plain == {(None, None)}, "%s: colours left after the end: %r" % (name, plain))
            pane.wait("the spooler to reach the end of its input", lambda: os.path.exists(done))
            printed = open(out, "rb").read()
            expect(0 < len(printed) < len(good) and good.startswith(printed),
                   "%s: %d bytes printed, not the start of the good run's %d"
                   % (name, len(printed), len(good)))
        finally:
            pane.close()


def check_spooler_messages_after_the_screen(binary, sessions):
    """A spooler's standard error never lands on the full-screen display: it
    is shown after the terminal is restored."""
    message = "lp: no default destination"
    pane = start_dialog(binary, env={"AMORTIZE_PRINTER": "|echo %s >&2; cat >/dev/null" % message})
    try:
        pane.text("E")
        pane.keys("Enter")
        pane.text("P")
        pane.keys("Enter")
        pane.wait_row(12, "WHAT TYPE OF LOAN IS THIS (HOME, HOME EQUITY, AUTO, PERSONAL, 2ND MORTGAGE, ETC)")
        time.sleep(0.3)
        pane.text("AUTO")
        pane.wait_row(13, "? AUTO")
        expect(not any(message in row for row in pane.rows()), "the message is on the screen:\n%s"
               % "\n".join(pane.rows()))
        pane.keys("C-c")
        expect(pane.wait_end() == (0, None), "Ctrl-C did not end the program with status 0")
        final = pane.final_rows()
        expect(final[-2:] == ["*Break*", message], "last rows:\n%s" % "\n".join(final))
    finally:
        pane.close()


def check_home_and_end_under_another_terminals_name(binary, sessions):
    """Under tmux with TERM naming xterm, Home and End arrive in the
    multiplexer's own forms, which xterm's description lacks: they still
    move the cursor, never clear the line as an Escape would."""
    pane = start_dialog(binary, env={"TERM": "xterm-256color"})
    try:
        pane.text("AUTO")
        pane.keys("Left", "Left", "Home")
        pane.text("Q")
        pane.keys("End")
        pane.text("Z")
        pane.keys("Home", "DC")
        pane.wait_row(FIRST_PROMPT_ROW, "? AUTOZ")
        expect(pane.cursor() == (FIRST_PROMPT_ROW, 3), "cursor at %r" % (pane.cursor(),))
        pane.keys("C-c")
        pane.wait_end()
    finally:
        pane.close()


def check_size_from_the_terminal_not_the_environment(binary, sessions):
    """LINES and COLUMNS left in the environment (stale, or exported from
    another window) neither shrink nor grow the screen: the dialog is drawn
    on the terminal as it is, and a resize is noticed as usual."""
    for lines, columns in (("10", "40"), ("50", "200")):
        pane = start_dialog(binary, env={"LINES": lines, "COLUMNS": columns})
        try:
            expect(pane.rows()[1] == BANNER, "LINES=%s COLUMNS=%s: the screen shows:\n%s"
                   % (lines, columns, "\n".join(pane.rows())))
            pane.tmux("resize-window", "-t", "s", "-x", "79", "-y", "30")
            pane.wait_row(1, TOO_SMALL)
            pane.tmux("resize-window", "-t", "s", "-x", "80", "-y", "25")
            pane.wait_row(2, BANNER)
            pane.keys("C-c")
            pane.wait_end()
        finally:
            pane.close()


def check_ctrl_z_suspends_and_fg_resumes(binary, sessions):
    """Ctrl-Z while an answer is typed stops the program as a job of the
    shell: the shell gets its terminal back in its own modes, and fg brings
    the screen back with the answer being typed, Ctrl-C still the stop key."""
    pane = Pane(binary, 80, 25, shell=True)
    try:
        settings = os.path.join(pane.tmp.name, "stty")
        pane.text("stty -a >%s.before; %s" % (settings, shlex.quote(binary)))
        pane.keys("Enter")
        pane.wait_row(FIRST_PROMPT_ROW, "?")
        pane.text("E")
        pane.wait_row(FIRST_PROMPT_ROW, "? E")
        pane.keys("C-z")
        pane.wait("the shell's notice of the stopped job",
                  lambda: any("Stopped" in row for row in pane.rows()))
        pane.text("stty -a >%s.stopped; fg" % settings)
        pane.keys("Enter")
        pane.wait_row(4, PRINTER_QUESTION)
        pane.wait_row(FIRST_PROMPT_ROW, "? E")
        before, stopped = (open(settings + suffix).read() for suffix in (".before", ".stopped"))
        expect(before == stopped, "terminal modes while stopped:\n%s\nbefore:\n%s" % (stopped, before))
        pane.text("X")
        pane.keys("BSpace", "Enter")
        pane.wait_row(8, "OUTPUT ON SCREEN OR PRINTER (S OR P)")
        pane.keys("C-c")
        pane.wait("*Break* and the shell's prompt below it",
                  lambda: "*Break*\n$\n" in "\n".join(pane.rows()))
        pane.text("stty -a >%s.after" % settings)
        pane.keys("Enter")
        pane.wait("the modes after the end", lambda: os.path.exists(settings + ".after")
                  and os.path.getsize(settings + ".after") > 0)
        time.sleep(0.2)
        expect(open(settings + ".after").read() == before, "terminal modes after the end differ")
    finally:
        pane.close()


def watch_internal_error(faulty_binary, answers, last_row, reason):
    """Runs a faulty build from an interactive shell with these answers:
    the terminal comes back in the shell's own modes with the last screen in
    view (its last row `last_row`), the reason follows on standard error
    below it, and the exit status is 1."""
    pane = Pane(faulty_binary, 80, 25, shell=True)
    try:
        files = os.path.join(pane.tmp.name, "run")
        pane.text("stty -g >%s.before; %s; echo \"status $?\" >%s.ended; stty -g >%s.after"
                  % (files, shlex.quote(faulty_binary), files, files))
        pane.keys("Enter")
        pane.wait_row(FIRST_PROMPT_ROW, "?")
        pane.answers(answers)
        pane.wait("the modes after the end", lambda: os.path.exists(files + ".after")
                  and os.path.getsize(files + ".after") > 0)
        time.sleep(0.2)
        before, ended, after = (open(files + suffix).read() for suffix in (".before", ".ended", ".after"))
        expect(ended == "status 1\n", "ended with %r" % ended)
        expect(after == before, "terminal modes after the end:\n%s\nbefore:\n%s" % (after, before))
        rows = pane.rows()
        expect(reason in rows and rows[rows.index(reason) - 1] == last_row,
               "no reason below the last screen:\n%s" % "\n".join(rows))
    finally:
        pane.close()


def check_internal_error_restores_the_terminal(faulty_binary, sessions):
    """An exception that is no run-time error inside the run (the faulty
    build throws one when the printer is opened): the run cycle ends it."""
    watch_internal_error(faulty_binary, ["E", "P"], "? P",
                         "amortize: internal error: printer port: Too many open files")


def check_internal_error_after_the_run(faulty_binary, sessions):
    """An exception that is no run-time error after the run has ended (the
    faulty build throws std::bad_alloc once the run is over): main's last
    way out ends it, below the last screen of the whole report."""
    answers = session_answers(sessions, "single_payment_loan")
    watch_internal_error(faulty_binary, answers, "PROGRAM ENDED",
                         "amortize: internal error: std::bad_alloc")


CHECKS = [check_keys_colours_and_break, check_sessions_like_line_mode, check_change_menu_cells,
          check_characters_beyond_the_pc_set_refused, check_stray_byte_refuses_one_character,
          check_dumb_terminal_echoes_answers_once,
          check_review_of_a_long_report, check_whole_screen_after_a_burst_of_resizes,
          check_small_terminal, check_no_color_and_sigint, check_terminate_signals,
          check_signals_while_printing, check_spooler_messages_after_the_screen,
          check_home_and_end_under_another_terminals_name, check_ctrl_z_suspends_and_fg_resumes,
          check_size_from_the_terminal_not_the_environment, check_hang_up_without_sighup]


def run_as_parent(pid_file, ended_file, binary):
    """In the pane: runs the program on the pane's terminal and writes how it
    ended. Ctrl-C reaches the whole foreground group, so this parent ignores
    it; the program gets the default dispositions back."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    def restore():
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        signal_sessions.no_core_file()
    child = subprocess.Popen([binary], preexec_fn=restore)
    with open(pid_file + ".tmp", "w") as f:
        f.write(str(child.pid))
    os.rename(pid_file + ".tmp", pid_file)
    code = child.wait()
    with open(ended_file + ".tmp", "w") as f:
        f.write("signal %d" % -code if code < 0 else "status %d" % code)
    os.rename(ended_file + ".tmp", ended_file)
    return 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--parent":
        return run_as_parent(*sys.argv[2:])
    if shutil.which("tmux") is None:
        print("tmux is not installed: terminal sessions skipped (apt-get install tmux)")
        return SKIPPED
    binary, sessions = os.path.abspath(sys.argv[1]), sys.argv[2]
    checks = [(check, binary) for check in CHECKS]
    faulty_checks = [check_internal_error_restores_the_terminal, check_internal_error_after_the_run]
    for check, faulty_binary in zip(faulty_checks, sys.argv[3:]):
        checks.append((check, os.path.abspath(faulty_binary)))
    for check in faulty_checks[len(sys.argv[3:]):]:
        print("no faulty build given: %s left out" % check.__name__)
    failed = 0
    for check, program in checks:
        try:
            check(program, sessions)
            print("ok   %s" % check.__name__)
        except CheckFailed as failure:
            failed += 1
            print("FAIL %s: %s" % (check.__name__, failure))
    print("%d of %d terminal checks as expected" % (len(checks) - failed, len(checks)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
