#include "app/Boot.h"

#include <ostream>

#include "ads/AdRequests.h"  // kTestAdField

#include "app/GameComponents.h"

namespace pw {

std::unique_ptr<Boot> Boot::Create(const BootOptions& options, std::string* error,
                                   HostBridge* host) {
    std::unique_ptr<Boot> boot(new Boot());
    if (options.registerComponents) options.registerComponents(boot->registry);
    else RegisterGameComponents(boot->registry);

    std::string why;
    boot->scenes = SceneLibrary::FromFolder(options.assets, boot->registry, &why);
    if (!boot->scenes) {
        if (error) *error = "\"" + options.assets + "\" is not an asset folder: " + why;
        return nullptr;
    }
    if (options.isTestAd) boot->recordingHost.staticFields[std::string(kTestAdField)] = *options.isTestAd;
    boot->host = host ? host : &boot->recordingHost;
    boot->engine = std::make_unique<Engine>(boot->registry, *boot->scenes, *boot->host);
    return boot;
}

bool Boot::LoadFirstScene(std::vector<LoadError>* errors) {
    const auto& build = scenes->buildList();
    if (build.empty()) {
        if (errors) errors->push_back({"scenes/build.json", "", "", "the build list is empty"});
        return false;
    }
    return engine->LoadSceneNow(build.front(), errors);
}

void PrintLoadErrors(std::ostream& out, const std::vector<LoadError>& errors,
                     const std::string& prefix) {
    for (const auto& e : errors) out << prefix << e.str() << '\n';
}

}  // namespace pw
