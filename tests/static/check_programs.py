#!/usr/bin/env python3
"""Fails when a script or test of the repository starts a program that a fresh machine
would lack: one that tools/bootstrap.sh neither installs itself nor gets as a dependency
of what it installs (nor as part of every Debian system: Essential or required).

    check_programs.py SOURCE_DIR

It lists the programs the repository starts, from
  - Python: subprocess.run/Popen/call/check_call/check_output, os.exec*/os.spawn*
    and shutil.which, with the program given literally or by a constant;
  - shell scripts (*.sh and files with a shell #! line): the command words;
  - CMake files: the program after COMMAND and the names given to find_program;
finds the package that owns each on this machine (dpkg -S) and checks that package
against bootstrap's list with its dependencies (dpkg-query). Each failure names the
program, where it is started and what is wrong.
"""

import ast
import os
import re
import shutil
import subprocess
import sys

SKIP_DIRS = {".git", "__pycache__", "corpus"}
BOOTSTRAP = os.path.join("tools", "bootstrap.sh")
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"

# Shell words that start no program of their own.
SHELL_WORDS = set("""
    if then else elif fi for while until do done case esac in function select time ! { } [[ ]] ((
    . : [ alias bg bind break builtin caller cd command compgen complete continue declare dirs
    disown echo enable eval exec exit export false fc fg getopts hash help history jobs kill let
    local logout mapfile popd printf pushd pwd read readarray readonly return set shift shopt
    source suspend test times trap true type typeset ulimit umask unalias unset wait
""".split())
# Words that run the program named by their first operand.
SHELL_PREFIXES = {"exec", "env", "nice", "nohup", "sudo", "time", "xargs", "timeout", "flock"}
# Words that only ask whether a program exists; the script handles its absence.
SHELL_PROBES = {"command", "type", "hash"}

PYTHON_STARTERS = {("subprocess", n) for n in ("run", "Popen", "call", "check_call", "check_output")}
PYTHON_STARTERS |= {("os", n) for n in ("execv", "execve", "execvp", "execvpe", "execl", "execlp",
                                         "spawnv", "spawnvp", "spawnl", "spawnlp", "system", "popen")}
PYTHON_WHICH = {("shutil", "which")}


class Use:
    """One start of a program: names are alternatives (any one of them will do)."""

    def __init__(self, names, path, line):
        self.names = tuple(names)
        self.where = "%s:%d" % (path, line)


# ------------------------------------------------------------------- finding files

def repository_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        # Build folders (build/, build-*/ ...) and generated trees hold no sources.
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")
                         and not (rel == "." and d.startswith(".") and d != ".ci"))
        for name in sorted(files):
            yield os.path.relpath(os.path.join(folder, name), root)


def kind_of(root, rel):
    name = os.path.basename(rel)
    if name.endswith(".py"):
        return "python"
    if name == "CMakeLists.txt" or name.endswith(".cmake"):
        return "cmake"
    if name.endswith(".sh"):
        return "shell"
    try:
        with open(os.path.join(root, rel), "rb") as f:
            first = f.readline(200)
    except OSError:
        return None
    if re.match(rb"#!\s*/\S*(/env\s+)?(ba|da)?sh\b", first) or re.match(rb"#!/usr/bin/env\s+(ba)?sh\b", first):
        return "shell"
    if re.match(rb"#!\S*python", first) or re.match(rb"#!/usr/bin/env\s+python", first):
        return "python"
    return None


# ------------------------------------------------------------------- Python

def _dotted(node):
    if isinstance(node, ast.Attribute) and isinstance(node.value, ast.Name):
        return node.value.id, node.attr
    return None


