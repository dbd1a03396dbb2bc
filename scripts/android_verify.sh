#!/usr/bin/env bash
# Checks a built APK, for scripts/android.sh (both its routes):
#   android_verify.sh APK PACKAGE HOST_ACTIVITY standin|packaged [ABI...]
# standin: SDL's activity was a compile-only stand-in and must not be in the APK; packaged:
# SDL's real one must be. The ABIs are those whose native libraries the APK must carry (none:
# it must carry none). Tools from $APKSIGNER, $AAPT, $DEXDUMP and $READELF (else the PATH's);
# MIN_SDK and TARGET_SDK are the API levels the manifest must say.
# Every failed check is reported; the exit status is 1 if any failed.
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 4 ] || { echo "usage: android_verify.sh APK PACKAGE HOST_ACTIVITY standin|packaged [ABI...]" >&2; exit 2; }
apk=$1 package=$2 host=$3 sdl_java=$4
shift 4
abis=("$@")
apksigner=${APKSIGNER:-apksigner} aapt=${AAPT:-aapt} dexdump=${DEXDUMP:-dexdump}
for tool in "$apksigner" "$aapt" "$dexdump"; do
  command -v "$tool" >/dev/null ||
    { echo "android_verify: no $tool (scripts/deps.sh android installs it)" >&2; exit 2; }
done

failed=0
fail() { echo "android_verify: $apk: $*" >&2; failed=1; }
has_line() { grep -qxF -- "$2" <<<"$1"; }

# [SECTION] Signature
if ! signer=$("$apksigner" verify --verbose "$apk" 2>&1); then
  fail "apksigner does not verify it: $signer"
elif ! grep -q "^Verified using v2 scheme (APK Signature Scheme v2): true" <<<"$signer"; then
  fail "not signed with APK Signature Scheme v2"
fi

