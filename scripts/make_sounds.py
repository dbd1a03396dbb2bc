#!/usr/bin/python3
"""Writes assets/sounds/*.ogg with sox: five reveal jingles (a rising arpeggio each, one timbre
per companion), the fail buzz, the level-clear jingle, a companion's join jingle, the last
level's finale, the button click and the looping level and menu music.

Usage: scripts/make_sounds.py [ASSETS_DIR]   (default: the assets folder beside scripts/)
Needs: sox with Ogg Vorbis (Debian: sox libsox-fmt-base; scripts/deps.sh assets installs them).
The sounds are the project's own and are released under CC0 1.0 (see assets/LICENSES.md).

A sound is a function below that adds notes to a Mix and renders it; @sound lists it. sox runs
in its repeatable mode (-R), so the same script writes the same sounds every time.
"""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 22050


def hz(midi):
    """The frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return f"{440 * 2 ** ((midi - 69) / 12):.2f}"


def sec(seconds):
    return f"{seconds:.4f}"


def samples(seconds):
    return f"{int(seconds * RATE + 0.5)}s"


# [SECTION] Notes and mixes --------------------------------------------------------------------

class Mix:
    """The notes of one sound (or one section of a long piece), each in a file of its own, mixed
    by render or section."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.parts = []

    def synth(self, length, *args):
        """One part: sox's synth of LENGTH seconds with ARGS (a wave, effects), made at 44.1 kHz
        (sox plucks only there) and resampled."""
        f = os.path.join(self.tmp, f"n{len(self.parts)}.wav")
        sox("-r", "44100", "-n", "-r", str(RATE), "-c", "1", "-b", "16", f,
            "synth", sec(length), *map(str, args))
        self.parts.append(f)

    def note(self, wave, midi, start, length, vol, *effects):
        """One note with a quick attack and a release over most of its length, delayed to START
        seconds."""
        length = float(sec(length))  # as written in the score, to a tenth of a millisecond
        self.synth(length, wave, hz(midi), "vol", vol, *effects,
                   "fade", "q", "0.008", sec(length), sec(length * 0.75), "pad", sec(start))

    def tune(self, wave, vol, beat, notes, effects=()):
        """Notes (MIDI, start, length) in beats of BEAT seconds from the start of the mix."""
        for midi, start, length in notes:
            self.note(wave, midi, start * beat, length * beat, vol, *effects)

    def arpeggio(self, wave, step, length, vol, *midis):
        """The notes one STEP apart, each ringing to LENGTH."""
        for i, midi in enumerate(midis):
            self.note(wave, midi, i * step, length - i * step, vol)

    def tick(self, start, vol):
        """A short, bright noise tap (a shaker) at START seconds."""
        self.synth(0.05, "noise", "vol", vol, "highpass", "5000",
                   "fade", "q", "0.002", "0.05", "0.045", "pad", sec(start))

    def section(self, length, out):
        """The notes so far mixed into the WAV file OUT, exactly LENGTH seconds long; the mix is
        empty after."""
        silence = os.path.join(self.tmp, "silence.wav")
        mixed = os.path.join(self.tmp, "mix.wav")
        # The silence sets the length, and makes two inputs of even a single part.
        sox("-r", str(RATE), "-n", "-r", str(RATE), "-c", "1", "-b", "16", silence,
            "trim", "0", samples(length))
        sox("-m", silence, *self.parts, "-b", "16", mixed)
        sox(mixed, out, "trim", "0", samples(length))
        for f in self.parts:
            os.remove(f)
        self.parts = []
        return out


def sox(*args):
    subprocess.run(["sox", "-R", *args], check=True)


def render(out_dir, name, mix, length, peak=-3):
    """The notes of MIX into NAME.ogg, exactly LENGTH seconds long, levelled to PEAK dB."""
    whole = mix.section(length, os.path.join(mix.tmp, "whole.wav"))
    sox(whole, "-C", "0", os.path.join(out_dir, name + ".ogg"), "gain", "-n", str(peak))


def join(out_dir, name, sections):
    """Sections (WAV files) one after another into NAME.ogg, levelled as one piece. Long pieces
    are mixed a section at a time, so no note file is padded to the whole length."""
    sox(*sections, "-C", "0", os.path.join(out_dir, name + ".ogg"), "gain", "-n", "-3")


def triples(*flat):
    """(MIDI, start, length) notes from a flat list, as a score is easiest written."""
    return [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]


SOUNDS = []