def python_uses(rel, text, constants):
    tree = ast.parse(text, rel)
    # Local names bound to a literal list or text anywhere in the file (a command
    # built first and run later).
    local = {}
    for node in ast.walk(tree):
        if isinstance(node, ast.Assign) and len(node.targets) == 1 and isinstance(node.targets[0], ast.Name):
            local.setdefault(node.targets[0].id, node.value)

    def program(node, depth=0):
        if depth > 4 or node is None:
            return None
        if isinstance(node, ast.Constant) and isinstance(node.value, str):
            return node.value.split()[0] if node.value.strip() else None
        if isinstance(node, (ast.List, ast.Tuple)):
            return program(node.elts[0], depth + 1) if node.elts else None
        if isinstance(node, ast.BinOp) and isinstance(node.op, ast.Add):
            return program(node.left, depth + 1)
        if isinstance(node, ast.Name):
            if node.id in local:
                return program(local[node.id], depth + 1)
            return constants.get(node.id)
        if isinstance(node, ast.Attribute) and _dotted(node) != ("sys", "executable"):
            return constants.get(node.attr)
        return None

    uses = []
    for node in ast.walk(tree):
        if not isinstance(node, ast.Call) or not node.args:
            continue
        name = _dotted(node.func)
        if name in PYTHON_STARTERS or name in PYTHON_WHICH:
            found = program(node.args[0])
            if found:
                uses.append(Use([found], rel, node.lineno))
    return uses


def python_constants(texts):
    """Module-level NAME = "text" of every Python file (harness.WINE and the like)."""
    constants = {}
    for rel, text in texts:
        try:
            tree = ast.parse(text, rel)
        except SyntaxError:
            continue
        for node in tree.body:
            if (isinstance(node, ast.Assign) and len(node.targets) == 1 and isinstance(node.targets[0], ast.Name)
                    and isinstance(node.value, ast.Constant) and isinstance(node.value.value, str)
                    and node.targets[0].id.isupper() and node.value.value.strip()):
                constants.setdefault(node.targets[0].id, node.value.value.split()[0])
    return constants


# ------------------------------------------------------------------- shell

def _skip_to(text, i, close):
    """Index after the bracket that closes the one before i (nested, quotes respected)."""
    depth, opening = 1, {"}": "{", ")": "("}[close]
    while i < len(text) and depth:
        c = text[i]
        if c == "\\":
            i += 1
        elif c == "'":
            i = text.find("'", i + 1) if text.find("'", i + 1) >= 0 else len(text)
        elif c == opening:
            depth += 1
        elif c == close:
            depth -= 1
        i += 1
    return i


