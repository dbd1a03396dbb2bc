/*
 * Makes the ad manager and the flavour-dependent component known to the registry by name. For the
 * ad manager it also lists two panel fields, operations that take no arguments, and properties
 * backed by small lambdas. Of the properties, isCallTestAD alone has a setter; the others only
 * report state.
 */
#include "ads/RegisterAds.h"

#include <string>
#include <variant>

#include "ads/AdEmpty.h"
#include "ads/plat.h"
#include "engine/Registry.h"

namespace pw {

namespace {

// The cast is unchecked, so it may only be given an AdEmpty; its callers are getters attached to
// that registration.
const AdEmpty& asAd(const Component& c) { return static_cast<const AdEmpty&>(c); }

}  // namespace

void RegisterAds(Registry& registry) {
    registry.Add<AdEmpty>({"AdEmpty"})
        .singleton()
        .PW_FIELD(AdEmpty, Loading1)
        .PW_FIELD(AdEmpty, Loading2)
        .PW_OP(AdEmpty, SetAdTagToTrue)
        .PW_OP(AdEmpty, InitTestAD)
        .PW_OP(AdEmpty, Init)
        .PW_OP(AdEmpty, ADShowKaiPing)
        .PW_OP(AdEmpty, ADShowBanner)
        .PW_OP(AdEmpty, ADShowNative_IntervalTime)
        .PW_OP(AdEmpty, ADShowNative_IntervalNumber)
        .PW_OP(AdEmpty, ADShowChaPing)
        .PW_OP(AdEmpty, ADShowQuit)
        .PW_OP(AdEmpty, ADShowMoreExciting)
        .PW_OP(AdEmpty, ADShowMobileType)
        .PW_OP(AdEmpty, YinSiZhengCe)
        .PW_OP(AdEmpty, ShowAdTestNative)
        .PW_OP(AdEmpty, Btn_EnableShowBanner)
        .PW_OP(AdEmpty, Btn_DisableShowBanner)
        .PW_OP(AdEmpty, Btn_CloseNativeAd)
        .PW_OP(AdEmpty, SignoutOnlyAccount)
        .PW_OP(AdEmpty, Btn_Yes)
        .PW_OP(AdEmpty, Btn_No)
        .PW_OP(AdEmpty, Btn_YesLoop)
        .PW_OP(AdEmpty, Btn_NoLoop)
        .prop(
            "isCallTestAD", [](const Component&) -> Value { return AdEmpty::isCallTestAD; },
            [](Component&, const Value& v) {
                // Nothing is converted: text "true" gives null here, so the flag keeps its value
                // and the setter returns false.
                const bool* on = std::get_if<bool>(&v);
                if (on) AdEmpty::isCallTestAD = *on;
                return on != nullptr;
            })
        .prop("CurrentPlatform",
              [](const Component&) -> Value {
                  return std::string(AdEmpty::PlatformText(AdEmpty::CurrentPlatform()));
              })
        .prop("onReward",
              [](const Component& c) -> Value {
                  // A stored function has no value to show, so only its presence is reported:
                  // "set" after an offer, "empty" once the reward has consumed it.
                  return std::string(asAd(c).onReward ? "set" : "empty");
              })
        .prop("AdTag", [](const Component& c) -> Value { return asAd(c).adTag(); });

    registry.Add<plat>({"plat"});
}

}  // namespace pw
