#!/usr/bin/env python3
"""amortize-print as a program: the printer goldens of the line-mode sessions
and a whole 35-year report rendered to PDF and read back with the PDF tools
(pdfinfo, pdftotext, pdffonts, pdftoppm), the code page, the title, the
usage, the exit status and the error messages, and a PDF refused to a
terminal (a tmux pane).

Usage: render_test.py AMORTIZE_PRINT AMORTIZE SESSIONS_DIR SIGNAL_AFTER_TEMPORARY
(the last a test build of amortize-print that raises SIGTERM the moment its
temporary file is made)
Exit status 77 (skipped) when the PDF tools are missing.
"""
import os
import pathlib
import resource
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

from print_checks import check, outcome, page_count

PRINT, AMORTIZE, SESSIONS = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
SIGNAL_AFTER_TEMPORARY = sys.argv[4]

# Geometry of the sheet in points: the head's leftmost position a quarter
# inch in, a line 12 points high, the top of form on line 3.
HEAD_LEFT = 18.0
LINE = 12.0


def golden_bytes(path):
    """The bytes of a .printer golden: <n> is the byte n, and the line break
    after each <10> is there only for reading."""
    text = path.read_text(encoding="latin-1").replace("\n", "")
    out = bytearray()
    for number, char in re.findall(r"<(\d+)>|(.)", text, re.S):
        out += bytes([int(number)]) if number else char.encode("latin-1")
    return bytes(out)


def render(stream, args=(), **kw):
    return subprocess.run([PRINT, *args], input=stream, capture_output=True, timeout=60, **kw)


def page_lines(pdf_path, page, pitch):
    """The text lines of a page as pdftotext lays them out for characters of
    the given pitch (10 or 12 per inch), each stripped at both ends."""
    fixed = "7.2" if pitch == 10 else "6"
    out = subprocess.run(["pdftotext", "-layout", "-fixed", fixed, "-f", str(page), "-l",
                          str(page), str(pdf_path), "-"], capture_output=True, text=True).stdout
    return [line.strip() for line in out.splitlines()]


