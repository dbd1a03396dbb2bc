#!/usr/bin/env bash
# Fails unless every loadable segment of each ELF library is aligned to 16 KB pages or more, as
# phones with 16 KB pages need (the native libraries are linked with max-page-size=16384).
#   android_page_size.sh LIB...   (readelf from $READELF, else the PATH's; llvm-readelf will do)
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
[ $# -ge 1 ] || { echo "usage: android_page_size.sh LIB..." >&2; exit 2; }
readelf=${READELF:-readelf}
failed=0
for lib in "$@"; do
  aligns=$("$readelf" -lW "$lib" | awk '$1 == "LOAD" { print $NF }') ||
    { echo "android_page_size: cannot read $lib" >&2; failed=1; continue; }
  [ -n "$aligns" ] || { echo "android_page_size: $lib has no loadable segment" >&2; failed=1; continue; }
  for a in $aligns; do
    if [ $((a)) -lt 16384 ]; then
      echo "android_page_size: $lib has a segment aligned to $a, below 16 KB pages" >&2
      failed=1
      break
    fi
  done
done
exit $failed
