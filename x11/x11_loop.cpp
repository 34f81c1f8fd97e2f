#include "x11/x11_loop.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "linux/frame_clock.h"
#include "linux/messages.h"
#include "linux/window_rules.h"
#include "logo/animation_state.h"
#include "logo/raster_frame.h"
#include "x11/draw_target.h"
#include "x11/frame_image.h"
#include "x11/screen_of_window.h"
#include "x11/x_errors.h"

namespace {

// The loop's state between frames.
struct X11State {
    AnimationState animation;
    RasterFrame raster;
    FrameImage image;
    std::vector<PixelBox> boxes;  // of the tiles that the frame changed
    bool putWhole = true;         // the next frame goes out whole: new image, or the window was exposed
    bool closed = false;          // the window went away or the user closed it
    bool anchored = false;        // full screen: where the pointer was first seen, for the close rule
    CursorPoint anchor = {0, 0};
    FpsMeter fps;
    XFontStruct* font = nullptr;
    GC textGc = nullptr;
};

// A new image of the target's size; a window larger than the program draws stays black, and one
// smaller than its screen shows the screen's frames in miniature.
void FitImage(const DrawTarget& target, X11State& state) {
    DestroyFrameImage(target, state.image);
    state.putWhole = true;
    if (!IsDrawableSize(target.width, target.height) ||
        !CreateFrameImage(target, target.width, target.height, state.image)) {
        ComplainStaysBlack("a window of " + std::to_string(target.width) + "x" + std::to_string(target.height));
        AttachRasterCanvas(state.raster, PixelCanvas{nullptr, 0, 0, 0});
        return;
    }
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    ScreenOfWindow(target.display, target.window, screenWidth, screenHeight);
    AttachRasterCanvas(state.raster, state.image.canvas, screenWidth, screenHeight);
}

void HandleEvent(DrawTarget& target, X11State& state, XEvent& event) {
    if (TakeCompletion(state.image, event)) return;
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.window == target.window &&
            (event.xconfigure.width != target.width || event.xconfigure.height != target.height)) {
            target.width = event.xconfigure.width;
            target.height = event.xconfigure.height;
            FitImage(target, state);
        }
        break;
    case Expose:
        state.putWhole = true;
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == target.window) state.closed = true;
        break;
    case ClientMessage:
        if (target.ownWindow && static_cast<Atom>(event.xclient.data.l[0]) == target.deleteWindow) state.closed = true;
        break;
    case KeyPress:
        if (target.fullscreen) {
            state.closed = true;
        } else if (target.ownWindow) {
            if (IsQuitKey(static_cast<uint32_t>(XLookupKeysym(&event.xkey, 0)))) state.closed = true;
        }
        break;
    case ButtonPress:
        if (target.fullscreen) state.closed = true;
        break;
    case MotionNotify:
        if (target.fullscreen) {
            const CursorPoint now = {event.xmotion.x_root, event.xmotion.y_root};
            if (!state.anchored) {
                state.anchored = true;
                state.anchor = now;
            } else if (PointerTravelEndsSaver(state.anchor, now)) {
                state.closed = true;
            }
        }
        break;
    default:
        break;
    }
}

void DrawFpsText(const DrawTarget& target, X11State& state) {
    if (state.font == nullptr || state.fps.text[0] == '\0') return;
    int length = 0;
    while (state.fps.text[length] != '\0') ++length;
    XDrawImageString(target.display, target.window, state.textGc, 6, 6 + state.font->ascent, state.fps.text, length);
}

void DrawFrame(const DrawTarget& target, X11State& state, const ProgramOptions& options) {
    const double start = SteadySeconds();
    DrawNextRasterFrame(state.raster, state.animation, options.settings);
    PixelBox around;
    if (state.putWhole) {
        around = {0, 0, state.raster.canvas.width, state.raster.canvas.height};
        state.boxes.assign(1, around);
    } else {
        around = MarkedTileBoxes(state.raster.changedTiles, state.boxes);
    }
    state.putWhole = false;
    PutFrameBoxes(target, state.image, state.boxes, around);
    if (options.showFps) {
        const double end = SteadySeconds();
        CountFrame(state.fps, end, end - start);
        DrawFpsText(target, state);
    }
}

