#!/usr/bin/python3
"""Fails when a script or test of the project calls a command that scripts/deps.sh does not install.

Reads every shell script under scripts/, tests/ and bench/, the interpreter line of every
executable there and the subprocess calls of its Python programs, lists the external commands in
them (words in command position, the default or last path part of a variable that is then run;
not `command -v` probes, whose scripts do without), and follows each to the Debian package that
provides it on this machine. That package must be one a fresh Debian 12 has (essential, apt, git
to clone and sudo), or one that scripts/deps.sh installs for the kinds the calling script asks
for, or a package those depend on. The kinds of a script: those it passes to scripts/deps.sh,
with those of every script that runs it; the tests run under the test command's.
Prints one line per command with its package and kinds (with --verbose), and one line per fault.
Usage: scripts/check_commands.py [--verbose]
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREES = ["scripts", "tests", "bench"]
# What a Debian 12 machine has before anything of ours: the essential packages and apt, git to
# clone the project, sudo for deps.sh when not root.
BASE = {"apt", "git", "sudo"}
# Run only where a tool outside Debian is set up, and said so where they are called.
NOT_DEBIAN = {
    "d8": "the Android SDK's dexer, used when ANDROID_HOME has it (Debian's SDK has dx)",
    "adb": "the Android SDK's platform tools, for android.sh --install",
}
BUILTINS = set(subprocess.run(["bash", "-c", "compgen -b; compgen -k"], capture_output=True,
                              text=True, check=True).stdout.split())
# Words that run the word after them.
PREFIXES = {"exec", "sudo", "$sudo", "time", "nohup", "!", "then", "do", "else", "elif", "if",
            "while", "until", "command", "env", "nice", "timeout", "taskset", "xargs"}
OPTION_ARGS = {"-u", "-c", "-n"}  # env -u NAME, taskset -c CPUS, nice -n N: an option and its value
NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.+-]*$")
VAR = re.compile(r'^"?\$\{?([A-Za-z_][A-Za-z0-9_]*)\}?"?$')
ASSIGN = re.compile(r"(?:^|[\s;(])([A-Za-z_][A-Za-z0-9_]*)=(\"[^\"]*\"|'[^']*'|[^\s;)]+)")


def strip_heredocs_and_comments(text):
    lines, out, end = text.split("\n"), [], None
    for line in lines:
        if end is not None:
            if line.strip() == end:
                end = None
            out.append("")
            continue
        m = re.search(r"<<-?\s*['\"]?([A-Za-z_]+)['\"]?", line)
        if m and "<<<" not in line:
            end = m.group(1)
        out.append(drop_comment(line))
    return "\n".join(out).replace("\\\n", " ")


def drop_comment(line):
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
            elif c == "\\" and quote == '"':
                continue
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1] in " \t;") and not line[max(0, i - 1):i + 1] == "$#":
            return line[:i]
    return line


def segments(text):
    """The simple commands of a shell text, each as its list of words (quotes kept)."""
    segs = []
    parse(text, 0, segs, None)
    return segs


def parse(text, i, segs, closer, words_only=False):
    """Reads commands from text[i:] into segs up to the `closer` that ends a $( or ( (None: the
    end); returns the index after it. A $( inside a word is read as commands of its own; with
    words_only (an array's elements) nothing else is."""
    cur, word, quote, piped = [], "", None, []

    def end_word():
        nonlocal word
        if word:
            cur.append(word)
        word = ""

    def end_seg(pipe=False):
        nonlocal cur
        end_word()
        if cur and not words_only:
            # Before a | it may be a case pattern's first alternative: kept until that is known.
            (piped if pipe else segs).append(cur)
            if not pipe:
                segs.extend(piped)
                piped.clear()
        cur = []

    while i < len(text):
        c, two = text[i], text[i:i + 2]
        if quote == "'":
            word += c
            quote = None if c == "'" else quote
        elif text.startswith("$((", i) or (two == "((" and not word):
            j = text.find("))", i)  # arithmetic: no commands in it
            j = len(text) if j < 0 else j + 2
            word += text[i:j]
            i = j - 1
        elif two == "${":
            j, level = i + 2, 1  # a parameter expansion is part of its word
            while j < len(text) and level:
                level += {"{": 1, "}": -1}.get(text[j], 0)
                j += 1
            word += text[i:j]
            i = j - 1
        elif two == "$(":
            i = parse(text, i + 2, segs, ")") - 1
            word += "$(...)"
        elif c == "`":
            j = text.find("`", i + 1)
            j = len(text) if j < 0 else j
            parse(text[i + 1:j], 0, segs, None)
            word += "$(...)"
            i = j
        elif c == "\\":
            word += text[i:i + 2]
            i += 1
        elif quote == '"':
            word += c
            quote = None if c == '"' else quote
        elif c in "'\"":
            word += c
            quote = c
        elif c == "(" and word.endswith("="):
            i = parse(text, i + 1, segs, ")", words_only=True) - 1  # an array's elements
            word += "(...)"
        elif c == "(":
            end_seg()
            i = parse(text, i + 1, segs, ")") - 1
        elif c == ")":
            if closer == ")":
                end_seg()
                return i + 1
            cur, word = [], ""  # a case pattern, with the alternatives before it
            piped.clear()
        elif c in "<>" or (c == "&" and text[i + 1:i + 2] == ">"):
            if word.isdigit():
                word = ""  # the descriptor of 2>file
            end_word()  # a redirection and its target are no command words
            j = i
            while j < len(text) and text[j] in "<>&0123456789-":
                j += 1
            while j < len(text) and text[j] in " \t":
                j += 1
            start = j
            rq = None
            while j < len(text) and (rq or text[j] not in " \t\n;|&)"):
                if text[j] in "'\"":
                    rq = None if rq == text[j] else (rq or text[j])
                j += 1
            if text[start:start + 2] == "$(":
                parse(text, start + 2, segs, ")")
            i = j - 1
        elif c == "|" and text[i + 1:i + 2] != "|" and text[i - 1:i] != "|":
            end_seg(pipe=True)
        elif c in "|&;\n{}":
            end_seg()
        elif c in " \t":
            end_word()
        else:
            word += c
        i += 1
    end_seg()
    return i


def unquote(word):
    return word.replace('"', "").replace("'", "")


def functions_of(path):
    text = strip_heredocs_and_comments(open(path, encoding="utf-8").read())
    return set(re.findall(r"(?m)^\s*(?:function\s+)?([A-Za-z_][A-Za-z0-9_-]*)\s*\(\)", text))


def calls(path, functions):
    """(command word or variable, arguments) for each simple command of a shell script; the
    functions of the project's scripts (a script may source another's) are no commands."""
    text = strip_heredocs_and_comments(open(path, encoding="utf-8").read())
    values = {}
    for name, value in ASSIGN.findall(text):
        values.setdefault(name, []).append(unquote(value))
    out = []
    for words in segments(text):
        k = 0
        while k < len(words):
            w = words[k]
            if "=" in w.split("/")[0] and re.match(r"^[A-Za-z_][A-Za-z0-9_]*\+?=", w):
                k += 1  # an assignment before the command
            elif re.match(r"^\d*[<>]", w) or w in ("<", ">", ">>", "2>"):
                k += 1 if re.search(r"[<>]&?\S", w) else 2  # a redirection
            elif w in PREFIXES:
                k += 1
                while k < len(words) and (words[k].startswith("-") or re.fullmatch(r"[\d.,:]+[smh]?", words[k])):
                    k += 2 if words[k] in OPTION_ARGS else 1  # the prefix's options (command -v, timeout 5)
            else:
                break
        if k >= len(words):
            continue
        word, args = unquote(words[k]), [unquote(a) for a in words[k + 1:]]
        if words[k - 1:k] == ["command"] or (k >= 2 and words[k - 2] == "command"):
            continue  # command -v X: a probe, and the script says what it does without X
        if word in BUILTINS or word in functions or word in ("[", "[[", "]]", "}", "{"):
            continue
        if word.startswith("$") and "/" not in word and not VAR.match(words[k]):
            continue  # "${cmd[@]}", "$1": what runs is decided elsewhere
        m = VAR.match(words[k])
        if m:  # a command kept in a variable: its default or last path part where it is set
            for value in values.get(m.group(1), []):
                d = re.fullmatch(r"\$\{[A-Za-z_0-9]+:-([^}]+)\}", value)
                tail = d.group(1) if d else value.rsplit("/", 1)[-1]
                if NAME.match(tail) and not tail.startswith("$"):
                    out.append((tail, []))
            continue
        out.append((word, args))
    return out


def project_script(word, here):
    """The project file a command word names (scripts/x.sh, "$root/scripts/x.sh"), or None."""
    if "/" not in word or word.startswith("/usr") or word.startswith("/bin"):
        return None
    tail = re.sub(r"^(\$\{?[A-Za-z_]+\}?/|\.\./|\./)+", "", word)
    for base in (ROOT, os.path.dirname(here)):
        p = os.path.normpath(os.path.join(base, tail))
        if os.path.isfile(p) and p.startswith(ROOT):
            return p
    return "project"  # a build output or the game: ours, not a tool


def dpkg_owners(paths):
    """path -> the package that installed it (through symlinks and /usr merged), or None."""
    forms = {}
    for path in paths:
        real = os.path.realpath(path)
        forms[path] = [f for p in (path, real)
                       for f in (p, p[4:] if p.startswith("/usr/") else "/usr" + p)]
    every = sorted({f for fs in forms.values() for f in fs})
    out = subprocess.run(["dpkg-query", "-S", *every], capture_output=True, text=True).stdout
    owner = {}
    for line in out.splitlines():
        pkgs, _, file = line.partition(": ")
        owner.setdefault(file.strip(), pkgs.split(",")[0].split(":")[0].strip())
    return {path: next((owner[f] for f in fs if f in owner), None) for path, fs in forms.items()}


def installed_graph():
    """Installed packages: name -> the installed packages it depends on (any alternative)."""
    fmt = "${Package}\\t${Essential}\\t${Provides}\\t${Pre-Depends}, ${Depends}\\t${db:Status-Abbrev}\\n"
    rows = subprocess.run(["dpkg-query", "-W", "-f=" + fmt], capture_output=True, text=True,
                          check=True).stdout.splitlines()
    pkgs, provides, essential = {}, {}, set()
    for row in rows:
        name, ess, prov, deps, status = row.split("\t")
        if not status.startswith("ii"):
            continue
        pkgs[name] = deps
        if ess == "yes":
            essential.add(name)
        for p in prov.split(","):
            if p.strip():
                provides.setdefault(p.split()[0], set()).add(name)
    graph = {}
    for name, deps in pkgs.items():
        out = set()
        for dep in deps.split(","):
            for alt in dep.split("|"):
                alt = alt.strip().split(" ")[0].split(":")[0]
                if not alt:
                    continue
                out |= ({alt} if alt in pkgs else set()) | provides.get(alt, set())
        graph[name] = out
    return graph, essential


def closure(roots, graph):
    seen, todo = set(), list(roots)
    while todo:
        p = todo.pop()
        if p not in seen:
            seen.add(p)
            todo.extend(graph.get(p, ()))
    return seen


def main():
    verbose = "--verbose" in sys.argv[1:]
    files = []
    for tree in TREES:
        for d, _, names in os.walk(os.path.join(ROOT, tree)):
            if "node_modules" in d:
                continue
            files += [os.path.join(d, n) for n in sorted(names)]
    shells = [f for f in files if f.endswith(".sh")]
    interpreters = {}
    for f in files:
        if os.access(f, os.X_OK):
            with open(f, "rb") as h:
                first = h.readline().decode("utf-8", "replace").split()
            if first and first[0].startswith("#!"):
                argv = [first[0][2:]] + first[1:]
                if argv[0].endswith("/env") and len(argv) > 1:
                    argv = argv[1:]
                interpreters[f] = argv[0]

    # Who runs whom, and which kinds each script asks deps.sh for.
    kinds = {f: set() for f in shells}
    runs = {f: set() for f in shells}
    found = {}
    functions = set().union(*(functions_of(f) for f in shells))
    for f in shells:
        for word, args in calls(f, functions):
            script = project_script(word, f)
            if script == os.path.join(ROOT, "scripts/deps.sh"):
                kinds[f] |= {"build"} | {a for a in args if NAME.match(a) and not a.startswith("-")}
            elif script in runs:
                runs[f].add(script)
            elif script is None and (NAME.match(word) or word.startswith("/")):
                found.setdefault(f, []).append(word)
            if word in ("ctest",):  # CTest runs the tests' scripts
                runs[f] |= {s for s in shells if s.startswith(os.path.join(ROOT, "tests") + "/")}
    changed = True
    while changed:
        changed = False
        for f, callees in runs.items():
            for c in callees:
                if not kinds[f] <= kinds[c]:
                    kinds[c] |= kinds[f]
                    changed = True
    for f in files:  # a Python program's subprocess calls: the first word of the list it runs
        if f.endswith(".py"):
            text = open(f, encoding="utf-8").read()
            found.setdefault(f, []).extend(
                re.findall(r"(?:subprocess\.\w+|\brun)\(\s*\[\s*['\"]([A-Za-z0-9_.+-]+)['\"]", text))
            # Its own call of deps.sh, the kinds it asks for written out after the path
            for asked in re.findall(r"['\"]scripts/deps\.sh['\"]\)((?:\s*,\s*['\"][A-Za-z0-9_]+['\"])*)", text):
                kinds[f] = kinds.get(f, set()) | {"build"} | set(re.findall(r"[A-Za-z0-9_]+", asked))
    for f, interpreter in interpreters.items():
        found.setdefault(f, []).append(interpreter)
        if f not in kinds:  # a non-shell program: the kinds of the scripts that run it
            kinds[f] = set().union(*(kinds[s] for s in shells
                                     if os.path.relpath(f, ROOT) in open(s).read()))

    graph, essential = installed_graph()
    base = closure(essential | BASE, graph)
    lists = {}

    def listed(ks):
        key = tuple(sorted(ks | {"build"}))
        if key not in lists:
            lists[key] = set(subprocess.run([os.path.join(ROOT, "scripts/deps.sh"), "--list", *key],
                                            capture_output=True, text=True, check=True).stdout.split())
        return lists[key]

    def allowed(ks):
        return closure(listed(ks), graph) | base

    faults = []

    def fault(text):
        faults.append(text)
        print("check_commands: " + text, file=sys.stderr)

    # Where a fresh Debian looks: not /usr/local, nor a user's own tool folders.
    debian_path = "/usr/sbin:/usr/bin:/sbin:/bin"
    where = {w: (w if w.startswith("/") else shutil.which(w, path=debian_path))
             for ws in found.values() for w in ws if w not in NOT_DEBIAN}
    owners = dpkg_owners([p for p in where.values() if p and os.path.exists(p)])
    for f in sorted(found):
        rel = os.path.relpath(f, ROOT)
        ks = kinds.get(f) or {"build"}
        for word in sorted(set(found[f]) - set(NOT_DEBIAN)):
            path = where[word]
            if not path or not os.path.exists(path):
                absent = sorted(listed(ks) - set(graph))
                if absent:  # which package has it cannot be told here: deps.sh would add some
                    if verbose:
                        print(f"{rel}: {word} (not checked: {' '.join(sorted(ks))} not installed here)")
                    continue
                fault(f"{rel} calls {word}, which no package provides that scripts/deps.sh "
                      f"installs for {' '.join(sorted(ks | {'build'}))} (add its package there)")
                continue
            owner = owners.get(path)
            if owner is None:
                fault(f"{rel} calls {word} ({path}), which is not from a Debian package")
            elif owner not in allowed(ks):
                fault(f"{rel} calls {word}, from package {owner}, which scripts/deps.sh does not "
                      f"install for {' '.join(sorted(ks | {'build'}))} "
                      f"(add it there, or have {rel} ask for the kind that installs it)")
            elif verbose:
                print(f"{rel}: {word} ({owner}; {' '.join(sorted(ks | {'build'}))})")
    if faults:
        print(f"check_commands: {len(faults)} command(s) not installed by scripts/deps.sh", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
