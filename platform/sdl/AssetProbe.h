#pragma once
// Opens and decodes asset files as the game would, without a window or a sound device, so
// that `check` can name a picture or sound that is missing, unreadable or undecodable before
// a player meets a placeholder or silence.

#include <map>
#include <string>

namespace pw {

class AssetProbe {
public:
    explicit AssetProbe(std::string assetsDir);
    ~AssetProbe();
    AssetProbe(const AssetProbe&) = delete;
    AssetProbe& operator=(const AssetProbe&) = delete;

    // Empty when the file below the assets folder opens and decodes; else why not. Each path
    // is decoded once.
    const std::string& Picture(const std::string& path);
    const std::string& Sound(const std::string& path);

private:
    std::string probe(const std::string& path, bool sound);
    std::string assetsDir_;
    bool audioOpen_ = false;
    std::map<std::string, std::string, std::less<>> pictures_, sounds_;
};

}  // namespace pw
