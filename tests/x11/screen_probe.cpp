// screen_probe: looks at what the corvantis program shows on an X display, for the tests.
//   screen_probe frames WINDOW COUNT SECONDS [corvantis settings options]
//       WINDOW is "root" or a window id. Looks at the window every 50 ms until it has seen COUNT
//       different frames of the animation, each equal pixel for pixel to the frame that the core
//       draws for those settings at the window's size (a miniature of the root window's frames in
//       a smaller window), and exits 0. Exits 1 at the first screen
//       that is no such frame, or when SECONDS pass first. An all-black screen (no frame yet) is
//       passed over.
//   screen_probe frames WINDOW COUNT SECONDS --resized-from WxH [options]
//       the same, for a window that was just resized from WxH: until the first frame of the new
//       size shows, a screen may still hold a frame drawn for the old size (the program learns of
//       the resize only after the server made it), cut to the window; such a screen is passed
//       over, exactly that and nothing else.
//   screen_probe fps WINDOW SECONDS
//       waits until white text (the -fps figures) shows in the window's top-left corner.
//   screen_probe host NAME WIDTH HEIGHT
//       shows a plain black window of that name and size, for corvantis -window-id, until it is killed.
//   screen_probe close WINDOW
//       asks the window to close as a window manager does (WM_DELETE_WINDOW).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "linux/program_options.h"
#include "tests/frames/frame_finder.h"

namespace {

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

Window ParseWindow(Display* display, const char* text) {
    if (std::strcmp(text, "root") == 0) return DefaultRootWindow(display);
    uint32_t id = 0;
    if (!ParseWindowId(text, id)) {
        std::fprintf(stderr, "screen_probe: no window id: %s\n", text);
        std::exit(2);
    }
    return id;
}

// Takes the window's pixels; false while it cannot be read. Exits when the window is gone.
bool TakeWindow(Display* display, Window window, Shot& screen) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "screen_probe: the window is gone\n");
        std::exit(1);
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    screen.width = attributes.width;
    screen.height = attributes.height;
    screen.pixels.resize(static_cast<size_t>(screen.width) * screen.height);
    for (int32_t y = 0; y < screen.height; ++y) {
        for (int32_t x = 0; x < screen.width; ++x) {
            screen.pixels[static_cast<size_t>(y) * screen.width + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        }
    }
    XDestroyImage(image);
    return true;
}

int Fps(Display* display, Window window, double seconds) {
    const double deadline = Now() + seconds;
    while (Now() < deadline) {
        XImage* image = XGetImage(display, window, 0, 0, 240, 24, AllPlanes, ZPixmap);
        int white = 0;
        if (image != nullptr) {
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 240; ++x) white += (XGetPixel(image, x, y) & 0xFFFFFFu) == 0xFFFFFFu;
            XDestroyImage(image);
        }
        if (white > 20) return 0;
        poll(nullptr, 0, 50);
    }
    std::fprintf(stderr, "screen_probe: no white text in the corner in %.0f s\n", seconds);
    return 1;
}

int Host(Display* display, const char* name, unsigned width, unsigned height) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, name);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

int Close(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(
            "usage: screen_probe frames WINDOW COUNT SECONDS [options] | fps WINDOW SECONDS |\n"
            "       host NAME WIDTH HEIGHT | close WINDOW\n",
            stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("screen_probe: no display\n", stderr);
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    if (std::strcmp(argv[1], "host") == 0 && argc == 5) {
        return Host(display, argv[2], static_cast<unsigned>(std::atoi(argv[3])),
                    static_cast<unsigned>(std::atoi(argv[4])));
    }
    const Window window = ParseWindow(display, argv[2]);
    int status = 2;
    if (std::strcmp(argv[1], "close") == 0) {
        status = Close(display, window);
    } else if (std::strcmp(argv[1], "fps") == 0 && argc == 4) {
        status = Fps(display, window, std::atof(argv[3]));
    } else if (std::strcmp(argv[1], "frames") == 0 && argc >= 5) {
        ProgramOptions options;
        std::string error;
        FrameSearch search;
        search.who = "screen_probe";
        search.count = std::atoi(argv[3]);
        search.seconds = std::atof(argv[4]);
        int first = 5;
        if (argc >= 7 && std::strcmp(argv[5], "--resized-from") == 0) {
            if (std::sscanf(argv[6], "%dx%d", &search.oldWidth, &search.oldHeight) != 2) {
                std::fprintf(stderr, "screen_probe: no size: %s\n", argv[6]);
                return 2;
            }
            first = 7;
        }
        std::vector<const char*> settings = {"corvantis"};
        for (int i = first; i < argc; ++i) settings.push_back(argv[i]);
        if (ParseProgramOptions(static_cast<int>(settings.size()), settings.data(), options, error)) {
            search.settings = options.settings;
            // On these one-monitor test displays a window smaller than the root window shows the
            // root window's frames in miniature.
            XWindowAttributes root;
            XGetWindowAttributes(display, DefaultRootWindow(display), &root);
            search.screenWidth = root.width;
            search.screenHeight = root.height;
            status = FindFrames(search, [&](Shot& screen) { return TakeWindow(display, window, screen); });
        } else {
            std::fprintf(stderr, "screen_probe: %s\n", error.c_str());
        }
    }
    XCloseDisplay(display);
    return status;
}