def page_words(pdf_path, page):
    """(line of the sheet, x in 1/60 inch from the head's leftmost position,
    word) for every word of a page."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), str(pdf_path),
                          "-"], capture_output=True, text=True).stdout
    words = []
    for x, y, word in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', out):
        words.append((round(float(y) / LINE), round((float(x) - HEAD_LEFT) / 1.2, 2), word))
    return words


def title_of(pdf_path):
    out = subprocess.run(["pdfinfo", str(pdf_path)], capture_output=True, text=True).stdout
    match = re.search(r"^Title:\s+(.*)$", out, re.M)
    return match.group(1) if match else None


def fonts_of(pdf_path):
    out = subprocess.run(["pdffonts", str(pdf_path)], capture_output=True, text=True).stdout
    return {line.split()[0].split("+")[-1] for line in out.splitlines()[2:] if line.strip()}


# Each golden: its pages, and lines that must stand on a page in the given
# pitch, character for character.
GOLDENS = {
    "printer_home_loan": (1, [
        (1, 10, "JANE DOE"),
        (1, 10, "AMORTIZATION SCHEDULE FOR HOME LOAN"),
        (1, 10, "LOAN PRINCIPAL IS $   25,000.00"),
        (1, 12, "MONTH     MONTHLY      INTEREST      PRINCIPAL      PRINCIPAL        LOAN"),
        (1, 12, "/YEAR     PAYMENT       PAID/MO       PAID/MO         PAID          BALANCE"),
        (1, 12, "12 00    1,873.35         12.02      1,861.33       25,000.00            0.00"),
        (1, 12, "TOTAL OF PAYMENTS IN LIFE OF LOAN   = $    26,308.54"),
    ]),
    "accented_name_printer": (1, [
        (1, 10, "JOS\u00c9 MU\u00d1OZ"),
        (1, 10, "1 PLAZA MAYOR \u00a3"),
        (1, 10, "SAN JOS\u00c9, CA"),
        (1, 12, "TOTAL OF PAYMENTS IN LIFE OF LOAN   = $     1,279.44"),
    ]),
    "menu_printer_and_back": (1, [
        (1, 10, "JOHN SMITH"),
        (1, 12, "12 91      106.62          1.08        105.54        1,200.00            0.00"),
    ]),
    "menu_choice_300_printer": (1, [
        (1, 10, "JOHN SMITH"),
        (1, 12, "TOTAL OF PAYMENTS IN LIFE OF LOAN   = $     1,279.44"),
    ]),
    "rule_of_78s_loan": (1, [
        (1, 10, "PAYMENT SCHEDULE FOR AUTO LOAN"),
        (1, 10, "BY RULE OF 78's"),
        (1, 12, "TOTAL OF PAYMENTS IN LIFE OF LOAN   = $     5,180.21"),
    ]),
    "table_bound_error": (1, [
        (1, 10, "PAYMENT SCHEDULE FOR AUTO LOAN"),
        (1, 10, "TERM OF LOAN IS 37 YEARS"),
    ]),
}

# The first printed line of each of them.
TITLES = {"printer_home_loan": "JANE DOE", "accented_name_printer": "JOS\u00c9 MU\u00d1OZ",
          "menu_printer_and_back": "JOHN SMITH", "menu_choice_300_printer": "JOHN SMITH",
          "rule_of_78s_loan": "TOM ROE", "table_bound_error": "A"}


def check_goldens(tmp):
    goldens = sorted(SESSIONS.glob("*.printer"))
    check(goldens, "printer goldens found in " + str(SESSIONS))
    for golden in goldens:
        name = golden.stem
        pdf = tmp / (name + ".pdf")
        result = render(golden_bytes(golden), ["-o", str(pdf)])
        check(result.returncode == 0, f"{name}: exit status {result.returncode}")
        pages = page_count(pdf)
        check(pages is not None and pages >= 1, f"{name}: a readable PDF of letter pages")
        if name not in GOLDENS:
            continue
        check(result.stderr == b"", f"{name}: nothing skipped, stderr {result.stderr!r}")
        want_pages, lines = GOLDENS[name]
        check(pages == want_pages, f"{name}: {pages} pages, expected {want_pages}")
        # The title: the schedule and its first printed line, the borrower's
        # name.
        title = "Amortization schedule: " + TITLES[name]
        check(title_of(pdf) == title, f"{name}: title {title_of(pdf)!r}, expected {title!r}")
        for page, pitch, text in lines:
            check(text in page_lines(pdf, page, pitch), f"{name}: page {page} shows {text!r}")

    # Two sessions one after the other: each report ends with a form feed, so
    # each has a page of its own, and the second starts at the top of form.
    pdf = tmp / "two_reports.pdf"
    render(golden_bytes(SESSIONS / "printer_home_loan.printer") +
           golden_bytes(SESSIONS / "rule_of_78s_loan.printer"), ["-o", str(pdf)])
    check(page_count(pdf) == 2, f"two reports: {page_count(pdf)} pages, expected 2")
    check("TOTAL OF PAYMENTS IN LIFE OF LOAN   = $    26,308.54" in page_lines(pdf, 1, 12),
          "two reports: the first ends on page 1")
    check("BY RULE OF 78's" in page_lines(pdf, 2, 10), "two reports: the second on page 2")
    # The first session's final reset line, then the heading's setup line.
    check(page_words(pdf, 2)[0][:2] == (5, 30), "two reports: page 2 starts on line 5, at 5/10 inch")


def check_placement(tmp):
    """Where the words of the goldens stand: margins, pitch and lines."""
    # Proprinter: margins 5 and 8, counted from 1, of 1/10 and 1/12 inch.
    pdf = tmp / "printer_home_loan.pdf"
    words = page_words(pdf, 1)
    check((4, 24, "JANE") in words, f"Proprinter heading at line 4, 4/10 inch: {words[:2]}")
    check((5, 24, "12") in words and (5, 42, "OAK") in words, "10 per inch: OAK 3 columns on")
    check((19, 35, "MONTH") in words, "Proprinter table at line 19, 7/12 inch")
    check((19, 85, "MONTHLY") in words, "12 per inch: MONTHLY 10 columns on")
    # Epson: margin 5 of 1/10 inch.
    words = page_words(tmp / "table_bound_error.pdf", 1)
    check((4, 30, "A") in words, f"Epson heading at line 4, 5/10 inch: {words[:1]}")


ANSWERS_35_YEARS = "E\nP\nHOME\nJOHN Q PUBLIC\n12 OAK ST\nSALEM, OR\n35,0\n\nY\n24\n1\n30\n250000\n6.5\nN\n"


def check_35_year_report(tmp):
    """A whole 35-year HOME loan printed on Epson through the program, the
    way an operator would: AMORTIZE_PRINTER='|amortize-print -o FILE'."""
    pdf = tmp / "schedule.pdf"
    env = dict(os.environ, AMORTIZE_PRINTER=f"|{PRINT} -o {pdf}")
    env.pop("TERM", None)
    env.pop("AMORTIZE_CSV", None)  # never the operator's own export
    run = subprocess.run([AMORTIZE], input=ANSWERS_35_YEARS.encode(), capture_output=True,
                         env=env, timeout=60)
    check(run.returncode == 0, f"35 years: amortize exit status {run.returncode} {run.stderr!r}")
    # 553 lines before the form feed, 60 to a sheet with the perforation skip.
    pages = page_count(pdf)
    check(pages == 10, f"35 years: {pages} pages, expected 10")
    check(fonts_of(pdf) == {"DejaVuSansMono", "DejaVuSansMono-Bold"},
          f"35 years: fonts {fonts_of(pdf)}")
    heading = page_lines(pdf, 1, 10)
    check("AMORTIZATION SCHEDULE FOR HOME LOAN" in heading, "35 years: the title")
    check("TERM OF LOAN IS 35 YEARS" in heading, "35 years: the term")
    first = page_words(pdf, 1)
    check((4, 30, "JOHN") in first, "35 years: heading at 5/10 inch on line 4")
    check((23, 45, "1") in first and (23, 55, "24") in first,
          "35 years: first row at 8/12 inch on line 23, a blank first")
    for page in range(1, pages + 1 if pages else 1):
        lines = {line for line, _, _ in page_words(pdf, page)}
        check(lines and min(lines) >= 3 and max(lines) <= 62,
              f"35 years: page {page} printed within lines 3 to 62: {sorted(lines)[:1]}..")
    second = page_words(pdf, 2)
    check(second[:2] == [(3, 40, "11"), (3, 55, "26")],
          f"35 years: page 2 goes on at the top of form: {second[:2]}")
    check("TOTAL OF PAYMENTS IN LIFE OF LOAN   = $   634,356.74" in page_lines(pdf, pages, 12)
          if pages else False, "35 years: the closing line on the last page")
    check_picture(tmp, pdf)


def check_picture(tmp, pdf):
    """Page 1 drawn at 72 dots per inch (a dot a point): the heading's ink
    starts at its margin, and the third column-heading line is underlined
    from the table's margin for its 77 characters."""
    subprocess.run(["pdftoppm", "-gray", "-r", "72", "-f", "1", "-l", "1", str(pdf),
                    str(tmp / "page")], check=True)
    image = next(tmp.glob("page*.pgm")).read_bytes()
    header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+255\s", image)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = image[header.end():]
    check((width, height) == (612, 792), f"page drawn {width} x {height}")
    dark = lambda x, y: pixels[y * width + x] < 128
    # Line 4 (the name) spans points 48 to 60.
    ink = [x for y in range(48, 60) for x in range(width) if dark(x, y)]
    check(ink and 54 <= min(ink) <= 57, f"heading ink from x {min(ink) if ink else None}, margin 54")
    rules = []
    for y in range(height):
        run = [x for x in range(width) if dark(x, y)]
        if len(run) > 400 and run[-1] - run[0] + 1 == len(run):
            rules.append((y, run[0], run[-1]))
    # Line 20: baseline at 20 x 12 + 9 = 249, the rule 1.2 points below it.
    # 66 = 18 + 40 x 1.2; 77 characters of 6 points end at 528.
    check(rules and all(249 < y < 253 and x0 == 66 and x1 == 527 for y, x0, x1 in rules),
          f"underline rows {rules}")


