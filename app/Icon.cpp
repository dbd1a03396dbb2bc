/*
 * Renders a picture to an icon, then either writes it as a PNG or, with check set, compares it
 * with the PNG already there. Both modes render first, so an unreadable picture fails in either.
 * Each failure goes through one lambda that prints a line to stderr and yields exit status 1.
 */
#include <charconv>
#include <iostream>

#include "app/Commands.h"
#include "engine/AssetFile.h"
#include "platform/sdl/Icon.h"

namespace pw {

int RunIcon(const IconOptions& options) {
    const auto fail = [](const std::string& why) {
        std::cerr << "partywalk icon: " << why << '\n';
        return 1;
    };
    IconShape shape{options.size, options.pad, options.corner, std::nullopt, false};
    if (options.background == "picture") {
        shape.backgroundFromPicture = true;
    } else if (!options.background.empty()) {
        std::uint32_t rgb = 0;
        const std::string& b = options.background;
        const auto r = std::from_chars(b.data() + 1, b.data() + b.size(), rgb, 16);
        // The length test refuses short forms: "#fff" parses to its end but has 4 characters,
        // while "#1e90ff" has 7 and gives 0x1e90ff.
        if (b.size() != 7 || b[0] != '#' || r.ec != std::errc() || r.ptr != b.data() + b.size())
            return fail("--background is #RRGGBB or \"picture\", not '" + b + "'");
        shape.background = rgb;
    }
    std::string why;
    const auto svg = ReadAssetFile(options.picture, AssetKind::Picture, &why);
    if (!svg) return fail(options.picture + ": " + why);
    const auto icon = RenderIcon(*svg, shape, &why);
    if (!icon) return fail(options.picture + ": " + why);
    if (!options.check) {
        why = WriteIconPng(*icon, options.png);
        return why.empty() ? 0 : fail(options.png + ": " + why);
    }
    const auto kept = ReadIconPng(options.png, &why);
    if (!kept) return fail(options.png + ": " + why);
    // Size and pixels are compared, not the files' bytes, so a PNG compressed differently still
    // matches.
    if (kept->size != icon->size || kept->rgba != icon->rgba)
        return fail(options.png + " is not the icon of " + options.picture +
                    " as it now is: scripts/make_icons.sh writes it");
    return 0;
}

}  // namespace pw
