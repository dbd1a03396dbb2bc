#pragma once
// Opens and decodes asset files as the game would, without a window or a sound device, so
// that `check` can name a picture or sound that is missing, unreadable or undecodable before
// a player meets a placeholder or silence.

#include <map>
#include <memory>
#include <string>

namespace pw {

class Rasteriser;

class AssetProbe {
public:
    explicit AssetProbe(std::string assetsDir);
    ~AssetProbe();
    AssetProbe(const AssetProbe&) = delete;
    AssetProbe& operator=(const AssetProbe&) = delete;

    // Empty when the file below the assets folder opens and decodes; else why not. Each path
    // is decoded once.
    const std::string& Picture(const std::string& path);
    // `streamed`: music, opened to stream as the game plays it; else decoded whole.
    const std::string& Sound(const std::string& path, bool streamed);

private:
    std::string probe(const std::string& path, bool sound, bool streamed);
    std::string decodePng(const std::string& bytes);
    std::string rasterise(const std::string& bytes);
    std::string assetsDir_;
    std::unique_ptr<Rasteriser> rasteriser_;  // made for the first SVG
    bool audioOpen_ = false;
    std::map<std::string, std::string, std::less<>> pictures_, sounds_, music_;
};

}  // namespace pw
