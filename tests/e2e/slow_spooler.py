#!/usr/bin/env python3
"""A printer spooler for the signal tests: takes the printer bytes on its
standard input through a pipe of one page, so that a report fills it at
once, and copies them to a file.

Usage: slow_spooler.py stall|slow OUT READY DONE
  stall  reads nothing for 3 seconds, then everything;
  slow   reads 256 bytes every 20 ms.
READY is created once the pipe is small, DONE once the input has ended.
"""
import fcntl
import os
import sys
import time

F_SETPIPE_SZ = 1031


def main():
    mode, out, ready, done = sys.argv[1:5]
    fcntl.fcntl(0, F_SETPIPE_SZ, 4096)
    open(ready, "w").close()
    if mode == "stall":
        time.sleep(3)
    with open(out, "wb") as copy:
        while True:
            block = os.read(0, 256 if mode == "slow" else 65536)
            if not block:
                break
            copy.write(block)
            copy.flush()
            if mode == "slow":
                time.sleep(0.02)
    open(done, "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
