// corvantis: the saver's animation as a native Linux program: on Wayland (a window of its own,
// the saver on every output, an animated background), on X11 (a window of its own, the root
// window, another program's window as an XScreenSaver hack), or, with --png, as PNG files
// written without a display. main reads the options and picks one of the three; each front end
// runs until it is done and gives the exit status.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "linux/messages.h"
#include "linux/program_options.h"
#include "program/png_frames.h"
#include "wayland/wayland_loop.h"
#include "x11/x11_loop.h"

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(argc, argv, options, error)) {
        ShowMessage(error);
        return 1;
    }
    if (options.help) {
        std::fputs(ProgramUsage().c_str(), stdout);
        return 0;
    }
    if (options.headless) {
        if (WritePngFrames(options, error)) return 0;
        ShowMessage(error);
        return 1;
    }
    if (options.mode != WaylandMode::window) {
        wl_display* display = ConnectWaylandDisplay();
        if (display == nullptr) {
            Complain("--mode %s needs a Wayland session, and none answers%s", WaylandModeName(options.mode),
                     IsSet("WAYLAND_DISPLAY") ? " at WAYLAND_DISPLAY" : " (WAYLAND_DISPLAY is not set)");
            return 1;
        }
        return RunWayland(display, options);
    }
    // A window of its own goes to the Wayland session when there is one, not through XWayland.
    const bool ownWindow = !options.root && !options.hasWindowId && !IsSet("XSCREENSAVER_WINDOW");
    const bool waylandTried = ownWindow && IsSet("WAYLAND_DISPLAY");
    if (waylandTried) {
        if (wl_display* display = ConnectWaylandDisplay()) return RunWayland(display, options);
    }
    return RunX11(options, waylandTried);
}
