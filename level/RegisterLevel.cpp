/*
 * Enters the level controller and the walk guard in the registry. The controller's field and
 * operation lists are X-macro headers expanded in place, the field list twice: once to count it at
 * compile time, once to register it.
 */
#include "level/RegisterLevel.h"

#include "engine/Registry.h"
#include "level/Buttonevents.h"
#include "level/WalkGuard.h"

namespace pw {

namespace {
// Each list entry adds one term: two entries would read 0 +1 +1, which is 2.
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
#define X(name) type.PW_OP(Buttonevents, name);
#include "level/ButtoneventsOps.h"
#undef X
    registry.Add<WalkGuard>({"WalkGuard"}).PW_FIELD(WalkGuard, walkers, kRequired).PW_FIELD(WalkGuard, shield, kRequired);
}

}  // namespace pw
