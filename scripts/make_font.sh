#!/usr/bin/env bash
# Builds assets/fonts/partywalk-cjk.otf: the Simplified Chinese face of Noto Sans CJK Regular cut
# down to the characters the game shows, and writes its licence beside it.
# Usage: scripts/make_font.sh   (rerun whenever a scene or an on-screen text in the code changes)
# Needs: fonts-noto-cjk and fontTools (Debian: python3-fonttools).
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so

root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" assets
src="${NOTO_CJK:-/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc}"
out="$root/assets/fonts"

py=""
for candidate in "${PYTHON:-python3}" /usr/bin/python3; do
  if "$candidate" -c "import fontTools" 2>/dev/null; then py="$candidate"; break; fi
done
[ -n "$py" ] || { echo "make_font.sh: fontTools not found (apt-get install python3-fonttools)" >&2; exit 1; }
[ -f "$src" ] || { echo "make_font.sh: $src not found (apt-get install fonts-noto-cjk)" >&2; exit 1; }
mkdir -p "$out"

"$py" - "$root" "$src" "$out" <<'PY'
import glob, json, os, re, sys
from fontTools import subset
from fontTools.ttLib import TTCollection

root, src, out = sys.argv[1:4]

def scene_texts(node):
    # Every string held by a "text" field anywhere in a scene file.
    if isinstance(node, dict):
        for k, v in node.items():
            if k == "text" and isinstance(v, str):
                yield v
            else:
                yield from scene_texts(v)
    elif isinstance(node, list):
        for v in node:
            yield from scene_texts(v)

chars = set(chr(c) for c in range(0x20, 0x7F))           # ASCII printable
chars |= set("，。！？、；：“”‘’（）《》【】「」…—～·％＋－")  # common Chinese punctuation
for f in sorted(glob.glob(os.path.join(root, "assets/scenes/*.json"))):
    with open(f, encoding="utf-8") as fh:
        for t in scene_texts(json.load(fh)):
            chars |= set(t)

literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# The list the glyph test checks, then, to be safe, any non-ASCII literal in the game's code.
sources = [os.path.join(root, "tests/assets/CodeTexts.h")]
for d in ("app", "shell", "level", "ads", "platform/sdl"):
    sources += glob.glob(os.path.join(root, d, "**/*.cpp"), recursive=True)
    sources += glob.glob(os.path.join(root, d, "**/*.h"), recursive=True)
for f in sorted(set(sources)):
    if not os.path.exists(f):
        continue
    with open(f, encoding="utf-8") as fh:
        for t in literal.findall(fh.read()):
            chars |= set(c for c in t if ord(c) > 0x7F or f.endswith("CodeTexts.h"))
chars.discard("\n")

faces = TTCollection(src).fonts
index = next(i for i, f in enumerate(faces) if f["name"].getDebugName(1) == "Noto Sans CJK SC")
notice = faces[index]["name"].getDebugName(0)

text_file = os.path.join(out, ".chars.txt")
with open(text_file, "w", encoding="utf-8") as fh:
    fh.write("".join(sorted(chars)))
target = os.path.join(out, "partywalk-cjk.otf")
subset.main([src, f"--font-number={index}", f"--text-file={text_file}", f"--output-file={target}",
             "--layout-features=kern,liga,locl,vert,vrt2,halt,palt", "--no-hinting"])
os.remove(text_file)

from fontTools.ttLib import TTFont
have = set(chr(c) for c in TTFont(target).getBestCmap())
missing = sorted(c for c in chars if c not in have and c != " ")
if missing:
    print("make_font.sh: the source font lacks " + " ".join(f"U+{ord(c):04X}" for c in missing), file=sys.stderr)
print(f"{target}: {len(chars)} characters, {os.path.getsize(target)} bytes")

# The licence travels with the font: its notice and the OFL text from Debian's copyright file.
with open("/usr/share/doc/fonts-noto-cjk/copyright", encoding="utf-8") as fh:
    lines = fh.read().split("\n")
start = max(i for i, ln in enumerate(lines) if ln == "License: SIL-1.1")  # the paragraph, not the Files: entry
body = []
for ln in lines[start + 1:]:
    if ln and not ln.startswith(" "):
        break
    body.append("" if ln.strip() == "." else ln[1:])
with open(os.path.join(out, "OFL.txt"), "w", encoding="utf-8") as fh:
    fh.write("partywalk-cjk.otf is a subset of Noto Sans CJK SC Regular.\n\n" + notice + "\n\n"
             + "\n".join(body).strip() + "\n")
PY
