#!/usr/bin/env python3
"""The manual pages cannot fall behind the programs: every message
amortize, amortize-print and amortize-batch can write on standard error is
in the DIAGNOSTICS section of its page, and every setting it reads is in its
ENVIRONMENT section.

Both lists come from the code, not from a copy of them:
  - the messages: for amortize every text of engine/run_time_error.h (the
    one header of the run-time errors and the other reasons of the trap);
    for both, every literal the program's main.cpp writes to standard error,
    directly or through a function of its own that writes there (usage_error,
    failure), and the literals of each function of the program whose text it
    writes there (cut at a format directive or a line break; fragments
    without three letters in a row are no message);
  - the settings: every getenv("NAME") and setting("NAME") of the program's
    own files.
The page is read as text: requests and font changes dropped, escapes turned
into their characters, lines joined, blanks squeezed.

It is shown to fail: with each message and each setting taken out of the
page in turn, the check must name exactly that one as missing (with the
messages that hold it, which go with it).

Usage: manual_page_check.py SOURCE_DIR
"""
import pathlib
import re
import sys


class Program:
    def __init__(self, page, main, folders, error_header=None, reads_settings=True):
        self.page, self.main, self.folders, self.error_header = page, main, folders, error_header
        self.reads_settings = reads_settings


PROGRAMS = [
    Program("doc/amortize.1", "main.cpp", ("posix", "engine", "text", "console", "report", "cycle"),
            "engine/run_time_error.h"),
    Program("print/amortize-print.1", "print/main.cpp", ("print", "text", "posix")),
    # amortize-batch reads no setting.
    Program("batch/amortize-batch.1", "batch/main.cpp", ("batch", "text", "posix"), reads_settings=False),
]

ESCAPES = {r"\-": "-", r"\(aq": "'", r"\(dq": '"', r"\(lq": '"', r"\(rq": '"', r"\e": "\\",
           r"\ ": " ", r"\&": "", r"\(em": "-", r"\(en": "-"}


def c_literals(code):
    """The C string literals of `code`, adjacent ones joined, with \\n as a
    line break and the other simple escapes as their characters."""
    texts = []
    for group in re.finditer(r'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*', code):
        parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', group.group(0))
        text = "".join(parts)
        text = re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)
        texts.append(text)
    return texts


def message_fragments(text):
    """The fixed pieces of a message: cut at line breaks and format
    directives, the program's own "amortize: " dropped, blanks at the ends
    dropped; pieces without three letters in a row are none."""
    pieces = []
    for line in text.split("\n"):
        # A directive with its length modifier: %d, %ld, %zu, %.3f.
        for piece in re.split(r"%[-+ #0-9.]*(?:hh|h|ll|l|z|j|t|L)?[a-zA-Z]", line):
            piece = piece.strip()
            if piece.startswith("amortize:"):
                piece = piece[len("amortize:"):].strip()
            # A directive whose length macro cut the literal short ("%" PRIu64).
            piece = piece.removesuffix("%").strip()
            piece = piece.strip(":").strip()
            if re.search(r"[A-Za-z]{3}", piece):
                pieces.append(piece)
    return pieces


def function_body(source_dir, program, name):
    """The body of the function `name` (a member function too) defined in one
    of the program's source files, or None."""
    for path in [source_dir / program.main] + [
            p for folder in program.folders for p in sorted((source_dir / folder).glob("*.cpp"))]:
        code = path.read_text()
        for match in re.finditer(r"^[\w:<> ]+(?:[\s*&]|::)" + re.escape(name) +
                                 r"\([^;{]*\)(?:\s*const)?\s*\{", code, re.M):
            if not match:
                continue
            depth, at = 0, match.end() - 1
            for at in range(match.end() - 1, len(code)):
                depth += {"{": 1, "}": -1}.get(code[at], 0)
                if depth == 0:
                    break
            return code[match.end():at]
    return None


def call_arguments(code, start):
    """The argument list of the call whose "(" ends just before `start`."""
    depth, at = 1, start
    while depth and at < len(code):
        depth += {"(": 1, ")": -1}.get(code[at], 0)
        at += 1
    return code[start:at - 1]


WRITES = r"\bf(?:printf|puts)\s*\(\s*stderr\s*,"


def stderr_writes(main_code):
    """The argument lists of main.cpp's writes to standard error, and of the
    calls of its own functions that write a parameter there (such as
    usage_error(message))."""
    writers = []
    for match in re.finditer(r"^[\w:<> ]+[\s*&](\w+)\(([^;{)]*)\)\s*\{", main_code, re.M):
        parameters = [p.split()[-1].strip("*&") for p in match.group(2).split(",") if p.split()]
        body = main_code[match.end():main_code.find("\n}", match.end())]
        written = " ".join(call_arguments(body, m.end()) for m in re.finditer(WRITES, body))
        if any(re.search(r"\b%s\b" % re.escape(p), written) for p in parameters):
            writers.append(match.group(1))
    calls = [call_arguments(main_code, m.end()) for m in re.finditer(WRITES, main_code)]
    for name in writers:
        calls += [call_arguments(main_code, m.end())
                  for m in re.finditer(r"(?<![\w:.>])%s\s*\(" % re.escape(name), main_code)]
    return calls


