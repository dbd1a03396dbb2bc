#!/usr/bin/env bash
# Checks that our PlayerActivity overrides only methods that SDL's SDLActivity itself
# declares, each with the same name, parameter and return types and access, none of them
# static, final or private there: a method SDL renamed or changed would otherwise stop being
# called without a word. A method of ours that SDL lacks is an error too.
#   android_overrides.sh CLASSPATH   (where both classes are, compiled)
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
[ $# = 1 ] || { echo "usage: android_overrides.sh CLASSPATH" >&2; exit 2; }
# One line per method a class declares: "NAME DESCRIPTOR ACCESS [static] [final]".
methods() {
  javap -s -p -cp "$1" "$2" | awk '
    / descriptor: / { if (name != "") print name, $2, access flags; name = ""; next }
    /\(/ && /;$/ {
      head = $0; sub(/\(.*/, "", head); n = split(head, w, " "); name = w[n]
      access = "package"; flags = ""
      for (i = 1; i < n; i++) {
        if (w[i] == "public" || w[i] == "protected" || w[i] == "private") access = w[i]
        if (w[i] == "static" || w[i] == "final") flags = flags " " w[i]
      }
      if (name ~ /\./) name = ""   # a constructor: javap names it by its class
    }'
}
ours=$(methods "$1" com.partywalk.engine.PlayerActivity)
sdl=$(methods "$1" org.libsdl.app.SDLActivity)
[ -n "$sdl" ] || { echo "android_overrides: SDLActivity declares no method" >&2; exit 1; }
failed=0 checked=0
while read -r name descriptor access flags; do
  [ -n "$name" ] || continue
  case " $flags " in *" static "*) continue ;; esac   # not an override
  [ "$access" = private ] && continue
  checked=$((checked + 1))
  theirs=$(awk -v n="$name" -v d="$descriptor" '$1 == n && $2 == d' <<<"$sdl")
  if [ -z "$theirs" ]; then
    same=$(awk -v n="$name" '$1 == n { printf " %s%s", $1, $2 }' <<<"$sdl")
    echo "android_overrides: PlayerActivity.$name$descriptor is not a method of SDLActivity" \
         "(${same:+it has$same}${same:-it has none of that name})" >&2
    failed=1
  elif [ "$(cut -d' ' -f3- <<<"$theirs")" != "$access" ]; then
    echo "android_overrides: PlayerActivity.$name$descriptor is $access, SDLActivity's is $(cut -d' ' -f3- <<<"$theirs")" >&2
    failed=1
  fi
done <<<"$ours"
[ $failed = 0 ] && echo "android_overrides: PlayerActivity's $checked overrides are SDLActivity's own methods, with the same signatures and access" >&2
exit $failed