def sound(make):
    SOUNDS.append(make)
    return make


# [SECTION] Reveal jingles ---------------------------------------------------------------------
# Swk: bright plucked strings. Zbj: a bouncy low square. Ce: soft triangle bells. Yj: a
# galloping reed. Xtq: quick high chirps.

@sound
def open_swk(mix, out):
    mix.arpeggio("pluck", 0.09, 0.75, 0.6, 72, 76, 79, 84, 88)
    render(out, "open_swk", mix, 0.75)


@sound
def open_zbj(mix, out):
    mix.arpeggio("square", 0.12, 0.85, 0.35, 55, 60, 64, 67, 72)
    render(out, "open_zbj", mix, 0.85)


@sound
def open_ce(mix, out):
    mix.arpeggio("triangle", 0.14, 0.95, 0.9, 62, 66, 69, 74, 78)
    mix.note("sine", 86, 0.56, 0.39, 0.3)
    render(out, "open_ce", mix, 0.95)


@sound
def open_yj(mix, out):
    for i, midi in enumerate([64, 68, 71, 76, 80]):
        mix.note("sawtooth", midi, i * 0.13, 0.16, 0.3, "lowpass", "1800")
        mix.note("sawtooth", midi, i * 0.13 + 0.065, 0.12, 0.2, "lowpass", "1800")
    mix.note("triangle", 88, 0.52, 0.28, 0.5)
    render(out, "open_yj", mix, 0.8)


@sound
def open_xtq(mix, out):
    mix.arpeggio("sine", 0.07, 0.6, 0.8, 81, 85, 88, 93, 97)
    render(out, "open_xtq", mix, 0.6)


# [SECTION] Fail, level clear, join, finale, click ---------------------------------------------

@sound
def fail(mix, out):
    """A low, wobbling downward buzz."""
    mix.synth(0.5, "sawtooth", "170-95", "vol", "0.5", "tremolo", "18", "70", "lowpass", "1600",
              "fade", "q", "0.01", "0.5", "0.2")
    render(out, "fail", mix, 0.5)


@sound
def clear(mix, out):
    """A jingle that says "done": a quick run up to the octave, a short "ta", then the tonic chord
    held under a sparkle of high bells, let go inside 2.2 s."""
    for i, midi in enumerate([67, 72, 76, 79]):
        mix.note("sawtooth", midi, i * 0.09, 0.16, 0.3, "lowpass", "2600")
        mix.note("triangle", midi, i * 0.09, 0.16, 0.5)
    mix.note("sawtooth", 84, 0.38, 0.14, 0.35, "lowpass", "2800")
    mix.note("triangle", 84, 0.38, 0.14, 0.5)
    for midi in [72, 76, 79, 84]:
        mix.note("sawtooth", midi, 0.6, 1.5, 0.22, "lowpass", "2200")
        mix.note("triangle", midi, 0.6, 1.5, 0.35)
    mix.note("triangle", 48, 0.6, 1.5, 0.6)
    for i, midi in enumerate([96, 100, 103, 108]):
        mix.note("sine", midi, 0.7 + i * 0.1, 0.6, 0.25)
    render(out, "clear", mix, 2.2)


@sound
def join_party(mix, out):
    """A found companion joins the party: two quick bell steps up and a bright chord that rings
    out under a shaker, 0.9 s, gentler than the level clear."""
    mix.note("triangle", 72, 0, 0.3, 0.6)
    mix.note("triangle", 76, 0.1, 0.3, 0.6)
    for midi in [79, 84, 88]:
        mix.note("triangle", midi, 0.2, 0.7, 0.45)
        mix.note("pluck", midi, 0.2, 0.5, 0.35)
    mix.note("sine", 96, 0.32, 0.5, 0.25)
    mix.tick(0.2, 0.12)
    mix.tick(0.3, 0.08)
    render(out, "join", mix, 0.9)


