#include <iostream>

#include "app/Boot.h"
#include "app/Commands.h"

namespace pw {

int RunCheck(const CheckOptions& options) {
    std::string error;
    auto boot = Boot::Create({options.common.assets, options.common.isTestAd, {}}, &error);
    if (!boot) {
        std::cerr << "partywalk check: " << error << '\n';
        return 1;
    }
    std::vector<LoadError> problems = boot->scenes->CheckAll();
    std::size_t scenes = boot->scenes->buildList().size();
    if (scenes == 0) problems.push_back({"scenes/build.json", "", "", "the build list is empty"});
    for (const auto& p : problems) std::cout << p.str() << '\n';
    if (!problems.empty()) return 1;
    std::cout << scenes << (scenes == 1 ? " scene ok\n" : " scenes ok\n");
    return 0;
}

}  // namespace pw
