#!/usr/bin/python3
"""Writes compile-only Java stubs of an Android API from its signature file.

Usage: scripts/android_stubs.py CURRENT_TXT EXTRA_TXT OUT_DIR

CURRENT_TXT is an API signature list in metalava's format 2.0 (Android's api/current.txt);
EXTRA_TXT adds members of later APIs in the same format (one class per block, merged into the
class of that name). OUT_DIR receives one .java file per top-level class: every public and
protected class, constructor, method and field with its signature and constant value, bodies
that throw, so that code compiles against them as against the platform's android.jar, and
nothing runs. Called by scripts/android_stubs.sh, which compiles and caches them.
"""

import os
import re
import sys

ANNOTATION = re.compile(r"@(?!interface\b)[A-Za-z_][\w.]*(\([^()]*(\([^()]*\)[^()]*)*\))?\s*")
PRIMITIVE_ZERO = {"boolean": "false", "byte": "(byte) 0", "short": "(short) 0", "char": "(char) 0",
                  "int": "0", "long": "0L", "float": "0f", "double": "0d"}


def strip_annotations(text, keep_deprecated=True):
    out = ANNOTATION.sub(lambda m: m.group(0) if keep_deprecated and m.group(0).startswith("@Deprecated") else "", text)
    return out.strip()


def split_top(text, sep=","):
    """Splits at `sep` outside <> () brackets."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "<(":
            depth += 1
        elif ch in ">)":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def split_words(text):
    """Splits at spaces outside <> brackets."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        if ch == " " and depth == 0:
            if cur:
                parts.append(cur)
            cur = ""
        else:
            cur += ch
    if cur:
        parts.append(cur)
    return parts


class Cls:
    def __init__(self, pkg, header):
        self.pkg = pkg
        self.deprecated = "@Deprecated" in header
        h = strip_annotations(header, keep_deprecated=False)
        h = h.rstrip("{").strip()
        m = re.match(r"((?:\w+ )*?)(class|interface|enum|@interface) (\S+?)(<.*?>)?(?: (extends|implements) (.*))?$", h)
        if not m:
            raise ValueError("cannot read class line: " + header)
        self.mods = m.group(1).split()
        self.kind = m.group(2)
        self.name = m.group(3)  # Outer.Inner
        self.tparams = m.group(4) or ""
        rest = h[m.end(3) + len(self.tparams):].strip()
        self.extends, self.implements = None, []
        words = split_words(rest)
        mode = None
        for w in words:
            if w in ("extends", "implements"):
                mode = w
            elif mode == "extends":
                if self.kind == "interface":
                    self.implements.append(w)
                else:
                    self.extends = w
            elif mode == "implements":
                self.implements.append(w)
        self.members = []  # (kind, text)

    @property
    def full(self):
        return self.pkg + "." + self.name


def parse(path, classes, order):
    pkg, cur = None, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            s = line.strip()
            if not s or s.startswith("//"):
                continue
            if line.startswith("package "):
                pkg = s.split()[1]
            elif line.startswith("  ") and not line.startswith("    ") and s.endswith("{"):
                c = Cls(pkg, s)
                if c.full in classes:  # an extra block: its members join the class
                    cur = classes[c.full]
                else:
                    classes[c.full] = cur = c
                    order.append(c.full)
            elif line.startswith("    ") and cur is not None:
                kind, _, text = s.partition(" ")
                cur.members.append((kind, text.rstrip(";")))
            elif s == "}":
                if line.startswith("  }"):
                    cur = None


def erase(t, tvars):
    t = re.sub(r"<.*>", "", t).strip()
    t = re.sub(r"^java\.lang\.(?=[A-Z])", "", t)  # the list names java.lang's types bare
    arr = ""
    while t.endswith("[]"):
        arr += "[]"
        t = t[:-2]
    if t.endswith("..."):
        arr += "[]"
        t = t[:-3]
    if t in tvars:
        t = "java.lang.Object"
    return t + arr