def check_code_page(tmp):
    stream = b"".join(bytes(range(start, start + 32)) + b"\r\n" for start in range(128, 256, 32))
    pdf = tmp / "cp437.pdf"
    check(render(stream, ["-o", str(pdf)]).returncode == 0, "code page: rendered")
    text = subprocess.run(["pdftotext", "-raw", str(pdf), "-"], capture_output=True).stdout
    got = [line.rstrip() for line in text.decode("utf-8").splitlines() if line.strip()]
    want = [bytes(range(s, s + 32)).decode("cp437").rstrip("\xa0") for s in range(128, 256, 32)]
    check(got == want, f"code page 437 characters: {got!r}")
    plain = tmp / "plain.pdf"
    render(b"AB\r\n", ["-o", str(plain)])
    blank = tmp / "blank.pdf"
    render(b"   \r\n\f", ["-o", str(blank)])
    check(title_of(blank) == "Amortization schedule", f"nothing printed: title {title_of(blank)!r}")
    check(fonts_of(plain) == {"DejaVuSansMono"}, f"no bold font without emphasized print")


def check_usage(tmp):
    cases = [
        (["--help"], 0, None),
        (["-x"], 2, b"amortize-print: unknown option '-x'\nTry 'amortize-print --help'.\n"),
        (["--bold"], 2, b"amortize-print: unknown option '--bold'\nTry 'amortize-print --help'.\n"),
        (["-o"], 2, b"amortize-print: option -o needs a file name\nTry 'amortize-print --help'.\n"),
        (["-o", ""], 2, b"amortize-print: option -o needs a file name\nTry 'amortize-print --help'.\n"),
        (["report.prn"], 2,
         b"amortize-print: unexpected argument 'report.prn'\nTry 'amortize-print --help'.\n"),
        (["--max-pages"], 2,
         b"amortize-print: option --max-pages needs a number of pages\nTry 'amortize-print --help'.\n"),
        (["--font-dir"], 2,
         b"amortize-print: option --font-dir needs a folder\nTry 'amortize-print --help'.\n"),
    ] + [(["--max-pages", n], 2, b"amortize-print: option --max-pages needs a whole number of pages "
          b"from 1 up, not '" + n.encode() + b"'\nTry 'amortize-print --help'.\n")
         for n in ["0", "-1", "2x", "", "+3", "99999999999999999999999"]]
    for args, status, stderr in cases:
        result = render(b"A", args)
        check(result.returncode == status, f"{args}: exit status {result.returncode}")
        if stderr is not None:
            check(result.stderr == stderr and result.stdout == b"", f"{args}: {result.stderr!r}")
    help_text = render(b"", ["--help"]).stdout.decode()
    check(help_text.startswith("Usage: amortize-print [-o FILE]"), "--help: usage first")
    check("|amortize-print | lp" in help_text, "--help: the spooler example")
    version = render(b"", ["--version"])
    check(version.returncode == 0 and re.fullmatch(rb"amortize-print \d+\.\d+\.\d+\n", version.stdout),
          f"--version: {version.stdout!r}")
    for short, long, text in (("-h", "--help", help_text.encode()), ("-V", "--version", version.stdout)):
        result = render(b"", [short])
        check(result.returncode == 0 and result.stdout == text and result.stderr == b"",
              f"{short} is {long}: {result.returncode} {result.stdout[:40]!r} {result.stderr!r}")
    for option in ("--help", "--version"):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([PRINT, option], stdout=full, stderr=subprocess.PIPE)
        check(result.returncode == 1 and result.stderr ==
              b"amortize-print: cannot write standard output: No space left on device\n",
              f"{option} to a full device: {result.returncode} {result.stderr!r}")


