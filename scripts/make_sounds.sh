#!/usr/bin/env bash
# Writes assets/sounds/*.ogg with sox: five reveal jingles (a rising arpeggio each, one timbre
# per companion), the fail buzz, the level-clear jingle, the button click and the looping level
# and menu music.
# Usage: scripts/make_sounds.sh   Needs: sox with Ogg Vorbis (Debian: sox libsox-fmt-all).
# The sounds are the project's own and are released under CC0 1.0 (see assets/LICENSES.md).
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so

root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" assets
out="$root/assets/sounds"
rate=22050
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Frequency of a MIDI note number (69 = A4 = 440 Hz).
hz() { awk -v m="$1" 'BEGIN { printf "%.2f", 440 * 2 ^ ((m - 69) / 12) }'; }
calc() { awk "BEGIN { printf \"%.4f\", $1 }"; }

parts=()
count=0
# note TYPE MIDI START LENGTH VOLUME [EFFECT...]: one note, synthesised at 44.1 kHz (sox plucks
# only there) and resampled, with a quick attack and a release over
# most of its length, delayed to START seconds. The notes of a sound are mixed by render.
note() {
    local type=$1 freq start=$3 len=$4 vol=$5
    freq="$(hz "$2")"
    shift 5
    count=$((count + 1))
    local f="$tmp/n$count.wav"
    sox -r 44100 -n -r "$rate" -c 1 -b 16 "$f" synth "$len" "$type" "$freq" vol "$vol" "$@" \
        fade q 0.008 "$len" "$(calc "$len * 0.75")" pad "$start"
    parts+=("$f")
}

# mix LENGTH OUT: mixes the notes so far into the WAV file OUT, exactly LENGTH seconds long.
mix() {
    local samples
    samples="$(awk -v l="$1" -v r="$rate" 'BEGIN { printf "%ds", l * r + 0.5 }')"
    sox -r "$rate" -n -r "$rate" -c 1 -b 16 "$tmp/silence.wav" trim 0 "$samples"  # sets the length, and makes two
    sox -m "$tmp/silence.wav" "${parts[@]}" -b 16 "$tmp/mix.wav"
    sox "$tmp/mix.wav" "$2" trim 0 "$samples"
    rm -f "${parts[@]}"
    parts=()
}

# render NAME LENGTH [PEAK]: mixes the notes so far into NAME.ogg, exactly LENGTH seconds long,
# levelled to PEAK dB (default -3).
render() {
    mix "$2" "$tmp/whole.wav"
    sox "$tmp/whole.wav" -C 0 "$out/$1.ogg" gain -n "${3:--3}"
}

# join NAME WAV...: the sections one after another into NAME.ogg, levelled as one piece.
# Long pieces are mixed a section at a time, so no note file is padded to the whole length.
join() {
    local name=$1
    shift
    sox "$@" -C 0 "$out/$name.ogg" gain -n -3
}

