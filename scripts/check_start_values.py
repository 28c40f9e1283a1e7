#!/usr/bin/python3
"""Holds each state file's variables and its start snapshot together.

A state file defines its variables at file scope with their start values and
lists them, after the definitions, in one start_snapshot (core/start_values.h),
whose restore the file's reset routine calls. A variable left off the list is
never reset, a listed one defined after the snapshot is read before it is
made, and a listed name that the file does not define is another file's. This
check fails on each of these, and on every file-scope definition it cannot
read (a variable made by a constructor call, say), so that none passes unseen.
The snapshot is known by its type, whatever its name. A variable that deliberately keeps its value
over resets says so at its definition, in a comment that begins "not reset:"
and gives the reason.

Usage: check_start_values.py FILE...   (prints the faults; status 1 if any)
"""
import re
import sys

MARKER = "not reset:"

TOKEN = re.compile(
    r"""(?P<comment>//[^\n]*|/\*.*?\*/)
      | (?P<pre>^[ \t]*\#(?:\\\n|[^\n])*)
      | (?P<raw>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
      | (?P<string>(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
      | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])+')
      | (?P<name>[A-Za-z_]\w*)
      | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
      | (?P<punct>::|->|\S)
      | (?P<space>\s+)""",
    re.S | re.M | re.X)

OPEN = {"(": ")", "[": "]", "{": "}"}
SKIPPED_STARTS = {"using", "typedef", "static_assert", "template", "friend", "extern", "asm"}
TYPE_KEYS = {"struct", "class", "union", "enum"}
SPECIFIERS = {"static", "inline", "thread_local", "volatile", "mutable", "alignas"}


def tokens_of(text):
    """(kind, text, line) of every token; comments kept aside by line."""
    tokens, comments, line = [], {}, 1
    for m in TOKEN.finditer(text):
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        value = m.group(kind)
        if kind == "comment":
            for k, part in enumerate(value.split("\n")):
                comments.setdefault(line + k, []).append(part)
        elif kind not in ("space", "pre"):
            tokens.append((kind, value, line))
        line += value.count("\n")
    return tokens, comments


class Statement:
    def __init__(self, tokens, body, in_anonymous, after_body=False):
        self.tokens = tokens        # up to the ';' or the body's '{'
        self.body = body            # a function body or a type's members followed
        self.in_anonymous = in_anonymous
        self.after_body = after_body  # the declarators after a type's body, the type's head before them

    @property
    def lines(self):
        return self.tokens[0][2], self.tokens[-1][2]


def skip_group(tokens, i):
    """Index after the bracket group opening at i."""
    depth = 0
    while i < len(tokens):
        t = tokens[i][1]
        if t in OPEN:
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def statements(tokens, i=0, anonymous=False, out=None):
    """The declarations at namespace scope, namespaces opened; returns (list, index after the scope)."""
    out = [] if out is None else out
    while i < len(tokens):
        t = tokens[i][1]
        if t == "}":
            return out, i + 1
        if t == ";":
            i += 1
            continue
        if t == "namespace":
            j = i + 1
            while j < len(tokens) and tokens[j][1] not in ("{", ";", "="):
                j += 1
            if j < len(tokens) and tokens[j][1] == "{":
                _, i = statements(tokens, j + 1, anonymous or j == i + 1, out)
                continue
        if t == "extern" and i + 2 < len(tokens) and tokens[i + 1][0] == "string" and tokens[i + 2][1] == "{":
            _, i = statements(tokens, i + 3, anonymous, out)
            continue
        i = one_statement(tokens, i, anonymous, out)
    return out, i


def one_statement(tokens, i, anonymous, out):
    start, assigned = i, False
    while i < len(tokens):
        t = tokens[i][1]
        if t == ";":
            out.append(Statement(tokens[start:i], False, anonymous))
            return i + 1
        if t == "=":
            assigned = True
        if t == "{":
            before = tokens[i - 1][1] if i > start else ""
            type_head = tokens[start][1] in TYPE_KEYS or (
                tokens[start][1] in SPECIFIERS | {"typedef"} and any(k[1] in TYPE_KEYS for k in tokens[start:i]))
            if not assigned and (before in (")", "const", "noexcept", "override", "final", "try") or type_head):
                out.append(Statement(tokens[start:i], True, anonymous))
                brace, i = i, skip_group(tokens, i)
                if type_head:  # a type's definition ends with its ';' (after any declarators)
                    after = i
                    while i < len(tokens) and tokens[i][1] != ";":
                        i = skip_group(tokens, i) if tokens[i][1] in OPEN else i + 1
                    if i > after:  # struct x { ... } name...; defines variables of the type
                        out.append(Statement(tokens[start:brace] + tokens[after:i], False, anonymous,
                                             after_body=True))
                    return i + 1
                return i
        if t in OPEN:
            i = skip_group(tokens, i)
            continue
        if t == "}":  # a stray close: the scope ends here
            out.append(Statement(tokens[start:i], False, anonymous))
            return i
        i += 1
    if i > start:
        out.append(Statement(tokens[start:i], False, anonymous))
    return i