def check_output_and_errors(tmp):
    # Standard output by default: the same PDF pages as with -o.
    out = render(b"A\fB")
    check(out.returncode == 0 and out.stdout.startswith(b"%PDF-"), "PDF on standard output")
    (tmp / "stdout.pdf").write_bytes(out.stdout)
    check(page_count(tmp / "stdout.pdf") == 2, "two pages on standard output")

    # An existing file is replaced whole and keeps its mode.
    target = tmp / "old.pdf"
    target.write_bytes(b"x" * 200000)
    os.chmod(target, 0o640)
    result = render(b"A", ["-o", str(target)])
    check(result.returncode == 0 and page_count(target) == 1, "existing file replaced")
    check(stat.S_IMODE(target.stat().st_mode) == 0o640, "existing file keeps its mode")
    check(sorted(p.name for p in tmp.glob("old.pdf*")) == ["old.pdf"], "no temporary file left")
    # A symbolic link stays one: the file it names gets the PDF.
    (tmp / "link.pdf").symlink_to(target)
    result = render(b"A\fB", ["-o", str(tmp / "link.pdf")])
    check(result.returncode == 0 and (tmp / "link.pdf").is_symlink() and page_count(target) == 2,
          "a symbolic link is written through")

    # A link that names no file yet: the file is made where it points.
    (tmp / "elsewhere").mkdir()
    (tmp / "dangling.pdf").symlink_to(tmp / "elsewhere" / "new.pdf")
    result = render(b"A", ["-o", str(tmp / "dangling.pdf")])
    check(result.returncode == 0 and (tmp / "dangling.pdf").is_symlink() and
          page_count(tmp / "elsewhere" / "new.pdf") == 1, "a dangling link is written through")
    # A relative link, through a link: followed from the folder of each.
    (tmp / "elsewhere" / "relative.pdf").symlink_to("new.pdf")
    (tmp / "chain.pdf").symlink_to(pathlib.Path("elsewhere") / "relative.pdf")
    result = render(b"A\fB\fC", ["-o", str(tmp / "chain.pdf")])
    check(result.returncode == 0 and page_count(tmp / "elsewhere" / "new.pdf") == 3 and
          (tmp / "chain.pdf").is_symlink() and (tmp / "elsewhere" / "relative.pdf").is_symlink(),
          "a chain of relative links is written through")
    check_temporary_beside_target(tmp)

    missing = tmp / "no such folder" / "x.pdf"
    result = render(b"A", ["-o", str(missing)])
    check(result.returncode == 1 and result.stderr ==
          f"amortize-print: cannot write {missing}: No such file or directory\n".encode(),
          f"missing folder: {result.returncode} {result.stderr!r}")
    result = render(b"A", ["-o", "/dev/full"])
    check(result.returncode == 1 and result.stderr ==
          b"amortize-print: cannot write /dev/full: No space left on device\n",
          f"full device: {result.returncode} {result.stderr!r}")
    with open("/dev/full", "wb") as full:
        result = subprocess.run([PRINT], input=b"A", stdout=full, stderr=subprocess.PIPE)
    check(result.returncode == 1 and result.stderr ==
          b"amortize-print: cannot write standard output: No space left on device\n",
          f"full standard output: {result.returncode} {result.stderr!r}")
    # A file-size limit (ulimit -f) below the PDF's size: a failed write like
    # a full disk, not a kill by SIGXFSZ that leaves the temporary file. A
    # coverage build's counters cannot be written whole under the limit
    # either: they go to a folder of their own, not over the build's, and the
    # messages of their failed writes are dropped.
    def limit_file_size():
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
    limited_env = dict(os.environ, GCOV_PREFIX=str(tmp / "counters"), GCOV_ERROR_FILE="/dev/null")
    limited = tmp / "limited" / "x.pdf"
    limited.parent.mkdir()
    result = render(b"A\f" * 50, ["-o", str(limited)], env=limited_env, preexec_fn=limit_file_size)
    check(result.returncode == 1 and result.stderr ==
          f"amortize-print: cannot write {limited}: File too large\n".encode()
          and not list(limited.parent.iterdir()),
          f"file-size limit: {result.returncode} {result.stderr!r} {list(limited.parent.iterdir())}")
    # Standard output in a file: the temporary file it is built in meets the
    # limit first.
    with open(tmp / "limited.pdf", "wb") as output:
        result = subprocess.run([PRINT], input=b"A\f" * 50, stdout=output, stderr=subprocess.PIPE,
                                env=dict(limited_env, TMPDIR=str(limited.parent)),
                                preexec_fn=limit_file_size)
    check(result.returncode == 1 and result.stderr ==
          f"amortize-print: cannot write a temporary file in {limited.parent}: File too large\n".encode()
          and not list(limited.parent.iterdir()) and (tmp / "limited.pdf").stat().st_size == 0,
          f"file-size limit on standard output: {result.returncode} {result.stderr!r}")
    folder = os.open(tmp, os.O_RDONLY)  # reading a folder fails with EISDIR
    result = subprocess.run([PRINT, "-o", str(tmp / "never.pdf")], stdin=folder,
                            capture_output=True)
    os.close(folder)
    check(result.returncode == 1 and result.stderr ==
          b"amortize-print: cannot read standard input: Is a directory\n"
          and not (tmp / "never.pdf").exists(), f"unreadable input: {result.stderr!r}")

    check_refused_outputs(tmp)
    check_page_limit(tmp)

    # Unknown commands: skipped, counted on one line, and the PDF is whole.
    for stream, message in [
        (b"\x1b@A\x0fB", b"amortize-print: skipped 2 unknown printer commands\n"),
        (b"A\x1b", b"amortize-print: skipped 1 unknown printer command\n"),
        (b"\x08".join(bytes([c]) for c in b"ABCDEFGHIJ") + b"\x00",
         b"amortize-print: skipped 1 unknown printer command\n"
         b"amortize-print: dropped 2 characters struck over 8 others on one place\n"),
    ]:
        pdf = tmp / "skipped.pdf"
        result = render(stream, ["-o", str(pdf)])
        check(result.returncode == 0 and result.stderr == message and page_count(pdf) == 1,
              f"skipped commands {stream!r}: {result.stderr!r}")