void StartFpsText(const DrawTarget& target, X11State& state) {
    state.font = XLoadQueryFont(target.display, "fixed");
    if (state.font == nullptr) return;
    XGCValues values;
    values.foreground = target.visual->red_mask | target.visual->green_mask | target.visual->blue_mask;
    values.background = 0;
    values.font = state.font->fid;
    state.textGc = XCreateGC(target.display, target.window, GCForeground | GCBackground | GCFont, &values);
}

void StopFpsText(const DrawTarget& target, X11State& state) {
    if (state.font == nullptr) return;
    XFreeGC(target.display, state.textGc);
    XFreeFont(target.display, state.font);
}

// Waits until `until` (seconds). A short wait is a plain sleep, so that the server's answer to
// the frame just sent does not wake the program a second time in the frame: what the server sends
// meanwhile is taken at the next frame. A longer one ends early when the server sends something.
void WaitForServer(Display* display, double until) {
    constexpr double longestPlainSleep = 0.1;
    const double rest = until - SteadySeconds();
    if (rest <= 0.0) return;
    XFlush(display);
    timespec timeout;
    timeout.tv_sec = static_cast<time_t>(rest);
    timeout.tv_nsec = static_cast<long>((rest - static_cast<double>(timeout.tv_sec)) * 1e9);
    if (rest <= longestPlainSleep) {
        nanosleep(&timeout, nullptr);
        return;
    }
    pollfd watched = {ConnectionNumber(display), POLLIN, 0};
    ppoll(&watched, 1, &timeout, nullptr);
}

// Waits at most `seconds` for the server to send something.
void WaitForAnswer(Display* display, double seconds) {
    XFlush(display);
    pollfd watched = {ConnectionNumber(display), POLLIN, 0};
    poll(&watched, 1, static_cast<int>(seconds * 1000));
}

bool IsLostWindowError(unsigned char code) {
    return code == BadWindow || code == BadDrawable;
}

// Flow of control: the window's events are taken first (a new size makes a new image, an
// exposure sends the next frame whole, closing or losing the window ends the loop); an X error
// ends it too. Then, when a frame is due and the server has read the last one, the next is drawn
// and sent; otherwise the program waits for the frame's time or the server's next word.
int RunFrames(const ProgramOptions& options, DrawTarget& target) {
    X11State state;
    state.animation = StartAnimation(options.settings);
    if (options.showFps) StartFpsText(target, state);
    FitImage(target, state);
    FrameClock clock = StartFrameClock(options.delayMicroseconds, SteadySeconds());
    int status = 0;
    const int errorsBefore = xErrors.count;
    while (!state.closed) {
        while (!state.closed && XPending(target.display) > 0) {
            XEvent event;
            XNextEvent(target.display, &event);
            HandleEvent(target, state, event);
        }
        if (xErrors.count != errorsBefore) {
            // The window was destroyed under the program: its owner is done with it.
            if (!IsLostWindowError(xErrors.lastCode)) {
                Complain("the X server refused a request (error %d)", xErrors.lastCode);
                status = 1;
            }
            break;
        }
        if (state.closed) break;
        const double now = SteadySeconds();
        if (FrameIsDue(clock, now) && state.image.reading) {
            // The server has not yet read the last frame out of the shared image.
            WaitForAnswer(target.display, 0.1);
            continue;
        }
        if (FrameIsDue(clock, now)) {
            DrawFrame(target, state, options);
            AdvanceFrameClock(clock, now);
            continue;
        }
        WaitForServer(target.display, clock.next);
    }
    // Also after the window went away: the image, the shared memory and the GCs do not depend on it.
    DestroyFrameImage(target, state.image);
    StopFpsText(target, state);
    return status;
}

}  // namespace

int RunX11(const ProgramOptions& options, bool waylandTried) {
    DrawTarget target;
    std::string error;
    if (!OpenDrawTarget(options, std::getenv("XSCREENSAVER_WINDOW"), target, error)) {
        ShowMessage(error + (waylandTried ? "; no Wayland compositor answers at WAYLAND_DISPLAY either" : ""));
        CloseDrawTarget(target);
        return 1;
    }
    const int status = RunFrames(options, target);
    CloseDrawTarget(target);
    return status;
}
