#pragma once
// Reading a file of the asset set whole, and only if it is safe to: a regular file no larger
// than the limit of its kind. A directory, FIFO, device or socket where an asset should be is
// refused without being opened for reading (a FIFO would block for ever, /dev/zero would never
// end), and so is a file larger than any asset of its kind could sensibly be. Every asset the
// game reads (the build list, scenes, pictures, sounds, the font) goes through here, so a
// broken install gets one kind of message: the file and why.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

enum class AssetKind { BuildList, Scene, Picture, Sound, Font, Count };

struct AssetKindRow {
    AssetKind kind;
    const char* name;          // "a picture": for "larger than the 16 MiB a picture may be"
    std::uintmax_t maxBytes;   // far above what any asset of ours needs (tens of KiB)
};

inline constexpr std::array<AssetKindRow, std::size_t(AssetKind::Count)> kAssetKinds{{
    {AssetKind::BuildList, "a build list", 1u << 20},
    {AssetKind::Scene, "a scene", 16u << 20},
    {AssetKind::Picture, "a picture", 16u << 20},
    {AssetKind::Sound, "a sound", 32u << 20},
    {AssetKind::Font, "a font", 64u << 20},
}};

constexpr const AssetKindRow& AssetKindInfo(AssetKind kind) { return kAssetKinds[std::size_t(kind)]; }

struct ReadLimits {
    std::uintmax_t maxBytes;
    const char* kindName = "a file";  // for the message on a file that is too large
    bool followLinks = true;          // false: a symbolic link is refused (shared cache folders)
};

// The bytes of `path`, or nothing with `why` saying what is wrong ("not a regular file but a
// directory", "No such file or directory", "3.0 GiB, larger than the 16 MiB a picture may be").
std::optional<std::string> ReadRegularFile(const std::string& path, const ReadLimits& limits,
                                           std::string* why);

inline std::optional<std::string> ReadAssetFile(const std::string& path, AssetKind kind,
                                                std::string* why) {
    const AssetKindRow& row = AssetKindInfo(kind);
    return ReadRegularFile(path, {row.maxBytes, row.name}, why);
}

// Why an asset path that a scene names would lead outside the asset folder (a leading "/", a
// ".." part); empty when it stays inside.
std::string RefuseAssetPath(std::string_view path);

// "16 MiB", "3.0 GiB", "912 bytes": sizes in messages.
std::string DescribeBytes(std::uintmax_t bytes);

}  // namespace pw
