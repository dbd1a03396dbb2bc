#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora and dictionaries from the game's real files.

  fuzz/corpus/scene/  every scene file of the assets and of the test fixtures
  fuzz/corpus/sim/    per level, scripts that press each button its scene binds, print every
                      field of its level controller and answer the host
  fuzz/corpus/host/   records for fuzz_host (see FuzzHost.cpp): the host's real answers,
                      junk, offers, time-outs, long texts, UTF-16 from the JNI side
  fuzz/scene.dict, fuzz/sim.dict   the words the loader and the interpreter know

Run again after the scenes change: python3 fuzz/make_corpus.py
"""
import hashlib
import json
import pathlib
import shutil
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets" / "scenes"
FIXTURES = ROOT / "tests" / "fixtures"
OUT = ROOT / "fuzz" / "corpus"
LEVELS = ["youxi", "youxi1", "youxi2"]


def reset(name):
    d = OUT / name
    shutil.rmtree(d, ignore_errors=True)
    d.mkdir(parents=True)
    return d


def put(d, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    (d / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)


def walk(obj, prefix=""):
    path = prefix + obj["name"]
    yield path, obj
    for child in obj.get("children", []):
        yield from walk(child, path + "/")


def objects(scene):
    for root in scene["objects"]:
        yield from walk(root)


def controller(scene):
    for _, obj in objects(scene):
        for c in obj.get("components", []):
            if c["type"].startswith("Buttonevents"):
                return c
    raise SystemExit("no level controller")


def scene_seeds():
    d = reset("scene")
    files = sorted(ASSETS.glob("*.json")) + sorted(FIXTURES.glob("**/scenes/*.json"))
    for f in files:
        if f.name != "build.json":
            put(d, f.read_bytes())
    return files


def sim_seeds():
    d = reset("sim")
    words = set()
    for level in LEVELS:
        scene = json.loads((ASSETS / f"{level}.json").read_text())
        ctl = controller(scene)
        fields = [k for k in ctl if k != "type"]
        refs = [k for k in fields if isinstance(ctl[k], str) and "/" in ctl[k]]
        plain = [k for k in fields if isinstance(ctl[k], (bool, int, float))]
        ops = []
        for _, obj in objects(scene):
            for c in obj.get("components", []):
                for b in c.get("onClick", []):
                    ops.append(b["op"])
        words.update(fields, ops)
        head = f"load play\nframe\nload {level}\nframe\n"
        put(d, head + "".join(f"call {op}\nframe 10\n" for op in ops) + "print timescale scene\n")
        put(d, head + "\n".join(f"print {f}" for f in fields) + "\n")
        put(d, head + "".join(f"click {r}\nprint {r}.active {r}.x\n" for r in refs))
        put(d, head + "".join(f"set {f} {v}\n" for f, v in
                              zip(plain, ["true", "3", "0.5", "-1", "1e30", "nan"] * 20)))
        put(d, head + "trace on\ndt 0.35\nset Timer 0\nframe 2\ncall AD\n"
                      "click RewardDialog/Button_Yes\nhost Reward\nprint Timer timescale\n"
                      "call AD\nclick RewardDialog/Button_No\nhost fail\nhost Reward \n")
        put(d, head + "call ButtonSwk\ndt 0.1\nframe 40\ncall ButtonFindZbj\nx imageTs -2074\n"
                      "call ButtonTs\nframe 40\ncall ButtonPaused\ncall ButtonGoon\n"
                      "call BackToMain\nprint scene\n")
    words.update(["load", "dt", "frame", "call", "click", "set", "x", "y", "z", "show", "hide",
                  "host", "print", "trace", "on", "off", "timescale", "scene", "sceneindex",
                  "RewardDialog", "LoopDialog", "AdEmpty.", ".active", ".x", ".interactable",
                  ".text", "Reward", "fail", "true", "false"])
    return words


def text(b):
    if isinstance(b, str):
        b = b.encode("utf-8")
    return struct.pack("<H", len(b)) + b


# Action bytes of FuzzHost.cpp.
POST, DELIVER_NOW, FRAME, REWARD, OFFER, TIME_OUT, LONG_TEXT, FROM_JAVA, MENU_AND_BACK = range(9)
KNOWN, OTHER = b"\0", b"\1"


def to_ad(action, message):
    return bytes([action]) + KNOWN + KNOWN + text(message)


def host_seeds():
    d = reset("host")
    answers = ["Reward", "fail", "Reward fail", "reward", "Reward ", "", "奖励", "\xff\xfe"]
    for level in range(3):
        timed_out = bytes([level, TIME_OUT, FRAME, 20, OFFER])
        for a in answers:
            put(d, timed_out + to_ad(POST, a) + bytes([FRAME, 5]))
            put(d, timed_out + to_ad(DELIVER_NOW, a) + bytes([FRAME, 5]))
            put(d, timed_out + bytes([REWARD]) + text(a) + bytes([FRAME, 5]))
        put(d, timed_out + bytes([POST]) + OTHER + text("AdEmpty ") + KNOWN + text("Reward"))
        put(d, timed_out + bytes([POST]) + KNOWN + OTHER + text("Btn_Yes") + text(""))
        put(d, timed_out + bytes([LONG_TEXT, 255, ord("R"), FRAME, 1]))
        put(d, timed_out + bytes([FROM_JAVA]) + text("Reward".encode("utf-16-le")) +
               bytes([FROM_JAVA]) + text(b"\x00\xd8R\x00") + bytes([FRAME, 1]))
        put(d, timed_out + bytes([MENU_AND_BACK, level + 1]) + to_ad(POST, "Reward") +
               bytes([FRAME, 1]))


def write_dict(name, words):
    lines = []
    for w in sorted(words):
        esc = "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else
                      "".join(f"\\x{b:02x}" for b in c.encode("utf-8")) for c in w)
        lines.append(f'"{esc}"')
    (ROOT / "fuzz" / name).write_text("\n".join(lines) + "\n")


def main():
    files = scene_seeds()
    scene_words = {"objects", "name", "active", "tag", "position", "size", "pivot", "sprite",
                   "color", "components", "children", "type", "target", "component", "op",
                   "null", "true", "false", "#FFFFFF"}
    for f in files:
        if f.name == "build.json":
            continue
        try:
            scene = json.loads(f.read_text())
            for _, obj in objects(scene):
                for c in obj.get("components", []):
                    scene_words.add(c["type"])
                    scene_words.update(k for k in c if k != "type")
        except (ValueError, KeyError, TypeError):
            pass  # the fixtures hold broken scenes on purpose
    write_dict("scene.dict", scene_words)
    write_dict("sim.dict", sim_seeds())
    host_seeds()
    for name in ("scene", "sim", "host"):
        print(f"fuzz/corpus/{name}: {len(list((OUT / name).iterdir()))} seeds")


if __name__ == "__main__":
    main()
