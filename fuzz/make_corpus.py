#!/usr/bin/python3
"""Seed corpora of the fuzz targets, from the project's fixtures.

Usage: make_corpus.py OUTDIR    (makes OUTDIR/<target>/ for every target)

The files are those the fixture scripts make and the committed arrays; each
target gets the files of its reader family, small codec and option inputs
are written here, and fuzz/regressions/<target>/ holds inputs that once
crashed a target.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")
PYTHON = "/usr/bin/python3"

# target: (directory key, file names or suffixes)
FAMILIES = {
    "smv": [("made", ["smv.img"]), ("plates", ["padded.img"])],
    "cbf": [("made", ["full.cbf", "full_cbf.img"]), ("cbf", ["plain_20x12.cbf"])],
    "minicbf": [("made", ["pilatus.img"]), ("cbf", ["pilatus_63x41.cbf"])],
    "mar": [("plates", [".mar", ".mar2300"]), ("made", ["plate.mar2300"])],
    "raxis": [("plates", ["raxis2.img", "raxis4.img"])],
    "marccd": [("plates", [".mccd"])],
    "bruker": [("plates", [".sfrm"]), ("made", ["frame.sfrm"])],
    "edf": [("arrays", [".edf"]), ("made", ["frame.edf"])],
    "tiff": [("arrays", [".tif"]), ("made", ["little.tif", "little_tiff.img", "big_tiff.img"])],
    "mrc": [("arrays", [".mrc"]), ("made", ["volume.mrc", "stack.mrcs"])],
    "numpy": [("arrays", [".npy"]), ("made", ["array.npy"])],
    "hdf5": [("made", ["data.h5"]), ("damaged", ["whole.h5", "walk_crash.h5", "lz4_short.h5", "external.h5",
                                                 "unwritten_chunk.h5"])],
}


def matches(name, patterns):
    return any(name == p or (p.startswith(".") and name.endswith(p)) for p in patterns)


def main():
    out = sys.argv[1]
    work = tempfile.mkdtemp(prefix="qelm_corpus_")
    try:
        dirs = {"made": os.path.join(work, "made"), "plates": os.path.join(work, "plates"),
                "damaged": os.path.join(work, "damaged"), "arrays": os.path.join(FIXTURES, "arrays"),
                "cbf": os.path.join(FIXTURES, "cbf")}
        quiet = {"stdout": subprocess.DEVNULL, "check": True}
        subprocess.run([PYTHON, os.path.join(FIXTURES, "make_format_headers.py"), dirs["made"]], **quiet)
        subprocess.run([PYTHON, os.path.join(FIXTURES, "make_plate_frames.py"), dirs["plates"]], **quiet)
        subprocess.run([PYTHON, os.path.join(FIXTURES, "hdf5_fixtures.py"), "damaged", dirs["damaged"]], **quiet)
        for target, sources in FAMILIES.items():
            target_dir = os.path.join(out, target)
            os.makedirs(target_dir, exist_ok=True)
            for key, patterns in sources:
                for name in sorted(os.listdir(dirs[key])):
                    if matches(name, patterns):
                        shutil.copy(os.path.join(dirs[key], name), os.path.join(target_dir, key + "_" + name))
        # Inputs that once crashed a target stay in its corpus.
        regressions = os.path.join(HERE, "regressions")
        for target in sorted(os.listdir(regressions)):
            for name in sorted(os.listdir(os.path.join(regressions, target))):
                os.makedirs(os.path.join(out, target), exist_ok=True)
                shutil.copy(os.path.join(regressions, target, name), os.path.join(out, target, "regression_" + name))
        smv = open(os.path.join(dirs["made"], "smv.img"), "rb").read()
        small = {
            "byte_offset": [b"\x10\x00" + bytes([1, 2, 0x80, 0x10, 0x00, 0x80, 0, 0x80, 1, 0, 0, 0, 5]),
                            open(os.path.join(FIXTURES, "cbf", "pilatus_63x41.cbf"), "rb").read()[-3000:]],
            "pack": [b"\x08\x08" + bytes(range(64)), b"\x03\x02" + b"\x00" * 16],
            "options": [b"-sa\n-smv32bits\nin.img\nout.img", b"-slab\n3\n-slabs\n2\n-hdf5dataset\n/entry/data\nx.h5",
                        b"-rotate\n90\n-flip\n1\n-iscale\n0.25\n-offset\n-3\n-uint\na.img", b"-nx\n100\n-ny\n50\n-skip\n7",
                        b"-pixelmap\n/nonexistent.h5\n-sa", b"-group\n3\n-autoload\n-printheader\nf.cbf"],
            "smv": [smv.replace(b"SIZE1=", b"SIZE1=9", 1)],
        }
        for target, inputs in small.items():
            os.makedirs(os.path.join(out, target), exist_ok=True)
            for k, data in enumerate(inputs):
                open(os.path.join(out, target, "made_%d" % k), "wb").write(data)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