def split_top(tokens, separator):
    """Pieces of tokens between separators outside brackets (and outside <> before any '=')."""
    pieces, piece, depth, angle, assigned = [], [], 0, 0, False
    for tok in tokens:
        t = tok[1]
        if t in OPEN:
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
        elif depth == 0 and not assigned and t == "<":
            angle += 1
        elif depth == 0 and not assigned and t == ">" and angle:
            angle -= 1
        elif depth == 0 and t == "=":
            assigned = True
        if t == separator and depth == 0 and angle == 0:
            pieces.append(piece)
            piece, assigned = [], False
            continue
        piece.append(tok)
    pieces.append(piece)
    return pieces


def declarator_head(piece):
    """The declarator before its initializer ('=', or a braced one)."""
    depth, angle = 0, 0
    for k, tok in enumerate(piece):
        t = tok[1]
        if depth == 0 and t == "<":
            angle += 1
        elif depth == 0 and t == ">" and angle:
            angle -= 1
        elif depth == 0 and angle == 0 and t == "=":
            return piece[:k]
        elif depth == 0 and angle == 0 and t == "{" and k > 0:
            return piece[:k]
        if t in OPEN:
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
    return piece


def declared_name(head):
    """(name, kind) of a declarator: kind 'variable', 'function' or None."""
    names = [k for k, tok in enumerate(head) if tok[0] == "name"]
    # (*name) or (&name): a pointer to a function or an array.
    for k in range(len(head) - 2):
        if head[k][1] == "(" and head[k + 1][1] in ("*", "&") and head[k + 2][0] == "name":
            return head[k + 2][1], "variable"
    # name(...) at the top: a function's declaration when the parentheses hold
    # parameters; a variable made by a constructor call, or a list this check
    # cannot tell from one, is not read (a start value is written with '=' or
    # braces).
    depth = 0
    for k, tok in enumerate(head):
        if tok[1] == "(" and depth == 0 and k > 0 and head[k - 1][0] == "name":
            inside = head[k + 1:skip_group(head, k) - 1]
            return head[k - 1][1], "function" if are_parameters(inside) else None
        if tok[1] in OPEN:
            depth += 1
        elif tok[1] in (")", "]", "}"):
            depth -= 1
    # Trailing [size] groups are the array's.
    end = len(head)
    while end > 0 and head[end - 1][1] == "]":
        k = end - 1
        while k > 0 and head[k][1] != "[":
            k -= 1
        end = k
    names = [tok for tok in head[:end] if tok[0] == "name"]
    if not names:
        return None, None
    return names[-1][1], "variable"


BUILTIN_TYPES = {"void", "bool", "char", "short", "int", "long", "float", "double", "signed", "unsigned",
                 "size_t", "auto", "const", "volatile"}


def are_parameters(inside):
    """Whether the tokens between a declarator's parentheses are a parameter list.

    Each parameter must show it is one: a built-in type, a '*' or '&', or a type
    and a name; a lone name or a literal may as well be a constructor's argument.
    """
    pieces = split_top(inside, ",")
    if pieces == [[]]:
        return True
    for piece in pieces:
        head = declarator_head(piece)
        words = [tok[1] for tok in head]
        if any(tok[0] not in ("name", "punct", "number") for tok in head):
            return False
        if not any(w in ("*", "&", ".") or w in BUILTIN_TYPES for w in words) and \
                sum(tok[0] == "name" for tok in head) < 2:
            return False
    return True


def is_constant(type_tokens, head):
    """A constant (or a reference): nothing for a reset to give back."""
    words = [tok[1] for tok in type_tokens + head]
    if "constexpr" in words or "&" in words:
        return True
    if "const" not in words:
        return False
    last_star = max((k for k, w in enumerate(words) if w == "*"), default=-1)
    return last_star < 0 or "const" in words[last_star + 1:]


