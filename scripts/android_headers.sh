#!/usr/bin/env bash
# Compiles every native source of the Android app (platform/android/app/native/sources.cmake,
# the list the NDK build reads) for a phone: clang 14 for aarch64-linux-android at the app's
# minimum API, against libc++ 14's headers, Android's own C library headers (bionic), Android's
# jni.h and log.h, and SDL 2.26.5's headers with its Android configuration. Where there is no
# NDK this is the closest check of what the NDK build compiles; it does not link.
#
#   scripts/android_headers.sh BIONIC_DIR SDL_DIR
#     BIONIC_DIR: a checkout of Android's bionic (its libc/include, libc/kernel/uapi and
#     libc/kernel/android/uapi are used); SDL_DIR: SDL at release-2.26.5 (its include/).
#     Needs clang-14, libc++-14-dev, android-libnativehelper-dev, android-liblog-dev, the
#     desktop's SDL satellites' and JSON headers (scripts/deps.sh test android). PW_JOBS: jobs.
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
scripts/deps.sh test android
root=$PWD
[ $# = 2 ] || { echo "usage: android_headers.sh BIONIC_DIR SDL_DIR" >&2; exit 2; }
bionic=$(cd "$1" && pwd) sdl=$(cd "$2" && pwd)
die() { echo "android_headers: $*" >&2; exit 1; }
[ -f "$bionic/libc/include/stdlib.h" ] || die "$bionic has no libc/include/stdlib.h (bionic)"
[ -f "$sdl/include/SDL_config_android.h" ] || die "$sdl has no include/SDL_config_android.h (SDL)"
grep -Eq "SDL_PATCHLEVEL +5$" "$sdl/include/SDL_version.h" && grep -Eq "SDL_MINOR_VERSION +26$" "$sdl/include/SDL_version.h" ||
  die "$sdl is not SDL 2.26.5, the version the app builds"
min_sdk=$(sed -n 's/^readonly min_sdk=\([0-9]*\).*/\1/p' scripts/android.sh)
[ -n "$min_sdk" ] || die "no min_sdk in scripts/android.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The source list, as CMake reads it.
cat >"$work/list.cmake" <<CMAKE
include("$root/platform/android/app/native/sources.cmake")
pw_android_sources("$root" srcs)
foreach(s \${srcs})
  message("\${s}")
endforeach()
CMAKE
cmake -P "$work/list.cmake" 2>"$work/sources" || die "cannot read sources.cmake"
mapfile -t sources <"$work/sources"
[ ${#sources[@]} -gt 0 ] || die "sources.cmake lists no source"

# Only the headers named here: the desktop's /usr/include would bring glibc's. The satellites'
# and JSON's headers are the Debian packages of the versions the app pins.
mkdir -p "$work/inc/SDL2"
for h in "$sdl"/include/*.h; do ln -s "$h" "$work/inc/SDL2/"; done
for h in SDL_image.h SDL_ttf.h SDL_mixer.h; do
  [ -f "/usr/include/SDL2/$h" ] || die "no /usr/include/SDL2/$h"
  ln -s "/usr/include/SDL2/$h" "$work/inc/SDL2/"
done
ln -s /usr/include/nlohmann "$work/inc/nlohmann"
ln -s /usr/include/fast_float "$work/inc/fast_float"
jni=/usr/include/android/nativehelper/jni.h log=/usr/include/android/android/log.h
[ -f "$jni" ] || die "no $jni (android-libnativehelper-dev)"
[ -f "$log" ] || die "no $log (android-liblog-dev)"
mkdir -p "$work/inc/android"
ln -s "$jni" "$work/inc/jni.h"
ln -s "$log" "$work/inc/android/log.h"
# The one header the NDK writes itself rather than taking from bionic: which NDK it is. r25,
# the NDK whose libc++ is 14 (libc++ reads it to pick its locale fallbacks).
printf '%s\n' '#pragma once' '#define __NDK_MAJOR__ 25' '#define __NDK_MINOR__ 0' \
  '#define __NDK_BETA__ 0' '#define __NDK_BUILD__ 0' '#define __NDK_CANARY__ 0' >"$work/inc/android/ndk-version.h"

flags=(--target="aarch64-linux-android$min_sdk" -std=c++20 -fPIC -O1 -Wall -Wextra -Werror
       -nostdlibinc -nostdinc++ -isystem /usr/lib/llvm-14/include/c++/v1
       -I"$root" -isystem "$work/inc/SDL2" -isystem "$work/inc"
       # After clang's own headers, as in the NDK's sysroot.
       -idirafter "$bionic/libc/include" -idirafter "$bionic/libc/kernel/uapi"
       -idirafter "$bionic/libc/kernel/uapi/asm-arm64" -idirafter "$bionic/libc/kernel/android/uapi")
echo "android_headers: ${#sources[@]} sources, clang++-14 --target=aarch64-linux-android$min_sdk," \
     "libc++ 14, bionic $(git -C "$bionic" rev-parse --short HEAD 2>/dev/null || echo "($bionic)")," \
     "SDL $(sed -n 's/^#define SDL_\(MAJOR\|MINOR\|PATCH\)[A-Z_]* *\([0-9]*\)$/\2/p' "$sdl/include/SDL_version.h" | paste -sd.)"
# One source: its object and errors beside each other in $work/out.
compile() {
  local name
  name=$(echo "${1#$root/}" | tr / _)
  clang++-14 $flags_list -c "$1" -o "$work/out/$name.o" 2>"$work/out/$name.err" || touch "$work/out/$name.failed"
}
export -f compile
export root work flags_list="${flags[*]}"
mkdir -p "$work/out"
printf '%s\n' "${sources[@]}" | xargs -P "${PW_JOBS:-4}" -I{} bash -c 'compile "$1"' _ {}
n_failed=0
for src in "${sources[@]}"; do
  rel=${src#$root/} name=$(echo "${src#$root/}" | tr / _)
  if [ -e "$work/out/$name.failed" ]; then
    echo "FAILED $rel"
    sed 's/^/    /' "$work/out/$name.err" | head -n 20
    n_failed=$((n_failed + 1))
  else
    echo "ok     $rel"
  fi
done
echo "android_headers: $(( ${#sources[@]} - n_failed )) of ${#sources[@]} compiled"
[ "$n_failed" = 0 ]
