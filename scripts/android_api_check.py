#!/usr/bin/python3
"""Checks generated API stubs against an older platform's android.jar: every public or
protected class and member of the old jar must be in the stubs with the same erased signature
(declared by the class or inherited from a supertype), unless the newer API's removed list
names it (taken out of the SDK on purpose) or it belongs to the test libraries that left the
platform in API 28 (android.test, junit: now the android.test.base and .runner libraries).

Debian's android.jar of API 23 is built from AOSP's source and carries a few of its hidden
(@hide) classes and members, which were never API: HIDDEN_TXT names them, one class or
class.member a line, and members whose signature uses a class that the old jar does not make
public are hidden too.

Usage: scripts/android_api_check.py OLD_JAVAP NEW_JAVAP REMOVED_TXT HIDDEN_TXT
  OLD_JAVAP, NEW_JAVAP: `javap -s -protected` of every class of each jar.
Prints what it compared and every member that is missing; exit status 1 if any is.
"""

import re
import sys

# What left the platform as a library in API 28, with its reason.
MOVED_OUT = ("android.test.", "junit.")


def read_javap(path):
    """{class: (public?, [supertypes], {(name, descriptor)})}"""
    classes, cur, pending = {}, None, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(("Compiled from", "Error:", "Warning:")):
                continue
            if not line.startswith(" ") and line.endswith("{"):
                m = re.search(r"\b(?:class|interface|enum) ([\w.$]+)(<.*?>)?(.*)\{$", line)
                if not m:
                    raise ValueError("cannot read: " + line)
                rest = line[m.end(1):-1]
                while re.search(r"<[^<>]*>", rest):  # type arguments, innermost first
                    rest = re.sub(r"<[^<>]*>", "", rest)
                supers = [s.strip() for s in re.split(r"\b(?:extends|implements)\b|,", rest) if s.strip()]
                cur = m.group(1)
                classes[cur] = (line.startswith(("public", "protected")), supers, set())
                continue
            if line == "}":
                cur = None
                continue
            if cur is None:
                continue
            s = line.strip()
            if s.startswith("descriptor:") and pending:
                classes[cur][2].add((pending, s.split(":", 1)[1].strip()))
                pending = None
            elif s.endswith(";"):
                head = s[: s.index("(")] if "(" in s else s.rstrip(";")
                if "(" not in s and " = " in head:
                    head = head[: head.index(" = ")]
                name = head.split()[-1]
                if "(" in s and name == cur:  # javap names a constructor by its class
                    name = "<init>"
                pending = name
    return classes


def read_removed(path):
    """Class names (binary form) and (class, member name, parameter count or None) of the
    removed list."""
    classes, members, pkg, cur = set(), set(), None, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            s = line.strip()
            if line.startswith("package "):
                pkg = s.split()[1]
            elif line.startswith("  ") and not line.startswith("    ") and s.endswith("{"):
                m = re.search(r"\b(?:class|interface|enum|@interface) ([\w.]+)", s)
                cur = pkg + "." + m.group(1).replace(".", "$")
                classes.add(cur)
            elif line.startswith("    ") and cur:
                text = re.sub(r"@\w+(\([^)]*\))?\s*", "", s)
                kind = text.split()[0]
                head = text.split("(")[0] if "(" in text else text.split(" = ")[0].rstrip(";")
                name = "<init>" if kind == "ctor" else head.split()[-1]
                arity = None  # a field
                if "(" in text:
                    params = re.sub(r"<[^<>]*>", "", text[text.index("(") + 1: text.rindex(")")])
                    params = re.sub(r"<[^<>]*>", "", params)
                    arity = len([p for p in params.split(",") if p.strip()])
                members.add((cur, name, arity))
    return classes, members


def arity(descriptor):
    """The number of parameters of a method descriptor; None for a field's."""
    if not descriptor.startswith("("):
        return None
    return len(re.findall(r"\[*(?:L[^;]+;|[ZBCSIJFD])", descriptor[1: descriptor.index(")")]))


def main():
    old, new, (removed_classes, removed_members) = read_javap(sys.argv[1]), read_javap(sys.argv[2]), read_removed(sys.argv[3])
    with open(sys.argv[4], encoding="utf-8") as f:
        hidden_names = {l.split("#")[0].strip() for l in f} - {""}
    not_public = {c.replace(".", "/") for c, (public, _, _) in old.items() if not public}

    def is_hidden(cls, name=None, descriptor=""):
        if cls in hidden_names or (name and f"{cls}.{name}" in hidden_names):
            return True
        return any(f"L{c};" in descriptor for c in not_public) or "Lcom/android/internal/" in descriptor

    def has(cls, key, seen):
        if cls in seen or cls not in new:
            return False
        seen.add(cls)
        if key in new[cls][2]:
            return True
        if key[0] == "<init>":
            return False
        return any(has(s.replace(" ", ""), key, seen) for s in new[cls][1] or ["java.lang.Object"])

    compared = moved = removed = hidden = 0
    missing = []
    for cls, (public, _, members) in sorted(old.items()):
        if not public:
            continue
        if cls.startswith(MOVED_OUT):
            moved += 1
            continue
        if cls not in new:
            if is_hidden(cls):
                hidden += 1
            elif cls in removed_classes:
                removed += 1
            else:
                missing.append(cls + " (the class)")
            continue
        for key in sorted(members):
            compared += 1
            if has(cls, key, set()):
                continue
            if is_hidden(cls, key[0], key[1]):
                hidden += 1
            elif (cls, key[0], arity(key[1])) in removed_members:
                removed += 1
            else:
                missing.append(f"{cls}.{key[0]} {key[1]}")
    print(f"android_api_check: {compared} members of {sum(1 for c in old.values() if c[0])} public classes "
          f"compared; {removed} removed on purpose (removed.txt), {hidden} hidden in AOSP, {moved} "
          f"classes of the test libraries moved out; {len(missing)} missing")
    for m in missing:
        print("  missing: " + m)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
