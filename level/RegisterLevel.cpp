#include "level/RegisterLevel.h"

#include "engine/Registry.h"
#include "level/Buttonevents.h"

namespace pw {

namespace {
constexpr std::size_t kFieldCount = 0
#define X(type, name, flags) +1
#include "level/ButtoneventsFields.h"
#undef X
    ;
static_assert(kFieldCount == 110, "the level controller stores 110 fields");
}  // namespace

// One behaviour under three names, one per level scene.
void RegisterLevel(Registry& registry) {
    auto type = registry.Add<Buttonevents>(std::span<const std::string_view>(kLevelControllerNames));
#define X(fieldType, name, flags) type.field<&Buttonevents::name>(#name, flags);
#include "level/ButtoneventsFields.h"
#undef X
    type.PW_OP(Buttonevents, TsDisplay)
        .PW_OP(Buttonevents, SwkDisplay)
        .PW_OP(Buttonevents, ZbjDisplay)
        .PW_OP(Buttonevents, CeDisplay)
        .PW_OP(Buttonevents, YjDisplay)
        .PW_OP(Buttonevents, XtqDisplay)
        .PW_OP(Buttonevents, ButtonTs)
        .PW_OP(Buttonevents, ButtonSwk)
        .PW_OP(Buttonevents, ButtonZbj)
        .PW_OP(Buttonevents, ButtonCe)
        .PW_OP(Buttonevents, ButtonYj)
        .PW_OP(Buttonevents, ButtonFindSwk)
        .PW_OP(Buttonevents, ButtonFindZbj)
        .PW_OP(Buttonevents, ButtonFindCe)
        .PW_OP(Buttonevents, ButtonFindYj)
        .PW_OP(Buttonevents, ButtonFindXtq)
        .PW_OP(Buttonevents, ButtonPaused)
        .PW_OP(Buttonevents, ButtonGoon)
        .PW_OP(Buttonevents, ButtonMusic)
        .PW_OP(Buttonevents, ButtonSound)
        .PW_OP(Buttonevents, BackToMain)
        .PW_OP(Buttonevents, AD)
        .PW_OP(Buttonevents, Move)
        .PW_OP(Buttonevents, SwkMove)
        .PW_OP(Buttonevents, ZbjMove)
        .PW_OP(Buttonevents, CeMove)
        .PW_OP(Buttonevents, YjMove)
        .PW_OP(Buttonevents, SwkSwitch)
        .PW_OP(Buttonevents, ZbjSwitch)
        .PW_OP(Buttonevents, CeSwitch)
        .PW_OP(Buttonevents, YjSwitch)
        .PW_OP(Buttonevents, XtqSwitch);
}

}  // namespace pw
