"""What the program tests of amortize-print share: the list of failed
checks, and the pages of a PDF as pdfinfo reads them."""
import re
import subprocess

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)
    return condition


def outcome():
    """The exit status of a test: 1 when a check failed, else 0."""
    print(f"{len(failures)} failed" if failures else "all as expected")
    return 1 if failures else 0


def page_count(pdf_path):
    """The number of pages of an 8.5 x 11 inch PDF; None for a file that is
    no such PDF."""
    info = subprocess.run(["pdfinfo", str(pdf_path)], capture_output=True, text=True)
    if info.returncode != 0:
        return None
    match = re.search(r"^Pages:\s+(\d+)$", info.stdout, re.M)
    size = re.search(r"^Page size:\s+612 x 792 pts", info.stdout, re.M)
    return int(match.group(1)) if match and size else None