def shell_tokens(text):
    """(kind, word, line) of a shell script: kind is "word" or "sep" (a command ends:
    ; & | && || newline, or a subshell or command substitution opens or closes). Quoted
    texts, ${...}, $((...)), comments and here-documents are words or skipped; words
    that hold quotes or expansions come back as "$"."""
    i, line, n = 0, 1, len(text)
    heredocs = []
    word, word_line, dynamic = [], 1, False
    tokens = []

    def flush():
        nonlocal word, dynamic
        if word or dynamic:
            tokens.append(("word", "$" if dynamic else "".join(word), word_line))
        word, dynamic = [], False

    while i < n:
        c = text[i]
        if not word and not dynamic:
            word_line = line
        if c == "\\" and i + 1 < n:
            if text[i + 1] == "\n":
                line += 1
            else:
                word.append(text[i + 1])
            i += 2
            continue
        if c in " \t":
            flush()
            i += 1
            continue
        if c == "\n":
            flush()
            tokens.append(("sep", "\n", line))
            line += 1
            i += 1
            for tag in heredocs:
                end = re.compile(r"^\t*" + re.escape(tag) + r"$", re.M).search(text, i)
                stop = end.end() if end else n
                line += text.count("\n", i, stop)
                i = stop
            heredocs = []
            continue
        if c == "#" and not word and not dynamic:
            i = text.find("\n", i) if text.find("\n", i) >= 0 else n
            continue
        if c in "'\"":
            close = i + 1
            while close < n and text[close] != c:
                close += 2 if c == '"' and text[close] == "\\" else 1
            if c == '"':
                # Command substitutions inside double quotes run programs too.
                start = text.find("$(", i, close)
                while start >= 0 and not text.startswith("$((", start):
                    stop = _skip_to(text, start + 2, ")")
                    inner = shell_tokens(text[start + 2:stop - 1])
                    offset = line + text.count("\n", i, start) - 1
                    tokens.append(("sep", "$(", line))
                    tokens.extend((k, w, l + offset) for k, w, l in inner)
                    tokens.append(("sep", ")", line))
                    start = text.find("$(", stop, close)
            line += text.count("\n", i, close)
            dynamic = True
            i = close + 1
            continue
        if c == "$":
            dynamic = True
            if text.startswith("$((", i):
                stop = _skip_to(text, i + 3, ")")
                stop = _skip_to(text, stop, ")") if text.startswith(")", stop) is False else stop + 1
            elif text.startswith("${", i):
                stop = _skip_to(text, i + 2, "}")
            elif text.startswith("$(", i):
                flush()
                tokens.append(("sep", "$(", line))
                i += 2
                continue
            else:
                stop = i + 1
            line += text.count("\n", i, stop)
            i = stop
            continue
        if c == "`":
            flush()
            tokens.append(("sep", "`", line))
            i += 1
            continue
        if text.startswith("<<", i) and not text.startswith("<<<", i):
            here = re.compile(r"<<-?\s*['\"]?(\w+)['\"]?").match(text, i)
            if here:
                flush()
                heredocs.append(here.group(1))
                i = here.end()
                continue
        if text.startswith("((", i) and not word:
            # Arithmetic, as in for ((...)) or ((n >= 1)): no command inside.
            flush()
            stop = _skip_to(text, i + 2, ")")
            stop = stop + 1 if text.startswith(")", stop) else _skip_to(text, stop, ")")
            tokens.append(("word", "((", line))
            line += text.count("\n", i, stop)
            i = stop
            continue
        if c in ";&|()<>":
            flush()
            if c in "<>":
                # A redirection's target is no command.
                i += 1
                while i < n and text[i] in "<>&|0123456789":
                    i += 1
                tokens.append(("redirect", c, line))
                continue
            tokens.append(("sep", c, line))
            i += 1
            continue
        word.append(c)
        i += 1
    flush()
    return tokens


SHELL_FUNCTION = re.compile(r"^\s*(?:function\s+)?([A-Za-z_][\w-]*)\s*\(\)", re.M)
SHELL_SOURCE = re.compile(r"^\s*(?:source|\.)\s+([\w./-]+)\s*$", re.M)


def sourced_functions(rel, text, texts):
    """Functions that a shell script takes from the repository's scripts it sources
    (by the path from the top of the tree or from its own folder)."""
    names = set()
    for path in SHELL_SOURCE.findall(text):
        for candidate in (os.path.normpath(path), os.path.normpath(os.path.join(os.path.dirname(rel), path))):
            if candidate in texts:
                names |= set(SHELL_FUNCTION.findall(texts[candidate][1]))
    return names


def shell_uses(rel, text, imported=()):
    functions = set(SHELL_FUNCTION.findall(text)) | set(imported)
    tokens = shell_tokens(text)
    uses = []
    at_command = True
    depth = 0
    array = False
    skip_next = False
    pattern_end = 0
    for index, (kind, word, line) in enumerate(tokens):
        if kind == "sep":
            if word == "$(":
                depth += 1
            elif word == "(":
                depth += 1
                # name=( ... ): an array's items, over several lines maybe.
                array = index > 0 and tokens[index - 1][0] == "word" and tokens[index - 1][1].endswith("=")
            elif word == ")":
                depth = max(0, depth - 1)
                array = False
            at_command = not array
            continue
        if kind == "redirect":
            skip_next = True
            continue
        if skip_next:
            skip_next = False
            continue
        if not at_command or array:
            continue
        if index < pattern_end:
            continue
        # A case pattern: "build)" or "a|b)", its words joined by | up to a ) that
        # closes nothing.
        end = index
        while end + 1 < len(tokens) and (tokens[end + 1][0] == "word" or tokens[end + 1][1] == "|"):
            end += 1
        if depth == 0 and end + 1 < len(tokens) and tokens[end + 1][1] == ")":
            pattern_end = end + 2
            continue
        if re.match(r"^[A-Za-z_]\w*(\[[^]]*\])?\+?=", word):
            continue  # an assignment before the command
        if word in SHELL_PREFIXES or word in ("!", "then", "do", "else", "if", "while", "until", "elif", "{"):
            continue
        at_command = False
        if word in SHELL_PROBES or word in SHELL_WORDS or word in functions or word.startswith("-"):
            continue
        if word == "$" or ("/" in word and not word.startswith("/")):
            continue  # an expansion, or a script of the repository by its relative path
        if not re.match(r"^[\w./+-]+$", word) or re.match(r"^[\d.]+$", word):
            continue
        uses.append(Use([word], rel, line))
    return uses


