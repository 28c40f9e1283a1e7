#!/usr/bin/python3
"""Runs qelm's two display-less jobs on damaged variants of every fixture.

Usage: corrupt_variants.py QELM [COUNT] [--seed N] [--jobs N] [--keep DIR]

The seed files are the project's fixtures: those made by the fixture scripts
(SMV, miniCBF and full CBF, EDF, Bruker, mar345 and older MAR, R-AXIS, marccd,
HDF5 with and without filters, TIFF, MRC, NumPy) and the committed arrays.
Each gets COUNT variants (default 300): truncated at a random point, header
bytes flipped, or a declared size (a number in a text header, or a 16/32-bit
field in a binary one) changed by +-1, x2, to 0 or to 2^31. Every variant is
run with "-sa -smv32bits" and "-sa -printheader" (QELM should be the
sanitizer build). A run that dies of a signal, ends past the time limit, or
prints a sanitizer report fails the script; so does a failure (non-zero
status) that prints no message. The last line reads "N passed, N failed".
"""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
PYTHON = "/usr/bin/python3"
TIME_LIMIT = 90  # seconds per run: the HDF5 header walk and dataset probe each end after 5 s of
# their own CPU time, which a loaded machine stretches to at most 30 s of waiting
SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|UndefinedBehaviorSanitizer")
HEADER_BYTES = 1024  # what counts as the header for flips and size fields


def make_seeds(work):
    """The seed files, one per format and layout, made by the fixture scripts."""
    made = os.path.join(work, "made")
    os.makedirs(made)
    subprocess.run([PYTHON, os.path.join(FIXTURES, "make_format_headers.py"), made], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([PYTHON, os.path.join(FIXTURES, "make_plate_frames.py"), made], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([PYTHON, os.path.join(FIXTURES, "hdf5_fixtures.py"), "damaged", made], check=True,
                   stdout=subprocess.DEVNULL)
    skip = (".i32", ".txt", ".raw", ".gz", ".bz2", ".xz", ".Z", ".lz4", ".size", ".numpy")
    seeds = []
    for directory in (made, os.path.join(FIXTURES, "arrays"), os.path.join(FIXTURES, "cbf")):
        for name in sorted(os.listdir(directory)):
            path = os.path.join(directory, name)
            # The damaged HDF5 set is damaged already; its whole file is the seed.
            if name.endswith(skip) or (directory == made and name.endswith(".h5") and name not in
                                       ("whole.h5", "data.h5")):
                continue
            if os.path.isfile(path) and os.path.getsize(path) > 0:
                seeds.append(path)
    return seeds


def size_fields(data):
    """Places in the header that look like declared sizes: (offset, length, value, kind)."""
    head = data[:HEADER_BYTES]
    fields = []
    for m in re.finditer(rb"(?<![0-9.])[0-9]{1,9}(?![0-9.])", head):
        fields.append((m.start(), m.end() - m.start(), int(m.group()), "text"))
    for width, fmt in ((4, "<I"), (4, ">I"), (2, "<H"), (2, ">H")):
        for at in range(0, len(head) - width + 1, width):
            value = int.from_bytes(head[at:at + width], "little" if fmt[0] == "<" else "big")
            if 2 <= value <= 65536:
                fields.append((at, width, value, fmt))
    return fields


def change_size(data, rng):
    fields = size_fields(data)
    if not fields:
        return flip(data, rng)
    at, length, value, kind = rng.choice(fields)
    new = rng.choice([value + 1, max(value - 1, 0), value * 2, 0, 2 ** 31])
    out = bytearray(data)
    if kind == "text":
        text = str(new).encode()
        out[at:at + length] = text
    else:
        width = 4 if "I" in kind else 2
        new &= (1 << (8 * width)) - 1
        out[at:at + width] = new.to_bytes(width, "little" if kind[0] == "<" else "big")
    return bytes(out)


def flip(data, rng):
    out = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        at = rng.randrange(min(len(out), HEADER_BYTES))
        out[at] ^= 1 << rng.randrange(8)
    return bytes(out)


def truncate(data, rng):
    return data[:rng.randrange(len(data))]


def variant(data, rng):
    return rng.choice([truncate, flip, change_size])(data, rng)


def run_job(qelm, args, cwd):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("QELM_SHOW_PIXELS", None)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    try:
        r = subprocess.run([qelm, "-sa"] + args, cwd=cwd, env=env, capture_output=True, timeout=TIME_LIMIT,
                           stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return "hang", ""
    err = r.stderr.decode("latin-1")
    if SANITIZER.search(err):
        return "sanitizer", err
    if r.returncode < 0:
        return "crash (%s)" % signal.Signals(-r.returncode).name, err
    # A failure must say why: something beyond the version line.
    said = [line for line in err.splitlines() if line.strip() and not line.startswith("Qelm Version")]
    if r.returncode != 0 and not said:
        return "silent failure", err
    return ("ok" if r.returncode == 0 else "failed"), err


def main():
    args = sys.argv[1:]
    keep = None
    seed = 20
    if "--keep" in args:
        keep = args[args.index("--keep") + 1]
        del args[args.index("--keep"):args.index("--keep") + 2]
    if "--seed" in args:
        seed = int(args[args.index("--seed") + 1])
        del args[args.index("--seed"):args.index("--seed") + 2]
    jobs = 2
    if "--jobs" in args:
        jobs = int(args[args.index("--jobs") + 1])
        del args[args.index("--jobs"):args.index("--jobs") + 2]
    qelm = os.path.abspath(args[0])
    count = int(args[1]) if len(args) > 1 else 300
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="qelm_variants_")
    passed = failed = 0
    tally = {}
    try:
        seeds = make_seeds(work)
        runs = os.path.join(work, "runs")
        os.makedirs(runs)
        made = []
        for seed_path in seeds:
            data = open(seed_path, "rb").read()
            base, ext = os.path.splitext(os.path.basename(seed_path))
            made.append([("%s_%d%s" % (base, k, ext), variant(data, rng)) for k in range(count)])
        # Run round by round over the fixtures, so that a run stopped early
        # has reached every format.
        cases = [per_seed[k] for k in range(count) for per_seed in made]

        def one(case):
            name, data = case
            path = os.path.join(runs, name)
            with open(path, "wb") as f:
                f.write(data)
            outcomes, bad = [], None
            for job in (["-smv32bits", name, name + ".out.img"], ["-printheader", name]):
                outcome, err = run_job(qelm, job, runs)
                outcomes.append(outcome)
                if outcome not in ("ok", "failed"):
                    bad = (outcome, job[0], err)
                    if keep:
                        os.makedirs(keep, exist_ok=True)
                        shutil.copy(path, keep)
            for leftover in (path, path + ".out.img"):
                if os.path.exists(leftover):
                    os.remove(leftover)
            return name, outcomes, bad

        with ThreadPoolExecutor(max_workers=jobs) as pool:
            for name, outcomes, bad in pool.map(one, cases):
                for outcome in outcomes:
                    tally[outcome] = tally.get(outcome, 0) + 1
                if (passed + failed) % 2000 == 1999:
                    print("... %d variants run, %d failed; runs: %s" %
                          (passed + failed + 1, failed, ", ".join("%s %d" % kv for kv in sorted(tally.items()))),
                          flush=True)
                if bad:
                    failed += 1
                    print("FAIL %s on %s %s\n%s" % (bad[0], name, bad[1], bad[2][-2000:]), flush=True)
                else:
                    passed += 1
        print("seeds: %d, variants each: %d, runs: %s" % (len(seeds), count,
                                                        ", ".join("%s %d" % kv for kv in sorted(tally.items()))))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