def is_type_declaration(words):
    """struct name; enum class name : int; and the like: a type named, nothing defined."""
    if "=" in words:
        return False
    if words[:2] in (["enum", "class"], ["enum", "struct"]):
        words = words[1:]
    if ":" in words:
        words = words[:words.index(":")]
    return len(words) <= 2


def definitions(stmts):
    """(name, first line, last line) of every variable a statement list defines,
    and the first line of each definition this check cannot read (name None)."""
    found = []
    for s in stmts:
        if s.body or not s.tokens:
            continue
        words = [t[1] for t in s.tokens]
        lead = 0
        while lead < len(words) and words[lead] in ("__extension__",):
            lead += 1
        first = words[lead] if lead < len(words) else ""
        if first in SKIPPED_STARTS or first in TYPE_KEYS and not s.after_body and is_type_declaration(words[lead:]):
            continue
        pieces = split_top(s.tokens, ",")
        base = []  # the type the later declarators of the statement share
        for n, piece in enumerate(pieces):
            head = declarator_head(piece)
            if any(tok[1] == "start_snapshot" for tok in head):
                continue  # the snapshot itself, known by its type
            name, kind = declared_name(head)
            if not kind:
                found.append((name, piece[0][2] if piece else s.tokens[0][2], None))
                continue
            # What comes after the name (sizes, parameters) says nothing of constness.
            upto = head[:1 + min(k for k, tok in enumerate(head) if tok[1] == name)]
            if n == 0:
                base = upto[:-1]
                while base and base[-1][1] in ("*", "&", "(", "const"):
                    base = base[:-1]
                constant = is_constant([], upto)
            else:
                constant = is_constant(base, upto)
            if kind != "variable" or constant:
                continue
            # After a type's body the definition starts at its declarator, not at the type's head.
            first = next(tok[2] for tok in head if tok[1] == name) if s.after_body else piece[0][2]
            found.append((name, first, piece[-1][2]))
    return found


def snapshot_names(tokens):
    """(names listed, line of the snapshot) of the file's start_snapshot, or (None, None)."""
    for k, tok in enumerate(tokens):
        if tok[1] != "start_snapshot" or k + 2 >= len(tokens) or tokens[k + 1][0] != "name":
            continue
        if tokens[k + 2][1] not in ("(", "{"):
            continue
        end = skip_group(tokens, k + 2)
        names = []
        for arg in split_top(tokens[k + 3:end - 1], ","):
            words = [t[1] for t in arg]
            if words[:2] == ["zero_start", "("]:
                words = words[2:]
            if words and re.match(r"[A-Za-z_]\w*$", words[0]):
                names.append(words[0])
        return names, tok[2]
    return None, None


def marked(comments, code_lines, first, last):
    """The marker on the definition's lines, or on a comment line of its own just above."""
    lines = range(first - 1 if first - 1 not in code_lines else first, last + 1)
    return any(MARKER in c for line in lines for c in comments.get(line, []))


def faults_of(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    tokens, comments = tokens_of(text)
    listed, snapshot_line = snapshot_names(tokens)
    if listed is None:
        return [f"{path}: no start_snapshot"]
    stmts, _ = statements(tokens)
    code_lines = {tok[2] for tok in tokens}
    defined = definitions(stmts)
    faults = []
    names = {}
    for name, first, last in defined:
        if last is None:
            what = f"the definition of {name}" if name else "a definition"
            faults.append(f"{path}:{first}: cannot read {what} (write a start value with '=' or braces)")
            continue
        names[name] = first
        if marked(comments, code_lines, first, last):
            continue
        if name not in listed:
            faults.append(f"{path}:{first}: {name} is not in the start snapshot (list it, or mark it "
                          f"\"// {MARKER} why\")")
        elif first > snapshot_line:
            faults.append(f"{path}:{first}: {name} is defined after the start snapshot that lists it")
    for name in listed:
        if name not in names:
            faults.append(f"{path}:{snapshot_line}: the start snapshot lists {name}, which this file does not define")
    seen = set()
    for name in listed:
        if name in seen:
            faults.append(f"{path}:{snapshot_line}: the start snapshot lists {name} twice")
        seen.add(name)
    return faults


def main(paths):
    faults = [f for path in paths for f in faults_of(path)]
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
