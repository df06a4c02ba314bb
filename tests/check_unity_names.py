#!/usr/bin/env python3
"""Lists every name local to a file (anonymous namespace, static function or variable,
file-scope type, alias, constant or macro) that another .cpp of the same folder defines too;
fails when there is any.

Usage: check_unity_names.py [SOURCE_ROOT]   (default: the folder above this script)

The build compiles the files of a folder in unity batches of a few files each, and which
files share a batch depends on how many the folder holds. Two files that define the same
local name build apart today and break the build when a new file moves them into one batch,
far from the change that did it; with overloads the call in one file can even bind the
other's function without an error. So the names must differ within a folder whatever the
batches are today. Every folder counts on its own, nested folders too: the game's batched
folders (TALIVERNE_UNITY_FOLDERS in the top CMakeLists.txt) and every folder of tests/ but
support/.

It reads the sources as text (no build): comments, strings and preprocessor lines aside, it
follows braces to know what stands at namespace scope.
"""
import os
import re
import sys

TOKEN = re.compile(r"""
    (?P<id>[A-Za-z_]\w*)
  | (?P<num>\d[\w.']*)
  | (?P<punct>::|->|\[\[|\]\]|[{}()\[\];,=<>:*&~!])
  | (?P<other>\S)
""", re.X)
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)")
UNDEF = re.compile(r"^\s*#\s*undef\s+([A-Za-z_]\w*)")
TYPE_KEYS = {"struct", "class", "union", "enum"}
SPECIFIERS = {"static", "inline", "constexpr", "consteval", "constinit", "const", "extern",
              "thread_local", "volatile", "mutable", "unsigned", "signed", "typename"}


