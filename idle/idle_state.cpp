#include "idle/idle_state.h"

namespace {

bool MayStart(const IdleState& s) {
    return s.idle && !s.inhibited && !s.shieldUp && !s.saverRunning && !s.startedThisPeriod;
}

}  // namespace

IdleActions StepIdle(IdleState& state, IdleEvent event) {
    IdleActions actions;
    switch (event) {
    case IdleEvent::idleTimePassed:
        // The watch fires once an idle period; input ends the period, seen through a user-active
        // watch, which mutter removes once it has fired.
        if (!state.idle) actions.watchUserActive = true;
        state.idle = true;
        break;
    case IdleEvent::userActive:
        state.idle = false;
        state.startedThisPeriod = false;
        break;
    case IdleEvent::inhibitedOn:
        state.inhibited = true;
        break;
    case IdleEvent::inhibitedOff:
        state.inhibited = false;
        break;
    case IdleEvent::shieldUp:
        state.shieldUp = true;
        break;
    case IdleEvent::shieldDown:
        state.shieldUp = false;
        break;
    case IdleEvent::saverEnded:
        state.saverRunning = false;
        state.stopping = false;
        break;
    case IdleEvent::monitorGone:
        // Its watches went with it; a new monitor starts a new count.
        state.idle = false;
        state.startedThisPeriod = false;
        break;
    }
    if (state.shieldUp && state.saverRunning && !state.stopping) {
        state.stopping = true;
        actions.stopSaver = true;
    }
    if (MayStart(state)) {
        state.saverRunning = true;
        state.startedThisPeriod = true;
        actions.startSaver = true;
    }
    return actions;
}
