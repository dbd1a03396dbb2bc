#!/usr/bin/env bash
# Builds the Android app (docs/android.md).
#
#   scripts/android.sh [--install] [--abis "arm64-v8a x86_64"]
#     Needs ANDROID_HOME (an SDK with build-tools and the platform of API 35),
#     ANDROID_NDK_HOME (NDK r25 or newer), git, cmake, ninja and a JDK (17 or newer). Checks out
#     SDL2 and its satellites at pinned release commits (cached, outside the checkout), builds
#     the native libraries for each ABI, compiles our Java with SDL's, and writes
#     build/android/partywalk.apk: aligned, signed with the debug key (~/.android/debug.keystore,
#     made when missing) or with PW_KEYSTORE (PW_KEY_ALIAS, and PW_KEYSTORE_PASS / PW_KEY_PASS
#     in the environment), and verified. --install puts it on the connected device (adb).
#
#   scripts/android.sh --check
#     What the test command checks where there is no NDK: the same steps with Debian's tools
#     (dx, aapt2, zipalign, apksigner) against API 29, the newest Debian has: Java against
#     stubs made from its signature list (scripts/android_stubs.sh, cached), resources linked
#     against its framework-res.apk; our Java with a compile-only stand-in for SDL's activity,
#     no native library, a throwaway key; writes build/android-check/partywalk.apk and
#     verifies it like the real one. --sdl-java SDL_DIR: with SDL's real Java from a checkout
#     of SDL 2.26.5 (its android-project) in place of the stand-in, packaged as the real
#     build packages it.
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so
cd "$(dirname "$0")/.."
root=$PWD

readonly package=com.partywalk.game
readonly host_activity=com.partywalk.game.HostActivity
readonly version_code=1 version_name=1.0
# The oldest Android the app runs on (6.0: bionic declares mkostemps, which the art cache
# uses, from 23) and the one it is made for, the platform it is compiled against. The native
# build, the dexer and the manifest all take these, so they agree.
readonly min_sdk=23 target_sdk=35

# name|repository|release tag|commit of that tag: the versions the desktop build uses (Debian
# 12's SDL2 2.26.5, SDL2_image 2.6.3, SDL2_ttf 2.20.1, SDL2_mixer 2.6.2, nlohmann-json 3.11.2,
# fast_float 3.9.0). git checks every object against its hash, so the commit pins the sources.
readonly sources=(
  "SDL|https://github.com/libsdl-org/SDL.git|release-2.26.5|ac13ca9ab691e13e8eebe9684740ddcb0d716203"
  "SDL_image|https://github.com/libsdl-org/SDL_image.git|release-2.6.3|d3c6d5963dbe438bcae0e2b6f3d7cfea23d02829"
  "SDL_ttf|https://github.com/libsdl-org/SDL_ttf.git|release-2.20.1|0a652b598625d16ea7016665095cb1e9bce9ef4f"
  "SDL_mixer|https://github.com/libsdl-org/SDL_mixer.git|release-2.6.2|75f318100d220e236c4fcc5a3d0c9ba33d064f3f"
  "json|https://github.com/nlohmann/json.git|v3.11.2|bc889afb4c5bf1c0d8ee29ef35eaaf4c8bef8a5d"
  "fast_float|https://github.com/fastfloat/fast_float.git|v3.9.0|7a6fe5ee799bc5583b9f8ac62966b15d669bed0f"
)

die() { echo "android.sh: $*" >&2; exit 1; }
step() { echo "== $*" >&2; }

check=0 install=0 abis="arm64-v8a x86_64" sdl_dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --install) install=1 ;;
    --abis) [ $# -ge 2 ] || die "--abis needs a list"; abis=$2; shift ;;
    --sdl-java) [ $# -ge 2 ] || die "--sdl-java needs SDL's folder"; sdl_dir=$(cd "$2" && pwd); shift ;;
    *) die "unknown argument '$1' (--check, --install, --abis LIST)" ;;
  esac
  shift
done