# tune TYPE VOLUME BEAT FIRST MIDI START LENGTH ...: notes given in beats of BEAT seconds,
# counted from beat FIRST (the start of the section being mixed). Extra effects: set fx=(...).
fx=()
tune() {
    local type=$1 vol=$2 beat=$3 first=$4
    shift 4
    while (($# >= 3)); do
        note "$type" "$1" "$(calc "($2 - $first) * $beat")" "$(calc "$3 * $beat")" "$vol" "${fx[@]}"
        shift 3
    done
}

# tick START VOLUME: a short, bright noise tap (a shaker), at START seconds.
tick() {
    count=$((count + 1))
    local f="$tmp/n$count.wav"
    sox -r 44100 -n -r "$rate" -c 1 -b 16 "$f" synth 0.05 noise vol "$2" highpass 5000 \
        fade q 0.002 0.05 0.045 pad "$1"
    parts+=("$f")
}

# arpeggio TYPE STEP LENGTH VOLUME MIDI...: the notes one STEP apart, each ringing to LENGTH.
arpeggio() {
    local type=$1 step=$2 len=$3 vol=$4 i=0
    shift 4
    for m in "$@"; do
        note "$type" "$m" "$(calc "$i * $step")" "$(calc "$len - $i * $step")" "$vol"
        i=$((i + 1))
    done
}

# [Reveal jingles] Swk: bright plucked strings. Zbj: a bouncy low square. Ce: soft triangle
# bells. Yj: a galloping reed. Xtq: quick high chirps.
arpeggio pluck 0.09 0.75 0.6 72 76 79 84 88
render open_swk 0.75
arpeggio square 0.12 0.85 0.35 55 60 64 67 72
render open_zbj 0.85
arpeggio triangle 0.14 0.95 0.9 62 66 69 74 78
note sine 86 0.56 0.39 0.3
render open_ce 0.95
i=0
for m in 64 68 71 76 80; do
    note sawtooth "$m" "$(calc "$i * 0.13")" 0.16 0.3 lowpass 1800
    note sawtooth "$m" "$(calc "$i * 0.13 + 0.065")" 0.12 0.2 lowpass 1800
    i=$((i + 1))
done
note triangle 88 0.52 0.28 0.5
render open_yj 0.8
arpeggio sine 0.07 0.6 0.8 81 85 88 93 97
render open_xtq 0.6

# [Fail] a low, wobbling downward buzz.
count=$((count + 1))
sox -r 44100 -n -r "$rate" -c 1 -b 16 "$tmp/fail.wav" synth 0.5 sawtooth 170-95 vol 0.5 tremolo 18 70 lowpass 1600 \
    fade q 0.01 0.5 0.2
parts=("$tmp/fail.wav")
render fail 0.5

# [Level clear] a jingle that says "done": a quick run up to the octave, a short "ta", then the
# tonic chord held under a sparkle of high bells, let go inside 2.2 s.
i=0
for m in 67 72 76 79; do
    note sawtooth "$m" "$(calc "$i * 0.09")" 0.16 0.3 lowpass 2600
    note triangle "$m" "$(calc "$i * 0.09")" 0.16 0.5
    i=$((i + 1))
done
note sawtooth 84 0.38 0.14 0.35 lowpass 2800
note triangle 84 0.38 0.14 0.5
for m in 72 76 79 84; do
    note sawtooth "$m" 0.6 1.5 0.22 lowpass 2200
    note triangle "$m" 0.6 1.5 0.35
done
note triangle 48 0.6 1.5 0.6
i=0
for m in 96 100 103 108; do
    note sine "$m" "$(calc "0.7 + $i * 0.1")" 0.6 0.25
    i=$((i + 1))
done
render clear 2.2

# [Click] a soft, short wooden tap for every button press: a falling sine blip over a breath
# of noise, 60 ms.
count=$((count + 1))
sox -r 44100 -n -r "$rate" -c 1 -b 16 "$tmp/blip.wav" synth 0.06 sine 1400-700 vol 0.6 \
    fade q 0.001 0.06 0.055
sox -r 44100 -n -r "$rate" -c 1 -b 16 "$tmp/breath.wav" synth 0.02 pinknoise vol 0.15 \
    lowpass 3000 fade q 0.001 0.02 0.018
parts=("$tmp/blip.wav" "$tmp/breath.wav")
render click 0.06 -14

# [Level music] 96 beats a minute, 64 beats (40 s: a whole level without a repeat) in four
# sections: the tune on plucked strings (A); the tune answered higher, with bells and a shaker
# (A'); a calmer middle on a soft reed over held chords (B); the tune with a third below it and
# a walking bass (A''). Every note dies out inside its section, so the sections join, and the
# end joins the start, without a click.
beat=0.625
tuneA=(76 0 1  79 1 .5  81 1.5 .5  79 2 1  76 3 .5  74 3.5 .5
       72 4 1  74 5 .5  76 5.5 .5  69 6 1.5
       69 8 .5  72 8.5 .5  74 9 1  76 10 .5  79 10.5 .5  81 11 1
       79 12 .5  76 12.5 .5  74 13 1  76 14 .5  74 14.5 .5  72 15 1)
# The A section's chords (C, Am, F, G) as root and fifth, two beats each.
bassA=(48 0 2  43 2 2  45 4 2  40 6 2  41 8 2  48 10 2  43 12 2  50 14 2)
# Each section is written in its own beats, 0 to 16.
tune pluck 0.7 "$beat" 0 "${tuneA[@]}"
tune triangle 0.55 "$beat" 0 "${bassA[@]}"
mix 10 "$tmp/music1.wav"

tune pluck 0.7 "$beat" 0 76 0 .5  79 .5 .5  84 1 1  81 2 .5  79 2.5 .5  76 3 1 \
    72 4 .5  76 4.5 .5  79 5 1  76 6 1.5 \
    81 8 1  79 9 .5  77 9.5 .5  76 10 1  72 11 1 \
    74 12 .5  76 12.5 .5  79 13 1  74 14 1.5
tune sine 0.22 "$beat" 0 88 0 1.5  84 4 1.5  89 8 1.5  86 12 1.5
tune triangle 0.55 "$beat" 0 "${bassA[@]}"
for ((b = 0; b < 16; b++)); do tick "$(calc "($b + 0.5) * $beat")" 0.12; done
mix 10 "$tmp/music2.wav"

fx=(lowpass 2000)
tune sawtooth 0.3 "$beat" 0 72 0 1.5  69 1.5 .5  72 2 2 \
    74 4 1.5  71 5.5 .5  74 6 2 \
    76 8 1  79 9 1  71 10 2 \
    72 12 1  76 13 1  69 14 1.5
fx=()
# Held chords: F, G, Em, Am.
for chord in "0 65 69 72" "4 67 71 74" "8 64 67 71" "12 64 69 72"; do
    read -r at a b c <<<"$chord"
    tune sine 0.18 "$beat" 0 "$a" "$at" 3.8  "$b" "$at" 3.8  "$c" "$at" 3.8
done
tune triangle 0.55 "$beat" 0 41 0 2  48 2 2  43 4 2  50 6 2  40 8 2  47 10 2  45 12 2  40 14 2
for ((b = 0; b < 32; b++)); do tick "$(calc "$b * 0.5 * $beat")" 0.05; done
mix 10 "$tmp/music3.wav"

tune pluck 0.7 "$beat" 0 "${tuneA[@]}"
tune pluck 0.35 "$beat" 0 72 0 1  76 1 .5  77 1.5 .5  76 2 1  72 3 .5  71 3.5 .5 \
    69 4 1  71 5 .5  72 5.5 .5  64 6 1.5 \
    65 8 .5  69 8.5 .5  69 9 1  72 10 .5  76 10.5 .5  77 11 1 \
    74 12 .5  72 12.5 .5  71 13 1  72 14 .5  71 14.5 .5  64 15 1
tune triangle 0.55 "$beat" 0 48 0 1  48 1 1  43 2 1  48 3 1  45 4 1  45 5 1  40 6 1  45 7 1 \
    41 8 1  41 9 1  48 10 1  41 11 1  43 12 1  43 13 1  50 14 1  47 15 1
for ((b = 0; b < 16; b++)); do tick "$(calc "($b + 0.5) * $beat")" 0.12; done
mix 10 "$tmp/music4.wav"
join music "$tmp"/music{1,2,3,4}.wav

# [Menu music] 80 beats a minute, 32 beats (24 s), unhurried: a lullaby-like tune on soft
# triangle bells in G major pentatonic over plucked broken chords (G, Em, C, D twice, the
# second time ending home).
beat=0.75
tune triangle 0.6 "$beat" 0 74 0 1.5  76 1.5 .5  79 2 2 \
    76 4 1  74 5 1  71 6 2 \
    72 8 1.5  74 9.5 .5  76 10 1  79 11 1 \
    78 12 2  74 14 2
for chord in "0 55 59 62" "4 52 55 59" "8 48 52 55" "12 50 54 57"; do
    read -r at a b c <<<"$chord"
    tune pluck 0.45 "$beat" 0 "$a" "$at" 1  "$b" "$((at + 1))" 1  "$c" "$((at + 2))" 1  "$b" "$((at + 3))" 1
done
tune sine 0.4 "$beat" 0 43 0 3.8  40 4 3.8  36 8 3.8  38 12 3.8
mix 12 "$tmp/menu1.wav"
tune triangle 0.6 "$beat" 0 74 0 1.5  76 1.5 .5  79 2 2 \
    81 4 1  79 5 1  76 6 2 \
    72 8 1  76 9 1  74 10 1  71 11 1 \
    69 12 1  71 13 1  67 14 1.5
tune sine 0.2 "$beat" 0 86 2 1.5  88 6 1.5  84 10 1.5  83 14 1.5
for chord in "0 55 59 62" "4 52 55 59" "8 48 52 55" "12 50 54 57"; do
    read -r at a b c <<<"$chord"
    tune pluck 0.45 "$beat" 0 "$a" "$at" 1  "$b" "$((at + 1))" 1  "$c" "$((at + 2))" 1  "$b" "$((at + 3))" 1
done
tune sine 0.4 "$beat" 0 43 0 3.8  40 4 3.8  36 8 3.8  38 12 3.8
mix 12 "$tmp/menu2.wav"
join menu "$tmp"/menu{1,2}.wav

ls -l "$out"