@sound
def finale(mix, out):
    """The last level cleared while the whole party walks across the stage: a brass "ta-ta-taa"
    twice, climbing, then the tonic chord held under a run of bells over low triangles, 4.4 s."""
    for start, midi, length in [(0, 67, 0.16), (0.18, 67, 0.16), (0.36, 72, 0.45),
                                (0.9, 72, 0.16), (1.08, 72, 0.16), (1.26, 76, 0.5)]:
        mix.note("sawtooth", midi, start, length, 0.3, "lowpass", "2400")
        mix.note("triangle", midi, start, length, 0.45)
    for midi in [72, 76, 79, 84]:
        mix.note("sawtooth", midi, 1.8, 2.5, 0.2, "lowpass", "2000")
        mix.note("triangle", midi, 1.8, 2.5, 0.32)
    mix.note("triangle", 48, 1.8, 2.5, 0.6)
    mix.note("triangle", 36, 1.8, 2.5, 0.5)
    for i, midi in enumerate([84, 88, 91, 96, 100, 103, 108]):
        mix.note("sine", midi, 1.9 + i * 0.12, 0.9, 0.22)
    for start in [0, 0.36, 0.9, 1.26, 1.8]:
        mix.tick(start, 0.14)
    render(out, "finale", mix, 4.4)


@sound
def click(mix, out):
    """A soft, short wooden tap for every button press: a falling sine blip over a breath of
    noise, 60 ms."""
    mix.synth(0.06, "sine", "1400-700", "vol", "0.6", "fade", "q", "0.001", "0.06", "0.055")
    mix.synth(0.02, "pinknoise", "vol", "0.15", "lowpass", "3000", "fade", "q", "0.001", "0.02", "0.018")
    render(out, "click", mix, 0.06, -14)


# [SECTION] Level music ------------------------------------------------------------------------
# 96 beats a minute, 64 beats (40 s: a whole level without a repeat) in four sections: the tune
# on plucked strings (A); the tune answered higher, with bells and a shaker (A'); a calmer middle
# on a soft reed over held chords (B); the tune with a third below it and a walking bass (A'').
# Every note dies out inside its section, so the sections join, and the end joins the start,
# without a click. Each section is written in its own beats, 0 to 16.

TUNE_A = triples(76, 0, 1, 79, 1, .5, 81, 1.5, .5, 79, 2, 1, 76, 3, .5, 74, 3.5, .5,
                 72, 4, 1, 74, 5, .5, 76, 5.5, .5, 69, 6, 1.5,
                 69, 8, .5, 72, 8.5, .5, 74, 9, 1, 76, 10, .5, 79, 10.5, .5, 81, 11, 1,
                 79, 12, .5, 76, 12.5, .5, 74, 13, 1, 76, 14, .5, 74, 14.5, .5, 72, 15, 1)
# The A section's chords (C, Am, F, G) as root and fifth, two beats each.
BASS_A = triples(48, 0, 2, 43, 2, 2, 45, 4, 2, 40, 6, 2, 41, 8, 2, 48, 10, 2, 43, 12, 2, 50, 14, 2)


def shaker(mix, beat, count, at, vol):
    """COUNT ticks, the i-th at beat at(i)."""
    for b in range(count):
        mix.tick(at(b) * beat, vol)