# ------------------------------------------------------------------- CMake

_FIND_PROGRAM_KEYWORDS = {"NAMES", "NAMES_PER_DIR", "HINTS", "PATHS", "PATH_SUFFIXES", "DOC", "REQUIRED",
                          "NO_CACHE", "NO_DEFAULT_PATH", "ENV", "REGISTRY_VIEW", "VALIDATOR"}


def cmake_uses(rel, text):
    uses = []
    clean = "\n".join(line.split("#", 1)[0] if not line.lstrip().startswith("#") else "" for line in text.splitlines())
    for match in re.finditer(r"\bCOMMAND\s+([^\s)]+)", clean):
        word = match.group(1).strip('"')
        if "$" in word or "::" in word or "/" in word and not word.startswith("/"):
            continue
        uses.append(Use([word], rel, clean.count("\n", 0, match.start()) + 1))
    for match in re.finditer(r"\bfind_program\s*\(([^)]*)\)", clean, re.I):
        words = match.group(1).split()[1:]
        if words and words[0] == "NAMES":
            names = []
            for word in words[1:]:
                if word in _FIND_PROGRAM_KEYWORDS or word.startswith("NO_"):
                    break
                names.append(word.strip('"'))
        else:
            names = words[:1]
        names = [n for n in names if "$" not in n]
        if names:
            uses.append(Use(names, rel, clean.count("\n", 0, match.start()) + 1))
    return uses


# ------------------------------------------------------------------- packages

def bootstrap_packages(root):
    with open(os.path.join(root, BOOTSTRAP)) as f:
        text = f.read()
    match = re.search(r"^PACKAGES=\((.*?)^\)", text, re.S | re.M)
    if not match:
        raise SystemExit("no PACKAGES=( ... ) list in %s" % BOOTSTRAP)
    body = "\n".join(line.split("#", 1)[0] for line in match.group(1).splitlines())
    return set(body.split())


def _base(name):
    return name.split(":", 1)[0].strip()


_installed = None


def installed_packages():
    """name -> (essential or required, provides, [dependency groups]) of every
    installed package; a group lists alternatives."""
    global _installed
    if _installed is not None:
        return _installed
    out = subprocess.run(
        ["dpkg-query", "-W", "-f",
         "${db:Status-Status}\t${Package}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}\t${Depends}\n"],
        stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, check=True, text=True).stdout
    packages = {}
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) != 7 or fields[0] != "installed":
            continue
        _, name, essential, priority, provides, pre, depends = fields
        groups = []
        for relation in ", ".join(x for x in (pre, depends) if x).split(","):
            alternatives = [_base(re.sub(r"\(.*?\)|\[.*?\]", "", a)) for a in relation.split("|")]
            alternatives = [a for a in alternatives if a]
            if alternatives:
                groups.append(alternatives)
        provided = [_base(re.sub(r"\(.*?\)", "", p)) for p in provides.split(",") if p.strip()]
        packages[name] = (essential == "yes" or priority == "required", provided, groups)
    _installed = packages
    return packages


def allowed_packages(wanted, packages):
    """The packages a fresh machine has after bootstrap: the base system and bootstrap's
    list with its dependencies (for alternatives, the installed ones)."""
    providers = {}
    for name, (_, provided, _) in packages.items():
        for virtual in provided:
            providers.setdefault(virtual, []).append(name)
    allowed = set()
    todo = [name for name, (base, _, _) in packages.items() if base] + sorted(wanted)
    while todo:
        name = todo.pop()
        candidates = [name] if name in packages else providers.get(name, [])
        for candidate in candidates:
            if candidate in allowed:
                continue
            allowed.add(candidate)
            for group in packages[candidate][2]:
                todo.extend(a for a in group if a in packages or a in providers)
    return allowed


