/*
 * Follows GNOME over D-Bus and turns what it hears into IdleEvent reports for a single
 * GnomeBusListener. It tracks mutter's idle and user-active watches, the session manager's idle
 * inhibition, and the screen shield's state. WatchGnome fills the one file-wide Watch, subscribes
 * to the signals and watches the services' names. Each name's appearance starts an asynchronous
 * call, whose callback reports an event or records a watch id. All state lives in watch, so
 * WatchGnome must run before WatchUserActive.
 */
#include "idle/gnome_bus.h"

namespace {

constexpr char monitorName[] = "org.gnome.Mutter.IdleMonitor";
constexpr char monitorPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char sessionName[] = "org.gnome.SessionManager";
constexpr char sessionPath[] = "/org/gnome/SessionManager";
// GNOME's blank and lock: gnome-shell announces them on its own name, and org.gnome.ScreenSaver
// (a service that D-Bus starts only when something calls it) forwards them. Both speak the
// interface org.gnome.ScreenSaver at the same path; a saver must hear the shell even where nothing
// has started the other.
constexpr char shieldInterface[] = "org.gnome.ScreenSaver";
constexpr const char* shieldNames[] = {"org.gnome.Shell.ScreenShield", "org.gnome.ScreenSaver"};
constexpr char shieldPath[] = "/org/gnome/ScreenSaver";
// GsmInhibitorFlag: 8 inhibits the session being marked idle (1 logout, 2 user switch, 4 suspend).
constexpr guint32 inhibitIdle = 8;

// The state that every callback shares. Both watch ids are reset to 0 whenever mutter appears or
// vanishes, since its watches do not outlive it.
struct Watch {
    GDBusConnection* bus = nullptr;
    guint64 idleMilliseconds = 0;
    GnomeBusListener listener{};
    bool monitorSeen = false;
    guint idleWatch = 0;  // mutter's watch ids; 0: none
    guint userActiveWatch = 0;
    bool userActiveAsked = false;  // an AddUserActiveWatch awaits its answer
} watch;

void Report(IdleEvent event) {
    watch.listener.event(event);
}

// Calls METHOD of a service and hands its answer (null on an error) to `done`.
void Call(const char* name, const char* path, const char* interface, const char* method, GVariant* parameters,
          const char* replyType, GAsyncReadyCallback done) {
    // NO_AUTO_START means a call never starts a service and only reaches one that is already
    // running; the -1 asks for the default timeout.
    g_dbus_connection_call(watch.bus, name, path, interface, method, parameters, G_VARIANT_TYPE(replyType),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, done, nullptr);
}

GVariant* Answer(GObject* source, GAsyncResult* result) {
    // The error is dropped, so each caller sees only a null answer and keeps its default value.
    return g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
}

void IdleWatchAdded(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply == nullptr) {
        // Without its watch the program would wait for ever; mutter leaving is no refusal.
        if (!g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) &&
            !g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
            watch.listener.refused(error->message);
        }
        g_error_free(error);
        return;
    }
    g_variant_get(reply, "(u)", &watch.idleWatch);
    g_variant_unref(reply);
}

void UserActiveWatchAdded(GObject* source, GAsyncResult* result, gpointer) {
    // Cleared before the reply is read, so that a failed call lets WatchUserActive ask again.
    watch.userActiveAsked = false;
    if (GVariant* reply = Answer(source, result)) {
        g_variant_get(reply, "(u)", &watch.userActiveWatch);
        g_variant_unref(reply);
    }
}

void WatchFired(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer) {
    guint id = 0;
    g_variant_get(parameters, "(u)", &id);
    // 0 means no watch; returning here keeps an unset id from matching a fired id of 0.
    if (id == 0) return;
    if (id == watch.idleWatch) Report(IdleEvent::idleTimePassed);
    if (id == watch.userActiveWatch) {
        // mutter removes a user-active watch once it has fired.
        watch.userActiveWatch = 0;
        Report(IdleEvent::userActive);
    }
}

void MonitorAppeared(GDBusConnection*, const char*, const char*, gpointer) {
    watch.monitorSeen = true;
    // A new mutter knows none of the old ids, so both are cleared before asking it for a fresh
    // idle watch of idleMilliseconds.
    watch.idleWatch = 0;
    watch.userActiveWatch = 0;
    Call(monitorName, monitorPath, monitorName, "AddIdleWatch", g_variant_new("(t)", watch.idleMilliseconds), "(u)",
         IdleWatchAdded);
}

void MonitorVanished(GDBusConnection*, const char*, gpointer) {
    // Vanished without ever having appeared: mutter was not on the bus when the name watch
    // started, so this is reported as noMonitor rather than monitorGone.
    if (!watch.monitorSeen) {
        watch.listener.noMonitor();
        return;
    }
    watch.idleWatch = 0;
    watch.userActiveWatch = 0;
    Report(IdleEvent::monitorGone);
}

