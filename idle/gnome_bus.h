#pragma once
#include <gio/gio.h>

#include "idle/idle_state.h"

// What GNOME tells corvantis-idle on the session bus, made into IdleEvents: mutter's IdleMonitor
// (an idle watch of the chosen time, and a user-active watch when asked for), the idle inhibitors
// of org.gnome.SessionManager (IsInhibited with the idle flag, asked again whenever an inhibitor
// comes or goes) and the shield of org.gnome.ScreenSaver (GetActive, ActiveChanged). A service
// that leaves the bus counts as holding nothing; mutter leaving takes its watches with it, and
// they are added again when it comes back. corvantis-idle asks the bus for nothing else: it
// holds no inhibitor, so GNOME's own blank and lock come as they would without it.

struct GnomeBusListener {
    void (*event)(IdleEvent event);
    void (*noMonitor)();               // at start, no IdleMonitor on the bus
    void (*refused)(const char* why);  // mutter refused the idle watch
    void (*closed)();                  // the bus went away: the session has ended
};

void WatchGnome(GDBusConnection* bus, int idleSeconds, GnomeBusListener listener);

// Adds a user-active watch, whose firing comes as IdleEvent::userActive.
void WatchUserActive();