def check_temporary_beside_target(tmp):
    """While the stream comes, the PDF grows in a temporary file beside the
    file a link names, not beside the link; a signal that ends the program
    removes it, and so does the end."""
    folder = tmp / "target folder"
    folder.mkdir()
    (tmp / "through.pdf").symlink_to(folder / "out.pdf")
    for how in ("end", "signal"):
        process = subprocess.Popen([PRINT, "-o", str(tmp / "through.pdf")], stdin=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        process.stdin.write(b"A\f" * 5)
        process.stdin.flush()
        deadline = time.monotonic() + 10
        while not list(folder.glob("out.pdf.*")) and time.monotonic() < deadline:
            time.sleep(0.01)
        temporary = [p.name for p in folder.glob("out.pdf.*")]
        check(len(temporary) == 1 and sorted(p.name for p in tmp.glob("through.pdf*")) == ["through.pdf"],
              f"{how}: the temporary file beside the target: {temporary}")
        if how == "signal":
            process.send_signal(signal.SIGTERM)
            process.stdin.close()
            check(process.wait(timeout=10) == -signal.SIGTERM, "SIGTERM ends the program by the signal")
            check(not list(folder.glob("out.pdf*")), "SIGTERM: no temporary file and no PDF left")
        else:
            process.stdin.close()
            check(process.wait(timeout=10) == 0, "the end of the stream: exit status 0")
            check(sorted(p.name for p in folder.iterdir()) == ["out.pdf"] and
                  page_count(folder / "out.pdf") == 5, "the end: the PDF in place, nothing else")
            (folder / "out.pdf").unlink()
        process.stderr.close()
    # A signal the moment the temporary file is made: the handler already
    # knows the file, or the signal waits until it does.
    result = subprocess.run([SIGNAL_AFTER_TEMPORARY, "-o", str(tmp / "through.pdf")], input=b"A\f",
                            capture_output=True, timeout=60)
    check(result.returncode == -signal.SIGTERM and not list(folder.iterdir()),
          f"SIGTERM as the temporary file is made: {result.returncode} {list(folder.iterdir())}")


def check_refused_outputs(tmp):
    """An existing file the program may not write is refused with the reason
    and left as it was, not replaced; the input is not read then."""
    busy = tmp / "busy.pdf"
    shutil.copy("/bin/sleep", busy)  # a program that runs cannot be written, even by root
    running = subprocess.Popen([str(busy), "30"])
    try:
        before = busy.read_bytes()
        result = render(b"A", ["-o", str(busy)])
        check(result.returncode == 1 and result.stderr ==
              f"amortize-print: cannot write {busy}: Text file busy\n".encode() and
              busy.read_bytes() == before and sorted(p.name for p in tmp.glob("busy.pdf*")) == ["busy.pdf"],
              f"a file that cannot be written is refused: {result.returncode} {result.stderr!r}")
    finally:
        running.kill()
        running.wait()
    if os.geteuid() != 0:  # root may write any file whatever its mode
        read_only = tmp / "read-only.pdf"
        read_only.write_bytes(b"keep")
        os.chmod(read_only, 0o444)
        result = render(b"A", ["-o", str(read_only)])
        check(result.returncode == 1 and result.stderr ==
              f"amortize-print: cannot write {read_only}: Permission denied\n".encode() and
              read_only.read_bytes() == b"keep", f"a read-only file is refused: {result.stderr!r}")
    if os.geteuid() != 0:  # a folder that takes no new file: the file is written over in place
        closed = tmp / "closed"
        closed.mkdir()
        (closed / "old.pdf").write_bytes(b"old")
        os.chmod(closed, 0o555)
        result = render(b"A", ["-o", str(closed / "old.pdf")])
        os.chmod(closed, 0o755)
        check(result.returncode == 0 and page_count(closed / "old.pdf") == 1 and
              sorted(p.name for p in closed.iterdir()) == ["old.pdf"], f"closed folder: {result.stderr!r}")
    # Standard output is copied from a temporary file of TMPDIR.
    result = render(b"A", env=dict(os.environ, TMPDIR=str(tmp / "no such folder")))
    check(result.returncode == 1 and result.stdout == b"" and result.stderr ==
          f"amortize-print: cannot make a temporary file in {tmp}/no such folder: No such file or "
          "directory\n".encode(), f"no temporary folder: {result.stderr!r}")
    result = render(b"A", ["-o", str(tmp)])
    check(result.returncode == 1 and result.stderr ==
          f"amortize-print: cannot write {tmp}: Is a directory\n".encode(), f"a folder: {result.stderr!r}")

    # The fonts are read from their files, never replaced by another font.
    pdf = tmp / "no font.pdf"
    result = render(b"A", ["-o", str(pdf), "--font-dir", str(tmp / "no fonts here")])
    check(result.returncode == 1 and result.stderr ==
          f"amortize-print: cannot load the font {tmp}/no fonts here/DejaVuSansMono.ttf: No such file or "
          "directory (it comes with the Debian package fonts-dejavu-core)\n".encode() and not pdf.exists(),
          f"missing font: {result.returncode} {result.stderr!r}")
    fonts = tmp / "fonts"
    fonts.mkdir()
    (fonts / "DejaVuSansMono.ttf").symlink_to("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")
    (fonts / "DejaVuSansMono-Bold.ttf").write_bytes(b"not a font")
    result = render(b"A", ["--font-dir", str(fonts)])
    check(result.returncode == 1 and result.stdout == b"" and result.stderr ==
          f"amortize-print: cannot load the font {fonts}/DejaVuSansMono-Bold.ttf: not a font file "
          "(it comes with the Debian package fonts-dejavu-core)\n".encode(),
          f"a broken font: {result.returncode} {result.stderr!r}")
    result = render(b"A", ["-o", str(pdf), "--font-dir", "/usr/share/fonts/truetype/dejavu"])
    check(result.returncode == 0 and page_count(pdf) == 1, "--font-dir: the font folder")


TO_A_TERMINAL = ("amortize-print: the PDF would go to a terminal: give -o FILE or redirect standard "
                 "output")


def check_pdf_refused_to_a_terminal():
    """Standard output a terminal (a tmux pane) and no -o: refused at once,
    before anything is read from the terminal, with a usage error."""
    if shutil.which("tmux") is None:
        print("tmux is missing (Debian package tmux): the terminal check left out")
        return
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "e2e"))
    import terminal_session
    pane = terminal_session.Pane(os.path.abspath(PRINT), 100, 10)
    try:
        ended = pane.wait_end()
        rows = pane.final_rows()
    except terminal_session.CheckFailed as failure:
        ended, rows = None, [str(failure)]
    finally:
        pane.close()
    check(ended == (2, None) and rows == [TO_A_TERMINAL],
          f"PDF to a terminal: ended {ended}, the pane shows {rows!r}")