void InhibitedAnswered(GObject* source, GAsyncResult* result, gpointer) {
    // Starts as FALSE, so a failed IsInhibited call reports inhibitedOff.
    gboolean inhibited = FALSE;
    if (GVariant* reply = Answer(source, result)) {
        g_variant_get(reply, "(b)", &inhibited);
        g_variant_unref(reply);
    }
    Report(inhibited ? IdleEvent::inhibitedOn : IdleEvent::inhibitedOff);
}

void AskInhibited() {
    Call(sessionName, sessionPath, sessionName, "IsInhibited", g_variant_new("(u)", inhibitIdle), "(b)",
         InhibitedAnswered);
}

// The signals' contents are ignored; each change asks IsInhibited again, for the idle flag alone.
void InhibitorsChanged(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*, gpointer) {
    AskInhibited();
}

void SessionAppeared(GDBusConnection*, const char*, const char*, gpointer) {
    AskInhibited();
}
void SessionVanished(GDBusConnection*, const char*, gpointer) {
    // Without a session manager, nothing inhibits idleness.
    Report(IdleEvent::inhibitedOff);
}

void ShieldAnswered(GObject* source, GAsyncResult* result, gpointer) {
    gboolean active = FALSE;
    if (GVariant* reply = Answer(source, result)) {
        g_variant_get(reply, "(b)", &active);
        g_variant_unref(reply);
    }
    Report(active ? IdleEvent::shieldUp : IdleEvent::shieldDown);
}

void ShieldChanged(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                   gpointer) {
    // A signal with any other signature is ignored rather than read wrongly.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    gboolean active = FALSE;
    g_variant_get(parameters, "(b)", &active);
    Report(active ? IdleEvent::shieldUp : IdleEvent::shieldDown);
}

void ShieldAppeared(GDBusConnection*, const char* name, const char*, gpointer) {
    // name is the name that appeared, so the shell and the forwarding service are each asked on
    // their own name.
    Call(name, shieldPath, shieldInterface, "GetActive", nullptr, "(b)", ShieldAnswered);
}
void ShieldVanished(GDBusConnection*, const char*, gpointer) {
    Report(IdleEvent::shieldDown);
}

void Closed(GDBusConnection*, gboolean, GError*, gpointer) {
    watch.listener.closed();
}

void Subscribe(const char* sender, const char* interface, const char* member, const char* path,
               GDBusSignalCallback callback) {
    g_dbus_connection_signal_subscribe(watch.bus, sender, interface, member, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                       callback, nullptr, nullptr);
}

}  // namespace

void WatchGnome(GDBusConnection* bus, int idleSeconds, GnomeBusListener listener) {
    watch.bus = bus;
    // Example: 300 seconds become 300000 ms. Widening to guint64 before the multiplication keeps
    // large values from overflowing int.
    watch.idleMilliseconds = static_cast<guint64>(idleSeconds) * 1000;
    watch.listener = listener;
    // The session's end is ours too: no exit by GLib behind our back.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    g_signal_connect(bus, "closed", G_CALLBACK(Closed), nullptr);
    Subscribe(monitorName, monitorName, "WatchFired", monitorPath, WatchFired);
    Subscribe(sessionName, sessionName, "InhibitorAdded", sessionPath, InhibitorsChanged);
    Subscribe(sessionName, sessionName, "InhibitorRemoved", sessionPath, InhibitorsChanged);
    for (const char* name : shieldNames) Subscribe(name, shieldInterface, "ActiveChanged", shieldPath, ShieldChanged);
    g_bus_watch_name_on_connection(bus, sessionName, G_BUS_NAME_WATCHER_FLAGS_NONE, SessionAppeared, SessionVanished,
                                   nullptr, nullptr);
    for (const char* name : shieldNames) {
        g_bus_watch_name_on_connection(bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE, ShieldAppeared, ShieldVanished,
                                       nullptr, nullptr);
    }
    // The monitor's name is watched last; its appeared or vanished callback then adds the idle
    // watch or reports noMonitor.
    g_bus_watch_name_on_connection(bus, monitorName, G_BUS_NAME_WATCHER_FLAGS_NONE, MonitorAppeared, MonitorVanished,
                                   nullptr, nullptr);
}

void WatchUserActive() {
    // At most one user-active watch exists or is being asked for at a time, and none is asked for
    // before mutter has been seen.
    if (watch.userActiveWatch != 0 || watch.userActiveAsked || !watch.monitorSeen) return;
    watch.userActiveAsked = true;
    Call(monitorName, monitorPath, monitorName, "AddUserActiveWatch", nullptr, "(u)", UserActiveWatchAdded);
}
