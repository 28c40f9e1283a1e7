#!/usr/bin/python3
"""OpenMP's waits in the display-less jobs, whole process against whole process.

GCC's OpenMP runtime lets an idle worker spin some 300,000 rounds before it
sleeps; qelm asks for 10,000 (GOMP_SPINCOUNT) by starting itself again with
the count set, in the jobs where that pays. Each job is run in turn as qelm
runs it (no count given: its own choice), with GOMP_SPINCOUNT=300000 (the
runtime's default, which qelm keeps as the user's) and with
GOMP_SPINCOUNT=10000 given from outside (the short waits without the second
start), first on the machine as it is, then with every core kept busy by a
load generator. Prints medians of the paired runs, wall and CPU time (user +
system), and the load average they ran at.

  job_waits.py QELM SCRATCH
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import launch_bench  # noqa: E402
import paired  # noqa: E402

RUNS = 11
VARIANTS = (("qelm (own choice)", None), ("GOMP_SPINCOUNT=300000", "300000"), ("GOMP_SPINCOUNT=10000", "10000"))


def jobs(smv, cbf, h5):
    return [("-sa -smv32bits HDF5 4148 x 4362", ["-sa", "-smv32bits", h5, "out.img"]),
            ("-sa -smv32bits miniCBF 2463 x 2527", ["-sa", "-smv32bits", cbf, "out.img"]),
            ("-sa SMV 4096 x 4096 to SMV", ["-sa", smv, "out.img"]),
            ("-sa SMV 4096 x 4096 to TIFF", ["-sa", smv, "out.tif"]),
            ("-sa SMV 4096 x 4096 to JPEG", ["-sa", smv, "out.jpg"]),
            ("-find_peaks SMV 4096 x 4096", ["-find_peaks", smv]),
            ("-sa -printheader HDF5", ["-sa", "-printheader", h5]),
            ("-sa -printheader SMV", ["-sa", "-printheader", smv])]


def environment(count):
    env = dict(os.environ)
    env.pop("GOMP_SPINCOUNT", None)
    env.pop("OMP_WAIT_POLICY", None)
    if count:
        env["GOMP_SPINCOUNT"] = count
    return env


def run_job(qelm, args, scratch, env):
    """The job's wall and CPU seconds, its output removed first (qelm keeps an existing file)."""
    for name in ("out.img", "out.tif", "out.jpg"):
        if os.path.exists(os.path.join(scratch, name)):
            os.remove(os.path.join(scratch, name))
    return paired.process_seconds([qelm] + args, scratch, env)


def measure(qelm, scratch, frames, title):
    print("%s (medians of %d paired runs; wall ms / CPU ms; ratio = variant / qelm's own, wall)" % (title, RUNS))
    print("  %-36s" % "job" + "".join("  %-27s" % name for name, _ in VARIANTS))
    loads = []
    for name, args in jobs(*frames):
        works = [lambda env=environment(count): run_job(qelm, args, scratch, env) for _, count in VARIANTS]
        for work in works:
            work()  # the file in the page cache
        results = paired.paired(RUNS, *works)
        loads.append(os.getloadavg()[0])
        walls = [paired.median([w for w, _ in r]) for r in results]
        cpus = [paired.median([c for _, c in r]) for r in results]
        cells = ["%7.1f / %7.1f  %5.2f x" % (w * 1e3, c * 1e3, w / walls[0]) for w, c in zip(walls, cpus)]
        print("  %-36s" % name + "".join("  %-27s" % c for c in cells))
    print("  ran at load %.1f to %.1f (%s at the end)" % (min(loads), max(loads), paired.load_now()))


def main(qelm, scratch):
    frames = [path for _, path in launch_bench.make_frames(scratch)]  # SMV, miniCBF, HDF5
    print("%d processors" % os.cpu_count())
    measure(qelm, scratch, frames, "display-less jobs, the machine as it is")
    with paired.busy_cores():
        measure(qelm, scratch, frames, "display-less jobs, every core busy (%d spinning processes)" % os.cpu_count())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
