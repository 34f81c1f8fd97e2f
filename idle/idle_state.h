#pragma once

// When corvantis-idle starts a saver and when it stops one: one state and one pure transition,
// StepIdle, from what GNOME reports (and the saver's end) to what the program does. The D-Bus and
// process layers only feed events in and carry actions out.
//
// The rule: a saver starts once the user has been idle for the chosen time, while nothing asks
// GNOME not to idle and GNOME's screen shield (its blank or its lock) is down; one saver at a
// time, and one an idle period: the next starts only after input and another idle period. A
// shield that comes up while the saver runs ends the saver, since nothing of the desktop shows
// under GNOME's lock and the unlock should show the desktop.

struct IdleState {
    bool idle = false;       // the idle time has passed and no input has come since
    bool inhibited = false;  // something holds an idle inhibitor (org.gnome.SessionManager)
    bool shieldUp = false;   // GNOME's blank or lock is up (org.gnome.ScreenSaver's Active)
    bool saverRunning = false;
    bool stopping = false;           // the running saver was asked to end
    bool startedThisPeriod = false;  // a saver was started in this idle period
};

enum class IdleEvent {
    idleTimePassed,  // the idle watch fired
    userActive,      // the user-active watch fired: input came
    inhibitedOn,     // IsInhibited(idle) is true, or became so
    inhibitedOff,
    shieldUp,  // ActiveChanged(true), or GetActive answered true
    shieldDown,
    saverEnded,   // the saver's process has ended, in any way
    monitorGone,  // mutter's IdleMonitor left the bus: its watches are gone with it
};

struct IdleActions {
    bool startSaver = false;
    bool stopSaver = false;        // SIGTERM to the running saver
    bool watchUserActive = false;  // add a user-active watch (mutter's fire once)
};

IdleActions StepIdle(IdleState& state, IdleEvent event);