def type_vars(tparams):
    if not tparams:
        return set()
    inner = tparams.strip()[1:-1]
    return {p.split()[0] for p in split_top(inner)}


def parse_callable(text):
    """'public static <T> T name(A, B) throws X' -> mods, tparams, ret, name, params, throws, default."""
    default = None
    m = re.search(r"\) default (.*)$", text)
    if m:
        default = m.group(1)
        text = text[: m.start() + 1]
    throws = ""
    depth, close = 0, -1
    for i, ch in enumerate(text):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
            if depth == 0:
                close = i
    after = text[close + 1:].strip()
    if after.startswith("throws "):
        throws = after[len("throws "):]
    head = text[: text.index("(")]
    params = text[text.index("(") + 1: close]
    words = split_words(head.strip())
    name = words[-1]
    mods, tparams, ret = [], "", None
    for w in words[:-1]:
        if w.startswith("<"):
            tparams = w
        elif w in ("public", "protected", "static", "final", "abstract", "default", "synchronized", "native", "strictfp"):
            mods.append(w)
        else:
            ret = w
    plist = [strip_annotations(p, keep_deprecated=False) for p in split_top(params)]
    throws = ", ".join(t for t in re.split(r"[\s,]+", throws) if t)
    return mods, tparams, ret, name, plist, throws, default


def substitute(text, mapping):
    for name, value in mapping.items():
        text = re.sub(r"(?<![\w.])" + re.escape(name) + r"(?![\w])", value, text)
    return text


def zero(t):
    return PRIMITIVE_ZERO.get(t, "null")


