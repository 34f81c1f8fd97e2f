// corvantis-idle: on GNOME, starts the saver (corvantis --mode saver) once mutter says that the
// user has been idle for the chosen time, while nothing asks GNOME not to idle and GNOME's blank
// or lock is not up; ends the saver when GNOME's lock comes; ends with the session. With
// --autostart or --no-autostart it writes or removes its login entry and ends.
#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "idle/autostart_file.h"
#include "idle/gnome_bus.h"
#include "autostart/idle_messages.h"
#include "autostart/idle_options.h"
#include "idle/idle_state.h"
#include "idle/saver_end.h"
#include "idle/saver_process.h"
#include "autostart/session_kind.h"
#include "linux/quoted_text.h"

namespace {

struct Companion {
    IdleOptions options;
    IdleState state;
    GMainLoop* loop = nullptr;
    int status = 0;
} companion;

void Quit(int status) {
    companion.status = status;
    g_main_loop_quit(companion.loop);
}

void Step(IdleEvent event);

void SaverEnded(const SaverEnd& end, const std::string& lastLine, const std::string& why) {
    const bool failed = SaverFailed(end, companion.state.stopping, lastLine);
    if (!failed && !lastLine.empty()) std::fprintf(stderr, "%s\n", lastLine.c_str());
    Step(IdleEvent::saverEnded);
    if (failed) {
        ShowMessage(SaverFailureMessage(companion.options.saver, end, lastLine, why));
        Quit(1);
    }
}

void Step(IdleEvent event) {
    const IdleActions actions = StepIdle(companion.state, event);
    if (actions.watchUserActive) WatchUserActive();
    if (actions.stopSaver) StopSaver();
    if (actions.startSaver) StartSaver(SaverArguments(companion.options), SaverEnded);
}

void NoMonitor() {
    ShowMessage(
        MessageFrom(idleProgramName,
                    "no GNOME idle monitor (org.gnome.Mutter.IdleMonitor) on the session bus; "
                    "elsewhere an idle daemon starts the saver: swayidle timeout 300 'corvantis --mode saver'"));
    Quit(1);
}

void WatchRefused(const char* why) {
    ShowMessage(MessageFrom(idleProgramName, "mutter's idle monitor refused an idle watch: %s", why));
    StopSaver();
    Quit(1);
}

void BusClosed() {
    StopSaver();
    Quit(0);
}

gboolean Terminated(gpointer) {
    StopSaver();
    Quit(0);
    return G_SOURCE_REMOVE;
}

// The program as the login entry names it: its absolute path when it was started by one, else
// its name, found on PATH at login.
std::string Self(const char* argv0) {
    if (std::string(argv0).find('/') == std::string::npos) return idleProgramName;
    char* resolved = realpath(argv0, nullptr);
    if (resolved == nullptr) return argv0;
    std::string self = resolved;
    std::free(resolved);
    return self;
}

int Watch() {
    gchar* found = g_find_program_in_path(companion.options.saver.c_str());
    if (found == nullptr) {
        ShowMessage(MessageFrom(idleProgramName, "no saver program %s (on PATH or as a path)",
                                QuotedText(companion.options.saver.c_str()).c_str()));
        return 1;
    }
    g_free(found);
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        ShowMessage(MessageFrom(idleProgramName, "no session bus (%s); it runs in a GNOME session", error->message));
        g_error_free(error);
        return 1;
    }
    companion.loop = g_main_loop_new(nullptr, FALSE);
    g_unix_signal_add(SIGTERM, Terminated, nullptr);
    g_unix_signal_add(SIGINT, Terminated, nullptr);
    g_unix_signal_add(SIGHUP, Terminated, nullptr);
    WatchGnome(bus, companion.options.idleSeconds, {Step, NoMonitor, WatchRefused, BusClosed});
    g_main_loop_run(companion.loop);
    g_object_unref(bus);
    return companion.status;
}

}  // namespace

// GNOME on Xorg is refused when the line is pasted (and when its login entry starts it there),
// not at the first idle period, when the saver would end at once.
bool SessionFits() {
    if (KindOfSession(std::getenv("XDG_CURRENT_DESKTOP"), std::getenv("XDG_SESSION_TYPE"),
                      std::getenv("WAYLAND_DISPLAY")) != SessionKind::gnomeXorg) {
        return true;
    }
    ShowMessage(MessageFrom(idleProgramName, "%s", gnomeOnXorgReason));
    return false;
}

int main(int argc, char** argv) {
    std::string error;
    if (!ParseIdleOptions(argc, argv, companion.options, error)) {
        ShowMessage(error);
        return 1;
    }
    if (companion.options.task != IdleTask::help && companion.options.task != IdleTask::noAutostart && !SessionFits()) {
        return 1;
    }
    switch (companion.options.task) {
    case IdleTask::help:
        std::fputs(IdleUsage().c_str(), stdout);
        return 0;
    case IdleTask::autostart:
        if (WriteAutostartEntry(Self(argv[0]), companion.options, error)) return 0;
        ShowMessage(error);
        return 1;
    case IdleTask::noAutostart:
        if (RemoveAutostartEntry(error)) return 0;
        ShowMessage(error);
        return 1;
    case IdleTask::watch:
        break;
    }
    return Watch();
}
