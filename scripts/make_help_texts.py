#!/usr/bin/python3
"""Builds the Help window's thirteen texts and the manual page.

The manual page source (man macros with @VERSION@ for the program's version
and @DATE@ for that version's date)
is the one source of both the installed qelm.1 and help page 0, which this
script lays out in fixed columns for the monospaced font. Pages 1 to 12 are
prose files: blocks separated by empty lines; a block whose first line starts
at the left margin is running text, filled and justified here; any other
block is kept as written.

Usage: make_help_texts.py VERSION_HEADER MANUAL_SOURCE PAGES_DIR OUT_CPP OUT_MAN
"""
import re
import sys

WIDTH = 61  # longest line of every page

# Pages 1 to 12 in page order: file stem (also the constant's stem) and the
# number of newlines that end the page.
PAGES = [("control", 2), ("magnify", 1), ("line", 1), ("load", 1), ("save", 1),
         ("histogram", 1), ("image_header", 1), ("predictions", 1), ("statistics", 1),
         ("settings", 1), ("properties", 1), ("background", 1)]

NBSP = "\x01"  # an unpaddable space while lines are filled


def version_of(header):
    text = open(header, encoding="ascii").read()
    parts = [re.search(r"qelm_version_%s\s*=\s*(\d+)" % p, text) for p in ("major", "minor", "patch")]
    if not all(parts):
        sys.exit("make_help_texts: no version constants in " + header)
    date = re.search(r'qelm_version_date\s*=\s*"(\d{4}-\d\d-\d\d)"', text)
    if not date:
        sys.exit("make_help_texts: no version date in " + header)
    return ".".join(m.group(1) for m in parts), date.group(1)


def justify(words, width):
    """One line of words widened to width by spreading spaces over the gaps."""
    if len(words) == 1:
        return words[0]
    gaps = len(words) - 1
    spare = width - sum(len(w) for w in words)
    line = ""
    for i, w in enumerate(words[:-1]):
        # the gaps that take one space more are the rightmost ones
        extra = spare // gaps + (1 if i >= gaps - spare % gaps else 0)
        line += w + " " * extra
    return line + words[-1]


def fill(text, indent, first_prefix=None):
    """Running text filled to WIDTH at indent, every line but the last justified.
    first_prefix, when given, takes the place of the first line's indent."""
    words = text.split()
    width = WIDTH - indent
    lines, current = [], []
    for w in words:
        if len(w) > width:
            sys.exit("make_help_texts: word too long for a line: " + w)
        if current and sum(len(x) for x in current) + len(current) + len(w) > width:
            lines.append(justify(current, width))
            current = []
        current.append(w)
    if current:
        lines.append(" ".join(current))
    out = [" " * indent + line for line in lines]
    if first_prefix is not None and out:
        out[0] = first_prefix + out[0][len(first_prefix):]
    return [line.replace(NBSP, " ") for line in out]


def prose_page(path, endings):
    blocks = open(path, encoding="ascii").read().strip("\n").split("\n\n")
    out = []
    for block in blocks:
        if not block.startswith(" "):
            out.extend(fill(block, 0))
        else:
            out.extend(block.rstrip().split("\n"))
        out.append("")
    out.pop()
    return "\n" + "\n".join(out) + "\n" * endings


ESCAPES = [("\\-", "-"), ("\\fB", ""), ("\\fI", ""), ("\\fR", ""), ("\\fP", ""), ("\\&", ""),
           ("\\(aq", "'"), ("\\e", "\\")]


def plain(text):
    text = text.replace("\\ ", NBSP)
    for escape, replacement in ESCAPES:
        text = text.replace(escape, replacement)
    if "\\" in text:
        sys.exit("make_help_texts: escape the page renderer does not know: " + text)
    return text


