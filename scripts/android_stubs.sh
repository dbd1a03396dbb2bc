#!/usr/bin/env bash
# Makes a compile-only android.jar of API 29 from Debian 12's source of Android's framework
# (android-platform-frameworks-base: api/current.txt, the full signature list), checks it
# against Debian's android.jar of API 23 (every API 23 member there, or removed on purpose) and
# prints the folder that holds it, cached outside the checkout: android.jar, and api/ with the
# lists it was made from. The folder is keyed by the source version and the scripts that make
# it, so a change to either makes it afresh and an unchanged machine (or CI cache) reuses it.
# Usage: scripts/android_stubs.sh   (PW_ANDROID_API_CACHE overrides the cache root)
# Needs dpkg-dev (apt-get source), python3, a JDK and android-sdk-platform-23 (scripts/deps.sh android).
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
source "$(dirname "$0")/lib/apt_source.sh"  # pw_apt_source
here="$(cd "$(dirname "$0")" && pwd)"
root="${PW_ANDROID_API_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/partywalk-android-api}"
jar23=/usr/lib/android-sdk/platforms/android-23/android.jar
[ -f "$jar23" ] || { echo "android_stubs: no $jar23 (scripts/deps.sh android)" >&2; exit 1; }

# The source version is that of the installed android-framework-res, built from it.
src="$(dpkg-query -W -f='${source:Package}=${source:Version}' android-framework-res)"
key="$( (echo "$src"; cat "$0" "$here/android_stubs.py" "$here/android_api_extra.txt" \
           "$here/android_api_check.py" "$here/android_api_hidden.txt") | sha256sum | cut -c1-16)"
out="$root/$key"
if [ -f "$out/.done" ]; then
  echo "$out"
  exit 0
fi
# One build per key at a time, as scripts/web_libs.sh does: a second run waits for the first.
mkdir -p "$root"
exec 9>"$root/$key.lock"
flock 9
if [ -f "$out/.done" ]; then
  echo "$out"
  exit 0
fi
work="$root/work-$key"
rm -rf "$work" "$out"
mkdir -p "$work" "$out/api"

# Only the two signature lists are taken out of the source.
pw_apt_source "$work/apt"
echo "android_stubs: fetching $src" >&2
apt-get -qq "${aptopts[@]}" update >&2
(cd "$work" && apt-get -qq "${aptopts[@]}" source --download-only "$src" >&2)
tar -xJf "$(ls "$work"/*.orig.tar.xz)" -C "$out" api/current.txt api/removed.txt

echo "android_stubs: writing and compiling the stubs" >&2
python3 "$here/android_stubs.py" "$out/api/current.txt" "$here/android_api_extra.txt" "$work/src"
mkdir -p "$work/empty" "$work/classes"
(cd "$work/src" && find . -name '*.java' | sort >"$work/files")
# The stubs are the whole platform, java.lang included: nothing else on the boot class path.
(cd "$work/src" && javac -J-Xmx2g -source 8 -target 8 -bootclasspath "$work/empty" -encoding UTF-8 \
  -nowarn -Xlint:-options -Xmaxerrs 20 -d "$work/classes" @"$work/files") >&2
jar cf "$out/android.jar" -C "$work/classes" .

echo "android_stubs: checking them against API 23" >&2
list() { jar tf "$1" | grep '\.class$' | sed 's/\.class$//; s|/|.|g'; }
javap -s -protected -cp "$jar23" $(list "$jar23") >"$work/old.javap" 2>&1 || true
javap -s -protected -cp "$out/android.jar" $(list "$out/android.jar") >"$work/new.javap" 2>&1 || true
python3 "$here/android_api_check.py" "$work/old.javap" "$work/new.javap" "$out/api/removed.txt" \
  "$here/android_api_hidden.txt" | tee "$out/check.txt" >&2 || { rm -rf "$out"; exit 1; }

rm -rf "$work"
touch "$out/.done"
echo "$out"
