#!/usr/bin/python3
"""scripts/check_start_values.py on a small state file: the file as it is
passes, and each way a variable and the snapshot can part fails, naming the
variable and its line."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "check_start_values.py")
FIXTURE = os.path.join(HERE, "state_fixture.cpp")
SNAPSHOT = "const start_snapshot starts(smoothing, "
MARKED = "int loaded_once = 0;  // not reset: the library keeps what it was given"

# (what the variant does, its edits as (old, new) texts applied in turn, what
# the report says, or (a text on the line it names, what it says); None: the
# check passes).
VARIANTS = [
    ("as it is", [], None),
    ("a definition added without its entry", [(MARKED, MARKED + "\nlong added_later = 3;")],
     "added_later is not in the start snapshot"),
    ("an entry dropped from the list", [(SNAPSHOT, "const start_snapshot starts(")],
     "smoothing is not in the start snapshot"),
    ("a second declarator left off", [("last_row, on_change", "on_change")], "last_row is not in the start snapshot"),
    ("an array added without its entry", [("double ring_radii[8] = {};", "double ring_radii[8] = {};\nint counts[4][4];")],
     "counts is not in the start snapshot"),
    ("a string defined after the snapshot",
     [("void reset_fixture_state()", "std::string late_text = \"x\";\nvoid reset_fixture_state()")],
     "late_text is not in the start snapshot"),
    ("a listed string removed", [("std::string last_path = \"/tmp\";\n", "")],
     "the start snapshot lists last_path, which this file does not define"),
    ("a listed string moved after the snapshot",
     [("std::string last_path = \"/tmp\";\n", ""), ("}  // namespace\n", "}  // namespace\nstd::string last_path;\n")],
     "last_path is defined after the start snapshot that lists it"),
    ("a name listed that the file lacks", [(SNAPSHOT, SNAPSHOT + "elsewhere, ")],
     "the start snapshot lists elsewhere, which this file does not define"),
    ("a name listed twice", [(SNAPSHOT, SNAPSHOT + "smoothing, ")], "lists smoothing twice"),
    ("a marked exception on its own line above",
     [(MARKED, MARKED + "\n// not reset: kept for the process\nint keeps_going = 1;")], None),
    ("a mark after one definition covers not the next", [(MARKED, MARKED + "\nint next_one = 2;")],
     "next_one is not in the start snapshot"),
    ("constants, functions and types need no entry",
     [("int unused_helper(int v)", "static const int limit = 4;\nextern int declared_elsewhere;\n"
       "struct other { int a; };\nint helper2();\nint unused_helper(int v)")], None),
    ("no snapshot at all", [("const start_snapshot starts(", "const int starts_not = (")], "no start_snapshot"),
    ("the snapshot found by its type, whatever its name", [("starts", "initial"), ("starts", "initial")], None),
    # Definitions the check cannot read fail, by line, rather than pass unseen.
    ("a variable made by a constructor call", [(MARKED, MARKED + "\nstd::string made_by_call(4, 'x');")],
     ("made_by_call", "cannot read the definition of made_by_call")),
    ("a constructor call from a variable", [(MARKED, MARKED + "\nrange copied_range(kept_range);")],
     ("copied_range", "cannot read the definition of copied_range")),
    ("a constructor call of two names", [(MARKED, MARKED + "\nrange pair_range(first_row, last_row);")],
     ("pair_range", "cannot read the definition of pair_range")),
    ("function declarations still read as functions",
     [(MARKED, MARKED + "\nint takes_range(range r);\nvoid takes_all(const range&, int, ...);\nrange none();")], None),
    ("a variable declared after a struct's body", [("    int low, high;\n};", "    int low, high;\n} bounds;")],
     ("} bounds", "bounds is not in the start snapshot")),
    ("a variable declared after an enum's body",
     [("struct range {", "enum mode { off, on } current_mode = on;\nstruct range {")],
     ("current_mode", "current_mode is not in the start snapshot")),
    ("a variable of an unnamed struct", [(MARKED, MARKED + "\nstatic struct { int a; } hidden_pair = {};")],
     ("hidden_pair", "hidden_pair is not in the start snapshot")),
    ("a variable of an elaborated type", [(MARKED, MARKED + "\nstruct range spelled_range;")],
     ("spelled_range", "spelled_range is not in the start snapshot")),
    ("a struct's variable listed is read",
     [("    int low, high;\n};", "    int low, high;\n} bounds;"), (SNAPSHOT, SNAPSHOT + "bounds, ")], None),
]


def run(text):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        r = subprocess.run([sys.executable, CHECK, path], capture_output=True, text=True)
    finally:
        os.unlink(path)
    return r.returncode, r.stdout + r.stderr, path


def main():
    with open(FIXTURE, encoding="utf-8") as f:
        original = f.read()
    failures = 0
    for what, edits, said in VARIANTS:
        text = original
        for old, new in edits:
            assert old in text, f"{what}: the fixture holds no {old!r}"
            text = text.replace(old, new, 1)
        status, output, path = run(text)
        if isinstance(said, tuple):  # (text on the line the report names, what it says)
            anchor, said = said
            said = f"{path}:{text[:text.index(anchor)].count(chr(10)) + 1}: {said}"
        ok = (status == 0 and not output) if said is None else (status == 1 and said in output)
        if not ok:
            print(f"FAIL {what}: status {status}, said {output!r}, expected {said!r}")
            failures += 1
        else:
            print(f"ok   {what}")
    # The line of the report is the definition's.
    status, output, path = run(original.replace(MARKED, MARKED + "\nlong added_later = 3;", 1))
    line = original[:original.index("int loaded_once")].count("\n") + 2
    if f"{path}:{line}: added_later" not in output:
        print(f"FAIL the report names line {line}: {output!r}")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