# [SECTION] Manifest as Android reads it
badging=$("$aapt" dump badging "$apk" 2>&1) || fail "aapt cannot read it: $badging"
grep -q "^package: name='$package' " <<<"$badging" || fail "package is not $package"
grep -q "^launchable-activity: name='$host' " <<<"$badging" || fail "launcher activity is not $host"
permissions=$(grep "^uses-permission" <<<"$badging" || true)
[ -z "$permissions" ] || fail "asks for permissions the game does not need: $permissions"
natives=$(grep "^native-code:" <<<"$badging" || true)
want_natives=""
if [ ${#abis[@]} -gt 0 ]; then want_natives="native-code:$(printf " '%s'" "${abis[@]}")"; fi
[ "$natives" = "$want_natives" ] ||
  fail "native code is '${natives:-none}', not '${want_natives:-none}'"
manifest=$("$aapt" dump xmltree "$apk" AndroidManifest.xml)
sdk_line() { grep "^$1:" <<<"$badging" || true; }
[ "$(sdk_line sdkVersion)" = "sdkVersion:'${MIN_SDK:-23}'" ] ||
  fail "minimum API is $(sdk_line sdkVersion), not ${MIN_SDK:-23}"
[ "$(sdk_line targetSdkVersion)" = "targetSdkVersion:'${TARGET_SDK:-35}'" ] ||
  fail "target API is $(sdk_line targetSdkVersion), not ${TARGET_SDK:-35}"
# Predictive back off, so the back key arrives as a key: linked where the platform knows the
# attribute (API 33 and later); against an older one (LINKED_BELOW_33 set: the check's API 29)
# it is linked without it, so then the source manifest must carry it.
back='enableOnBackInvokedCallback'
if grep -q "android:$back(0x[0-9a-f]*)=" <<<"$manifest"; then
  grep -q "android:$back(0x[0-9a-f]*)=(type 0x12)0x0$" <<<"$manifest" || fail "$back is not false"
elif [ -z "${LINKED_BELOW_33:-}" ] ||
     ! grep -q "android:$back=\"false\"" "$root/platform/android/app/AndroidManifest.xml"; then
  fail "the manifest does not set $back false"
fi
# 6: sensorLandscape, either way up but never portrait.
grep -q "android:screenOrientation(0x0101001e)=(type 0x10)0x6$" <<<"$manifest" ||
  fail "the activity is not landscape only (sensorLandscape)"

# [SECTION] Contents: the game's assets, the native libraries, nothing else of ours
listing=$("$aapt" list "$apk")
want_assets=$(cd "$root/assets" && find . -type f | sed 's|^\./|assets/game/|' | LC_ALL=C sort)
got_assets=$(grep "^assets/" <<<"$listing" | LC_ALL=C sort || true)
[ "$got_assets" = "$want_assets" ] ||
  fail "assets differ from assets/: $(diff <(echo "$want_assets") <(echo "$got_assets") | grep '^[<>]' | head -n 5 | tr '\n' ' ')"
want_libs=""
for abi in "${abis[@]}"; do want_libs+="lib/$abi/libSDL2.so"$'\n'"lib/$abi/libmain.so"$'\n'; done
got_libs=$(grep "^lib/" <<<"$listing" | LC_ALL=C sort || true)
[ "$got_libs" = "$(printf '%s' "$want_libs" | LC_ALL=C sort)" ] ||
  fail "native libraries are '$(echo $got_libs)', not '$(echo $want_libs)'"
has_line "$listing" classes.dex || fail "no classes.dex"
apk_path=$(realpath "$apk")  # the JDK's jar unpacks it (an APK is a zip), from its own folder
if [ -n "$want_libs" ]; then
  libs=$(mktemp -d)
  (cd "$libs" && jar xf "$apk_path" lib)
  READELF=${READELF:-readelf} "$root/scripts/android_page_size.sh" $(find "$libs/lib" -name '*.so' | sort) ||
    fail "a native library is not linked for 16 KB pages"
  rm -rf "$libs"
fi
# The launcher icon (scripts/make_icons.sh): a PNG for every density, and the adaptive one.
grep -q "^application: .* icon='res/mipmap-anydpi-v26/ic_launcher.xml'" <<<"$badging" ||
  fail "the app's icon is not @mipmap/ic_launcher with its adaptive form"
for density in mdpi hdpi xhdpi xxhdpi xxxhdpi; do
  for icon in ic_launcher ic_launcher_full; do
    grep -qE "^res/mipmap-$density(-v4)?/$icon\.png$" <<<"$listing" || fail "no $icon.png for $density"
  done
done

# [SECTION] Java as packaged: the members the game's native side reaches
dex=$(mktemp -d)
trap 'rm -rf "$dex"' EXIT
(cd "$dex" && jar xf "$apk_path" classes.dex)
# One line per member: CLASS|NAME|TYPE|ACCESS, and CLASS|extends|SUPER per class.
members=$("$dexdump" "$dex/classes.dex" 2>/dev/null | awk '
  /Class descriptor/ { split($0, q, "'\''"); cls = q[2] }
  /Superclass/ { split($0, q, "'\''"); print cls "|extends|" q[2] }
  / name +:/ { split($0, q, "'\''"); name = q[2] }
  / type +:/ { split($0, q, "'\''"); type = q[2] }
  / access +:/ { sub(/.*\(/, ""); sub(/\).*/, ""); print cls "|" name "|" type "|" $0 }')
player="Lcom/partywalk/engine/PlayerActivity;"
host_class="L$(tr . / <<<"$host");"
want_members=(
  "$player|extends|Lorg/libsdl/app/SDLActivity;"
  "$player|currentActivity|Landroid/app/Activity;|PUBLIC STATIC"
  "$player|nativeSendMessage|(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V|PUBLIC STATIC NATIVE"
  "$host_class|extends|$player"
  "$host_class|isTestAd|Ljava/lang/String;|PUBLIC STATIC"
)
# The host methods the ad manager calls, from its own table: "()V" each, the reward "(String)V".
methods=$(sed -n 's/^ *{HostRequest::[A-Za-z]*, "[^"]*", "\([^"]*\)"},.*/\1/p' "$root/ads/AdRequests.h")
rows=$(grep -c '^ *{HostRequest::' "$root/ads/AdRequests.h")
[ "$(wc -w <<<"$methods")" = "$rows" ] || fail "read $(wc -w <<<"$methods") host methods of $rows rows in ads/AdRequests.h"
for method in $methods; do want_members+=("$host_class|$method|()V|PUBLIC"); done
reward=$(sed -n 's/.*kRewardMethod = "\([^"]*\)";.*/\1/p' "$root/ads/AdRequests.h")
want_members+=("$host_class|$reward|(Ljava/lang/String;)V|PUBLIC")
for m in "${want_members[@]}"; do
  has_line "$members" "$m" || fail "the dex lacks $m"
done
sdl_in_dex=0
grep -q "^Lorg/libsdl/app/SDLActivity;|" <<<"$members" && sdl_in_dex=1
case "$sdl_java" in
  standin) [ $sdl_in_dex = 0 ] || fail "the stand-in for SDL's activity was packaged" ;;
  packaged) [ $sdl_in_dex = 1 ] || fail "SDL's activity is not in the dex" ;;
  *) fail "unknown SDL Java kind '$sdl_java'" ;;
esac
[ $failed = 0 ] && echo "android_verify: $apk: signed, manifest, icon, assets, libraries and Java as expected" >&2
exit $failed