class manual_layout:
    """The subset of the man macros the manual uses, laid out in columns:
    headings at 1, body at 4, .RS moves the body right, .TP puts its tag at
    the body's column and its text the given width further right."""

    def __init__(self):
        self.lines = []
        self.words = []        # running text waiting to be filled
        self.base = 4          # column of the body
        self.stack = []        # bases saved by .RS
        self.text_indent = 4   # column the running text fills from
        self.fill_mode = True
        self.tag_width = None  # set while a .TP waits for its tag line
        self.tag = None        # a tag short enough to share the text's first line
        self.sections = 0

    def blank(self):
        # none after a heading, and never two
        if self.lines and self.lines[-1] != " " and not re.match(r" \S", self.lines[-1]):
            self.lines.append(" ")

    def flush(self):
        if self.words:
            prefix = None
            if self.tag is not None:
                prefix = " " * self.base + self.tag.ljust(self.text_indent - self.base)
            self.lines.extend(fill(" ".join(self.words), self.text_indent, prefix))
        elif self.tag is not None:
            self.lines.append(" " * self.base + self.tag)
        self.words, self.tag = [], None

    def request(self, name, args):
        if name in ("\\\"", "TH", "nh"):  # comments, the title line, no hyphenation
            return
        self.flush()
        if name == "SH":
            if self.sections:
                self.blank()
            self.sections += 1
            self.lines.append(" " + plain(args.strip('"')))
            self.base = self.text_indent = 4
            self.stack = []
        elif name in ("PP", "LP", "P"):
            self.blank()
            self.text_indent = self.base
        elif name == "RS":
            self.stack.append(self.base)
            self.base += int(args)
            self.text_indent = self.base
        elif name == "RE":
            self.base = self.stack.pop()
            self.text_indent = self.base
        elif name == "TP":
            self.blank()
            self.tag_width = int(args)
        elif name == "TQ":
            self.tag_width = self.text_indent - self.base
        elif name == "br":
            pass
        elif name == "sp":
            self.blank()
        elif name == "nf":
            self.fill_mode = False
        elif name == "fi":
            self.fill_mode = True
        else:
            sys.exit("make_help_texts: request the page renderer does not know: ." + name)

    def text(self, line):
        line = plain(line)
        if self.tag_width is not None:
            self.text_indent = self.base + self.tag_width
            self.tag_width = None
            if len(line) + 1 <= self.text_indent - self.base:
                self.tag = line
            else:
                self.lines.append(" " * self.base + line)
        elif self.fill_mode:
            self.words.append(line)
        else:
            self.lines.append((" " * self.base + line).rstrip())

    def page(self):
        self.flush()
        return "\n" + "\n".join(self.lines) + "\n"


def manual_page(source):
    layout = manual_layout()
    for line in source.split("\n"):
        if line.startswith("."):
            parts = line[1:].split(None, 1)
            layout.request(parts[0] if parts else "", parts[1] if len(parts) > 1 else "")
        elif line.strip():
            layout.text(line)
        else:
            sys.exit("make_help_texts: empty line in the manual source")
    return layout.page()


def c_string(text):
    out = []
    for line in text.splitlines(keepends=True):
        escaped = line.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
        out.append('    "%s"' % escaped)
    return "\n".join(out)


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    header, manual_source, pages_dir, out_cpp, out_man = sys.argv[1:]
    version, date = version_of(header)
    source = open(manual_source, encoding="ascii").read().replace("@VERSION@", version)
    source = source.replace("@DATE@", date).rstrip("\n")
    texts = [("qelm", manual_page(source))]
    for stem, endings in PAGES:
        texts.append((stem, prose_page("%s/%s.txt" % (pages_dir, stem), endings)))
    for stem, text in texts:
        for line in text.split("\n"):
            if len(line) > WIDTH:
                sys.exit("make_help_texts: a line of the %s page is longer than %d: %s" % (stem, WIDTH, line))
    with open(out_man, "w", encoding="ascii") as man:
        man.write(source + "\n")
    with open(out_cpp, "w", encoding="ascii") as cpp:
        cpp.write("// Made by scripts/make_help_texts.py from ui/help/; edit those files instead.\n")
        cpp.write('#include "ui/help/help_texts.h"\n\n')
        for stem, text in texts:
            cpp.write("const char %s_help_text[] =\n%s;\n\n" % (stem, c_string(text)))
        cpp.write("const char* const help_texts[help_text_count] = {\n")
        for stem, _ in texts:
            cpp.write("    %s_help_text,\n" % stem)
        cpp.write("};\n")


if __name__ == "__main__":
    main()
