// corvantis: the saver's animation as an X11 program and XScreenSaver hack, or, with --png, as
// PNG files written without a display.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "x11/draw_target.h"
#include "x11/hack_loop.h"
#include "x11/hack_options.h"
#include "x11/png_frames.h"

int main(int argc, char** argv) {
    HackOptions options;
    std::string error;
    if (!ParseHackOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(hackUsage, stdout);
        return 0;
    }
    if (options.headless) {
        if (WritePngFrames(options, error)) return 0;
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    DrawTarget target;
    if (!OpenDrawTarget(options, std::getenv("XSCREENSAVER_WINDOW"), target, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        CloseDrawTarget(target);
        return 1;
    }
    const int status = RunHack(options, target);
    CloseDrawTarget(target);
    return status;
}
