"""The environment the checks run the real binary in, in line mode: no
terminal type, a printer target and a CSV export of the check's own (or no
export at all), whatever the environment of the test run sets, so that a
check never prints or exports to the operator's own targets."""
import os


def environment(printer, csv=None):
    """os.environ without TERM, with AMORTIZE_PRINTER=printer and, when
    given, AMORTIZE_CSV=csv (otherwise AMORTIZE_CSV unset)."""
    env = dict(os.environ, AMORTIZE_PRINTER=printer)
    env.pop("TERM", None)
    env.pop("AMORTIZE_CSV", None)
    if csv is not None:
        env["AMORTIZE_CSV"] = csv
    return env
