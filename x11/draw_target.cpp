#include "x11/draw_target.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "linux/messages.h"
#include "linux/quoted_text.h"
#include "linux/window_rules.h"
#include "x11/x_errors.h"

namespace {

std::string WindowText(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(id));
    return text;
}

// A cursor of no pixels, for the full-screen window.
Cursor NoCursor(Display* display, Window window) {
    const char none[1] = {0};
    XColor black = {};
    const Pixmap empty = XCreateBitmapFromData(display, window, none, 1, 1);
    const Cursor cursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    return cursor;
}

// Asks the window manager for full screen (_NET_WM_STATE_FULLSCREEN before mapping); without one,
// the window already covers the screen from its corner.
void AskFullScreen(Display* display, Window window) {
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen),
                    1);
    XDefineCursor(display, window, NoCursor(display, window));
}

void CreateOwnWindow(DrawTarget& target, bool fullscreen) {
    Display* display = target.display;
    const int screen = DefaultScreen(display);
    const unsigned int width =
        fullscreen ? static_cast<unsigned int>(DisplayWidth(display, screen)) : defaultWindowWidth;
    const unsigned int height =
        fullscreen ? static_cast<unsigned int>(DisplayHeight(display, screen)) : defaultWindowHeight;
    target.window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, target.window, "Corvantis");
    XClassHint hint = {const_cast<char*>("corvantis"), const_cast<char*>("Corvantis")};
    XSetClassHint(display, target.window, &hint);
    target.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, target.window, &target.deleteWindow, 1);
    long input = KeyPressMask | StructureNotifyMask | ExposureMask;
    if (fullscreen) {
        AskFullScreen(display, target.window);
        input |= ButtonPressMask | PointerMotionMask;
    }
    XSelectInput(display, target.window, input);
    XMapWindow(display, target.window);
    target.ownWindow = true;
    target.fullscreen = fullscreen;
}

}  // namespace

bool OpenDrawTarget(const ProgramOptions& options, const char* environmentWindow, DrawTarget& target,
                    std::string& error) {
    target = DrawTarget{};
    target.display = XOpenDisplay(nullptr);
    if (target.display == nullptr) {
        const char* name = XDisplayName(nullptr);
        error = name[0] == '\0' ? ProgramMessage("no display given (DISPLAY is not set)")
                                : ProgramMessage("cannot open the display %s", QuotedText(name).c_str());
        return false;
    }
    InstallXErrorHandlers();
    Display* display = target.display;

    uint32_t id = 0;
    if (options.hasWindowId) {
        id = options.windowId;
    } else if (environmentWindow != nullptr && environmentWindow[0] != '\0') {
        if (!ParseWindowId(environmentWindow, id)) {
            error = ProgramMessage("XSCREENSAVER_WINDOW holds no window id: %s", QuotedText(environmentWindow).c_str());
            return false;
        }
    } else if (options.root) {
        id = static_cast<uint32_t>(DefaultRootWindow(display));
    }

    if (id == 0) {
        CreateOwnWindow(target, options.fullscreen);
    } else {
        target.window = id;
    }
    const int errorsBefore = xErrors.count;
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(display, target.window, &attributes);
    XSync(display, False);
    if (found == 0 || xErrors.count != errorsBefore) {
        error = ProgramMessage("%s is not a window", WindowText(id).c_str());
        return false;
    }
    if (!target.ownWindow) {
        // Exposures and size changes of a window that another program owns; the root window
        // takes this selection from any number of clients.
        XSelectInput(display, target.window, StructureNotifyMask | ExposureMask);
        XSync(display, False);
        if (xErrors.count != errorsBefore) {
            error = ProgramMessage("cannot watch the window %s", WindowText(id).c_str());
            return false;
        }
    }
    target.visual = attributes.visual;
    target.depth = attributes.depth;
    target.width = attributes.width;
    target.height = attributes.height;
    if (target.visual->c_class != TrueColor && target.visual->c_class != DirectColor) {
        error = ProgramMessage("the window %s has no true-colour visual",
                               WindowText(static_cast<uint32_t>(target.window)).c_str());
        return false;
    }
    return true;
}

void CloseDrawTarget(DrawTarget& target) {
    if (target.display == nullptr) return;
    if (target.ownWindow) XDestroyWindow(target.display, target.window);
    XCloseDisplay(target.display);
    target.display = nullptr;
}
