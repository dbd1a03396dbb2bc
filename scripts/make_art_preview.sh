#!/usr/bin/env bash
# Rasterises every SVG below assets/art/ the way the game does (SDL2_image's nanosvg) into
# OUT_DIR, with one contact sheet per folder, to look at after changing the art.
# Usage: scripts/make_art_preview.sh [OUT_DIR]   (default: build/art-preview)
# Needs: a C compiler, libsdl2-image-dev, ImageMagick (montage) for the sheets.
source "$(dirname "$0")/lib/steps.sh"  # set -eEuo pipefail, and a failing step says so

root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" assets
out="${1:-$root/build/art-preview}"
mkdir -p "$out"

cat > "$out/nsvg.c" <<'C'
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdio.h>
/* nsvg OUT.png IN.svg: rasterise at the SVG's own size. */
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    SDL_Surface* s = IMG_Load(argv[2]);
    if (!s) { fprintf(stderr, "%s: %s\n", argv[2], IMG_GetError()); return 1; }
    return IMG_SavePNG(s, argv[1]) == 0 ? 0 : 1;
}
C
cc "$out/nsvg.c" -o "$out/nsvg" $(pkg-config --cflags --libs sdl2 SDL2_image)

for dir in "$root"/assets/art/*/; do
    name="$(basename "$dir")"
    mkdir -p "$out/$name"
    pngs=()
    for svg in "$dir"*.svg; do
        png="$out/$name/$(basename "$svg" .svg).png"
        "$out/nsvg" "$png" "$svg"
        pngs+=("$png")
    done
    if command -v montage >/dev/null; then
        montage -background '#88aa88' -geometry 480x270+4+4 -label '%t' "${pngs[@]}" "$out/$name.png"
    fi
done
echo "previews in $out"
