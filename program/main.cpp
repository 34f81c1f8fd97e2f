// corvantis: the saver's animation as a native Linux program: on Wayland (a window of its own,
// the saver on every output, an animated background), on X11 (a window of its own, the root
// window, another program's window as an XScreenSaver hack), or, with --png, as PNG files
// written without a display. main reads the options and picks one of the three; each front end
// runs until it is done and gives the exit status.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "linux/messages.h"
#include "linux/one_saver.h"
#include "linux/program_options.h"
#include "linux/quoted_text.h"
#include "linux/saver_host.h"
#include "program/png_frames.h"
#include "settings/linux/user_settings_file.h"
#include "settings/user_settings_path.h"
#include "wayland/wayland_loop.h"
#include "x11/x11_loop.h"

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Where the program looked for the Wayland session, for a message: the socket or display it was
// given, or that it was given none.
std::string WaylandTried() {
    if (IsSet("WAYLAND_SOCKET")) return " at WAYLAND_SOCKET " + QuotedText(std::getenv("WAYLAND_SOCKET"));
    if (IsSet("WAYLAND_DISPLAY")) return " at WAYLAND_DISPLAY " + QuotedText(std::getenv("WAYLAND_DISPLAY"));
    return " (WAYLAND_DISPLAY is not set)";
}

}  // namespace

int main(int argc, char** argv) {
    // The settings file first, then the command line over it: an option given wins over the file.
    // Where XScreenSaver runs the program, its own settings are the only owner: it passes only the
    // options that differ from the defaults, so the file is not read and the rest are defaults.
    ProgramOptions options;
    std::string fileMessage;
    const bool xscreensaverOwns =
        IsSet("XSCREENSAVER_WINDOW") && SaverHostOf(AncestorNames()) == SaverHost::xscreensaver;
    const std::string settingsPath =
        xscreensaverOwns ? std::string() : UserSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (settingsPath.empty() || LoadSettingsFile(settingsPath, options.settings, fileMessage)) fileMessage.clear();
    std::string error;
    if (!ParseProgramOptions(argc, argv, options, error)) {
        ShowMessage(error);
        return 1;
    }
    if (options.help) {
        std::fputs(ProgramUsage().c_str(), stdout);
        return 0;
    }
    if (!fileMessage.empty()) Complain("%s", fileMessage.c_str());
    if (options.headless) {
        if (WritePngFrames(options, error)) return 0;
        ShowMessage(error);
        return 1;
    }
    if (options.mode == WaylandMode::saver && !IsSet("WAYLAND_SOCKET")) {
        // One saver at a time on a display: a second one, started by an idle daemon while the
        // first still shows, leaves at once.
        const std::string claim = SaverClaimPath(std::getenv("XDG_RUNTIME_DIR"), std::getenv("WAYLAND_DISPLAY"));
        if (ClaimSaver(claim) == SaverClaim::taken) return 0;
    }
    if (options.mode != WaylandMode::window) {
        wl_display* display = ConnectWaylandDisplay();
        if (display == nullptr) {
            Complain("--mode %s needs a Wayland session, and none answers%s", WaylandModeName(options.mode),
                     WaylandTried().c_str());
            return 1;
        }
        return RunWayland(display, options);
    }
    // A window of its own goes to the Wayland session when there is one, not through XWayland.
    const bool ownWindow =
        !options.root && !options.hasWindowId && !options.fullscreen && !IsSet("XSCREENSAVER_WINDOW");
    const bool waylandTried = ownWindow && IsSet("WAYLAND_DISPLAY");
    if (waylandTried) {
        if (wl_display* display = ConnectWaylandDisplay()) return RunWayland(display, options);
    }
    return RunX11(options, waylandTried);
}