def strip_code(text):
    """The text with comments, string and character literals blanked and preprocessor
    lines removed (their line breaks kept); and the macros the file leaves defined."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    lines = "".join(out).split("\n")
    macros = {}
    kept = []
    continued = False
    for number, line in enumerate(lines, 1):
        if continued or line.lstrip().startswith("#"):
            m = DEFINE.match(line)
            if m and not continued:
                macros[m.group(1)] = number
            m = UNDEF.match(line)
            if m and not continued:
                macros.pop(m.group(1), None)
            continued = line.rstrip().endswith("\\")
            kept.append("")
        else:
            kept.append(line)
    return "\n".join(kept), macros


def tokens(code):
    for number, line in enumerate(code.split("\n"), 1):
        for m in TOKEN.finditer(line):
            yield m.group(0), m.lastgroup, number


def drop_prefixes(decl):
    """The declaration without template heads and attributes."""
    out = []
    i = 0
    while i < len(decl):
        t = decl[i][0]
        if t == "template" and i + 1 < len(decl) and decl[i + 1][0] == "<":
            depth, i = 0, i + 1
            while i < len(decl):
                if decl[i][0] == "<":
                    depth += 1
                elif decl[i][0] == ">":
                    depth -= 1
                    if depth == 0:
                        break
                i += 1
            i += 1
            continue
        if t == "[[":
            while i < len(decl) and decl[i][0] != "]]":
                i += 1
            i += 1
            continue
        out.append(decl[i])
        i += 1
    return out


def top_level(decl):
    """The tokens of a declaration outside parentheses, brackets and angle brackets."""
    depth = 0
    for k, tok in enumerate(decl):
        t = tok[0]
        if depth == 0:
            yield k, tok
        if t in ("(", "[", "<"):
            depth += 1
        elif t in (")", "]", ">") and depth > 0:
            depth -= 1


def declared_names(decl, ends_with_brace):
    """(name, line, what, is_static) for a declaration at namespace scope; what is
    "type", "alias", "function" or "variable"."""
    decl = drop_prefixes(decl)
    if not decl:
        return []
    words = [t[0] for t in decl]
    first = words[0]
    if first in ("namespace", "using") and len(words) > 1 and words[1] == "namespace":
        return []
    if first in ("using", "namespace"):
        if len(words) > 2 and words[2] == "=" and decl[1][1] == "id":
            # the same alias twice is allowed; only its meaning may differ
            return [(words[1], decl[1][2], "alias " + " ".join(words[3:]), False)]
        return []  # a using-declaration: names something declared elsewhere
    if first == "typedef":
        for k in range(len(decl) - 1):
            if words[k] == "(" and words[k + 1] == "*" and k + 2 < len(decl):
                return [(words[k + 2], decl[k + 2][2], "alias " + " ".join(words), False)]
        ids = [t for t in decl if t[1] == "id"]
        return [(ids[-1][0], ids[-1][2], "alias " + " ".join(words), False)] if ids else []
    is_static = "static" in words
    const = "const" in words or "constexpr" in words
    if "extern" in words or first in ("friend", "static_assert"):
        return []
    # A type defined here: struct X {, class X : base {, enum class X : int {.
    for k, tok in top_level(decl):
        if tok[0] in ("(", "="):
            break
        if tok[0] in TYPE_KEYS:
            j = k + 1
            while j < len(decl) and decl[j][0] in ("class", "struct"):
                j += 1
            if ends_with_brace or (j + 1 < len(decl) and decl[j + 1][0] in (":", "{")):
                if j < len(decl) and decl[j][1] == "id" and not (j + 1 < len(decl) and decl[j + 1][0] == "::"):
                    return [(decl[j][0], decl[j][2], "type", is_static)]
                return []
            break
    # A function: a return type, an unqualified name, then its parameters.
    level = list(top_level(decl))
    for idx, (k, tok) in enumerate(level):
        if tok[0] == "=":
            break
        if tok[0] == "(":
            if k == 0 or decl[k - 1][1] != "id" and decl[k - 1][0] not in (">",):
                return []
            name_k = k - 1
            if decl[name_k][0] == "operator" or (name_k >= 1 and decl[name_k - 1][0] == "operator"):
                return []
            if name_k >= 1 and decl[name_k - 1][0] in ("::", "~"):
                return []  # a member or a qualified name, declared elsewhere
            before = [w for w in words[:name_k] if w not in SPECIFIERS]
            if not before:
                return []  # a macro's use, like TEST_F(suite, Name)
            # T name(args) { ... } or T name(args); both a function here; T name(value);
            # is a variable only with a constant-looking argument, which we leave aside.
            return [(decl[name_k][0], decl[name_k][2], "function", is_static)]
    # A variable: type then names, up to an initialiser.
    names = []
    expect = True
    for k, tok in level:
        if tok[0] == ",":
            expect = True
            continue
        if tok[0] in ("=", "{", ";"):
            expect = False
            continue
        if expect and tok[1] == "id" and k > 0:
            nxt = decl[k + 1][0] if k + 1 < len(decl) else ";"
            prev = decl[k - 1][0]
            if nxt in ("=", ",", ";", "[", "{") and prev != "::":
                before = [w for w in words[:k] if w not in SPECIFIERS and w not in ("*", "&")]
                if before or names:
                    names.append((tok[0], tok[2], "variable", is_static, const))
                    expect = False
    return [(n, ln, what, st or c) for n, ln, what, st, c in names]


def local_names(path):
    """{name: (line, what)} for the names the file defines that no other file can see."""
    with open(path, encoding="utf-8", errors="replace") as f:
        code, macros = strip_code(f.read())
    found = {}

    def keep(name, line, what):
        # names in different named namespaces do not meet: each file's code finds its own
        found.setdefault("::".join(namespaces + [name]), (line, what))

    namespaces = []  # the named namespaces the scope stack is in

    for name, line in macros.items():
        keep(name, line, "macro")
    # scope stack: "anon", ("ns", names it adds) for a named namespace or linkage block, or
    # "other" (a body of a class, function, enum or initialiser)
    stack = []
    decl = []
    enum_body = None  # the depth of an unscoped enum's body at namespace scope, inside it
    enum_prev = None
    pending_after_brace = False

    def at_namespace_scope():
        return all(s != "other" for s in stack)

    def in_anon():
        return "anon" in stack

    for text, kind, line in tokens(code):
        tok = (text, kind, line)
        if not at_namespace_scope():
            if enum_body == len(stack) and kind == "id" and enum_prev in ("{", ","):
                keep(text, line, "enumerator")  # an unscoped enum's names leak outward
            if enum_body == len(stack):
                enum_prev = text
            if text == "{":
                stack.append("other")
            elif text == "}":
                stack.pop()
                if enum_body is not None and len(stack) < enum_body:
                    enum_body = None
                if at_namespace_scope() and not pending_after_brace:
                    decl = []
            continue
        if text == ";":
            for name, ln, what, local in declared_names(decl + [tok], False):
                if in_anon() or local or what == "type" or what.startswith("alias"):
                    keep(name, ln, what)
            decl = []
            pending_after_brace = False
            continue
        if text == "{":
            words = [t[0] for t in drop_prefixes(decl)]
            if words[:1] == ["namespace"]:
                named = [w for w in words[1:] if w not in ("::", "inline")]
                stack.append(("ns", len(named)) if named else "anon")
                namespaces.extend(named)
                decl = []
                continue
            if words[:1] == ["extern"] and len(words) <= 2:
                stack.append(("ns", 0))
                decl = []
                continue
            names = declared_names(decl, True)
            pending_after_brace = False
            for name, ln, what, local in names:
                if in_anon() or local or what == "type" or what.startswith("alias"):
                    keep(name, ln, what)
            if names and names[0][2] in ("type", "variable"):
                pending_after_brace = True  # struct X {...} x; / int a[] = {...};
            elif not names and any(w in TYPE_KEYS for w in words):
                pending_after_brace = True  # enum { A, B };
            if "enum" in words and "class" not in words and "struct" not in words:
                enum_body = len(stack) + 1
                enum_prev = "{"
            stack.append("other")
            # what may follow the closing brace: struct X {...} x; declares x, and
            # int a[] = {...}; nothing more
            if pending_after_brace and names and names[0][2] == "type" or not names and pending_after_brace:
                decl = [("<type>", "id", line)]
            elif pending_after_brace:
                decl = [("=", "punct", line)]
            else:
                decl = []
            continue
        if text == "}":
            if stack:
                top = stack.pop()
                if isinstance(top, tuple):
                    del namespaces[len(namespaces) - top[1]:]
            decl = []
            continue
        decl.append(tok)
    return found


def unity_folders(root):
    """Every folder whose .cpp files the build batches: the game's batched folders and their
    subfolders, and the folders of tests/ (support/ holds no program of its own)."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"set\(TALIVERNE_UNITY_FOLDERS([^)]*)\)", f.read())
    if not m:
        raise SystemExit("check_unity_names: no TALIVERNE_UNITY_FOLDERS in CMakeLists.txt")
    tops = m.group(1).split()
    tests = os.path.join(root, "tests")
    tops += [os.path.join("tests", d) for d in sorted(os.listdir(tests))
             if d != "support" and os.path.isdir(os.path.join(tests, d))]
    for top in tops:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            cpps = sorted(f for f in files if f.endswith(".cpp"))
            if cpps:
                yield os.path.relpath(base, root), [os.path.join(base, f) for f in cpps]