def check_page_limit(tmp):
    """A stream of more pages than --max-pages: exit status 1 with the
    reason, and no PDF (an existing one is left as it was)."""
    pdf = tmp / "limit.pdf"
    result = render(b"A\fB\fC", ["-o", str(pdf), "--max-pages", "3"])
    check(result.returncode == 0 and page_count(pdf) == 3, "three pages within --max-pages 3")
    before = pdf.read_bytes()
    for stream in (b"A\fB\fC\fD", b"\f\f\f\fD" + b"E" * 100000):
        result = render(stream, ["-o", str(pdf), "--max-pages", "3"])
        check(result.returncode == 1 and result.stderr ==
              b"amortize-print: the stream has more than 3 pages (--max-pages)\n" and
              pdf.read_bytes() == before and sorted(p.name for p in tmp.glob("limit.pdf*")) == ["limit.pdf"],
              f"past --max-pages 3: {result.returncode} {result.stderr!r}")
    result = render(b"A\fB", ["--max-pages", "1"])
    check(result.returncode == 1 and result.stdout == b"" and result.stderr ==
          b"amortize-print: the stream has more than 1 page (--max-pages)\n",
          f"past the limit, nothing on standard output: {result.stderr!r}")
    # Blank sheets the paper moved onto after the last mark are no pages.
    result = render(b"A" + b"\f" * 50, ["-o", str(pdf), "--max-pages", "1"])
    check(result.returncode == 0 and page_count(pdf) == 1, "form feeds after the last page")


def main():
    for tool in ("pdfinfo", "pdftotext", "pdffonts", "pdftoppm"):
        if not shutil.which(tool):
            print(f"{tool} is missing (Debian package poppler-utils)")
            return 77
    with tempfile.TemporaryDirectory() as folder:
        tmp = pathlib.Path(folder)
        check_goldens(tmp)
        check_placement(tmp)
        check_35_year_report(tmp)
        check_code_page(tmp)
        check_usage(tmp)
        check_output_and_errors(tmp)
    check_pdf_refused_to_a_terminal()
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
