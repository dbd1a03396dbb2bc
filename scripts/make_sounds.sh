#!/usr/bin/env bash
# Writes assets/sounds/*.ogg with sox: five reveal jingles (a rising arpeggio each, one timbre
# per companion), the fail buzz, the level-clear fanfare and the looping music.
# Usage: scripts/make_sounds.sh   Needs: sox with Ogg Vorbis (Debian: sox libsox-fmt-all).
# The sounds are the project's own and are released under CC0 1.0 (see assets/LICENSES.md).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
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

# render NAME LENGTH: mixes the notes so far into NAME.ogg, exactly LENGTH seconds long.
render() {
    local name=$1 samples
    samples="$(awk -v l="$2" -v r="$rate" 'BEGIN { printf "%ds", l * r + 0.5 }')"
    sox -r "$rate" -n -r "$rate" -c 1 -b 16 "$tmp/silence.wav" trim 0 "$samples"  # sets the length, and makes two
    sox -m "$tmp/silence.wav" "${parts[@]}" -b 16 "$tmp/mix.wav"
    sox "$tmp/mix.wav" -C 0 "$out/$name.ogg" gain -n -3 trim 0 "$samples"
    parts=()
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

# [Level clear] a brassy call, then the tonic chord held and let go.
for i in 0 1 2; do
    m=$((67 + i * 5 - (i / 2)))
    note sawtooth "$m" "$(calc "$i * 0.16")" 0.2 0.35 lowpass 2600
    note triangle "$m" "$(calc "$i * 0.16")" 0.2 0.5
done
note sawtooth 79 0.48 0.32 0.4 lowpass 2600
note triangle 79 0.48 0.32 0.5
for m in 72 76 79 84; do
    note sawtooth "$m" 0.82 0.98 0.25 lowpass 2200
    note triangle "$m" 0.82 0.98 0.35
done
note pluck 96 0.82 0.9 0.5
render clear 1.8

# [Music] 96 beats a minute, four bars (C, Am, F, G) of a major-pentatonic tune on plucked
# strings over a soft triangle bass, 10 s. Every note dies out inside the loop, so the end
# joins the start without a click.
beat=0.625
melody=(76 0 1  79 1 .5  81 1.5 .5  79 2 1  76 3 .5  74 3.5 .5
        72 4 1  74 5 .5  76 5.5 .5  69 6 1.5
        69 8 .5  72 8.5 .5  74 9 1  76 10 .5  79 10.5 .5  81 11 1
        79 12 .5  76 12.5 .5  74 13 1  76 14 .5  74 14.5 .5  72 15 1)
for ((i = 0; i < ${#melody[@]}; i += 3)); do
    note pluck "${melody[i]}" "$(calc "${melody[i + 1]} * $beat")" "$(calc "${melody[i + 2]} * $beat")" 0.7
done
bass=(48 0  43 2  45 4  40 6  41 8  48 10  43 12  50 14)
for ((i = 0; i < ${#bass[@]}; i += 2)); do
    note triangle "${bass[i]}" "$(calc "${bass[i + 1]} * $beat")" "$(calc "2 * $beat")" 0.55
done
render music "$(calc "16 * $beat")"

ls -l "$out"