def program_messages(source_dir, program):
    messages = []
    if program.error_header:
        header = (source_dir / program.error_header).read_text()
        namespace = header[header.index("namespace error_text"):]
        namespace = namespace[:namespace.index("}  // namespace error_text")]
        for line in namespace.splitlines():
            if re.match(r"\s*inline constexpr const char\* k\w+ =", line):
                messages += message_fragments(c_literals(line)[0])
    main_code = (source_dir / program.main).read_text()
    for call in stderr_writes(main_code):
        for literal in c_literals(call):
            messages += message_fragments(literal)
        # What a function of the program's own makes; the library's (strerror,
        # c_str) are defined in none of its files.
        for name in re.findall(r"\b([A-Za-z_]\w*)\s*\(", call):
            for literal in c_literals(function_body(source_dir, program, name) or ""):
                messages += message_fragments(literal)
    return sorted(set(messages))


def program_settings(source_dir, program):
    files = [source_dir / program.main] + [
        p for folder in program.folders for p in sorted((source_dir / folder).glob("*.cpp"))]
    code = "".join(path.read_text() for path in files)
    return sorted(set(re.findall(r'\b(?:getenv|setting)\("([A-Z_][A-Z0-9_]*)"\)', code)))


def page_text(roff):
    """The text of a man page source, good enough to search for phrases."""
    words = []
    for line in roff.splitlines():
        if line.startswith(('.\\"', "'\\\"")):
            continue
        if line.startswith("."):
            request, _, rest = line[1:].partition(" ")
            line = rest.replace('"', " ")
        line = re.sub(r"\\f(?:\[[^]]*\]|\(..|.)", "", line)
        for escape, char in ESCAPES.items():
            line = line.replace(escape, char)
        words.append(line)
    return re.sub(r"\s+", " ", " ".join(words))


def sections(roff):
    """Each .SH section of the page as text, by its name."""
    found = {}
    parts = re.split(r"^\.SH\s+(.*)$", roff, flags=re.M)
    for name, body in zip(parts[1::2], parts[2::2]):
        found[name.strip().strip('"')] = page_text(body)
    return found


def missing(messages, settings, page):
    diagnostics = page.get("DIAGNOSTICS", "")
    environment = page.get("ENVIRONMENT", "")
    gone = ["message %r is not in DIAGNOSTICS" % m for m in messages
            if re.sub(r"\s+", " ", m) not in diagnostics]
    gone += ["setting %s is not in ENVIRONMENT" % s for s in settings
             if not re.search(r"\b%s\b" % re.escape(s), environment)]
    return gone


def check_program(source_dir, program):
    """The problems of one program's page, as lines to print; none when its
    page has every message and setting and the check misses each one taken
    out."""
    messages = program_messages(source_dir, program)
    settings = program_settings(source_dir, program)
    # A parser that no longer reads the code would make every page pass.
    if len(messages) < 10 or (program.reads_settings and not settings):
        return ["only %d messages and %d settings found: the check no longer reads %s"
                % (len(messages), len(settings), program.main)]
    page = sections((source_dir / program.page).read_text())
    problems = ["%s: %s" % (program.page, problem) for problem in missing(messages, settings, page)]
    if problems:
        return problems

    # Shown to fail: each message and each setting taken out of the page
    # (a message that holds it goes with it).
    for message in messages:
        spoiled = dict(page, DIAGNOSTICS=page["DIAGNOSTICS"].replace(message, ""))
        want = ["message %r is not in DIAGNOSTICS" % m for m in messages if message in m]
        if missing(messages, settings, spoiled) != want:
            return ["%s: the check did not miss message %r when it was taken out"
                    % (program.page, message)]
    for setting in settings:
        spoiled = dict(page, ENVIRONMENT=re.sub(r"\b%s\b" % setting, "", page["ENVIRONMENT"]))
        if missing(messages, settings, spoiled) != ["setting %s is not in ENVIRONMENT" % setting]:
            return ["%s: the check did not miss setting %s when it was taken out"
                    % (program.page, setting)]
    print("%s: %d messages in DIAGNOSTICS and %d settings in ENVIRONMENT: %s"
          % (program.page, len(messages), len(settings), ", ".join(settings)))
    return []


def main():
    source_dir = pathlib.Path(sys.argv[1])
    problems = [line for program in PROGRAMS for line in check_program(source_dir, program)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
