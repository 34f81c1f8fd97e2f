/*
 * Runs the idle state machine through short event sequences and checks which actions StepIdle asks
 * for at each step. Actions folds one fresh IdleState through a case's events, so state carries
 * from step to step inside a case and never between cases. The cases cover one saver per idle
 * period, idle inhibitors, the desktop's blank or lock shield, and the monitor going away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idle/idle_state.h"

namespace {

using E = IdleEvent;

// What each step asks for, as letters: S start a saver, T stop it (SIGTERM), W watch for input;
// "-" nothing.
std::string Actions(const std::vector<IdleEvent>& events) {
    // A new state for each call keeps every case starting from the default state.
    IdleState state;
    std::string out;
    for (const IdleEvent event : events) {
        const IdleActions a = StepIdle(state, event);
        // The letters are always written in S, T, W order, whatever the flags, so "SW" means one
        // step asked both to start a saver and to watch for input.
        std::string step =
            std::string(a.startSaver ? "S" : "") + (a.stopSaver ? "T" : "") + (a.watchUserActive ? "W" : "");
        // Steps are separated by blanks, and a step that asks for nothing is written as a dash, so
        // each event keeps one slot. For example, three events where only the first acts give "SW
        // - -".
        out += (out.empty() ? "" : " ") + (step.empty() ? std::string("-") : step);
    }
    return out;
}

struct Case {
    const char* what;
    std::vector<IdleEvent> events;
    const char* actions;
};

TEST(IdleState, WhenASaverStartsAndStops) {
    // Each case pairs its events one to one with the expected slots; a mismatch prints the case's
    // sentence, which states the rule being checked.
    const Case cases[] = {
        {"the idle time starts one saver, and asks to see the input that ends the period", {E::idleTimePassed}, "SW"},
        {"one saver at a time: a saver that ends with no input is not started again in the same period",
         {E::idleTimePassed, E::idleTimePassed, E::saverEnded, E::idleTimePassed},
         "SW - - -"},
        {"after input, the next idle period starts the next saver",
         {E::idleTimePassed, E::saverEnded, E::userActive, E::idleTimePassed},
         "SW - - SW"},
        {"input that comes while the saver runs still lets the next period start one once it has ended",
         {E::idleTimePassed, E::userActive, E::idleTimePassed, E::saverEnded},
         "SW - W S"},
        {"an idle inhibitor holds the saver back; its going while the user stays idle starts it",
         {E::inhibitedOn, E::idleTimePassed, E::inhibitedOff},
         "- W S"},
        {"an inhibitor that goes after input starts nothing",
         {E::inhibitedOn, E::idleTimePassed, E::userActive, E::inhibitedOff},
         "- W - -"},
        {"GNOME's blank or lock holds the saver back while it is up",
         {E::shieldUp, E::idleTimePassed, E::userActive, E::shieldDown},
         "- W - -"},
        {"GNOME's lock ends the running saver, once, and no saver starts under it",
         {E::idleTimePassed, E::shieldUp, E::shieldUp, E::saverEnded, E::idleTimePassed},
         "SW T - - -"},
        {"the saver ended by the lock does not come back after the unlock without a new idle period",
         {E::idleTimePassed, E::shieldUp, E::saverEnded, E::shieldDown},
         "SW T - -"},
        {"mutter leaving takes the idle period with it",
         {E::inhibitedOn, E::idleTimePassed, E::monitorGone, E::inhibitedOff, E::idleTimePassed},
         "- W - - SW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Actions(c.events), c.actions) << c.what;
    }
}

}  // namespace