def candidate_paths(program):
    if program.startswith("/"):
        paths = [program]
    else:
        # Only where Debian's packages put programs: what this machine has in
        # /usr/local or a private PATH a fresh one lacks.
        found = shutil.which(program, path=SYSTEM_PATH)
        if not found:
            return []
        paths = [found]
    more = []
    for path in paths:
        for p in (path, os.path.realpath(path)):
            more.append(p)
            # Merged /usr: dpkg knows some programs by their old place.
            if p.startswith("/usr/"):
                more.append(p[4:])
            else:
                more.append("/usr" + p)
    return list(dict.fromkeys(more))


_owners = {}


def owners(paths):
    asked = [p for p in paths if p not in _owners]
    if asked:
        found = _ask_dpkg(asked)
        for path in asked:
            _owners[path] = found.get(path, set())
    return {path: _owners[path] for path in paths}


def _ask_dpkg(paths):
    done = subprocess.run(["dpkg", "-S"] + paths, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          stdin=subprocess.DEVNULL, text=True)
    found = {}
    for line in done.stdout.splitlines():
        if ": " not in line or line.startswith("diversion "):
            continue
        names, path = line.rsplit(": ", 1)
        found.setdefault(path, set()).update(_base(n) for n in names.split(","))
    return found


# ------------------------------------------------------------------- the check

def collect_uses(root):
    texts = {}
    for rel in repository_files(root):
        kind = kind_of(root, rel)
        if kind:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                texts[rel] = (kind, f.read())
    constants = python_constants([(rel, text) for rel, (kind, text) in texts.items() if kind == "python"])
    uses = []
    for rel, (kind, text) in sorted(texts.items()):
        if kind == "python":
            uses += python_uses(rel, text, constants)
        elif kind == "shell":
            uses += shell_uses(rel, text, sourced_functions(rel, text, texts))
        else:
            uses += cmake_uses(rel, text)
    return uses


def check(root, packages=None):
    """Returns the failure messages, one per program and file."""
    packages = installed_packages() if packages is None else packages
    bootstrap = bootstrap_packages(root)
    allowed = allowed_packages(bootstrap, packages)
    uses = collect_uses(root)
    programs = sorted({name for use in uses for name in use.names})
    paths = {program: candidate_paths(program) for program in programs}
    owned = owners(sorted({p for ps in paths.values() for p in ps}))

    def verdict(program):
        """None when the program is provided, else what is wrong."""
        if not paths[program]:
            return "is not installed on this machine"
        owning = set()
        for path in paths[program]:
            owning |= owned.get(path, set())
        if not owning:
            return "(%s) belongs to no Debian package" % paths[program][0]
        if owning & allowed:
            return None
        return "comes from package %s, which tools/bootstrap.sh does not install" % " or ".join(sorted(owning))

    failures = []
    seen = set()
    for use in uses:
        problems = [verdict(name) for name in use.names]
        if any(p is None for p in problems):
            continue
        # Of alternatives, the one this machine has says most.
        problems.sort(key=lambda p: p.startswith("is not installed"))
        key = (use.names, use.where.split(":")[0])
        if key in seen:
            continue
        seen.add(key)
        failures.append("%s: %s %s; add its Debian package to PACKAGES in %s"
                        % (use.where, " / ".join(use.names), problems[0], BOOTSTRAP))
    return failures


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: check_programs.py SOURCE_DIR\n")
        return 2
    root = os.path.abspath(argv[1])
    failures = check(root)
    for failure in failures:
        print(failure)
    if failures:
        print("%d program start(s) need a package that tools/bootstrap.sh does not install" % len(failures))
        return 1
    print("every program the scripts and tests start comes with tools/bootstrap.sh")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
