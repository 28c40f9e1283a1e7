#!/usr/bin/python3
"""Paired timing for the benchmarks: qelm and its peer run in turn so that a
change of the machine's load falls on both, medians of the runs, the load
they ran at, and a load generator that keeps every core busy.

  median(values)                    the median
  process_seconds(argv, cwd, env)   wall and CPU seconds (user + system) of one whole process
  paired(runs, *works)              each work run in turn, runs times: a list of results per work
  load_now()                        "load L (R runnable)": the 1-minute load average and the
                                    threads running or ready to run this instant
  busy_cores(count)                 a context: count processes spinning at normal priority,
                                    each ending by itself after at most its time limit or
                                    when this process has gone
"""
import os
import statistics
import subprocess
import sys
import time

SPIN_LIMIT = 600  # seconds a load process runs at most, should its owner not stop it


def median(values):
    return statistics.median(values)


def process_seconds(argv, cwd=None, env=None):
    """Wall and CPU seconds of one whole process, from its start to its end."""
    t0 = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - t0
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, argv)
    return wall, usage.ru_utime + usage.ru_stime


def paired(runs, *works):
    """Runs the works in turn, runs rounds; the results of each work in a list."""
    results = [[] for _ in works]
    for _ in range(runs):
        for got, work in zip(results, works):
            got.append(work())
    return results


def runnable_now():
    with open("/proc/loadavg") as f:
        return int(f.read().split()[3].split("/")[0])


def load_now():
    return "load %.1f (%d runnable)" % (os.getloadavg()[0], runnable_now())


class busy_cores:
    """count processes that spin until the context ends (or SPIN_LIMIT passes, or this process ends)."""

    def __init__(self, count=None):
        self.count = count or os.cpu_count()
        self.children = []

    def __enter__(self):
        # Each spinner also ends when its owner has gone (it is then another's child).
        spin = ("import os, time\nend = time.monotonic() + %d\n"
                "while time.monotonic() < end and os.getppid() == %d: pass\n" % (SPIN_LIMIT, os.getpid()))
        self.children = [subprocess.Popen([sys.executable, "-c", spin]) for _ in range(self.count)]
        time.sleep(0.5)  # every spinner running before the first timed run
        return self

    def __exit__(self, *exc):
        for child in self.children:
            child.kill()
        for child in self.children:
            child.wait()
        self.children = []
        return False
