#!/usr/bin/python3
"""Runs qelm's two display-less jobs on damaged variants of every fixture.

Usage: corrupt_variants.py QELM [COUNT] [--seed N] [--jobs N] [--keep DIR]

The seed files are the project's fixtures: those made by the fixture scripts
(SMV, miniCBF and full CBF, EDF, Bruker, mar345 and older MAR, R-AXIS, marccd,
HDF5 with and without filters, TIFF, MRC, NumPy) and the committed arrays.
Each gets COUNT variants (default 300): truncated at a random point, header
bytes flipped, or a declared size (a number in a text header, or a 16/32-bit
field in a binary one) changed by +-1, x2, to 0 or to 2^31. Two HDF5 seeds
carry a family of damage of their own, their first variant always of it: the
stored size of compact data changed (compact.h5), and a virtual dataset's
mapping pointed back at the dataset itself (virtual.h5). Every variant is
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
import struct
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
    # Last, so that the other seeds' variants stay those of a given --seed.
    return seeds + [os.path.join(made, name) for name in sorted(FAMILIES)]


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


def compact_size(data, rng, first=False):
    """The stored size of compact data changed (to 0 in a seed's first
    variant: the library then copies from a null pointer). The data stands in
    the dataset's header (version 1 object header): a layout message (type 8,
    its size, flags, 3 reserved bytes) of version 3, class 0 (compact), then
    the data's size and bytes. The library copies the dataset's size out of it
    whatever that field says."""
    found = [m for m in re.finditer(rb"\x08\x00(..).\x00\x00\x00\x03\x00(..)", data, re.S)
             if struct.unpack("<H", m.group(1))[0] >= 4 + struct.unpack("<H", m.group(2))[0]]
    if not found:
        return flip(data, rng)
    at = rng.choice(found).start(2)
    size = struct.unpack_from("<H", data, at)[0]
    out = bytearray(data)
    sizes = [0] if first else [0, 1, size // 2, max(size - 2, 0), size * 2 & 0xFFFF]
    struct.pack_into("<H", out, at, rng.choice(sizes))
    return bytes(out)


def lookup3(key):
    """Bob Jenkins' lookup3 hash (hashlittle, initial value 0): HDF5's metadata checksum."""
    mask = 0xFFFFFFFF

    def rot(x, k):
        return ((x << k) | (x >> (32 - k))) & mask

    # v = [a, b, c]; each step (x, y, z, k) of the mix: x = (x - y) ^ rot(y, k); y += z.
    mix = ((0, 2, 1, 4), (1, 0, 2, 6), (2, 1, 0, 8), (0, 2, 1, 16), (1, 0, 2, 19), (2, 1, 0, 4))
    # each step (x, y, k) of the final: x = (x ^ y) - rot(y, k).
    final = ((2, 1, 14), (0, 2, 11), (1, 0, 25), (2, 1, 16), (0, 2, 4), (1, 0, 14), (2, 1, 24))
    n = len(key)
    v = [(0xDEADBEEF + n) & mask] * 3
    at = 0
    while n > 12:
        v = [(x + w) & mask for x, w in zip(v, struct.unpack_from("<3I", key, at))]
        for x, y, z, k in mix:
            v[x] = ((v[x] - v[y]) & mask) ^ rot(v[y], k)
            v[y] = (v[y] + v[z]) & mask
        n -= 12
        at += 12
    if n == 0:
        return v[2]
    v = [(x + w) & mask for x, w in zip(v, struct.unpack("<3I", key[at:] + bytes(12 - n)))]
    for x, y, k in final:
        v[x] = ((v[x] ^ v[y]) - rot(v[y], k)) & mask
    return v[2]


def global_heap_objects(data):
    """(offset, size) of each object of the file's global heap collections
    ("GCOL", version, 3 reserved, collection size; objects of index, count,
    4 reserved, size, the bytes padded to 8; index 0 is the free space)."""
    at = data.find(b"GCOL")
    while at >= 0 and at + 16 <= len(data):
        end = min(at + struct.unpack_from("<Q", data, at + 8)[0], len(data))
        p = at + 16
        while p + 16 <= end:
            index, _, _, size = struct.unpack_from("<HHIQ", data, p)
            if index == 0 or p + 16 + size > end:
                break
            yield p + 16, size
            p += 16 + (size + 7) // 8 * 8
        at = data.find(b"GCOL", at + 4)


SELF = b"/entry/data/data"  # the image dataset of every HDF5 seed


def virtual_self(data, rng, first=False):
    """A virtual dataset's first mapping pointed back at the dataset itself:
    in its global-heap block (version 0, 8-byte entry count, then the source
    file and dataset names, each NUL-ended, the selections, and a lookup3
    checksum of all before it) the source dataset becomes SELF, when its name
    is as long, and the block's checksum is made again."""
    out = bytearray(data)
    for at, size in global_heap_objects(data):
        block = data[at:at + size]
        if size < 14 or block[0] != 0 or struct.unpack_from("<I", block, size - 4)[0] != lookup3(block[:-4]):
            continue
        file_end = block.find(b"\0", 9)
        name_end = block.find(b"\0", file_end + 1)
        if file_end < 0 or name_end - file_end - 1 != len(SELF):
            continue
        out[at + file_end + 1:at + name_end] = SELF
        struct.pack_into("<I", out, at + size - 4, lookup3(bytes(out[at:at + size - 4])))
        return bytes(out)
    return flip(data, rng)


# Damage that byte changes hardly ever make, by the seed that holds what it damages.
FAMILIES = {"compact.h5": compact_size, "virtual.h5": virtual_self}


def variant(data, rng, family=None):
    return rng.choice([truncate, flip, change_size] + ([family] if family else []))(data, rng)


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
            family = FAMILIES.get(os.path.basename(seed_path))
            made.append([("%s_%d%s" % (base, k, ext), family(data, rng, True) if family and k == 0 else
                          variant(data, rng, family)) for k in range(count)])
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
