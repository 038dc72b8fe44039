#!/usr/bin/env python3
"""Line and branch coverage of each folder of the program, from the gcov
counters a coverage build's tests left behind (make coverage).

Branches of exception throws and branches the compiler marks unreachable
are left out, as gcovr's --exclude-throw-branches and
--exclude-unreachable-branches do.

Usage: coverage_report.py BUILD_DIR
"""
import collections
import json
import os
import pathlib
import subprocess
import sys

FOLDERS = ["engine", "text", "console", "report", "cycle", "print", "main.cpp"]


def main():
    build = sys.argv[1]
    root = pathlib.Path(__file__).resolve().parent.parent
    filters = []
    for folder in FOLDERS:
        filters += ["--filter", str(root / folder) + ("/" if not folder.endswith(".cpp") else "")]
    result = subprocess.run(
        ["gcovr", "--root", str(root), "--object-directory", build, *filters,
         "--exclude-throw-branches", "--exclude-unreachable-branches", "--json-summary-pretty",
         "--json-summary", "-"],
        capture_output=True, text=True, cwd=root)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        return result.returncode
    summary = json.loads(result.stdout)
    totals = collections.OrderedDict((f, [0, 0, 0, 0]) for f in FOLDERS)
    for entry in summary["files"]:
        name = entry["filename"]
        folder = name.split(os.sep)[0] if os.sep in name else name
        if folder not in totals:
            continue
        t = totals[folder]
        t[0] += entry["line_covered"]
        t[1] += entry["line_total"]
        t[2] += entry["branch_covered"]
        t[3] += entry["branch_total"]
    print("%-10s %22s %22s" % ("folder", "lines", "branches"))
    for folder, (lc, lt, bc, bt) in totals.items():
        if lt == 0:
            continue
        print("%-10s %8.1f %% %5d/%-5d %8.1f %% %5d/%-5d" % (
            folder, 100.0 * lc / lt, lc, lt, 100.0 * bc / bt if bt else 100.0, bc, bt))
    lc, lt, bc, bt = (sum(t[i] for t in totals.values()) for i in range(4))
    print("%-10s %8.1f %% %5d/%-5d %8.1f %% %5d/%-5d" % (
        "all", 100.0 * lc / lt, lc, lt, 100.0 * bc / bt, bc, bt))
    return 0


if __name__ == "__main__":
    sys.exit(main())