class Writer:
    def __init__(self, classes):
        self.classes = classes

    def ctors(self, full):
        c = self.classes.get(full)
        if c is None:
            return None
        out = []
        for kind, text in c.members:
            if kind == "ctor":
                _, _, _, _, params, throws, _ = parse_callable(strip_annotations(text, keep_deprecated=False))
                out.append((params, throws))
        if not out:
            out.append(([], ""))  # the hidden constructor every stub class gets
        return out

    def super_call(self, c, tvars):
        """The call of the superclass constructor and what it throws."""
        if c.kind != "class" or c.full == "java.lang.Object":
            return "", ""
        parent = c.extends or "java.lang.Object"
        pbase = re.sub(r"<.*>", "", parent)
        ctors = self.ctors(pbase)
        if ctors is None:
            return "", ""
        ctors = sorted(ctors, key=lambda p: len(p[0]))
        arities = [len(p) for p, _ in ctors]
        params, throws = ctors[0]
        if not params:
            return "", throws
        ptv = type_vars(self.classes[pbase].tparams) if pbase in self.classes else set()
        unique = arities.count(len(params)) == 1
        args = []
        for p in params:
            e = erase(p, ptv)
            z = zero(e)
            args.append(z if (unique or z != "null") else f"({e}) null")
        return "super(" + ", ".join(args) + ");", throws

    def member(self, c, kind, text, is_interface, tvars, body_throws):
        dep = "@Deprecated " if text.startswith("@Deprecated") or " @Deprecated " in text else ""
        text = strip_annotations(text, keep_deprecated=False)
        if kind == "field" or kind == "enum_constant":
            if kind == "enum_constant":
                return None
            m = re.match(r"((?:(?:public|protected|static|final|transient|volatile) )*)(\S+) (\w+)(?: = (.*?))?(?:; //.*)?$", text)
            if not m:
                raise ValueError("cannot read field: " + text)
            mods, ftype, name, value = m.group(1).split(), m.group(2), m.group(3), m.group(4)
            if value is not None and value.endswith(";"):
                value = value[:-1]
            decl = " ".join(mods + [ftype, name])
            if value is not None:
                if ftype == "char" and re.fullmatch(r"-?\d+", value):
                    value = f"(char) {value}"
                elif ftype == "float" and not value.endswith(("f", "F")) and not value.startswith("("):
                    value += "f"
                elif ftype == "long" and re.fullmatch(r"-?\d+", value):
                    value += "L"
                return f"    {dep}{decl} = {value};"
            if "final" in mods or is_interface:
                if ftype in PRIMITIVE_ZERO:
                    init = ("java.lang.Boolean.parseBoolean(null)" if ftype == "boolean"
                            else f"({ftype}) java.lang.Math.abs(0)")
                else:
                    init = "null"
                return f"    {dep}{decl} = {init};"
            return f"    {dep}{decl};"
        if kind not in ("ctor", "method"):
            return None
        mods, tparams, ret, name, params, throws, default = parse_callable(text)
        if kind == "method" and c.kind == "enum" and name in ("values", "valueOf") and "static" in mods:
            if name == "values" or params == ["String"] or params == ["java.lang.String"]:
                return None
        # A type variable the list uses but does not declare (a constructor's <T>, lost).
        scope = tvars | type_vars(tparams)
        loose = sorted({v for t in params + [ret or ""] for v in re.findall(r"\b[A-Z]\b", t)} - scope)
        if loose:
            tparams = "<" + ", ".join(([tparams[1:-1]] if tparams else []) + loose) + ">"
        ptext = ", ".join(f"{p} p{i}" for i, p in enumerate(params))
        thr = f" throws {throws}" if throws else ""
        tp = f"{tparams} " if tparams else ""
        if kind == "ctor":
            cname = c.name.split(".")[-1]
            if c.kind == "enum":
                return None
            sup, sthrows = self.super_call(c, tvars)
            allthrows = ", ".join(t for t in [throws, sthrows] if t)
            thr = f" throws {allthrows}" if allthrows else ""
            return f"    {dep}{' '.join(mods)} {tp}{cname}({ptext}){thr} {{ {sup} throw new RuntimeException(\"Stub!\"); }}"
        if c.kind == "@interface":
            d = f" default {default}" if default is not None else ""
            return f"    {dep}{ret} {name}(){d};"
        abstract = "abstract" in mods or (is_interface and "default" not in mods and "static" not in mods)
        if is_interface:
            mods = [m for m in mods if m not in ("public", "abstract")]
        body = ";" if abstract else " { throw new RuntimeException(\"Stub!\"); }"
        return f"    {dep}{' '.join(mods)} {tp}{ret} {name}({ptext}){thr}{body}"

    def methods(self, full):
        """(name, erased parameters, abstract, declaration text) of a class's own methods."""
        c = self.classes.get(full)
        if c is None:
            return []
        tv = type_vars(c.tparams)
        out = []
        for kind, text in c.members:
            if kind != "method":
                continue
            t = strip_annotations(text, keep_deprecated=False)
            mods, tparams, ret, name, params, _, _ = parse_callable(t)
            mtv = tv | type_vars(tparams)
            abstract = "abstract" in mods or (c.kind == "interface" and "default" not in mods and "static" not in mods)
            out.append((name, tuple(erase(p, mtv) for p in params), abstract, t))
        return out

    def supertypes(self, full, mapping, seen):
        """Every supertype of a class, each with its type variables in the class's own terms."""
        c = self.classes.get(full)
        if c is None or full in [f for f, _ in seen]:
            return
        seen.append((full, mapping))
        for t in ([c.extends] if c.extends else []) + c.implements:
            base = re.sub(r"<.*>", "", t)
            sup = self.classes.get(base)
            if sup is None:
                continue
            names = [p.split()[0] for p in split_top(sup.tparams.strip()[1:-1])] if sup.tparams else []
            args = split_top(t[t.index("<") + 1: t.rindex(">")]) if "<" in t else []
            sub = {n: substitute(a, mapping) for n, a in zip(names, args)}
            if names and not args:  # a raw supertype
                sub = {n: "java.lang.Object" for n in names}
            self.supertypes(base, sub, seen)

    def missing_abstracts(self, c):
        """Methods a concrete class inherits abstract and the list leaves out (it names only
        what a class declares anew, not what it overrides from a hidden class)."""
        chain = []
        self.supertypes(c.full, {}, chain)
        own_tv = type_vars(c.tparams)

        def key(mapping, text):
            _, tparams, _, name, params, _, _ = parse_callable(substitute(text, mapping))
            return name, tuple(erase(p, own_tv | type_vars(tparams)) for p in params)

        is_iface = lambda f: self.classes[f].kind == "interface"
        classes = [(f, m) for f, m in chain if not is_iface(f)]
        ifaces = [(f, m) for f, m in chain if is_iface(f)]
        needed = []  # (key, mapping, text)
        concrete = set()
        # Up the superclass line: an abstract method counts unless a class below declared it.
        for f, m in classes:
            for n, p, a, t in self.methods(f):
                k = key(m, t)
                if not a:
                    concrete.add(k)
                elif k not in concrete:
                    needed.append((k, m, t))
        for f, m in ifaces:
            below = [g for g, _ in ifaces if g != f and f in [h for h, _ in self._supers(g)]]
            defaults = {key(gm, t) for g, gm in ifaces if g in below for n, p, a, t in self.methods(g) if not a}
            for n, p, a, t in self.methods(f):
                k = key(m, t)
                if a and k not in concrete and k not in defaults:
                    needed.append((k, m, t))
        out, done = [], set()
        for k, m, text in needed:
            if k in done:
                continue
            done.add(k)
            decl = re.sub(r"\b(abstract|default) ", "", substitute(text, m))
            if not decl.startswith(("public", "protected")):
                decl = "public " + decl
            line = self.member(c, "method", decl, False, own_tv, None)
            if line:
                out.append(line)
        return out

    def _supers(self, full):
        seen = []
        self.supertypes(full, {}, seen)
        return seen

    def render(self, c, nested, indent=""):
        is_interface = c.kind in ("interface", "@interface")
        tvars = type_vars(c.tparams)
        mods = list(c.mods)
        simple = c.name.split(".")[-1]
        if "." not in c.name:
            mods = [m for m in mods if m != "static"]
        if c.kind == "enum":
            mods = [m for m in mods if m not in ("final", "static")] + (["static"] if "." in c.name else [])
        head = " ".join(mods + [c.kind, simple + c.tparams])
        if c.extends and c.kind == "class":
            head += " extends " + c.extends
        if c.implements:
            head += (" extends " if c.kind == "interface" else " implements ") + ", ".join(c.implements)
        lines = [("@Deprecated " if c.deprecated else "") + head + " {"]
        if c.kind == "enum":
            consts = [strip_annotations(t, False).split()[-1] for k, t in c.members if k == "enum_constant"]
            lines.append("    " + ", ".join(consts) + ";")
        has_ctor = any(k == "ctor" for k, _ in c.members)
        if c.kind == "class" and not has_ctor:
            sup, sthrows = self.super_call(c, tvars)
            thr = f" throws {sthrows}" if sthrows else ""
            lines.append(f"    protected {simple}(){thr} {{ {sup} throw new RuntimeException(\"Stub!\"); }}")
        for kind, text in c.members:
            m = self.member(c, kind, text, is_interface, tvars, None)
            if m:
                lines.append(m)
        if c.kind == "class" and "abstract" not in c.mods:
            lines.extend(self.missing_abstracts(c))
        for n in nested.get(c.full, []):
            lines.extend("    " + l for l in self.render(self.classes[n], nested))
        lines.append("}")
        return lines


def main():
    current, extra, out = sys.argv[1:4]
    classes, order = {}, []
    parse(current, classes, order)
    parse(extra, classes, order)
    nested = {}
    tops = []
    for full in order:
        c = classes[full]
        if "." in c.name:
            outer = c.pkg + "." + c.name.rsplit(".", 1)[0]
            nested.setdefault(outer, []).append(full)
        else:
            tops.append(full)
    w = Writer(classes)
    for full in tops:
        c = classes[full]
        d = os.path.join(out, *c.pkg.split("."))
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, c.name + ".java"), "w", encoding="utf-8") as f:
            f.write(f"package {c.pkg};\n\n")
            f.write("\n".join(w.render(c, nested)) + "\n")


if __name__ == "__main__":
    main()
