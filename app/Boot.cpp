/*
 * Builds a Boot in dependency order: components are registered before the scene library is read
 * against them, and the engine then takes references to both and to the host.
 */
#include "app/Boot.h"

#include "app/GameComponents.h"

namespace pw {

std::unique_ptr<Boot> Boot::Create(const BootOptions& options, std::unique_ptr<HostBridge> host,
                                   std::string* error) {
    // The host must not be null. Moving the pointer later leaves the object where it is, so the
    // engine's reference stays valid.
    HostBridge& bridge = *host;
    std::unique_ptr<Boot> boot = Create(options, bridge, error);
    if (boot) boot->ownedHost = std::move(host);
    return boot;
}

std::unique_ptr<Boot> Boot::Create(const BootOptions& options, HostBridge& host, std::string* error) {
    std::unique_ptr<Boot> boot(new Boot());
    if (options.registerComponents) options.registerComponents(boot->registry);
    else RegisterGameComponents(boot->registry);

    std::string why;
    boot->scenes = SceneLibrary::FromFolder(options.assets, boot->registry, &why);
    if (!boot->scenes) {
        if (error) *error = "\"" + options.assets + "\" is not an asset folder: " + why;
        return nullptr;
    }
    boot->host = &host;
    boot->engine = std::make_unique<Engine>(boot->registry, *boot->scenes, *boot->host);
    return boot;
}

bool Boot::LoadFirstScene(std::vector<LoadError>* errors) {
    // With null `errors`, first-scene problems land here and are dropped.
    std::vector<LoadError> local;
    const std::string* first = scenes->FirstScene(errors ? *errors : local);
    return first && engine->LoadSceneNow(*first, errors);
}

}  // namespace pw
