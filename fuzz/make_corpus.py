#!/usr/bin/python3
"""Seed corpora of the fuzz targets, from the project's fixtures.

Usage: make_corpus.py OUTDIR    (makes OUTDIR/<target>/ for every target)

The files are those the fixture scripts make and the committed arrays; each
target gets the files of its reader family, small codec and option inputs
are written here, and fuzz/regressions/<target>/ holds inputs that once
crashed a target.
"""
import json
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
                                                 "unwritten_chunk.h5", "compact.h5", "compact_short.h5",
                                                 "virtual.h5"])],
}


def denzo_record(h, k, l, x, y):
    """A reflection record as the DENZO tests write one: h k l, the position from character 49."""
    return ("%4d%4d%4d" % (h, k, l)).ljust(49) + "%9.1f%9.1f  0.5\n" % (x, y)


SIX = " 1.0 2.0 3.0 4.0 5.0 6.0\n"
DENZO_PREAMBLE = "title line\n" + SIX * 3 + "separator\n"
DENZO_SEEDS = [
    DENZO_PREAMBLE + denzo_record(1, 2, 3, 10, 20) + denzo_record(-1, 0, 4, 500.5, 300.25) + "999 3 2\n 123\n 456\n"
    + "wavelength 1.0\ndistance 250\nx beam 94.5 y beam 95.1\nspot elliptical 0.4 0.6 0.1\n"
    + "background elliptical 1 2 3\n",
    "HEADER of the file\nsecond header line\n" + SIX * 3 + "sep 1\nsep 2\n" + denzo_record(5, 5, 5, 1, 1)
    + "999 5 5\n 00100\n 01110\n 11211\n 01110\n 00100\n",
    DENZO_PREAMBLE + denzo_record(1, 1, 1, 10, 10) + "999 3 2\n 123\n 456\nx beam nan y beam 1e30\n",
    DENZO_PREAMBLE + denzo_record(1, 1, 1, 10, 10) + "  short record\n",
    "DPS-PF A1.0\n10.5 20.5\n30 40 1 2 3\n",
    "",
]
# Genfile descriptions for tests/fixtures/make_genfile.py, as the genfile tests give them.
GENFILE_SEEDS = [
    {"pixel_size": 0.1, "layout": "new", "packs": [{"id": 1, "ccx": 3, "ccy": -2, "ccomega": 30.0, "xtofra": 1.5,
                                                    "nfull": 2, "records": [[1, 2, 3, 0, 0, 10, 20],
                                                                            [2, 0, 0, 2, 1, 5, 5],
                                                                            [3, 0, 0, 4, 0, 1, 1]]}]},
    {"pixel_size": 0.1, "layout": "old", "packs": [{"id": 0, "records": [[1, 1, 1, 0, 0, 1, 1]]},
                                                   {"id": 1, "records": [[1, 0, 0, 3, 0, 1, 1],
                                                                         [999, 0, 0, 1, 0, 1, 1]]}]},
    {"pixel_size": 0.1, "layout": "new", "packs": [{"id": 1, "nspot": 5, "records": [[1, 2, 3, 0, 0, 10, 20]]}],
     "truncate": 1000},
]
SPOT_SEEDS = [
    "10 20\n30.5 40.5 7.25\n1 2 3 4 5\n\nnot a spot\n",
    "DPS-PF A1.0\n20.00 10.00\n40.50 30.50 1 2 3\n",
    "nan inf\n1e30 -1e30 5\n-9999 -9999\n",
]
SOCKET_SEEDS = [
    "load_image /nonexistent/b.img\nsave_image /nonexistent/s.tif\nslab 3\nslabs 2\ngroup 2\nstride 4\n",
    "define_type 256 t red t 10\nload_spots -5\nnan 5 3\n"
    "define_type 3 t red t 10\nbox 0 0\nload_spots 2\n30 20 3\n60 50 3\nend_of_pack\n",
    "colors Invert\nraise_window Load\nlower_window mag\nrings 2.5 3.1\nrings off\nrings\n"
    "set_contrast_min 10\nset_contrast_max 900qelm_exec_commandprint_header\nexit",
]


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
        small["denzo"] = [t.encode() for t in DENZO_SEEDS]
        small["spot_files"] = [t.encode() for t in SPOT_SEEDS]
        small["socket"] = [t.encode() for t in SOCKET_SEEDS]
        small["genfile"] = []
        for k, description in enumerate(GENFILE_SEEDS):
            json_path, gen_path = os.path.join(work, "gen_%d.json" % k), os.path.join(work, "gen_%d.gen" % k)
            with open(json_path, "w") as f:
                json.dump(description, f)
            subprocess.run([PYTHON, os.path.join(FIXTURES, "make_genfile.py"), json_path, gen_path], **quiet)
            small["genfile"].append(open(gen_path, "rb").read())
        for target, inputs in small.items():
            os.makedirs(os.path.join(out, target), exist_ok=True)
            for k, data in enumerate(inputs):
                open(os.path.join(out, target, "made_%d" % k), "wb").write(data)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
