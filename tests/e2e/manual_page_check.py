#!/usr/bin/env python3
"""The manual page cannot fall behind the program: every message the
program can write on standard error is in its DIAGNOSTICS section, and
every setting it reads is in its ENVIRONMENT section.

Both lists come from the code, not from a copy of them:
  - the messages: every text of engine/run_time_error.h (the one header of
    the run-time errors and the other reasons of the trap), every literal
    main.cpp writes to standard error, and the literals of each function of
    the program whose text main.cpp writes there (cut at a format directive
    or a line break; fragments without three letters in a row are no
    message);
  - the settings: every getenv("NAME") and setting("NAME") of main.cpp.
The page is read as text: requests and font changes dropped, escapes turned
into their characters, lines joined, blanks squeezed.

It is shown to fail: with each message and each setting taken out of the
page in turn, the check must name exactly that one as missing.

Usage: manual_page_check.py SOURCE_DIR
"""
import pathlib
import re
import sys

ERROR_HEADER = "engine/run_time_error.h"
MAIN = "main.cpp"
PAGE = "doc/amortize.1"
SOURCE_FOLDERS = ("engine", "text", "console", "report", "cycle")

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
        for piece in re.split(r"%[-+ #0-9.]*[a-zA-Z]", line):
            piece = piece.strip()
            if piece.startswith("amortize:"):
                piece = piece[len("amortize:"):].strip()
            piece = piece.rstrip(":").strip()
            if re.search(r"[A-Za-z]{3}", piece):
                pieces.append(piece)
    return pieces


def function_body(source_dir, name):
    """The body of the function `name` defined in one of the program's
    source files, or None."""
    for folder in SOURCE_FOLDERS:
        for path in sorted((source_dir / folder).glob("*.cpp")):
            code = path.read_text()
            match = re.search(r"^[\w:<> ]+[\s*&]" + re.escape(name) + r"\([^;{]*\)\s*\{", code, re.M)
            if not match:
                continue
            depth, at = 0, match.end() - 1
            for at in range(match.end() - 1, len(code)):
                depth += {"{": 1, "}": -1}.get(code[at], 0)
                if depth == 0:
                    break
            return code[match.end():at]
    return None


def stderr_writes(main_code):
    """The argument lists of main.cpp's writes to standard error."""
    calls = []
    for match in re.finditer(r"\bf(?:printf|puts)\s*\(\s*stderr\s*,", main_code):
        depth, at = 1, match.end()
        while depth and at < len(main_code):
            depth += {"(": 1, ")": -1}.get(main_code[at], 0)
            at += 1
        calls.append(main_code[match.end():at - 1])
    return calls


def program_messages(source_dir):
    header = (source_dir / ERROR_HEADER).read_text()
    namespace = header[header.index("namespace error_text"):]
    namespace = namespace[:namespace.index("}  // namespace error_text")]
    messages = []
    for line in namespace.splitlines():
        if re.match(r"\s*inline constexpr const char\* k\w+ =", line):
            messages += message_fragments(c_literals(line)[0])
    main_code = (source_dir / MAIN).read_text()
    for call in stderr_writes(main_code):
        for literal in c_literals(call):
            messages += message_fragments(literal)
        # What a function of the program's own makes; the library's (strerror,
        # c_str) are defined in none of its files.
        for name in re.findall(r"\b([A-Za-z_]\w*)\s*\(", call):
            for literal in c_literals(function_body(source_dir, name) or ""):
                messages += message_fragments(literal)
    return sorted(set(messages))


def program_settings(source_dir):
    main_code = (source_dir / MAIN).read_text()
    return sorted(set(re.findall(r'\b(?:getenv|setting)\("([A-Z_][A-Z0-9_]*)"\)', main_code)))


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


def main():
    source_dir = pathlib.Path(sys.argv[1])
    messages = program_messages(source_dir)
    settings = program_settings(source_dir)
    # A parser that no longer reads the code would make every page pass.
    if len(messages) < 10 or len(settings) < 3:
        print("only %d messages and %d settings found: the check no longer reads the code"
              % (len(messages), len(settings)))
        return 1
    page = sections((source_dir / PAGE).read_text())
    problems = missing(messages, settings, page)
    for problem in problems:
        print("%s: %s" % (PAGE, problem))
    if problems:
        return 1

    # Shown to fail: each message and each setting taken out of the page.
    for message in messages:
        spoiled = dict(page, DIAGNOSTICS=page["DIAGNOSTICS"].replace(message, ""))
        if missing(messages, settings, spoiled) != ["message %r is not in DIAGNOSTICS" % message]:
            print("the check did not miss message %r when it was taken out" % message)
            return 1
    for setting in settings:
        spoiled = dict(page, ENVIRONMENT=re.sub(r"\b%s\b" % setting, "", page["ENVIRONMENT"]))
        if missing(messages, settings, spoiled) != ["setting %s is not in ENVIRONMENT" % setting]:
            print("the check did not miss setting %s when it was taken out" % setting)
            return 1
    print("%d messages in DIAGNOSTICS and %d settings in ENVIRONMENT: %s"
          % (len(messages), len(settings), ", ".join(settings)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