@sound
def music(mix, out):
    beat = 0.625
    sections = []

    mix.tune("pluck", 0.7, beat, TUNE_A)
    mix.tune("triangle", 0.55, beat, BASS_A)
    sections.append(mix.section(10, os.path.join(mix.tmp, "music1.wav")))

    mix.tune("pluck", 0.7, beat, triples(
        76, 0, .5, 79, .5, .5, 84, 1, 1, 81, 2, .5, 79, 2.5, .5, 76, 3, 1,
        72, 4, .5, 76, 4.5, .5, 79, 5, 1, 76, 6, 1.5,
        81, 8, 1, 79, 9, .5, 77, 9.5, .5, 76, 10, 1, 72, 11, 1,
        74, 12, .5, 76, 12.5, .5, 79, 13, 1, 74, 14, 1.5))
    mix.tune("sine", 0.22, beat, triples(88, 0, 1.5, 84, 4, 1.5, 89, 8, 1.5, 86, 12, 1.5))
    mix.tune("triangle", 0.55, beat, BASS_A)
    shaker(mix, beat, 16, lambda b: b + 0.5, 0.12)
    sections.append(mix.section(10, os.path.join(mix.tmp, "music2.wav")))

    mix.tune("sawtooth", 0.3, beat, triples(
        72, 0, 1.5, 69, 1.5, .5, 72, 2, 2,
        74, 4, 1.5, 71, 5.5, .5, 74, 6, 2,
        76, 8, 1, 79, 9, 1, 71, 10, 2,
        72, 12, 1, 76, 13, 1, 69, 14, 1.5), effects=("lowpass", "2000"))
    # Held chords: F, G, Em, Am.
    for at, *chord in [(0, 65, 69, 72), (4, 67, 71, 74), (8, 64, 67, 71), (12, 64, 69, 72)]:
        mix.tune("sine", 0.18, beat, [(midi, at, 3.8) for midi in chord])
    mix.tune("triangle", 0.55, beat, triples(41, 0, 2, 48, 2, 2, 43, 4, 2, 50, 6, 2,
                                             40, 8, 2, 47, 10, 2, 45, 12, 2, 40, 14, 2))
    shaker(mix, beat, 32, lambda b: b * 0.5, 0.05)
    sections.append(mix.section(10, os.path.join(mix.tmp, "music3.wav")))

    mix.tune("pluck", 0.7, beat, TUNE_A)
    mix.tune("pluck", 0.35, beat, triples(
        72, 0, 1, 76, 1, .5, 77, 1.5, .5, 76, 2, 1, 72, 3, .5, 71, 3.5, .5,
        69, 4, 1, 71, 5, .5, 72, 5.5, .5, 64, 6, 1.5,
        65, 8, .5, 69, 8.5, .5, 69, 9, 1, 72, 10, .5, 76, 10.5, .5, 77, 11, 1,
        74, 12, .5, 72, 12.5, .5, 71, 13, 1, 72, 14, .5, 71, 14.5, .5, 64, 15, 1))
    mix.tune("triangle", 0.55, beat, triples(
        48, 0, 1, 48, 1, 1, 43, 2, 1, 48, 3, 1, 45, 4, 1, 45, 5, 1, 40, 6, 1, 45, 7, 1,
        41, 8, 1, 41, 9, 1, 48, 10, 1, 41, 11, 1, 43, 12, 1, 43, 13, 1, 50, 14, 1, 47, 15, 1))
    shaker(mix, beat, 16, lambda b: b + 0.5, 0.12)
    sections.append(mix.section(10, os.path.join(mix.tmp, "music4.wav")))
    join(out, "music", sections)


# [SECTION] Menu music -------------------------------------------------------------------------
# 80 beats a minute, 32 beats (24 s), unhurried: a lullaby-like tune on soft triangle bells in G
# major pentatonic over plucked broken chords (G, Em, C, D twice, the second time ending home).

def broken_chords(mix, beat):
    """Each chord of G, Em, C, D as root, third, fifth, third, a beat each."""
    for at, a, b, c in [(0, 55, 59, 62), (4, 52, 55, 59), (8, 48, 52, 55), (12, 50, 54, 57)]:
        mix.tune("pluck", 0.45, beat, [(a, at, 1), (b, at + 1, 1), (c, at + 2, 1), (b, at + 3, 1)])


@sound
def menu(mix, out):
    beat = 0.75
    bass = triples(43, 0, 3.8, 40, 4, 3.8, 36, 8, 3.8, 38, 12, 3.8)
    sections = []

    mix.tune("triangle", 0.6, beat, triples(
        74, 0, 1.5, 76, 1.5, .5, 79, 2, 2,
        76, 4, 1, 74, 5, 1, 71, 6, 2,
        72, 8, 1.5, 74, 9.5, .5, 76, 10, 1, 79, 11, 1,
        78, 12, 2, 74, 14, 2))
    broken_chords(mix, beat)
    mix.tune("sine", 0.4, beat, bass)
    sections.append(mix.section(12, os.path.join(mix.tmp, "menu1.wav")))

    mix.tune("triangle", 0.6, beat, triples(
        74, 0, 1.5, 76, 1.5, .5, 79, 2, 2,
        81, 4, 1, 79, 5, 1, 76, 6, 2,
        72, 8, 1, 76, 9, 1, 74, 10, 1, 71, 11, 1,
        69, 12, 1, 71, 13, 1, 67, 14, 1.5))
    mix.tune("sine", 0.2, beat, triples(86, 2, 1.5, 88, 6, 1.5, 84, 10, 1.5, 83, 14, 1.5))
    broken_chords(mix, beat)
    mix.tune("sine", 0.4, beat, bass)
    sections.append(mix.section(12, os.path.join(mix.tmp, "menu2.wav")))
    join(out, "menu", sections)


def main():
    subprocess.run([os.path.join(ROOT, "scripts/deps.sh"), "assets"], check=True)
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    out = os.path.join(assets, "sounds")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for make in SOUNDS:
            make(Mix(tmp), out)
    for name in sorted(os.listdir(out)):
        print(f"{os.path.getsize(os.path.join(out, name)):8d} {name}")


if __name__ == "__main__":
    main()
