#!/usr/bin/env python3
"""Line and branch coverage of each folder of the program, from the gcov
counters a coverage build's tests left behind (make coverage).

Every source file under the source tree that a program or library of the
build was compiled from counts, except the tests, the fuzz targets, the
benchmarks and what the build folder generates: a new folder is in the table
as soon as the build compiles it. A header reached through a layer's include
tree (a link in the build folder) counts as the file it links to. The folders come in the order the top-level
CMakeLists.txt adds them, then any other folder, then the files at the top
(main.cpp).

Branches of exception throws and branches the compiler marks unreachable
are left out, as gcovr's --exclude-throw-branches and
--exclude-unreachable-branches do.

The runs of the tests hand the counters' own messages to BUILD_DIR/
gcov-errors.txt (GCOV_ERROR_FILE). One that names a counter file of the build
(a file it could not merge with or could not write) means counts were lost
and the figures are too low: they are listed and the report fails.

Usage: coverage_report.py BUILD_DIR
"""
import collections
import json
import os
import pathlib
import re
import subprocess
import sys

NOT_THE_PROGRAM = ["tests", "fuzz", "bench"]
ERROR_FILE = "gcov-errors.txt"


def folder_order(root):
    """The folders in the order the top-level CMakeLists.txt adds them."""
    listed = re.findall(r"^\s*add_subdirectory\(\s*([^\s)]+)", (root / "CMakeLists.txt").read_text(),
                        re.M)
    return [f for f in listed if "/" not in f and f not in NOT_THE_PROGRAM]


def lost_counts(build):
    """The messages of the counters' runtime that name a counter file of the
    build: each lost the counts of one run."""
    path = build / ERROR_FILE
    if not path.exists():
        return []
    prefixes = {str(build) + os.sep, os.path.realpath(build) + os.sep}
    lost = []
    for line in path.read_text(errors="replace").splitlines():
        _, _, message = line.partition("profiling error:")
        if any(message.startswith(p) for p in prefixes):
            lost.append(line)
    return lost


def counted_lines(root, build, files):
    """Each line of code of the program's sources, by the file it is really
    in: a header reached through a layer's include tree in the build folder
    (build/include/LAYER/LAYER, a link to LAYER/) is the layer's own, and
    its counts join those of the same lines reached by their own path.
    Returns {(path relative to root, line): [count, [branch counts]]}."""
    lines = {}
    outside = [root / f for f in NOT_THE_PROGRAM] + [build]
    for entry in files:
        real = pathlib.Path(os.path.realpath(root / entry["file"]))
        if not real.is_relative_to(root) or any(real.is_relative_to(o) for o in outside):
            continue
        name = str(real.relative_to(root))
        for line in entry["lines"]:
            if line.get("gcovr/noncode"):
                continue
            counts = lines.setdefault((name, line["line_number"]), [0, []])
            counts[0] += line["count"]
            branches = [b["count"] for b in line["branches"]]
            counts[1] = [a + b for a, b in zip(counts[1], branches)] + \
                (branches[len(counts[1]):] or counts[1][len(branches):])
    return lines


def main():
    build = pathlib.Path(os.path.realpath(sys.argv[1]))
    root = pathlib.Path(__file__).resolve().parent.parent
    result = subprocess.run(
        ["gcovr", "--root", str(root), "--object-directory", str(build),
         "--exclude-throw-branches", "--exclude-unreachable-branches", "--json", "-"],
        capture_output=True, text=True, cwd=root)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        return result.returncode
    totals = {}
    for (name, _), (count, branches) in counted_lines(root, build, json.loads(result.stdout)["files"]).items():
        t = totals.setdefault(name.split(os.sep)[0], [0, 0, 0, 0])
        t[0] += count > 0
        t[1] += 1
        t[2] += sum(b > 0 for b in branches)
        t[3] += len(branches)
    if not totals:
        sys.stderr.write("coverage_report.py: no counters in %s: run the tests of a coverage build\n"
                         % build)
        return 1
    layers = [f for f in folder_order(root) if f in totals]
    others = sorted(f for f in totals if f not in layers and (root / f).is_dir())
    files = sorted(f for f in totals if f not in layers and f not in others)
    rows = collections.OrderedDict((f, totals[f]) for f in layers + others + files)
    rows["all"] = [sum(t[i] for t in totals.values()) for i in range(4)]
    width = max(len(f) for f in rows)
    print("%-*s %22s %22s" % (width, "folder", "lines", "branches"))
    for folder, (lc, lt, bc, bt) in rows.items():
        if lt == 0:
            continue
        print("%-*s %8.1f %% %5d/%-5d %8.1f %% %5d/%-5d" % (
            width, folder, 100.0 * lc / lt, lc, lt, 100.0 * bc / bt if bt else 100.0, bc, bt))
    lost = lost_counts(build)
    if lost:
        sys.stderr.write("coverage_report.py: counts were lost, the figures are too low:\n%s\n"
                         % "\n".join(lost))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
