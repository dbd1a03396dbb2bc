// The level controller's operations, each reachable by name (scene bindings, sim's `call`), in
// registration order. Buttonevents.h expands it into the declarations, RegisterLevel.cpp into
// the registry's operations. X(name)
//
// Button operations
X(TsDisplay)
X(SwkDisplay)
X(ZbjDisplay)
X(CeDisplay)
X(YjDisplay)
X(XtqDisplay)  // Xtq has no character code: nothing to show
X(ButtonTs)
X(ButtonSwk)
X(ButtonZbj)
X(ButtonCe)
X(ButtonYj)
X(ButtonFindSwk)
X(ButtonFindZbj)
X(ButtonFindCe)
X(ButtonFindYj)
X(ButtonFindXtq)  // the last companion: level clear
X(ButtonPaused)
X(ButtonGoon)
X(ButtonMusic)
X(ButtonSound)
X(BackToMain)
X(AD)  // offers a rewarded ad; the ad manager runs GrantReward through a weak reference once paid
// Operations the frame calls (move, switch)
X(Move)  // walker Ts
X(SwkMove)
X(ZbjMove)
X(CeMove)
X(YjMove)
X(SwkSwitch)
X(ZbjSwitch)
X(CeSwitch)
X(YjSwitch)
X(XtqSwitch)