def check(root):
    problems = []
    files = 0
    for folder, paths in unity_folders(root):
        seen = {}
        for path in paths:
            files += 1
            for name, (line, what) in sorted(local_names(path).items()):
                seen.setdefault(name, []).append((os.path.basename(path), line, what))
        for name, places in sorted(seen.items()):
            meanings = {what for _, _, what in places}
            if len(places) > 1 and not (len(meanings) == 1 and places[0][2].startswith("alias ")):
                where = " and ".join(f"{f}:{ln} ({what.split(' ')[0]})" for f, ln, what in places)
                problems.append(f"{folder}: `{name}` is local to {where}")
    return problems, files


# Two files of one folder as the check must read them: every kind of local name once in
# each, beside names that are not local (members, exported functions, a macro's use).
SELF_TEST = {
    "a.cpp": """#include <vector>
#define LOCAL_MACRO 3
namespace {
int helper(int x) { return x; }
constexpr int LIMIT = 4;
struct work { int a; };
enum { RED, GREEN };
using alias = int;
using same = int;
}
static float scale(float v) { return v; }
const int COUNT = 3;
namespace game { static void inner() {} int exported(int) { return 1; } }
void a::member() { int local = 0; }
TEST_F(suite, Name) { int y = 2; }
class outer final : public base { int x; };
const char* text = "namespace { int hidden; }";
""",
    "b.cpp": """namespace {
float helper(float x) { return x; }  // an overload: it would bind without an error
int LIMIT = 5;
class work {};
enum colour { GREEN = 2 };
using alias = long;
using same = int;
}
#define LOCAL_MACRO 4
static double scale = 1.0;
int COUNT();
int hidden;
namespace game { static void inner() {} int exported(int) { return 2; } }
namespace other { static void inner2() {} }
void a::member() { int local = 0; }
TEST_F(suite, Name2) { int y = 2; }
struct outer {};
""",
}
SELF_TEST_CLASHES = {"GREEN", "LIMIT", "LOCAL_MACRO", "alias", "game::inner", "helper", "outer",
                     "scale", "work"}


def self_test():
    """The names the check must find in SELF_TEST, and no others; a message when not."""
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "tests"))
        os.makedirs(os.path.join(root, "core"))
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write("set(TALIVERNE_UNITY_FOLDERS core)\n")
        for name, text in SELF_TEST.items():
            with open(os.path.join(root, "core", name), "w") as f:
                f.write(text)
        problems, _ = check(root)
    found = {re.match(r"core: `([^`]+)`", p).group(1) for p in problems}
    if found != SELF_TEST_CLASHES:
        return ("check_unity_names reads local names wrongly: missed "
                f"{sorted(SELF_TEST_CLASHES - found)}, wrongly found {sorted(found - SELF_TEST_CLASHES)}")
    return None


def main(argv):
    broken = self_test()
    if broken:
        print(broken)
        return 1
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems, files = check(root)
    for p in problems:
        print(p)
    if files == 0:
        print("check_unity_names: no source read below " + root)
        return 1
    if problems:
        print(f"{len(problems)} names local to two files of one folder; rename one of each "
              "(any two files of a folder may share a unity batch)")
        return 1
    print(f"no file-local name repeated within a folder ({files} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