# [SECTION] Tools: an SDK's newest platform and build-tools (Debian's SDK has one of each).
if [ $check = 1 ]; then
  [ $install = 0 ] || die "--check builds no native library: nothing to install"
  [ -z "$sdl_dir" ] || [ -d "$sdl_dir/android-project/app/src/main/java/org/libsdl/app" ] ||
    die "$sdl_dir has no android-project/app/src/main/java/org/libsdl/app (SDL's Java)"
  sdk=/usr/lib/android-sdk
  out=$root/build/android-check
  abis=""
else
  [ -z "$sdl_dir" ] || die "--sdl-java goes with --check (the build checks SDL out itself)"
  sdk=${ANDROID_HOME:-${ANDROID_SDK_ROOT:-}}
  [ -n "$sdk" ] && [ -d "$sdk" ] || die "set ANDROID_HOME to the Android SDK"
  ndk=${ANDROID_NDK_HOME:-}
  [ -n "$ndk" ] && [ -f "$ndk/build/cmake/android.toolchain.cmake" ] ||
    die "set ANDROID_NDK_HOME to the Android NDK (r25 or newer)"
  readelf=$(ls "$ndk"/toolchains/llvm/prebuilt/*/bin/llvm-readelf | head -n 1)
  out=$root/build/android
fi
# The platform: its classes for javac (android_jar), its resources for aapt2 (android_res).
# The two routes differ only here.
tools=$(ls -d "$sdk"/build-tools/* 2>/dev/null | sort -V | tail -n 1)
[ -x "$tools/aapt2" ] || die "no build-tools in $sdk/build-tools (sdkmanager \"build-tools;35.0.0\")"
if [ $check = 1 ]; then
  android_jar=$("$root/scripts/android_stubs.sh")/android.jar
  android_res=/usr/share/android-framework-res/framework-res.apk
  [ -f "$android_res" ] || die "no $android_res (scripts/deps.sh android)"
else
  android_jar=$sdk/platforms/android-$target_sdk/android.jar
  android_res=$android_jar
  [ -f "$android_jar" ] || die "no $android_jar (sdkmanager \"platforms;android-$target_sdk\")"
fi
aapt=$tools/aapt aapt2=$tools/aapt2 zipalign=$tools/zipalign apksigner=$tools/apksigner
dexdump=$tools/dexdump
for tool in "$aapt" "$zipalign" "$apksigner" "$dexdump"; do
  [ -x "$tool" ] && continue
  [ $check = 0 ] || die "no $tool: scripts/deps.sh android installs Debian's ${tool##*/}"
  die "no ${tool##*/} in $tools (sdkmanager \"build-tools;35.0.0\")"
done
for tool in javac javap keytool; do
  command -v $tool >/dev/null || die "no $tool: install a JDK (scripts/deps.sh android)"
done

# [SECTION] Sources, checked out once per commit into the cache
cache=${PW_ANDROID_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/partywalk-android}
deps=$out/deps  # one link per dependency, to its checkout in the cache

checkout() {  # name url tag commit
  local dir=$cache/src/$1-$4
  if [ ! -f "$dir/.pw-complete" ]; then
    step "checking out $1 $3"
    rm -rf "$dir.part" && mkdir -p "$dir.part"
    git -C "$dir.part" init -q
    git -C "$dir.part" fetch -q --depth 1 "$2" "refs/tags/$3"
    local got
    got=$(git -C "$dir.part" rev-parse 'FETCH_HEAD^{commit}')
    [ "$got" = "$4" ] || die "$1 $3 is commit $got, not the pinned $4"
    git -C "$dir.part" -c advice.detachedHead=false checkout -q FETCH_HEAD
    # SDL_ttf's own FreeType, at the commit its tree records.
    if [ "$1" = SDL_ttf ]; then
      git -C "$dir.part" submodule -q update --init --depth 1 external/freetype
    fi
    touch "$dir.part/.pw-complete"
    rm -rf "$dir" && mv "$dir.part" "$dir"
  fi
  ln -sfn "$dir" "$deps/$1"
}

