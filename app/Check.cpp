#include <iostream>

#include "app/Boot.h"
#include "app/Commands.h"
#include "app/Output.h"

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
    StandardOutput out;
    for (const auto& p : problems) out.stream() << p.str() << '\n';
    if (problems.empty()) out.stream() << scenes << (scenes == 1 ? " scene ok\n" : " scenes ok\n");
    if (!out.Finish("partywalk check")) return 1;
    return problems.empty() ? 0 : 1;
}

}  // namespace pw