# [SECTION] Native libraries, one build folder per ABI
native() {
  local abi=$1 build=$out/native/$abi
  step "native libraries for $abi"
  cmake -S "$root/platform/android/app/native" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ndk/build/cmake/android.toolchain.cmake" \
    -DANDROID_ABI="$abi" -DANDROID_PLATFORM="android-$min_sdk" -DANDROID_STL=c++_static \
    -DCMAKE_BUILD_TYPE=Release -DPW_DEPS="$deps" >/dev/null
  cmake --build "$build" --target main
  local strip lib
  strip=$(ls "$ndk"/toolchains/llvm/prebuilt/*/bin/llvm-strip | head -n 1)
  mkdir -p "$stage/lib/$abi"
  for lib in libSDL2.so libmain.so; do
    local built
    built=$(find "$build" -name "$lib" -type f | head -n 1)
    [ -n "$built" ] || die "the $abi build made no $lib"
    "$strip" --strip-unneeded -o "$stage/lib/$abi/$lib" "$built"
  done
}

# [SECTION] Java: ours with SDL's activity (or the stand-in), dexed
java_classes() {
  local classes=$out/classes sdl_classes=$out/sdl-classes
  rm -rf "$classes" "$sdl_classes" && mkdir -p "$classes" "$sdl_classes"
  # Both routes compile with these flags; they differ only in the platform jar.
  local javac_flags=(-source 8 -target 8 -bootclasspath "$android_jar" -encoding UTF-8)
  local sdl_java=$deps/SDL/android-project/app/src/main/java sdl_out=$classes
  if [ $check = 1 ] && [ -n "$sdl_dir" ]; then
    step "Java with SDL's from $sdl_dir"
    sdl_java=$sdl_dir/android-project/app/src/main/java
  elif [ $check = 1 ]; then
    step "Java against the stand-in for SDL's activity"
    sdl_java=$root/tests/platform/android/sdl-standin sdl_out=$sdl_classes
  else
    step "Java with SDL's"
  fi
  # SDL's glue goes into the app; it is SDL's code, so its warnings are not ours to fail on.
  javac "${javac_flags[@]}" -nowarn -Xlint:-options -d "$sdl_out" $(find "$sdl_java" -name '*.java')
  javac "${javac_flags[@]}" -Xlint:all,-options -Werror -classpath "$sdl_out" -d "$classes" \
    $(find "$root/platform/android/java" -name '*.java')
  "$root/scripts/android_overrides.sh" "$classes:$sdl_out"
  # The names the host answers a rewarded ad with are the game's own (ads/AdEmpty.h).
  local constants want
  constants=$(javap -constants -classpath "$classes" "$host_activity")
  for want in "AD_MANAGER kAdManagerObject" "REWARD_OPERATION kRewardOperation" "REWARD kRewardAward"; do
    local java=${want% *} cpp=${want#* } value
    value=$(sed -n "s/.*$cpp = \"\([^\"]*\)\";.*/\1/p" "$root/ads/AdEmpty.h")
    [ -n "$value" ] || die "no $cpp in ads/AdEmpty.h"
    grep -qF "String $java = \"$value\";" <<<"$constants" ||
      die "HostActivity.$java is not \"$value\", the game's $cpp"
  done
  step "dex"
  if [ -x "$tools/d8" ]; then
    "$tools/d8" --release --min-api "$min_sdk" --lib "$android_jar" --output "$stage" \
      $(find "$classes" -name '*.class')
  else
    # Debian's SDK has dx, the older dexer; it takes no lambdas, so our Java has none.
    "$tools/dx" --dex --min-sdk-version="$min_sdk" --output="$stage/classes.dex" "$classes"
  fi
}

# [SECTION] Package: manifest, resources and assets linked, then dex and libraries added
package() {
  step "package"
  rm -rf "$out/res.zip" "$out/assets"
  "$aapt2" compile --dir "$root/platform/android/app/res" -o "$out/res.zip"
  mkdir -p "$out/assets"
  cp -R "$root/assets" "$out/assets/game"  # PlayerActivity unpacks assets/game
  local manifest=$root/platform/android/app/AndroidManifest.xml
  if [ $check = 1 ]; then
    # API 29's resources lack the manifest's attributes of API 33 (the back callback's opt-out),
    # which aapt2 refuses; the check links without them, and the verifier sees them in the file.
    sed 's/ android:enableOnBackInvokedCallback="[a-z]*"//' "$manifest" >"$out/AndroidManifest.xml"
    manifest=$out/AndroidManifest.xml
  fi
  "$aapt2" link -o "$out/unaligned.apk" -I "$android_res" --manifest "$manifest" \
    --min-sdk-version "$min_sdk" --target-sdk-version "$target_sdk" \
    --version-code "$version_code" --version-name "$version_name" \
    -A "$out/assets" "$out/res.zip"
  (cd "$stage" && "$aapt" add "$out/unaligned.apk" classes.dex >/dev/null)
  for abi in $abis; do
    (cd "$stage" && "$aapt" add "$out/unaligned.apk" "lib/$abi/libSDL2.so" "lib/$abi/libmain.so" >/dev/null)
  done
  "$zipalign" -p -f 4 "$out/unaligned.apk" "$out/unsigned.apk"
}

sign() {
  step "sign"
  local ks alias ks_pass key_pass
  if [ $check = 1 ]; then
    ks=$out/throwaway.keystore alias=throwaway ks_pass=pass:throwaway key_pass=pass:throwaway
    rm -f "$ks"
    keytool -genkeypair -keystore "$ks" -alias "$alias" -storepass throwaway -keypass throwaway \
      -keyalg RSA -keysize 2048 -validity 1 -dname "CN=partywalk check" 2>/dev/null
  elif [ -n "${PW_KEYSTORE:-}" ]; then
    [ -n "${PW_KEY_ALIAS:-}" ] && [ -n "${PW_KEYSTORE_PASS:-}" ] ||
      die "PW_KEYSTORE needs PW_KEY_ALIAS and PW_KEYSTORE_PASS (and PW_KEY_PASS if it differs)"
    ks=$PW_KEYSTORE alias=$PW_KEY_ALIAS ks_pass=env:PW_KEYSTORE_PASS
    key_pass=env:PW_KEYSTORE_PASS
    [ -z "${PW_KEY_PASS:-}" ] || key_pass=env:PW_KEY_PASS
  else
    # The SDK's usual debug key, shared with every other debug build on this machine.
    ks=$HOME/.android/debug.keystore alias=androiddebugkey ks_pass=pass:android key_pass=pass:android
    if [ ! -f "$ks" ]; then
      mkdir -p "$(dirname "$ks")"
      keytool -genkeypair -keystore "$ks" -alias "$alias" -storepass android -keypass android \
        -keyalg RSA -keysize 2048 -validity 10000 -dname "CN=Android Debug,O=Android,C=US"
    fi
  fi
  "$apksigner" sign --ks "$ks" --ks-key-alias "$alias" --ks-pass "$ks_pass" \
    --key-pass "$key_pass" --out "$apk" "$out/unsigned.apk"
}

rm -rf "$out/stage" && mkdir -p "$out/stage" "$out/deps"
stage=$out/stage
apk=$out/partywalk.apk
rm -f "$apk"
if [ $check = 0 ]; then
  for row in "${sources[@]}"; do
    IFS='|' read -r name url tag commit <<<"$row"
    checkout "$name" "$url" "$tag" "$commit"
  done
  for abi in $abis; do native "$abi"; done
fi
java_classes
package
sign
if [ $check = 1 ] && [ -z "$sdl_dir" ]; then sdl_java=standin; else sdl_java=packaged; fi
step "verify"
LINKED_BELOW_33=$([ $check = 0 ] || echo 1) MIN_SDK=$min_sdk TARGET_SDK=$target_sdk APKSIGNER=$apksigner AAPT=$aapt DEXDUMP=$dexdump \
  READELF=${readelf:-readelf} "$root/scripts/android_verify.sh" "$apk" \
  "$package" "$host_activity" "$sdl_java" $abis
echo "android.sh: $apk" >&2
if [ $install = 1 ]; then
  step "install"
  "$sdk/platform-tools/adb" install -r "$apk"
fi
